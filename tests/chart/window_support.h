#pragma once
// Real chart windows in a frame of their own, offscreen, on a test clock: every DoEvents
// lets Qt's events run and moves the clock on by a few milliseconds, so the redraw timers
// tick as the program waits.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/chart_registry.h"
#include "chart/chart_window.h"
#include "chart/fixture_chart.h"
#include "common/settings.h"
#include "platform/controls.h"
#include "platform/timer.h"
#include "platform/window.h"

namespace vantaro::testing_support {

// The chart holds the bars its own request loads (LoadFile, then SelectData on more than two
// bars), every array of them: what it must hold after taking over a file's bars.
void ExpectChartHoldsItsFilesBars(const Chart& chart);

class ChartWindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens a chart of a generated series through Globals.CreateNewChart.
  Chart* Open(const std::string& period = "d", int32_t count = 300, int32_t shown = 0);
  // Lets events run (and the clock move) until `done` or the step limit.
  bool RunUntil(const std::function<bool()>& done, int maxSteps = 20000);
  // Runs the redraw of every open chart until none is busy.
  void RunUntilIdle();
  void Step();
  // Expects every shown pane of a settled chart to show what a fresh full redraw of the same
  // state draws (a pane left stale by a request lost at one of its yields fails it).
  void ExpectPanesAsFreshlyDrawn(Chart& chart);

  std::unique_ptr<MdiForm> frame;
  ManualTimerEngine* clock = nullptr;
  MemorySettingsStore* store = nullptr;
  std::vector<std::string> reports;
  std::vector<std::string> panel3;
  // Runs inside every DoEvents (after the clock moved) while set.
  std::function<void()> onDoEvents;
  int doEventsCalls = 0;
  double stepMs = 5;
  std::string tempFolder;

 private:
  std::unique_ptr<SettingsStore> previousStore_;
  std::unique_ptr<TimerEngine> previousEngine_;
};

}  // namespace vantaro::testing_support
