// The first calculation of a new chart and a zoom recalculation after moving its end by one
// bar, on a 100,000-bar random walk.
#include <benchmark/benchmark.h>

#include "bench/engine/random_walk.h"
#include "common/services.h"
#include "engine/chart_engine.h"

namespace vantaro {
namespace {

constexpr int32_t kBars = 100000;

void BM_FirstCalculation(benchmark::State& state) {
  const PriceSeries bars = RandomWalkSeries(kBars, 7);
  PPV request;
  request[PPVPriceDivisor] = 100;
  for (auto _ : state) {
    ChartEngine engine;
    RunFirstCalculation(engine, request, bars);
    benchmark::DoNotOptimize(engine.signalTable.Row(kBars));
  }
}
BENCHMARK(BM_FirstCalculation)->Unit(benchmark::kMillisecond);

// Moving the end one bar back (computed rows: fractals, EO and ranges only) and forward again
// onto a row that is computed afresh (the signal run walks every row for the position).
void BM_ZoomEndByOneBar(benchmark::State& state) {
  const PriceSeries bars = RandomWalkSeries(kBars, 7);
  PPV request;
  request[PPVPriceDivisor] = 100;
  ChartEngine engine;
  RunFirstCalculation(engine, request, bars);
  bool back = true;
  for (auto _ : state) {
    if (back) {
      engine.ppv[PPVZoomEnd] = kBars - 1;
    } else {
      for (int c = 0; c < kSignalColumns; ++c) engine.signalTable.Row(kBars)[c] = 0;
      engine.ppv[PPVZoomEnd] = kBars;
    }
    back = !back;
    engine.Launch_NewZoomSelection();
    benchmark::DoNotOptimize(engine.IWYMax[IWPrice]);
  }
}
BENCHMARK(BM_ZoomEndByOneBar)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantaro

BENCHMARK_MAIN();
