/*
 * Provides the arithmetic between price history and radar: the high and low feed the scale, and a
 * released rubber band in that scale's units becomes a bar window. Nothing is stored between
 * calls.
 */
#include "chart/core/radar_model.h"

#include <algorithm>
#include <cmath>

namespace vantaro {

RadarRange CalcRadarHighLow(const PriceSeries& s) {
  RadarRange r;
  const int32_t n = s.BarCount();
  // Series are indexed from 1, so n bars need n + 1 elements; otherwise the default range is
  // returned.
  if (n < 1 || s.H.size() <= static_cast<size_t>(n) || s.L.size() <= static_cast<size_t>(n)) return r;
  r.high = static_cast<float>(s.H[1]);
  r.low = static_cast<float>(s.L[1]);
  for (int32_t i = 1; i <= n; ++i) {
    r.high = std::max(r.high, static_cast<float>(s.H[static_cast<size_t>(i)]));
    r.low = std::min(r.low, static_cast<float>(s.L[static_cast<size_t>(i)]));
  }
  if (r.high == r.low) {
    r.high += 1;
    r.low -= 1;
  }
  return r;
}

RadarScale RadarScaleFor(int32_t n, const RadarRange& range) {
  RadarScale s;
  const double hi = range.high, lo = range.low;
  s.left = 0.5;
  s.width = std::max(n, 0) + 0.15;
  s.top = hi + 0.06 * (hi - lo);
  // The height is negative so that prices grow upwards: a range of 10 to 110 gives top 116 and
  // height -112.
  s.height = (lo - hi) + 2 * 0.06 * (lo - hi);
  if (s.height == 0) s.height = -1;
  return s;
}

std::string BarCountText(int32_t start, int32_t end, int32_t n) {
  std::string text = " ";
  text += std::to_string(end - start + 1);
  text += '/';
  text += std::to_string(n);
  text += ' ';
  return text;
}

double ClampRadarX(double x, int32_t n) { return std::clamp(x, 0.5, std::max(n, 0) + 0.5); }

RadarZoom RadarRelease(double x1, double y1, double x2, double y2, int32_t n) {
  RadarZoom z;
  if (x1 > x2) std::swap(x1, x2);
  // The left end rounds to the nearest bar while the right end rounds down, so 10.6..20.9 selects
  // 11..20.
  double a = std::floor(x1 + 0.5);
  if (a < 1) a = 1;
  double b = std::floor(x2);
  if (b > n) b = n;
  if (y1 > y2) std::swap(y1, y2);
  if (y1 == y2) y2 = y1 + 0.01;
  z.start = static_cast<int32_t>(a);
  z.end = static_cast<int32_t>(b);
  z.yLow = static_cast<float>(y1);
  z.yHigh = static_cast<float>(y2);
  z.apply = std::abs(b - a) > 2 && a != 0 && b != 0;
  return z;
}

bool RubberBandMoved(double x1, double y1, double xc, double y, double pixelX, double pixelY) {
  // Both distances must pass, so a purely horizontal or vertical movement does not count.
  return std::abs(x1 - xc) > 1.5 * std::abs(pixelX) && std::abs(y1 - y) > 1.5 * std::abs(pixelY);
}

}  // namespace vantaro
