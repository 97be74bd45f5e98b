// A long visible history drawn on screen against the same drawing on raster surfaces: six
// panes of 100,000 visible bars, on the picture boxes of a shown window (AutoRedraw on, as the
// chart's panes are) with the drawing's yields letting Qt paint, and on plain raster images.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <array>
#include <cstdlib>
#include <memory>

#include "platform/application.h"
#include "platform/controls.h"
#include "platform/window.h"
#include "raster_host.h"

using namespace vantaro;
using namespace vantaro::testing;

namespace {

constexpr int kWidth = 1615, kHeight = 941;

// The panes as picture boxes of one shown form, placed as the raster host places them.
class ScreenHost : public PaneHost {
 public:
  explicit ScreenHost(const SampleChart& chart) : layout_(chart, kWidth, kHeight), form_("Chart") {
    form_.Move(0, 0, kWidth * 15, (kHeight + 30) * 15);
    for (int k = 1; k <= 6; ++k) {
      RasterSurface* r = layout_.pane(k);
      if (!r) continue;
      auto& box = form_.Add<PictureBox>(nullptr, "InnerWindow", k);
      box.Move(8 * 15, layout_.paneTop(k) * 15, r->DeviceWidth() * 15, r->DeviceHeight() * 15);
      box.SetAutoRedraw(true);
      boxes_[static_cast<size_t>(k)] = &box;
    }
    form_.Show();
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
  }
  Surface* InnerWindow(int kind) override { return kind >= 1 && kind <= 6 ? boxes_[static_cast<size_t>(kind)] : nullptr; }
  int32_t DateStripWidthPixels() const override { return layout_.stripWidth(); }
  bool AbortDrawing() const override { return false; }
  PictureBox* box(int k) { return boxes_[static_cast<size_t>(k)]; }

 private:
  RasterHost layout_;
  Form form_;
  std::array<PictureBox*, 7> boxes_{};
};

SampleChart& Chart() {
  static SampleChart chart = [] {
    SampleChart c = MakeSampleChart(100000);
    c.ppv[PPVMainFormat] = 3;
    c.SetZoom(1, 100000);
    return c;
  }();
  return chart;
}

// A million bars, all visible, in the default bar style (OHLC).
SampleChart& Million() {
  static SampleChart chart = [] {
    SampleChart c = MakeSampleChart(1000000);
    c.SetZoom(1, 1000000);
    return c;
  }();
  return chart;
}

void DrawAll(PaneRenderer& renderer, const PaneRenderInputs& in, PaneHost& host) {
  std::vector<bool> redraw(7, false), repaint(7, false);
  for (int k = 1; k <= 6; ++k) redraw[static_cast<size_t>(k)] = true;
  for (int k = 1; k <= 6; ++k) renderer.Sys_ZQ_DrawInnerWindows(in, host, {&redraw, &repaint});
}

void BM_SixPanes100kBars_Raster(benchmark::State& st) {
  SampleChart& chart = Chart();
  RasterHost host(chart, kWidth, kHeight);
  PaneRenderer renderer;
  const PaneRenderInputs in = chart.Inputs();
  for (auto _ : st) DrawAll(renderer, in, host);
}
BENCHMARK(BM_SixPanes100kBars_Raster)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same panes drawn item by item (the reference form), for comparison.
void BM_SixPanes100kBars_RasterItemByItem(benchmark::State& st) {
  SampleChart& chart = Chart();
  RasterHost host(chart, kWidth, kHeight);
  PaneRenderer renderer;
  renderer.state.seriesForm = SeriesForm::Literal;
  const PaneRenderInputs in = chart.Inputs();
  for (auto _ : st) DrawAll(renderer, in, host);
}
BENCHMARK(BM_SixPanes100kBars_RasterItemByItem)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_SixPanes1MBars_Raster(benchmark::State& st) {
  SampleChart& chart = Million();
  RasterHost host(chart, kWidth, kHeight);
  PaneRenderer renderer;
  const PaneRenderInputs in = chart.Inputs();
  for (auto _ : st) DrawAll(renderer, in, host);
}
BENCHMARK(BM_SixPanes1MBars_Raster)->Unit(benchmark::kMillisecond)->Iterations(5);

// One pane of the million visible bars: 1 price, 2 volume, 3 AO, 4 AC, 5 gator, 6 EO.
void BM_OnePane1MBars_Raster(benchmark::State& st) {
  SampleChart& chart = Million();
  RasterHost host(chart, kWidth, kHeight);
  PaneRenderer renderer;
  const PaneRenderInputs in = chart.Inputs();
  const auto k = static_cast<size_t>(st.range(0));
  for (auto _ : st) {
    std::vector<bool> redraw(7, false), repaint(7, false);
    redraw[k] = true;
    renderer.Sys_ZQ_DrawInnerWindows(in, host, {&redraw, &repaint});
  }
}
BENCHMARK(BM_OnePane1MBars_Raster)->DenseRange(1, 6)->Unit(benchmark::kMillisecond)->Iterations(10);

// Until the screen shows the finished panes: the drawing, then the events it left pending.
void BM_SixPanes100kBars_OnScreen(benchmark::State& st) {
  SampleChart& chart = Chart();
  ScreenHost host(chart);
  PaneRenderer renderer;
  const PaneRenderInputs in = chart.Inputs();
  for (auto _ : st) {
    DrawAll(renderer, in, host);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
}
BENCHMARK(BM_SixPanes100kBars_OnScreen)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
