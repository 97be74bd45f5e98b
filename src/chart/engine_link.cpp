/*
 * Gives the chart an opaque engine handle and free functions over it; both recalculations first
 * copy the chart's entries into the engine's own set.
 */
#include "chart/engine_link.h"

#include <utility>

#include "engine/chart_engine.h"

namespace vantaro::chartwin {

// ChartEngine must be complete here, or delete could skip its destructor.
void EngineDeleter::operator()(ChartEngine* e) const { delete e; }

EnginePtr MakeEngine() { return EnginePtr(new ChartEngine()); }

// The view points into the engine and must not outlive it; the two EO bar numbers are copies and
// do not follow later changes.
EngineView ViewOf(const ChartEngine& e) {
  return EngineView{&e.AO,     &e.AC,     &e.EO,       &e.BLLong,      &e.BLMedium, &e.BLShort, &e.AligUp,
                    &e.AligDn, &e.FracUp, &e.FracDn,   &e.BarColor,    &e.signalTable, &e.IWYMax, &e.IWYMin,
                    e.EOStartBar, e.EOEndBar};
}

const PriceSeries& LatestBars(const ChartEngine& e) { return e.LatestBars(); }
const PriceSeries& EngineBars(const ChartEngine& e) { return e.bars; }
void TakeBars(ChartEngine& e, PriceSeries&& fresh) { e.ReplaceBars(std::move(fresh)); }

void NewZoomSelection(ChartEngine& e, PPV& ppv, const PriceSeries* changedBars) {
  e.ppv.CopyFrom(ppv);
  // Equal bars are left in place, sparing a replacement.
  if (changedBars && !(e.bars == *changedBars)) e.ReplaceBars(*changedBars);
  e.Launch_NewZoomSelection();
  ppv[PPVZoomStart] = e.ppv[PPVZoomStart];
  ppv[PPVZoomEnd] = e.ppv[PPVZoomEnd];
}

void RecomputeSignals(ChartEngine& e, const PPV& ppv) {
  e.ppv.CopyFrom(ppv);
  e.RecreateSignalTable();
  e.Sys_ZQ_CalcTrades();
}

int32_t GreenRed(const ChartEngine& e, int32_t a) { return e.Sys_ZQ_GreenRed(a); }

}  // namespace vantaro::chartwin
