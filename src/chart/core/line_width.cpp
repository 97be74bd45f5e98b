/*
 * Reduces the chart's zoom and thickness settings to one ratio, then counts the ascending
 * thresholds below it to get a pen level from 1 to 16.
 */
#include "chart/core/line_width.h"

#include <cmath>

namespace vantaro {

namespace {
constexpr double kThresholds[] = {10, 40, 90, 130, 170, 250, 350, 500, 750, 1000, 1500, 2500, 3500, 5000, 7500};
}

int32_t LineWidthLevelForRatio(double r) {
  int32_t level = 1;
  for (double t : kThresholds)
    if (r > t) ++level;
  return level;
}

int32_t ComputeLineWidthLevel(const PPV& ppv, int32_t dateStripWidthPixels) {
  if (!ppv[PPVUseThickLines].EqualsOne()) return 1;
  float span = static_cast<float>(ppv[PPVZoomEnd].Number() + ppv[PPVRightMargin].Number() - ppv[PPVZoomStart].Number());
  if (!(span > 0)) span = 1;
  const float perBar = static_cast<float>(dateStripWidthPixels) / span;
  // Thickness 10 on 1000 pixels with a span of 100 gives 10 x 10 / 5 = 20, so level 2.
  const double r = ppv[PPVChartThickness].Number() * static_cast<double>(perBar) / 5;
  if (std::isnan(r)) return 1;
  return LineWidthLevelForRatio(r);
}

}  // namespace vantaro
