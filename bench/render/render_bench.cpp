// Drawing time of the price pane and of a full six-pane redraw on raster surfaces.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>

#include "raster_host.h"

using namespace vantaro;
using namespace vantaro::testing;

namespace {

void BM_PricePane2000Candles(benchmark::State& st) {
  SampleChart chart = MakeSampleChart(2400);
  chart.ppv[PPVMainFormat] = 3;
  // Bars 401 to 2400 make 2,000 visible candles.
  chart.SetZoom(401, 2400);
  // One pane of 1600 x 900.
  chart.panes.IWVisible = {0, -1, 0, 0, 0, 0, 0};
  chart.panes.IWHeight[1] = 1;
  // RasterHost takes 15 from the width, leaving 1600, and from the height 8 for the top margin, 25
  // for the date strip and 4 + 4 for gaps, leaving 900 for the one visible pane.
  RasterHost host(chart, 1615, 900 + 8 + 25 + 8);
  PaneRenderer renderer;
  std::vector<bool> redraw(7, false), repaint(7, false);
  const PaneRenderInputs in = chart.Inputs();
  for (auto _ : st) {
    // Set again on every pass, so each draw is asked for in full even if the one before cleared
    // the flag.
    redraw[1] = true;
    renderer.Sys_ZQ_DrawInnerWindows(in, host, {&redraw, &repaint});
  }
  st.counters["width"] = host.pane(1)->DeviceWidth();
  st.counters["height"] = host.pane(1)->DeviceHeight();
}
BENCHMARK(BM_PricePane2000Candles)->Unit(benchmark::kMillisecond);

void BM_SixPanes10000Bars(benchmark::State& st) {
  SampleChart chart = MakeSampleChart(10000);
  chart.ppv[PPVMainFormat] = 3;
  chart.SetZoom(1, 10000);
  RasterHost host(chart, 1615, 941);
  PaneRenderer renderer;
  std::vector<bool> redraw(7, false), repaint(7, false);
  const PaneRenderInputs in = chart.Inputs();
  for (auto _ : st) {
    for (int k = 1; k <= 6; ++k) redraw[static_cast<size_t>(k)] = true;
    for (int k = 1; k <= 6; ++k) renderer.Sys_ZQ_DrawInnerWindows(in, host, {&redraw, &repaint});
  }
}
BENCHMARK(BM_SixPanes10000Bars)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The application object has to exist before anything draws text and must outlive the benchmark
  // run. It also takes Qt's own options out of argv before Google Benchmark parses the rest.
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
