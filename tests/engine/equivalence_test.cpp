// The indexed walks of the engine against the bar-by-bar walks on random series: fractal
// marks, EO and every cell of the signal table, in one run and in runs split by zoom moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <tuple>

#include "common/vb.h"

#include "engine/indicators.h"
#include "engine/signal_run.h"
#include "engine/walk_index.h"
#include "literal_rows.h"
#include "literal_walks.h"
#include "engine_fixture.h"

namespace vantaro::testing {
namespace {

uint32_t Bits(float v) {
  uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// Runs the signal rows with the literal walks on a copy of the engine's inputs.
void LiteralRun(const ChartEngine& src, ChartEngine& dst, int32_t z) {
  LiteralFractals(dst.bars, z, dst.FracUp, dst.FracDn);
  LiteralWalks walks(dst);
  int32_t row = 0;
  const int32_t tick = src.EffectiveTick();
  RunSignalRows(dst, walks, z, RunSwitches::From(dst.ppv), tick, row);
}

void CopyInputs(const ChartEngine& src, ChartEngine& dst) {
  dst.ppv.CopyFrom(src.ppv);
  dst.bars = src.bars;
  dst.AO = src.AO;
  dst.AC = src.AC;
  dst.BLLong = src.BLLong;
  dst.BLMedium = src.BLMedium;
  dst.BLShort = src.BLShort;
  dst.Ticksize = src.Ticksize;
  dst.signalTable.Redim(src.BarCount());
}

void ExpectSameTable(const SignalTable& a, const SignalTable& b, const std::string& what) {
  ASSERT_EQ(a.Rows(), b.Rows());
  for (int32_t r = 1; r <= a.Rows(); ++r)
    for (int c = 0; c < kSignalColumns; ++c)
      ASSERT_EQ(a.at(r, c), b.at(r, c)) << what << " row " << r << " column " << c;
}

struct SwitchSet {
  const char* name;
  std::vector<std::pair<int, const char*>> values;
};

const SwitchSet kSwitchSets[] = {
    {"defaults", {}},
    {"all exits", {{PPVZQPLVCautiousExitInc, "1"}, {PPVZQPLCautiousExitInc, "1"}, {PPVZQPLRConfidentExitInc, "1"}}},
    {"no fractals", {{PPVZQFInc, "0"}, {PPVZQPLCautiousExitInc, "1"}}},
    {"longs only", {{PPVZQShortsInc, "0"}, {PPVZQPLRConfidentExitInc, "1"}}},
};

TEST(EngineEquivalence, IndexedWalksGiveTheLiteralTable) {
  FreshSettings settings;
  for (int shape = 0; shape < 4; ++shape)
    for (uint32_t seed = 1; seed <= 4; ++seed)
      for (const auto& set : kSwitchSets) {
        const PriceSeries bars = RandomBars(420, seed * 31 + static_cast<uint32_t>(shape), shape);
        ChartEngine engine;
        PPV request = Request();
        RunFirstCalculation(engine, request, bars);
        for (const auto& [index, value] : set.values) engine.ppv[index] = value;
        engine.RecreateSignalTable();
        engine.Sys_ZQ_CalcTrades();

        ChartEngine literal;
        CopyInputs(engine, literal);
        LiteralRun(engine, literal, bars.BarCount());
        ExpectSameTable(engine.signalTable, literal.signalTable,
                        std::string(set.name) + " shape " + std::to_string(shape) + " seed " + std::to_string(seed));
      }
}

TEST(EngineEquivalence, SplitRunsMatchTheLiteralSplitRuns) {
  FreshSettings settings;
  for (int shape = 0; shape < 4; ++shape) {
    const PriceSeries bars = RandomBars(360, 77 + static_cast<uint32_t>(shape), shape);
    ChartEngine engine;
    PPV request = Request();
    RunFirstCalculation(engine, request, bars);
    ChartEngine literal;
    CopyInputs(engine, literal);
    engine.RecreateSignalTable();
    for (int32_t z : {150, 151, 260, 360}) {
      engine.ppv[PPVZoomEnd] = z;
      engine.Sys_ZQ_CalcTradesforNewZoom();
      LiteralRun(engine, literal, z);
    }
    ExpectSameTable(engine.signalTable, literal.signalTable, "shape " + std::to_string(shape));
  }
}

// The engine's table and that of the row rules written out apart, run to each zoom end in turn
// with the switches of `set` (each run starting with its hit flags clear), cell for cell.
void ExpectRowsWrittenApartAgree(const PriceSeries& bars, const SwitchSet& set, const std::vector<int32_t>& ends,
                                 const std::string& what) {
  ChartEngine engine;
  RunFirstCalculation(engine, Request(), bars);
  for (const auto& [index, value] : set.values) engine.ppv[index] = value;
  engine.RecreateSignalTable();
  ChartEngine written;
  CopyInputs(engine, written);
  for (const int32_t z : ends) {
    engine.ppv[PPVZoomEnd] = z;
    engine.Sys_ZQ_CalcTradesforNewZoom();
    LiteralFractals(written.bars, z, written.FracUp, written.FracDn);
    LiteralRows(written, engine.EffectiveTick()).Run(z);
  }
  ExpectSameTable(engine.signalTable, written.signalTable, what);
}

// The row rules written out apart from the engine's row code give the engine's table, cell for
// cell, for every switch set, in one run and in runs split by zoom moves.
TEST(EngineEquivalence, RowsWrittenApartGiveTheSameTable) {
  FreshSettings settings;
  const SwitchSet sets[] = {
      kSwitchSets[0], kSwitchSets[1], kSwitchSets[2], kSwitchSets[3],
      {"no zones, no oscillators", {{PPVZQZInc, "0"}, {PPVZQAOInc, "0"}, {PPVZQACInc, "0"}}},
      {"oscillators only", {{PPVZQFInc, "0"}, {PPVZQBLInc, "0"}, {PPVZQPLVCautiousExitInc, "1"}}},
  };
  for (int shape = 0; shape < 4; ++shape)
    for (uint32_t seed = 1; seed <= 3; ++seed)
      for (const auto& set : sets)
        for (const bool split : {false, true}) {
          const std::string what = std::string(set.name) + " shape " + std::to_string(shape) + " seed " +
                                   std::to_string(seed) + (split ? " split" : "");
          ExpectRowsWrittenApartAgree(RandomBars(500, seed * 17 + static_cast<uint32_t>(shape), shape), set,
                                      split ? std::vector<int32_t>{120, 121, 300, 500} : std::vector<int32_t>{500}, what);
        }
}

// Series made of ties: long plateaus (AO and AC exactly flat and 0, runs of equal highs and
// lows), bars drawn from three prices, and a regular zigzag that marks a fractal every few bars.
PriceSeries TiedBars(int32_t n, uint32_t seed, int shape) {
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  PriceSeries s;
  s.Resize(n);
  int32_t price = 2000, left = 0;
  for (int32_t i = 1; i <= n; ++i) {
    int32_t h, l, o, c;
    if (shape == 0) {
      if (left-- <= 0) left = pick(0, 45), price += pick(-4, 4) * 5;
      h = price + 5, l = price - 5, o = c = price;
      if (pick(0, 9) == 0) h += 5, c += 5;
    } else if (shape == 1) {
      const int32_t a = 100 + 5 * pick(0, 2), b = 100 + 5 * pick(0, 2);
      h = std::max(a, b) + 5, l = std::min(a, b);
      o = pick(0, 1) ? l : h, c = o == l ? h : l;
    } else {
      price += (i / (3 + static_cast<int32_t>(seed % 4))) % 2 ? 7 : -6;
      h = price + 3, l = price - 3, o = price - 1, c = price + 1;
    }
    s.O[i] = o, s.H[i] = h, s.L[i] = l, s.C[i] = c;
    s.V[i] = 100 + pick(0, 49);
    s.D[i] = 40000 + i;
  }
  return s;
}

TEST(EngineEquivalence, RowsWrittenApartGiveTheSameTableOverTies) {
  FreshSettings settings;
  for (int shape = 0; shape < 3; ++shape)
    for (uint32_t seed = 1; seed <= 2; ++seed)
      for (const auto& set : kSwitchSets)
        for (const bool split : {false, true}) {
          const std::string what = std::string(set.name) + " shape " + std::to_string(shape) + " seed " +
                                   std::to_string(seed) + (split ? " split" : "");
          ExpectRowsWrittenApartAgree(TiedBars(500, seed, shape), set,
                                      split ? std::vector<int32_t>{90, 91, 333, 500} : std::vector<int32_t>{500}, what);
        }
}

// A long run works out its fractal and oscillator walks ahead, in parts side by side; the table
// is the one of rows walked as they come (a fresh index, nothing prepared), also when a walk
// in a later part ends the run with an overflow.
TEST(EngineEquivalence, RowsPreparedInPartsGiveTheTableOfRowsWalkedAsTheyCome) {
  FreshSettings settings;
  ErrorLog log;
  const int32_t n = 70000;
  for (int shape = 0; shape < 4; ++shape)
    for (bool overflow : {false, true}) {
      PriceSeries bars = RandomBars(n, 501 + static_cast<uint32_t>(shape), shape);
      if (overflow) {
        // A high no level above fits: the fractal levels of the bars after it overflow.
        bars.H[52000] = INT32_MAX;
        bars.C[52000] = bars.O[52000] = bars.H[52001];
      }
      for (const auto& set : kSwitchSets) {
        ChartEngine engine;
        RunFirstCalculation(engine, Request(), bars);
        for (const auto& [index, value] : set.values) engine.ppv[index] = value;
        engine.RecreateSignalTable();
        engine.Sys_ZQ_CalcTrades();
        const std::string what = "shape " + std::to_string(shape) + (overflow ? " overflow " : " ") + set.name;

        ChartEngine walked;
        CopyInputs(engine, walked);
        walked.FracUp = engine.FracUp;
        walked.FracDn = engine.FracDn;
        WalkIndex index;
        index.BeginRun(walked, n);
        int32_t row = 0, failed = 0;
        try {
          RunSignalRows(walked, index, n, RunSwitches::From(walked.ppv), engine.EffectiveTick(), row);
        } catch (const VbError& e) {
          EXPECT_EQ(e.number(), kErrOverflow) << what;
          failed = row;
          std::memset(walked.signalTable.Row(row), 0, sizeof(int32_t) * kSignalColumns);
        }
        EXPECT_EQ(failed != 0, overflow) << what;
        if (overflow) {
          EXPECT_GE(failed, 52000) << what;
        }
        ExpectSameTable(engine.signalTable, walked.signalTable, what);
      }
    }
}

// Runs a few bars at a time keep the row blocks of their walks and the bar colours from one
// run to the next: they follow the rows computed since, a re-created table and new colours.
TEST(EngineEquivalence, RunsKeepRowBlocksAndColoursOnlyWhileTheyHold) {
  FreshSettings settings;
  for (int shape = 0; shape < 4; ++shape) {
    const PriceSeries bars = RandomBars(360, 91 + static_cast<uint32_t>(shape), shape);
    ChartEngine engine;
    RunFirstCalculation(engine, Request(), bars);
    for (int round = 0; round < 2; ++round) {
      if (round == 1) {
        engine.ppv[PPVZQOHLCBullish] = 11;
        engine.ppv[PPVZQOHLCSquatEnabled] = 1;
        engine.ppv[PPVZQOHLCSquatColor] = 44;
      }
      engine.RecreateSignalTable();
      ChartEngine literal;
      CopyInputs(engine, literal);
      for (int32_t z : {120, 121, 122, 123, 200, 201, 300, 359, 360}) {
        engine.ppv[PPVZoomEnd] = z;
        engine.Sys_ZQ_CalcTradesforNewZoom();
        LiteralRun(engine, literal, z);
      }
      const std::string what = "shape " + std::to_string(shape) + " round " + std::to_string(round);
      ExpectSameTable(engine.signalTable, literal.signalTable, what);
      // A new chart with these colours from the start.
      for (int index : {PPVZQOHLCBullish, PPVZQOHLCSquatEnabled, PPVZQOHLCSquatColor})
        Settings().SaveSetting("Indicators", PPVName(index), engine.ppv[index].Text());
      ChartEngine fresh;
      RunFirstCalculation(fresh, Request(), bars);
      EXPECT_EQ(engine.BarColor, fresh.BarColor) << what;
    }
  }
}

TEST(EngineEquivalence, FractalMarksMatchTheLiteralWalks) {
  for (int shape = 0; shape < 4; ++shape)
    for (uint32_t seed = 1; seed <= 6; ++seed) {
      const PriceSeries bars = RandomBars(300, seed, shape);
      for (int32_t z : {4, 5, 6, 150, 300}) {
        std::vector<int32_t> up, dn, litUp, litDn;
        CalcFractalMarks(bars, z, up, dn);
        LiteralFractals(bars, z, litUp, litDn);
        EXPECT_EQ(up, litUp) << "shape " << shape << " z " << z;
        EXPECT_EQ(dn, litDn) << "shape " << shape << " z " << z;
      }
    }
  // The engine keeps its marks and moves them with the zoom end, a step or a jump at a time.
  for (int shape = 0; shape < 4; ++shape) {
    PriceSeries bars = RandomBars(300, 40 + static_cast<uint32_t>(shape), shape);
    for (int32_t i = 200; i <= 230; ++i) bars.H[i] = bars.H[200], bars.L[i] = bars.L[200];  // a plateau
    ChartEngine e;
    e.ReplaceBars(bars);
    e.ppv[PPVZoomStart] = 1;
    for (int32_t z : {300, 299, 298, 299, 150, 151, 152, 4, 7, 6, 5, 231, 229, 232, 300, 2, 300}) {
      e.ppv[PPVZoomEnd] = z;
      e.Sys_ZQ_CalcFractal();
      std::vector<int32_t> litUp, litDn;
      LiteralFractals(bars, z, litUp, litDn);
      ASSERT_EQ(e.FracUp, litUp) << "shape " << shape << " z " << z;
      ASSERT_EQ(e.FracDn, litDn) << "shape " << shape << " z " << z;
    }
  }
  // Plateaus: long runs of equal prices are passed over, not walked one by one.
  const PriceSeries flat = ConstantBars(200, 1000);
  std::vector<int32_t> up, dn, litUp, litDn;
  CalcFractalMarks(flat, 200, up, dn);
  LiteralFractals(flat, 200, litUp, litDn);
  EXPECT_EQ(up, litUp);
  EXPECT_EQ(dn, litDn);
}

// EO exactly as written: newest-first sums, rounded to single after each addition.
std::vector<float> LiteralMean(const PriceSeries& bars, double p, int32_t z) {
  std::vector<float> out(static_cast<size_t>(z) + 1, 0.0f);
  const double q = std::floor(p);
  for (int32_t i = static_cast<int32_t>(q) + 1; i <= z; ++i) {
    if (q >= 1) {
      float s = 0.0f;
      for (int32_t j = i; j >= i - static_cast<int32_t>(q) + 1; --j) s = static_cast<float>(s + MedianHL(bars, j));
      s = static_cast<float>(s + (static_cast<double>(static_cast<float>(p)) - q) * MedianHL(bars, i - static_cast<int32_t>(q)));
      out[i] = static_cast<float>(s / p);
    } else {
      out[i] = static_cast<float>(MedianHL(bars, i));
    }
  }
  return out;
}

TEST(EngineEquivalence, EOMatchesTheLiteralSumsBitForBit) {
  struct Case {
    int32_t beg, end;
    int32_t scale;  // large prices take the double-precision path
  } cases[] = {{10, 129, 1}, {5, 700, 1}, {1, 900, 1}, {30, 52, 1}, {3, 420, 40000}, {200, 250, 1},
               {1, 1000, 4190}, {2, 999, 4197}};  // medians just below and above 2^23
  for (const auto& c : cases) {
    PriceSeries bars = RandomBars(1000, 5, 3);
    for (int32_t i = 1; i <= bars.BarCount(); ++i) {
      bars.H[i] = bars.H[i] * c.scale + (c.scale > 1 ? 1 : 0);
      bars.L[i] *= c.scale;
    }
    ChartEngine e;
    e.ReplaceBars(bars);
    e.ppv[PPVZoomStart] = 1;
    e.ppv[PPVZoomEnd] = 1000;
    e.ElliottBegBar = c.beg;
    e.ElliottEndBar = c.end;
    e.Sys_ZQ_CalcEO();
    const float k = static_cast<float>((c.end - c.beg + 1) / 120.0);
    const auto a5 = LiteralMean(bars, 5.0 * k, 1000), a34 = LiteralMean(bars, 34.0 * k, 1000);
    const int32_t q34 = static_cast<int32_t>(std::floor(34.0 * k));
    for (int32_t i = 1; i <= 1000; ++i) {
      const float want = (i > q34 && i >= c.beg) ? static_cast<float>(static_cast<double>(a5[i]) - a34[i]) : 0.0f;
      uint32_t got, exp;
      std::memcpy(&got, &e.EO[i], 4);
      std::memcpy(&exp, &want, 4);
      ASSERT_EQ(got, exp) << "span " << c.beg << ".." << c.end << " bar " << i;
    }
    // Moving the zoom end reuses the means and gives the same values.
    e.ppv[PPVZoomEnd] = 999;
    e.Sys_ZQ_CalcEO();
    e.ppv[PPVZoomEnd] = 1000;
    e.Sys_ZQ_CalcEO();
    if (q34 < 1000 && c.beg <= 1000) {
      const float want = static_cast<float>(static_cast<double>(a5[1000]) - a34[1000]);
      EXPECT_EQ(e.EO[1000], want);
    }
  }
}

// The price range as written: bar by bar, the prices of a bar and then its lines.
std::pair<double, double> LiteralPriceRange(const ChartEngine& e, int32_t s, int32_t z, double margin) {
  double top = e.bars.H[s], bottom = e.bars.L[s];
  auto take = [&](const std::vector<float>& line, int32_t i) {
    const double v = line[i];
    if (v == 0) return;
    if (v > top) top = RoundHalfEven(v);
    if (v < bottom) bottom = RoundHalfEven(v);
  };
  for (int32_t i = s + 1; i <= z; ++i) {
    if (e.bars.H[i] > top) top = e.bars.H[i];
    if (e.bars.L[i] < bottom) bottom = e.bars.L[i];
    take(e.BLLong, i);
    take(e.BLMedium, i);
    take(e.BLShort, i);
  }
  for (int32_t i = z + 1; margin > 0 && i <= z + std::min(margin, 8.0); ++i) {
    take(e.BLLong, i);
    if (i <= z + 5) take(e.BLMedium, i);
    if (i <= z + 3) take(e.BLShort, i);
  }
  const int32_t* r = e.signalTable.Row(z);
  for (int col : {1, 9, 2, 8, 3, 7, 4, 6}) {
    if (r[col] == 0) continue;
    const double v = std::fabs(static_cast<double>(r[col]));
    if (col <= 4 && v > top) top = v;
    if (col > 5 && v < bottom) bottom = v;
  }
  if (top == bottom) top += 1, bottom -= 1;
  return {top, bottom};
}

TEST(EngineEquivalence, PriceRangeMatchesTheBarByBarRange) {
  FreshSettings settings;
  for (int shape = 0; shape < 4; ++shape) {
    ChartEngine e;
    RunFirstCalculation(e, Request(), RandomBars(300, 13 + static_cast<uint32_t>(shape), shape));
    for (auto [s, z] : {std::pair{1, 300}, {40, 41}, {100, 250}, {290, 292}, {5, 5}}) {
      for (double margin : {0.0, 3.0, 8.0, 20.0}) {
        e.ppv[PPVRightMargin] = margin;
        e.ppv[PPVZoomStart] = s;
        e.ppv[PPVZoomEnd] = z;
        e.Launch_NewZoomSelection();
        const auto [top, bottom] = LiteralPriceRange(e, s, z, margin);
        EXPECT_EQ(e.IWYMax[IWPrice], static_cast<float>(top)) << shape << " " << s << ".." << z;
        EXPECT_EQ(e.IWYMin[IWPrice], static_cast<float>(bottom)) << shape << " " << s << ".." << z;
      }
    }
  }
}

}  // namespace
}  // namespace vantaro::testing

namespace vantaro::testing {
namespace {

// An oscillator's range as written: bar by bar, each value beyond the range rounded into it.
std::pair<double, double> LiteralOscillatorRange(const std::vector<float>& v, int32_t from, int32_t z) {
  double hi = 0, lo = 0;
  for (int32_t i = std::max(from, 0); i <= z && static_cast<size_t>(i) < v.size(); ++i) {
    if (v[i] > hi) hi = RoundHalfEven(v[i]);
    if (v[i] < lo) lo = RoundHalfEven(v[i]);
  }
  if (hi == lo) hi += 1, lo -= 1;
  return {hi, lo};
}

// The wave span and EO as written, for window s..z: the newest highest high, the oldest
// lowest low, and the two means summed one median at a time.
std::vector<float> LiteralEO(const PriceSeries& bars, int32_t s, int32_t z) {
  std::vector<float> eo(static_cast<size_t>(bars.BarCount()) + 1, 0.0f);
  int32_t high = s, low = s;
  for (int32_t i = s; i <= z; ++i) {
    if (bars.H[i] >= bars.H[high]) high = i;
    if (bars.L[i] < bars.L[low]) low = i;
  }
  if (low == high) return eo;
  if (high < low) {
    while (high != s && high != 1 && bars.H[high - 1] == bars.H[high]) --high;
    while (low != z && bars.L[low + 1] == bars.L[low]) ++low;
  }
  const int32_t start = std::min(low, high), end = std::max(low, high);
  const float k = static_cast<float>((end - start + 1) / 120.0);
  const auto a5 = LiteralMean(bars, 5.0 * k, z), a34 = LiteralMean(bars, 34.0 * k, z);
  const int32_t q34 = static_cast<int32_t>(std::floor(34.0 * k));
  for (int32_t i = std::max(q34 + 1, start); i <= z; ++i)
    eo[i] = static_cast<float>(static_cast<double>(a5[i]) - a34[i]);
  return eo;
}

// The wave span's end moved a bar at a time over a rising stretch, back and on again and by
// jumps: each step changes the period, and the means come from sums kept, from the next count
// up or down, or afresh. Every step's EO is the literal one, at price levels with exact
// single medians, medians ending in halves just above 2^23 stored units, and far above it.
TEST(EngineEquivalence, WaveSpanStepsMatchTheLiteralEO) {
  struct Level {
    int32_t base, step;
    bool halves;
  } levels[] = {{2000, 3, false}, {(1 << 23) - 9000, 5, false}, {(1 << 23) + 1, 7, true}, {300000000, 90001, true}};
  for (const auto& level : levels) {
    const int32_t n = 1400, rise = 120;
    PriceSeries bars = RandomBars(n, 21, 0);
    for (int32_t i = 1; i <= n; ++i) {
      // A slow climb, so that window sums pass powers of two, and a last stretch of new highs.
      const int32_t lift = i * level.step / 4 + (i > n - rise ? (i - n + rise) * level.step * 40 : 0);
      bars.L[i] = level.base + (bars.L[i] - 50) * level.step + lift;
      bars.H[i] = std::max(bars.L[i], level.base + (bars.H[i] - 50) * level.step + lift) + (level.halves ? 1 : 0);
      bars.C[i] = bars.L[i];
    }
    ChartEngine e;
    e.ReplaceBars(bars);
    e.ppv[PPVZoomStart] = 1;
    std::vector<int32_t> ends;
    for (int32_t z = n; z > n - 60; --z) ends.push_back(z);
    for (int32_t z = n - 59; z <= n - 30; ++z) ends.push_back(z);
    for (const int32_t z : {n - 100, n - 99, n - 101, n, n - 1, n - 2, n - 3, n - 2}) ends.push_back(z);
    for (const int32_t z : ends) {
      e.ppv[PPVZoomEnd] = z;
      e.Sys_ZQ_CalcEO();
      const std::vector<float> eo = LiteralEO(bars, 1, z);
      ASSERT_EQ(e.EO.size(), eo.size());
      for (size_t i = 0; i < eo.size(); ++i)
        ASSERT_EQ(Bits(e.EO[i]), Bits(eo[i])) << "level " << level.base << " end " << z << " bar " << i;
    }
  }
}

// Windows of thousands of bars take their ranges and the wave span from block extremes; the
// window moves by a bar, by a block and across block edges.
TEST(EngineEquivalence, LongWindowsMatchTheBarByBarScans) {
  FreshSettings settings;
  PriceSeries bars = RandomBars(9000, 77, 3);
  for (int32_t i = 5000; i <= 5600; ++i) bars.H[i] = bars.H[5000], bars.L[i] = bars.L[5000];  // a plateau
  bars.H[4700] = bars.H[6100] = 99000;  // two equal highest highs
  bars.L[300] = bars.L[8800] = 1;        // two equal lowest lows
  ChartEngine e;
  RunFirstCalculation(e, Request(), bars);
  struct Window {
    int32_t s, z;
  } windows[] = {{1, 9000}, {1, 8999}, {2, 9000}, {257, 4352}, {256, 4351}, {300, 8800}, {301, 8799},
                 {4700, 9000}, {4701, 8999}, {1000, 5100}, {1, 4096}, {4000, 8191}};
  for (const auto& w : windows) {
    e.ppv[PPVZoomStart] = w.s;
    e.ppv[PPVZoomEnd] = w.z;
    e.ppv[PPVRightMargin] = 8;
    e.Launch_NewZoomSelection();
    const std::string where = std::to_string(w.s) + ".." + std::to_string(w.z);
    const auto [top, bottom] = LiteralPriceRange(e, w.s, w.z, 8);
    EXPECT_EQ(e.IWYMax[IWPrice], static_cast<float>(top)) << where;
    EXPECT_EQ(e.IWYMin[IWPrice], static_cast<float>(bottom)) << where;
    const std::vector<float> eo = LiteralEO(bars, w.s, w.z);
    ASSERT_EQ(e.EO.size(), eo.size());
    for (size_t i = 0; i < eo.size(); ++i) ASSERT_EQ(e.EO[i], eo[i]) << where << " bar " << i;
    for (auto [series, kind, from] : {std::tuple{&e.AO, IWAO, w.s}, {&e.AC, IWAC, w.s},
                                      {&e.EO, IWEO, std::max(w.s, e.EOStartBar)}}) {
      const auto [hi, lo] = LiteralOscillatorRange(*series, from, w.z);
      EXPECT_EQ(e.IWYMax[kind], static_cast<float>(hi)) << where << " pane " << kind;
      EXPECT_EQ(e.IWYMin[kind], static_cast<float>(lo)) << where << " pane " << kind;
    }
    double up = 0, down = 0, vtop = 1;
    for (int32_t i = w.s; i <= w.z + 5; ++i) {
      if (e.AligUp[i] > up) up = RoundHalfEven(e.AligUp[i]);
      if (i <= w.z + 3 && e.AligDn[i] > down) down = RoundHalfEven(e.AligDn[i]);
    }
    for (int32_t i = w.s; i <= w.z; ++i) vtop = std::max<double>(vtop, bars.V[i]);
    EXPECT_EQ(e.IWYMax[IWGator], static_cast<float>(up == 0 ? 1 : up)) << where;
    EXPECT_EQ(e.IWYMin[IWGator], static_cast<float>(down == 0 ? -1 : -down)) << where;
    EXPECT_EQ(e.IWYMax[IWVolume], static_cast<float>(vtop)) << where;
  }
}

}  // namespace
}  // namespace vantaro::testing
