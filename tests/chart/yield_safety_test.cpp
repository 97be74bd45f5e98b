// Events that run while a chart works: every handler the user can reach during a yield of a
// drawing stage or a reload must leave the stage reading only memory that is still its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <fstream>
#include <map>
#include <string>

#include "chart/core/chart_counters.h"
#include "common/files.h"
#include "common/services.h"
#include "common/vb.h"
#include "platform/dialogs.h"
#include "window_support.h"

namespace vantaro {
namespace {

using testing_support::ChartWindowTest;

// Daily bars with a half-year gap before bar gapAfter + 1: a window across the gap spans more
// time, and the date strip chooses a coarser layout than one bar further left.
PriceSeries GappedDaily(int32_t count, int32_t gapAfter) {
  PriceSeries bars = MakeFixtureSeries("d", count, 11);
  for (size_t i = static_cast<size_t>(gapAfter) + 1; i < bars.D.size(); ++i) bars.D[i] += 182;
  return bars;
}

TEST_F(ChartWindowTest, ScrollKeyWhileThePaneDrawsLeavesTheGridListItReads) {
  const PriceSeries bars = GappedDaily(400, 399);
  Chart* c = Globals::CreateNewChart(MakeFixtureRequest(FixtureSpec{"d", 400, 200}, tempFolder), bars, 1);
  ASSERT_NE(c, nullptr);
  RunUntilIdle();
  ASSERT_TRUE(c->dateAxis().Grid().HasList());
  c->Form_Resize();
  c->stageLog.clear();
  int pressed = 0, before = 0, after = 0;
  onDoEvents = [&] {
    if (pressed || !IsOpenChart(c) || c->stageLog.empty() || c->stageLog.back() != "Pane3") return;
    ++pressed;
    before = c->dateAxis().Grid().Stored().Count();
    c->form().SendKey(vbKeyLeft, 0);
    after = c->dateAxis().Grid().Stored().Count();
  };
  RunUntilIdle();
  onDoEvents = nullptr;
  EXPECT_EQ(pressed, 1);
  // Without the gap in view the strip drew a finer layout: the list it stored grew, so its
  // old buffer is gone while the pane still draws.
  EXPECT_GT(after, before);
  EXPECT_EQ(c->core().ppv[PPVZoomStart].Number(), 200);
  EXPECT_FALSE(c->ChartBusy());
  for (auto& r : reports) ADD_FAILURE() << r;
}

TEST_F(ChartWindowTest, ClosingTheFrameSurvivesAChartClosedWhileAnotherUnloads) {
  Chart* first = Open("d", 300);
  Chart* second = Open("d", 300);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  frame->ActivateDocument(first->form());
  RunUntilIdle();
  ASSERT_FALSE(first->ChartBusy() || second->ChartBusy());
  ASSERT_EQ(frame->Documents().front(), &first->form());
  // The first chart's unload lets events run: the user closes the second one then, and it
  // goes before the frame comes to it.
  bool closing = false, closedSecond = false;
  onDoEvents = [&] {
    if (!closing || closedSecond || !IsOpenChart(second)) return;
    closedSecond = true;
    second->form().Unload(vbFormControlMenu);
  };
  closing = true;
  EXPECT_TRUE(frame->Unload(vbFormCode));
  onDoEvents = nullptr;
  EXPECT_TRUE(closedSecond);
  EXPECT_TRUE(OpenCharts().empty());
  EXPECT_TRUE(frame->Documents().empty());
  for (auto& r : reports) ADD_FAILURE() << r;
}

TEST_F(ChartWindowTest, EndingEveryChartSurvivesOneClosedWhileAnotherUnloads) {
  Chart* first = Open("d", 300);
  Chart* second = Open("d", 300);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  RunUntilIdle();
  const std::vector<Chart*> open = OpenCharts();
  ASSERT_EQ(open.size(), 2u);
  Chart* later = open.back();
  bool closing = false, closedLater = false;
  onDoEvents = [&] {
    if (!closing || closedLater || !IsOpenChart(later)) return;
    closedLater = true;
    later->form().Unload(vbFormControlMenu);
  };
  closing = true;
  DestroyAllCharts();
  onDoEvents = nullptr;
  EXPECT_TRUE(closedLater);
  EXPECT_TRUE(OpenCharts().empty());
  EXPECT_EQ(Globals::OpenChartCount, 0);
  for (auto& r : reports) ADD_FAILURE() << r;
}

TEST_F(ChartWindowTest, AChartClosedAgainWhileItUnloadsIsCountedOnce) {
  Chart* kept = Open("d", 300);
  Chart* c = Open("d", 300);
  ASSERT_NE(kept, nullptr);
  ASSERT_NE(c, nullptr);
  RunUntilIdle();
  ASSERT_EQ(Globals::OpenChartCount, 2);
  // Its unload lets events run, and the user presses its close box once more then.
  bool closing = false;
  int again = 0;
  onDoEvents = [&] {
    if (!closing || again > 0) return;
    ++again;
    c->form().Unload(vbFormControlMenu);
  };
  closing = true;
  c->form().Unload(vbFormControlMenu);
  onDoEvents = nullptr;
  EXPECT_EQ(again, 1);
  RunUntilIdle();
  EXPECT_EQ(OpenCharts(), std::vector<Chart*>{kept});
  EXPECT_EQ(Globals::OpenChartCount, 1);
  for (auto& r : reports) ADD_FAILURE() << r;
}

// Reloads on a scripted loader that lets events run while it reads, as the readers do.
class ChartReloadTest : public ChartWindowTest {
 protected:
  void SetUp() override {
    ChartWindowTest::SetUp();
    auto d = std::make_unique<ScriptedDialogs>();
    dialogs = d.get();
    previousDialogs_ = SetDialogs(std::move(d));
    previousPorts_ = Chart::Ports();
    Chart::Ports() = Chart::MenuPorts{};
    Chart::Ports().reloadLoader = [this](PPV& ppv, PriceSeries& bars) {
      const std::string period = LCase(ppv[PPVTimePeriod].Text());
      loaded.push_back(period);
      for (int block = 0; block < 3; ++block) {
        if (duringLoad) {
          auto hook = duringLoad;
          duringLoad = nullptr;  // one event per load at most
          hook();
        }
        DoEvents();
      }
      const auto found = barsByPeriod.find(period);
      if (found != barsByPeriod.end()) bars = MakeFixtureSeries(period, found->second, 11);
    };
  }
  void TearDown() override {
    duringLoad = nullptr;
    Chart::Ports() = previousPorts_;
    SetDialogs(std::move(previousDialogs_));
    ChartWindowTest::TearDown();
  }
  // The period pop-up as the user opens it and picks an item (2 day, 3 week, 4 month).
  static void PickPeriod(Chart& c, int index) {
    MenuItem* holder = c.form().FindMenu("MnuPUTimePeriod");
    ASSERT_NE(holder, nullptr);
    holder->SetVisible(true);
    if (holder->onClick) holder->onClick();
    c.form().FindMenu("MnuTimePeriod", index)->Click();
    holder->SetVisible(false);
  }
  std::string Period(Chart& c) { return c.core().ppv[PPVTimePeriod].Text(); }

  ScriptedDialogs* dialogs = nullptr;
  std::map<std::string, int32_t> barsByPeriod{{"d", 300}, {"w", 62}, {"m", 20}};
  std::vector<std::string> loaded;
  std::function<void()> duringLoad;

 private:
  std::unique_ptr<DialogService> previousDialogs_;
  Chart::MenuPorts previousPorts_;
};

TEST_F(ChartReloadTest, TwoQuickPeriodPicksEndOnTheLastOne) {
  Chart* c = Open("d", 300);
  ASSERT_NE(c, nullptr);
  RunUntilIdle();
  // Month is picked while the week is still loading.
  duringLoad = [&] { PickPeriod(*c, 4); };
  PickPeriod(*c, 3);
  RunUntilIdle();
  EXPECT_EQ(loaded, (std::vector<std::string>{"w", "m"}));
  EXPECT_EQ(Period(*c), "m");
  EXPECT_EQ(c->core().BarCount(), 20);
  EXPECT_TRUE(c->form().FindMenu("MnuTimePeriod", 4)->Checked());
  EXPECT_EQ(c->PeriodButtonLetter, "M");
  EXPECT_TRUE(dialogs->calls().empty());
  for (auto& r : reports) ADD_FAILURE() << r;
  // Three picks in one load: the waiting one is replaced, the last is applied.
  loaded.clear();
  duringLoad = [&] {
    PickPeriod(*c, 3);
    PickPeriod(*c, 2);
  };
  PickPeriod(*c, 3);
  RunUntilIdle();
  EXPECT_EQ(loaded, (std::vector<std::string>{"w", "d"}));
  EXPECT_EQ(Period(*c), "d");
  EXPECT_EQ(c->core().BarCount(), 300);
}

TEST_F(ChartReloadTest, CloseAllWhileABusyChartLoadsLeavesItToCloseItself) {
  Chart* loading = Open("d", 300, 150);
  Chart* other = Open("d", 300, 150);
  ASSERT_NE(loading, nullptr);
  ASSERT_NE(other, nullptr);
  // The user's key goes to the chart on top.
  frame->ActivateDocument(loading->form());
  RunUntilIdle();
  // A scroll leaves the chart drawing, and the week it is asked for loads at once.
  loading->form().SendKey(vbKeyLeft, 0);
  ASSERT_TRUE(loading->ChartBusy());
  bool closedAll = false;
  duringLoad = [&] {
    // Close All from the other chart's menu: the loading chart refuses, and cannot finish
    // its drawing before its load (below this command) returns.
    MenuItem* file = other->form().FindMenu("mnuFile");
    ASSERT_NE(file, nullptr);
    if (file->onClick) file->onClick();
    other->form().FindMenu("MnuCloseAll")->Click();
    closedAll = true;
  };
  PickPeriod(*loading, 3);
  EXPECT_TRUE(closedAll);
  EXPECT_FALSE(IsOpenChart(other));
  EXPECT_EQ(Period(*loading), "w");
  // Its drawing over, the chart that refused closes itself.
  RunUntilIdle();
  EXPECT_TRUE(OpenCharts().empty());
  EXPECT_EQ(Globals::OpenChartCount, 0);
  for (auto& r : reports) ADD_FAILURE() << r;
}

TEST_F(ChartReloadTest, FileWatchReloadsWithPeriodPicksBetweenReportNothing) {
  Chart* c = Open("d", 300);
  ASSERT_NE(c, nullptr);
  RunUntilIdle();
  const std::string path = JoinPath(c->core().ppv[PPVFilePath].Text(), c->core().ppv[PPVFilename].Text());
  const int picks[] = {3, 4, 2};
  int last = 2;
  for (int round = 0; round < 60; ++round) {
    std::ofstream(path, std::ios::app) << "more bars\n";
    if (round % 2 == 1) {
      // A pick lands inside the watch's reload, the next watch tick inside the pick's.
      last = picks[(round / 2) % 3];
      duringLoad = [&, index = last] { PickPeriod(*c, index); };
    }
    // The watch falls due while a pane draws: it reloads inside the pane's yield.
    c->Form_Resize();
    bool due = false;
    onDoEvents = [&] {
      if (due || !IsOpenChart(c) || c->stageLog.empty() || c->stageLog.back().rfind("Pane", 0) != 0) return;
      due = true;
      clock->Stall(30001);
    };
    RunUntil([&] { return due && !c->ChartBusy(); });
    onDoEvents = nullptr;
  }
  RunUntilIdle();
  EXPECT_GE(loaded.size(), 60u + 30u);  // every watch tick reloaded, and every pick
  EXPECT_EQ(Period(*c), std::string(last == 2 ? "d" : last == 3 ? "w" : "m"));
  EXPECT_EQ(c->ChkSourceFileTimer().Interval(), 30000);
  EXPECT_FALSE(c->ChartBusy());
  EXPECT_TRUE(dialogs->calls().empty());
  for (auto& r : reports) ADD_FAILURE() << r;
}

}  // namespace
}  // namespace vantaro
