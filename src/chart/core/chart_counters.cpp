/*
 * Defines both chart counters, which start at zero with the program.
 */
#include "chart/core/chart_counters.h"

namespace vantaro::Globals {

int32_t OpenChartCount = 0;
int32_t ChartSerial = 0;

}  // namespace vantaro::Globals
