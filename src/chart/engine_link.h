#pragma once
// The chart window's one door to the indicator and signal engine. The engine's pane-kind
// names clash with the pane table's, so no chart source includes both: this header hands
// out the engine's state as plain views.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/ppv.h"
#include "common/price_series.h"
#include "common/signal_table.h"

namespace vantaro {
class ChartEngine;
}

namespace vantaro::chartwin {

struct EngineDeleter {
  void operator()(ChartEngine* e) const;
};
using EnginePtr = std::unique_ptr<ChartEngine, EngineDeleter>;
EnginePtr MakeEngine();

// What the pane renderer reads of the engine.
struct EngineView {
  const std::vector<float>*AO, *AC, *EO, *BLLong, *BLMedium, *BLShort, *AligUp, *AligDn;
  const std::vector<int32_t>*FracUp, *FracDn, *BarColor;
  const SignalTable* signalTable;
  const std::array<float, 7>*IWYMax, *IWYMin;
  int32_t EOStartBar, EOEndBar;
};
EngineView ViewOf(const ChartEngine& e);

// The chart window's bars live in its engine, one copy for both: the chart reads the bars
// last handed over (LatestBars), the engine's own run reads `bars`, and a reload's bars are
// moved in (TakeBars), kept aside while a run is in progress and in place when it is over.
const PriceSeries& LatestBars(const ChartEngine& e);
const PriceSeries& EngineBars(const ChartEngine& e);
void TakeBars(ChartEngine& e, PriceSeries&& fresh);

// `Launch_NewZoomSelection` over the chart's own vector: the engine takes the chart's
// entries, recalculates, and the chart takes back the whole-bar zoom entries. `changedBars`
// are bars for an engine that does not keep the chart's own (else null).
void NewZoomSelection(ChartEngine& e, PPV& ppv, const PriceSeries* changedBars);
// `PutPPV`'s recompute: the signal table re-created and run with the chart's entries.
void RecomputeSignals(ChartEngine& e, const PPV& ppv);
// `Sys_ZQ_GreenRed`: the bar colour of bar a.
int32_t GreenRed(const ChartEngine& e, int32_t a);

}  // namespace vantaro::chartwin
