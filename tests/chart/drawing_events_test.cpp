// Clicks and keys that arrive while a chart draws, at the yields of its panes: whatever they
// ask for is drawn in the end, and nothing they do outlives or hangs the chart.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/vb.h"
#include "window_support.h"

namespace vantaro {
namespace {

using testing_support::ChartWindowTest;

class DrawingEventsTest : public ChartWindowTest {
 protected:
  // The chart being opened, or drawn, last.
  static Chart* Newest() {
    const auto open = OpenCharts();
    return open.empty() ? nullptr : open.back();
  }
  static bool InStage(Chart* c, const std::string& stage) {
    return c && IsOpenChart(c) && !c->stageLog.empty() && c->stageLog.back() == stage;
  }
  // Opens a chart with `open`, and at yield number `at` (from 1) of its first drawing's stage
  // `stage` runs `act`; returns the number of yields that stage took.
  int OpenActingAt(const std::function<Chart*()>& open, const std::string& stage, int at,
                   const std::function<void(Chart&)>& act) {
    int yields = 0;
    onDoEvents = [&] {
      Chart* c = Newest();
      if (!InStage(c, stage)) return;
      if (++yields == at) act(*c);
    };
    open();
    RunUntilIdle();
    onDoEvents = nullptr;
    return yields;
  }
};

TEST_F(DrawingEventsTest, AScrollAtTheAOPanesLastYieldIsDrawn) {
  // Windows of about twelve bars leave the AO pane fewer drawing steps after its value axis
  // and grid than one yield takes: a scroll at its last yield is the last event it sees.
  for (int32_t shown = 10; shown <= 13; ++shown) {
    SCOPED_TRACE("window of " + std::to_string(shown) + " bars");
    const auto open = [this, shown] { return Open("d", 300, shown); };
    const int yields = OpenActingAt(open, "Pane3", 0, [](Chart&) {});
    ASSERT_GT(yields, 0);
    // A second chart draws the same way: the scroll comes at that same yield.
    OpenActingAt(open, "Pane3", yields, [](Chart& c) { c.form().SendKey(vbKeyLeft, 0); });
    Chart* c = Newest();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->core().ppv[PPVZoomStart].Number(), 300 - shown);
    EXPECT_FALSE(c->ChartBusy());
    ExpectPanesAsFreshlyDrawn(*c);
    DestroyAllCharts();
  }
  for (auto& r : reports) ADD_FAILURE() << r;
}

}  // namespace
}  // namespace vantaro
