// Building the boundary lists and the plan of the date strip for 10,000 visible daily bars
// (goal: under 5 ms).
#include <benchmark/benchmark.h>

#include <string_view>
#include <vector>

#include "common/ppv.h"
#include "common/vb.h"
#include "dateaxis/boundaries.h"
#include "dateaxis/date_axis.h"

namespace {
using namespace vantaro;
using namespace vantaro::dateaxis;

class FixedMeasurer : public TextMeasurer {
 public:
  double TextWidth(std::string_view text) override { return 6.0 * static_cast<double>(text.size()); }
  double TextHeight(std::string_view) override { return 13; }
};

constexpr int kBars = 10000;

std::vector<double> DailyDates() {
  std::vector<double> d;
  const double first = DateSerial(1985, 1, 2);
  for (int i = 0; i <= kBars; ++i) d.push_back(first + i * 1.4);  // about five bars a week
  return d;
}

PPV DailyPPV() {
  PPV p;
  p[PPVTimePeriod] = "d";
  p[PPVZoomStart] = 1;
  p[PPVZoomEnd] = kBars;
  p[PPVRightMargin] = "8";
  p[PPVShowVerticalGrid] = "1";
  return p;
}

// The boundary lists of a million one-minute bars, all shown ("Zoom Reset" on a long
// intraday history): built again on every zoom.
void BM_MinuteBoundaries(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  std::vector<double> d;
  const double first = DateSerial(2020, 1, 2) + TimeSerial(9, 30, 0);
  for (int32_t i = 0; i <= n; ++i) d.push_back(first + (i / 390) * 1.4 + (i % 390) / 1440.0);  // 390 a day
  PPV p = DailyPPV();
  p[PPVTimePeriod] = "n";
  p[PPVZoomEnd] = n;
  for (auto _ : state) {
    const DateBoundarySet set = BuildDateBoundaries(p, d, BoundaryTarget::Screen);
    benchmark::DoNotOptimize(set[DateLevel::Minute].Count());
  }
}
BENCHMARK(BM_MinuteBoundaries)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A fresh axis each time: the rebuild test asks for a build, then the plan is made.
void BM_DailyListsAndPlan(benchmark::State& state) {
  const std::vector<double> d = DailyDates();
  const PPV ppv = DailyPPV();
  FixedMeasurer font;
  const double width = static_cast<double>(state.range(0));
  DatePlan last;
  for (auto _ : state) {
    DateAxis axis;
    StripOutcome out = axis.PlanStrip(ppv, d, {width}, font);
    benchmark::DoNotOptimize(out.plan.ticks.data());
    if (!out.ok) state.SkipWithError("plan failed");
    last = std::move(out.plan);
  }
  state.counters["layout"] = last.layout;
  state.counters["labels"] = static_cast<double>(last.labels.size());
}
// 1000 pixels (a coarse layout) and 100,000 pixels (a label for every day).
BENCHMARK(BM_DailyListsAndPlan)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The lists kept between redraws: only the plan is made again.
void BM_DailyPlanFromKeptLists(benchmark::State& state) {
  const std::vector<double> d = DailyDates();
  const PPV ppv = DailyPPV();
  FixedMeasurer font;
  DateAxis axis;
  axis.PlanStrip(ppv, d, {1000}, font);
  for (auto _ : state) {
    StripOutcome out = axis.PlanStrip(ppv, d, {1000}, font);
    benchmark::DoNotOptimize(out.plan.ticks.data());
  }
}
BENCHMARK(BM_DailyPlanFromKeptLists)->Unit(benchmark::kMicrosecond);

// The printed set and band, built at every print.
void BM_DailyPaperBand(benchmark::State& state) {
  const std::vector<double> d = DailyDates();
  const PPV ppv = DailyPPV();
  FixedMeasurer font;
  PaperGeometry g{true, 0.5, kBars + 8, 6000, 4000, 11000};
  DateAxis axis;
  for (auto _ : state) {
    DatePlan plan = axis.PlanPaperBand(ppv, d, g, font, font);
    benchmark::DoNotOptimize(plan.ticks.data());
  }
}
BENCHMARK(BM_DailyPaperBand)->Unit(benchmark::kMillisecond);

}  // namespace
