#include <gtest/gtest.h>

#include <cmath>

#include "common/vb_error.h"
#include "dateaxis/boundaries.h"
#include "fixtures.h"

namespace vantaro::dateaxis {
namespace {
using namespace test;
using B = std::vector<int32_t>;

std::vector<int32_t> Bars(const BoundaryList& l) { return {l.Bars().begin(), l.Bars().end()}; }

// The built set against each visible bar's own fields compared with the bar before it, level
// by level.
void ExpectEveryBarComparedByItsFields(const std::vector<double>& d, const char* period, int32_t from,
                                       BoundaryTarget target) {
  const auto last = static_cast<int32_t>(d.size()) - 1;
  const DateBoundarySet set = BuildDateBoundaries(MakePPV(period, from, last), d, target);
  DateBoundarySet each;
  const int32_t first = target == BoundaryTarget::Screen && from == 1 ? 2 : from;
  for (int32_t i = first; i <= last; ++i) {
    const CalendarFields before = DateFields(d[static_cast<size_t>(i - 1)]);
    const CalendarFields at = DateFields(d[static_cast<size_t>(i)]);
    for (const DateLevel l : ScannedLevels(period, target))
      if (LevelValue(before, l) != LevelValue(at, l)) each[l].Add(i);
  }
  for (int l = 1; l <= kLevelCount; ++l) {
    const auto level = static_cast<DateLevel>(l);
    EXPECT_EQ(Bars(set[level]), Bars(each[level]))
        << period << " level " << l << " from bar " << from << " of a history from " << d.front()
        << (target == BoundaryTarget::Screen ? " on screen" : " on paper");
  }
}

TEST(WeekOfYear, SundayWeeksWithWeekOneHoldingFirstJanuary) {
  struct Case { int y, m, d, week; } cases[] = {
      {2015, 12, 29, 53}, {2015, 12, 31, 53}, {2016, 1, 1, 1},  {2016, 1, 2, 1}, {2016, 1, 3, 2},
      {1899, 12, 31, 53}, {1900, 1, 1, 1},    {2000, 12, 31, 54},  // leap year starting on Saturday
      {2006, 1, 1, 1},    {2006, 1, 8, 2},
  };
  for (const auto& c : cases) EXPECT_EQ(WeekOfYear(c.y, c.m, c.d), c.week) << c.y << "-" << c.m << "-" << c.d;
}

// Dates in the orders a history can hold, against each bar's own fields compared level by
// level: minute bars through midnight, seconds that round into the next day, dates before
// 1899, the same time on other days, dates going back, repeated, and no number at all.
TEST(BuildDateBoundaries, EveryBarComparedByItsOwnFields) {
  std::vector<double> d = {At(2019, 12, 31, 23, 0)};
  for (int i = 1; i <= 3000; ++i) d.push_back(d.back() + 1.0 / 1440);        // minutes into 2020
  for (int i = 0; i < 400; ++i) d.push_back(At(2020, 1, 3) - 0.4 / 86400 + (i % 4) * 0.2 / 86400);
  for (int i = 0; i < 300; ++i) d.push_back(-700.0 - i * 0.37);              // before 30 Dec 1899
  for (int i = 0; i < 300; ++i) d.push_back(At(2021, 6, 1, 9, 30) + i % 40);  // one time, many days
  for (int i = 0; i < 200; ++i) d.push_back(At(2021, 7, 1, 23, 59) + (i % 130) * 0.5 / 86400);  // half seconds
  for (int i = 0; i < 200; ++i) d.push_back(-1.0 + (i % 50) * 0.3 / 1440);   // the day before 30 Dec 1899
  uint32_t r = 12345;
  for (int i = 0; i < 3000; ++i) {
    r = r * 1664525u + 1013904223u;
    d.push_back(d.back() + (static_cast<int>(r >> 20) - 1500) / 86400.0 * (r % 7 == 0 ? 900 : 1));
  }
  d.insert(d.end(), {d.back(), d.back(), std::nan(""), d.back(), HUGE_VAL, -1.5, -1.25, 0.999999999});
  for (const char* period : {"n", "h"})
    for (const auto target : {BoundaryTarget::Screen, BoundaryTarget::Paper})
      for (const int32_t from : {1, 2, 1777}) ExpectEveryBarComparedByItsFields(d, period, from, target);
}

// The boundaries of every period code over histories at the edges of the calendar, against
// each bar's own fields: bars at midnight and a hair before it, times that round into the next
// minute, day, year and century, dates before 1900 and below 0, the oldest and the latest
// dates, gaps of years, weekly and monthly bars, and bars of seconds.
TEST(BuildDateBoundaries, EveryPeriodAtTheEdgesOfTheCalendar) {
  const double second = 1.0 / 86400, hair = 0.1 * second;
  std::vector<std::vector<double>> histories;
  auto& midnights = histories.emplace_back();
  for (int i = 0; i < 40; ++i) {
    const double day = At(1999, 12, 28) + i;
    midnights.insert(midnights.end(), {day - hair, day, day + hair, day + 0.5, std::nextafter(day + 1, 0.0)});
  }
  auto& rounding = histories.emplace_back();  // 23:59:59.9 reads as the next minute
  for (const double t : {At(1999, 12, 31, 23, 59), At(1899, 12, 31, 23, 59), At(2000, 2, 28, 23, 59),
                         At(2016, 1, 2, 23, 59), At(1900, 1, 1, 0, 59)})
    for (const double s : {58.4, 59.49, 59.5, 59.9, 59.99, 60.0, 60.4, 60.6})
      rounding.push_back(t + s * second);
  auto& beforeZero = histories.emplace_back();  // negative dates keep a positive time of day
  for (int i = 0; i < 300; ++i) beforeZero.push_back(2.0 - i * 0.13);
  beforeZero.insert(beforeZero.end(), {-0.0, 0.0, -0.5, 0.5, -1.0, -1.0 - hair, -0.9999999999, 1e-12, -1e-12});
  auto& oldest = histories.emplace_back();
  for (int i = 0; i < 50; ++i) oldest.push_back(-657434.0 + i * 0.37);  // from 1 Jan 100
  auto& latest = histories.emplace_back();
  for (int i = 49; i >= 0; --i) latest.push_back(2958465.0 - i * 0.29);  // to 31 Dec 9999
  latest.insert(latest.end(), {2958465.99999, 2958465.99999999});
  auto& gaps = histories.emplace_back();
  for (int y = 1890; y <= 2110; y += 7) gaps.insert(gaps.end(), {DateSerial(y, 12, 31), DateSerial(y, 12, 31) + 0.75});
  auto& weeks = histories.emplace_back();
  for (int i = 0; i < 120; ++i) weeks.push_back(At(1998, 12, 27) + 7 * i);
  auto& months = histories.emplace_back();
  for (int i = 0; i < 60; ++i) months.push_back(DateSerial(1995, 1 + i, 31 - i % 3));
  auto& seconds = histories.emplace_back();
  for (int i = 0; i < 4000; ++i) seconds.push_back(At(2020, 12, 31, 23, 30) + i * (i % 3 == 0 ? 0.5 : 1.0) * second);

  for (const auto& d : histories)
    for (const char* period : {"n", "h", "d", "w", "m", "q", "yyyy", "t"})
      for (const auto target : {BoundaryTarget::Screen, BoundaryTarget::Paper})
        ExpectEveryBarComparedByItsFields(d, period, 1, target);
}

// Wednesday 30 Dec 2015 (bar 1) to Monday 4 Jan 2016 (bar 6), daily, all visible.
TEST(BuildDateBoundaries, DailyExampleAroundTheTurnOf2016) {
  const std::vector<double> d = Days(At(2015, 12, 30), 6);
  const PPV ppv = MakePPV("d", 1, 6);
  struct Row { DateLevel level; B screen, paper; } rows[] = {
      {DateLevel::Minute, {}, {}},       {DateLevel::FiveMinute, {}, {}}, {DateLevel::FifteenMinute, {}, {}},
      {DateLevel::Hour, {}, {}},         {DateLevel::Day, {2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
      {DateLevel::Week, {3, 5}, {3, 5}}, {DateLevel::Month, {3}, {3}},     {DateLevel::Quarter, {3}, {3}},
      {DateLevel::Year, {3}, {3}},       {DateLevel::Decade, {}, {}},     {DateLevel::Century, {}, {}},
  };
  const DateBoundarySet screen = BuildDateBoundaries(ppv, d, BoundaryTarget::Screen);
  const DateBoundarySet paper = BuildDateBoundaries(ppv, d, BoundaryTarget::Paper);
  for (const auto& r : rows) {
    EXPECT_EQ(Bars(screen[r.level]), r.screen) << "screen level " << static_cast<int>(r.level);
    EXPECT_EQ(Bars(paper[r.level]), r.paper) << "paper level " << static_cast<int>(r.level);
    EXPECT_EQ(screen[r.level].Array()[0], screen[r.level].Count());
  }
}

// Bar 2 (1 Jan 1900 00:00) starts a new period of every level; bar 1 only a new minute.
TEST(BuildDateBoundaries, PeriodLetterChoosesTheLevelsScanned) {
  const std::vector<double> d = {At(1899, 12, 31, 23, 58), At(1899, 12, 31, 23, 59), At(1900, 1, 1)};
  // Levels in scanning order; a code scans the last `levels` of them.
  const DateLevel order[] = {DateLevel::Minute, DateLevel::FiveMinute, DateLevel::FifteenMinute, DateLevel::Hour,
                             DateLevel::Day,    DateLevel::Week,       DateLevel::Month,         DateLevel::Quarter,
                             DateLevel::Year,   DateLevel::Decade,     DateLevel::Century};
  struct Case { const char* code; int screenLevels, paperLevels; } cases[] = {
      {"yyyy", 3, 3}, {"Y", 3, 3}, {"q", 4, 4}, {"m", 5, 5},  {"w", 6, 6},  {"ww", 6, 6}, {"d", 7, 7},
      {"D", 7, 7},    {"h", 8, 8}, {"n", 11, 11}, {"N", 11, 11}, {"t", 11, 0}, {"x", 0, 0},  {"", 0, 0},
  };
  for (const auto& c : cases) {
    const PPV ppv = MakePPV(c.code, 1, 2);
    for (auto target : {BoundaryTarget::Screen, BoundaryTarget::Paper}) {
      const int levels = target == BoundaryTarget::Screen ? c.screenLevels : c.paperLevels;
      const DateBoundarySet set = BuildDateBoundaries(ppv, d, target);
      for (int i = 0; i < 11; ++i) {
        const bool scanned = i >= 11 - levels;
        const auto& list = set[order[i]];
        EXPECT_EQ(!list.Empty(), scanned) << "code '" << c.code << "' level " << static_cast<int>(order[i])
                                          << (target == BoundaryTarget::Screen ? " screen" : " paper");
        if (scanned) {
          EXPECT_EQ(Bars(list).back(), 2);
        }
      }
    }
  }
}

TEST(BuildDateBoundaries, EachLevelComparesItsOwnField) {
  // 10:55 and 11:00 of one day: minute, five- and fifteen-minute and hour, not day.
  const std::vector<double> d = {At(2020, 3, 2, 10, 50), At(2020, 3, 2, 10, 55), At(2020, 3, 2, 11, 0)};
  const DateBoundarySet set = BuildDateBoundaries(MakePPV("n", 1, 2), d, BoundaryTarget::Screen);
  for (auto l : {DateLevel::Minute, DateLevel::FiveMinute, DateLevel::FifteenMinute, DateLevel::Hour})
    EXPECT_EQ(Bars(set[l]), B{2});
  EXPECT_TRUE(set[DateLevel::Day].Empty());

  // Hourly bars at 10:00 and 11:00 give no five- or fifteen-minute boundary.
  const std::vector<double> h = {At(2020, 3, 2, 9), At(2020, 3, 2, 10), At(2020, 3, 2, 11)};
  const DateBoundarySet hs = BuildDateBoundaries(MakePPV("n", 1, 2), h, BoundaryTarget::Screen);
  EXPECT_EQ(Bars(hs[DateLevel::Hour]), B{2});
  EXPECT_TRUE(hs[DateLevel::FiveMinute].Empty());
  EXPECT_TRUE(hs[DateLevel::FifteenMinute].Empty());

  // Monthly bars on the same day of successive months give no day boundary.
  const std::vector<double> m = {At(2020, 1, 15), At(2020, 2, 15), At(2020, 3, 15)};
  const DateBoundarySet ms = BuildDateBoundaries(MakePPV("d", 1, 2), m, BoundaryTarget::Screen);
  EXPECT_TRUE(ms[DateLevel::Day].Empty());
  EXPECT_EQ(Bars(ms[DateLevel::Month]), B{2});
}

TEST(BuildDateBoundaries, StartBarRuleAndEmptyScans) {
  const std::vector<double> d = Days(At(2016, 1, 1), 6);  // element 0 is 31 Dec 2015
  // Zoom 1..1 on screen scans 2..1: nothing.
  const DateBoundarySet one = BuildDateBoundaries(MakePPV("d", 1, 1), d, BoundaryTarget::Screen);
  EXPECT_TRUE(one[DateLevel::Day].Empty());
  // Paper compares bar 1 with element 0: a new year at bar 1.
  const DateBoundarySet paper = BuildDateBoundaries(MakePPV("d", 1, 1), d, BoundaryTarget::Paper);
  EXPECT_EQ(Bars(paper[DateLevel::Year]), B{1});
  // On screen a boundary at the first visible bar counts only above bar 1.
  const DateBoundarySet from3 = BuildDateBoundaries(MakePPV("d", 3, 6), d, BoundaryTarget::Screen);
  EXPECT_EQ(Bars(from3[DateLevel::Day]), (B{3, 4, 5, 6}));
}

TEST(BuildDateBoundaries, VisibleBarOutsideTheDatesRaisesBeforeBuilding) {
  const std::vector<double> d = Days(At(2016, 1, 1), 6);
  for (auto target : {BoundaryTarget::Screen, BoundaryTarget::Paper}) {
    try {
      BuildDateBoundaries(MakePPV("d", 2, 9), d, target);
      FAIL() << "no error";
    } catch (const VbError& e) {
      EXPECT_EQ(e.number(), kErrSubscript);
    }
  }
  EXPECT_THROW(BuildDateBoundaries(MakePPV("d", 0, 3), d, BoundaryTarget::Paper), VbError);
}

TEST(BoundaryList, ArrayFormNeverClaimsMoreThanItHolds) {
  struct Case { std::vector<int32_t> raw; B bars; } cases[] = {
      {{3, 4, 8, 9}, {4, 8, 9}},
      {{5, 4, 8}, {4, 8}},      // count beyond the array: cut
      {{1, 4, 8, 9}, {4}},      // elements past the count dropped
      {{-2, 4}, {}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    const BoundaryList l = BoundaryList::FromArray(c.raw);
    EXPECT_EQ(Bars(l), c.bars);
    EXPECT_EQ(l.Array()[0], l.Count());
    EXPECT_EQ(l.Array().size(), static_cast<size_t>(l.Count()) + 1);
  }
  EXPECT_THROW(BoundaryList::FromArray(std::vector<int32_t>{1, 4})[2], VbError);
}

TEST(DateBoundaryCache, BuildsOnlyWhenTheRebuildTestAsks) {
  const std::vector<double> d = Days(At(2016, 1, 1), 40);
  PPV ppv = MakePPV("d", 1, 30, "8");
  ppv[PPVSecurity] = "Acme Corp";
  ppv[PPVDateForeColor] = 255;
  DateBoundaryCache cache;
  EXPECT_TRUE(cache.Refresh(ppv, d));
  struct Step { const char* what; void (*change)(PPV&); bool rebuild; } steps[] = {
      {"nothing changed, margin held as text \"8\"", [](PPV&) {}, false},
      {"text differing only in case", [](PPV& p) { p[PPVSecurity] = "ACME CORP"; }, false},
      {"margin entry turned from text into number", [](PPV& p) { p[PPVRightMargin] = 8; }, true},
      {"margin number again", [](PPV&) {}, false},
      {"an entry the axis never reads", [](PPV& p) { p[PPVDateForeColor] = 256; }, true},
      {"number against the same text", [](PPV& p) { p[PPVDateForeColor] = "256"; }, true},
      {"last visible bar", [](PPV& p) { p[PPVZoomEnd] = 31; }, true},
      {"first visible bar", [](PPV& p) { p[PPVZoomStart] = 2; }, true},
      {"nothing changed", [](PPV&) {}, false},
  };
  int builds = 1;
  for (const auto& s : steps) {
    s.change(ppv);
    EXPECT_EQ(cache.Refresh(ppv, d), s.rebuild) << s.what;
    if (s.rebuild) ++builds;
    EXPECT_EQ(cache.BuildCount(), builds) << s.what;
  }
}

TEST(DateBoundaryCache, FailedBuildLeavesEmptyListsAndBuildsAgainNextTime) {
  const std::vector<double> d = Days(At(2016, 1, 1), 40);
  DateBoundaryCache cache;
  ASSERT_TRUE(cache.Refresh(MakePPV("d", 1, 40), d));
  EXPECT_FALSE(cache.Set()[DateLevel::Day].Empty());
  const PPV bad = MakePPV("d", 1, 41);
  EXPECT_THROW(cache.Refresh(bad, d), VbError);
  EXPECT_TRUE(cache.Set()[DateLevel::Day].Empty());
  EXPECT_FALSE(cache.Ready());
  EXPECT_THROW(cache.Refresh(bad, d), VbError);  // tried again, not drawn from a half-built set
  EXPECT_EQ(cache.BuildCount(), 3);
}

}  // namespace
}  // namespace vantaro::dateaxis
