#pragma once
// A generated chart for the renderer's tests, benchmark and sample picture: random-walk
// bars with simple stand-ins for the engine's series (balance lines, AO, AC, gator,
// fractals, EO, bar colours, a signal table) and value ranges by the engine's rules.
#include <array>
#include <cstdint>
#include <vector>

#include "common/ppv.h"
#include "common/price_series.h"
#include "common/signal_table.h"
#include "layout/core/pane_table.h"
#include "render/pane_inputs.h"

namespace vantaro::testing {

struct SampleChart {
  PPV ppv;
  PriceSeries bars;
  std::vector<float> AO, AC, EO, BLLong, BLMedium, BLShort, AligUp, AligDn;
  std::vector<int32_t> FracUp, FracDn, BarColor;
  SignalTable signalTable;
  std::array<float, 7> IWYMax{}, IWYMin{};
  int32_t EOStartBar = 0, EOEndBar = 0;
  PaneTable panes;
  std::vector<int32_t> grid;
  FiboSets fibo;
  int32_t lineWidth = 1;

  // The view the renderer reads (valid while this chart lives).
  PaneRenderInputs Inputs();
  // New visible window: fractals, EO, the last row's signalTable, value ranges, grid bars.
  void SetZoom(int32_t z1, int32_t z2);
};

// The course of the generated prices: a random walk, a steady climb, a walk with a jump every
// 40 bars, or one price for every bar.
enum class SampleShape { Random, Trending, Gapped, Flat };

// `n` daily bars from 4 January 2016 with the default chart properties, prices stored as
// the price times `divisor`.
SampleChart MakeSampleChart(int32_t n, uint32_t seed = 7, int32_t divisor = 100,
                            SampleShape shape = SampleShape::Random);

}  // namespace vantaro::testing
