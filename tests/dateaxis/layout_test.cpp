/*
 * Tests strip planning in stages: interval widths and label measures select a layout number, the
 * bar period can raise it, and the number then fixes the strip height and what is drawn. The first
 * tests call the stage functions directly with hand-made widths and measures. The PlanLayout tests
 * go through LayoutFixture, which passes a given layout number straight to the planner, so the
 * choice of layout plays no part in them. Expected values are mostly exact, because the rules
 * under test turn on equality at a bound and on rounding of halves.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "dateaxis/date_plan.h"
#include "dateaxis/label_forms.h"
#include "dateaxis/layout_choice.h"
#include "fixtures.h"

namespace vantaro::dateaxis {
namespace {
using namespace test;

// With pixelWidth 1 a pixel equals a bar, so label sizes in pixels can be compared directly with
// widths and gaps in bars. The tick band is not set here; tests that plan or measure paper set
// their own.
DateMeasures EvenMeasures() {
  DateMeasures m;
  m.pixelWidth = 1;
  m.rowHeight = 12;
  m.tickGap = 3.5f;
  m.hourLabel = 12;
  m.dayLabel = m.weekLabel = m.monthLabel = m.yearLabel = 10;
  return m;
}

// Each row meets its layout's bound exactly (and fails every earlier one); the "below" row
// misses the deciding bound by a hair and falls to the next layout.
TEST(ChooseDateLayout, EveryBoundPassesAtExactEquality) {
  // Widths a row does not name stay zero and so fail their bounds, which keeps layouts that depend
  // on them out of reach. The loop below also relies on this, taking a nonzero field to mean one
  // the row has set.
  struct Case { int layout; IntervalWidths w; int below; } cases[] = {
      {5, {.hour = 12}, 6},
      {6, {.hour = 4}, 21},
      {7, {.hour = 1, .day = 10}, 8},
      {8, {.day = 10}, 21},
      {9, {.day = 3.5f, .week = 10}, 10},
      {10, {.week = 10}, 21},
      {11, {.week = 3.5f, .month = 10}, 12},
      {12, {.month = 10}, 21},
      {13, {.month = 3.5f, .quarter = 10}, 14},
      {14, {.quarter = 10}, 21},
      {15, {.quarter = 3.5f, .year = 10}, 16},
      {16, {.year = 10}, 21},
      {17, {.year = 3.5f, .decade = 10}, 18},
      {18, {.decade = 10}, 21},
      {19, {.decade = 3.5f, .century = 10}, 20},
      {20, {.century = 10}, 21},
      {21, {.century = 9.999f}, 21},
  };
  const DateMeasures m = EvenMeasures();
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseDateLayout(c.w, m), c.layout);
    // Lower the deciding width: the second condition where there is one, else the first.
    IntervalWidths w = c.w;
    // Ordered from fine to coarse, so the first nonzero entry is the finer of the two levels a row
    // may set.
    float* fields[] = {&w.hour, &w.day, &w.week, &w.month, &w.quarter, &w.year, &w.decade, &w.century};
    float* deciding = nullptr;
    for (float* f : fields)
      if (*f != 0) deciding = deciding ? deciding : f;
    // Odd layouts from 7 to 19 need two widths at once. Lowering only the finer one leaves the
    // coarser bound met: for layout 9, day drops just under 3.5 while week stays at 10, which
    // gives layout 10.
    if (c.layout % 2 == 1 && c.layout >= 7 && c.layout <= 19) {
      *deciding = std::nextafter(*deciding, 0.0f);  // the finer level of a tick-band layout
    } else if (c.layout != 21) {
      // These rows set a single width, so the loop lowers just that one. Layout 5 falls to 6
      // because an hour width just under 12 still meets the bound of 4; layout 6 has no coarser
      // width to fall back on and ends at 21.
      for (float* f : fields)
        if (*f != 0) *f = std::nextafter(*f, 0.0f);
    }
    // Layout 21 is the last resort, with no bound of its own to miss.
    if (c.layout != 21) {
      EXPECT_EQ(ChooseDateLayout(w, m), c.below) << "below layout " << c.layout;
    }
  }
}

// The result is the larger of the chosen layout and the period's minimum: "d" has minimum 8, so 5
// becomes 8 while 9 stays. Case is ignored, and a code without a minimum, such as "n", "mm" or an
// empty text, leaves the choice unchanged.
TEST(ApplyPeriodMinimum, RaisesButNeverLowers) {
  struct Case { const char* period; int chosen, result; } cases[] = {
      {"n", 5, 5},    {"t", 5, 5},    {"h", 5, 6},    {"H", 5, 6},   {"h", 9, 9},    {"d", 5, 8},
      {"D", 7, 8},    {"d", 9, 9},    {"w", 8, 10},   {"ww", 9, 10}, {"w", 11, 11},  {"m", 11, 12},
      {"mm", 11, 11}, {"q", 13, 14},  {"q", 15, 15},  {"yyyy", 5, 16}, {"y", 15, 16}, {"yyyy", 21, 21},
      {"", 5, 5},
  };
  for (const auto& c : cases) EXPECT_EQ(ApplyPeriodMinimum(c.chosen, c.period), c.result) << c.period << " " << c.chosen;
}

TEST(LayoutHeight, RowsAndTickBandOnScreenAndPaper) {
  DateMeasures screen = EvenMeasures();  // R = 12
  DateMeasures paper = EvenMeasures();
  paper.surface = Surface::Paper;
  paper.rowHeight = 25;
  paper.tickBand = 2.5f;
  // Layouts 5 and 6 have three rows, 7 to 10 two, the rest one. Layout 8 and the odd layouts up to
  // 19 add a tick band, 4 pixels on screen: layout 7 is 2 x 12 + 4 = 28. With a paper band of 2.5
  // each such sum is a tie, so 27.5 goes up to 28 and 52.5 down to 52.
  struct Case { int layout, screen, paper; } cases[] = {
      {5, 40, 78},  // 75 + 2.5 = 77.5 -> 78 (halves to even)
      {6, 36, 75},  {7, 28, 52},  // 52.5 -> 52
      {8, 28, 52},  {9, 28, 52},  {10, 24, 50}, {11, 16, 28}, {12, 12, 25}, {13, 16, 28}, {14, 12, 25},
      {15, 16, 28}, {16, 12, 25}, {17, 16, 28}, {18, 12, 25}, {19, 16, 28}, {20, 12, 25}, {21, 12, 25},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LayoutHeight(c.layout, screen), c.screen) << c.layout;
    EXPECT_EQ(LayoutHeight(c.layout, paper), c.paper) << c.layout;
  }
}

TEST(MakeLabelForms, TextsOfEveryLevel) {
  using A = std::array<std::string, 3>;
  // A January date in a Month row gives the year in place of the month name. Its medium form keeps
  // two digits ("05"), whereas the Year kind drops the leading zero ("5").
  struct Case { FormKind kind; double date; A text; int count; } cases[] = {
      {FormKind::Month, At(1998, 1, 5), {"1998", "98", "8"}, 3},
      {FormKind::Month, At(2005, 1, 3), {"2005", "05", "5"}, 3},
      {FormKind::Month, At(2001, 4, 2), {"April", "Apr", "A"}, 3},
      {FormKind::Month, At(2001, 7, 2), {"July", "Jul", "J"}, 3},
      {FormKind::Year, At(1998, 3, 1), {"1998", "98", "8"}, 3},
      {FormKind::Year, At(2005, 3, 1), {"2005", "5", "5"}, 3},
      {FormKind::Year, At(2000, 3, 1), {"2000", "0", "0"}, 3},
      {FormKind::Century, At(1900, 1, 2), {"1900", "19", "19"}, 3},
      {FormKind::Day, At(2016, 1, 31), {"31", "", ""}, 1},
      {FormKind::Day, At(2016, 1, 3), {"3", "", ""}, 1},
      {FormKind::Hour, At(2016, 1, 4, 0), {"0am", "0", ""}, 2},
      {FormKind::Hour, At(2016, 1, 4, 9, 30), {"9am", "9", ""}, 2},
      {FormKind::Hour, At(2016, 1, 4, 12), {"12am", "12", ""}, 2},
      {FormKind::Hour, At(2016, 1, 4, 13), {" 1pm", "1", ""}, 2},
      {FormKind::Hour, At(2016, 1, 4, 23), {" 11pm", "11", ""}, 2},
  };
  for (const auto& c : cases) {
    const LabelForms f = MakeLabelForms(c.kind, c.date);
    EXPECT_EQ(f.count, c.count);
    // Only the first count texts are compared; the empty strings in the table just fill the array.
    for (int i = 0; i < f.count; ++i) EXPECT_EQ(f.text[static_cast<size_t>(i)], c.text[static_cast<size_t>(i)]);
  }
}

// A layout planned directly from hand-made lists: p = 1 bar, R = 12, 6-pixel characters.
struct LayoutFixture {
  FixedMeasurer font{6, 10};
  DateMeasures m = EvenMeasures();
  // Zero widths do not disturb most tests, since the layout is given. Layout 5 does read the
  // fifteen- and five-minute widths to decide on its minute ticks.
  IntervalWidths w;
  DateBoundarySet lists;
  // Indexed by bar number: bar b is 2 April 2001 plus b days, so list entries and dates must use
  // the same index.
  std::vector<double> d;
  double zoomEnd = 100, margin = 8;

  LayoutFixture() {
    for (int i = 0; i <= 120; ++i) d.push_back(At(2001, 4, 2) + i);  // 2 April 2001 onwards
  }
  // The inputs point at the fixture's own members, so a test can change a measure, list or date
  // and plan again. Each call fills a new plan, and nothing carries over from the previous one.
  DatePlan Plan(int layout) {
    LayoutInputs in;
    in.layout = layout;
    in.measures = &m;
    in.widths = &w;
    in.lists = &lists;
    in.dates = &d;
    in.zoomEnd = zoomEnd;
    in.rightMargin = margin;
    in.scaleLeft = 0.5;
    in.scaleWidth = zoomEnd + margin;
    DatePlan plan;
    PlanLayout(in, font, plan);
    return plan;
  }
};

std::vector<float> SeparatorYs(const DatePlan& p) {
  std::vector<float> ys;
  for (size_t i = 1; i < p.lines.size(); ++i) ys.push_back(p.lines[i].y1);
  return ys;
}

TEST(PlanLayout, LowerRowsWithoutBoundariesShrinkTheStripOnScreenOnly) {
  using Ys = std::vector<float>;
  // On screen a lower row is dropped when it and the rows under it have no boundaries, and the
  // shortened strip gets one extra pixel: layout 5 goes from 3 x 12 + 4 = 40 to 2 x 12 + 5 = 29.
  // Paper keeps its rows even when they are empty.
  struct Case { int layout; bool day, month; Surface surface; int height; Ys separators; } cases[] = {
      {5, true, true, Surface::Screen, 40, {16, 28}},
      {5, true, false, Surface::Screen, 29, {16}},  // 2R + 5
      {5, false, false, Surface::Screen, 17, {}},   // R + 5
      {5, false, false, Surface::Paper, 40, {16, 28}},
      {6, true, true, Surface::Screen, 36, {12, 24}},
      {6, true, false, Surface::Screen, 25, {12}},  // 2R + 1
      {6, false, false, Surface::Screen, 13, {}},   // R + 1
      {7, true, true, Surface::Screen, 28, {16}},
      {7, true, false, Surface::Screen, 17, {}},
      {8, true, false, Surface::Screen, 17, {}},
      {9, true, false, Surface::Screen, 17, {}},
      {9, true, false, Surface::Paper, 28, {16}},
      {10, true, true, Surface::Screen, 24, {12}},
      {10, true, false, Surface::Screen, 13, {}},
      {10, false, true, Surface::Screen, 24, {12}},  // months without weeks keep both rows
      {10, true, false, Surface::Paper, 24, {12}},
      {12, false, false, Surface::Screen, 12, {}},
  };
  for (const auto& c : cases) {
    LayoutFixture f;
    f.m.surface = c.surface;
    f.m.tickBand = 4;  // paper's tick band set to 4 so both surfaces share the numbers
    if (c.day) {
      // One flag fills both lists because the finer rows of layouts 5 to 8 use days while layouts
      // 9 and 10 label weeks.
      for (auto l : {DateLevel::Day, DateLevel::Week}) {
        f.lists[l].Add(10);
        f.lists[l].Add(40);
      }
    }
    if (c.month) f.lists[DateLevel::Month].Add(30);
    const DatePlan p = f.Plan(c.layout);
    EXPECT_EQ(p.stripHeight, c.height) << "layout " << c.layout << (c.surface == Surface::Paper ? " paper" : "");
    EXPECT_EQ(SeparatorYs(p), c.separators) << "layout " << c.layout;
    ASSERT_FALSE(p.lines.empty());
    EXPECT_EQ(p.lines[0], (PlanLine{0.5f, 0, 108.5f, 0}));
  }
}

TEST(PlanLayout, RoomTestTriesLongMediumShortAndPassesAtEquality) {
  // Layout 12 month row: room = next boundary - b - 3p; "April" is 30 pixels = 30 bars.
  struct Case { int next; const char* label; } cases[] = {
      {33, "April"}, {32, "Apr"}, {21, "Apr"}, {20, "A"}, {9, "A"}, {8, nullptr},
  };
  // With next = 33 the room is 34 - 1 - 3 = 30, exactly "April". At 32 it is 29, so "Apr" (18) is
  // taken; at 20 it is 17, leaving "A" (6); at 8 it is 5 and no form fits.
  for (const auto& c : cases) {
    LayoutFixture f;
    f.lists[DateLevel::Month].Add(1);  // 3 April 2001
    f.lists[DateLevel::Month].Add(1 + c.next);
    const DatePlan p = f.Plan(12);
    ASSERT_EQ(p.ticks.size(), 2u);
    EXPECT_EQ(p.ticks[0], (PlanLine{1, 0, 1, 12}));
    // A label starts two pixels right of its boundary, so x = 3 belongs to bar 1. The check is
    // needed because the second boundary has a label too, which moves to index 0 when the first
    // gets none.
    const bool first = !p.labels.empty() && p.labels[0].x == 3.0f;
    if (c.label) {
      ASSERT_TRUE(first) << c.next;
      EXPECT_EQ(p.labels[0].text, c.label);
      EXPECT_EQ(p.labels[0].y, 1.0f);
    } else {
      EXPECT_FALSE(first) << c.next;
    }
  }
}

TEST(PlanLayout, LastBoundaryRoomRunsToTheEndOfTheRightMargin) {
  // p = 0.5: "April" is 15 bars; room of the last boundary = 100 + 0.5 + 8 - b - 1.5.
  LayoutFixture f;
  f.m.pixelWidth = 0.5f;
  f.lists[DateLevel::Quarter].Add(92);
  DatePlan p = f.Plan(14);
  ASSERT_EQ(p.labels.size(), 1u);
  EXPECT_EQ(p.labels[0].text, "July");  // bar 92 is 2 July 2001: "July" is 12 bars
  LayoutFixture g;
  g.m.pixelWidth = 0.5f;
  // Changes only the date of bar 92, so the room stays at 15 bars while the label text becomes the
  // longer "April".
  g.d[92] = At(2001, 4, 2);
  g.lists[DateLevel::Quarter].Add(92);
  p = g.Plan(14);
  ASSERT_EQ(p.labels.size(), 1u);
  EXPECT_EQ(p.labels[0].text, "April");  // 15 bars of room, exactly "April"
  g.zoomEnd = 99.5;                        // room 14.5: the medium form
  p = g.Plan(14);
  EXPECT_EQ(p.labels[0].text, "Apr");
  EXPECT_FLOAT_EQ(p.labels[0].x, 93.0f);
}

TEST(PlanLayout, CloseBoundariesKeepTicksWithoutLabels) {
  LayoutFixture f;
  // Neighbours one bar apart leave 1 - 3 = -2 bars of room, so no form fits. Bar 14 has no
  // successor and gets 100.5 + 8 - 14 - 3 = 91.5.
  for (int b = 10; b <= 14; ++b) f.lists[DateLevel::Week].Add(b);
  const DatePlan p = f.Plan(10);
  EXPECT_EQ(p.ticks.size(), 5u);
  ASSERT_EQ(p.labels.size(), 1u);  // only the last week has room
  EXPECT_EQ(p.labels[0].x, 16.0f);
}

TEST(PlanLayout, TicksAndRowsOfEachLayout) {
  LayoutFixture f;
  f.m.tickBand = 4;
  f.w.fifteenMinute = f.w.fiveMinute = 1000;
  f.m.timeLabel = f.m.timeTick = 1000;  // exactly wide enough for both minute tick levels
  const DateLevel all[] = {DateLevel::Minute, DateLevel::FiveMinute, DateLevel::FifteenMinute, DateLevel::Hour,
                           DateLevel::Day,    DateLevel::Week,       DateLevel::Month,         DateLevel::Year,
                           DateLevel::Decade, DateLevel::Quarter,    DateLevel::Century};
  // With the same bar in each list, ticks share one x and are told apart by their vertical spans
  // and their order.
  for (DateLevel l : all) f.lists[l].Add(50);
  // (layout, tick spans in walk order, label y of row 1, grid)
  using Spans = std::vector<std::pair<float, float>>;
  // The grid takes the level labelled in row 1. Labels sit one pixel below the top of their row: y
  // is 5 under a 4-pixel tick band and 1 without one. In the row for layout 21 the label y and
  // grid level are placeholders that are never compared.
  struct Case { int layout; Spans spans; float labelY; bool grid; DateLevel gridLevel; } cases[] = {
      {5, {{0, 16}, {0, 4}, {0, 3}, {16, 28}, {28, 40}}, 5, true, DateLevel::Hour},
      {6, {{0, 12}, {12, 24}, {24, 36}}, 1, true, DateLevel::Hour},
      {7, {{0, 16}, {0, 4}, {16, 28}}, 5, true, DateLevel::Day},
      {8, {{0, 4}, {0, 16}, {16, 28}}, 5, true, DateLevel::Day},
      {9, {{0, 16}, {0, 4}, {16, 28}}, 5, true, DateLevel::Week},
      {10, {{0, 12}, {12, 24}}, 1, true, DateLevel::Week},
      {11, {{0, 16}, {0, 4}}, 5, true, DateLevel::Month},
      {12, {{0, 12}}, 1, true, DateLevel::Month},
      {13, {{0, 16}, {0, 4}}, 5, true, DateLevel::Quarter},
      {14, {{0, 12}}, 1, true, DateLevel::Quarter},
      {15, {{0, 16}, {0, 4}}, 5, true, DateLevel::Year},
      {16, {{0, 12}}, 1, true, DateLevel::Year},
      {17, {{0, 16}, {0, 4}}, 5, true, DateLevel::Decade},
      {18, {{0, 12}}, 1, true, DateLevel::Decade},
      {19, {{0, 16}, {0, 4}}, 5, true, DateLevel::Century},
      {20, {{0, 12}}, 1, true, DateLevel::Century},
      {21, {{0, 4}}, 0, false, DateLevel::Century},
  };
  for (const auto& c : cases) {
    const DatePlan p = f.Plan(c.layout);
    Spans spans;
    for (const auto& t : p.ticks) {
      EXPECT_EQ(t.x1, 50.0f);
      spans.emplace_back(t.y1, t.y2);
    }
    EXPECT_EQ(spans, c.spans) << "layout " << c.layout;
    EXPECT_EQ(p.handsGridList, c.grid) << c.layout;
    if (c.grid) {
      EXPECT_EQ(p.gridLevel, c.gridLevel) << c.layout;
      EXPECT_EQ(p.gridList.Count(), 1);
      ASSERT_FALSE(p.labels.empty()) << c.layout;
      EXPECT_EQ(p.labels[0].y, c.labelY) << c.layout;
      EXPECT_EQ(p.labels[0].row, 1);
    } else {
      EXPECT_TRUE(p.labels.empty());
    }
  }
}

TEST(PlanLayout, MinuteTicksOfLayout5NeedTheirOwnWidths) {
  LayoutFixture f;
  f.lists[DateLevel::FifteenMinute].Add(20);
  f.lists[DateLevel::FiveMinute].Add(21);
  f.m.timeLabel = 40;
  f.m.timeTick = 39;
  // Fifteen-minute ticks need a width of at least timeLabel, five-minute ticks at least timeTick,
  // and each is tested alone: 39.9 against 40 removes the first kind but leaves the second. The
  // other lists are empty, so the tick count shows just these two.
  struct Case { float fifteen, five; size_t ticks; } cases[] = {
      {40, 39, 2}, {39.9f, 39, 1}, {40, 38.9f, 1}, {0, 0, 0},
  };
  for (const auto& c : cases) {
    f.w.fifteenMinute = c.fifteen;
    f.w.fiveMinute = c.five;
    EXPECT_EQ(f.Plan(5).ticks.size(), c.ticks) << c.fifteen << " " << c.five;
  }
}

TEST(PlanLayout, PaperCenturyLayoutsDrawOnlyCenturyTicks) {
  for (int layout : {19, 20, 21}) {
    LayoutFixture f;
    f.m.surface = Surface::Paper;
    f.m.rowHeight = 30;
    f.m.tickBand = 3;
    f.lists[DateLevel::Century].Add(60);
    // A decade boundary is supplied to show that it draws nothing here, although layout 19 on
    // screen does draw decade ticks.
    f.lists[DateLevel::Decade].Add(70);
    const DatePlan p = f.Plan(layout);
    EXPECT_FALSE(p.handsGridList) << layout;
    EXPECT_TRUE(p.labels.empty()) << layout;
    ASSERT_EQ(p.ticks.size(), 1u) << layout;
    EXPECT_EQ(p.ticks[0], (PlanLine{60, 0, 60, 3}));
  }
}

TEST(PlanLayout, PaperFullTicksEndAtTheBandBottom) {
  LayoutFixture f;
  f.m.surface = Surface::Paper;
  f.m.rowHeight = 25;
  f.m.tickBand = 2.5f;
  f.lists[DateLevel::Day].Add(30);
  f.lists[DateLevel::Month].Add(30);
  f.lists[DateLevel::Week].Add(30);
  // Layout 9 months run to the band bottom (52 after rounding), layout 8 months to 2RP + T.
  DatePlan p = f.Plan(9);
  // Months are walked last, so back() is the month tick. Its row starts below the first row and
  // the band, at 25 + 2.5 = 27.5.
  EXPECT_EQ(p.ticks.back(), (PlanLine{30, 27.5f, 30, 52}));
  EXPECT_EQ(p.labels.back().y, 28.5f);
  p = f.Plan(8);
  EXPECT_EQ(p.ticks.back(), (PlanLine{30, 27.5f, 30, 52.5f}));
}

}  // namespace
}  // namespace vantaro::dateaxis
