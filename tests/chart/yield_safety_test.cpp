// Events that run while a chart works: every handler the user can reach during a yield of a
// drawing stage or a reload must leave the stage reading only memory that is still its own.
#include <gtest/gtest.h>

#include <QApplication>

#include "chart/core/chart_counters.h"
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

}  // namespace
}  // namespace vantaro
