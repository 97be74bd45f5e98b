#pragma once
// The series loops by device columns: where a series has more items than the pane has pixel
// columns, its items go to a column painter (platform/column_painter.h), which draws every
// column once with the pixels the item-by-item drawing leaves there. The loops here compute
// each item's device pixels with the surface's own rounding and hand them over in the
// literal loop's order; a drawing step is taken for each column drawn instead of each item.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/column_painter.h"
#include "platform/pixel_surface.h"
#include "render/pane_inputs.h"

namespace vantaro::render {

// The pixel surface that a series of `items` items is drawn on by columns, or nullptr when it
// is drawn item by item: the surface must be a pixel surface drawing solid lines in copy pen
// without a box fill.
PixelSurface* ColumnSurface(SeriesForm form, Surface& pic, int64_t items);

// The last of the bars from..last that lie in the device column of bar `from` (x).
inline int64_t LastBarInColumn(const DeviceScale& s, int64_t from, int64_t last, int x) {
  const double edge = s.left + (x + 0.5) * s.pixelW;  // about where the next column begins
  int64_t end = edge < double(last) ? std::max<int64_t>(from, static_cast<int64_t>(std::ceil(edge)) - 1) : last;
  while (end < last && s.FastX(static_cast<double>(end + 1)) == x) ++end;
  while (end > from && s.FastX(static_cast<double>(end)) != x) --end;
  return end;
}

// Whether the device row of a value surely fits the surface's rounding; beyond, the exact
// rounding is made (it raises for a row beyond 32 bits, as the surface's call does).
inline void CheckRow(const DeviceScale& s, double v) {
  const double reach = 268435456.0 * std::fabs(s.pixelH);
  if (!(v > s.top - reach && v < s.top + reach)) (void)s.Y(v);
}

// OHLC bars first..last at a pen width as the literal loop draws each: the open tick from
// (i - 0.35, O) to (i, O), the close tick from (i + 0.35, C) to (i, C), the line from (i, H)
// to (i, L). bar(i, o, h, l, c, rgb) reads bar i (it may raise); steps(n) takes n drawing
// steps and answers true when the drawing is to stop. True when stopped. The bars are taken
// a device column at a time: only the first bars of a column can have an open tick that
// reaches the column before, and only the last ones a close tick that reaches the next.
template <class Bar, class Steps>
bool ColumnOhlc(ColumnPainter& p, int64_t first, int64_t last, int width, Bar&& bar, Steps&& steps) {
  const DeviceScale& s = p.Scale();
  const int pad = width > 1 ? (width + 1) / 2 : 0;
  for (int64_t i = first; i <= last;) {
    const int x = s.FastX(static_cast<double>(i));
    const int64_t end = LastBarInColumn(s, i, last, x);
    int64_t closeFrom = end + 1;
    while (closeFrom > i && s.FastX(static_cast<double>(closeFrom - 1) + 0.35) > x) --closeFrom;
    bool open = true;
    for (bool firstOfColumn = true; i <= end; ++i, firstOfColumn = false) {
      double o = 0, h = 0, l = 0, c = 0;
      OleColor rgb = 0;
      bar(i, o, h, l, c, rgb);
      const auto xi = static_cast<double>(i);
      const int xo = open ? s.FastX(xi - 0.35) : x;
      open = xo != x;
      if (firstOfColumn && steps(p.DrawBefore(xo - pad))) return true;
      if (width > 1 || xo != x) {
        const int yo = s.FastY(o);
        p.Line(xo, yo, x, yo, rgb, width);
      } else {
        CheckRow(s, o);
      }
      if (width > 1 || i >= closeFrom) {
        const int yc = s.FastY(c);
        p.Line(i >= closeFrom ? s.FastX(xi + 0.35) : x, yc, x, yc, rgb, width);
      } else {
        CheckRow(s, c);
      }
      p.VerticalLine(x, s.FastY(h), s.FastY(l), rgb, width);
    }
  }
  return false;
}

}  // namespace vantaro::render
