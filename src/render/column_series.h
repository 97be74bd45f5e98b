#pragma once
// The series loops by device columns: where a series has more items than the pane has pixel
// columns, its items go to a column painter (platform/column_painter.h), which draws every
// column once with the pixels the item-by-item drawing leaves there. The loops here compute
// each item's device pixels with the surface's own rounding and hand them over in the
// literal loop's order; a drawing step is taken for each column drawn instead of each item.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/column_painter.h"
#include "platform/pixel_surface.h"
#include "render/column_plans.h"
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

// The last of items from..last whose user x, i + offset, lies in column x (as item from's).
inline int64_t LastInColumn(const DeviceScale& s, int64_t from, int64_t last, int x, double offset) {
  const double edge = s.left + (x + 0.5) * s.pixelW - offset;
  int64_t end = edge < double(last) ? std::max<int64_t>(from, static_cast<int64_t>(std::ceil(edge)) - 1) : last;
  while (end < last && s.FastX(static_cast<double>(end + 1) + offset) == x) ++end;
  while (end > from && s.FastX(static_cast<double>(end) + offset) != x) --end;
  return end;
}

// Whether the device row of a value surely fits the surface's rounding; beyond, the exact
// rounding is made (it raises for a row beyond 32 bits, as the surface's call does).
inline void CheckRow(const DeviceScale& s, double v) {
  const double reach = 268435456.0 * std::fabs(s.pixelH);
  if (!(v > s.top - reach && v < s.top + reach)) (void)s.Y(v);
}

// The values whose device rows surely fit the surface's rounding, as CheckRow tells them: a
// column whose values all lie within is drawn without a check for each.
struct RowBand {
  double low, high;
  explicit RowBand(const DeviceScale& s)
      : low(s.top - 268435456.0 * std::fabs(s.pixelH)), high(s.top + 268435456.0 * std::fabs(s.pixelH)) {}
  bool Holds(double v) const { return v > low && v < high; }
};

// The greatest integer at most v and the least at least v, as 64 bits (beyond 32 bits for
// values beyond them: no 32-bit integer compares past such a bound).
inline int64_t IntAtMost(double v) {
  return v >= 2147483647.0    ? 2147483647
         : v < -2147483648.0 ? int64_t{-2147483649}
                             : static_cast<int64_t>(std::floor(v));
}
inline int64_t IntAtLeast(double v) {
  return v <= -2147483648.0 ? -2147483648 : v > 2147483647.0 ? int64_t{2147483648} : static_cast<int64_t>(std::ceil(v));
}

// The 32-bit integers h whose value h + offset lies in lo..hi, as a..b (a > b when none): where
// rounding leaves an end unsure, a part of them, never one outside.
inline void IntsWithin(double lo, double hi, double offset, int32_t& a, int32_t& b) {
  a = INT32_MAX;
  b = INT32_MIN;
  if (!(lo <= hi)) return;
  int64_t from = IntAtLeast(lo - offset), to = IntAtMost(hi - offset);
  // The sums rounded: each end a step or two out either way.
  const auto at = [offset](int64_t h) { return static_cast<double>(h) + offset; };
  for (int k = 0; k < 2 && from > INT32_MIN && at(from - 1) >= lo; ++k) --from;
  for (int k = 0; k < 2 && !(at(from) >= lo); ++k) ++from;
  for (int k = 0; k < 2 && to < INT32_MAX && at(to + 1) <= hi; ++k) ++to;
  for (int k = 0; k < 2 && !(at(to) <= hi); ++k) --to;
  if (from > to || from > INT32_MAX || to < INT32_MIN || !(at(from) >= lo) || !(at(to) <= hi)) return;
  a = static_cast<int32_t>(std::max<int64_t>(from, INT32_MIN));
  b = static_cast<int32_t>(std::min<int64_t>(to, INT32_MAX));
}

// Bars (lines from a high down to a low) that surely leave no pixel: those within two value
// ranges, each of whose bounds have rows (a cover, or one row alone). LastShown(H, L, from,
// to) finds the last bar of from..to outside both, or from - 1.
class HiddenBars {
 public:
  // Bars with highs at most `high` and lows at least `low`.
  void Cover(double high, double low) { Bounds(high, low, coverHigh_, coverLow_); }
  void Row(double high, double low) { Bounds(high, low, rowHigh_, rowLow_); }
  int64_t LastShown(const int32_t* H, const int32_t* L, int64_t from, int64_t to) const;

 private:
  static void Bounds(double high, double low, int32_t& h, int32_t& l) {
    const int64_t hi = IntAtMost(high), lo = IntAtLeast(low);
    if (hi < INT32_MIN || lo > INT32_MAX || hi < lo) {
      h = INT32_MIN;  // none: no high at most INT32_MIN has a low of at least INT32_MAX
      l = INT32_MAX;
      return;
    }
    h = static_cast<int32_t>(hi);
    l = static_cast<int32_t>(lo);
  }
  int32_t coverHigh_ = INT32_MIN, coverLow_ = INT32_MAX, rowHigh_ = INT32_MIN, rowLow_ = INT32_MAX;
};

// Device rows of values, each worked out once for the values seen: for every row of the
// device the lowest and highest value found on it, a value between the two lying on that row
// too (the row of a value is monotone in it). Values near the last one found cost two
// comparisons.
class KnownRows {
 public:
  explicit KnownRows(const DeviceScale& s) : s_(s), known_(static_cast<size_t>(std::max(s.height, 0))) {}
  int Row(double v) {
    if (last_ >= 0) {
      const Range& k = known_[static_cast<size_t>(last_)];
      if (v >= k.low && v <= k.high) return last_;
    }
    const int r = s_.FastY(v);
    if (r >= 0 && r < s_.height) {
      Range& k = known_[static_cast<size_t>(r)];
      k.low = std::min(k.low, v);
      k.high = std::max(k.high, v);
      last_ = r;
    }
    return r;
  }
  // The lowest and highest values found on row r; false when none was.
  bool Known(int r, double& low, double& high) const {
    if (r < 0 || r >= s_.height) return false;
    const Range& k = known_[static_cast<size_t>(r)];
    low = k.low;
    high = k.high;
    return low <= high;
  }

 private:
  struct Range {
    double low = HUGE_VAL, high = -HUGE_VAL;
  };
  const DeviceScale& s_;
  std::vector<Range> known_;
  int last_ = -1;
};

// On a scale whose rows fall as values rise (the panes' scales): the greatest value that lies
// on row r or a row below it and the least that lies on r or a row above it, each found once
// by halving. Where the search would leave the values whose rows surely fit the rounding, the
// value given is answered: a bound that holds, if not the last one. Those of the rows from a
// pane's height above it to its height below it are kept.
class RowEdges {
 public:
  explicit RowEdges(const DeviceScale& s)
      : s_(s), band_(s), offset_(std::max(s.height, 0)), highest_(3 * static_cast<size_t>(offset_) + 1, NAN),
        lowest_(highest_) {}
  // Value v lies on row r.
  double Highest(int r, double v) { return Edge(r, v, 1.0, highest_); }
  double Lowest(int r, double v) { return Edge(r, v, -1.0, lowest_); }

 private:
  double Edge(int r, double v, double towards, std::vector<double>& known) const {
    const int64_t at = int64_t{r} + offset_;
    const bool kept = at >= 0 && at < static_cast<int64_t>(known.size());
    if (kept && !std::isnan(known[static_cast<size_t>(at)])) return known[static_cast<size_t>(at)];
    // Values on row r or past it away from 0 stay on one side of the edge: row r or beyond it.
    const auto within = [&](double x) { return towards > 0 ? s_.FastY(x) >= r : s_.FastY(x) <= r; };
    double in = v, step = std::fabs(s_.pixelH), out = v + towards * step;
    for (;;) {
      if (!band_.Holds(out)) return in;
      if (!within(out)) break;
      in = out;
      step *= 2;
      out = v + towards * step;
    }
    for (;;) {
      const double mid = in + (out - in) / 2;
      if (mid == in || mid == out) break;
      (within(mid) ? in : out) = mid;
    }
    if (kept) known[static_cast<size_t>(at)] = in;
    return in;
  }
  const DeviceScale& s_;
  RowBand band_;
  int offset_;
  std::vector<double> highest_, lowest_;
};

// The rows of one device column that the spans drawn after a given one cover there, kept as
// one run, with values whose rows surely lie in it (a row falls as its value rises, and the
// row of each value is monotone in it): a span within the run leaves no pixel of its own, and
// most are found so by two value comparisons, without their rows. The spans are added last
// first; one apart from the run leaves the run as it was.
class ColumnCover {
 public:
  bool Covers(int a, int b) const { return a >= top_ && b <= bottom_; }
  // A value at most High() lies on the run's top row or below it; one at least Low() on its
  // bottom row or above, one at least LowPast() at most one row below the run.
  double High() const { return high_; }
  double Low() const { return low_; }
  double LowPast() const { return lowPast_; }
  // Rows a..b (a <= b) drawn.
  void Add(int a, int b) {
    if (a > b) return;
    if (top_ > bottom_) {
      top_ = a;
      bottom_ = b;
    } else if (a <= bottom_ + 1 && b >= top_ - 1) {
      top_ = std::min(top_, a);
      bottom_ = std::max(bottom_, b);
    }
  }
  // Value v lies on device row `row`.
  void Note(double v, int row) {
    if (top_ > bottom_) return;
    if (row >= top_) high_ = std::max(high_, v);
    if (row <= bottom_) low_ = std::min(low_, v);
    if (row <= bottom_ + 1) lowPast_ = std::min(lowPast_, v);
  }

 private:
  int top_ = 0, bottom_ = -1;
  double high_ = -HUGE_VAL, low_ = HUGE_VAL, lowPast_ = HUGE_VAL;
};

// The rows a one-pixel vertical line from row y1 towards y2 sets (the end row left out);
// a > b when none.
inline void VerticalRows(int y1, int y2, int& a, int& b) {
  if (y1 == y2) {
    a = 0;
    b = -1;
  } else if (y1 < y2) {
    a = y1;
    b = y2 - 1;
  } else {
    a = y2 + 1;
    b = y1;
  }
}

// The bars' price arrays, element i for bar i, where reading bars first..last cannot fail.
struct OhlcArrays {
  const int32_t *O, *H, *L, *C;
};

// OHLC bars first..last at a pen width as the literal loop draws each: the open tick from
// (i - 0.35, O) to (i, O), the close tick from (i + 0.35, C) to (i, C), the line from (i, H)
// to (i, L). bar(i, o, h, l, c, rgb) reads bar i (it may raise); steps(n) takes n drawing
// steps and answers true when the drawing is to stop. True when stopped. The bars are taken
// a device column at a time: only the first bars of a column can have an open tick that
// reaches the column before, and only the last ones a close tick that reaches the next.
// With `arrays` (whose reads cannot fail, nor colour(i) for their bars) a one-pixel pen
// draws the lines of a column's bars last first, leaving out those the later ones cover.
template <class Bar, class Colour, class Steps>
bool ColumnOhlc(ColumnPainter& p, int64_t first, int64_t last, int width, const OhlcArrays* arrays, Bar&& bar,
                Colour&& colour, Steps&& steps) {
  const DeviceScale& s = p.Scale();
  const int pad = width > 1 ? (width + 1) / 2 : 0;
  // The one-pixel lines' columns are planned a batch at a time, side by side.
  std::optional<BarPlans> plans;
  if (width <= 1 && arrays) plans.emplace(s, *arrays);
  ColumnBatch batch;
  size_t next = 0;  // the batch's column to draw next
  for (int64_t i = first; i <= last;) {
    int x;
    int64_t end;
    bool fast = false;
    if (plans) {
      if (next == batch.Size()) {
        batch.Take(s, i, last);
        plans->Make(batch);
        next = 0;
      }
      x = batch[next].x;
      end = batch[next].end;
      fast = plans->Fits(next);
      ++next;
    } else {
      x = s.FastX(static_cast<double>(i));
      end = LastBarInColumn(s, i, last, x);
    }
    int64_t closeFrom = end + 1;
    while (closeFrom > i && s.FastX(static_cast<double>(closeFrom - 1) + 0.35) > x) --closeFrom;
    if (!fast) {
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
      continue;
    }
    const int32_t *O = arrays->O, *C = arrays->C;
    // A one-pixel tick never sets its own bar's column: the open ticks go to the columns
    // before, drawn after what is there, the close ticks to those after, before what comes.
    if (steps(p.DrawBefore(s.FastX(static_cast<double>(i) - 0.35)))) return true;
    for (int64_t k = i; k <= end; ++k) {
      const int xo = s.FastX(static_cast<double>(k) - 0.35);
      if (xo == x) break;
      const int yo = s.FastY(O[k]);
      p.Line(xo, yo, x, yo, colour(k), 1);
    }
    for (int64_t k = closeFrom; k <= end; ++k) {
      const int yc = s.FastY(C[k]);
      p.Line(s.FastX(static_cast<double>(k) + 0.35), yc, x, yc, colour(k), 1);
    }
    // The lines the later bars of the column do not cover, in their order.
    for (const BarPlans::Shown *k = plans->End(next - 1), *b = plans->Begin(next - 1); k != b;) {
      --k;
      p.Span(x, k->a, k->b, colour(k->bar));
    }
    i = end + 1;
  }
  return false;
}

}  // namespace vantaro::render
