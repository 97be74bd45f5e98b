// The engine's code paths: the program takes the widest this machine has, and every path
// gives the same chart bit for bit; EO end to end over a quarter of a million bars, where the
// passes are shared out among the helper threads, is the sum as written on every bar.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <thread>

#include "engine/code_path.h"
#include "engine/indicators.h"
#include "engine_fixture.h"

namespace vantaro::testing {
namespace {

// Restores the path a test found.
struct KeepCodePath {
  CodePath saved = ActiveCodePath();
  ~KeepCodePath() { SelectCodePath(saved); }
};

std::vector<uint32_t> Bits(const std::vector<float>& v) {
  std::vector<uint32_t> out(v.size());
  if (!v.empty()) std::memcpy(out.data(), v.data(), v.size() * sizeof(float));
  return out;
}

TEST(CodePaths, TheWidestRunnablePathIsTakenAndOthersCanBeChosen) {
  KeepCodePath keep;
  const std::vector<CodePath> paths = RunnableCodePaths();
  ASSERT_FALSE(paths.empty());
  EXPECT_EQ(paths.back(), CodePath::kScalar);  // every machine runs one value at a time
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
  __builtin_cpu_init();
  EXPECT_TRUE(CodePathRuns(CodePath::kSse));
  EXPECT_EQ(CodePathRuns(CodePath::kAvx2), static_cast<bool>(__builtin_cpu_supports("avx2")));
  EXPECT_EQ(CodePathRuns(CodePath::kAvx512), static_cast<bool>(__builtin_cpu_supports("avx512f")));
#endif
  for (CodePath p : paths) {
    EXPECT_TRUE(SelectCodePath(p)) << CodePathName(p);
    EXPECT_EQ(ActiveCodePath(), p);
  }
  for (CodePath p : {CodePath::kAvx512, CodePath::kAvx2})
    if (!CodePathRuns(p)) {
      EXPECT_FALSE(SelectCodePath(p)) << CodePathName(p);
      EXPECT_EQ(ActiveCodePath(), paths.back());
    }
}

// Everything a chart shows after its first calculation and a few zoom moves.
struct ChartBits {
  std::vector<std::vector<uint32_t>> series;
  std::vector<std::vector<int32_t>> marks;
  std::vector<int32_t> table;
  std::vector<uint32_t> ranges;
  int32_t tick = 0;
  bool operator==(const ChartBits&) const = default;
};

ChartBits Calculate(const PriceSeries& bars) {
  ChartEngine e;
  RunFirstCalculation(e, Request(), bars);
  ChartBits b;
  const int32_t n = bars.BarCount();
  for (auto [s, z] : {std::pair{1, n}, {n / 3, n - 7}, {n / 2, n / 2 + 300}, {1, n - 1}, {1, n}}) {
    e.ppv[PPVZoomStart] = s;
    e.ppv[PPVZoomEnd] = z;
    e.Launch_NewZoomSelection();
    for (int k = 1; k <= 6; ++k) {
      b.ranges.push_back(std::bit_cast<uint32_t>(e.IWYMax[static_cast<size_t>(k)]));
      b.ranges.push_back(std::bit_cast<uint32_t>(e.IWYMin[static_cast<size_t>(k)]));
    }
    b.series.push_back(Bits(e.EO));
  }
  for (const auto* s : {&e.AO, &e.AC, &e.BLLong, &e.BLMedium, &e.BLShort, &e.AligUp, &e.AligDn}) b.series.push_back(Bits(*s));
  b.marks = {e.FracUp, e.FracDn, e.BarColor};
  for (int32_t r = 1; r <= e.signalTable.Rows(); ++r)
    for (int c = 0; c < kSignalColumns; ++c) b.table.push_back(e.signalTable.at(r, c));
  b.tick = e.EffectiveTick();
  return b;
}

// Series of every shape, long enough for block extremes and walks prepared in parts, with
// prices whose medians are exact singles and prices far above, whose medians are not.
TEST(CodePaths, EveryPathGivesTheSameChartBitForBit) {
  FreshSettings settings;
  ErrorLog log;  // a run whose profit outgrows 32 bits ends there, on every path alike
  KeepCodePath keep;
  const std::vector<CodePath> paths = RunnableCodePaths();
  for (int shape = 0; shape < 4; ++shape)
    for (const int32_t scale : {1, 4500}) {
      PriceSeries bars = RandomBars(shape == 3 ? 70000 : 6000, 700 + static_cast<uint32_t>(shape), shape);
      for (int32_t i = 1; i <= bars.BarCount(); ++i)
        for (auto* p : {&bars.O, &bars.H, &bars.L, &bars.C}) (*p)[i] = (*p)[i] * scale + (scale > 1 && p == &bars.H ? 1 : 0);
      std::vector<ChartBits> got;
      for (CodePath p : paths) {
        ASSERT_TRUE(SelectCodePath(p));
        got.push_back(Calculate(bars));
      }
      for (size_t k = 1; k < got.size(); ++k)
        EXPECT_TRUE(got[k] == got[0]) << "shape " << shape << " scale " << scale << ": " << CodePathName(paths[k])
                                      << " differs from " << CodePathName(paths[0]);
    }
}

// EO as written for a wave span of beg..end and every bar up to z: newest-first sums of the
// medians rounded to single after each add, the fractional term, the division. Each bar is
// its own, so the bars are shared among a few threads of the test's own.
std::vector<float> LiteralEOOfSpan(const PriceSeries& bars, int32_t beg, int32_t end, int32_t z) {
  const float k = static_cast<float>((end - beg + 1) / 120.0);
  const double p5 = 5.0 * k, p34 = 34.0 * k;
  const int32_t q5 = static_cast<int32_t>(std::floor(p5)), q34 = static_cast<int32_t>(std::floor(p34));
  std::vector<double> m(static_cast<size_t>(bars.BarCount()) + 1, 0.0);
  for (int32_t j = 1; j <= bars.BarCount(); ++j) m[j] = MedianHL(bars, j);
  auto mean = [&](int32_t i, double p, int32_t q) {
    float s = 0.0f;
    for (int32_t j = i; j >= i - q + 1; --j) s = static_cast<float>(s + m[j]);
    s = static_cast<float>(s + (static_cast<double>(static_cast<float>(p)) - q) * m[i - q]);
    return static_cast<float>(s / p);
  };
  std::vector<float> eo(m.size(), 0.0f);
  const int32_t first = std::max(q34 + 1, beg);
  const unsigned threads = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t)
    pool.emplace_back([&, t] {
      for (int32_t i = first + static_cast<int32_t>(t); i <= z; i += static_cast<int32_t>(threads))
        eo[i] = static_cast<float>(static_cast<double>(mean(i, p5, q5)) - mean(i, p34, q34));
    });
  for (auto& th : pool) th.join();
  return eo;
}

// Over a quarter of a million bars the first pass, the means and the steps of the wave span
// (sums of the next count up and down) are shared out among the helper threads; with medians
// that are no singles, above 2^23, the long window is summed by binades. Every bar of EO is
// the written sum, at each step.
TEST(CodePaths, EOOverAQuarterMillionBarsIsTheWrittenSumOnEveryBar) {
  const int32_t n = (1 << 18) + 6000;
  struct Level {
    int32_t base, scale;
    bool halves;
    int32_t span;  // the wave span: k = span / 120
  } levels[] = {{3000, 1, false, 1200}, {(1 << 23) + 1, 3, true, 4600}};
  for (const auto& level : levels) {
    SCOPED_TRACE(level.base);
    PriceSeries bars = RandomBars(n, 4242, 3);
    for (int32_t i = 1; i <= n; ++i) {
      bars.L[i] = level.base + bars.L[i] * level.scale;
      bars.H[i] = std::max(bars.L[i], level.base + bars.H[i] * level.scale) + (level.halves ? 1 : 0);
      bars.C[i] = bars.L[i];
      bars.O[i] = bars.H[i];
    }
    bars.C[100] = 1;  // the span runs up from bar 100, so its start is the lower close
    ChartEngine e;
    e.ReplaceBars(bars);
    e.ppv[PPVZoomStart] = 1;
    e.ppv[PPVZoomEnd] = n;
    e.ElliottBegBar = 100;
    // The span moved on by a few bars and then back past its start: the sums of the next
    // count up, then of the next count down, come from those kept.
    for (const int32_t span : {level.span, level.span + 4, level.span - 4}) {
      e.ElliottEndBar = 100 + span - 1;
      e.Sys_ZQ_CalcEO();
      const std::vector<float> want = LiteralEOOfSpan(bars, 100, 100 + span - 1, n);
      ASSERT_EQ(e.EO.size(), want.size());
      for (size_t i = 0; i < want.size(); ++i)
        ASSERT_EQ(std::bit_cast<uint32_t>(e.EO[i]), std::bit_cast<uint32_t>(want[i])) << "span " << span << " bar " << i;
    }
  }
}

}  // namespace
}  // namespace vantaro::testing
