// The series loops of the panes by device columns (see column_series.h): the same items in
// the same order as the loops of price_pane.cpp and indicator_panes.cpp, each item's pixels
// handed to a column painter, a drawing step for each column drawn.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cfloat>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "common/side_by_side.h"
#include "common/signal_table.h"
#include "render/column_plans.h"
#include "render/column_series.h"
#include "render/pane_kinds.h"

namespace vantaro::render {

int64_t HiddenBars::LastShown(const int32_t* H, const int32_t* L, int64_t from, int64_t to) const {
  const int32_t ch = coverHigh_, cl = coverLow_, rh = rowHigh_, rl = rowLow_;
  const auto hidden = [&](int32_t h, int32_t l) {
    return (h >= l) & (((h <= ch) & (l >= cl)) | ((h <= rh) & (l >= rl)));
  };
  int64_t k = to;
  // Eight bars at a time, four side by side, while all of them are hidden.
  typedef int32_t Four __attribute__((vector_size(16)));
  const Four CH = {ch, ch, ch, ch}, CL = {cl, cl, cl, cl}, RH = {rh, rh, rh, rh}, RL = {rl, rl, rl, rl};
  const auto four = [&](int64_t at) {
    Four h, l;
    std::memcpy(&h, H + at, sizeof h);
    std::memcpy(&l, L + at, sizeof l);
    return (h >= l) & (((h <= CH) & (l >= CL)) | ((h <= RH) & (l >= RL)));
  };
  for (; k - 7 >= from; k -= 8) {
    const Four all = four(k - 7) & four(k - 3);
    if ((all[0] & all[1] & all[2] & all[3]) == 0) break;
  }
  for (; k >= from; --k)
    if (!hidden(H[k], L[k])) return k;
  return from - 1;
}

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

// Whether bar `last` lies in each of the price arrays.
bool BarsHold(const PriceSeries& bars, int64_t last) {
  for (const auto* a : {&bars.O, &bars.H, &bars.L, &bars.C})
    if (last >= static_cast<int64_t>(a->size())) return false;
  return true;
}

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

// The highest and lowest of some values, and whether one was no number.
struct Extremes {
  double hi = -HUGE_VAL, lo = HUGE_VAL;
  bool nan = false;
  // Values v[a..b], negated when `negate`: four side by side without a branch, then the rest.
  template <class T>
  void Add(const T* v, int64_t a, int64_t b, bool negate) {
    if (a > b) return;
    static_assert(sizeof(T) == 4);
    typedef T Four __attribute__((vector_size(16)));
    typedef int32_t Mask __attribute__((vector_size(16)));
    const T s = negate ? -v[a] : v[a];
    Four h = {s, s, s, s}, l = h;
    Mask bad = {0, 0, 0, 0};
    int64_t k = a;
    for (; k + 3 <= b; k += 4) {
      Four x;
      std::memcpy(&x, v + k, sizeof x);
      if (negate) x = -x;
      h = h < x ? x : h;
      l = x < l ? x : l;
      bad |= x != x;
    }
    T hs = h[0], ls = l[0];
    bool nanSeen = (bad[0] | bad[1] | bad[2] | bad[3]) != 0;
    for (int j = 1; j < 4; ++j) {
      hs = hs < h[j] ? h[j] : hs;
      ls = l[j] < ls ? l[j] : ls;
    }
    for (; k <= b; ++k) {
      const T x = negate ? -v[k] : v[k];
      hs = hs < x ? x : hs;
      ls = x < ls ? x : ls;
      nanSeen |= !(x == x);
    }
    hi = std::max(hi, static_cast<double>(hs));
    lo = std::min(lo, static_cast<double>(ls));
    nan |= nanSeen;
  }
  bool Any() const { return lo <= hi; }
};

// Segments (i - 1, v(i - 1)) to (i, v(i)) for i = first + 1 .. last, as the literal loops draw
// them: colour(i) and value(i) may raise, as the literal reads do, unless `whole` (no read
// of first..last fails). True when stopped. With a one-pixel pen and reads that cannot fail,
// the segments within one column (vertical there) are taken last first and those the later
// ones cover are left out.
template <class Value, class Colour>
bool Polyline(Context& ctx, PixelSurface& pic, int64_t first, int64_t last, int width, bool whole, Value&& value,
              Colour&& colour) {
  if (last < first + 1) return false;
  ColumnPainter p(pic, "Columns");
  const DeviceScale& s = p.Scale();
  const RowBand band(s);
  KnownRows rows(s);
  const int pad = width > 1 ? (width + 1) / 2 : 0;
  double v0 = value(first);
  int x0 = s.FastX(static_cast<double>(first)), y0 = s.FastY(v0);
  double v1 = v0;
  struct Shown {
    int64_t item;
    int a, b;
  };
  std::vector<Shown> shown;
  const bool stopped = Finishing(p, [&] {
    for (int64_t i = first + 1; i <= last;) {
      // The bars of one device column at a time.
      const int x1 = s.FastX(static_cast<double>(i));
      const int64_t end = LastBarInColumn(s, i, last, x1);
      if (ColumnSteps(ctx, p, p.DrawBefore(x0 - pad))) return true;
      bool fast = width <= 1 && whole;
      for (int64_t k = i; fast && k <= end; ++k) fast = band.Holds(value(k));
      if (!fast) {
        for (; i <= end; ++i) {
          const OleColor rgb = colour(i);
          v0 = v1 = value(i);
          const int y1 = s.FastY(v1);
          p.Line(x0, y0, x1, y1, rgb, width);
          x0 = x1;
          y0 = y1;
        }
        continue;
      }
      // The segment from the column before, then the vertical ones of this column.
      int64_t from = i;
      if (x0 != x1) {
        v1 = value(i);
        const int y1 = s.FastY(v1);
        p.Line(x0, y0, x1, y1, colour(i), 1);
        from = i + 1;
      }
      ColumnCover cover;
      shown.clear();
      for (int64_t k = end; k >= from; --k) {
        const double a = k == i ? v0 : value(k - 1), b = value(k);
        const double high = std::max(a, b), low = std::min(a, b);
        if (high <= cover.High() && low >= cover.Low()) continue;
        const int ya = rows.Row(a), yb = rows.Row(b);
        int top, bottom;
        VerticalRows(ya, yb, top, bottom);
        if (top > bottom || cover.Covers(top, bottom)) continue;
        shown.push_back({k, top, bottom});
        cover.Add(top, bottom);
        cover.Note(a, ya);
        cover.Note(b, yb);
      }
      for (size_t k = shown.size(); k-- > 0;) p.Span(x1, shown[k].a, shown[k].b, colour(shown[k].item));
      v0 = v1 = value(end);
      x0 = x1;
      y0 = rows.Row(v1);
      i = end + 1;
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
    const bool whole = first >= 0 && z2 < static_cast<int64_t>(bars.C.size()) && in.BarColor.UBound() >= z2;
    const bool stopped = Polyline(ctx, pic, first, z2, width, whole,
                                  [&](int64_t i) { return static_cast<double>(BarAt(bars.C, i)); }, colour);
    return stopped;
  }
  ColumnPainter p(pic, "Columns");
  const auto steps = [&](int n) { return ColumnSteps(ctx, p, n); };
  if (format == 2) {
    const OhlcArrays arrays{bars.O.data(), bars.H.data(), bars.L.data(), bars.C.data()};
    const bool whole = z1 >= 0 && BarsHold(bars, z2) && in.BarColor.UBound() >= z2;
    const bool stopped = Finishing(p, [&] {
      return ColumnOhlc(
          p, z1, z2, width, whole ? &arrays : nullptr,
          [&](int64_t i, double& o, double& h, double& l, double& c, OleColor& rgb) {
            rgb = colour(i);
            o = BarAt(bars.O, i);
            c = BarAt(bars.C, i);
            h = BarAt(bars.H, i);
            l = BarAt(bars.L, i);
          },
          colour, steps);
    });
    if (stopped || steps(p.Finish())) return true;
    if (z2 >= z1) LeaveState(pic, z2, BarAt(bars.L, z2), static_cast<OleColor>(in.BarColor.at(z2)));
    return false;
  }
  if (format != 3) return false;
  const DeviceScale& s = p.Scale();
  const RowBand band(s);
  KnownRows rows(s);
  const int pad = width > 1 ? (width + 1) / 2 : 0;
  const bool whole = z1 >= 0 && BarsHold(bars, z2) && in.BarColor.UBound() >= z2;
  // A candle as the literal loop draws it, at device rows.
  const auto candle = [&](int64_t i, int32_t o, int32_t cl, int xl, int xi, int xr, int yh, int yl, int yo, int yc) {
    const OleColor rgb = colour(i);
    if (o < cl && o != 0) {
      p.VerticalLine(xi, yh, yc, rgb, width);
      p.VerticalLine(xi, yo, yl, rgb, width);
      p.BoxOutline(std::min(xl, xr), std::min(yo, yc), std::max(xl, xr), std::max(yo, yc), rgb, width);
    } else {
      p.VerticalLine(xi, yh, yl, rgb, width);
      if (o != 0) p.Rect(std::min(xl, xr), std::min(yo, yc), std::max(xl, xr), std::max(yo, yc), rgb);
    }
  };
  std::vector<int64_t> shown;
  const bool stopped = Finishing(p, [&] {
    for (int64_t i = z1; i <= z2;) {
      const int x = s.FastX(static_cast<double>(i));
      const int64_t end = LastBarInColumn(s, i, z2, x);
      bool fast = width <= 1 && whole;
      if (fast) {
        int32_t low = INT32_MAX, high = INT32_MIN;
        for (int64_t k = i; k <= end; ++k)
          for (const auto* a : {&bars.O, &bars.H, &bars.L, &bars.C}) {
            low = std::min(low, (*a)[static_cast<size_t>(k)]);
            high = std::max(high, (*a)[static_cast<size_t>(k)]);
          }
        fast = band.Holds(low) && band.Holds(high);
      }
      if (!fast) {
        for (; i <= end; ++i) {
          const OleColor rgb = colour(i);
          const int32_t o = BarAt(bars.O, i), cl = BarAt(bars.C, i), h = BarAt(bars.H, i), l = BarAt(bars.L, i);
          const auto xv = static_cast<double>(i);
          const int xl = s.FastX(xv - 0.2), xi = s.FastX(xv), xr = s.FastX(xv + 0.2);
          if (steps(p.DrawBefore(xl - pad))) return true;
          const int yo = s.FastY(o), yc = s.FastY(cl);
          // Each line's rows are worked out as it is drawn: one that cannot be placed fails
          // after the lines before it.
          if (o < cl && o != 0) {
            p.VerticalLine(xi, s.FastY(h), yc, rgb, width);
            p.VerticalLine(xi, yo, s.FastY(l), rgb, width);
            p.BoxOutline(std::min(xl, xr), std::min(yo, yc), std::max(xl, xr), std::max(yo, yc), rgb, width);
          } else {
            p.VerticalLine(xi, s.FastY(h), s.FastY(l), rgb, width);
            if (o != 0) p.Rect(std::min(xl, xr), std::min(yo, yc), std::max(xl, xr), std::max(yo, yc), rgb);
          }
        }
        continue;
      }
      if (steps(p.DrawBefore(s.FastX(static_cast<double>(i) - 0.2)))) return true;
      // Last first: a candle within this column whose rows lie in what the later ones cover
      // there leaves no pixel of its own.
      ColumnCover cover;
      shown.clear();
      for (int64_t k = end; k >= i; --k) {
        const auto at = static_cast<size_t>(k);
        const int32_t o = bars.O[at], cl = bars.C[at], h = bars.H[at], l = bars.L[at];
        const auto xv = static_cast<double>(k);
        const bool within = s.FastX(xv - 0.2) == x && s.FastX(xv + 0.2) == x;
        const int32_t high = o != 0 ? std::max({h, l, o, cl}) : std::max(h, l);
        const int32_t low = o != 0 ? std::min({h, l, o, cl}) : std::min(h, l);
        if (within && high <= cover.High() && low >= cover.Low()) continue;
        if (!within) {
          shown.push_back(k);
          continue;
        }
        const int yh = rows.Row(h), yl = rows.Row(l), yo = rows.Row(o), yc = rows.Row(cl);
        int spans[3][2];
        int n = 0;
        if (o < cl && o != 0) {
          VerticalRows(yh, yc, spans[0][0], spans[0][1]);
          VerticalRows(yo, yl, spans[1][0], spans[1][1]);
          n = 2;
        } else {
          VerticalRows(yh, yl, spans[0][0], spans[0][1]);
          n = 1;
        }
        if (o != 0) {
          spans[n][0] = std::min(yo, yc);
          spans[n][1] = std::max(yo, yc);
          ++n;
        }
        bool covered = true;
        for (int j = 0; j < n; ++j)
          covered &= spans[j][0] > spans[j][1] || cover.Covers(spans[j][0], spans[j][1]);
        if (covered) continue;
        shown.push_back(k);
        for (int pass = 0; pass < 2; ++pass)
          for (int j = n; j-- > 0;) cover.Add(spans[j][0], spans[j][1]);
        for (const int32_t v : {h, l, o, cl}) cover.Note(v, rows.Row(v));
      }
      for (size_t j = shown.size(); j-- > 0;) {
        const int64_t k = shown[j];
        const auto at = static_cast<size_t>(k);
        const int32_t o = bars.O[at], cl = bars.C[at];
        const auto xv = static_cast<double>(k);
        candle(k, o, cl, s.FastX(xv - 0.2), x, s.FastX(xv + 0.2), rows.Row(bars.H[at]), rows.Row(bars.L[at]),
               rows.Row(o), rows.Row(cl));
      }
      i = end + 1;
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

namespace {

// What a line of one colour through points v[i - 1], v[i] .. v[end] (all read without fail)
// leaves in their device column x, the last point before lying in column `before`.
struct LineColumn {
  bool fits = false;  // every point's row fits the rounding
  bool points = false;  // the column holds more points than the one the line comes in on
  int entry = 0;        // the row the line comes in on from the column before
  int top = 0, bottom = 0, endRow = 0;  // the extremes' rows and the last point's
  int from = 0, to = -1;               // the rows a one-pixel pen sets
};

LineColumn PlanLineColumn(const DeviceScale& s, const RowBand& band, const float* v, int64_t i, int64_t end, int x,
                          int before) {
  LineColumn r;
  // Points c(0) .. c(m) of this column: the line's last point when it lies here too, then
  // the column's own; their extremes, where each is first reached, and whether the row of
  // every one fits the rounding.
  const bool fromHere = before == x;
  const int64_t c0 = fromHere ? i - 1 : i;  // c(j) is the value of item c0 + j
  const auto c = [&](int64_t j) { return static_cast<double>(v[c0 + j]); };
  const int64_t m = end - c0;
  double hi = fromHere ? c(0) : -HUGE_VAL, lo = fromHere ? c(0) : HUGE_VAL;
  // One pass four values at a time: a value beyond the band (or no number) fails it.
  Extremes e;
  e.Add(v, i, end, false);
  if (e.nan || !band.Holds(e.hi) || !band.Holds(e.lo)) return r;
  r.fits = true;
  hi = std::max(hi, e.hi);
  lo = std::min(lo, e.lo);
  r.entry = s.FastY(c(0));
  r.top = s.FastY(hi);
  r.bottom = s.FastY(lo);
  r.endRow = s.FastY(c(m));
  r.points = m > 0;
  if (!r.points || r.top == r.bottom) return r;
  // Joined by segments each drawn up to its last point (left out at one pixel), the points
  // set every row between the extremes but for the last point's row when only the last
  // points reach it, those from t on.
  r.from = r.top;
  r.to = r.bottom;
  const int endRow = r.endRow;
  if (endRow == r.top || endRow == r.bottom) {
    const bool atTop = endRow == r.top;
    // Sixteen points at a time while the one of them farthest from the end row lies on it
    // (then all of them do), then one at a time.
    int64_t t = m;
    for (; t > 16; t -= 16) {
      Extremes f;
      f.Add(v, c0 + t - 16, c0 + t - 1, false);
      if (s.FastY(atTop ? f.lo : f.hi) != endRow) break;
    }
    while (t > 0 && (c(t - 1) == c(m) || s.FastY(c(t - 1)) == endRow)) --t;
    // Whether the points before t reach the end row too.
    if (t > 0) {
      Extremes f;
      f.Add(v, c0 + 1, c0 + t - 1, false);
      const double reach = atTop ? std::max(c(0), f.hi) : std::min(c(0), f.lo);
      if (s.FastY(reach) != endRow) (atTop ? r.from : r.to) += atTop ? 1 : -1;
    }
  }
  return r;
}

}  // namespace

bool ColumnLine(Context& ctx, PixelSurface& pic, int64_t first, int64_t last, const SeriesView<float>& series,
                OleColor color) {
  if (last < first + 1) return false;
  // A line of one colour: what its segments within one device column leave there is one run
  // of rows, found from the extreme values (the device row falls as the value rises).
  const OleColor rgb = ResolveColor(color);
  const int width = pic.DrawWidth();
  ColumnPainter p(pic, "Columns");
  const DeviceScale& s = p.Scale();
  const RowBand band(s);
  const int pad = width > 1 ? (width + 1) / 2 : 0;
  // Where no read fails the columns are planned a batch at a time, side by side.
  const float* v = series.Holds(first, last) ? series.Data() : nullptr;
  double v0 = series.at(first);
  int x0 = s.FastX(static_cast<double>(first)), y0 = s.FastY(v0);
  ColumnBatch batch;
  std::vector<LineColumn> plans;
  size_t next = 0;  // the batch's column to draw next
  const bool stopped = Finishing(p, [&] {
    for (int64_t i = first + 1; i <= last;) {
      int x;
      int64_t end;
      const LineColumn* plan = nullptr;
      if (v) {
        if (next == batch.Size()) {
          batch.Take(s, i, last);
          plans.assign(batch.Size(), LineColumn{});
          const int before = x0;
          batch.Plan([&](size_t k, int) {
            plans[k] = PlanLineColumn(s, band, v, batch[k].from, batch[k].end, batch[k].x,
                                      k == 0 ? before : batch[k - 1].x);
          });
          next = 0;
        }
        x = batch[next].x;
        end = batch[next].end;
        plan = &plans[next];
        ++next;
      } else {
        x = s.FastX(static_cast<double>(i));
        end = LastBarInColumn(s, i, last, x);
      }
      if (ColumnSteps(ctx, p, p.DrawBefore(x0 - pad))) return true;
      if (!plan || !plan->fits) {
        // A value the surface cannot place: segment by segment, failing where it stands.
        for (; i <= end; ++i) {
          v0 = series.at(i);
          const int y = s.FastY(v0);
          p.Line(x0, y0, x, y, rgb, width);
          x0 = x;
          y0 = y;
        }
        continue;
      }
      if (x0 != x) p.Line(x0, y0, x, plan->entry, rgb, width);
      i = end + 1;
      v0 = v[end];
      x0 = x;
      y0 = plan->endRow;
      if (!plan->points) continue;
      if (width > 1) {
        p.VerticalLine(x, plan->top, plan->bottom, rgb, width);
        continue;
      }
      if (plan->from <= plan->to) p.Span(x, plan->from, plan->to, rgb);
    }
    return false;
  });
  if (stopped || ColumnSteps(ctx, p, p.Finish())) return true;
  LeaveState(pic, static_cast<double>(last), v0);
  return false;
}

namespace {

// The values of a column that the later bars surely hide, as a test of many values at a time
// can take them: those from lo to hi (both included) whose rows fit the rounding, but 0 while
// `zero` is set. Every other value is flagged.
struct Passed {
  double lo, hi;
  bool zero;
  RowBand band;
};

// The float next below f (finite, or infinite above 0).
float NextDown(float f) {
  if (f == 0) return -FLT_TRUE_MIN;
  const auto bits = std::bit_cast<uint32_t>(f);
  return std::bit_cast<float>(f > 0 ? bits - 1 : bits + 1);
}

// The greatest float at most x (less than x when `strict`), and the least at least x; none
// when there is none.
std::optional<float> FloatAtMost(double x, bool strict) {
  if (std::isnan(x)) return std::nullopt;
  float f = x >= FLT_MAX ? (x == HUGE_VAL ? HUGE_VALF : FLT_MAX) : x < -FLT_MAX ? -HUGE_VALF : static_cast<float>(x);
  if (static_cast<double>(f) > x) f = NextDown(f);
  if (strict && static_cast<double>(f) == x) {
    if (f == -HUGE_VALF) return std::nullopt;
    f = NextDown(f);
  }
  return f;
}
std::optional<float> FloatAtLeast(double x, bool strict) {
  const std::optional<float> f = FloatAtMost(-x, strict);
  return f ? std::optional<float>(-*f) : std::nullopt;
}

// Passed as bounds of values of type T (negated when `negate`, for floats), tested four at a time.
template <class T>
class PassBounds {
 public:
  PassBounds(const Passed& q, bool negate) : zero_(q.zero) {
    if constexpr (std::is_same_v<T, float>) {
      std::optional<float> lo = FloatAtLeast(q.lo, false), hi = FloatAtMost(q.hi, false);
      if (!lo || !hi) return;
      // A bound beyond the band gives way to the band's (values on it are no longer placed).
      if (!(q.lo > q.band.low)) {
        const std::optional<float> in = FloatAtLeast(q.band.low, true);
        if (!in) return;
        lo = std::max(*lo, *in);
      }
      if (!(q.hi < q.band.high)) {
        const std::optional<float> in = FloatAtMost(q.band.high, true);
        if (!in) return;
        hi = std::min(*hi, *in);
      }
      lo_ = *lo;
      hi_ = *hi;
      if (negate) {
        lo_ = -*hi;
        hi_ = -*lo;
      }
    } else {
      static_assert(std::is_same_v<T, int32_t>);
      // The greatest integer below a bound is one less than the least at least it.
      const int64_t lo = std::max(IntAtLeast(q.lo), IntAtMost(q.band.low) + 1);
      const int64_t hi = std::min(IntAtMost(q.hi), IntAtLeast(q.band.high) - 1);
      if (lo > INT32_MAX || hi < INT32_MIN) return;
      lo_ = static_cast<int32_t>(std::max<int64_t>(lo, INT32_MIN));
      hi_ = static_cast<int32_t>(std::min<int64_t>(hi, INT32_MAX));
      (void)negate;
    }
    none_ = lo_ > hi_;
  }
  bool Passes(T v) const { return !none_ && v >= lo_ && v <= hi_ && !(zero_ && v == 0); }
  // Whether v[0..7] all pass.
  bool Eight(const T* v) const {
    typedef T Four __attribute__((vector_size(16)));
    typedef int32_t Mask __attribute__((vector_size(16)));
    if (none_) return false;
    Four a, b;
    std::memcpy(&a, v, sizeof a);
    std::memcpy(&b, v + 4, sizeof b);
    const Four lo = {lo_, lo_, lo_, lo_}, hi = {hi_, hi_, hi_, hi_}, z = {0, 0, 0, 0};
    Mask in = (a >= lo) & (a <= hi) & (b >= lo) & (b <= hi);
    if (zero_) in &= (a != z) & (b != z);
    return (in[0] & in[1] & in[2] & in[3]) == -1;
  }

 private:
  T lo_{}, hi_{};
  bool zero_, none_ = true;
};

// Asks v[a..b] of memory. Kept whole out of line: a body of prefetches alone counts as doing
// nothing, and a call of it inlined into a lambda would be left out.
#if defined(__clang__)
#define VANTARO_KEEP_CALL __attribute__((noinline))
#else
#define VANTARO_KEEP_CALL __attribute__((noipa))
#endif
template <class T>
VANTARO_KEEP_CALL void Prefetch(const T* v, int64_t a, int64_t b) {
  constexpr int64_t line = 64 / sizeof(T);
  for (int64_t k = a; k <= b; k += line) __builtin_prefetch(v + k);
  if (a <= b) __builtin_prefetch(v + b);
}

// The last bar of a..b that `one` flags, or a - 1; eight(at) tells whether bars at..at + 7 all
// pass, as `one` would tell them one by one.
template <class Eight, class One>
int64_t LastFlagged(int64_t a, int64_t b, Eight&& eight, One&& one) {
  int64_t j = b;
  for (; j - 7 >= a; j -= 8) {
    if (eight(j - 7)) continue;
    for (int64_t k = j; k > j - 8; --k)
      if (one(k)) return k;
  }
  for (; j >= a; --j)
    if (one(j)) return j;
  return a - 1;
}

// Histogram bars: for each bar number first..last, up to `per` vertical lines from (i, v) to
// (i, 0); item(i, k, v, colour, width) gives line k of bar i (false: none), and may raise
// unless `whole` (no read of first..last fails); seek(a, b, q) gives the last bar of a..b with
// a line whose value q does not pass (or a - 1), and near(a, b) asks the values of bars a..b
// of memory, both called only when `whole`. True when stopped.
template <class Item, class Seek, class Near>
bool Histogram(Context& ctx, PixelSurface& pic, int64_t first, int64_t last, int per, int widest, bool whole,
               Item&& item, Seek&& seek, Near&& near) {
  ColumnPainter p(pic, "Columns");
  const DeviceScale& s = p.Scale();
  const RowBand band(s);
  const int y0 = s.FastY(0.0);
  const int pad = widest > 1 ? (widest + 1) / 2 : 0;
  const int thinnest = std::max(pic.DrawWidth(), 1);
  KnownRows rows(s);
  RowEdges edges(s);
  double lastX = 0;
  bool any = false;
  struct Bar {
    double v;
    OleColor rgb;
    int width;
    int row = INT32_MIN;  // the device row of v, when worked out
  };
  std::vector<Bar> shown;
  // Where the literal loop leaves its current point: at the last bar with a line.
  for (int64_t j = last; whole && !any && j >= first; --j)
    for (int k = 0; k < per && !any; ++k) {
      double v = 0;
      OleColor c = 0;
      int w = 1;
      if (item(j, k, v, c, w)) {
        lastX = static_cast<double>(j);
        any = true;
      }
    }
  const auto draw = [&](int x, const Bar& b) {
    p.VerticalLine(x, b.row != INT32_MIN ? b.row : s.FastY(b.v), y0, ResolveColor(b.rgb), b.width);
  };
  const bool stopped = Finishing(p, [&] {
    for (int64_t i = first; i <= last;) {
      const int x = s.FastX(static_cast<double>(i));
      const int64_t end = LastBarInColumn(s, i, last, x);
      if (ColumnSteps(ctx, p, p.DrawBefore(x - pad))) return true;
      // Last first. Every bar runs from its value to 0: one that a later bar on its side of 0
      // outreaches at no smaller pen width leaves no pixel of its own (the device row falls
      // as the value rises), so only the others are drawn, in their order.
      bool fits = whole;
      shown.clear();
      double above = -1, aboveWide = -1, below = -1, belowWide = -1;  // longest later bars
      const auto pass = [&](int64_t j) {
        for (int k = per; k-- > 0;) {
          Bar b{0, 0, 1};
          if (!item(j, k, b.v, b.rgb, b.width)) continue;
          fits &= band.Holds(b.v);
          const bool wide = b.width >= widest && widest > thinnest;
          bool hidden;
          if (b.v > 0) {
            hidden = b.width <= thinnest ? b.v <= above : wide && b.v <= aboveWide;
            above = std::max(above, b.v);
            if (wide) aboveWide = std::max(aboveWide, b.v);
          } else if (b.v < 0) {
            hidden = b.width <= thinnest ? -b.v <= below : wide && -b.v <= belowWide;
            below = std::max(below, -b.v);
            if (wide) belowWide = std::max(belowWide, -b.v);
          } else {
            // A line of no length on the zero row: nothing at one pixel, a dot when wider.
            hidden = b.width <= 1 || (b.width <= thinnest ? std::max(above, below) >= 0
                                                            : wide && std::max(aboveWide, belowWide) >= 0);
            above = std::max(above, 0.0);
            below = std::max(below, 0.0);
            if (wide) {
              aboveWide = std::max(aboveWide, 0.0);
              belowWide = std::max(belowWide, 0.0);
            }
          }
          if (!hidden) shown.push_back(b);
        }
      };
      // Whether bar j's lines are all hidden and leave the longest later bars as they are:
      // most are, and eight of them are told so without a branch each.
      const auto passes = [&](int64_t j) {
        bool all = true;
        for (int k = 0; k < per; ++k) {
          double v = 0;
          OleColor c = 0;
          int w = 1;
          if (!item(j, k, v, c, w)) continue;
          const bool wide = w >= widest && widest > thinnest;
          const double pos = wide ? aboveWide : above, neg = wide ? belowWide : below;
          const bool zero = above >= 0 && below >= 0 && (!wide || (aboveWide >= 0 && belowWide >= 0));
          all &= ((w <= thinnest) | wide) & band.Holds(v) & (v > 0 ? v <= pos : v < 0 ? -v <= neg : zero);
        }
        return all;
      };
      // With every pen the thinnest, no line's width or colour decides whether it is hidden:
      // its row does. A later line on its side from the same row or one further from 0 sets
      // all its pixels, so `above` and `below` are taken out to the last value of that row.
      const auto quietPass = [&](int64_t j) {
        for (int k = per; k-- > 0;) {
          Bar b{0, 0, 1};
          if (!item(j, k, b.v, b.rgb, b.width)) continue;
          fits &= band.Holds(b.v);
          if (!fits) return;
          bool hidden;
          if (b.v > 0) {
            hidden = b.v <= above;
            if (!hidden) above = edges.Highest(b.row = rows.Row(b.v), b.v);
          } else if (b.v < 0) {
            hidden = -b.v <= below;
            if (!hidden) below = -edges.Lowest(b.row = rows.Row(b.v), b.v);
          } else {
            // A line of no length on the zero row: nothing at one pixel, a dot when wider.
            hidden = b.width <= 1 || std::max(above, below) >= 0;
            above = std::max(above, edges.Highest(y0, 0.0));
            below = std::max(below, -edges.Lowest(y0, 0.0));
          }
          if (!hidden) shown.push_back(b);
        }
      };
      // Last first, the bars that the test of many values at a time flags: the others are
      // hidden and leave `above` and `below` as they are. The next column's values are asked
      // of memory meanwhile: read last first, they would come late.
      const auto quiet = [&] {
        if (fits) near(end + 1, std::min(last, end + 1 + (end - i)));
        for (int64_t j = end; fits && j >= i; --j) {
          j = seek(i, j, Passed{-std::max(below, 0.0), std::max(above, 0.0), above < 0 || below < 0, band});
          if (j >= i) quietPass(j);
        }
      };
      const auto scan = [&](auto&& hidden) {
        for (int64_t j = end; fits && j >= i;) {
          if (j - 7 >= i) {
            bool all = true;
            for (int q = 0; q < 8; ++q) all &= hidden(j - q);
            if (all) {
              j -= 8;
              continue;
            }
            for (const int64_t stop = j - 8; fits && j > stop; --j)
              if (!hidden(j)) pass(j);
            continue;
          }
          pass(j--);
        }
      };
      if (widest <= thinnest)
        quiet();
      else
        scan(passes);
      if (fits) {
        for (size_t k = shown.size(); k-- > 0;) draw(x, shown[k]);
        i = end + 1;
        continue;
      }
      // A read that may fail, or a value the surface cannot place: bar by bar, failing where
      // the literal loop fails.
      for (; i <= end; ++i)
        for (int k = 0; k < per; ++k) {
          Bar b{0, 0, 1};
          if (!item(i, k, b.v, b.rgb, b.width)) continue;
          if (!whole) {
            lastX = static_cast<double>(i);
            any = true;
          }
          draw(x, b);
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
  const bool whole = z1 >= 0 && z2 < static_cast<int64_t>(bars.V.size());
  const int32_t* V = bars.V.data();
  return Histogram(
      ctx, pic, z1, z2, 1, lw, whole,
      [&](int64_t i, int, double& v, OleColor& c, int& w) {
        v = BarAt(bars.V, i);
        c = color;
        w = lw;
        return true;
      },
      [&](int64_t a, int64_t b, const Passed& q) {
        const PassBounds<int32_t> by(q, false);
        return LastFlagged(
            a, b, [&](int64_t at) { return by.Eight(V + at); }, [&](int64_t j) { return !by.Passes(V[j]); });
      },
      [&](int64_t a, int64_t b) { Prefetch(V, a, b); });
}

bool ColumnRising(Context& ctx, PixelSurface& pic, int64_t first, int64_t last, const SeriesView<float>& S,
                  OleColor inc, OleColor dec, int wide) {
  const int lw = pic.DrawWidth();
  const float* values = S.Data();
  return Histogram(
      ctx, pic, first, last, 1, std::max(lw, wide), S.Holds(first - 1, last),
      [&](int64_t i, int, double& v, OleColor& c, int& w) {
        const float f = S.at(i);
        const bool rising = f > S.at(i - 1);
        v = f;
        c = rising ? inc : dec;
        w = rising ? wide : lw;
        return true;
      },
      [&](int64_t a, int64_t b, const Passed& q) {
        const PassBounds<float> by(q, false);
        return LastFlagged(
            a, b, [&](int64_t at) { return by.Eight(values + at); }, [&](int64_t j) { return !by.Passes(values[j]); });
      },
      [&](int64_t a, int64_t b) { Prefetch(values, a, b); });
}

bool ColumnGator(Context& ctx, PixelSurface& pic, int64_t first, int64_t last, int64_t upTo, int64_t downTo,
                 OleColor ui, OleColor ud, OleColor li, OleColor ld, int wide) {
  const PaneRenderInputs& in = ctx.in;
  const int lw = pic.DrawWidth();
  const bool whole =
      in.AligUp.Holds(first - 1, std::min(last, upTo)) && in.AligDn.Holds(first - 1, std::min(last, downTo));
  const float *up = in.AligUp.Data(), *down = in.AligDn.Data();
  return Histogram(
      ctx, pic, first, last, 2, std::max(lw, wide), whole,
      [&](int64_t i, int k, double& v, OleColor& c, int& w) {
        if (k == 0 ? i > upTo : i > downTo) return false;
        const SeriesView<float>& S = k == 0 ? in.AligUp : in.AligDn;
        const float f = S.at(i);
        const bool growing = f > S.at(i - 1);
        v = k == 0 ? f : -f;
        c = k == 0 ? (growing ? ui : ud) : (growing ? li : ld);
        w = growing ? wide : lw;
        return true;
      },
      [&](int64_t a, int64_t b, const Passed& q) {
        const PassBounds<float> ups(q, false), downs(q, true);
        const auto one = [&](int64_t j) {
          return (j <= upTo && !ups.Passes(up[j])) || (j <= downTo && !downs.Passes(down[j]));
        };
        // The last bars, where one of the two lines ends, one at a time.
        int64_t j = b;
        for (; j >= a && j > std::min(upTo, downTo); --j)
          if (one(j)) return j;
        return LastFlagged(
            a, j, [&](int64_t at) { return ups.Eight(up + at) && downs.Eight(down + at); }, one);
      },
      [&](int64_t a, int64_t b) {
        Prefetch(up, a, std::min(b, upTo));
        Prefetch(down, a, std::min(b, downTo));
      });
}

namespace {

// Glyphs to stamp and points to set, gathered for one device column of anchors in their order:
// a stamp with the same mask (or a point), colour and anchor as a later one leaves no pixel of
// its own, so only the last of such a set is drawn; the others keep their order. Which anchors
// a later stamp took is kept by row for the rows near the device, marked with the number of
// the column's gathering. A column gathered last first (LaterStamps) is drawn by DrawLater.
class StampRun {
 public:
  explicit StampRun(ColumnPainter& p, int dotWidth = 1)
      : p_(p), rows_(3 * std::max(p.Height(), 1)), dotWidth_(dotWidth) {}
  // A null mask: a point at the run's pen width.
  void Add(const ColumnMask* m, int x, int y, OleColor rgb) { Add(Kind(m, rgb), m, x, y, rgb); }
  // With the number of the pair of mask and colour, from Kind.
  void Add(size_t kind, const ColumnMask* m, int x, int y, OleColor rgb) {
    if (x != x_) Flush();
    x_ = x;
    items_.push_back({m, y, rgb, kind});
  }
  void Flush() {
    ++gathering_;
    for (size_t k = items_.size(); k-- > 0;) {
      Item& it = items_[k];
      const int64_t at = int64_t{it.y} + rows_ / 3;  // rows -H .. 2H - 1
      if (at < 0 || at >= rows_) continue;
      uint32_t& mark = taken_[it.kind][static_cast<size_t>(at)];
      it.skip = mark == gathering_;
      mark = gathering_;
    }
    for (const Item& it : items_)
      if (!it.skip) Draw(it.mask, x_, it.y, it.rgb);
    items_.clear();
  }
  // The stamps of column x that a LaterStamps gathered, the last one first: drawn in their order.
  template <class Later>
  void DrawLater(int x, const Later* items, size_t n) {
    Flush();
    x_ = x;
    for (size_t k = n; k-- > 0;) {
      const auto& [mask, rgb] = kinds_[items[k].kind];
      Draw(mask, x, items[k].y, rgb);
    }
  }
  int X() const { return x_; }
  size_t Kind(const ColumnMask* m, OleColor rgb) {
    for (size_t k = 0; k < kinds_.size(); ++k)
      if (kinds_[k].first == m && kinds_[k].second == rgb) return k;
    kinds_.emplace_back(m, rgb);
    taken_.emplace_back(static_cast<size_t>(rows_), 0u);
    return kinds_.size() - 1;
  }
  size_t Kinds() const { return kinds_.size(); }

 private:
  struct Item {
    const ColumnMask* mask;
    int y;
    OleColor rgb;
    size_t kind;
    bool skip = false;
  };
  void Draw(const ColumnMask* m, int x, int y, OleColor rgb) {
    if (m)
      p_.Stamp(*m, x, y, rgb);
    else
      p_.Dot(x, y, rgb, dotWidth_);
  }
  ColumnPainter& p_;
  int64_t rows_;
  int dotWidth_;
  std::vector<Item> items_;
  std::vector<std::pair<const ColumnMask*, OleColor>> kinds_;
  std::vector<std::vector<uint32_t>> taken_;
  uint32_t gathering_ = 0;
  int x_ = INT32_MIN;
};

// The last values of the rows near the device (RowEdges), found once for every thread: a value
// is kept only where it is the row's edge to the last bit, which no thread can find otherwise.
class SharedEdges {
 public:
  explicit SharedEdges(const DeviceScale& s)
      : s_(s), offset_(std::max(s.height, 0)), highest_(3 * static_cast<size_t>(offset_) + 1),
        lowest_(highest_.size()) {
    for (auto* k : {&highest_, &lowest_})
      for (auto& v : *k) v.store(NAN, std::memory_order_relaxed);
  }
  // Value v lies on row r; `edges` finds what is not known yet.
  double Highest(int r, double v, RowEdges& edges) { return Edge(r, v, highest_, 1.0, edges); }
  double Lowest(int r, double v, RowEdges& edges) { return Edge(r, v, lowest_, -1.0, edges); }

 private:
  double Edge(int r, double v, std::vector<std::atomic<double>>& known, double towards, RowEdges& edges) {
    const int64_t at = int64_t{r} + offset_;
    const bool kept = at >= 0 && at < static_cast<int64_t>(known.size());
    if (kept) {
      const double k = known[static_cast<size_t>(at)].load(std::memory_order_relaxed);
      if (!std::isnan(k)) return k;
    }
    const double e = towards > 0 ? edges.Highest(r, v) : edges.Lowest(r, v);
    // On row r (or past it away from the value's side), the next value on the other side.
    const double past = std::nextafter(e, towards * HUGE_VAL);
    const bool edge = towards > 0 ? s_.FastY(e) >= r && s_.FastY(past) < r : s_.FastY(e) <= r && s_.FastY(past) > r;
    if (kept && edge) known[static_cast<size_t>(at)].store(e, std::memory_order_relaxed);
    return e;
  }
  const DeviceScale s_;
  int offset_;
  std::vector<std::atomic<double>> highest_, lowest_;
};

// The stamps of one device column of anchors gathered last first, by the numbers of their
// kinds (StampRun::Kind): one on a row that a later stamp of its kind took leaves no pixel, and
// the rows a later stamp of a kind took in one run are told by two value comparisons, without
// their rows. It only reads, so columns may be gathered side by side, each thread with its own.
class LaterStamps {
 public:
  struct Item {
    uint32_t kind;
    int y;
  };
  LaterStamps(const DeviceScale& s, size_t kinds, SharedEdges& shared)
      : s_(s), rows_(3 * std::max(s.height, 1)), taken_(kinds, std::vector<uint32_t>(static_cast<size_t>(rows_), 0u)),
        covers_(kinds), shared_(shared), edges_(s_) {}
  LaterStamps(const LaterStamps&) = delete;
  LaterStamps& operator=(const LaterStamps&) = delete;
  // A new column, with nothing taken.
  void Start() {
    ++gathering_;
    std::fill(covers_.begin(), covers_.end(), ColumnCover{});
  }
  // Values v with Cover(kind).Low() <= v <= Cover(kind).High() lie on rows later ones took.
  const ColumnCover& Cover(size_t kind) const { return covers_[kind]; }
  // Whether every stamp of the kind at values lo..hi is left out.
  bool Covers(size_t kind, double lo, double hi) const {
    return lo >= covers_[kind].Low() && hi <= covers_[kind].High();
  }
  // A stamp of the kind at the row of value v (which must fit the rounding), before those
  // gathered into `out`.
  void Later(size_t kind, double v, std::vector<Item>& out) {
    if (!Covers(kind, v, v)) Take(kind, v, out);
  }
  // The same for one the cover leaves out: it is kept unless a later one took its row.
  void Take(size_t kind, double v, std::vector<Item>& out) {
    const int y = s_.FastY(v);
    const int64_t at = int64_t{y} + rows_ / 3;
    if (at >= 0 && at < rows_) {
      uint32_t& mark = taken_[kind][static_cast<size_t>(at)];
      const bool taken = mark == gathering_;
      mark = gathering_;
      // Every value of the row counts as covered, not only those seen: fewer marks and
      // words of rows are looked at again.
      ColumnCover& cover = covers_[kind];
      cover.Add(y, y);
      cover.Note(shared_.Highest(y, v, edges_), y);
      cover.Note(shared_.Lowest(y, v, edges_), y);
      if (taken) return;
    }
    out.push_back({static_cast<uint32_t>(kind), y});
  }

 private:
  const DeviceScale s_;
  int64_t rows_;
  std::vector<std::vector<uint32_t>> taken_;
  std::vector<ColumnCover> covers_;
  uint32_t gathering_ = 0;
  SharedEdges& shared_;
  RowEdges edges_;
};

// What the gathering of a column found: no mark; stamps, the last mark of kind `last` at value
// lastY, items first.. first + count - 1 of its part's; or a value the surface cannot place, and
// the column is drawn in order, failing where the literal loop fails.
struct Gathered {
  enum State : uint8_t { kNone, kStamps, kInOrder };
  State state = kNone;
  int last = 0, part = 0;
  double lastY = 0;
  size_t first = 0, count = 0;
};

// The device columns of items from..last (item i at user x i + offset) gathered side by side a
// batch at a time and drawn in their order on this thread: gather(column, next column or null,
// stamps, items, found) works a column out from reads that cannot fail and that nothing writes
// meanwhile; draw(column, found, items) draws it, true when the drawing is to stop.
template <class Gather, class Draw>
bool GatherSideBySide(const DeviceScale& s, int64_t from, int64_t last, double offset, size_t kinds, Gather&& gather,
                      Draw&& draw) {
  struct alignas(64) Part {  // apart, as each is written by its own thread
    std::unique_ptr<LaterStamps> stamps;
    std::vector<LaterStamps::Item> items;
  };
  std::vector<Part> parts(ColumnBatch::kParts);
  SharedEdges edges(s);
  std::vector<Gathered> found;
  ColumnBatch batch;
  for (int64_t i = from; i <= last;) {
    batch.Take(s, i, last, offset);
    found.assign(batch.Size(), Gathered{});
    // Made here, with room for the stamps of a part's columns: the helper threads allocate
    // nothing that outlives the drawing in memory of their own.
    for (int p = 0; p < batch.Parts(); ++p) {
      Part& part = parts[static_cast<size_t>(p)];
      if (!part.stamps) part.stamps = std::make_unique<LaterStamps>(s, kinds, edges);
      part.items.clear();
      part.items.reserve(4096);
    }
    batch.Plan([&](size_t k, int p) {
      Part& part = parts[static_cast<size_t>(p)];
      Gathered& g = found[k];
      g.part = p;
      g.first = part.items.size();
      gather(batch[k], k + 1 < batch.Size() ? &batch[k + 1] : nullptr, *part.stamps, part.items, g);
      g.count = part.items.size() - g.first;
    });
    for (size_t k = 0; k < batch.Size(); ++k) {
      const Gathered& g = found[k];
      if (draw(batch[k], g, parts[static_cast<size_t>(g.part)].items.data() + g.first)) return true;
    }
    i = batch[batch.Size() - 1].end + 1;
  }
  return false;
}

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
  const size_t kinds[2] = {run.Kind(mu, ru), run.Kind(md, rd)};
  // A mark at bar i: a new column of anchors first draws what no later mark reaches.
  const auto mark = [&](int32_t i, const ColumnMask* m, double y, OleColor rgb) {
    const int x = s.FastX(i - w / 2);
    if (x != run.X()) {
      run.Flush();
      if (ColumnSteps(ctx, p, p.DrawBefore(x + left))) return true;
    }
    run.Add(m, x, s.FastY(y), rgb);
    return false;
  };
  // Bars from..to in their order, each read as the literal loop reads it. True when stopped.
  const auto inOrder = [&](int32_t from, int32_t to, bool whole) {
    // Bars without a mark, most of them, are passed by one test each where no read fails.
    const int32_t *ups = in.FracUp.Data(), *downs = in.FracDn.Data();
    for (int32_t i = from; i <= to; ++i) {
      if (whole && (ups[i] | downs[i]) == 0) continue;
      if (in.FracUp.at(i) != 0) {
        lastY = BarAt(bars.H, i) + gh;
        if (mark(i, mu, lastY, ru)) return true;
        lastColor = upColor;
        lastH = hu;
        any = true;
      }
      if (in.FracDn.at(i) != 0) {
        lastY = BarAt(bars.L, i);
        if (mark(i, md, lastY, rd)) return true;
        lastColor = downColor;
        lastH = hd;
        any = true;
      }
    }
    return false;
  };
  const RowBand band(s);
  const int32_t *ups = in.FracUp.Data(), *downs = in.FracDn.Data(), *H = bars.H.data(), *L = bars.L.data();
  // The marks of a column, the last first: one whose glyph a later one of its kind covers
  // leaves no pixel. Bars whose marks are all such are passed eight at a time by integer
  // comparisons (most bars: the marks come at random, and those of a column soon cover its
  // rows).
  const auto gather = [&](const ColumnRun& c, const ColumnRun* next, LaterStamps& g,
                          std::vector<LaterStamps::Item>& items, Gathered& r) {
    const auto from = static_cast<int32_t>(c.from), to = static_cast<int32_t>(c.end);
    g.Start();
    const size_t start = items.size();
    typedef int32_t Four __attribute__((vector_size(16)));
    Four hidden[4];  // the highs of up marks and the lows of down marks that lie in the covers
    const auto cover = [&] {
      int32_t a, b;
      for (int down = 0; down < 2; ++down) {
        const ColumnCover& k = g.Cover(kinds[down]);
        IntsWithin(k.Low(), k.High(), down ? 0.0 : gh, a, b);
        hidden[2 * down] = Four{a, a, a, a};
        hidden[2 * down + 1] = Four{b, b, b, b};
      }
    };
    cover();
    // The bars are read last first, which memory does not foresee: the next column's are asked for.
    if (next)
      for (const int32_t* a : {ups, downs, H, L})
        for (int64_t k = next->from; k <= next->end + 15; k += 16) __builtin_prefetch(a + std::min(k, next->end));
    const auto passed = [&](int32_t at) {
      Four u, d, h, l;
      std::memcpy(&u, ups + at, sizeof u);
      std::memcpy(&d, downs + at, sizeof d);
      std::memcpy(&h, H + at, sizeof h);
      std::memcpy(&l, L + at, sizeof l);
      return ((u == 0) | ((h >= hidden[0]) & (h <= hidden[1]))) & ((d == 0) | ((l >= hidden[2]) & (l <= hidden[3])));
    };
    for (int32_t k = to; k >= from;) {
      if (k - 7 >= from) {
        const Four all = passed(k - 7) & passed(k - 3);
        if ((all[0] & all[1] & all[2] & all[3]) != 0) {
          k -= 8;
          continue;
        }
      }
      for (const int32_t stop = std::max(from, k - 7); k >= stop; --k) {
        if ((ups[k] | downs[k]) == 0) continue;
        for (int down = 1; down >= 0; --down) {
          if ((down ? downs[k] : ups[k]) == 0) continue;
          const double v = down ? static_cast<double>(L[k]) : H[k] + gh;
          if (r.state == Gathered::kNone) {
            r.state = Gathered::kStamps;
            r.last = down;
            r.lastY = v;
          }
          if (g.Covers(kinds[down], v, v)) continue;
          if (!band.Holds(v)) {
            items.resize(start);
            r.state = Gathered::kInOrder;
            return;
          }
          g.Take(kinds[down], v, items);
          cover();
        }
      }
    }
  };
  const auto draw = [&](const ColumnRun& c, const Gathered& r, const LaterStamps::Item* items) {
    if (r.state == Gathered::kNone) return false;
    if (r.state == Gathered::kInOrder) return inOrder(static_cast<int32_t>(c.from), static_cast<int32_t>(c.end), true);
    run.Flush();
    lastY = r.lastY;
    lastColor = r.last ? downColor : upColor;
    lastH = r.last ? hd : hu;
    any = true;
    if (ColumnSteps(ctx, p, p.DrawBefore(c.x + left))) return true;
    run.DrawLater(c.x, items, r.count);
    return false;
  };
  const bool stopped = Finishing(p, [&] {
    try {
      const bool whole = in.FracUp.Holds(int64_t{z1} + 1, z2) && in.FracDn.Holds(int64_t{z1} + 1, z2);
      // Where no read fails, a column of anchors at a time.
      if (!whole || z1 + 1 < 0 || z2 >= static_cast<int64_t>(std::min(bars.H.size(), bars.L.size())))
        return inOrder(z1 + 1, z2, whole);
      if (GatherSideBySide(s, int64_t{z1} + 1, z2, -w / 2, run.Kinds(), gather, draw)) return true;
    } catch (...) {
      run.Flush();  // the marks gathered before the one that failed, as the literal loop drew them
      throw;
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
  // The cells a marker reads: most rows hold none, and are told so at once.
  bool read[kSignalColumns] = {};
  for (int m = 0; m < count; ++m)
    for (int col = std::max(markers[m].firstCol, 0); col <= std::min(markers[m].lastCol, kSignalColumns - 1); ++col)
      read[col] = true;
  int cells[kSignalColumns];
  int cellCount = 0;
  for (int col = 0; col < kSignalColumns; ++col)
    if (read[col]) cells[cellCount++] = col;
  StampRun run(p, width);
  // Each marker's colour, the kinds of its point and glyph, and the glyph's offset above it.
  struct Kinds {
    OleColor rgb;
    size_t dot, glyph;
    double above;
  };
  std::vector<Kinds> kinds;
  for (int m = 0; m < count; ++m) {
    const OleColor rgb = ResolveColor(markers[m].color);
    kinds.push_back({rgb, run.Kind(nullptr, rgb), run.Kind(masks[static_cast<size_t>(m)], rgb),
                     markers[m].topFactor * std::fabs(heights[static_cast<size_t>(m)])});
  }
  // Rows from..to in their order, each read whole; a row outside the table fails where it stands.
  const auto inOrder = [&](int32_t from, int32_t to) {
    for (int32_t i = from; i <= to; ++i) {
      if (i < 1 || i > table.Rows()) RaiseError(kErrSubscript);
      const int32_t* row = table.Row(i);
      int32_t marked = 0;
      for (int k = 0; k < cellCount; ++k) marked |= row[cells[k]];
      if (marked == 0) continue;
      const int x = s.FastX(static_cast<double>(i));
      for (int m = 0; m < count; ++m)
        for (int col = markers[m].firstCol; col <= markers[m].lastCol; ++col) {
          const int32_t v = row[col];
          if (v == 0) continue;  // none; a fill or exit below zero is marked where it lies
          // A new column of anchors first draws what no later mark reaches.
          if (x != run.X()) {
            run.Flush();
            p.DrawBefore(x + left);
          }
          const Kinds& k = kinds[static_cast<size_t>(m)];
          run.Add(k.dot, nullptr, x, s.FastY(v), k.rgb);
          lastY = v + k.above;
          run.Add(k.glyph, masks[static_cast<size_t>(m)], x, s.FastY(lastY), k.rgb);
          lastColor = markers[m].color;
          lastH = heights[static_cast<size_t>(m)];
          any = true;
        }
    }
  };
  // Where the markers read marked cells only, each one some of them in turn (as the price pane's
  // do), the table's mark bits pass the rows without a fill or an exit, and a marked row's
  // marks are found from which of its cells are not 0.
  constexpr int kFirst = SignalTable::kFirstMarkColumn, kLast = SignalTable::kLastMarkColumn;
  int markerOf[kLast - kFirst + 1];
  uint32_t readCells = 0;
  bool bits = true;
  for (int m = 0, next = kFirst; m < count; ++m) {
    bits &= markers[m].firstCol >= next && markers[m].lastCol <= kLast && markers[m].firstCol <= markers[m].lastCol;
    if (!bits) break;
    for (int col = markers[m].firstCol; col <= markers[m].lastCol; ++col) {
      markerOf[col - kFirst] = m;
      readCells |= 1u << (col - kFirst);
    }
    next = markers[m].lastCol + 1;
  }
  const RowBand band(s);
  // The groups of mark columns each marker reads.
  std::vector<uint32_t> groups(static_cast<size_t>(count), 0);
  for (int m = 0; m < count && bits; ++m)
    for (int col = markers[m].firstCol; col <= markers[m].lastCol; ++col)
      groups[static_cast<size_t>(m)] |= 1u << SignalTable::MarkGroup(col);
  // Whether every mark of block b would be left out: of each marker, its groups' values lie in
  // what later ones of its point's and glyph's kinds cover, and the surface places them all.
  const auto covered = [&](int32_t b, const LaterStamps& g) {
    const SignalTable::MarkRange* r = table.MarkRanges(b);
    if (!r) return false;
    for (int m = 0; m < count; ++m) {
      int32_t lo = INT32_MAX, hi = INT32_MIN;
      for (uint32_t set = groups[static_cast<size_t>(m)]; set != 0; set &= set - 1) {
        const SignalTable::MarkRange& k = r[std::countr_zero(set)];
        lo = std::min(lo, k.lo);
        hi = std::max(hi, k.hi);
      }
      if (lo > hi) continue;
      const Kinds& k = kinds[static_cast<size_t>(m)];
      const double a = lo, b = hi, top = a + k.above, bottom = b + k.above;
      if (!band.Holds(a) || !band.Holds(b) || !band.Holds(top) || !band.Holds(bottom)) return false;
      if (!g.Covers(k.dot, a, b) || !g.Covers(k.glyph, top, bottom)) return false;
    }
    return true;
  };
  // The rows of a column, the last mark first: a mark whose point and glyph later ones of their
  // kinds cover leaves no pixel, and a block of rows whose marks are all such is passed unread.
  const auto gather = [&](const ColumnRun& c, const ColumnRun* next, LaterStamps& g,
                          std::vector<LaterStamps::Item>& items, Gathered& r) {
    if (!bits || c.from < 1 || c.end > table.Rows()) {
      r.state = Gathered::kInOrder;
      return;
    }
    const auto from = static_cast<int32_t>(c.from), to = static_cast<int32_t>(c.end);
    g.Start();
    const size_t start = items.size();
    struct Mark {
      int marker;
      int32_t v;
    };
    constexpr int32_t kRows = SignalTable::kRangeRows;
    Mark marks[kRows * (kLast - kFirst + 1)];  // of one block of rows
    // The marked rows of block `block` within lo..hi (0 when none).
    const auto wordOf = [&](int32_t block, int32_t lo, int32_t hi) {
      const int32_t base = block * kRows;
      const int a = std::max(lo, base) - base, b = std::min(hi, base + kRows - 1) - base;
      return table.MarkWord(base / 64) >> (base % 64) & ((~uint64_t{0} >> (63 - (b - a))) << a);
    };
    const auto ask = [&](int32_t block, uint64_t word) {
      for (; word != 0; word &= word - 1) table.Prefetch(block * kRows + std::countr_zero(word));
    };
    // What the column reads is asked of memory ahead: the ranges of its blocks, which are read last
    // first, and the marked rows of the next column's last block, which are read whatever they hold.
    for (int32_t block = to / kRows; block >= from / kRows; --block)
      if (const SignalTable::MarkRange* m = table.MarkRanges(block)) __builtin_prefetch(m);
    if (next && next->from >= 1 && next->end <= table.Rows()) {
      const auto last = static_cast<int32_t>(next->end);
      ask(last / kRows, wordOf(last / kRows, static_cast<int32_t>(next->from), last));
    }
    for (int32_t block = to / kRows; block >= from / kRows; --block) {
      const int32_t base = block * kRows;
      uint64_t word = wordOf(block, from, to);
      if (word == 0 || (r.state != Gathered::kNone && covered(block, g))) continue;
      // The block's marks in their order first: its marked rows are asked of memory all at
      // once, then read forwards; so are those of the block before unless what is known covers it.
      size_t n = 0;
      if (r.state != Gathered::kNone) ask(block, word);
      if (block - 1 >= from / kRows) {
        const uint64_t before = wordOf(block - 1, from, to);
        if (before != 0 && (r.state == Gathered::kNone || !covered(block - 1, g))) ask(block - 1, before);
      }
      for (; word != 0; word &= word - 1) {
        const int32_t row = base + std::countr_zero(word);
        const int32_t* cellsOf = table.Row(row);
        for (uint32_t set = table.MarkCells(row) & readCells; set != 0; set &= set - 1) {
          const int cell = std::countr_zero(set);
          marks[n++] = {markerOf[cell], cellsOf[kFirst + cell]};
        }
      }
      for (size_t j = n; j-- > 0;) {
        const Mark& f = marks[j];
        const Kinds& k = kinds[static_cast<size_t>(f.marker)];
        const double top = f.v + k.above;
        if (!band.Holds(f.v) || !band.Holds(top)) {
          items.resize(start);
          r.state = Gathered::kInOrder;
          return;
        }
        if (r.state == Gathered::kNone) {
          r.state = Gathered::kStamps;
          r.lastY = top;
          r.last = f.marker;
        }
        g.Later(k.glyph, top, items);
        g.Later(k.dot, f.v, items);
      }
    }
  };
  const auto draw = [&](const ColumnRun& c, const Gathered& r, const LaterStamps::Item* items) {
    if (r.state == Gathered::kInOrder) inOrder(static_cast<int32_t>(c.from), static_cast<int32_t>(c.end));
    if (r.state != Gathered::kStamps) return false;
    lastY = r.lastY;
    lastColor = markers[r.last].color;
    lastH = heights[static_cast<size_t>(r.last)];
    any = true;
    run.Flush();
    if (r.count > 0) p.DrawBefore(c.x + left);
    run.DrawLater(c.x, items, r.count);
    return false;
  };
  Finishing(p, [&] {
    try {
      GatherSideBySide(s, int64_t{z1} + 1, z2, 0.0, run.Kinds(), gather, draw);
    } catch (...) {
      run.Flush();  // the marks gathered before the one that failed, as the literal loop drew them
      throw;
    }
    run.Flush();
    return false;
  });
  p.Finish();
  if (any) LeaveState(pic, pic.ScaleLeft(), lastY + lastH, lastColor);
  return 0;
}

}  // namespace vantaro::render
