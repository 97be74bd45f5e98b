/*
 * Both recalculation calls first copy the chart's vector into the engine and then run it there;
 * the other two functions reach single engine values, and quietly refuse an index outside their
 * range.
 */
#include "chart/nav_engine_link.h"

#include "engine/chart_engine.h"

namespace vantaro::chartwin {

void SysNewZoomSelection(ChartEngine& e, const PPV& ppv, const PriceSeries* changedBars) {
  e.ppv.CopyFrom(ppv);
  // Bars that equal the engine's own are not replaced, and a null pointer also keeps them.
  if (changedBars && !(e.bars == *changedBars)) e.ReplaceBars(*changedBars);
  e.Sys_ZQ_NewZoomSelection();
}

void CalcTradesforNewZoom(ChartEngine& e, const PPV& ppv) {
  e.ppv.CopyFrom(ppv);
  e.Sys_ZQ_CalcTradesforNewZoom();
}

bool RowComputed(const ChartEngine& e, int32_t row) {
  if (row < 1 || row > e.signalTable.Rows()) return false;
  return e.signalTable.at(row, kSigComputed) != 0;
}

void SetValueRange(ChartEngine& e, int kind, float max, std::optional<float> min) {
  if (kind < 1 || kind >= static_cast<int>(e.IWYMax.size())) return;
  e.IWYMax[static_cast<size_t>(kind)] = max;
  if (min) e.IWYMin[static_cast<size_t>(kind)] = *min;
}

}  // namespace vantaro::chartwin
