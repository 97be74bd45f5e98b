// The engine's costs at the size of real histories: the first calculation of a new chart, the
// oscillators and balance lines, one-step zooms and scrolls, and the memory a chart keeps.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/engine/random_walk.h"
#include "common/services.h"
#include "engine/chart_engine.h"
#include "engine/indicators.h"

namespace vantaro {
namespace {

PPV Request() {
  PPV request;
  request[PPVPriceDivisor] = 100;
  return request;
}

// Prices around 5,000.00 (stored units far below 2^23), or around 90,000.00 (above 2^23,
// medians often ending in a half), by the second argument.
PriceSeries Walk(int32_t n, bool high) { return RandomWalkSeries(n, 7, high ? 9000000 : 500000); }

void BM_FirstCalculation(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  const PriceSeries bars = Walk(n, state.range(1) != 0);
  for (auto _ : state) {
    ChartEngine engine;
    RunFirstCalculation(engine, Request(), bars);
    benchmark::DoNotOptimize(engine.signalTable.Row(n));
  }
}
BENCHMARK(BM_FirstCalculation)
    ->ArgNames({"bars", "above2^23"})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({1000000, 0})
    ->Args({100000, 1})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond);

// What a peer indicator library computes for the same bars: AO, AC and three smoothed
// median lines (with the gator from them), 100,000 bars.
void BM_OscillatorsAndLines(benchmark::State& state) {
  const PriceSeries bars = Walk(100000, false);
  std::vector<float> ao, ac, bl13, bl8, bl5, up, dn;
  for (auto _ : state) {
    CalcAOSeries(bars, ao);
    CalcACFromAO(ao, bars.BarCount(), ac);
    CalcBalanceLines(bars, bl13, bl8, bl5);
    CalcAligSeries(bl13, bl8, bl5, up, dn);
    benchmark::DoNotOptimize(up.data());
  }
}
BENCHMARK(BM_OscillatorsAndLines)->Unit(benchmark::kMillisecond);

// The window end moved one bar back and on again: fractals, EO and the value ranges; the rows
// are computed.
void BM_ZoomEndOneBarBack(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  ChartEngine engine;
  RunFirstCalculation(engine, Request(), Walk(n, false));
  int32_t z = n;
  for (auto _ : state) {
    z = z == n ? n - 1 : n;
    engine.ppv[PPVZoomEnd] = z;
    engine.Launch_NewZoomSelection();
    benchmark::DoNotOptimize(engine.IWYMax[IWPrice]);
  }
}
BENCHMARK(BM_ZoomEndOneBarBack)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// One-bar steps of the window end over a rising stretch, where every bar is a new highest high:
// each step moves the wave span's end by one bar, so its period and both means change with
// every step. The end goes back bar by bar over the stretch and on again. The slowest step is
// reported beside the mean.
void BM_WaveSpanEndStep(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0)), rise = 3000;
  PriceSeries bars = Walk(n, state.range(1) != 0);
  const int32_t top = *std::max_element(bars.H.begin() + 1, bars.H.end());
  for (int32_t k = 0; k < rise; ++k) {
    const int32_t i = n - rise + 1 + k;
    bars.H[i] = top + 100 * (k + 1);
    bars.L[i] = std::min(bars.L[i], bars.H[i]);
  }
  ChartEngine engine;
  RunFirstCalculation(engine, Request(), bars);
  int32_t z = n, step = -1;
  double slowest = 0;
  for (auto _ : state) {
    if (z + step > n || z + step <= n - rise) step = -step;
    z += step;
    const auto began = std::chrono::steady_clock::now();
    engine.ppv[PPVZoomEnd] = z;
    engine.Launch_NewZoomSelection();
    benchmark::DoNotOptimize(engine.EO.data());
    slowest = std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
  }
  state.counters["slowest_ms"] = slowest;
}
BENCHMARK(BM_WaveSpanEndStep)
    ->ArgNames({"bars", "above2^23"})
    ->Args({100000, 0})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond);

// A 300-bar window scrolled one bar at a time through a million bars.
void BM_Scroll300BarWindow(benchmark::State& state) {
  const int32_t n = 1000000;
  ChartEngine engine;
  RunFirstCalculation(engine, Request(), Walk(n, false));
  int32_t s = n / 2;
  for (auto _ : state) {
    s = s + 1 + 300 > n ? n / 2 : s + 1;
    engine.ppv[PPVZoomStart] = s;
    engine.ppv[PPVZoomEnd] = s + 299;
    engine.Launch_NewZoomSelection();
    benchmark::DoNotOptimize(engine.IWYMax[IWEO]);
  }
}
BENCHMARK(BM_Scroll300BarWindow)->Unit(benchmark::kMillisecond);

// The window end moved one bar on, onto a row not computed yet: also a signal run (bar
// colours, the new row and its position). The untimed set-up of each step (a new signal
// table, the window one bar back) costs far more than the step itself (about 40 ms at
// 100,000 bars), so a fixed number of steps keeps the run short.
void BM_ZoomEndOneBarOn(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  PPV request = Request();
  request[PPVDisplayPeriods] = 0;
  ChartEngine engine;
  RunFirstCalculation(engine, request, Walk(n, false));
  for (auto _ : state) {
    state.PauseTiming();
    engine.RecreateSignalTable();
    engine.ppv[PPVZoomEnd] = n - 1;
    engine.Launch_NewZoomSelection();
    engine.ppv[PPVZoomEnd] = n;
    state.ResumeTiming();
    engine.Launch_NewZoomSelection();
    benchmark::DoNotOptimize(engine.signalTable.Row(n));
  }
}
BENCHMARK(BM_ZoomEndOneBarOn)->Arg(100000)->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomEndOneBarOn)->Arg(1000000)->Iterations(5)->Unit(benchmark::kMillisecond);

// The heap one chart's engine keeps after its first calculation, per bar (the bars included),
// and the highest heap use on the way.
void BM_MemoryPerBar(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  const PriceSeries bars = Walk(n, false);
  double kept = 0;
  for (auto _ : state) {
    malloc_trim(0);
    auto inUse = [] {
      const auto info = mallinfo2();
      return info.uordblks + info.hblkhd;  // small blocks and the mapped large ones
    };
    const size_t before = inUse();
    auto engine = std::make_unique<ChartEngine>();
    RunFirstCalculation(*engine, Request(), bars);
    kept = static_cast<double>(inUse() - before) / n;
    benchmark::DoNotOptimize(engine->signalTable.Row(n));
  }
  state.counters["bytes_per_bar"] = kept;
}
BENCHMARK(BM_MemoryPerBar)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The EO means' window sums of a million bars shown whole, as the first show all of a
// million-bar chart works them out (later ones find them kept): the counts of a wave span
// over the whole window, for every bar from the slow count's on, with the medians singles
// (second argument 0) or not.
void BM_WholeWindowSums(benchmark::State& state) {
  const int32_t n = 1000000, fast = 41667, slow = 283333;
  const PriceSeries bars = Walk(n, state.range(0) != 0);
  std::vector<double> m(static_cast<size_t>(n) + 1, 0.0);
  for (int32_t j = 1; j <= n; ++j) m[static_cast<size_t>(j)] = (static_cast<double>(bars.H[j]) + bars.L[j]) / 2.0;
  std::vector<float> singles;
  if (SingleMedians(m, 1, n))
    for (const double v : m) singles.push_back(static_cast<float>(v));
  std::vector<float> fastSums(static_cast<size_t>(n) + 1), slowSums(fastSums.size());
  for (auto _ : state) {
    WindowSumsPair(m, singles.empty() ? nullptr : singles.data(), fast, slow, slow + 1, n, fastSums.data() + slow + 1,
                   slowSums.data() + slow + 1);
    benchmark::DoNotOptimize(slowSums.data());
  }
}
BENCHMARK(BM_WholeWindowSums)->ArgName("above2^23")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantaro

BENCHMARK_MAIN();
