/*
 * Runs the chart's core without a window, from loading and first calculation through drawing to
 * unloading. A logging host stands in for the window: it records the calls the core makes and
 * holds the window state and width the core reads or sets. Tests either call Form_Load and
 * InitChartData themselves or use Create, which also lays out the panes and requests the first
 * drawing. That drawing then advances by Tick, one stage at a time, until nothing is left to do.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "chart/core/chart_core.h"
#include "chart/core/chart_counters.h"
#include "chart_test_support.h"
#include "common/files.h"
#include "common/services.h"
#include "common/vb_error.h"

namespace vantaro {
namespace {

using testing_support::ChartTest;
using testing_support::LogHost;
using S = std::vector<std::string>;

TEST_F(ChartTest, VisibleBarsFromDisplayPeriods) {
  struct Case {
    double displayPeriods;
    int32_t bars;
    double zoomStart;
  };
  // The window ends at the last bar, so 100 of 500 bars start at 500 - 100 + 1 = 401. Zero, or
  // more periods than there are bars, shows them all from bar 1.
  const Case cases[] = {{0, 500, 1}, {600, 500, 1}, {100, 500, 401}, {500, 500, 1}, {1, 500, 500}};
  for (const Case& c : cases) {
    LogHost host;
    ChartCore chart(host);
    chart.Form_Load();
    chart.InitChartData(Request(c.displayPeriods), Bars(c.bars));
    EXPECT_EQ(chart.ppv[PPVZoomStart].Number(), c.zoomStart) << c.displayPeriods;
    EXPECT_EQ(chart.ppv[PPVZoomEnd].Number(), c.bars) << c.displayPeriods;
  }
}

// Series arrays keep an entry 0 before the first bar, so 50 bars need 51 entries, and six pane
// kinds likewise give seven in IWYMax. The host log is compared whole, which fixes the order of
// the calls too.
TEST_F(ChartTest, InitChartDataCopiesAndRunsTheFirstCalculation) {
  LogHost host;
  ChartCore chart(host);
  chart.Form_Load();
  PPV request = Request();
  PriceSeries bars = Bars(50);
  bars.V.resize(10);  // a short array is padded, never read past its end
  chart.InitChartData(request, bars);
  EXPECT_EQ(chart.BarCount(), 50);
  EXPECT_EQ(chart.Series().C[50], 1055);
  EXPECT_EQ(chart.Series().D[0], 40000);
  EXPECT_EQ(chart.Series().V.size(), 51u);
  EXPECT_EQ(chart.ppv[PPVSecurity], request[PPVSecurity]);
  EXPECT_EQ(chart.ppv[PPVInnerWindowCount], Variant(6));
  EXPECT_EQ(chart.ppv[PPVShowRadar], Variant("True"));
  EXPECT_EQ(chart.IWYMax.size(), 7u);
  EXPECT_EQ(host.log, (S{"ClearBackgroundPicture", "Launch_NewZoomSelection", "CalcRadarHighLow", "UpdateTimePeriodMenu"}));
  // The request itself is left alone.
  EXPECT_TRUE(request[PPVChartID].IsEmpty());
}

// Chart numbers keep rising and are not reused, while the open count falls on unload: with chart 1
// gone, the next chart is number 3 and the count is back at 2.
TEST_F(ChartTest, ChartNumbersAndOpenCount) {
  auto h1 = std::make_unique<LogHost>();
  auto c1 = std::make_unique<ChartCore>(*h1);
  Create(*c1, Request(), Bars(20));
  LogHost h2;
  ChartCore c2(h2);
  Create(c2, Request(), Bars(20));
  EXPECT_EQ(c1->GetChartID(), 1);
  EXPECT_EQ(c2.GetChartID(), 2);
  EXPECT_EQ(Globals::OpenChartCount, 2);

  c1->Form_Unload();
  c1->Form_Unload();  // counted once
  EXPECT_EQ(Globals::OpenChartCount, 1);
  c1.reset();
  LogHost h3;
  ChartCore c3(h3);
  Create(c3, Request(), Bars(20));
  EXPECT_EQ(c3.GetChartID(), 3);
  EXPECT_EQ(Globals::OpenChartCount, 2);
  EXPECT_FALSE(Globals::TooManyCharts());
}

// Form_Load alone counts the chart as open, so the destructor has to take the count back when no
// unload came first.
TEST_F(ChartTest, DestroyedWithoutUnloadStillCountsDown) {
  {
    LogHost host;
    ChartCore chart(host);
    chart.Form_Load();
    EXPECT_EQ(Globals::OpenChartCount, 1);
  }
  EXPECT_EQ(Globals::OpenChartCount, 0);
}

TEST_F(ChartTest, WindowStateIsRestoredAndSaved) {
  LogHost host;
  ChartCore chart(host);
  Create(chart, Request(), Bars(20));
  EXPECT_EQ(host.state, WindowState::Maximised);  // "Windowstate" absent

  store->SaveSetting("CHTProperties", "Windowstate", "0");
  LogHost normalHost;
  normalHost.windowWidth = 3000;
  ChartCore normal(normalHost);
  Create(normal, Request(), Bars(20));
  EXPECT_EQ(normalHost.state, WindowState::Normal);
  EXPECT_EQ(normalHost.windowWidth, 3700);

  // The state is read from the host at unload. This chart goes first and stores 2 for maximised,
  // so the minimised one after it can be seen to leave that value alone.
  normalHost.state = WindowState::Maximised;
  normal.Form_Unload();
  EXPECT_EQ(store->GetSetting("CHTProperties", "Windowstate"), "2");
  host.state = WindowState::Minimised;  // a minimised chart never saves its state
  chart.Form_Unload();
  EXPECT_EQ(store->GetSetting("CHTProperties", "Windowstate"), "2");
}

// Create only requests the drawing: the flags are set and the timer runs at 40, but no stage has
// run yet. Entry 0 of IWRedraw stays unset.
TEST_F(ChartTest, DrawChartFirstTimeLaysOutAndAsksForTheRadarBox) {
  LogHost host;
  ChartCore chart(host);
  Create(chart, Request(), Bars(20));
  EXPECT_TRUE(chart.panes.PanesLoaded);
  EXPECT_EQ(chart.IWRedraw.size(), 7u);
  EXPECT_TRUE(chart.RedrawRadarBox);
  EXPECT_TRUE(chart.RedrawBorders);
  EXPECT_FALSE(chart.IWRedraw[0]);
  EXPECT_EQ(chart.RedrawTimerInterval(), 40);
  EXPECT_NE(std::find(host.log.begin(), host.log.end(), "ShowBarStatus 20"), host.log.end());
}

// InitComplete answers 0 while the radar box is still to be drawn and -1 afterwards. The first
// call also records the file's length, here ten bytes, and starts the watch on it.
TEST_F(ChartTest, InitCompleteWaitsForTheRadarBoxAndArmsTheWatch) {
  const std::string file = JoinPath(appFolder, "PRICES.KVS");
  std::ofstream(file) << "0123456789";
  LogHost host;
  ChartCore chart(host);
  host.core = &chart;
  PPV request = Request();
  request[PPVFilePath] = appFolder + "/";
  request[PPVFilename] = "prices.kvs";  // matched without regard to case
  Create(chart, request, Bars(20));
  EXPECT_EQ(chart.InitComplete(), 0);
  EXPECT_EQ(chart.SourceFileLength, 10);
  EXPECT_EQ(chart.SourceWatchInterval(), 30000);
  testing_support::ChartTest::RunUntilIdle(chart);
  EXPECT_EQ(chart.InitComplete(), -1);
}

TEST_F(ChartTest, MissingPriceFileLeavesTheWatchUnarmed) {
  LogHost host;
  ChartCore chart(host);
  Create(chart, Request(), Bars(20));
  // FAIL returns from the test, so the checks below run only if the error was thrown and caught.
  try {
    chart.InitComplete();
    FAIL() << "no error";
  } catch (const VbError& e) {
    EXPECT_EQ(e.number(), kErrFileNotFound);
  }
  EXPECT_EQ(chart.SourceWatchInterval(), 0);
  // The creation wait ends at once and silently.
  WaitForFirstDrawing([&] { return &chart; });
  EXPECT_TRUE(reports.empty());
}

// Gives each test a created chart whose price file exists, since InitComplete throws without one.
// The chart is declared after its host and so is destroyed before it, while the reference it holds
// is still good.
class CreationWaitTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    const std::string file = JoinPath(appFolder, "p.kvs");
    std::ofstream(file) << "x";
    request = Request();
    request[PPVFilePath] = appFolder + "/";
    request[PPVFilename] = "p.kvs";
    host = std::make_unique<LogHost>();
    chart = std::make_unique<ChartCore>(*host);
    host->core = chart.get();
    Create(*chart, request, Bars(30));
  }
  PPV request;
  std::unique_ptr<LogHost> host;
  std::unique_ptr<ChartCore> chart;
};

TEST_F(CreationWaitTest, EndsWhenTheFirstDrawingHasFinished) {
  int ticks = 0;
  // The event hook plays the program's loop: each yield of the wait runs one drawing stage, and
  // the wait ends once the radar box is drawn.
  AppServices().doEvents = [&] {
    chart->Tick();
    ++ticks;
  };
  WaitForFirstDrawing([&] { return chart.get(); });
  EXPECT_FALSE(chart->RedrawRadarBox);
  EXPECT_EQ(ticks, 12);  // the twelve stages of the first drawing
}

// The wait is given a function, not a pointer, so it can notice that the chart has gone. In the
// second half nothing calls Tick, so only the minimised state can end the wait.
TEST_F(CreationWaitTest, SurvivesTheChartBeingClosedOrMinimised) {
  int calls = 0;
  AppServices().doEvents = [&] {
    if (++calls == 3) chart.reset();  // the user closed the chart meanwhile
  };
  WaitForFirstDrawing([&] { return chart.get(); });
  EXPECT_EQ(chart, nullptr);

  chart = std::make_unique<ChartCore>(*host);
  host->core = chart.get();
  Create(*chart, request, Bars(30));
  AppServices().doEvents = [&] { host->state = WindowState::Minimised; };
  WaitForFirstDrawing([&] { return chart.get(); });
  EXPECT_TRUE(chart->RedrawRadarBox);  // drawing waits for the restore
}

TEST_F(ChartTest, PutPPVRecomputesOnlyForColourOrInclusionChanges) {
  LogHost host;
  ChartCore chart(host);
  host.core = &chart;
  Create(chart, Request(), Bars(20));
  RunUntilIdle(chart);

  struct Case {
    int index;
    Variant value;
    bool recompute;
  };
  // A colour used by the signals forces their table to be computed again; a font name only needs a
  // redraw.
  const Case cases[] = {{PPVZQOHLCNeutral, "255", true}, {PPVZQCallsFontName, "Arial", false}};
  for (const Case& c : cases) {
    PPV copy;
    chart.GetPPV(copy);
    EXPECT_EQ(copy, chart.ppv);
    copy[c.index] = c.value;
    copy[PPVSecurity] = "other";     // entries 1..17 are never taken back
    copy[PPVInnerWindowCount] = 9;   // nor the number of pane kinds
    host.log.clear();
    const PutPPVDecision d = chart.PutPPV(copy);
    EXPECT_EQ(d.recomputeSignals, c.recompute) << c.index;
    EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "RecomputeSignalTable"), c.recompute ? 1 : 0) << c.index;
    EXPECT_EQ(chart.ppv[c.index], c.value);
    EXPECT_EQ(chart.ppv[PPVSecurity], Variant("  Test Security  "));
    EXPECT_EQ(chart.ppv[PPVInnerWindowCount], Variant(6));
    // Both redraw everything.
    EXPECT_TRUE(chart.RedrawBackground && chart.RedrawArrange && chart.RedrawBorders && chart.RedrawRadar);
    // Lets the pending redraws run out before the next case sets its own.
    RunUntilIdle(chart);
  }
}

// A missing file leads to a clear and no load, an existing one to a load with its full path. The
// log is emptied before each call so that it holds that call's work alone.
TEST_F(ChartTest, PutPPVClearsAPictureWhoseFileIsMissing) {
  LogHost host;
  ChartCore chart(host);
  Create(chart, Request(), Bars(20));
  PPV copy;
  chart.GetPPV(copy);
  copy[PPVGeneralBackShowImage] = 1;
  copy[PPVGeneralBackImage] = JoinPath(appFolder, "gone.gif");
  host.log.clear();
  chart.PutPPV(copy);
  EXPECT_EQ(host.log, S{"ClearBackgroundPicture"});

  const std::string picture = JoinPath(appFolder, "bg.gif");
  std::ofstream(picture) << "GIF89a";
  copy[PPVGeneralBackImage] = picture;
  host.log.clear();
  chart.PutPPV(copy);
  EXPECT_EQ(host.log, S{"LoadBackgroundPicture " + picture});
}

TEST_F(ChartTest, SaveLayoutAsDefault) {
  LogHost host;
  ChartCore chart(host);
  Create(chart, Request(), Bars(20));
  chart.panes.IWVisible[3] = 0;
  chart.saveCHTProperties();
  // The pane index is padded to three digits in the key, so pane 3 is stored as IWVisible003.
  EXPECT_EQ(store->GetSetting("CHTProperties", "IWVisible003"), "0");
  EXPECT_EQ(store->GetSetting("CHTProperties", "CHTInnerWindowCount"), "6");
  EXPECT_EQ(store->GetSetting("CHTProperties", "ShowRadar"), "True");
}

// Create is avoided here because it would lay out the panes. Without them the chart must still
// answer these calls, and Tick finds no stage to run.
TEST_F(ChartTest, BusyBeforeThePanesAreLaidOutAnswersFalse) {
  LogHost host;
  ChartCore chart(host);
  chart.Form_Load();
  chart.InitChartData(Request(), Bars(20));
  EXPECT_FALSE(chart.ChartBusy());
  EXPECT_FALSE(chart.Form_QueryUnload());
  EXPECT_EQ(chart.Tick(), RedrawStage::NotRun);
}

}  // namespace
}  // namespace vantaro
