#pragma once
// Program-wide chart counters: the open chart windows and the last chart number handed out.
#include <cstdint>

namespace vantaro::Globals {

// Open chart windows: +1 when a chart loads, -1 when it unloads. The Open window refuses a
// further chart while it is above 6.
extern int32_t OpenChartCount;
// The last chart number handed out; raised by every new chart, never lowered.
extern int32_t ChartSerial;

inline constexpr int32_t kMaxOpenCharts = 7;
// Would the Open window refuse another chart now?
inline bool TooManyCharts() { return OpenChartCount > kMaxOpenCharts - 1; }
inline constexpr const char* kTooManyChartsText =
    "Too many charts open. Please close at least one chart before continuing.";
inline constexpr const char* kTooManyChartsTitle = "Warning:";

}  // namespace vantaro::Globals
