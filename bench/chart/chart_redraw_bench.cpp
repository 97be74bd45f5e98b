// Whole redraws of one chart window, from the user's key or button to the last stage of the
// staged redraw (the radar and its box), on Qt's own 40-ms timer in a shown (offscreen) frame:
// a one-bar scroll, a zoom step and "Zoom Reset" (every bar shown), on a chart of 1,000 bars
// and one of 1,000,000, and the radar strip of the long chart drawn directly.
//   BM_OneBarScroll/N   the right-arrow key scrolls a 300-bar window by one bar
//   BM_ZoomStep/N       "Zoom In" on a 400-bar window, then "Zoom Out" back
//   BM_ShowAll/N        "Zoom Reset" from a 300-bar window, then back to it (the back step
//                       untimed); first_ms is the first one alone, which works out the
//                       EO means of the whole window (later ones find them kept)
//   BM_RadarStrip       Chart.DrawRadar on the 1,000,000-bar chart, no timer
//   BM_ShownPane/K      pane K (1 price .. 6) of the 1,000,000-bar chart with every bar shown,
//                       drawn directly as one stage of the staged redraw draws it
// The goal: each of the long chart's redraws within 10 % of the short one's.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <chrono>
#include <cstdlib>

#include "chart/chart_registry.h"
#include "chart/chart_window.h"
#include "chart/fixture_chart.h"
#include "common/ppv.h"
#include "common/services.h"
#include "common/settings.h"
#include "platform/application.h"
#include "platform/window.h"

namespace vantaro {
namespace {

struct ChartFrame {
  MdiForm frame{"Main"};
  Chart* chart = nullptr;
  ChartFrame(int32_t n, int32_t shown) {
    SetSettings(std::make_unique<MemorySettingsStore>());
    frame.Move(0, 0, 15000 * 2, 11000 * 2);
    frame.Show();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    ChartEnv().frame = [this] { return &frame; };
    SetModalHook([](Form& f) { f.Unload(); });
    chart = Globals::CreateNewChart(MakeFixtureRequest(FixtureSpec{"n", n, shown}), MakeFixtureSeries("n", n, 3), 1);
    Idle();
  }
  ~ChartFrame() {
    DestroyAllCharts();
    SetModalHook(nullptr);
    ChartEnv() = ChartEnvironment{};
  }
  // Lets Qt's events and timers run until the chart's staged redraw has nothing pending.
  void Idle() {
    if (!chart) return;
    QApplication::processEvents();
    while (chart->ChartBusy()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  }
  double Window() const { return chart->core().ppv[PPVZoomEnd].Number() - chart->core().ppv[PPVZoomStart].Number() + 1; }
};

// The wall-clock time of `step` and the redraw it asks for.
template <class Step>
double TimedRedraw(ChartFrame& f, Step&& step) {
  QElapsedTimer t;
  t.start();
  step();
  f.Idle();
  return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

void BM_OneBarScroll(benchmark::State& state) {
  ChartFrame f(static_cast<int32_t>(state.range(0)), 300);
  if (!f.chart) return state.SkipWithError("no chart");
  // From the first bars, so that a right arrow always moves the window.
  f.chart->BTArrow_Click(1);
  f.Idle();
  for (auto _ : state) state.SetIterationTime(TimedRedraw(f, [&] { f.chart->form().SendKey(vbKeyRight, 0); }));
}
BENCHMARK(BM_OneBarScroll)->Arg(1000)->Arg(1000000)->UseManualTime()->Iterations(12)->Unit(benchmark::kMillisecond);

void BM_ZoomStep(benchmark::State& state) {
  ChartFrame f(static_cast<int32_t>(state.range(0)), 400);
  if (!f.chart) return state.SkipWithError("no chart");
  bool in = true;
  for (auto _ : state) {
    state.SetIterationTime(TimedRedraw(f, [&] { in ? f.chart->MZoomIN_Click() : f.chart->MnuZoomOut_Click(); }));
    in = !in;
  }
}
BENCHMARK(BM_ZoomStep)->Arg(1000)->Arg(1000000)->UseManualTime()->Iterations(12)->Unit(benchmark::kMillisecond);

void BM_ShowAll(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  ChartFrame f(n, 300);
  if (!f.chart) return state.SkipWithError("no chart");
  bool first = true;
  for (auto _ : state) {
    const double took = TimedRedraw(f, [&] { f.chart->MnuZoomReset_Click(); });
    state.SetIterationTime(took);
    if (first) state.counters["first_ms"] = took * 1e3;
    first = false;
    state.counters["shown"] = f.Window();
    f.chart->core().ppv[PPVZoomStart] = n - 299;
    f.chart->core().ppv[PPVZoomEnd] = n;
    f.chart->Launch_NewZoomSelection();
    f.chart->Form_Resize();
    f.Idle();
  }
}
BENCHMARK(BM_ShowAll)->Arg(1000)->Arg(1000000)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

void BM_RadarStrip(benchmark::State& state) {
  ChartFrame f(1000000, 300);
  if (!f.chart) return state.SkipWithError("no chart");
  for (auto _ : state) f.chart->DrawRadar();
  state.counters["width"] = f.chart->Radar().DeviceWidth();
  state.counters["height"] = f.chart->Radar().DeviceHeight();
}
BENCHMARK(BM_RadarStrip)->Unit(benchmark::kMillisecond);

void BM_ShownPane(benchmark::State& state) {
  ChartFrame f(1000000, 300);
  if (!f.chart) return state.SkipWithError("no chart");
  f.chart->MnuZoomReset_Click();
  f.Idle();
  const auto k = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    f.chart->core().IWRedraw[static_cast<size_t>(k)] = true;
    if (f.chart->RedrawInnerWindows(k) != PaneDrawResult::Finished) return state.SkipWithError("not drawn");
  }
  state.counters["shown"] = f.Window();
}
BENCHMARK(BM_ShownPane)->DenseRange(1, 6)->Unit(benchmark::kMillisecond);

// The price pane of BM_ShownPane/1 with its bars and one of what is drawn over them: 0 nothing,
// 1 the balance lines, 2 the fractal marks, 3 the fills and exits.
void BM_PricePart(benchmark::State& state) {
  ChartFrame f(1000000, 300);
  if (!f.chart) return state.SkipWithError("no chart");
  f.chart->MnuZoomReset_Click();
  f.Idle();
  PPV& ppv = f.chart->core().ppv;
  const int shows[] = {PPVZQBLShortShow, PPVZQBLMediumShow, PPVZQBLLongShow, PPVZQFractShow, PPVZQHitsShow};
  for (const int k : shows) ppv[k] = 0;
  const auto part = state.range(0);
  if (part == 1)
    for (const int k : {PPVZQBLShortShow, PPVZQBLMediumShow, PPVZQBLLongShow}) ppv[k] = 1;
  if (part == 2) ppv[PPVZQFractShow] = 1;
  if (part == 3) ppv[PPVZQHitsShow] = 1;
  for (auto _ : state) {
    f.chart->core().IWRedraw[1] = true;
    if (f.chart->RedrawInnerWindows(1) != PaneDrawResult::Finished) return state.SkipWithError("not drawn");
  }
}
BENCHMARK(BM_PricePart)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);


}  // namespace
}  // namespace vantaro
