// Clicks and keys that arrive while a chart draws, at the yields of its panes: whatever they
// ask for is drawn in the end, and nothing they do outlives or hangs the chart.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include <QPointer>
#include <QWidget>

#include "chart/fibo_entry.h"
#include "common/services.h"
#include "common/vb.h"
#include "platform/widgets_p.h"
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
  // Runs `act` once, at the first yield of stage `stage` of `c`'s next drawing.
  void AtFirstYieldOf(Chart& c, const std::string& stage, std::function<void()> act) {
    c.stageLog.clear();
    acted_ = false;
    onDoEvents = [this, &c, stage, act] {
      if (acted_ || !InStage(&c, stage) || !c.core().StageUnderWay()) return;
      acted_ = true;
      act();
    };
  }
  bool acted_ = false;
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

TEST_F(DrawingEventsTest, AScrollThatChangesTheStripHeightWhileAPaneDrawsIsDrawn) {
  // Daily bars with a half-year gap 20 bars before their end: while the gap is in view the
  // strip shows one row of labels, once it is out of view two.
  PriceSeries bars = MakeFixtureSeries("d", 400, 11);
  for (size_t i = 381; i < bars.D.size(); ++i) bars.D[i] += 182;
  Chart* c = Globals::CreateNewChart(MakeFixtureRequest(FixtureSpec{"d", 400, 60}, tempFolder), bars, 1);
  ASSERT_NE(c, nullptr);
  for (int i = 0; i < 19; ++i) c->form().SendKey(vbKeyLeft, 0);
  RunUntilIdle();
  const int32_t before = c->DateStripHeightPixels();
  c->Form_Resize();
  c->stageLog.clear();
  bool pressed = false;
  onDoEvents = [&] {
    if (pressed || !InStage(c, "Pane2")) return;
    pressed = true;
    c->form().SendKey(vbKeyLeft, 0);
  };
  RunUntilIdle();
  onDoEvents = nullptr;
  ASSERT_TRUE(pressed);
  EXPECT_NE(c->DateStripHeightPixels(), before);
  EXPECT_FALSE(c->ChartBusy());
  ExpectPanesAsFreshlyDrawn(*c);
  for (auto& r : reports) ADD_FAILURE() << r;
}

TEST_F(DrawingEventsTest, AChartClosedAtAYieldKeepsItsWindowUntilTheProgramIsBackInItsLoop) {
  Chart* closing = Open("d", 300);
  Chart* drawing = Open("d", 300);
  ASSERT_NE(closing, nullptr);
  ASSERT_NE(drawing, nullptr);
  RunUntilIdle();
  const QPointer<QWidget> window = closing->form().impl().widget;
  ASSERT_FALSE(window.isNull());
  drawing->Form_Resize();
  drawing->stageLog.clear();
  int yieldsAfter = 0, goneAt = 0;
  bool closed = false;
  size_t stage = 0;  // the stage log's length while that pane stage runs
  onDoEvents = [&] {
    // Counted while that pane stage runs: its yields.
    if (!InStage(drawing, "Pane2") || !drawing->core().StageUnderWay() || (closed && drawing->stageLog.size() != stage))
      return;
    if (!closed) {
      closed = true;
      stage = drawing->stageLog.size();
      closing->form().Unload(vbFormControlMenu);
      // A zoom click that moves the focus and has the document area rearrange its windows,
      // in the same yield: the toolkit handles the documents further up the stack.
      drawing->BTBar(4).SendClick();
      return;
    }
    ++yieldsAfter;
    if (window.isNull() && goneAt == 0) goneAt = yieldsAfter;
  };
  RunUntilIdle();
  onDoEvents = nullptr;
  EXPECT_FALSE(IsOpenChart(closing));
  EXPECT_GT(yieldsAfter, 0);
  EXPECT_EQ(goneAt, 0) << "freed at a yield of another chart's drawing";
  // Back in the program's own loop, the closed chart's window is gone.
  EXPECT_TRUE(window.isNull());
  EXPECT_FALSE(drawing->ChartBusy());
  for (auto& r : reports) ADD_FAILURE() << r;
}

TEST_F(DrawingEventsTest, AFibonacciPointTakenWhileThePricePaneDrawsIsDrawnInThePanesOwnStage) {
  Chart* c = Open("d", 300, 120);
  ASSERT_NE(c, nullptr);
  RunUntilIdle();
  FiboSets& sets = FiboGlobals();
  MenuItem* holder = c->form().FindMenu("mnuToolsfibo");
  ASSERT_NE(holder, nullptr);
  holder->SetVisible(true);
  c->form().FindMenu("mnuFiboSet")->Click();
  ASSERT_EQ(sets.FiboCount, 1);
  PictureBox& pane = c->InnerWindow(1);
  const double y = pane.ScaleTop() + pane.ScaleHeight() / 2;
  pane.SendMouseDown(vbLeftButton, 0, 200, y);
  pane.SendMouseUp(vbLeftButton, 0, 200, y);
  ASSERT_TRUE(sets.FiboEnteringPoint2);
  // The second point is taken at a yield of the price pane's drawing, while the pane holds
  // the scale of whatever step it is at: the release itself draws nothing.
  c->Form_Resize();
  bool taken = false, drewAtOnce = false;
  AtFirstYieldOf(*c, "Pane1", [&] {
    const Picture before = pane.Image();
    pane.SendMouseDown(vbLeftButton, 0, 260, y);
    pane.SendMouseUp(vbLeftButton, 0, 260, y);
    taken = sets.FiboPoint2[1] != 0;
    drewAtOnce = pane.Image().pixels != before.pixels;
  });
  RunUntilIdle();
  onDoEvents = nullptr;
  ASSERT_TRUE(taken);
  EXPECT_FALSE(drewAtOnce);
  EXPECT_FALSE(c->ChartBusy());
  // The set is there, in the pane's scale: the pane is what a fresh redraw draws, magenta lines included.
  const Picture shown = pane.Image();
  EXPECT_NE(std::count(shown.pixels.begin(), shown.pixels.end(), 0xFF00FFu), 0);
  ExpectPanesAsFreshlyDrawn(*c);
  c->form().FindMenu("mnuFiboClear")->Click();
  RunUntilIdle();
  for (auto& r : reports) ADD_FAILURE() << r;
}

TEST_F(DrawingEventsTest, AResizeWhileAPeriodChangeLoadsDrawsNothingHalfMade) {
  Chart* c = Open("d", 400, 120);
  ASSERT_NE(c, nullptr);
  RunUntilIdle();
  // The reader lets events run as it reads, as the price readers do.
  const auto previousLoader = Chart::Ports().reloadLoader;
  Chart::Ports().reloadLoader = [](PPV&, PriceSeries& bars) {
    for (int block = 0; block < 10; ++block) DoEvents();
    bars = MakeFixtureSeries("w", 120, 11);
  };
  // The weekly bars are loaded and recalculated while events run; the window is resized among
  // them, which starts its redraw timer again: no stage may draw until the new bars are whole.
  bool inClick = false, resized = false;
  size_t stagesAtResize = 0, stagesAtEnd = 0;
  onDoEvents = [&] {
    if (!inClick || resized || c->core().RedrawTimerEnabled()) return;
    resized = true;
    stagesAtResize = c->stageLog.size();
    c->form().Move(0, 0, c->form().Width() - 600, c->form().Height() - 400);
  };
  MenuItem* holder = c->form().FindMenu("MnuPUTimePeriod");
  ASSERT_NE(holder, nullptr);
  holder->SetVisible(true);
  if (holder->onClick) holder->onClick();
  inClick = true;
  c->form().FindMenu("MnuTimePeriod", 3)->Click();
  inClick = false;
  stagesAtEnd = c->stageLog.size();
  holder->SetVisible(false);
  onDoEvents = nullptr;
  Chart::Ports().reloadLoader = previousLoader;
  ASSERT_TRUE(resized);
  EXPECT_EQ(c->core().ppv[PPVTimePeriod].Text(), "w");
  // The reload draws the radar box itself at its end; no stage runs before the reload is over.
  const auto first = c->stageLog.begin() + static_cast<std::ptrdiff_t>(stagesAtResize);
  const auto last = c->stageLog.begin() + static_cast<std::ptrdiff_t>(stagesAtEnd);
  EXPECT_EQ(std::count_if(first, last, [](const std::string& s) { return s != "drawRadarBox"; }), 0)
      << "a stage drew while the new bars were loaded";
  RunUntilIdle();
  EXPECT_FALSE(c->ChartBusy());
  ExpectPanesAsFreshlyDrawn(*c);
  for (auto& r : reports) ADD_FAILURE() << r;
}

}  // namespace
}  // namespace vantaro
