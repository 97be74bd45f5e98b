#pragma once
// The engine calls of the chart's menus and reloads (tick size, wave marks, signal runs),
// kept apart from the pane table's names as engine_link.h is.
#include <cstdint>
#include <vector>

#include "common/ppv.h"

namespace vantaro {
class ChartEngine;
}

namespace vantaro::chartwin {

int32_t TicksizeOf(const ChartEngine& e);
void SetTicksize(ChartEngine& e, int32_t tick);
int32_t ElliottBeg(const ChartEngine& e);
int32_t ElliottEnd(const ChartEngine& e);
void SetElliott(ChartEngine& e, int32_t beg, int32_t end);
// The next zoom recalculation runs the one-time pass again (a reload).
void ResetIndicators(ChartEngine& e);
// Re-creates the signal table, all 0.
void RecreateTable(ChartEngine& e);
// `Sys_ZQ_CalcTradesforNewZoom` and `Sys_ZQ_CalcTrades` with the chart's entries.
void CalcTradesForNewZoom(ChartEngine& e, const PPV& ppv);
void CalcTrades(ChartEngine& e, const PPV& ppv);
// The bar colours made again with the chart's entries (the colour-scheme import).
void FillBarColors(ChartEngine& e, const PPV& ppv);
void SetValueRange(ChartEngine& e, int kind, float hi, float lo);

}  // namespace vantaro::chartwin
