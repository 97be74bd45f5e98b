/*
 * Isolates each window test by swapping the global timer engine, settings store and dialogs in
 * SetUp and putting the old ones back in TearDown. The windows reach their surroundings through
 * the ToolWindowEnv callbacks, which are bound here to the fixture's frame, open flags and
 * PressToolButton. FakeChart builds its inputs from its public members at each request, so a test
 * changes a member and the next request uses it.
 */
#pragma once
// The broker and data windows under test: a hand-made chart behind the ToolWindowChart
// interface, a frame, a settings store of their own, scripted dialogs, test time, and a
// stand-in for the shell's tool-bar buttons 3 and 6 (flags, geometry saved, window closed).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/settings.h"
#include "engine/broker/broker_window.h"
#include "engine/broker/data_window.h"
#include "engine/broker/tool_window_host.h"
#include "fixture.h"
#include "platform/dialogs.h"
#include "platform/timer.h"
#include "platform/window.h"

namespace vantaro::test {

// Every switch on, shorts included: a bar that writes every kind of sentence.
inline Chart FullChart() {
  // Values are in cents, and a Cell call without a row means the last bar, 10, which closes at
  // 1020 (1000 + 2 * 10).
  Chart c;
  for (int i : {PPVZQShortsInc, PPVZQZInc, PPVZQPLVCautiousExitInc, PPVZQPLCautiousExitInc, PPVZQPLRConfidentExitInc})
    c.On(i);
  c.Cell(kSigZonePlus) = -1;
  // Gives the last five bars, 6 to 10, the same code.
  for (int i = 6; i <= 10; ++i) c.greenRed[static_cast<size_t>(i)] = 1;
  c.blLong[10] = 990;
  c.Cell(kSigFPlus) = 1100;
  c.Cell(kSigBLPlus) = 1150;
  c.Cell(kSigAOPlus) = 1100;
  c.Cell(kSigACPlus) = -1200;
  c.Cell(kSigFMinus) = -900;
  c.Cell(kSigAOMinus) = -980;
  c.Cell(kSigBLMinus) = 940;
  // Index 11 is one place past the last bar. The balance lines have N + 9 = 19 entries, so it is
  // valid here, but it would be out of range in the arrays of N + 1. Both values replace the
  // far-off default of 5000.
  c.blShort[11] = 1040.5f;
  c.blMedium[11] = 1030;
  return c;
}

// The hand-made chart as the windows see a chart.
class FakeChart : public ToolWindowChart {
 public:
  explicit FakeChart(Chart c = FullChart()) : chart(std::move(c)) {}
  Chart chart;
  // Entries are indexed by bar number, with slot 0 standing for no bar. The ac and eo vectors
  // start as copies of ao's zeros and are independent afterwards; ao must stay declared first.
  std::vector<float> ao = std::vector<float>(Chart::N + 1, 0.f), ac = ao, eo = ao;
  std::vector<float> aligUp = std::vector<float>(Chart::N + 9, 0.f), aligDn = aligUp;
  std::vector<int32_t> fracUp = std::vector<int32_t>(Chart::N + 1, 0), fracDn = fracUp;
  // With 1 the value at the mouse is formatted as a price; 2 and above stand for another pane,
  // where it is divided by the price divisor.
  int32_t mouseIW = 1;
  bool minimised = false;
  // Counts requests for broker input; mutable because BrokerInputs is const.
  mutable int brokerBuilds = 0;

  BrokerInput BrokerInputs() const override {
    ++brokerBuilds;
    return chart.Input();
  }
  DataWindowInput DataWindowInputs() const override {
    // Filled by position: neighbours such as ao, ac and eo share a type, so a swap would compile
    // and show values in the wrong rows.
    return DataWindowInput{chart.ppv,      chart.bars,    chart.signals, ao,     ac,     eo,
                           chart.blLong,   chart.blMedium, chart.blShort, aligUp, aligDn, fracUp,
                           fracDn,         chart.tick,     mouseIW};
  }
  int32_t BarCount() const override { return chart.bars.BarCount(); }
  bool IsMinimised() const override { return minimised; }
};

class ToolWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldTimers_ = SetTimerEngine(std::make_unique<ManualTimerEngine>());
    oldSettings_ = SetSettings(std::make_unique<MemorySettingsStore>());
    auto dialogs = std::make_unique<ScriptedDialogs>();
    // The plain pointer has to be taken before the move on the next line empties the unique_ptr.
    dialogs_ = dialogs.get();
    oldDialogs_ = SetDialogs(std::move(dialogs));
    frame = std::make_unique<MdiForm>("Main");
    frame->Move(1500, 1200, 12000, 9000);
    // Resets first, then binds, so that a callback not set below keeps no binding from an earlier
    // test.
    ResetToolWindowEnv();
    auto& env = ToolWindowEnv();
    env.frame = [this] { return static_cast<Form*>(frame.get()); };
    env.brokerWindowOpen = [this] { return brokerOpen; };
    env.setBrokerWindowOpen = [this](bool on) { brokerOpen = on; };
    env.dataWindowOpen = [this] { return dataOpen; };
    env.setDataWindowOpen = [this](bool on) { dataOpen = on; };
    env.pressToolButton = [this](int index) { PressToolButton(index); };
  }
  void TearDown() override {
    // The windows go first, while the callbacks, frame and timers they may use still exist. The
    // callbacks capture this fixture, so they are dropped before its frame.
    DestroyToolWindows();
    ResetToolWindowEnv();
    frame.reset();
    SetDialogs(std::move(oldDialogs_));
    SetSettings(std::move(oldSettings_));
    SetTimerEngine(std::move(oldTimers_));
  }

  // The shell's buttons 6 and 3 when their window is open: flag cleared, geometry saved
  // (values above 0 only, for the broker window), window closed.
  void PressToolButton(int index) {
    // Recorded before the flags are looked at, so a press without effect is counted too.
    pressed.push_back(index);
    if (index == 6 && brokerOpen) {
      // Cleared before the window is closed: should closing press the button again, that press
      // finds the flag down and does nothing.
      brokerOpen = false;
      BrokerWindow* w = BrokerWindow::IfLoaded();
      if (!w) return;
      const std::pair<const char*, double> geometry[] = {{"BrokerWindowXpos", w->Left()},
                                                         {"BrokerWindowYpos", w->Top()},
                                                         {"BrokerWindowWidth", w->Width()},
                                                         {"BrokerWindowHeight", w->Height()}};
      // A value of 0 or less is skipped, which leaves the stored one in place. Fractions are cut
      // off: 1200.7 is saved as "1200".
      for (auto [key, value] : geometry)
        if (value > 0) Settings().SaveSetting("MainProperties", key, std::to_string(static_cast<long long>(value)));
      w->Close();
    } else if (index == 3 && dataOpen) {
      dataOpen = false;
      DataWindow* w = DataWindow::IfLoaded();
      if (!w) return;
      // Saved without a test for the sign, unlike the broker window: a left of -450 is stored as
      // "-450". Both positions are read before Close.
      Settings().SaveSetting("MainProperties", "DataWindowXpos", std::to_string(static_cast<long long>(w->Left())));
      Settings().SaveSetting("MainProperties", "DataWindowYpos", std::to_string(static_cast<long long>(w->Top())));
      w->Close();
    }
  }

  // The cast holds only between SetUp and TearDown, while the engine installed by SetUp is the
  // current one.
  ManualTimerEngine& Clock() { return static_cast<ManualTimerEngine&>(Timers()); }
  ScriptedDialogs& Script() { return *dialogs_; }

  std::unique_ptr<MdiForm> frame;
  bool brokerOpen = false, dataOpen = false;
  std::vector<int> pressed;

 private:
  std::unique_ptr<TimerEngine> oldTimers_;
  std::unique_ptr<SettingsStore> oldSettings_;
  std::unique_ptr<DialogService> oldDialogs_;
  // Not owned: the object belongs to the installed dialog service, so Script() is valid only until
  // TearDown replaces that service.
  ScriptedDialogs* dialogs_ = nullptr;
};

}  // namespace vantaro::test
