/*
 * Sets single engine fields for the chart and starts signal and colour runs, copying the chart's
 * entries into the engine before a run that takes them.
 */
#include "chart/engine_ops.h"

#include "engine/chart_engine.h"

namespace vantaro::chartwin {

int32_t TicksizeOf(const ChartEngine& e) { return e.Ticksize; }
void SetTicksize(ChartEngine& e, int32_t tick) { e.Ticksize = tick; }
int32_t ElliottBeg(const ChartEngine& e) { return e.ElliottBegBar; }
int32_t ElliottEnd(const ChartEngine& e) { return e.ElliottEndBar; }
void SetElliott(ChartEngine& e, int32_t beg, int32_t end) {
  e.ElliottBegBar = beg;
  e.ElliottEndBar = end;
}
void ResetIndicators(ChartEngine& e) { e.IndicatorsComputed = 0; }
void RecreateTable(ChartEngine& e) { e.RecreateSignalTable(); }
void CalcTradesForNewZoom(ChartEngine& e, const PPV& ppv) {
  e.ppv.CopyFrom(ppv);
  e.Sys_ZQ_CalcTradesforNewZoom();
}
void CalcTrades(ChartEngine& e, const PPV& ppv) {
  e.ppv.CopyFrom(ppv);
  e.Sys_ZQ_CalcTrades();
}
void FillBarColors(ChartEngine& e, const PPV& ppv) {
  e.ppv.CopyFrom(ppv);
  e.FillBarColors();
}
void SetValueRange(ChartEngine& e, int kind, float hi, float lo) {
  // Slot 0 is never written here and the arrays end at slot 6, so a kind of 7 is ignored instead
  // of writing past the end.
  if (kind < 1 || kind > 6) return;
  e.IWYMax[static_cast<size_t>(kind)] = hi;
  e.IWYMin[static_cast<size_t>(kind)] = lo;
}

}  // namespace vantaro::chartwin
