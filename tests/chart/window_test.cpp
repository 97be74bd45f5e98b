#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>

#include "chart/core/chart_counters.h"
#include "common/files.h"
#include "common/services.h"
#include "common/settings.h"
#include "window_support.h"

namespace vantaro {
namespace {

using testing_support::ChartWindowTest;
using S = std::vector<std::string>;

// The stage procedures of a complete first drawing, in the order the redraw runs them; the
// arrangement draws the date strip inside its own stage.
const S kFirstDrawing = {"ArrangeCHTBackground", "DrawRadarFrame", "arrangeCharts", "DrawDates",
                         "DrawChart3DBoarders", "Pane1", "Pane2", "Pane3", "Pane4", "Pane5", "Pane6",
                         "DrawRadar", "drawRadarBox"};

// The log with repeated layout stages (paint events of the background ask for the frame
// and borders again) taken out where they repeat the one just before.
S Squeezed(const S& log) {
  S out;
  for (const std::string& s : log)
    if (out.empty() || out.back() != s) out.push_back(s);
  return out;
}

TEST_F(ChartWindowTest, ChartOpensAsADocumentAndDrawsItsStagesInOrder) {
  std::string openWindowStatus;
  ChartEnv().setOpenWindowStatus = [&](const std::string& t) { openWindowStatus = t; };
  Chart* chart = Open("d", 300);
  EXPECT_EQ(openWindowStatus, " Preparing Chart for Fixture d");
  ASSERT_NE(chart, nullptr);
  EXPECT_TRUE(reports.empty()) << reports.front();
  EXPECT_EQ(frame->Documents().size(), 1u);
  EXPECT_EQ(&chart->form(), frame->Documents().front());
  EXPECT_EQ(ActiveChart(), chart);
  EXPECT_EQ(Globals::OpenChartCount, 1);
  EXPECT_EQ(chart->GetChartID(), 1);
  // The wait ended once the radar box was drawn: the first drawing is complete.
  EXPECT_FALSE(chart->ChartBusy());
  EXPECT_EQ(Squeezed(chart->stageLog), kFirstDrawing);
  // The frame's status bar shows the last bar; the window is maximised by default.
  ASSERT_FALSE(panel3.empty());
  EXPECT_EQ(panel3.front(), chart->BarStatusText(300));
  EXPECT_EQ(chart->form().WindowState(), vbMaximized);
  // Every pane and the strip are shown inside the window, the strip under the last pane.
  for (int k = 0; k <= 6; ++k) EXPECT_TRUE(chart->InnerWindow(k).Visible()) << k;
  const PictureBox& eo = chart->InnerWindow(6);
  EXPECT_EQ(chart->InnerWindow(0).Top(), eo.Top() + eo.Height());
  // The strip lies under the panes' bar area: the right value scale's 52 pixels are left out.
  EXPECT_EQ(chart->InnerWindow(0).Left(), eo.Left());
  EXPECT_EQ(chart->InnerWindow(0).Width(), eo.Width() - 52);
  EXPECT_GE(chart->DateLayout, 8);  // a daily chart never shows hours

  // A resize redraws everything but the radar frame; the strip comes with the arrangement.
  chart->stageLog.clear();
  chart->Form_Resize();
  EXPECT_TRUE(chart->ChartBusy());
  RunUntilIdle();
  EXPECT_EQ(Squeezed(chart->stageLog),
            (S{"ArrangeCHTBackground", "DrawRadarFrame", "arrangeCharts", "DrawDates", "DrawChart3DBoarders", "Pane1",
               "Pane2", "Pane3", "Pane4", "Pane5", "Pane6", "DrawRadar", "drawRadarBox"}));
}

TEST_F(ChartWindowTest, ScrollingDrawsTheStripAtOnceAndThenOnlyThePanes) {
  Chart* chart = Open("d", 400, 200);
  ASSERT_NE(chart, nullptr);
  // The first calculation ran: every pane kind has a value range.
  EXPECT_GT(chart->core().IWYMax[1], chart->core().IWYMin[1]);
  EXPECT_EQ(chart->core().ppv[PPVZoomStart].Number(), 201);
  const float before = chart->DateStartFraction;
  EXPECT_GT(before, 0);
  chart->core().ppv[PPVZoomStart] = 191;
  chart->core().ppv[PPVZoomEnd] = 390;
  chart->stageLog.clear();
  chart->Form_ResizeSameDateHeight();
  ASSERT_FALSE(chart->stageLog.empty());
  EXPECT_EQ(chart->stageLog.front(), "DrawDates");
  RunUntilIdle();
  EXPECT_EQ(Squeezed(chart->stageLog),
            (S{"DrawDates", "Pane1", "Pane2", "Pane3", "Pane4", "Pane5", "Pane6", "DrawRadar", "drawRadarBox"}));
  // The strip's fractions span the visible bars and the margin.
  EXPECT_NEAR(chart->DateStartFraction, before, 1e-6);
  EXPECT_GT(chart->DateEndFraction, chart->DateStartFraction);
}

TEST_F(ChartWindowTest, ChartNumbersCountUpAndOpenChartsAreCounted) {
  Chart* a = Open("d", 120);
  Chart* b = Open("w", 120);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->GetChartID(), 1);
  EXPECT_EQ(b->GetChartID(), 2);
  EXPECT_EQ(Globals::OpenChartCount, 2);
  RunUntilIdle();
  EXPECT_TRUE(a->form().Unload());
  RunUntilIdle();
  EXPECT_FALSE(IsOpenChart(a));
  EXPECT_EQ(Globals::OpenChartCount, 1);
  Chart* c = Open("m", 120);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetChartID(), 3);
  EXPECT_EQ(OpenCharts(), (std::vector<Chart*>{b, c}));
}

TEST_F(ChartWindowTest, CloseWhileDrawingIsDeferredUntilTheRedrawIsIdle) {
  Chart* chart = Open("d", 300);
  ASSERT_NE(chart, nullptr);
  chart->Form_Resize();
  ASSERT_TRUE(chart->ChartBusy());
  EXPECT_FALSE(chart->form().Unload(vbFormControlMenu));
  EXPECT_TRUE(chart->core().CloseRequested);
  EXPECT_TRUE(IsOpenChart(chart));
  EXPECT_EQ(frame->Documents().size(), 1u);
  // The frame's own close is refused the same way.
  EXPECT_FALSE(frame->Unload(vbFormControlMenu));
  EXPECT_TRUE(frame->Loaded());
  ASSERT_TRUE(RunUntil([&] { return !IsOpenChart(chart); }));
  EXPECT_EQ(Globals::OpenChartCount, 0);
  EXPECT_TRUE(frame->Documents().empty());
  // The last drawing ran to its end before the close.
  EXPECT_EQ(chart->stageLog.back(), "drawRadarBox");
  RunUntil([] { return false; }, 50);  // the closed chart is deleted meanwhile
  EXPECT_TRUE(OpenCharts().empty());
  EXPECT_TRUE(reports.empty());
}

TEST_F(ChartWindowTest, CloseAskedFromInsideAPaneDrawingWaitsForTheDrawing) {
  Chart* chart = Open("d", 2000);
  ASSERT_NE(chart, nullptr);
  chart->Form_Resize();
  // The renderer lets events run every 26 drawing steps: the close arrives mid-pane.
  bool asked = false, refused = false;
  onDoEvents = [&] {
    if (asked || !IsOpenChart(chart) || chart->stageLog.empty() || chart->stageLog.back() != "Pane1") return;
    asked = true;
    refused = !chart->form().Unload(vbFormControlMenu);
  };
  chart->stageLog.clear();
  ASSERT_TRUE(RunUntil([&] { return !IsOpenChart(chart); }));
  EXPECT_TRUE(asked);
  EXPECT_TRUE(refused);
  EXPECT_EQ(Globals::OpenChartCount, 0);
  EXPECT_TRUE(reports.empty());
}

TEST_F(ChartWindowTest, MinimisedChartClosedFromInsideItsOwnDrawingGoesAwaySafely) {
  Chart* chart = Open("d", 2000);
  ASSERT_NE(chart, nullptr);
  chart->Form_Resize();
  chart->stageLog.clear();
  bool done = false;
  onDoEvents = [&] {
    if (done || !IsOpenChart(chart) || chart->stageLog.empty() || chart->stageLog.back() != "Pane1") return;
    done = true;
    // Minimised, the chart is not busy: it unloads at once, its pane stage still running.
    chart->form().SetWindowState(vbMinimized);
    EXPECT_FALSE(chart->ChartBusy());
    EXPECT_TRUE(chart->form().Unload(vbFormControlMenu));
  };
  ASSERT_TRUE(RunUntil([&] { return done && OpenCharts().empty(); }));
  RunUntil([] { return false; }, 50);
  EXPECT_EQ(Globals::OpenChartCount, 0);
  // Nothing was saved for a minimised window.
  EXPECT_EQ(store->GetSetting("CHTProperties", "Windowstate", "absent"), "absent");
}

TEST_F(ChartWindowTest, MinimisedChartIsNotBusyAndDrawsWhenRestored) {
  Chart* chart = Open("d", 200);
  ASSERT_NE(chart, nullptr);
  chart->form().SetWindowState(vbMinimized);
  chart->Form_Resize();
  EXPECT_TRUE(chart->core().RedrawBackground);
  EXPECT_FALSE(chart->ChartBusy());
  chart->stageLog.clear();
  RunUntil([] { return false; }, 200);
  EXPECT_TRUE(chart->stageLog.empty());  // no stage runs while minimised
  EXPECT_TRUE(chart->core().RedrawBackground);
  chart->form().SetWindowState(vbNormal);
  EXPECT_TRUE(chart->ChartBusy());
  RunUntilIdle();
  EXPECT_FALSE(chart->ChartBusy());
  EXPECT_EQ(chart->stageLog.back(), "drawRadarBox");
}

TEST_F(ChartWindowTest, CreationWaitSurvivesTheChartClosingMeanwhile) {
  // Minimised and closed while the creation waits: the window unloads at once.
  onDoEvents = [&] {
    Chart* c = ActiveChart();
    if (c == nullptr) return;
    onDoEvents = nullptr;
    c->form().SetWindowState(vbMinimized);
    c->form().Unload(vbFormControlMenu);
  };
  EXPECT_EQ(Open("d", 300), nullptr);
  RunUntil([] { return false; }, 50);
  EXPECT_TRUE(OpenCharts().empty());
  EXPECT_TRUE(frame->Documents().empty());  // the closed window is not shown again
  EXPECT_EQ(Globals::OpenChartCount, 0);

  // Closed while drawing: refused, the wait goes on, and the chart closes itself when idle.
  int asked = 0;
  onDoEvents = [&] {
    Chart* c = ActiveChart();
    if (c == nullptr || asked++ != 3) return;
    EXPECT_FALSE(c->form().Unload(vbFormControlMenu));
  };
  Chart* second = Open("d", 300);
  onDoEvents = nullptr;
  EXPECT_GT(asked, 3);
  RunUntilIdle();
  EXPECT_FALSE(IsOpenChart(second));
  EXPECT_TRUE(OpenCharts().empty());
  EXPECT_TRUE(reports.empty());
}

TEST_F(ChartWindowTest, CreationWaitEndsWhenTheChartIsMinimised) {
  onDoEvents = [&] {
    if (Chart* c = ActiveChart()) {
      onDoEvents = nullptr;
      c->form().SetWindowState(vbMinimized);
    }
  };
  Chart* chart = Open("d", 300);
  ASSERT_NE(chart, nullptr);
  EXPECT_TRUE(chart->core().RedrawRadarBox);  // not drawn yet: it draws when restored
  chart->form().SetWindowState(vbNormal);
  RunUntilIdle();
  EXPECT_FALSE(chart->core().RedrawRadarBox);
}

// A fixture's price file lies in a folder of this run's own, never in a fixed folder that a
// second run would share (and overwrite under the first run's file watch).
TEST_F(ChartWindowTest, FixturePriceFilesLieInAFolderOfTheRunsOwn) {
  const PPV request = MakeFixtureRequest(FixtureSpec{"d", 200, 0});
  const std::string folder = FixtureRunFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(request[PPVFilePath].Text(), folder + "/");
  EXPECT_NE(std::filesystem::path(folder), std::filesystem::temp_directory_path() / "vantaro_fixtures");
  EXPECT_TRUE(FileExists(folder + "/" + request[PPVFilename].Text()));
  EXPECT_EQ(MakeFixtureRequest(FixtureSpec{"w", 50, 0})[PPVFilePath].Text(), folder + "/");  // one folder a run
}

// Two fixture charts of one period keep a price file each: the second does not rewrite the
// first one's, whose file watch would reload it from a file that is no price file.
TEST_F(ChartWindowTest, FixtureChartsOfOnePeriodKeepAPriceFileEach) {
  Chart* a = Open("d", 200);
  ASSERT_NE(a, nullptr);
  const std::string fileA = JoinPath(a->core().ppv[PPVFilePath].Text(), a->core().ppv[PPVFilename].Text());
  const auto writtenA = std::filesystem::last_write_time(fileA);
  Chart* b = Open("d", 300);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(b->core().ppv[PPVFilename].Text(), a->core().ppv[PPVFilename].Text());
  EXPECT_EQ(std::filesystem::last_write_time(fileA), writtenA);
  RunUntilIdle();
}

TEST_F(ChartWindowTest, CreationWaitEndsAtOnceWhenThePriceFileCannotBeMeasured) {
  PPV request = MakeFixtureRequest(FixtureSpec{"d", 200, 0}, tempFolder);
  request[PPVFilename] = "missing.txt";
  Chart* chart = Globals::CreateNewChart(request, MakeFixtureSeries("d", 200), 0);
  ASSERT_NE(chart, nullptr);
  EXPECT_TRUE(chart->ChartBusy());  // the wait ended at once; it finishes its drawing by itself
  EXPECT_EQ(chart->core().SourceWatchInterval(), 0);  // no price-file watch
  RunUntilIdle();
  EXPECT_FALSE(chart->ChartBusy());
  EXPECT_TRUE(reports.empty());
}

TEST_F(ChartWindowTest, CloseAllClosesEveryChartAlsoOnesStillDrawing) {
  std::vector<Chart*> charts;
  for (const char* p : {"d", "w", "m"}) charts.push_back(Open(p, 200));
  for (Chart* c : charts) ASSERT_NE(c, nullptr);
  charts[0]->Form_Resize();  // drawing: refuses, closes itself when idle
  ASSERT_TRUE(charts[0]->ChartBusy());
  Chart* active = ActiveChart();
  ASSERT_NE(active, nullptr);
  ASSERT_FALSE(active->ChartBusy());
  // Another chart closes by itself while the loop waits.
  bool closedOther = false;
  onDoEvents = [&] {
    if (!closedOther && IsOpenChart(charts[1]) && !charts[1]->ChartBusy()) {
      closedOther = true;
      charts[1]->form().Unload();
    }
  };
  active->MnuCloseAll_Click();
  EXPECT_TRUE(frame->Documents().empty());
  EXPECT_TRUE(OpenCharts().empty());
  EXPECT_EQ(Globals::OpenChartCount, 0);
  EXPECT_TRUE(reports.empty());
}

TEST_F(ChartWindowTest, CloseAllDoesNothingWhileItsChartIsBusy) {
  Chart* a = Open("d", 200);
  Chart* b = Open("d", 200);
  ASSERT_NE(b, nullptr);
  b->Form_Resize();
  b->MnuCloseAll_Click();
  b->MnuClose_Click();
  EXPECT_TRUE(IsOpenChart(a));
  EXPECT_TRUE(IsOpenChart(b));
  EXPECT_EQ(frame->Documents().size(), 2u);
}

TEST_F(ChartWindowTest, SevenChartsRedrawOneStageAtATime) {
  std::vector<Chart*> charts;
  for (int i = 0; i < 7; ++i) charts.push_back(Open(i % 2 ? "d" : "n", 400));
  for (Chart* c : charts) ASSERT_NE(c, nullptr);
  EXPECT_EQ(Globals::OpenChartCount, 7);
  // Every tick of every chart runs one stage at most (the arrangement draws its date strip).
  struct Counts {
    int ticks = 0, worst = 0;
  };
  auto counts = std::make_shared<Counts>();  // the timers outlive this test's body
  // Input arriving meanwhile is handled between the stages. It is counted from the first
  // resize on, as the ticks are: each resize lets events run, and depending on where the
  // charts' timers stand, much of the redraw can run inside those yields.
  int inputs = 0;
  onDoEvents = [&] { ++inputs; };
  for (Chart* c : charts) {
    Timer& t = c->RedrawTimer();
    auto inner = t.onTimer;
    t.onTimer = [c, inner, counts] {
      const size_t before = c->stageLog.size();
      inner();
      S added(c->stageLog.begin() + static_cast<std::ptrdiff_t>(before), c->stageLog.end());
      std::erase(added, "DrawDates");
      counts->worst = std::max(counts->worst, static_cast<int>(added.size()));
      ++counts->ticks;
    };
    c->Form_Resize();
  }
  RunUntilIdle();
  onDoEvents = nullptr;
  EXPECT_GT(counts->ticks, 7 * 12);
  EXPECT_EQ(counts->worst, 1);
  EXPECT_GT(inputs, counts->ticks);
  for (Chart* c : charts) EXPECT_FALSE(c->ChartBusy());
  EXPECT_TRUE(reports.empty());
}

TEST_F(ChartWindowTest, WindowStateIsSavedAndTheNextChartOpensInIt) {
  Chart* a = Open("d", 100);
  ASSERT_NE(a, nullptr);
  a->form().SetWindowState(vbNormal);
  a->form().SetWidth(2000);
  RunUntilIdle();
  EXPECT_TRUE(a->form().Unload());
  EXPECT_EQ(store->GetSetting("CHTProperties", "Windowstate", ""), "0");
  Chart* b = Open("d", 100);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->form().WindowState(), vbNormal);
  EXPECT_GE(b->form().Width(), 3700);
}

// Each bar's tick in the strip and its grid line in a pane share a pixel column.
void ExpectGridUnderTicks(Chart& c) {
  const auto bars = c.dateAxis().Grid().BarsToDraw(c.core().ppv);
  ASSERT_FALSE(bars.empty());
  PictureBox& strip = c.InnerWindow(0);
  for (int k = 1; k <= 6; ++k) {
    PictureBox& pane = c.InnerWindow(k);
    for (int32_t b : bars) {
      const long stripColumn = std::lround(strip.Left() + strip.ToDeviceX(b));
      const long paneColumn = std::lround(pane.Left() + pane.ToDeviceX(b));
      EXPECT_EQ(stripColumn, paneColumn) << "pane " << k << " bar " << b;
    }
  }
  // And on the pixels: the grid colour stands in the price pane's column of every tick.
  const Picture price = c.InnerWindow(1).Image();
  const OleColor grid = static_cast<OleColor>(c.core().ppv[PPVColorVerticalGrid].Long());
  int found = 0;
  for (int32_t b : bars) {
    const int x = static_cast<int>(std::lround(c.InnerWindow(1).ToDeviceX(b)));
    if (x < 0 || x >= price.width) continue;
    for (int y = 0; y < price.height; ++y)
      if (price.at(x, y) == grid) {
        ++found;
        break;
      }
  }
  EXPECT_GE(found, static_cast<int>(bars.size()) - 1);
}

TEST_F(ChartWindowTest, GridLinesShareTheirTicksPixelColumns) {
  for (const char* p : {"d", "n"}) {
    Chart* c = Open(p, 500);
    ASSERT_NE(c, nullptr);
    ExpectGridUnderTicks(*c);
    // Without the signal ladder's room, and with both value scales.
    PPV v;
    c->GetPPV(v);
    v[PPVZQCallsShow] = "0";
    v[PPVLeftScaleShow] = "1";
    c->PutPPV(v);
    RunUntilIdle();
    ExpectGridUnderTicks(*c);
  }
}

TEST_F(ChartWindowTest, StripErrorIsReportedOnceAndDoesNotStopTheRedraw) {
  Chart* c = Open("d", 200);
  ASSERT_NE(c, nullptr);
  c->InnerWindow(0).SetWidth(0);  // a strip without width cannot be measured
  for (int i = 0; i < 3; ++i) c->DrawDates();
  EXPECT_EQ(reports, (S{"Chart: DrawDates 11"}));
  c->core().IWRedraw[0] = true;
  RunUntil([] { return false; }, 100);
  EXPECT_EQ(reports.size(), 1u);
  EXPECT_FALSE(c->core().IWRedraw[0]);  // the failed strip is not tried on every tick
  // The next arrangement gives the strip its width back and it draws again.
  c->Form_Resize();
  RunUntilIdle();
  EXPECT_EQ(reports.size(), 1u);
  EXPECT_GT(c->InnerWindow(0).Width(), 0);
  EXPECT_FALSE(c->ChartBusy());
}

TEST_F(ChartWindowTest, VerticalGridOfTheDateStripIsDrawnDottedAcrossThePanes) {
  Chart* c = Open("d", 200);
  ASSERT_NE(c, nullptr);
  // The date strip hands its grid bars over as it draws; the panes draw them as they draw.
  c->core().ppv[PPVShowVerticalGrid] = "1";
  c->core().ppv[PPVColorVerticalGrid] = std::to_string(vbRed);
  c->Form_Resize();
  RunUntilIdle();
  const auto stored = c->dateAxis().Grid().BarsToDraw(c->core().ppv);
  ASSERT_FALSE(stored.empty());
  PictureBox& pane = c->InnerWindow(3);
  const Picture img = pane.Image();
  const int x = static_cast<int>(std::lround(pane.ToDeviceX(stored.front())));
  int dots = 0, gaps = 0;
  for (int y = 0; y < img.height; ++y) (img.at(x, y) == vbRed ? dots : gaps)++;
  EXPECT_GT(dots, img.height / 4);
  EXPECT_GT(gaps, img.height / 4);  // dotted, not solid
  // Switched off, the next drawing leaves the line out.
  c->core().ppv[PPVShowVerticalGrid] = "0";
  c->Form_Resize();
  RunUntilIdle();
  const Picture plain = pane.Image();
  int left = 0;
  for (int y = 0; y < plain.height; ++y) left += plain.at(x, y) == vbRed;
  EXPECT_EQ(left, 0);
}

TEST_F(ChartWindowTest, NarrowerWindowMovesTheStripToACoarserLayout) {
  Chart* c = Open("d", 250);
  ASSERT_NE(c, nullptr);
  c->form().SetWindowState(vbNormal);
  c->form().Move(0, 0, 14000, 8000);
  RunUntilIdle();
  const int wide = c->DateLayout;
  c->form().Move(0, 0, 4000, 8000);
  RunUntilIdle();
  EXPECT_GT(c->DateLayout, wide);
  EXPECT_TRUE(reports.empty());
}

TEST(FixtureChart, SpecsAndSeries) {
  const auto wanted = ParseFixtureSpecs("d:400:250, n:600,bogus:5,yyyy:1,h");
  ASSERT_EQ(wanted.size(), 4u);
  EXPECT_EQ(wanted[0].period, "d");
  EXPECT_EQ(wanted[0].count, 400);
  EXPECT_EQ(wanted[0].shown, 250);
  EXPECT_EQ(wanted[1].period, "n");
  EXPECT_EQ(wanted[2].count, 2);  // at least two bars make a chart
  EXPECT_EQ(wanted[3].count, 300);
  // A full-size chart of a million bars; longer periods as many as the calendar holds.
  const auto big = ParseFixtureSpecs("n:1000000:900000,d:5000000,yyyy:5000,w:999999");
  ASSERT_EQ(big.size(), 4u);
  EXPECT_EQ(big[0].count, 1000000);
  EXPECT_EQ(big[0].shown, 900000);
  EXPECT_EQ(big[1].count, 1000000);
  const PriceSeries years = MakeFixtureSeries("yyyy", big[2].count), weeks = MakeFixtureSeries("w", big[3].count);
  EXPECT_EQ(years.BarCount(), big[2].count);
  EXPECT_EQ(weeks.BarCount(), big[3].count);
  EXPECT_LT(years.D[years.BarCount() - 1], years.D[years.BarCount()]);
  EXPECT_LT(weeks.D[weeks.BarCount() - 1], weeks.D[weeks.BarCount()]);
  const char* argv[] = {"vantaro", "--open-fixture", "w:50"};
  EXPECT_EQ(FixtureOption(3, const_cast<char**>(argv)).value_or(""), "w:50");
  // Dates rise bar by bar and fall on the period's calendar.
  for (const char* p : {"n", "h", "d", "w", "m", "q", "yyyy"}) {
    const PriceSeries s = MakeFixtureSeries(p, 200);
    ASSERT_EQ(s.BarCount(), 200) << p;
    for (int i = 1; i <= 200; ++i) {
      const auto at = static_cast<size_t>(i);
      EXPECT_LT(s.D[at - 1], s.D[at]) << p << " " << i;
      EXPECT_LE(s.L[at], std::min(s.O[at], s.C[at]));
      EXPECT_GE(s.H[at], std::max(s.O[at], s.C[at]));
    }
  }
  EXPECT_EQ(MakeFixtureSeries("d", 50), MakeFixtureSeries("d", 50));
}

}  // namespace
}  // namespace vantaro

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

namespace vantaro {
namespace {

// A damaged stored value (a colour, a switch, a pane share, an indicator setting) is told once,
// however many charts and drawings use it, and its default is used: no error at each use.
TEST_F(ChartWindowTest, ADamagedSettingIsToldOnceAndItsDefaultUsed) {
  struct Case {
    const char* section;
    const char* key;
    const char* value;
    int index;  // the chart's entry that holds it, 0 for none
    const char* used;
  };
  const Case cases[] = {
      {"CHTProperties", "DateBackColor", "white", PPVDateBackColor, "16777215"},
      {"CHTProperties", "ShowVerticalGrid", "yes", PPVShowVerticalGrid, "1"},
      {"CHTProperties", "IWHeight001", "half", 0, ""},
      {"CHTProperties", "RightMargin", "1e99", PPVRightMargin, "8"},
      {"Indicators", "PPVZQOHLCBullish", "green", PPVZQOHLCBullish, "65280"},
      {"Indicators", "PPVZQAligUI", "", PPVZQAligUI, "65280"},
  };
  for (const Case& c : cases) store->SaveSetting(c.section, c.key, c.value);
  store->SaveSetting("CHTProperties", "CHTInnerWindowCount", "6");  // the pane layout is read, not reset
  std::vector<std::string> messages;
  AppServices().msgBox = [&](const std::string& prompt, int, const std::string&) {
    messages.push_back(prompt);
    return static_cast<int>(vbOK);
  };
  Chart* first = Open("d", 300);
  ASSERT_NE(first, nullptr);
  RunUntilIdle();
  Chart* second = Open("w", 200);
  ASSERT_NE(second, nullptr);
  RunUntilIdle();
  second->Form_Resize();
  RunUntilIdle();
  AppServices().msgBox = nullptr;
  EXPECT_EQ(reports, S{});
  EXPECT_EQ(messages.size(), std::size(cases));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                            [&](const std::string& m) { return m.find(" " + std::string(c.key) + " ") != std::string::npos; }),
              1);
    if (c.index) {
      EXPECT_EQ(first->core().ppv[c.index].Text(), c.used);
      EXPECT_EQ(second->core().ppv[c.index].Text(), c.used);
    }
  }
  EXPECT_FALSE(first->ChartBusy());
  EXPECT_FALSE(second->ChartBusy());
}

}  // namespace
}  // namespace vantaro
