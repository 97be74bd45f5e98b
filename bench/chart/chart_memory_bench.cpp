// The heap one chart window keeps, per bar, and the cost of a scroll step in it. The heap: bars handed over as the Open window hands a load
// over (LoadFile + SelectData done, the bars moved into the chart), the chart created through
// Globals.CreateNewChart in an offscreen frame and drawn once. Counters, in bytes a bar:
//   with_load   the chart as CreateNewChart returns, the open run still going
//   chart       the chart alone once the run is over (bars, engine, date axis, pane images)
//   peak        the highest heap use on the way, sampled at every yield
// The engine's own share is bench_engine's BM_MemoryPerBar; the pane images are the same for
// any length (the 1,000-bar case shows them).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

#include "chart/chart_registry.h"
#include "chart/chart_window.h"
#include "chart/fixture_chart.h"
#include "common/services.h"
#include "common/settings.h"
#include "platform/application.h"
#include "platform/window.h"

namespace vantaro {
namespace {

size_t HeapInUse() {
  const auto info = mallinfo2();
  return info.uordblks + info.hblkhd;  // small blocks and the mapped large ones
}

// Settings in memory, a shown frame for the charts, and modal windows closed as they open.
void ShowChartFrame(MdiForm& frame) {
  SetSettings(std::make_unique<MemorySettingsStore>());
  frame.Move(0, 0, 15000 * 2, 11000 * 2);
  frame.Show();
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  ChartEnv().frame = [&frame] { return &frame; };
  SetModalHook([](Form& f) { f.Unload(); });
}

void BM_ChartMemoryPerBar(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  MdiForm frame("Main");
  ShowChartFrame(frame);
  size_t peak = 0;
  auto pump = AppServices().doEvents;
  AppServices().doEvents = [&] {
    peak = std::max(peak, HeapInUse());
    pump();
  };
  double withLoad = 0, chart = 0, highest = 0;
  for (auto _ : state) {
    malloc_trim(0);
    const size_t before = HeapInUse();
    peak = before;
    {
      const FixtureSpec want{"n", n, 0};
      PriceSeries loaded = MakeFixtureSeries(want.period, n, 3);
      Globals::CreateNewChart(MakeFixtureRequest(want), std::move(loaded), 1);
      withLoad = static_cast<double>(HeapInUse() - before) / n;
    }
    malloc_trim(0);
    chart = static_cast<double>(HeapInUse() - before) / n;
    highest = static_cast<double>(std::max(peak, HeapInUse()) - before) / n;
    DestroyAllCharts();
  }
  state.counters["with_load"] = withLoad;
  state.counters["chart"] = chart;
  state.counters["peak"] = highest;
  AppServices().doEvents = pump;
  SetModalHook(nullptr);
  ChartEnv() = ChartEnvironment{};
}
BENCHMARK(BM_ChartMemoryPerBar)->Arg(1000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

// A 300-bar window scrolled one bar at a time through a million bars of an open chart, as the
// chart asks its engine for it (the engine's own share is bench_engine's
// BM_Scroll300BarWindow): the chart hands its bars over only when they changed.
void BM_ChartScroll300BarWindow(benchmark::State& state) {
  const int32_t n = 1000000;
  MdiForm frame("Main");
  ShowChartFrame(frame);
  Chart* chart = Globals::CreateNewChart(MakeFixtureRequest(FixtureSpec{"n", n, 300}), MakeFixtureSeries("n", n, 3), 1);
  if (!chart) {
    state.SkipWithError("no chart");
    return;
  }
  PPV& ppv = chart->core().ppv;
  int32_t s = n / 2;
  for (auto _ : state) {
    s = s + 1 + 300 > n ? n / 2 : s + 1;
    ppv[PPVZoomStart] = s;
    ppv[PPVZoomEnd] = s + 299;
    chart->Launch_NewZoomSelection();
  }
  DestroyAllCharts();
  SetModalHook(nullptr);
  ChartEnv() = ChartEnvironment{};
}
BENCHMARK(BM_ChartScroll300BarWindow)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantaro
