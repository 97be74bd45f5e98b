/*
 * Drives a ChartCore through a logging host and checks which redraw stage each timer tick runs.
 * Paint, resize and scroll handlers only raise request flags; Tick then serves one pending stage
 * per call in a fixed order, and RunUntilIdle collects the stage names until a tick reports Idle
 * or Close. Around that order the tests cover aborts, failures, deferred closing and nested ticks.
 * The last part checks how the zoom span and pane width give a line width level, which the tick
 * also watches.
 */
#include <gtest/gtest.h>

#include "chart/core/chart_core.h"
#include "chart/core/chart_counters.h"
#include "chart/core/line_width.h"
#include "chart_test_support.h"
#include "common/services.h"

namespace vantaro {
namespace {

using testing_support::ChartTest;
using testing_support::LogHost;
using S = std::vector<std::string>;

// The closing Idle is the tick that found nothing left to do, so a complete first drawing takes
// twelve working ticks.
const S kFirstDrawing = {"Background", "RadarFrame", "Arrange", "Borders", "Pane1", "Pane2", "Pane3",
                         "Pane4", "Pane5", "Pane6", "Radar", "RadarBox", "Idle"};
// Same order without RadarFrame, which a resize does not request.
const S kAfterResize = {"Background", "Arrange", "Borders", "Pane1", "Pane2", "Pane3",
                        "Pane4", "Pane5", "Pane6", "Radar", "RadarBox", "Idle"};

class RedrawTest : public ChartTest {
 protected:
  // The host gets its core pointer before Create, and the log is emptied afterwards so that calls
  // made during creation do not count in the tests.
  void SetUp() override {
    ChartTest::SetUp();
    host.core = &chart;
    Create(chart, Request(), Bars(200));
    host.log.clear();
  }
  LogHost host;
  // Declared after host because it is constructed with a reference to it; members are destroyed in
  // reverse order, so the host also outlives the chart.
  ChartCore chart{host};
};

TEST_F(RedrawTest, FirstDrawingRunsOneStagePerTickInOrder) {
  EXPECT_TRUE(chart.ChartBusy());
  EXPECT_EQ(RunUntilIdle(chart), kFirstDrawing);
  EXPECT_FALSE(chart.ChartBusy());
  EXPECT_EQ(host.log, (S{"ArrangeCHTBackground", "DrawRadarFrame", "arrangeCharts", "DrawChart3DBoarders", "Pane1",
                         "Pane2", "Pane3", "Pane4", "Pane5", "Pane6", "DrawRadar", "drawRadarBox"}));
  // Idle ticks do nothing more.
  EXPECT_EQ(RunUntilIdle(chart), S{"Idle"});
}

TEST_F(RedrawTest, ResizeRedrawsEverythingButTheRadarFrame) {
  RunUntilIdle(chart);
  chart.Form_Resize();
  EXPECT_TRUE(chart.AbortDrawing);
  EXPECT_FALSE(chart.RedrawRadarFrame);
  EXPECT_EQ(RunUntilIdle(chart), kAfterResize);
}

TEST_F(RedrawTest, DateStripComesFirstAndTheLayoutFollows) {
  RunUntilIdle(chart);
  host.dateVisible = true;
  chart.IWRedraw[0] = true;
  // Drawing the strip requests the layout and the panes again, but neither the radar nor its box.
  EXPECT_EQ(RunUntilIdle(chart), (S{"DateStrip", "Background", "RadarFrame", "Arrange", "Borders", "Pane1", "Pane2",
                                    "Pane3", "Pane4", "Pane5", "Pane6", "Idle"}));
  EXPECT_FALSE(chart.IWRedraw[0]);
  EXPECT_FALSE(chart.IWRepaint[0]);
}

TEST_F(RedrawTest, HiddenDateStripIsNotDrawnWhenItsSwitchIsOff) {
  RunUntilIdle(chart);
  host.dateVisible = true;
  chart.ppv[PPVShowDate] = "0";
  chart.IWRepaint[0] = true;
  // The tick hides the strip without spending a stage on it: the first tick already reports Idle.
  EXPECT_EQ(RunUntilIdle(chart), S{"Idle"});
  EXPECT_FALSE(host.dateVisible);
}

TEST_F(RedrawTest, PaneFlagsAreServedInPaneOrderOnePerTick) {
  RunUntilIdle(chart);
  // Pane 5 is flagged first, yet pane 2 is served first. A repaint flag and a redraw flag each
  // lead to one pane stage.
  chart.IWRepaint[5] = true;
  chart.IWRedraw[2] = true;
  EXPECT_EQ(RunUntilIdle(chart), (S{"Pane2", "Pane5", "Idle"}));
}

TEST_F(RedrawTest, AbortedPaneIsDrawnAgainAndAbortIsClearedBeforeEachPane) {
  RunUntilIdle(chart);
  int calls = 0;
  // The first call returns Aborted, which leaves pane 3 pending, so the next tick draws it again;
  // the second call finishes it.
  host.paneResult = [&](int32_t) { return ++calls == 1 ? PaneDrawResult::Aborted : PaneDrawResult::Finished; };
  chart.IWRedraw[3] = true;
  chart.AbortDrawing = true;
  EXPECT_EQ(RunUntilIdle(chart), (S{"Pane3", "Pane3", "Idle"}));
  EXPECT_FALSE(chart.AbortDrawing);
}

TEST_F(RedrawTest, LineWidthChangeRedrawsEveryPane) {
  RunUntilIdle(chart);
  ASSERT_EQ(chart.LineWidthLevel, 1);
  chart.ppv[PPVZoomStart] = 190;  // s = 200 + 8 - 190 = 18; r = 1000 / 18 / 5 = 11.1
  // No flag was raised here: the tick itself notices that 11.1 lies above the limit of 10, moves
  // the level from 1 to 2 and requests all six panes, but not the radar.
  EXPECT_EQ(RunUntilIdle(chart), (S{"Pane1", "Pane2", "Pane3", "Pane4", "Pane5", "Pane6", "Idle"}));
  EXPECT_EQ(chart.LineWidthLevel, 2);
}

TEST_F(RedrawTest, MinimisedChartIsNotBusyAndDrawsNothingUntilRestored) {
  host.state = WindowState::Minimised;
  EXPECT_FALSE(chart.ChartBusy());
  // NotRun leaves the pending flags alone, so the drawing starts from its first stage once the
  // window is restored.
  EXPECT_EQ(chart.Tick(), RedrawStage::NotRun);
  EXPECT_TRUE(chart.RedrawBackground);
  chart.CHTBackGround_Paint();
  host.state = WindowState::Maximised;
  EXPECT_TRUE(chart.ChartBusy());
  EXPECT_EQ(RunUntilIdle(chart), kFirstDrawing);
}

TEST_F(RedrawTest, CloseWhileDrawingIsDeferredToTheFirstIdleTick) {
  S stages;
  // Five ticks cover Background, RadarFrame, Arrange, Borders and Pane1, so the rest starts at
  // Pane2.
  for (int i = 0; i < 5; ++i) stages.push_back(RedrawStageName(chart.Tick()));
  EXPECT_TRUE(chart.Form_QueryUnload());  // cancelled
  EXPECT_TRUE(chart.CloseRequested);
  EXPECT_TRUE(chart.AbortDrawing);
  EXPECT_EQ(Globals::OpenChartCount, 1);
  const S rest = RunUntilIdle(chart);
  // Pending stages still run after the close request, and Close takes the place of Idle.
  EXPECT_EQ(rest, (S{"Pane2", "Pane3", "Pane4", "Pane5", "Pane6", "Radar", "RadarBox", "Close"}));
  EXPECT_EQ(host.closeCalls, 1);
  EXPECT_EQ(Globals::OpenChartCount, 0);
  EXPECT_EQ(chart.Tick(), RedrawStage::NotRun);
}

TEST_F(RedrawTest, CloseDuringTheLastPendingStageWaitsForTheTickToEnd) {
  RunUntilIdle(chart);
  // Requests RadarFrame and Borders only; the tick below uses up the first.
  chart.CHTBackGround_Paint();
  EXPECT_EQ(chart.Tick(), RedrawStage::RadarFrame);
  // The borders stage is the only work left; a close that arrives while it runs is deferred.
  bool cancelled = false;
  AppServices().doEvents = [&] { cancelled = chart.Form_QueryUnload(); };
  host.onStage = [&](const std::string& name) {
    if (name == "DrawChart3DBoarders") DoEvents();
  };
  // The running stage completes and is returned as usual. The close waits for the next tick, so
  // the host is not closed underneath a stage that is still executing.
  EXPECT_EQ(chart.Tick(), RedrawStage::Borders);
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(host.closeCalls, 0);
  EXPECT_EQ(chart.Tick(), RedrawStage::Close);
  EXPECT_EQ(host.closeCalls, 1);
}

TEST_F(RedrawTest, IdleChartClosesAtOnce) {
  RunUntilIdle(chart);
  // False lets the window close now, so no Close stage is needed.
  EXPECT_FALSE(chart.Form_QueryUnload());
  EXPECT_FALSE(chart.CloseRequested);
}

TEST_F(RedrawTest, FailingStageIsReportedOnceAndDoesNotKeepTheChartBusy) {
  host.failStage = "Pane1";
  host.failNumber = 6;
  // The failed pane appears once: its request is dropped, as otherwise every later tick would try
  // it again.
  EXPECT_EQ(RunUntilIdle(chart), kFirstDrawing);
  EXPECT_EQ(reports, S{"Chart: Sys_ZQ_DrawInnerWindows 6"});
  EXPECT_FALSE(chart.ChartBusy());
  // The same failure on the next request is not reported again...
  chart.Form_Resize();
  EXPECT_EQ(RunUntilIdle(chart), kAfterResize);
  EXPECT_EQ(reports.size(), 1u);
  // ...until the stage has once succeeded.
  host.failStage.clear();
  chart.Form_Resize();
  RunUntilIdle(chart);
  host.failStage = "Pane1";
  chart.Form_Resize();
  RunUntilIdle(chart);
  EXPECT_EQ(reports.size(), 2u);
}

TEST_F(RedrawTest, FailingRadarStagesAreClearedToo) {
  // Each pass fails another stage on the same chart, and each must report once: an earlier failure
  // may not silence a later one.
  for (const char* stage : {"DrawRadar", "drawRadarBox", "arrangeCharts"}) {
    reports.clear();
    host.failStage = stage;
    chart.Form_Resize();
    chart.RedrawRadarBox = true;
    RunUntilIdle(chart);
    EXPECT_FALSE(chart.ChartBusy()) << stage;
    EXPECT_EQ(reports.size(), 1u) << stage;
    EXPECT_TRUE(chart.RedrawTimerEnabled()) << stage;
  }
}

TEST_F(RedrawTest, RendererThatReportedItsOwnErrorIsNotRetriedEveryTick) {
  // Failed drops the request like Finished does, unlike Aborted, which keeps it. The core adds no
  // report of its own.
  host.paneResult = [](int32_t pane) { return pane == 4 ? PaneDrawResult::Failed : PaneDrawResult::Finished; };
  EXPECT_EQ(RunUntilIdle(chart), kFirstDrawing);
  EXPECT_TRUE(reports.empty());
}

TEST_F(RedrawTest, ErrorOutsideTheStagesKeepsTheTimerRunning) {
  RunUntilIdle(chart);
  chart.ppv[PPVChartThickness] = "thick";
  // The non-numeric thickness is met on every tick, but it is reported once and the level keeps
  // its last value.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(chart.Tick(), RedrawStage::Idle);
  EXPECT_EQ(reports, S{"Chart: RedrawTimer_Timer 13"});
  EXPECT_EQ(chart.LineWidthLevel, 1);
  EXPECT_TRUE(chart.RedrawTimerEnabled());
}

TEST_F(RedrawTest, TickDoesNotStartInsideAnotherTick) {
  std::vector<RedrawStage> nested;
  // Event processing inside a pane stage can fire the timer again; the inner call must return
  // NotRun.
  AppServices().doEvents = [&] { nested.push_back(chart.Tick()); };
  host.paneResult = [&](int32_t) {
    DoEvents();
    return PaneDrawResult::Finished;
  };
  RunUntilIdle(chart);
  // Without this check the loop below would pass even if no nested tick had been tried.
  ASSERT_FALSE(nested.empty());
  for (RedrawStage s : nested) EXPECT_EQ(s, RedrawStage::NotRun);
}

TEST_F(RedrawTest, PaintHandlers) {
  RunUntilIdle(chart);
  chart.InnerWindow_Paint(2);
  EXPECT_TRUE(chart.IWRepaint[2]);
  EXPECT_FALSE(chart.IWRedraw[2]);
  EXPECT_TRUE(chart.AbortDrawing);
  EXPECT_FALSE(chart.ChartBusy());  // a repaint alone does not count as busy

  // A non-zero cross-hair entry turns the paint into a full redraw request and is reset to 0.
  chart.IWCrossHair[3][0] = 12.5f;
  chart.InnerWindow_Paint(3);
  EXPECT_TRUE(chart.IWRedraw[3]);
  EXPECT_EQ(chart.IWCrossHair[3][0], 0.0f);
  chart.InnerWindow_Paint(99);  // no such pane: ignored

  chart.CHTBackGround_Paint();
  chart.Radar_Paint();
  // The background paint brings RadarFrame and Borders, the radar paint only RadarBox.
  EXPECT_EQ(RunUntilIdle(chart), (S{"RadarFrame", "Borders", "Pane2", "Pane3", "RadarBox", "Idle"}));
}

TEST_F(RedrawTest, ScrollKeepsTheLayoutWhenTheDateStripKeepsItsHeight) {
  RunUntilIdle(chart);
  host.dateVisible = true;
  host.log.clear();
  chart.Form_ResizeSameDateHeight();
  // The strip is drawn inside the call itself, not by a later tick.
  EXPECT_EQ(host.log, S{"DrawDates"});
  EXPECT_FALSE(chart.RedrawBackground);
  EXPECT_EQ(RunUntilIdle(chart), (S{"Pane1", "Pane2", "Pane3", "Pane4", "Pane5", "Pane6", "Radar", "RadarBox", "Idle"}));

  host.dateHeightAfterDraw = 40;
  // Cleared so that the check below proves that this call raised it.
  chart.AbortDrawing = false;
  chart.Form_ResizeSameDateHeight();
  EXPECT_TRUE(chart.RedrawBackground && chart.RedrawRadarFrame && chart.RedrawArrange && chart.RedrawBorders);
  EXPECT_TRUE(chart.AbortDrawing);  // a pane drawing meanwhile stops: its size is about to change
  EXPECT_FALSE(chart.RedrawRadar);
}

TEST_F(RedrawTest, ResizeInANarrowFrameDoesNothing) {
  RunUntilIdle(chart);
  host.frameWidth = 3644;
  chart.Form_Resize();
  chart.Form_ResizeSameDateHeight();
  EXPECT_FALSE(chart.ChartBusy());
  // 3645 is the smallest frame width that is acted on; a normal window narrower than 3700 is then
  // widened to that.
  host.frameWidth = 3645;
  host.state = WindowState::Normal;
  host.windowWidth = 2000;
  chart.Form_Resize();
  EXPECT_EQ(host.windowWidth, 3700);
  EXPECT_TRUE(chart.ChartBusy());
}

// ---- line width ----

TEST(LineWidth, Thresholds) {
  // Each limit belongs to the lower level: 10 gives 1 and 10.01 gives 2. Everything above 7500
  // gives 16.
  const std::pair<double, int> cases[] = {
      {0, 1},     {10, 1},     {10.01, 2},  {40, 2},     {40.5, 3},    {90, 3},    {130, 4},   {131, 5},
      {170, 5},   {250, 6},    {350, 7},    {500, 8},    {750, 9},     {1000, 10}, {1500, 11}, {2500, 12},
      {3500, 13}, {5000, 14},  {7500, 15},  {7500.5, 16}, {1e9, 16},
  };
  for (const auto& [r, level] : cases) EXPECT_EQ(LineWidthLevelForRatio(r), level) << r;
}

TEST(LineWidth, FromTheChart) {
  struct Case {
    const char* name;
    Variant thick;
    double zoomStart, zoomEnd, margin;
    int32_t width;
    int level;
  };
  // The span is s = zoomEnd + margin - zoomStart and the ratio r = width / s / 5. First row: s =
  // 93 + 8 - 1 = 100, r = 1000 / 100 / 5 = 2, level 1. With a zero span s counts as 1, so r = 200
  // and the level is 6. Thick lines need the text "1" or the number 1.
  const Case cases[] = {
      {"s 100, r 2", "1", 1, 93, 8, 1000, 1},
      {"s 10, r 20", "1", 1, 11, 0, 1000, 2},
      {"r exactly 10", "1", 1, 93, 8, 5000, 1},
      {"r just above 10", "1", 1, 93, 8, 5001, 2},
      {"r above 7500", "1", 1, 2, 0, 40000, 16},
      {"thick lines off", "0", 1, 11, 0, 1000, 1},
      {"-1 is not 1", "-1", 1, 11, 0, 1000, 1},
      {"True is not 1", "True", 1, 11, 0, 1000, 1},
      {"the number 1", 1, 1, 11, 0, 1000, 2},
      {"zero span counts as one bar slot", "1", 50, 50, 0, 1000, 6},
      {"negative span", "1", 60, 50, 0, 20, 1},
  };
  for (const Case& c : cases) {
    PPV ppv;
    ppv[PPVUseThickLines] = c.thick;
    ppv[PPVChartThickness] = "1";
    ppv[PPVZoomStart] = c.zoomStart;
    ppv[PPVZoomEnd] = c.zoomEnd;
    ppv[PPVRightMargin] = c.margin;
    EXPECT_EQ(ComputeLineWidthLevel(ppv, c.width), c.level) << c.name;
  }
}

TEST_F(RedrawTest, ZeroSpanTickCompletesAndTheTimerRuns) {
  RunUntilIdle(chart);
  // 200 + 0 - 200 gives a span of 0, which must neither raise an error nor stop the timer.
  chart.ppv[PPVZoomStart] = 200;
  chart.ppv[PPVZoomEnd] = 200;
  chart.ppv[PPVRightMargin] = "0";
  RunUntilIdle(chart);
  EXPECT_EQ(chart.Tick(), RedrawStage::Idle);
  EXPECT_TRUE(chart.RedrawTimerEnabled());
  EXPECT_TRUE(reports.empty());
}

}  // namespace
}  // namespace vantaro
