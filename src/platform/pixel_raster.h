#pragma once
// Which device pixels each primitive of a pixel surface sets. The surface itself and the
// column painter both go through these, so drawing a primitive at once and collecting its
// pixels column by column give the same pixels by construction.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/surface.h"

namespace vantaro::raster {

// A solid line of one pixel from (x1, y1) towards (x2, y2), end pixel left out, calling
// plot(x, y) for each pixel in the order drawn; the classic integer algorithm of
// RasterizeLine without a pattern.
template <class Plot>
void SolidLine(int x1, int y1, int x2, int y2, Plot&& plot) {
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx - dy;
  int x = x1, y = y1;
  const int steps = std::max(dx, dy);
  for (int i = 0; i < steps; ++i) {
    plot(x, y);
    const int e2 = 2 * err;
    if (e2 > -dy) {
      err -= dy;
      x += sx;
    }
    if (e2 < dx) {
      err += dx;
      y += sy;
    }
  }
}

// A one-pixel line in a cosmetic pen pattern (style: vbSolid .. vbDashDotDot), the pattern
// begun `phase` pixels in, calling plot(x, y) for each pixel the pen sets.
template <class Plot>
void PatternLine(int x1, int y1, int x2, int y2, int style, int64_t phase, Plot&& plot) {
  // The patterns (on, off, ...) in pixels.
  static constexpr int kPatterns[5][6] = {{}, {18, 6}, {3, 3}, {9, 6, 3, 6}, {9, 3, 3, 3, 3, 3}};
  static constexpr size_t kLengths[5] = {0, 2, 2, 4, 6};
  if (style == vbInvisible) return;
  const int s = style >= 1 && style <= 4 ? style : 0;
  const int* pat = kPatterns[s];
  const size_t n = kLengths[s];
  if (n == 0) {
    SolidLine(x1, y1, x2, y2, plot);
    return;
  }
  size_t seg = 0;
  int left = pat[0];
  int period = 0;
  for (size_t k = 0; k < n; ++k) period += pat[k];
  for (int64_t skip = phase % period; skip > 0; --skip)
    if (--left == 0) {
      seg = (seg + 1) % n;
      left = pat[seg];
    }
  SolidLine(x1, y1, x2, y2, [&](int x, int y) {
    if (seg % 2 == 0) plot(x, y);
    if (--left == 0) {
      seg = (seg + 1) % n;
      left = pat[seg];
    }
  });
}

// A line far longer than the device (a degenerate scale) is cut to the device grown by one
// pixel first, so drawing it costs the device's size, not the line's. False when nothing of
// it is left; otherwise the cut ends and the pattern phase at the new start.
inline bool CutLongLine(int W, int H, int& x1, int& y1, int& x2, int& y2, int64_t& phase) {
  const int64_t limit = 4 * int64_t{std::max(W, H)} + 10000;
  const int64_t len = std::max(std::abs(int64_t{x2} - x1), std::abs(int64_t{y2} - y1));
  phase = 0;
  if (len <= limit) return true;
  // Liang-Barsky against the device grown by one pixel on every side.
  double t0 = 0, t1 = 1;
  const double dx = double(x2) - x1, dy = double(y2) - y1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 + 1.0, double(W) - x1, y1 + 1.0, double(H) - y1};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0) {
      if (q[k] < 0) return false;
      continue;
    }
    const double r = q[k] / p[k];
    if (p[k] < 0) t0 = std::max(t0, r);
    else t1 = std::min(t1, r);
  }
  if (t0 > t1) return false;
  phase = static_cast<int64_t>(std::floor(t0 * len));
  const int nx1 = static_cast<int>(std::lround(x1 + t0 * dx)), ny1 = static_cast<int>(std::lround(y1 + t0 * dy));
  const int nx2 = static_cast<int>(std::lround(x1 + t1 * dx)), ny2 = static_cast<int>(std::lround(y1 + t1 * dy));
  // The far end, when cut, lies outside the device: leaving it out changes nothing seen.
  x1 = nx1;
  y1 = ny1;
  x2 = nx2;
  y2 = ny2;
  return true;
}

// Distance from a point to a segment, squared.
inline double SegDist2(double px, double py, double ax, double ay, double bx, double by) {
  const double vx = bx - ax, vy = by - ay;
  const double len2 = vx * vx + vy * vy;
  double t = len2 > 0 ? ((px - ax) * vx + (py - ay) * vy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double dx = px - (ax + t * vx), dy = py - (ay + t * vy);
  return dx * dx + dy * dy;
}

// The pixels within `width` / 2 of a segment (round ends, both end points covered), clipped
// to a W x H device, row by row: plot(x, y) once each.
template <class Plot>
void WideLine(int W, int H, int x1, int y1, int x2, int y2, int width, Plot&& plot) {
  const double r = width / 2.0;
  const int pad = static_cast<int>(std::ceil(r));
  const int bx = std::max(std::min(x1, x2) - pad, 0), by = std::max(std::min(y1, y2) - pad, 0);
  const int ex = std::min(std::max(x1, x2) + pad, W - 1);
  const int ey = std::min(std::max(y1, y2) + pad, H - 1);
  if (ex < bx || ey < by) return;
  const double r2 = r * r - 0.25;
  for (int y = by; y <= ey; ++y)
    for (int x = bx; x <= ex; ++x)
      if (SegDist2(x, y, x1, y1, x2, y2) <= r2) plot(x, y);
}

// How far a wide pen reaches beyond a vertical segment's ends in the column `dx` pixels
// from it: -1 when the column is not reached. The same test as WideLine (for a vertical
// segment the distance inside it is the column offset alone).
inline int WideReach(int width, int dx) {
  const double r = width / 2.0;
  const double r2 = r * r - 0.25;
  const double d2 = double(dx) * dx;
  if (d2 > r2) return -1;
  int k = 0;
  while (d2 + double(k + 1) * (k + 1) <= r2) ++k;
  return k;
}

// The rectangles (left, top, right, bottom, corners included) a box outline of pen width
// `width` fills around the corners (x1, y1)-(x2, y2) (x1 <= x2, y1 <= y2): each pixel once.
template <class Fill>
void BoxOutline(int x1, int y1, int x2, int y2, int width, Fill&& fill) {
  const int h = (std::max(width, 1) - 1) / 2;
  const int w = std::max(width, 1);
  const int ox1 = x1 - h, oy1 = y1 - h, ox2 = x2 + (w - 1 - h), oy2 = y2 + (w - 1 - h);
  const int ix1 = ox1 + w, iy1 = oy1 + w, ix2 = ox2 - w, iy2 = oy2 - w;
  // Top and bottom bands, then the side bands between them.
  fill(ox1, oy1, ox2, std::min(iy1 - 1, oy2));
  if (iy2 + 1 > iy1 - 1) fill(ox1, std::max(iy2 + 1, iy1), ox2, oy2);
  if (iy1 <= iy2) {
    fill(ox1, iy1, std::min(ix1 - 1, ox2), iy2);
    if (ix2 + 1 > ix1 - 1) fill(std::max(ix2 + 1, ix1), iy1, ox2, iy2);
  }
}

// The pixels of an ellipse outline of pen width `width` around (cx, cy) (and its inside when
// filled), clipped to the device: ring(x, y) and inner(x, y), each pixel once. A filled dot
// whose fill is the pen colour is all ring.
template <class Ring, class Inner>
void Ellipse(int W, int H, double cx, double cy, double rx, double ry, int width, bool filled, bool filledDot,
             Ring&& ring, Inner&& inner) {
  const double w = std::max(width, 1);
  // Clamped as real numbers first: a huge circle must not overflow the pixel type.
  const int bx = static_cast<int>(std::clamp(std::floor(cx - rx - w), 0.0, double(W)));
  const int by = static_cast<int>(std::clamp(std::floor(cy - ry - w), 0.0, double(H)));
  const int ex = static_cast<int>(std::clamp(std::ceil(cx + rx + w), -1.0, double(W - 1)));
  const int ey = static_cast<int>(std::clamp(std::ceil(cy + ry + w), -1.0, double(H - 1)));
  if (ex < bx || ey < by) return;
  const auto inside = [&](double x, double y, double ax, double ay) {
    if (ax <= 0 || ay <= 0) return false;
    const double u = (x - cx) / ax, v = (y - cy) / ay;
    return u * u + v * v <= 1.0;
  };
  for (int y = by; y <= ey; ++y)
    for (int x = bx; x <= ex; ++x) {
      const bool outer = inside(x, y, rx + w / 2, ry + w / 2);
      if (filledDot) {
        if (outer) ring(x, y);
        continue;
      }
      const bool in = inside(x, y, rx - w / 2, ry - w / 2);
      if (outer && !in) ring(x, y);
      if (in && filled) inner(x, y);
    }
}

}  // namespace vantaro::raster
