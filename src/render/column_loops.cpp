// The series loops of the panes by device columns (see column_series.h): the same items in
// the same order as the loops of price_pane.cpp and indicator_panes.cpp, each item's pixels
// handed to a column painter, a drawing step for each column drawn.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <vector>

#include "common/signal_table.h"
#include "render/column_series.h"
#include "render/pane_kinds.h"

namespace vantaro::render {

PixelSurface* ColumnSurface(SeriesForm form, Surface& pic, int64_t items) {
  if (form == SeriesForm::Literal) return nullptr;
  auto* px = dynamic_cast<PixelSurface*>(&pic);
  if (!px || pic.DrawMode() != vbCopyPen || pic.DrawStyle() != vbSolid || pic.FillStyle() != vbFSTransparent)
    return nullptr;
  // A scale running right to left or upside down keeps the surface's own calls.
  if (!(pic.PixelWidth() > 0) || !(pic.PixelHeight() < 0)) return nullptr;
  if (form == SeriesForm::Auto && items <= pic.DeviceWidth()) return nullptr;
  return px;
}

namespace {

// Drawing steps of the yielding rule for n columns drawn; after events ran the painter looks
// its surface up again. True when the drawing is to stop.
bool ColumnSteps(Context& ctx, ColumnPainter& p, int n) {
  for (int k = 0; k < n; ++k)
    if (++ctx.state.DrawStepCount > 25) {
      ctx.state.DrawStepCount = 0;
      DoEvents();
      p.Resync();
      if (ctx.host.AbortDrawing()) return true;
    }
  return false;
}

// The current point and fore colour the literal loop leaves on the surface.
void LeaveState(Surface& pic, double x, double y, std::optional<OleColor> fore = {}) {
  pic.SetCurrentX(x);
  pic.SetCurrentY(y);
  if (fore) pic.SetForeColor(*fore);
}

// Runs a loop whose reads may raise: what it gave the painter before an error is drawn, as
// the literal loop has drawn every item before the one that failed.
template <class Body>
bool Finishing(ColumnPainter& p, Body&& body) {
  try {
    return body();
  } catch (...) {
    p.Finish();
    throw;
  }
}

// Segments (i - 1, v(i - 1)) to (i, v(i)) for i = first + 1 .. last, as the literal loops draw
// them: colour(i) and value(i) may raise, as the literal reads do. True when stopped.
template <class Value, class Colour>
bool Polyline(Context& ctx, PixelSurface& pic, int64_t first, int64_t last, int width, Value&& value,
              Colour&& colour) {
  if (last < first + 1) return false;
  ColumnPainter p(pic, "Columns");
  const DeviceScale& s = p.Scale();
  const int pad = width > 1 ? (width + 1) / 2 : 0;
  double v0 = value(first);
  int x0 = s.FastX(static_cast<double>(first)), y0 = s.FastY(v0);
  double v1 = v0;
  const bool stopped = Finishing(p, [&] {
    for (int64_t i = first + 1; i <= last;) {
      // The bars of one device column at a time.
      const int x1 = s.FastX(static_cast<double>(i));
      const int64_t end = LastBarInColumn(s, i, last, x1);
      if (ColumnSteps(ctx, p, p.DrawBefore(x0 - pad))) return true;
      for (; i <= end; ++i) {
        const OleColor rgb = colour(i);
        v1 = value(i);
        const int y1 = s.FastY(v1);
        p.Line(x0, y0, x1, y1, rgb, width);
        x0 = x1;
        y0 = y1;
      }
    }
    return false;
  });
  if (stopped || ColumnSteps(ctx, p, p.Finish())) return true;
  LeaveState(pic, static_cast<double>(last), v1);
  return false;
}

}  // namespace

bool ColumnPriceBars(Context& ctx, PixelSurface& pic, double format, int32_t z1, int32_t z2) {
  const PriceSeries& bars = ctx.bars();
  const PaneRenderInputs& in = ctx.in;
  const int width = pic.DrawWidth();
  const auto colour = [&](int64_t i) { return ResolveColor(static_cast<OleColor>(in.BarColor.at(i))); };
  if (format == 1) {
    const int64_t first = z1 == 1 ? 2 : z1;
    const bool stopped = Polyline(ctx, pic, first, z2, width,
                                  [&](int64_t i) { return static_cast<double>(BarAt(bars.C, i)); }, colour);
    return stopped;
  }
  ColumnPainter p(pic, "Columns");
  const auto steps = [&](int n) { return ColumnSteps(ctx, p, n); };
  if (format == 2) {
    OleColor last = 0;
    const bool stopped = Finishing(p, [&] {
      return ColumnOhlc(
        p, z1, z2, width,
        [&](int64_t i, double& o, double& h, double& l, double& c, OleColor& rgb) {
          last = static_cast<OleColor>(in.BarColor.at(i));
          rgb = ResolveColor(last);
          o = BarAt(bars.O, i);
          c = BarAt(bars.C, i);
          h = BarAt(bars.H, i);
          l = BarAt(bars.L, i);
        },
        steps);
    });
    if (stopped || steps(p.Finish())) return true;
    if (z2 >= z1) LeaveState(pic, z2, BarAt(bars.L, z2), last);
    return false;
  }
  if (format != 3) return false;
  const DeviceScale& s = p.Scale();
  const int pad = width > 1 ? (width + 1) / 2 : 0;
  const bool stopped = Finishing(p, [&] {
  for (int64_t i = z1; i <= z2; ++i) {
    const OleColor rgb = colour(i);
    const int32_t o = BarAt(bars.O, i), cl = BarAt(bars.C, i), h = BarAt(bars.H, i), l = BarAt(bars.L, i);
    const auto x = static_cast<double>(i);
    const int xl = s.FastX(x - 0.2), xi = s.FastX(x), xr = s.FastX(x + 0.2);
    if (steps(p.DrawBefore(xl - pad))) return true;
    const int yo = s.FastY(o), yc = s.FastY(cl);
    if (o < cl && o != 0) {
      p.VerticalLine(xi, s.FastY(h), yc, rgb, width);
      p.VerticalLine(xi, yo, s.FastY(l), rgb, width);
      p.BoxOutline(std::min(xl, xr), std::min(yo, yc), std::max(xl, xr), std::max(yo, yc), rgb, width);
    } else {
      p.VerticalLine(xi, s.FastY(h), s.FastY(l), rgb, width);
      if (o != 0) p.Rect(std::min(xl, xr), std::min(yo, yc), std::max(xl, xr), std::max(yo, yc), rgb);
    }
  }
  return false;
  });
  if (stopped || steps(p.Finish())) return true;
  if (z2 >= z1) {
    const int32_t o = BarAt(bars.O, z2), cl = BarAt(bars.C, z2);
    if (o < cl && o != 0) LeaveState(pic, z2 + 0.2, cl);
    else if (o != 0) LeaveState(pic, z2 + 0.2, cl);
    else LeaveState(pic, z2, BarAt(bars.L, z2));
  }
  return false;
}

bool ColumnLine(Context& ctx, PixelSurface& pic, int64_t first, int64_t last, const SeriesView<float>& series,
                OleColor color) {
  if (last < first + 1) return false;
  // A line of one colour: what its segments within one device column leave there is one run
  // of rows, found from the extreme values (the device row falls as the value rises).
  const OleColor rgb = ResolveColor(color);
  const int width = pic.DrawWidth();
  ColumnPainter p(pic, "Columns");
  const DeviceScale& s = p.Scale();
  const int pad = width > 1 ? (width + 1) / 2 : 0;
  double v0 = series.at(first);
  int x0 = s.FastX(static_cast<double>(first)), y0 = s.FastY(v0);
  std::vector<double> chain;
  const bool stopped = Finishing(p, [&] {
    for (int64_t i = first + 1; i <= last;) {
      const int x = s.FastX(static_cast<double>(i));
      const int64_t end = LastBarInColumn(s, i, last, x);
      if (ColumnSteps(ctx, p, p.DrawBefore(x0 - pad))) return true;
      chain.clear();
      if (x0 == x) chain.push_back(v0);  // the line's first point lies in this column too
      for (int64_t k = i; k <= end; ++k) chain.push_back(series.at(k));
      if (x0 != x) p.Line(x0, y0, x, s.FastY(chain.front()), rgb, width);
      i = end + 1;
      // Points c0..cm joined by segments, each from its first point up to its last (left out
      // at one pixel): every row between the extremes is drawn, but for the last point's
      // row when only the last points reach it.
      const size_t m = chain.size() - 1;
      double hi = chain[0], lo = chain[0];
      for (double c : chain) {
        CheckRow(s, c);
        hi = std::max(hi, c);
        lo = std::min(lo, c);
      }
      const int top = s.FastY(hi), bottom = s.FastY(lo), endRow = s.FastY(chain[m]);
      size_t t = m;  // the last points on the last point's row begin at t
      while (t > 0 && (chain[t - 1] == chain[m] || s.FastY(chain[t - 1]) == endRow)) --t;
      v0 = chain[m];
      x0 = x;
      y0 = endRow;
      if (m == 0) continue;
      if (width > 1) {
        p.VerticalLine(x, top, bottom, rgb, width);
        continue;
      }
      if (t == 0) continue;  // one row throughout: nothing at one pixel
      double eh = chain[0], el = chain[0];
      for (size_t k = 1; k < t; ++k) {
        eh = std::max(eh, chain[k]);
        el = std::min(el, chain[k]);
      }
      int from = top, to = bottom;
      if (endRow < s.FastY(eh)) from = top + 1;
      else if (endRow > s.FastY(el)) to = bottom - 1;
      if (from <= to) p.Span(x, from, to, rgb);
    }
    return false;
  });
  if (stopped || ColumnSteps(ctx, p, p.Finish())) return true;
  LeaveState(pic, static_cast<double>(last), v0);
  return false;
}

namespace {

// Histogram bars: for each bar number first..last, up to `per` vertical lines from (i, v) to
// (i, 0); item(i, k, v, colour, width) gives line k of bar i (false: none). True when stopped.
template <class Item>
bool Histogram(Context& ctx, PixelSurface& pic, int64_t first, int64_t last, int per, int widest, Item&& item) {
  ColumnPainter p(pic, "Columns");
  const DeviceScale& s = p.Scale();
  const int y0 = s.FastY(0.0);
  const int pad = widest > 1 ? (widest + 1) / 2 : 0;
  const int thinnest = std::max(pic.DrawWidth(), 1);
  double lastX = 0;
  bool any = false;
  struct Bar {
    double v;
    OleColor rgb;
    int width;
    bool hidden;
  };
  std::vector<Bar> column;
  const bool stopped = Finishing(p, [&] {
    for (int64_t i = first; i <= last;) {
      const int x = s.FastX(static_cast<double>(i));
      const int64_t end = LastBarInColumn(s, i, last, x);
      if (ColumnSteps(ctx, p, p.DrawBefore(x - pad))) return true;
      column.clear();
      for (; i <= end; ++i)
        for (int k = 0; k < per; ++k) {
          Bar b{0, 0, 1, false};
          if (!item(i, k, b.v, b.rgb, b.width)) continue;
          column.push_back(b);
          lastX = static_cast<double>(i);
          any = true;
        }
      // Every bar runs from its value to 0: one that a later bar on its side of 0 outreaches at
      // no smaller pen width leaves no pixel of its own (the device row falls as the value
      // rises), so only the others are handed on, in their order.
      double above = -1, aboveWide = -1, below = -1, belowWide = -1;  // longest later bars
      for (size_t k = column.size(); k-- > 0;) {
        Bar& b = column[k];
        const bool wide = b.width >= widest && widest > thinnest;
        if (b.v > 0) {
          b.hidden = b.width <= thinnest ? b.v <= above : wide && b.v <= aboveWide;
          above = std::max(above, b.v);
          if (wide) aboveWide = std::max(aboveWide, b.v);
        } else if (b.v < 0) {
          b.hidden = b.width <= thinnest ? -b.v <= below : wide && -b.v <= belowWide;
          below = std::max(below, -b.v);
          if (wide) belowWide = std::max(belowWide, -b.v);
        } else {
          // A line of no length on the zero row: nothing at one pixel, a dot when wider.
          b.hidden = b.width <= 1 || (b.width <= thinnest ? std::max(above, below) >= 0
                                                           : wide && std::max(aboveWide, belowWide) >= 0);
          above = std::max(above, 0.0);
          below = std::max(below, 0.0);
          if (wide) {
            aboveWide = std::max(aboveWide, 0.0);
            belowWide = std::max(belowWide, 0.0);
          }
        }
      }
      for (const Bar& b : column) {
        if (b.hidden)
          CheckRow(s, b.v);  // a value the surface cannot place still fails where it stands
        else
          p.VerticalLine(x, s.FastY(b.v), y0, ResolveColor(b.rgb), b.width);
      }
    }
    return false;
  });
  if (stopped || ColumnSteps(ctx, p, p.Finish())) return true;
  if (any) LeaveState(pic, lastX, 0);
  return false;
}

}  // namespace

bool ColumnVolume(Context& ctx, PixelSurface& pic, int32_t z1, int32_t z2, OleColor color) {
  const PriceSeries& bars = ctx.bars();
  const int lw = pic.DrawWidth();
  return Histogram(ctx, pic, z1, z2, 1, lw, [&](int64_t i, int, double& v, OleColor& c, int& w) {
    v = BarAt(bars.V, i);
    c = color;
    w = lw;
    return true;
  });
}

bool ColumnRising(Context& ctx, PixelSurface& pic, int64_t first, int64_t last, const SeriesView<float>& S,
                  OleColor inc, OleColor dec, int wide) {
  const int lw = pic.DrawWidth();
  return Histogram(ctx, pic, first, last, 1, std::max(lw, wide), [&](int64_t i, int, double& v, OleColor& c, int& w) {
    const float f = S.at(i);
    const bool rising = f > S.at(i - 1);
    v = f;
    c = rising ? inc : dec;
    w = rising ? wide : lw;
    return true;
  });
}

bool ColumnGator(Context& ctx, PixelSurface& pic, int64_t first, int64_t last, int64_t upTo, int64_t downTo,
                 OleColor ui, OleColor ud, OleColor li, OleColor ld, int wide) {
  const PaneRenderInputs& in = ctx.in;
  const int lw = pic.DrawWidth();
  return Histogram(ctx, pic, first, last, 2, std::max(lw, wide), [&](int64_t i, int k, double& v, OleColor& c, int& w) {
    if (k == 0 ? i > upTo : i > downTo) return false;
    const SeriesView<float>& S = k == 0 ? in.AligUp : in.AligDn;
    const float f = S.at(i);
    const bool growing = f > S.at(i - 1);
    v = k == 0 ? f : -f;
    c = k == 0 ? (growing ? ui : ud) : (growing ? li : ld);
    w = growing ? wide : lw;
    return true;
  });
}

namespace {

// Glyphs and points to stamp, gathered for one device column of anchors: a stamp with the
// same mask, colour and anchor as a later one leaves no pixel of its own, so only the last of
// such a set is stamped; the others keep their order.
class StampRun {
 public:
  explicit StampRun(ColumnPainter& p) : p_(p) {}
  void Add(const ColumnMask* m, int x, int y, OleColor rgb) {
    if (x != x_) Flush();
    x_ = x;
    items_.push_back({m, y, rgb});
  }
  void Flush() {
    for (size_t k = items_.size(); k-- > 0;) {
      bool later = false;
      for (size_t j = k + 1; j < items_.size() && !later; ++j)
        later = items_[j].mask == items_[k].mask && items_[j].y == items_[k].y && items_[j].rgb == items_[k].rgb;
      items_[k].skip = later;
    }
    for (const Item& it : items_)
      if (!it.skip) p_.Stamp(*it.mask, x_, it.y, it.rgb);
    items_.clear();
  }
  int X() const { return x_; }

 private:
  struct Item {
    const ColumnMask* mask;
    int y;
    OleColor rgb;
    bool skip = false;
  };
  ColumnPainter& p_;
  std::vector<Item> items_;
  int x_ = INT32_MIN;
};

int LeftmostColumn(std::initializer_list<const ColumnMask*> masks) {
  int m = 0;
  for (const ColumnMask* k : masks)
    for (const auto& r : k->runs) m = std::min(m, r.dx);
  return m;
}

}  // namespace

int ColumnFractals(Context& ctx, PixelSurface& pic, int32_t z1, int32_t z2, const std::string& up,
                   const std::string& down, OleColor upColor, OleColor downColor) {
  ColumnPainter p(pic, "Columns");
  const ColumnMask* mu = p.TextMask(up);
  const ColumnMask* md = p.TextMask(down);
  if (!mu || !md) return -1;
  const PriceSeries& bars = ctx.bars();
  const PaneRenderInputs& in = ctx.in;
  const DeviceScale& s = p.Scale();
  const double w = pic.TextWidth(up);
  const double gh = std::fabs(pic.TextHeight(up));
  const int left = LeftmostColumn({mu, md});
  const OleColor ru = ResolveColor(upColor), rd = ResolveColor(downColor);
  const double hu = pic.TextHeight(up), hd = pic.TextHeight(down);
  // The state the last mark leaves: the point below its text, its colour.
  double lastY = 0, lastH = 0;
  OleColor lastColor = 0;
  bool any = false;
  StampRun run(p);
  const bool stopped = Finishing(p, [&] {
    for (int32_t i = z1 + 1; i <= z2; ++i) {
      const bool isUp = in.FracUp.at(i) != 0;
      const bool isDown = in.FracDn.at(i) != 0;
      if (!isUp && !isDown) continue;
      const int x = s.FastX(i - w / 2);
      if (x != run.X()) {
        run.Flush();
        if (ColumnSteps(ctx, p, p.DrawBefore(x + left))) return true;
      }
      if (isUp) {
        lastY = BarAt(bars.H, i) + gh;
        run.Add(mu, x, s.FastY(lastY), ru);
        lastColor = upColor;
        lastH = hu;
        any = true;
      }
      if (isDown) {
        lastY = BarAt(bars.L, i);
        run.Add(md, x, s.FastY(lastY), rd);
        lastColor = downColor;
        lastH = hd;
        any = true;
      }
    }
    run.Flush();
    return false;
  });
  if (stopped || ColumnSteps(ctx, p, p.Finish())) return 1;
  if (any) LeaveState(pic, pic.ScaleLeft(), lastY + lastH, lastColor);
  return 0;
}

int ColumnHits(Context&, PixelSurface& pic, int32_t z1, int32_t z2, const SignalTable& table,
               const HitMarker* markers, int count) {
  ColumnPainter p(pic, "Columns");
  std::vector<const ColumnMask*> masks;
  std::vector<double> heights;
  int left = 0;
  for (int m = 0; m < count; ++m) {
    masks.push_back(p.TextMask(markers[m].glyph));
    if (!masks.back()) return -1;
    heights.push_back(pic.TextHeight(markers[m].glyph));
    left = std::min(left, LeftmostColumn({masks.back()}));
  }
  const DeviceScale& s = p.Scale();
  const int width = pic.DrawWidth();
  left = std::min(left, -width - 1);
  double lastY = 0, lastH = 0;
  OleColor lastColor = 0;
  bool any = false;
  Finishing(p, [&] {
    for (int32_t i = z1 + 1; i <= z2; ++i) {
      if (i < 1 || i > table.Rows()) RaiseError(kErrSubscript);
      const int32_t* row = table.Row(i);
      const int x = s.FastX(static_cast<double>(i));
      bool drawn = false;
      for (int m = 0; m < count; ++m)
        for (int col = markers[m].firstCol; col <= markers[m].lastCol; ++col) {
          const int32_t v = row[col];
          if (v == 0) continue;  // none; a fill or exit below zero is marked where it lies
          if (!drawn) {
            p.DrawBefore(x + left);
            drawn = true;
          }
          const OleColor rgb = ResolveColor(markers[m].color);
          p.Dot(x, s.FastY(v), rgb, width);
          const double h = heights[static_cast<size_t>(m)];
          lastY = v + markers[m].topFactor * std::fabs(h);
          p.Stamp(*masks[static_cast<size_t>(m)], x, s.FastY(lastY), rgb);
          lastColor = markers[m].color;
          lastH = h;
          any = true;
        }
    }
    return false;
  });
  p.Finish();
  if (any) LeaveState(pic, pic.ScaleLeft(), lastY + lastH, lastColor);
  return 0;
}

}  // namespace vantaro::render
