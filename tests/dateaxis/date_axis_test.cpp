#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/services.h"
#include "common/vb_error.h"
#include "dateaxis/date_axis.h"
#include "fixtures.h"

namespace vantaro::dateaxis {
namespace {
using namespace test;

// Records the error reports instead of showing them.
struct ReportRecorder {
  std::vector<std::pair<std::string, int>> reports;
  ReportRecorder() {
    AppServices().reportUnexpectedError = [this](const std::string& where, int number, const std::string&) {
      reports.emplace_back(where, number);
    };
  }
  ~ReportRecorder() { AppServices().reportUnexpectedError = nullptr; }
};

std::vector<double> Minutes(double first, int count) {
  std::vector<double> d;
  for (int i = 0; i <= count; ++i) d.push_back(first + (i - 1) / 1440.0);
  return d;
}

TEST(DateAxis, StripLayoutForTypicalCharts) {
  struct Case {
    const char* what;
    const char* period;
    std::vector<double> d;
    int zoomStart, zoomEnd;
    double width;
    int layout;
    int height;
  } cases[] = {
      // 40 one-minute bars inside 10:00..10:59: every coarser width is 2^31; no hour, day or
      // month boundary, so the strip keeps one row: R + 5.
      {"minutes within one hour", "n", Minutes(At(2016, 3, 1, 10, 5), 40), 1, 40, 600, 5, 17},
      // Daily bars so wide that hours fit a label: raised to the daily minimum.
      {"daily zoomed far in", "d", Days(At(2016, 3, 1), 5), 1, 5, 10000, 8, 17},
      // 1000 yearly bars in 150 pixels: not even centuries fit.
      {"1000 years in 150 pixels", "yyyy", {}, 1, 1000, 150, 21, 12},
      // Ten years of days: quarters with month ticks in 800 pixels, years with quarter ticks
      // in 400.
      {"ten years of days, 800 pixels", "d", Days(At(2006, 1, 1), 3653), 1, 3653, 800, 13, 16},
      {"ten years of days, 400 pixels", "d", Days(At(2006, 1, 1), 3653), 1, 3653, 400, 15, 16},
  };
  cases[2].d.push_back(DateSerial(999, 1, 1));
  for (int y = 1000; y < 2000; ++y) cases[2].d.push_back(DateSerial(y, 1, 1));
  for (const auto& c : cases) {
    ReportRecorder rec;
    FixedMeasurer font;
    DateAxis axis;
    const StripOutcome out = axis.PlanStrip(MakePPV(c.period, c.zoomStart, c.zoomEnd), c.d, {c.width}, font);
    ASSERT_TRUE(out.ok) << c.what << " error " << out.errorNumber;
    EXPECT_TRUE(out.clearRedrawRequests);
    EXPECT_EQ(out.plan.layout, c.layout) << c.what;
    EXPECT_EQ(out.plan.stripHeight, c.height) << c.what;
    EXPECT_TRUE(rec.reports.empty());
  }
}

TEST(DateAxis, HourWidthExactlyTheLabelWidthChoosesLayout5) {
  // Bars 1..17 from 9:55 to 10:05: one hour boundary over 16 bars, an hour width of 16. With
  // a margin of 3 the span is 20 bars; over 20 pixels p = 1 and the hour label ("16" is 12
  // pixels, plus 4) is exactly 16 bars.
  std::vector<double> d;
  for (int i = 0; i <= 17; ++i) d.push_back(At(2016, 3, 1, 9, 55) + (i - 1) * (37.5 / 86400.0));
  const PPV ppv = MakePPV("n", 1, 17, 3);
  ASSERT_EQ(ComputeIntervalWidths(ppv, d).hour, 16.0f);
  struct Case { double width; int layout; } cases[] = {{20, 5}, {21, 5}, {19, 6}};
  for (const auto& c : cases) {
    FixedMeasurer font;
    DateAxis axis;
    const StripOutcome out = axis.PlanStrip(ppv, d, {c.width}, font);
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.plan.layout, c.layout) << c.width;
  }
}

TEST(DateAxis, FractionsAndScaleFollowTheVisibleBars) {
  FixedMeasurer font;
  DateAxis axis;
  const std::vector<double> d = Days(At(2016, 1, 1), 100);
  const StripOutcome out = axis.PlanStrip(MakePPV("d", 11, 60, "8"), d, {590}, font);
  ASSERT_TRUE(out.ok);
  const double span = 60 - 11 + 1 + 8;
  EXPECT_DOUBLE_EQ(out.plan.scaleLeft, 10.5);
  EXPECT_DOUBLE_EQ(out.plan.scaleWidth, span);
  EXPECT_FLOAT_EQ(out.plan.dateStartFraction, static_cast<float>(0.5 / span));
  EXPECT_FLOAT_EQ(out.plan.dateEndFraction - out.plan.dateStartFraction, static_cast<float>((60 + 8 - 11) / span));
  EXPECT_FLOAT_EQ(out.plan.measures.pixelWidth, static_cast<float>(span / 590));
}

TEST(DateAxis, RedrawWithNothingChangedBuildsTheListsOnce) {
  FixedMeasurer font;
  DateAxis axis;
  const std::vector<double> d = Days(At(2016, 1, 1), 100);
  PPV ppv = MakePPV("d", 1, 100);
  const StripOutcome first = axis.PlanStrip(ppv, d, {600}, font);
  const StripOutcome second = axis.PlanStrip(ppv, d, {600}, font);
  EXPECT_EQ(axis.BuildCount(), 1);
  EXPECT_EQ(first.plan.ticks, second.plan.ticks);
  EXPECT_EQ(first.plan.labels, second.plan.labels);
  // A narrower strip re-plans from the kept lists: coarser layout, no new build.
  const StripOutcome narrow = axis.PlanStrip(ppv, d, {100}, font);
  EXPECT_EQ(axis.BuildCount(), 1);
  EXPECT_GT(narrow.plan.layout, first.plan.layout);
  ppv[PPVZoomStart] = 2;
  axis.PlanStrip(ppv, d, {600}, font);
  EXPECT_EQ(axis.BuildCount(), 2);
}

TEST(DateAxis, StripErrorReportsOnceUntilADrawingSucceeds) {
  ReportRecorder rec;
  FixedMeasurer font;
  DateAxis axis;
  const std::vector<double> d = Days(At(2016, 1, 1), 50);
  const PPV bad = MakePPV("d", 1, 60);  // last visible bar beyond the dates
  const PPV good = MakePPV("d", 1, 50);

  StripOutcome out = axis.PlanStrip(bad, d, {600}, font);
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(out.errorNumber, kErrSubscript);
  EXPECT_TRUE(out.reported);
  EXPECT_FALSE(out.clearRedrawRequests);  // the next tick tries once more
  for (int tick = 0; tick < 5; ++tick) {
    out = axis.PlanStrip(bad, d, {600}, font);
    EXPECT_FALSE(out.ok);
    EXPECT_FALSE(out.reported);
    EXPECT_TRUE(out.clearRedrawRequests);  // and then the redraw moves on
    EXPECT_TRUE(out.plan.ticks.empty());
  }
  ASSERT_EQ(rec.reports.size(), 1u);
  EXPECT_EQ(rec.reports[0], (std::pair<std::string, int>{"Chart: DrawDates", kErrSubscript}));

  out = axis.PlanStrip(good, d, {600}, font);
  ASSERT_TRUE(out.ok);
  EXPECT_TRUE(axis.Latch().Latched());  // re-armed only once the chart has drawn the plan
  axis.StripDrawn();
  axis.PlanStrip(bad, d, {600}, font);
  EXPECT_EQ(rec.reports.size(), 2u);

  // The chart's own drawing errors share the latch.
  EXPECT_FALSE(axis.ReportStripError(kErrOverflow));
  axis.StripDrawn();
  EXPECT_TRUE(axis.ReportStripError(kErrOverflow));
  EXPECT_EQ(rec.reports.size(), 3u);
}

TEST(DateAxis, BadGeometryOrPropertiesAreReportedErrors) {
  struct Case { const char* what; PPV ppv; double width; int error; } cases[] = {
      {"strip 0 pixels wide", MakePPV("d", 1, 10), 0, kErrDivisionByZero},
      {"negative strip width", MakePPV("d", 1, 10), -5, kErrInvalidProperty},
      {"scale width 0", MakePPV("d", 5, 4, 0), 600, kErrInvalidProperty},
      {"margin not a number", MakePPV("d", 1, 10, "wide"), 600, kErrTypeMismatch},
  };
  for (const auto& c : cases) {
    ReportRecorder rec;
    FixedMeasurer font;
    DateAxis axis;
    const StripOutcome out = axis.PlanStrip(c.ppv, Days(At(2016, 1, 1), 10), {c.width}, font);
    EXPECT_FALSE(out.ok) << c.what;
    EXPECT_EQ(out.errorNumber, c.error) << c.what;
    EXPECT_EQ(rec.reports.size(), 1u) << c.what;
    EXPECT_FALSE(axis.Grid().HasList()) << c.what;
  }
}

TEST(DateAxis, GridListIsStoredUnlessLayout21OrTheGridIsOff) {
  FixedMeasurer font;
  DateAxis axis;
  const std::vector<double> d = Days(At(2016, 1, 1), 100);
  PPV ppv = MakePPV("d", 1, 100);
  StripOutcome out = axis.PlanStrip(ppv, d, {600}, font);
  ASSERT_TRUE(out.ok);
  ASSERT_TRUE(out.plan.handsGridList);
  EXPECT_EQ(axis.Grid().Stored(), out.plan.gridList);
  const auto drawn = axis.Grid().BarsToDraw(ppv);
  EXPECT_EQ(std::vector<int32_t>(drawn.begin(), drawn.end()),
            std::vector<int32_t>(out.plan.gridList.Bars().begin(), out.plan.gridList.Bars().end()));
  const BoundaryList kept = axis.Grid().Stored();

  // Grid off ("0" as text): the stored list stays, and the panes draw nothing.
  ppv[PPVShowVerticalGrid] = "0";
  ppv[PPVZoomStart] = 40;
  out = axis.PlanStrip(ppv, d, {600}, font);
  ASSERT_TRUE(out.ok);
  EXPECT_EQ(axis.Grid().Stored(), kept);
  EXPECT_TRUE(axis.Grid().BarsToDraw(ppv).empty());

  // Layout 21 hands nothing over: the panes keep the last list.
  ppv[PPVShowVerticalGrid] = 1;
  ppv[PPVZoomStart] = 1;
  ppv[PPVTimePeriod] = "yyyy";
  std::vector<double> years = {DateSerial(999, 1, 1)};
  for (int y = 1000; y < 2000; ++y) years.push_back(DateSerial(y, 1, 1));
  ppv[PPVZoomEnd] = 1000;
  out = axis.PlanStrip(ppv, years, {150}, font);
  ASSERT_TRUE(out.ok);
  EXPECT_EQ(out.plan.layout, 21);
  EXPECT_EQ(axis.Grid().Stored(), kept);

  // An empty list handed over: the panes draw no line; element 0 is never a bar.
  VerticalGrid grid;
  EXPECT_TRUE(grid.BarsToDraw(ppv).empty());  // nothing stored yet
  const int32_t empty[] = {0};
  EXPECT_TRUE(grid.Store(empty, ppv));
  EXPECT_TRUE(grid.HasList());
  EXPECT_TRUE(grid.BarsToDraw(ppv).empty());
  const int32_t two[] = {2, 7, 9};
  grid.Store(two, ppv);
  EXPECT_EQ(std::vector<int32_t>(grid.BarsToDraw(ppv).begin(), grid.BarsToDraw(ppv).end()), (std::vector<int32_t>{7, 9}));
}

TEST(DateAxis, PaperBandBuildsItsOwnListsAndMeasuresOnThePrinter) {
  FixedMeasurer dateFont(20, 30), rowFont(22, 40);
  DateAxis axis;
  const std::vector<double> d = Days(At(2015, 12, 30), 6);
  const PPV ppv = MakePPV("d", 1, 6, 0);
  PaperGeometry g;
  g.stripShown = false;
  g.scaleLeft = 0.5;
  g.scaleWidth = 6;
  g.widthPixels = 3000;
  g.pageScaleHeight = 2000;
  g.pageHeightTwips = 10000;  // 10 twips = 2 printer pixels

  DatePlan hidden = axis.PlanPaperBand(ppv, d, g, dateFont, rowFont);
  EXPECT_EQ(hidden.layout, -1);
  EXPECT_EQ(hidden.stripHeight, 0);
  EXPECT_EQ(hidden.bandShare, 0.0f);
  EXPECT_EQ(axis.PrintDateBoundaries()[DateLevel::Day].Count(), 6);  // bar 1 against element 0

  g.stripShown = true;
  const DatePlan band = axis.PlanPaperBand(ppv, d, g, dateFont, rowFont);
  EXPECT_EQ(band.measures.rowHeight, 42);  // 40 + 2
  EXPECT_FLOAT_EQ(band.measures.tickBand, 4.2f);
  EXPECT_FLOAT_EQ(band.measures.pixelWidth, 0.002f);
  EXPECT_EQ(band.layout, 8);  // hours would fit, the daily minimum rules
  EXPECT_EQ(band.stripHeight, 88);  // 2 x 42 + 4.2
  EXPECT_FLOAT_EQ(band.bandShare, 88.0f / 2000);
  EXPECT_EQ(band.lines.size(), 2u);  // top line and the separator, always
  EXPECT_EQ(band.lines[0], (PlanLine{0.5f, 0, 6.5f, 0}));
  EXPECT_EQ(band.gridList.Count(), 6);
  EXPECT_EQ(axis.BuildCount(), 0);  // the screen lists are untouched
}

}  // namespace
}  // namespace vantaro::dateaxis
