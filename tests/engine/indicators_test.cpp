// Median-price indicators, fractals, EO and the tick size: first and last values of every
// series, hand-checked values, the edge cases of each procedure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/indicators.h"
#include "engine_fixture.h"

namespace vantaro::testing {
namespace {

// Rising bars: every series has a non-zero value wherever it can have one.
PriceSeries Rising(int32_t n) {
  std::vector<int32_t> h, l;
  for (int32_t i = 1; i <= n; ++i) {
    h.push_back(1000 + i * i);
    l.push_back(900 + i * i - i);
  }
  return BarsFrom(h, l);
}

// First and last element holding a value (0 and 0 when none).
std::pair<int32_t, int32_t> Extent(const std::vector<float>& s) {
  int32_t first = 0, last = 0;
  for (size_t i = 1; i < s.size(); ++i)
    if (s[i] != 0.0f) {
      if (first == 0) first = static_cast<int32_t>(i);
      last = static_cast<int32_t>(i);
    }
  return {first, last};
}

TEST(MedianIndicators, FirstAndLastValuesOfEverySeries) {
  using E = std::pair<int32_t, int32_t>;
  struct Case {
    int32_t n;
    E ao, ac, blLong, blMedium, blShort;
  } cases[] = {
      {34, {0, 0}, {0, 0}, {22, 42}, {14, 39}, {9, 37}},
      {35, {34, 35}, {0, 0}, {22, 43}, {14, 40}, {9, 38}},
      {39, {34, 39}, {39, 39}, {22, 47}, {14, 44}, {9, 42}},
      {13, {0, 0}, {0, 0}, {0, 0}, {14, 18}, {9, 16}},
      {14, {0, 0}, {0, 0}, {22, 22}, {14, 19}, {9, 17}},
      {5, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
      {6, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {9, 9}},
  };
  for (const auto& c : cases) {
    ChartEngine e;
    e.ReplaceBars(Rising(c.n));
    e.Sys_ZQ_CalcAO();
    e.Sys_ZQ_CalcAC();
    e.sys_ZQ_CalcBL();
    e.sys_ZQ_calcAlig();
    EXPECT_EQ(e.AO.size(), static_cast<size_t>(c.n) + 1);
    EXPECT_EQ(e.BLLong.size(), static_cast<size_t>(c.n) + 9);
    EXPECT_EQ(Extent(e.AO), c.ao) << "N " << c.n;
    EXPECT_EQ(Extent(e.AC), c.ac) << "N " << c.n;
    EXPECT_EQ(Extent(e.BLLong), c.blLong) << "N " << c.n;
    EXPECT_EQ(Extent(e.BLMedium), c.blMedium) << "N " << c.n;
    EXPECT_EQ(Extent(e.BLShort), c.blShort) << "N " << c.n;
  }
}

TEST(MedianIndicators, GatorOnlyWhereTheLongLineHasAValue) {
  ChartEngine e;
  e.ReplaceBars(Rising(60));
  e.sys_ZQ_CalcBL();
  e.sys_ZQ_calcAlig();
  EXPECT_EQ(Extent(e.AligUp), std::make_pair(22, 65));  // N + 5
  EXPECT_EQ(Extent(e.AligDn), std::make_pair(22, 63));  // N + 3
  EXPECT_FLOAT_EQ(e.AligUp[30], std::fabs(e.BLLong[30] - e.BLMedium[30]));
  EXPECT_FLOAT_EQ(e.AligDn[30], std::fabs(e.BLLong[30] - e.BLShort[30]));
}

TEST(MedianIndicators, HandCheckedValues) {
  // Medians 10, 20, 30, ...: the 5-bar mean is 10 (i - 2), the 34-bar mean 10 (i - 16.5).
  std::vector<int32_t> h, l;
  for (int32_t i = 1; i <= 60; ++i) {
    h.push_back(10 * i + 5);
    l.push_back(10 * i - 5);
  }
  ChartEngine e;
  e.ReplaceBars(BarsFrom(h, l));
  e.Sys_ZQ_CalcAO();
  e.Sys_ZQ_CalcAC();
  e.sys_ZQ_CalcBL();
  for (int32_t i = 34; i <= 60; ++i) EXPECT_EQ(e.AO[i], 145.0f) << i;
  for (int32_t i = 39; i <= 60; ++i) EXPECT_EQ(e.AC[i], 0.0f) << i;
  // Short line: seed mean of bars 1..5 is 30; the next step gives (150 - 30 + 60) / 5 = 36,
  // stored three elements ahead.
  EXPECT_EQ(e.BLShort[9], 36.0f);
  EXPECT_EQ(e.BLShort[8], 0.0f);
}

TEST(MedianIndicators, ConstantSeries) {
  ChartEngine e;
  e.ReplaceBars(ConstantBars(80, 1234));
  e.Sys_ZQ_CalcAO();
  e.Sys_ZQ_CalcAC();
  e.sys_ZQ_CalcBL();
  e.sys_ZQ_calcAlig();
  for (int32_t i = 1; i <= 80; ++i) {
    EXPECT_EQ(e.AO[i], 0.0f);
    EXPECT_EQ(e.AC[i], 0.0f);
  }
  for (const auto* line : {&e.BLLong, &e.BLMedium, &e.BLShort})
    for (float v : *line) EXPECT_TRUE(v == 0.0f || v == 1234.0f);
  EXPECT_EQ(e.BLLong[88], 1234.0f);
  for (size_t i = 1; i < e.AligUp.size(); ++i) {
    EXPECT_EQ(e.AligUp[i], 0.0f);
    EXPECT_EQ(e.AligDn[i], 0.0f);
  }
}

TEST(MedianIndicators, OverflowIsReportedAndKeepsWhatWasStored) {
  ErrorLog log;
  PriceSeries bars = Rising(60);
  bars.H[50] = 2147483000;
  bars.L[50] = 2147000000;
  ChartEngine e;
  e.ReplaceBars(bars);
  e.Sys_ZQ_CalcAO();
  e.Sys_ZQ_CalcAC();
  EXPECT_EQ(log.Count("Chart: Sys_ZQ_CalcAO"), 1);
  EXPECT_EQ(log.Count("Chart: Sys_ZQ_CalcAC"), 1);
  EXPECT_NE(e.AO[49], 0.0f);  // bars before the failing one were stored
  EXPECT_EQ(e.AO[50], 0.0f);
  EXPECT_EQ(Extent(e.AC), std::make_pair(0, 0));  // its local AO failed before any AC
}

TEST(MedianIndicators, GreenRedCode) {
  ChartEngine e;
  e.ReplaceBars(Rising(45));
  e.AO.assign(46, 0.0f);
  e.AC.assign(46, 0.0f);
  e.AO[38] = 1, e.AO[39] = 5, e.AO[40] = 6, e.AO[41] = 4, e.AO[42] = 4, e.AO[43] = 5;
  e.AC[38] = 1, e.AC[39] = 5, e.AC[40] = 7, e.AC[41] = 3, e.AC[42] = 2, e.AC[43] = 1;
  EXPECT_EQ(e.Sys_ZQ_GreenRed(39), 0);   // never before bar 40
  EXPECT_EQ(e.Sys_ZQ_GreenRed(40), 1);   // both rose
  EXPECT_EQ(e.Sys_ZQ_GreenRed(41), -1);  // both fell
  EXPECT_EQ(e.Sys_ZQ_GreenRed(42), 0);   // AO unchanged
  EXPECT_EQ(e.Sys_ZQ_GreenRed(43), 0);   // moved apart
  ErrorLog log;
  EXPECT_EQ(e.Sys_ZQ_GreenRed(46), 0);  // beyond the bars: reported, 0
  EXPECT_EQ(log.Count("Chart: Sys_ZQ_GreenRed"), 1);
}

TEST(Fractals, MarksOfTheWrittenExamples) {
  struct Case {
    std::vector<int32_t> highs;
    std::vector<int32_t> up;
  } cases[] = {
      {{1, 2, 5, 2}, {0, 0, 0, 0, 0}},                         // Z = 4: no marks
      {{1, 2, 5, 2, 1}, {0, 0, 0, 1, 0, 0}},                   // bar 3
      {{1, 2, 5, 5, 2, 1}, {0, 0, 0, 0, 1, 0, 0}},             // the later of two equal highs
      {{1, 2, 5, 4, 6, 3, 2}, {0, 0, 0, 0, 0, 1, 0, 0}},       // bar 3 fails on the right
      {{1, 2, 5, 5, 5, 2, 1}, {0, 0, 0, 0, 0, 1, 0, 0}},       // a plateau marks its last bar
      {{5, 4, 4, 4, 4, 3}, {0, 0, 0, 0, 0, 0, 0}},             // equal bars never mark
  };
  for (const auto& c : cases) {
    std::vector<int32_t> lows(c.highs.size(), 0);
    const PriceSeries bars = BarsFrom(c.highs, lows);
    std::vector<int32_t> up, dn;
    CalcFractalMarks(bars, bars.BarCount(), up, dn);
    EXPECT_EQ(up, c.up);
  }
  // Down marks mirror the up marks; a bar can carry both.
  const PriceSeries both = BarsFrom({1, 2, 9, 2, 1}, {5, 4, 1, 4, 5});
  std::vector<int32_t> up, dn;
  CalcFractalMarks(both, 5, up, dn);
  EXPECT_EQ(up[3], 1);
  EXPECT_EQ(dn[3], 1);
}

TEST(Fractals, OnlyBarsUpToTheZoomEndCount) {
  const PriceSeries bars = BarsFrom({1, 2, 3, 4, 5, 9, 4, 3, 2}, std::vector<int32_t>(9, 0));
  ChartEngine e;
  e.ReplaceBars(bars);
  e.ppv[PPVZoomStart] = 1;
  e.ppv[PPVZoomEnd] = 7;
  e.Sys_ZQ_CalcFractal();
  EXPECT_EQ(e.FracUp.size(), 8u);
  EXPECT_EQ(e.FracUp[6], 0);  // stands out only against bar 8, beyond Z
  e.ppv[PPVZoomEnd] = 9;
  e.Sys_ZQ_CalcFractal();
  EXPECT_EQ(e.FracUp[6], 1);
}

TEST(WaveSpanAndEO, SpanOf120BarsIsAOWithinRounding) {
  const PriceSeries bars = RandomBars(200, 3, 2);
  ChartEngine e;
  e.ReplaceBars(bars);
  e.Sys_ZQ_CalcAO();
  e.ppv[PPVZoomStart] = 1;
  e.ppv[PPVZoomEnd] = 200;
  e.ElliottBegBar = 1;
  e.ElliottEndBar = 120;
  e.Sys_ZQ_CalcEO();
  EXPECT_EQ(e.EOStartBar, 1);
  EXPECT_EQ(e.EOEndBar, 120);
  EXPECT_EQ(e.EO[34], 0.0f);  // from max(start, 35)
  for (int32_t i = 35; i <= 200; ++i) EXPECT_NEAR(e.EO[i], e.AO[i], 1e-3 * (1 + std::fabs(e.AO[i]))) << i;
}

TEST(WaveSpanAndEO, SpanChoiceAndEmptySpans) {
  const PriceSeries bars = RandomBars(150, 9, 0);
  struct Case {
    int32_t beg, end, s, z;
    bool empty;
    int32_t wantStart;  // 0: the automatic span
  } cases[] = {
      {20, 0, 1, 150, false, 0},    // one mark: automatic span
      {90, 40, 1, 150, false, 0},   // end before beginning: automatic
      {20, 149, 1, 100, false, 0},  // a mark beyond Z: automatic
      {50, 50, 1, 150, true, 0},    // one bar: nothing
      {0, 0, 80, 80, true, 0},      // one visible bar: nothing
      {10, 130, 1, 150, false, 10},
  };
  for (const auto& c : cases) {
    ChartEngine e;
    e.ReplaceBars(bars);
    e.EOStartBar = e.EOEndBar = -7;
    e.ElliottBegBar = c.beg;
    e.ElliottEndBar = c.end;
    e.ppv[PPVZoomStart] = c.s;
    e.ppv[PPVZoomEnd] = c.z;
    e.Sys_ZQ_CalcEO();
    bool any = false;
    for (float v : e.EO) any = any || v != 0.0f;
    if (c.empty) {
      EXPECT_FALSE(any);
      EXPECT_EQ(e.EOStartBar, -7);  // kept from before
    } else {
      EXPECT_NE(e.EOStartBar, -7);
      if (c.wantStart) {
        EXPECT_EQ(e.EOStartBar, c.wantStart);
      }
    }
  }
  // 360 bars of span need 102 bars of history: with Z = 100 every value stays 0.
  PriceSeries wide = RandomBars(400, 4, 1);
  ChartEngine g;
  g.ReplaceBars(wide);
  g.ElliottBegBar = 1;
  g.ElliottEndBar = 360;
  g.ppv[PPVZoomStart] = 1;
  g.ppv[PPVZoomEnd] = 360;
  g.Sys_ZQ_CalcEO();
  EXPECT_EQ(g.EOStartBar, 1);
  EXPECT_EQ(g.EOEndBar, 360);
  bool any = false;
  for (int32_t i = 1; i <= 102; ++i) any = any || g.EO[i] != 0.0f;
  EXPECT_FALSE(any);
}

// A falling wave moves its high point back over equal highs (not before S or bar 1) and its low
// point on over equal lows (not past Z); a rising wave keeps both points.
TEST(WaveSpanAndEO, PointsOfRisingAndFallingWaves) {
  struct Case {
    const char* what;
    std::vector<int32_t> highBars, lowBars;  // bars with the high 150, bars with the low 50
    int32_t s, z, beg, end;                  // beg/end: the user's span, 0 for the visible bars
    int32_t start, stop;
  } cases[] = {
      {"falling", {10, 11, 12}, {40, 41, 42}, 1, 60, 0, 0, 10, 42},
      {"rising", {40, 41, 42}, {10, 11, 12}, 1, 60, 0, 0, 10, 42},
      {"falling, the high point held at S", {1, 2, 3}, {40, 41}, 2, 60, 0, 0, 2, 41},
      {"falling, the low point held at Z", {10, 11}, {58, 59, 60}, 1, 59, 0, 0, 10, 59},
      {"the user's falling wave", {10, 11, 12}, {40, 41, 42}, 1, 60, 12, 40, 10, 42},
      {"the user's span read as rising from the closes", {40, 41, 42}, {10, 11, 12}, 1, 60, 12, 40, 12, 40},
  };
  for (const auto& c : cases) {
    std::vector<int32_t> h(60, 120), l(60, 100);
    for (int32_t b : c.highBars) h[static_cast<size_t>(b - 1)] = 150;
    for (int32_t b : c.lowBars) l[static_cast<size_t>(b - 1)] = 50;
    ChartEngine e;
    e.ReplaceBars(BarsFrom(h, l));
    e.ppv[PPVZoomStart] = c.s;
    e.ppv[PPVZoomEnd] = c.z;
    e.ElliottBegBar = c.beg;
    e.ElliottEndBar = c.end;
    e.Sys_ZQ_CalcEO();
    EXPECT_EQ(e.EOStartBar, c.start) << c.what;
    EXPECT_EQ(e.EOEndBar, c.stop) << c.what;
  }
}

TEST(TickSize, EstimateAndItsNoStepMark) {
  ChartEngine e;
  e.ReplaceBars(RandomBars(2, 1, 0));
  e.CalcTickSize_Gen(0);
  EXPECT_EQ(e.Ticksize, kTickNotFound);  // two bars: nothing examined
  e.ReplaceBars(ConstantBars(50, 700));
  e.CalcTickSize_Gen(0);
  EXPECT_EQ(e.Ticksize, kTickNotFound);  // every pair equal
  EXPECT_EQ(e.EffectiveTick(), 1);       // levels still lie one unit beyond the price

  // Prices in steps of 0.25 at divisor 100: 25 once any pair differs by one step.
  std::vector<int32_t> h, l;
  for (int32_t i = 0; i < 30; ++i) {
    h.push_back(10000 + 100 * (i % 3));
    l.push_back(9900 + 100 * (i % 3));
  }
  PriceSeries quarters = BarsFrom(h, l);
  for (int32_t i = 1; i <= 30; ++i) quarters.C[i] = quarters.L[i] + 50;
  e.ReplaceBars(quarters);
  e.CalcTickSize_Gen(0);
  EXPECT_EQ(e.Ticksize, 50);
  quarters.C[10] = quarters.L[10] + 25;
  e.ReplaceBars(quarters);
  e.CalcTickSize_Gen(0);
  EXPECT_EQ(e.Ticksize, 25);
  // A difference that does not fit 32 bits: reported, tick 0.
  ErrorLog log;
  quarters.H[5] = 2147483647;
  quarters.L[5] = -2147483647;
  e.ReplaceBars(quarters);
  e.CalcTickSize_Gen(0);
  EXPECT_EQ(e.Ticksize, 0);
  EXPECT_EQ(log.Count("Chart: CalcTickSize_Gen"), 1);
}

// The estimate as written: pair by pair, each difference a checked 32-bit subtraction; -1
// where that raised the overflow error.
int64_t LiteralTickSize(const PriceSeries& bars, int32_t first, int32_t last) {
  int64_t tick = kTickNotFound;
  for (int32_t i = first; i <= last; ++i) {
    const int32_t H[3] = {bars.H[i], bars.H[i + 1], bars.H[i + 2]}, L[3] = {bars.L[i], bars.L[i + 1], bars.L[i + 2]},
                  C[3] = {bars.C[i], bars.C[i + 1], bars.C[i + 2]};
    std::vector<std::pair<int32_t, int32_t>> pairs = {{H[0], C[0]}, {L[0], C[0]}};
    for (int k = 1; k <= 2; ++k)
      for (auto p : {std::pair{C[0], H[k]}, {C[0], L[k]}, {H[0], H[k]}, {L[0], L[k]}, {H[0], L[k]}, {L[0], H[k]}, {C[0], C[k]}})
        pairs.push_back(p);
    for (const auto& [a, b] : pairs) {
      const int64_t d = static_cast<int64_t>(a) - b;
      if (d > INT32_MAX || d <= INT32_MIN) return -1;
      if ((d < 0 ? -d : d) < tick && a != b) tick = d < 0 ? -d : d;
    }
  }
  return tick;
}

TEST(TickSize, BarsSideBySideGiveTheWrittenEstimate) {
  for (int shape = 0; shape < 4; ++shape)
    for (const int64_t scale : {int64_t{1}, int64_t{977}, int64_t{1000003}}) {
      PriceSeries bars = RandomBars(400, 50 + static_cast<uint32_t>(shape), shape);
      for (int32_t i = 1; i <= 400; ++i)
        for (auto* v : {&bars.H, &bars.L, &bars.C})
          (*v)[i] = static_cast<int32_t>(std::clamp<int64_t>((*v)[i] * scale - 1000000000, INT32_MIN, INT32_MAX));
      for (const int32_t lastBar : {0, 150, 400}) {
        const int32_t first = lastBar > 100 ? lastBar - 100 : 1, last = lastBar > 100 ? lastBar - 2 : 398;
        const int64_t want = LiteralTickSize(bars, first, last);
        if (want < 0) {
          EXPECT_THROW(EstimateTickSize(bars, lastBar), VbError) << shape << " " << scale << " " << lastBar;
        } else {
          EXPECT_EQ(EstimateTickSize(bars, lastBar), want) << shape << " " << scale << " " << lastBar;
        }
      }
    }
  // A difference beyond 32 bits counts only inside the bars examined.
  PriceSeries wide = RandomBars(400, 9, 1);
  wide.H[250] = 2100000000;
  wide.L[251] = -2100000000;
  for (const int32_t lastBar : {0, 260, 400}) {
    const int32_t first = lastBar > 100 ? lastBar - 100 : 1, last = lastBar > 100 ? lastBar - 2 : 398;
    const int64_t want = LiteralTickSize(wide, first, last);
    EXPECT_EQ(want < 0, lastBar != 400);
    if (want < 0) {
      EXPECT_THROW(EstimateTickSize(wide, lastBar), VbError);
    } else {
      EXPECT_EQ(EstimateTickSize(wide, lastBar), want);
    }
  }
  // A difference of exactly -2^31 fits a 32-bit subtraction, but not its magnitude.
  PriceSeries edge = RandomBars(20, 3, 0);
  edge.C[7] = INT32_MIN;
  edge.H[7] = 0;
  EXPECT_THROW(EstimateTickSize(edge, 0), VbError);
}

// Closes on the lows: the smallest step is the 5 between neighbouring highs.
PriceSeries Steps(const std::vector<int32_t>& h, const std::vector<int32_t>& l) {
  PriceSeries s = BarsFrom(h, l);
  for (int32_t i = 1; i <= s.BarCount(); ++i) s.C[i] = s.L[i];
  return s;
}

TEST(TickSize, SavedValueOrEstimate) {
  struct Case {
    const char* security;
    const char* saved;  // nullptr: no key
    int divisor;
    int32_t want;
    int told;   // the damaged value told once (a message, no error report)
  } cases[] = {
      {"ACME", "0.25", 100, 25, 0},
      {"ACME", "0.25", 1, 0, 0},       // 0.25 rounds to 0
      {"ACME", "0", 100, 5, 0},        // 0: the estimate
      {"ACME", nullptr, 100, 5, 0},
      {"ACME", "abc", 100, 5, 1},      // no number: told, the estimate
      {"ACME", "1e12", 100, 5, 1},     // does not fit: told, the estimate
  };
  std::vector<int32_t> h, l;
  for (int32_t i = 0; i < 20; ++i) {
    h.push_back(1000 + 5 * (i % 2));
    l.push_back(990);
  }
  for (const auto& c : cases) {
    FreshSettings settings;
    ErrorLog log;
    int told = 0;
    AppServices().msgBox = [&](const std::string&, int, const std::string&) { return ++told, static_cast<int>(vbOK); };
    if (c.saved) Settings().SaveSetting("Ticksize", std::string(c.security) + "-SYM", c.saved);
    ChartEngine e;
    e.ReplaceBars(Steps(h, l));
    e.ppv[PPVSecurity] = c.security;
    e.ppv[PPVSymbol] = "SYM";
    e.ppv[PPVPriceDivisor] = c.divisor;
    e.ChooseTickSize();
    EXPECT_EQ(e.Ticksize, c.want) << (c.saved ? c.saved : "none");
    e.ChooseTickSize();  // a second zoom tells no more
    AppServices().msgBox = nullptr;
    EXPECT_EQ(log.Count("Chart: Sys_ZQ_NewZoomSelection"), 0);
    EXPECT_EQ(told, c.told) << (c.saved ? c.saved : "none");
  }
  // The key is the whole join trimmed: a blank at the end of the name stays before the hyphen.
  FreshSettings settings;
  Settings().SaveSetting("Ticksize", "ACME -SYM", "0.5");
  ChartEngine e;
  e.ReplaceBars(Steps(h, l));
  e.ppv[PPVSecurity] = " ACME ";
  e.ppv[PPVSymbol] = "SYM ";
  e.ppv[PPVPriceDivisor] = 100;
  e.ChooseTickSize();
  EXPECT_EQ(e.Ticksize, 50);
}

}  // namespace
}  // namespace vantaro::testing

namespace vantaro::testing {
namespace {

// AO, AC and the balance lines exactly as written: every add in double rounded to single,
// one bar and one line after another.
struct WrittenForms {
  std::vector<float> ao, ac, bl13, bl8, bl5;
  explicit WrittenForms(const PriceSeries& b) {
    const int32_t n = b.BarCount();
    auto median = [&](int32_t j) { return (static_cast<double>(b.H[j]) + b.L[j]) / 2.0; };
    ao.assign(static_cast<size_t>(n) + 1, 0.0f);
    ac = ao;
    for (int32_t i = 34; i <= n && n > 34; ++i) {
      float fast = 0.0f, slow = 0.0f;
      for (int32_t j = i - 4; j <= i; ++j) fast = static_cast<float>(static_cast<double>(fast) + median(j));
      for (int32_t j = i - 33; j <= i; ++j) slow = static_cast<float>(static_cast<double>(slow) + median(j));
      const float f = static_cast<float>(static_cast<double>(fast) / 5.0);
      const float s = static_cast<float>(static_cast<double>(slow) / 34.0);
      ao[i] = static_cast<float>(static_cast<double>(f) - static_cast<double>(s));
    }
    for (int32_t i = 39; i <= n && n > 34; ++i) {
      float sum = 0.0f;
      for (int32_t j = i - 4; j <= i; ++j) sum = static_cast<float>(static_cast<double>(sum) + ao[j]);
      ac[i] = static_cast<float>(static_cast<double>(ao[i]) - static_cast<double>(sum) / 5.0);
    }
    auto line = [&](int period, int shift, std::vector<float>& out) {
      out.assign(static_cast<size_t>(n) + 9, 0.0f);
      if (n <= period) return;
      auto med = [&](int32_t i) { return static_cast<double>(b.L[i]) + static_cast<double>(b.H[i] - b.L[i]) / 2.0; };
      float acc = 0.0f;
      for (int32_t i = 1; i <= period; ++i) acc = static_cast<float>(static_cast<double>(acc) + med(i));
      float sum = acc, avg = static_cast<float>(static_cast<double>(acc) / period);
      for (int32_t j = period + 1; j <= n; ++j) {
        sum = static_cast<float>((static_cast<double>(sum) - static_cast<double>(avg)) + med(j));
        avg = static_cast<float>(static_cast<double>(sum) / period);
        out[static_cast<size_t>(j + shift)] = avg;
      }
    };
    line(13, 8, bl13);
    line(8, 5, bl8);
    line(5, 3, bl5);
  }
};

void ExpectSameBits(const std::vector<float>& got, const std::vector<float>& want, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < got.size(); ++i) {
    uint32_t g, w;
    std::memcpy(&g, &got[i], 4);
    std::memcpy(&w, &want[i], 4);
    ASSERT_EQ(g, w) << what << " element " << i;
  }
}

TEST(MedianIndicators, OscillatorsAndLinesEqualTheWrittenFormsBitForBit) {
  struct Case {
    const char* name;
    int shape;       // RandomBars shape, or -1 flat, -2 halves on a trend
    int64_t scale, offset;
  } cases[] = {
      {"walk", 0, 1, 0},          {"trend", 1, 1, 0},           {"waves", 2, 1, 0},
      {"jumps", 3, 1, 0},         {"flat", -1, 1, 0},           {"halves", -2, 1, 0},
      {"below 2^23", 0, 1, (1 << 23) - 3000}, {"above 2^23", -2, 1, (1 << 23) + 7},
      {"walk above 2^23", 3, 3001, 1},        {"far above", 0, 300000, 3},
  };
  for (const auto& c : cases)
    for (int32_t n : {33, 34, 35, 40, 47, 1003}) {
      PriceSeries b = c.shape >= 0 ? RandomBars(n, 21, c.shape) : ConstantBars(n, 2000);
      for (int32_t i = 1; i <= n; ++i) {
        if (c.shape == -2) b.H[i] += 1 + i % 5, b.L[i] += i % 5;  // odd H + L: medians end in a half
        b.H[i] = static_cast<int32_t>(b.H[i] * c.scale + c.offset + (c.scale > 1 ? c.offset : 0));
        b.L[i] = static_cast<int32_t>(b.L[i] * c.scale + c.offset);
      }
      const WrittenForms want(b);
      std::vector<float> ao, ac, bl13, bl8, bl5;
      CalcAOSeries(b, ao);
      CalcACFromAO(ao, n, ac);
      CalcBalanceLines(b, bl13, bl8, bl5);
      const std::string what = std::string(c.name) + " N " + std::to_string(n);
      ExpectSameBits(ao, want.ao, what + " AO");
      ExpectSameBits(ac, want.ac, what + " AC");
      ExpectSameBits(bl13, want.bl13, what + " long line");
      ExpectSameBits(bl8, want.bl8, what + " medium line");
      ExpectSameBits(bl5, want.bl5, what + " short line");
    }
}

}  // namespace
}  // namespace vantaro::testing
