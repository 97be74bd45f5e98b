/*
 * Runs SelectData on small hand-made price series and checks both the series and the request it
 * leaves behind. The usual path is a request from MakeRequest, dates or settings added to it, raw
 * bars turned into a PriceSeries by MakeSeries, then SelectData, which changes both in place. Bars
 * are read back from one-based arrays, where D[0] is a date before the first bar, and the divisor
 * from the request. Raw prices under the MS tag are ten-thousandths, so 125000 is 12.5, and are
 * stored with fewer decimals where the prices allow it. Messages and error reports gather in the
 * fixture, so a test that loops over cases clears them or checks them once at the end. PeriodIndex
 * is tested apart, against DateDiff.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "data/select_data.h"
#include "pipeline_test_support.h"

namespace vantaro {
namespace {

using testing::MakeRequest;
using testing::MakeSeries;
using testing::RawBar;
using LoadRoutines::SelectData;

// Adds nothing to its base, from which the tests take the messages and reports lists that they
// inspect after a load.
class SelectDataTest : public testing::PipelineTest {};

// Ten daily bars from Monday 6 January 2020, prices in the reader's scale (two decimals used).
std::vector<RawBar> TenDays() {
  std::vector<RawBar> bars;
  for (int i = 0; i < 10; ++i) {
    // One step of 100 is 0.01, so the opens run from 10.00 to 10.09 and every price needs at most
    // two decimals.
    const int32_t p = 100000 + 100 * i;
    bars.push_back({DateSerial(2020, 1, 6 + i), p, p + 500, p - 500, p + 100, 1000 + i});
  }
  return bars;
}

// Each case leaves out one or both dates or sets them oddly, and states which bars must remain. An
// unusable start falls back to the first bar and an unusable end to the last one, instead of
// giving an empty series.
TEST_F(SelectDataTest, RangeRules) {
  const double d1 = DateSerial(2020, 1, 6);
  // Counts days from 1 to match the series arrays: day(1) is Monday the 6th and day(10) is
  // Wednesday the 15th, the last bar.
  auto day = [&](int i) { return d1 + (i - 1); };
  // A default Variant stands for a date that was not given. A start between bars moves up to the
  // next one: day(3) + 0.5 lies after bar 3, so bars 4 to 10 remain, which is 7. With start day(8)
  // and end day(4) the start is given up and the end kept, which leaves bars 1 to 4.
  struct Case {
    const char* rule;
    Variant start, end;
    double firstDate, lastDate;
    int count;
  } cases[] = {
      {"7.1 end before start loads from the first bar to the end", Variant::Date(day(8)), Variant::Date(day(4)), day(1), day(4), 4},
      {"7.2 start after the last bar loads from the first bar", Variant::Date(day(10) + 5), Variant(), day(1), day(10), 10},
      {"7.3 end before the first bar loads to the last bar", Variant(), Variant::Date(day(1) - 3), day(1), day(10), 10},
      {"7.3 end on the first bar loads to the last bar", Variant(), Variant::Date(day(1)), day(1), day(10), 10},
      {"7.4 start on a bar", Variant::Date(day(3)), Variant(), day(3), day(10), 8},
      {"7.4 start between bars", Variant::Date(day(3) + 0.5), Variant(), day(4), day(10), 7},
      {"7.6 end date given as text", Variant(), Variant("1/9/2020"), day(1), day(4), 4},
      {"7.6 end after the last bar", Variant(), Variant::Date(day(10) + 30), day(1), day(10), 10},
      {"both empty texts", Variant(""), Variant(""), day(1), day(10), 10},
      {"the zero date of a list column is no date", Variant("30-Dec-1899"), Variant("30-Dec-1899"), day(1), day(10), 10},
      {"the zero date value is no date", Variant::Date(0), Variant::Date(0), day(1), day(10), 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    PPV p = MakeRequest("MS");
    p[PPVStartDate] = c.start;
    p[PPVEndDate] = c.end;
    // SelectData cuts the series in place, so every case needs a fresh one.
    PriceSeries s = MakeSeries(TenDays());
    SelectData(p, s);
    // Stops here on a wrong count, because the last date below is looked up through BarCount().
    ASSERT_EQ(s.BarCount(), c.count);
    EXPECT_EQ(s.D[1], c.firstDate);
    EXPECT_EQ(s.D[s.BarCount()], c.lastDate);
  }
  // The list is not cleared between cases, so this one check covers them all: falling back to
  // another date is done without a word to the user.
  EXPECT_TRUE(messages.empty());
}

TEST_F(SelectDataTest, NegativePricesAreRealPrices) {
  // A back-adjusted series crossing zero: only a price of exactly 0 is missing.
  std::vector<RawBar> bars;
  for (int i = 0; i < 12; ++i) {
    const int32_t p = 30000 - 10000 * i;  // 3.0 down to -8.0
    bars.push_back({DateSerial(2020, 1, 6 + i), p, p + 5000, p - 5000, p + 2000, 100});
  }
  // With i = 3 the open is 0 as well, but an open of 0 would merely take the close. It is the
  // close of 0 that costs the bar, and 12 bars become 11.
  bars[3].c = 0;  // this bar alone is dropped
  PPV p = MakeRequest("MS");
  PriceSeries s = MakeSeries(bars);
  SelectData(p, s);
  ASSERT_EQ(s.BarCount(), 11);
  EXPECT_EQ(p[PPVPriceDivisor].Long(), 10);  // every price a multiple of 0.1
  // The last bar has i = 11, so its open is 30000 - 110000 = -80000. Divisor 10 instead of 10000
  // means dividing the raw value by 1000, which gives -80; the other three prices follow in the
  // same way.
  EXPECT_EQ(s.O[11], -80);
  EXPECT_EQ(s.H[11], -75);
  EXPECT_EQ(s.L[11], -85);
  EXPECT_EQ(s.C[11], -78);
  // Input bar i = 3 was the 9th, so the dates step from the 8th straight to the 10th, which shows
  // that the right bar was dropped.
  EXPECT_EQ(s.D[3], DateSerial(2020, 1, 8));
  EXPECT_EQ(s.D[4], DateSerial(2020, 1, 10));
  EXPECT_TRUE(messages.empty());
}

TEST_F(SelectDataTest, PricesDeepBelowZeroKeepToEightDigitsAsHighOnesDo) {
  // 15,000.1234 needs nine digits at four decimals: the divisor drops to 1000 whichever side of
  // zero the price lies, and only the highs count above zero.
  struct Case {
    int32_t high, low;
    int32_t divisor, storedLow;
  } cases[] = {
      {150001234, 150001230, 1000, 15000123},
      {-150001230, -150001234, 1000, -15000123},
      {-149000000, -150001234, 1000, -15000123},  // the low alone is that deep
      {99999999, -99999999, 10000, -99999999},    // eight digits on both sides: kept
  };
  for (const auto& c : cases) {
    std::vector<RawBar> bars;
    // Open and close lie on the low, so high and low are the only two values that the digit limit
    // can react to.
    for (int i = 0; i < 3; ++i) bars.push_back({DateSerial(2020, 1, 6 + i), c.low, c.high, c.low, c.low, 100});
    PPV p = MakeRequest("MS");
    PriceSeries s = MakeSeries(bars);
    SelectData(p, s);
    ASSERT_EQ(s.BarCount(), 3) << c.high;
    EXPECT_EQ(p[PPVPriceDivisor].Long(), c.divisor) << c.high;
    EXPECT_EQ(s.L[1], c.storedLow) << c.high;
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(SelectDataTest, SameMinuteRefusedWithDateError) {
  const double t = DateSerial(2020, 3, 5) + TimeSerial(10, 0, 0);
  PPV p = MakeRequest("MS", "n");
  // The second bar is ten seconds after the first, a fraction of 10 / 86400 of a day. Both fall in
  // the minute 10:00, which a one-minute request cannot keep apart.
  PriceSeries s = MakeSeries({{t, 100, 100, 100, 100, 1}, {t + 10.0 / 86400, 100, 100, 100, 100, 1}});
  SelectData(p, s);
  EXPECT_EQ(s.BarCount(), 0);
  // An emptied series is not without elements: slot 0 stays, so the arrays have size 1 while
  // BarCount() is 0.
  EXPECT_EQ(s.D.size(), 1u);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].prompt, "Last Load Date is BEFORE beginning of data");
  EXPECT_EQ(messages[0].title, "Date Error");
}

TEST_F(SelectDataTest, EndDateKeepsEveryBarOfItsDay) {
  const double d5 = DateSerial(2020, 3, 5), d6 = DateSerial(2020, 3, 6);
  PPV p = MakeRequest("MS", "n");
  // The end date has no time of day and so means midnight at the start of the 5th. Compared as a
  // plain number it would shut out the bars of 9:30 and 15:59 on that day; both must stay, and the
  // bar of the 6th must go.
  p[PPVEndDate] = Variant::Date(d5);
  PriceSeries s = MakeSeries({{d5 - 1 + TimeSerial(9, 30, 0), 10000, 10100, 9900, 10000, 5},
                              {d5 + TimeSerial(9, 30, 0), 10000, 10100, 9900, 10000, 5},
                              {d5 + TimeSerial(15, 59, 0), 10000, 10100, 9900, 10050, 5},
                              {d6 + TimeSerial(9, 30, 0), 10000, 10100, 9900, 10000, 5}});
  SelectData(p, s);
  ASSERT_EQ(s.BarCount(), 3);
  EXPECT_EQ(s.D[3], d5 + TimeSerial(15, 59, 0));
}

TEST_F(SelectDataTest, TslIgnoresRequestDates) {
  PPV p = MakeRequest("tsl");
  // Under another tag these two dates would cut the ten bars down to the 9th and 10th. The tsl tag
  // has to leave all ten.
  p[PPVStartDate] = Variant::Date(DateSerial(2020, 1, 9));
  p[PPVEndDate] = Variant::Date(DateSerial(2020, 1, 10));
  PriceSeries s = MakeSeries(TenDays());
  SelectData(p, s);
  EXPECT_EQ(s.BarCount(), 10);
}

TEST_F(SelectDataTest, OrderingAndCleaning) {
  // Descending over several days is sorted; an open of 0 takes the close; a low of 0 drops the bar.
  std::vector<RawBar> bars = TenDays();
  // After the reversal index k holds the day 15 - k of January, which is how the two damaged bars
  // below come to be the 13th and the 10th.
  std::reverse(bars.begin(), bars.end());
  bars[2].o = 0;         // 2020-01-13
  bars[5].l = 0;         // 2020-01-10
  PPV p = MakeRequest("MS");
  PriceSeries s = MakeSeries(bars);
  SelectData(p, s);
  ASSERT_EQ(s.BarCount(), 9);
  // Strictly less, so the check rules out duplicate dates as well as wrong order.
  for (int i = 2; i <= 9; ++i) EXPECT_LT(s.D[i - 1], s.D[i]);
  // In ascending order without the 10th the days are 6, 7, 8, 9, 11, 12, 13, 14 and 15. Slot 5 is
  // therefore the 11th and slot 7 the 13th.
  EXPECT_EQ(s.D[5], DateSerial(2020, 1, 11));  // the 10th went
  EXPECT_EQ(s.O[7], s.C[7]);                   // the 13th
  EXPECT_EQ(s.D[7], DateSerial(2020, 1, 13));

  // Disorder inside one day is not detected with a daily unit: file order is kept.
  PPV y = MakeRequest("MS", "d");
  const double jan1 = DateSerial(2020, 1, 1), jan2 = jan1 + 1;
  // Dates are compared by day here, and the last two bars share a day, so the series counts as
  // ordered. They merge into one bar in file order: open 200 from 15:00, close and date from 9:00.
  // Sorting by time would swap open and close. Prices this short keep the full divisor, so they
  // come out unchanged.
  std::vector<RawBar> three = {{jan1 + TimeSerial(10, 0, 0), 100, 100, 100, 100, 1},
                               {jan2 + TimeSerial(15, 0, 0), 200, 200, 200, 200, 1},
                               {jan2 + TimeSerial(9, 0, 0), 300, 300, 300, 300, 1}};
  PriceSeries ys = MakeSeries(three);
  SelectData(y, ys);
  ASSERT_EQ(ys.BarCount(), 2);
  EXPECT_EQ(ys.D[2], jan2 + TimeSerial(9, 0, 0));
  EXPECT_EQ(ys.O[2], 200);
  EXPECT_EQ(ys.C[2], 300);
}

// A spike is a bar that jumps away and is back on the next one; it takes the prices of the bar
// before it. If the next bar stays at the new level the move counts as real, and both bars keep
// their prices.
TEST_F(SelectDataTest, SpikeFilterSmoothsSingleBarSpikesOnly) {
  std::vector<RawBar> bars;
  // The ordinary step between bars is 100, a thousandth of the 100000 added below. The long run of
  // such steps keeps the few big jumps from dominating an average of the differences.
  for (int i = 1; i <= 4000; ++i) {
    const int32_t c = 1000000 + 100 * i;
    bars.push_back({DateSerial(2000, 1, 1) + i, c, c, c, c, 100});
  }
  // The assignments run from right to left, so b.c + 100000 is worked out first and all four
  // prices end up on the raised close.
  auto spike = [](RawBar& b) { b.o = b.h = b.l = b.c = b.c + 100000; };
  spike(bars[299]);                  // single spike at bar 300
  spike(bars[599]), spike(bars[600]);  // two-bar jump at 600, 601
  PPV p = MakeRequest("MS");
  PriceSeries s = MakeSeries(bars);
  SelectData(p, s);
  ASSERT_EQ(s.BarCount(), 4000);
  EXPECT_EQ(s.C[300], s.C[299]);
  EXPECT_EQ(s.H[300], s.H[299]);
  // Written out as the raised raw price over 100, since two decimals are enough here: 1160000
  // becomes 11600 for bar 600.
  EXPECT_EQ(s.C[600], (1000000 + 100 * 600 + 100000) / 100);
  EXPECT_EQ(s.C[601], (1000000 + 100 * 601 + 100000) / 100);
}

TEST_F(SelectDataTest, ASingleBarHasNoSpikeThresholdAndKeepsItsPrices) {
  // One bar, loaded up to a later end date: the threshold's mean over no differences would
  // be 0 / 0.
  PPV p = MakeRequest("MS");
  p[PPVEndDate] = Variant::Date(DateSerial(2020, 2, 1));
  PriceSeries s = MakeSeries({{DateSerial(2020, 1, 6), 100000, 100500, 99500, 100100, 1000}});
  SelectData(p, s);
  // Loops instead of checks for an empty list, so that a failing run prints what was reported,
  // such as an error number from the threshold calculation.
  for (const auto& r : reports) ADD_FAILURE() << r.where << " " << r.number;
  for (const auto& m : messages) ADD_FAILURE() << m.prompt;
  ASSERT_EQ(s.BarCount(), 1);
  // The prices need two decimals, so each raw value is divided by 100: the close 100100 becomes
  // 1001.
  EXPECT_EQ(s.C[1], 1001);
  EXPECT_EQ(s.H[1], 1005);
  EXPECT_EQ(s.L[1], 995);
  EXPECT_EQ(s.D[1], DateSerial(2020, 1, 6));
}

TEST_F(SelectDataTest, VolumesBroughtIntoRange) {
  std::vector<RawBar> bars = TenDays();
  // One volume this large brings the whole series down by 100, not just its own bar.
  bars[4].v = 30000000;
  bars[6].v = 12345;
  bars[7].v = -987;
  PPV p = MakeRequest("MS");
  PriceSeries s = MakeSeries(bars);
  SelectData(p, s);
  ASSERT_EQ(s.BarCount(), 10);
  EXPECT_EQ(s.V[5], 300000);
  EXPECT_EQ(s.V[7], 123);
  // -987 / 100 is -9.87 and gives -9, so the fraction is cut towards zero and not rounded. The
  // first bar shows the common factor: 1000 becomes 10.
  EXPECT_EQ(s.V[8], -9);
  EXPECT_EQ(s.V[1], 10);
}

// Bars of one period merge into one: open of the first, highest high, lowest low, close of the
// last, sum of the volumes, and the date of the last bar present instead of the period's calendar
// end.
TEST_F(SelectDataTest, CompressionBoundaries) {
  auto bar = [](double d, int32_t o, int32_t h, int32_t l, int32_t c, int32_t v) { return RawBar{d, o, h, l, c, v}; };
  struct Out {
    double date;
    int32_t o, h, l, c, v;
  };
  struct Case {
    const char* what;
    const char* period;
    int periods;
    std::vector<RawBar> in;
    std::vector<Out> out;
    double before;  // D(0)
  };
  // 3 January 2020 is a Friday, so the bars stand on both sides of two week ends, Saturday 4th to
  // Sunday 5th and Saturday 11th to Sunday 12th.
  const double fri = DateSerial(2020, 1, 3), sat = fri + 1, sun = fri + 2, mon = fri + 3, sat2 = fri + 8, sun2 = fri + 9;
  // The weekly volumes are powers of two, so a sum names the bars in it: 28 = 4 + 8 + 16 is
  // Sunday, Monday and the second Saturday. Hours are counted by the clock and not by elapsed
  // time: 9:59 and 10:01 lie in hours 9 and 10 and fill a two-hour bar, and 11:00 opens the next
  // one.
  const Case cases[] = {
      {"weeks run Sunday to Saturday", "w", 1,
       {bar(fri, 10000, 12000, 9000, 11000, 1), bar(sat, 11000, 13000, 10000, 12000, 2), bar(sun, 12000, 12500, 8000, 9000, 4),
        bar(mon, 9000, 9500, 8500, 9100, 8), bar(sat2, 9100, 14000, 9000, 13000, 16), bar(sun2, 13000, 13500, 12000, 12500, 32)},
       {{sat, 10000, 13000, 9000, 12000, 3}, {sat2, 12000, 14000, 8000, 13000, 28}, {sun2, 13000, 13500, 12000, 12500, 32}},
       sat - 7},
      {"three months anchored at each group's first bar", "m", 3,
       {bar(DateSerial(2020, 1, 15), 100, 100, 100, 100, 1), bar(DateSerial(2020, 2, 20), 200, 200, 200, 200, 1),
        bar(DateSerial(2020, 3, 31), 300, 300, 300, 300, 1), bar(DateSerial(2020, 4, 1), 400, 400, 400, 400, 1),
        bar(DateSerial(2020, 6, 30), 500, 500, 500, 500, 1), bar(DateSerial(2020, 7, 1), 600, 600, 600, 600, 1)},
       {{DateSerial(2020, 3, 31), 100, 300, 100, 300, 3}, {DateSerial(2020, 6, 30), 400, 500, 400, 500, 2},
        {DateSerial(2020, 7, 1), 600, 600, 600, 600, 1}},
       DateSerial(2019, 12, 31)},
      {"intraday bars become one bar per calendar day", "d", 1,
       {bar(mon + TimeSerial(9, 30, 0), 1000, 1100, 900, 1050, 5), bar(mon + TimeSerial(12, 0, 0), 1050, 1200, 1000, 1150, 5),
        bar(mon + TimeSerial(16, 0, 0), 1150, 1160, 800, 850, 5), bar(mon + 1 + TimeSerial(9, 30, 0), 850, 900, 800, 880, 5)},
       {{mon + TimeSerial(16, 0, 0), 1000, 1200, 800, 850, 15}, {mon + 1 + TimeSerial(9, 30, 0), 850, 900, 800, 880, 5}},
       mon + TimeSerial(16, 0, 0) - 1},
      {"years break at the first of January; D(0) one year before", "yyyy", 1,
       {bar(DateSerial(2019, 3, 5), 100, 100, 100, 100, 1), bar(DateSerial(2019, 12, 31), 200, 200, 200, 200, 1),
        bar(DateSerial(2020, 1, 1), 300, 300, 300, 300, 1)},
       {{DateSerial(2019, 12, 31), 100, 200, 100, 200, 2}, {DateSerial(2020, 1, 1), 300, 300, 300, 300, 1}},
       DateSerial(2018, 12, 31)},
      {"quarters", "q", 1,
       {bar(DateSerial(2020, 3, 31), 100, 100, 100, 100, 1), bar(DateSerial(2020, 4, 1), 200, 200, 200, 200, 1),
        bar(DateSerial(2020, 6, 30), 300, 300, 300, 300, 1)},
       {{DateSerial(2020, 3, 31), 100, 100, 100, 100, 1}, {DateSerial(2020, 6, 30), 200, 300, 200, 300, 2}},
       DateSerial(2019, 12, 31)},
      {"two hours per bar", "h", 2,
       {bar(mon + TimeSerial(9, 59, 0), 100, 100, 100, 100, 1), bar(mon + TimeSerial(10, 1, 0), 200, 200, 200, 200, 1),
        bar(mon + TimeSerial(11, 0, 0), 300, 300, 300, 300, 1)},
       {{mon + TimeSerial(10, 1, 0), 100, 200, 100, 200, 2}, {mon + TimeSerial(11, 0, 0), 300, 300, 300, 300, 1}},
       mon + TimeSerial(8, 1, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PPV p = MakeRequest("CSI", c.period, c.periods);
    p[PPVRL] = Variant(-3);  // k = 1: prices come out unchanged
    PriceSeries s = MakeSeries(c.in);
    SelectData(p, s);
    ASSERT_EQ(s.BarCount(), static_cast<int32_t>(c.out.size()));
    // D[0] lies one whole period before the first finished bar, in calendar terms: three months
    // before 31 March is 31 December, and two hours before 10:01 is 8:01.
    EXPECT_NEAR(s.D[0], c.before, 1e-9);
    for (size_t i = 0; i < c.out.size(); ++i) {
      // The expected bars count from 0 and the series from 1.
      const size_t k = i + 1;
      // Times are fractions of a day and may differ in the last bits. 1e-9 of a day is less than a
      // tenth of a millisecond.
      EXPECT_NEAR(s.D[k], c.out[i].date, 1e-9) << k;
      EXPECT_EQ(s.O[k], c.out[i].o) << k;
      EXPECT_EQ(s.H[k], c.out[i].h) << k;
      EXPECT_EQ(s.L[k], c.out[i].l) << k;
      EXPECT_EQ(s.C[k], c.out[i].c) << k;
      EXPECT_EQ(s.V[k], c.out[i].v) << k;
    }
  }
}

TEST_F(SelectDataTest, LastNCut) {
  std::vector<RawBar> bars;
  // The volume holds the bar's own index, so V tells afterwards which bars were kept.
  for (int i = 0; i < 120; ++i) bars.push_back({DateSerial(2020, 1, 1) + i, 10000 + i, 10000 + i, 10000 + i, 10000 + i, i});
  PPV p = MakeRequest("MS");
  p[PPVLoadPeriods] = Variant("50");
  PriceSeries s = MakeSeries(bars);
  SelectData(p, s);
  ASSERT_EQ(s.BarCount(), 50);
  // The newest 50 of 120 stay, so the first one kept has index 120 - 50 = 70, a number that its
  // volume repeats.
  EXPECT_EQ(s.D[1], DateSerial(2020, 1, 1) + 70);
  EXPECT_EQ(s.D[50], DateSerial(2020, 1, 1) + 119);
  // After the cut slot 0 must fit the new first bar and not the old one: it lies one day before
  // index 70.
  EXPECT_EQ(s.D[0], s.D[1] - 1);
  EXPECT_EQ(s.V[1], 70);

  // A negative count keeps every bar rather than reading before the arrays.
  PPV n = MakeRequest("MS");
  n[PPVLoadPeriods] = Variant(-5);
  PriceSeries all = MakeSeries(bars);
  SelectData(n, all);
  EXPECT_EQ(all.BarCount(), 120);
}

TEST_F(SelectDataTest, DivisorDetection) {
  // The price that needs the most decimals sets the divisor for the whole series. 125000 needs one
  // decimal and 132500 two, so both are stored in hundredths as 1250 and 1325. If no price has
  // decimals the divisor falls to 1 and 120000 is stored as 12.
  struct Case {
    std::vector<int32_t> prices;  // reader scale, one bar per value
    int32_t divisor;
    std::vector<int32_t> stored;
  } cases[] = {
      {{125000, 132500}, 100, {1250, 1325}},   // 12.5 and 13.25
      {{125000, 130000}, 10, {125, 130}},
      {{120000, 130000}, 1, {12, 13}},
      {{123450, 123460}, 1000, {12345, 12346}},
      {{123456, 123457}, 10000, {123456, 123457}},
      {{999, 120000}, 10000, {999, 120000}},  // shorter than four characters
      {{-500, 120000}, 100, {-5, 1200}},      // "-500": sign in the thousands place
  };
  for (const Case& c : cases) {
    std::vector<RawBar> bars;
    for (size_t i = 0; i < c.prices.size(); ++i) {
      const int32_t v = c.prices[i];
      // The same value fills all four prices, so the divisor depends on the listed numbers alone.
      bars.push_back({DateSerial(2020, 1, 1) + static_cast<double>(i), v, v, v, v, 1});
    }
    PPV p = MakeRequest("MS");
    PriceSeries s = MakeSeries(bars);
    SelectData(p, s);
    ASSERT_EQ(s.BarCount(), static_cast<int32_t>(c.stored.size()));
    EXPECT_EQ(p[PPVPriceDivisor].Number(), c.divisor) << c.prices[0];
    for (size_t i = 0; i < c.stored.size(); ++i) EXPECT_EQ(s.C[i + 1], c.stored[i]) << c.prices[i];
  }
}

TEST_F(SelectDataTest, CsiAndKvsScales) {
  // For CSI the divisor comes from the code in PPVRL and not from the prices, and the raw number
  // is stored as it is: code 2 gives 100, so 1234 means 12.34. The tag works in either letter
  // case.
  struct Case {
    const char* tag;
    int code;
    int32_t raw;
    int32_t divisor, stored;
  } cases[] = {
      {"CSI", 2, 1234, 100, 1234},  // code 2: the file price 1234 as the reader keeps it
      {"csi", -3, 1234567, 100000, 1234567},
      {"CSI", 0, 57, 1, 57},
      {"CSI", 0, 262143, 1, 262143},  // the largest file price, past what ten-thousandths hold
      {"CSI", 9, 1, 10000000, 1},
  };
  for (const Case& c : cases) {
    PPV p = MakeRequest(c.tag);
    p[PPVRL] = Variant(c.code);
    PriceSeries s = MakeSeries({{DateSerial(2020, 1, 1), c.raw, c.raw, c.raw, c.raw, 1},
                                {DateSerial(2020, 1, 2), c.raw, c.raw, c.raw, c.raw, 1}});
    SelectData(p, s);
    ASSERT_EQ(s.BarCount(), 2);
    EXPECT_EQ(p[PPVPriceDivisor].Number(), c.divisor) << c.code;
    EXPECT_EQ(s.C[1], c.stored) << c.code;
  }
  PPV k = MakeRequest("KVS");
  // KVS prices bring their divisor with the request. It must survive the load, and 6432 stays
  // 6432, which over 64 is 100.5.
  k[PPVPriceDivisor] = Variant(64);
  PriceSeries s = MakeSeries({{DateSerial(2020, 1, 1), 6400, 6400, 6400, 6400, 1}, {DateSerial(2020, 1, 2), 6432, 6432, 6432, 6432, 1}});
  SelectData(k, s);
  EXPECT_EQ(k[PPVPriceDivisor].Number(), 64);
  EXPECT_EQ(s.C[2], 6432);
}

TEST_F(SelectDataTest, EightDigitLimitAndMultiplier) {
  // Trace of the second row: 1234567850 is 123456.785 and wants divisor 1000, but 123456785 has
  // nine digits. At 100 it is 12345678.5, and the half goes to the even 12345678. With multiplier
  // 10 the digits are counted after multiplying: 1500000100 at divisor 100 would be 150000010, so
  // the divisor drops to 10 and 15000001 is stored.
  struct Case {
    const char* what;
    const char* multiplier;  // LoadMultiplier setting, "" for none
    int32_t raw;
    int32_t divisor, stored;
  } cases[] = {
      {"no limit reached", "", 132500, 100, 1325},
      {"one decimal fewer, halves to even", "", 1234567850, 100, 12345678},
      {"two decimals fewer", "", 2147483647, 100, 21474836},
      {"multiplier 10", "10", 132500, 100, 13250},
      {"multiplier 10 past eight digits lowers the divisor first", "10", 1500000100, 10, 15000001},
      {"without the multiplier the same price keeps two decimals", "", 1500000100, 100, 15000001},
      {"multiplier 0 acts as 1", "0", 132500, 100, 1325},
      {"negative multiplier acts as 1", "-3", 132500, 100, 1325},
      {"multiplier 0.5, halves to even", "0.5", 132500, 100, 662},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Settings outlast a single pass of the loop, so without this the rows that have no multiplier
    // would load with that of the row before.
    Settings().DeleteSection("LoadMultiplier");
    if (*c.multiplier) Settings().SaveSetting("LoadMultiplier", "TEST-TST", c.multiplier);
    PPV p = MakeRequest("MS");
    PriceSeries s = MakeSeries({{DateSerial(2020, 1, 1), c.raw, c.raw, c.raw, c.raw, 1},
                                {DateSerial(2020, 1, 2), c.raw, c.raw, c.raw, c.raw, 1}});
    SelectData(p, s);
    ASSERT_EQ(s.BarCount(), 2);
    EXPECT_EQ(p[PPVPriceDivisor].Number(), c.divisor);
    EXPECT_EQ(s.C[1], c.stored);
  }
}

TEST_F(SelectDataTest, ClampsAndNonDecimalSetting) {
  Settings().SaveSetting("NonDecimal", "TEST", "32");
  PPV p = MakeRequest("MS");
  // The saved setting has to win over the value 8 that the request brings along.
  p[PPVNonDecimal] = Variant(8);
  // A high or low that does not enclose open and close is moved out to them. In the first bar the
  // high of 11000 rises to the open, 12000, stored as 120; in the second the low of 11000 falls to
  // the open, 10000, stored as 100.
  PriceSeries s = MakeSeries({{DateSerial(2020, 1, 1), 12000, 11000, 10000, 11500, 1},   // high below open and close
                              {DateSerial(2020, 1, 2), 10000, 13000, 11000, 12000, 1}}); // low above open
  SelectData(p, s);
  ASSERT_EQ(s.BarCount(), 2);
  EXPECT_EQ(p[PPVNonDecimal].Text(), "32");
  EXPECT_EQ(s.H[1], 120);
  EXPECT_EQ(s.L[1], 100);
  EXPECT_EQ(s.L[2], 100);
  EXPECT_EQ(s.H[2], 130);
}

// A load multiplier that carries the prices beyond 32 bits would fail every load of the security,
// whose multiplier is set only from a chart of it: the prices are loaded without it, with a word.
TEST_F(SelectDataTest, AMultiplierBeyondThirtyTwoBitsLoadsThePricesWithoutIt) {
  // The rows sit close to both ends of the 32-bit range. 2,000,000,000 times 1.08 is
  // 2,160,000,000, above the top of 2,147,483,647, and -1,073,741,825 doubled is -2,147,483,650,
  // two below the bottom. One price outside is enough to leave the multiplier out for the whole
  // series, even where the highs would fit.
  const struct {
    const char* multiplier;
    int32_t high, low;  // of both bars, in the reader's units
    bool fits;
  } cases[] = {
      {"1000000", 2000000000, 2000000000, false},  // divisor 1 cannot go lower
      {"1.07", 2000000000, 2000000000, true},      // 2,140,000,000 still fits
      {"1.08", 2000000000, 2000000000, false},
      {"2", 1000000000, -1073741824, true},        // exactly the lowest 32-bit value
      {"2", 1000000000, -1073741825, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.multiplier) + " " + std::to_string(c.low));
    // Each row expects either no message or exactly one, so those of the row before must go first.
    messages.clear();
    reports.clear();
    Settings().SaveSetting("LoadMultiplier", "TEST-TST", c.multiplier);
    PPV p = MakeRequest("CSI");
    p[PPVRL] = Variant(0);
    PriceSeries s = MakeSeries({{DateSerial(2020, 1, 1), c.high, c.high, c.low, c.low, 1},
                                {DateSerial(2020, 1, 2), c.high, c.high, c.low, c.low, 1}});
    SelectData(p, s);
    ASSERT_EQ(s.BarCount(), 2);
    EXPECT_TRUE(reports.empty());
    // The factor passes through a float: 1.07 becomes about 1.07000005, and 2,000,000,000 turns
    // into 2,140,000,105. Reading the text as a double would expect a value 105 lower.
    const double m = c.fits ? static_cast<double>(std::stof(c.multiplier)) : 1.0;
    EXPECT_EQ(s.H[1], static_cast<int32_t>(std::nearbyint(c.high * m)));
    EXPECT_EQ(s.L[2], static_cast<int32_t>(std::nearbyint(c.low * m)));
    if (c.fits) {
      EXPECT_TRUE(messages.empty());
    } else {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0].prompt, "The prices of TEST multiplied by its load multiplier of " + std::string(c.multiplier) +
                                        " are too large to be charted, so they are loaded without it. Set a smaller load "
                                        "multiplier from the chart's Edit menu.");
    }
    // The setting stays for the user to change.
    EXPECT_EQ(Settings().GetSetting("LoadMultiplier", "TEST-TST"), c.multiplier);
  }
}

TEST_F(SelectDataTest, FailureEmptiesTheSeriesWithMessageAndReport) {
  // An unknown period code.
  PPV bad = MakeRequest("MS", "x");
  PriceSeries t = MakeSeries(TenDays());
  SelectData(bad, t);
  EXPECT_EQ(t.BarCount(), 0);
  EXPECT_EQ(t.D.size(), 1u);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].prompt, "Unexpected error in \"Select Data\".");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].where, "LoadRoutines: SelectData");
  EXPECT_EQ(reports[0].number, 5);
}

// Grouping bars into periods rests on PeriodIndex, so the number of period borders between any two
// dates must agree with DateDiff.
TEST(PeriodIndex, DifferencesMatchDateDiff) {
  using LoadRoutines::PeriodIndex;
  using LoadRoutines::PeriodUnitOf;
  std::mt19937 rng(7);
  // Starts below zero to include dates before 30 December 1899, the zero date, where the serial
  // numbers turn negative.
  std::uniform_real_distribution<double> dist(-800, 60000);
  const char* codes[] = {"n", "h", "d", "w", "m", "q", "yyyy"};
  for (int t = 0; t < 3000; ++t) {
    const double a = dist(rng), b = dist(rng);
    for (const char* code : codes) {
      // In Visual Basic's DateDiff "w" counts spans of seven days from the first date, while "ww"
      // counts calendar weeks beginning on Sunday. The period code "w" means the latter.
      const std::string interval = std::string(code) == "w" ? "ww" : code;
      const auto unit = PeriodUnitOf(code);
      // Comparing differences leaves open where the index starts counting.
      ASSERT_EQ(PeriodIndex(unit, b) - PeriodIndex(unit, a), DateDiff(interval, a, b)) << code << " " << a << " " << b;
    }
  }
  EXPECT_EQ(PeriodIndex(LoadRoutines::PeriodUnit::Week, DateSerial(2020, 1, 5)) -
                PeriodIndex(LoadRoutines::PeriodUnit::Week, DateSerial(2020, 1, 4)),
            1);  // Saturday to Sunday crosses a week
}

}  // namespace
}  // namespace vantaro

namespace vantaro {
namespace {

// Random raw series (unsorted dates, zero, negative and extreme prices, odd requests): the
// operation never fails unsafely, and a series it keeps satisfies its invariants.
TEST_F(SelectDataTest, RandomSeriesKeepInvariants) {
  // The fixed seed repeats the same 400 series on each run, so a failure can be reproduced.
  std::mt19937 rng(11);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const char* periods[] = {"n", "h", "d", "w", "m", "q", "yyyy"};
  const int32_t extremes[] = {0, 1, -1, 32767, 2147483647, -2147483647, 99999999, 100000000};
  for (int t = 0; t < 400; ++t) {
    const int n = 2 + pick(60);
    std::vector<testing::RawBar> bars;
    double d = 30000 + pick(20000);
    for (int i = 0; i < n; ++i) {
      // About one bar in ten steps back by up to 39 days; the others move on by less than three
      // days, sometimes by nothing, which also gives equal dates.
      d += pick(10) == 0 ? -pick(40) : pick(3) + pick(1000) / 1000.0;
      // Drawn separately for each of the four prices, so highs below lows are common and the
      // clamping has work to do. Initializers in braces run from left to right, which keeps the
      // order of the draws fixed.
      auto price = [&] { return pick(8) == 0 ? extremes[pick(8)] : 10000 + pick(2000000); };
      bars.push_back({d, price(), price(), price(), price(), pick(6) == 0 ? extremes[pick(8)] : pick(100000)});
    }
    PPV p = MakeRequest(pick(4) == 0 ? "CSI" : "MS", periods[pick(7)], 1 + pick(3));
    p[PPVRL] = Variant(pick(14) - 5);
    // Gives -2 to 17, so negative and zero counts occur as well.
    if (pick(3) == 0) p[PPVLoadPeriods] = Variant(pick(20) - 2);
    // Start and end are drawn independently, so the end can lie before the start.
    if (pick(3) == 0) p[PPVStartDate] = Variant::Date(bars[static_cast<size_t>(pick(n))].date);
    if (pick(3) == 0) p[PPVEndDate] = Variant::Date(bars[static_cast<size_t>(pick(n))].date);
    PriceSeries s = MakeSeries(bars);
    SelectData(p, s);
    // May be 0 when the series was refused. The loop then checks nothing, but the arrays must
    // still agree in length.
    const int32_t m = s.BarCount();
    ASSERT_EQ(s.D.size(), s.C.size());
    ASSERT_EQ(s.O.size(), s.C.size());
    ASSERT_EQ(s.V.size(), s.C.size());
    for (int32_t i = 1; i <= m; ++i) {
      ASSERT_LE(s.L[i], s.O[i]);
      ASSERT_LE(s.L[i], s.C[i]);
      ASSERT_GE(s.H[i], s.O[i]);
      ASSERT_GE(s.H[i], s.C[i]);
    }
  }
}

}  // namespace
}  // namespace vantaro
