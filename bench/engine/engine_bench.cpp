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

// The window end moved one bar back: fractals, EO and the value ranges; the rows are computed.
void BM_ZoomEndOneBarBack(benchmark::State& state) {
  const PriceSeries bars = RandomWalkSeries(kBars, 7);
  PPV request;
  request[PPVPriceDivisor] = 100;
  ChartEngine engine;
  RunFirstCalculation(engine, request, bars);
  int32_t z = kBars;
  for (auto _ : state) {
    z = z == kBars ? kBars - 1 : kBars;
    engine.ppv[PPVZoomEnd] = z;
    engine.Launch_NewZoomSelection();
    benchmark::DoNotOptimize(engine.IWYMax[IWPrice]);
  }
}
BENCHMARK(BM_ZoomEndOneBarBack)->Unit(benchmark::kMillisecond);

// The window end moved one bar on, onto a row not computed yet: also a signal run (bar
// colours, the new row and its position).
void BM_ZoomEndOneBarOn(benchmark::State& state) {
  const PriceSeries bars = RandomWalkSeries(kBars, 7);
  PPV request;
  request[PPVPriceDivisor] = 100;
  request[PPVDisplayPeriods] = 0;
  ChartEngine engine;
  RunFirstCalculation(engine, request, bars);
  for (auto _ : state) {
    state.PauseTiming();
    engine.RecreateSignalTable();
    engine.ppv[PPVZoomEnd] = kBars - 1;
    engine.Launch_NewZoomSelection();
    engine.ppv[PPVZoomEnd] = kBars;
    state.ResumeTiming();
    engine.Launch_NewZoomSelection();
    benchmark::DoNotOptimize(engine.signalTable.Row(kBars));
  }
}
BENCHMARK(BM_ZoomEndOneBarOn)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantaro

BENCHMARK_MAIN();
