#pragma once
// The engine calls of the chart's navigation and mouse gestures: the zoom recalculation
// without making the window whole, the recalculation of what hangs on the last visible bar,
// and the value ranges the drags move.
#include <cstdint>
#include <optional>

#include "chart/engine_link.h"

namespace vantaro::chartwin {

// `Sys_ZQ_NewZoomSelection` over the chart's vector and bars (`changedBars` as for
// NewZoomSelection); the chart keeps its own zoom entries.
void SysNewZoomSelection(ChartEngine& e, const PPV& ppv, const PriceSeries* changedBars);
// `Sys_ZQ_CalcTradesforNewZoom` with the chart's entries.
void CalcTradesforNewZoom(ChartEngine& e, const PPV& ppv);
// Column `Computed` of a row of the signal table (false for a row outside it).
bool RowComputed(const ChartEngine& e, int32_t row);
// The engine's value range of pane kind 1..6 (the renderer draws with it).
void SetValueRange(ChartEngine& e, int kind, float max, std::optional<float> min = std::nullopt);

}  // namespace vantaro::chartwin
