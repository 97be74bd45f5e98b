/*
 * Turns the zoom range and the side strips' pixel widths into two scales counted in bars, and a
 * value range into a vertical scale, which the Apply functions then set on a surface so that a
 * pane can switch between them while it is drawn.
 */
#include "render/scales.h"

#include "common/vb_error.h"

namespace vantaro {

HorizontalScales ComputeHorizontalScales(const PPV& ppv, int32_t W0) {
  if (W0 == 0) RaiseError(kErrDivisionByZero);
  const double z1 = ppv[PPVZoomStart].Number();
  const double z2 = ppv[PPVZoomEnd].Number();
  const double m = ppv[PPVRightMargin].Number();
  const double s = z2 - z1 + 1 + m;
  const auto on = [&](int i) { return ppv[i].IsSet() || ppv[i].ValOf() != 0; };
  const double lw = on(PPVLeftScaleShow) ? 52.0 : 0.0;
  const double rw = on(PPVRightScaleShow) ? 52.0 : 0.0;
  const double w0 = W0;
  HorizontalScales h;
  // Strip pixels become bars at s bars per W0 pixels. With z1 = 1, z2 = 96, m = 4, W0 = 520 and
  // both strips shown, s is 100, each strip takes 10 bars, the left edge is -9.5 and the width
  // 120.
  h.axis.left = static_cast<float>(z1 - 0.5 - (lw / w0) * s);
  h.axis.width = static_cast<float>(s + (lw / w0) * s + (rw / w0) * s);
  if (ppv[PPVZQCallsShow].EqualsOne()) {
    const double k = 104.0 / w0;
    // The ladder's room makes each bar narrower, so the strips need more bars to keep their
    // pixels: in the same example s2 is 120, each strip takes 12 bars and the width is 144.
    const double s2 = s + k * s;
    h.plot.left = static_cast<float>(z1 - 0.5 - (lw / w0) * s2);
    h.plot.width = static_cast<float>(s + (lw / w0) * s2 + (rw / w0) * s2 + k * s);
  } else {
    h.plot = h.axis;
  }
  return h;
}

void ApplyXScale(Surface& pic, const XScale& x) {
  pic.SetScaleLeft(x.left);
  pic.SetScaleWidth(x.width);
}

YScale CommonYScale(double ymax, double ymin) {
  // The height is negative because prices grow upwards: 110 and 100 give top 110.6 and height
  // -11.2, so the bottom is 99.4.
  return {ymax + 0.06 * (ymax - ymin), (ymin - ymax) * (1 + 2 * 0.06)};
}

void ApplyYScale(Surface& pic, const YScale& y) {
  pic.SetScaleTop(y.top);
  pic.SetScaleHeight(y.height);
}

}  // namespace vantaro
