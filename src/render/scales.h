#pragma once
// The two horizontal scales every pane is drawn in and the panes' vertical scales.
#include <cstdint>

#include "common/ppv.h"
#include "platform/surface.h"

namespace vantaro {

// Left edge and width of one horizontal scale, in bars (single precision, as stored).
struct XScale {
  float left = 0;
  float width = 0;
};

struct HorizontalScales {
  XScale axis;  // value axis and multiplier notes: slots Z1..Z2+M exactly above the date strip
  XScale plot;  // background, grid, series, ladder, Fibonacci lines, titles
};

// Both scales from `PPVZoomStart`, `PPVZoomEnd`, `PPVRightMargin`, the scale switches and
// `PPVZQCallsShow` (which frees about 104 pixels right of the margin for the signal ladder),
// for a date strip `W0` pixels wide. A strip without width raises error 11.
HorizontalScales ComputeHorizontalScales(const PPV& ppv, int32_t W0);

// Sets a surface's horizontal scale, keeping its vertical one.
void ApplyXScale(Surface& pic, const XScale& x);

// Top and (negative) height of the common vertical scale: 6 % of the range free above the
// top and below the bottom.
struct YScale {
  double top = 0;
  double height = 0;
};
YScale CommonYScale(double ymax, double ymin);
void ApplyYScale(Surface& pic, const YScale& y);

}  // namespace vantaro
