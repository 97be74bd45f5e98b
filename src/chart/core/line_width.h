#pragma once
// The pen width of pane drawing: it grows with the room one bar gets on screen.
#include <cstdint>

#include "common/ppv.h"

namespace vantaro {

// 1 plus the number of the thresholds 10, 40, 90, 130, 170, 250, 350, 500, 750, 1000,
// 1500, 2500, 3500, 5000, 7500 that r exceeds.
int32_t LineWidthLevelForRatio(double r);

// The level for a chart: 1 unless `PPVUseThickLines` equals 1; otherwise r =
// `PPVChartThickness` x (strip width / span) / 5 with span = `PPVZoomEnd` + `PPVRightMargin`
// - `PPVZoomStart`. A span of 0 or less (one visible bar and no margin) counts as the one
// bar slot it covers. Entries that are no numbers raise error 13.
int32_t ComputeLineWidthLevel(const PPV& ppv, int32_t dateStripWidthPixels);

}  // namespace vantaro
