/*
 * Queues vertical spans for each device column and paints a column once, newest span first, so a
 * row covered many times is written once. Lines, rectangles, dots and stamps all break down into
 * Span calls. DrawBefore moves drawn_ to the right and resolves the columns it passes; it never
 * moves back. The caller must end with Finish, since spans still queued when the painter is
 * destroyed are lost. Row pointers are cached, so Resync must follow anything that may have
 * replaced the surface's pixels.
 */
#include "platform/column_painter.h"

#include <algorithm>

#include "platform/pixel_raster.h"
#include "platform/pixel_surface.h"

namespace vantaro {

ColumnPainter::ColumnPainter(PixelSurface& surface, const char* op) : surface_(surface), scale_(surface.Device()) {
  surface_.NoteDrawing(op);
  rows_.resize(static_cast<size_t>(std::max(scale_.height, 0)));
  for (int y = 0; y < scale_.height; ++y) rows_[static_cast<size_t>(y)] = surface_.PixelRow(y);
  cols_.resize(static_cast<size_t>(std::max(scale_.width, 0)));
  // One entry more than there are rows: next_[height] stays its own end, so a search past the last
  // row has a place to stop.
  next_.assign(static_cast<size_t>(std::max(scale_.height, 0)) + 1, 0);
}

void ColumnPainter::Resync() {
  if (dead_) return;
  if (surface_.DeviceWidth() != scale_.width || surface_.DeviceHeight() != scale_.height) {
    // Queued rows and cached pointers belong to the old size. Clearing the columns leaves
    // DrawBefore nothing to write, and dead_ makes Span ignore whatever comes later.
    dead_ = true;
    for (auto& c : cols_) c.clear();
    return;
  }
  for (int y = 0; y < scale_.height; ++y) rows_[static_cast<size_t>(y)] = surface_.PixelRow(y);
}

// Holds, for each column offset from -pad to pad, how far the pen extends beyond a line's end,
// stored at index offset + pad. Width 5 gives pad 3 and seven entries. The returned reference
// stays valid because map entries do not move.
const std::vector<int>& ColumnPainter::Reach(int width) {
  auto it = reach_.find(width);
  if (it != reach_.end()) return it->second;
  std::vector<int> r;
  const int pad = (width + 1) / 2;
  for (int dx = -pad; dx <= pad; ++dx) r.push_back(raster::WideReach(width, dx));
  return reach_.emplace(width, std::move(r)).first->second;
}

// Each column under the pen gets the line's rows extended by its reach at both ends: rows 10 to 20
// with a reach of 2 become 8 to 22. A negative reach means the pen misses that column.
void ColumnPainter::WideVertical(int x, int y1, int y2, OleColor rgb, int width) {
  const std::vector<int>& reach = Reach(width);
  const int pad = (width + 1) / 2;
  const int lo = std::min(y1, y2), hi = std::max(y1, y2);
  for (int dx = -pad; dx <= pad; ++dx) {
    const int k = reach[static_cast<size_t>(dx + pad)];
    // Rows beyond 32 bits lie off the device either way.
    if (k >= 0) Span(x + dx, static_cast<int>(std::max<int64_t>(int64_t{lo} - k, INT32_MIN)),
                     static_cast<int>(std::min<int64_t>(int64_t{hi} + k, INT32_MAX)), rgb);
  }
}

void ColumnPainter::Line(int x1, int y1, int x2, int y2, OleColor rgb, int width) {
  if (x1 == x2) {
    VerticalLine(x1, y1, y2, rgb, width);
    return;
  }
  const int W = scale_.width, H = scale_.height;
  if (width <= 1) {
    int64_t phase = 0;
    if (!raster::CutLongLine(W, H, x1, y1, x2, y2, phase)) return;
    // Each column of the line is one run of rows.
    int cx = 0, lo = 0, hi = -1;
    // hi below lo means no run is open yet. A change of x closes one run and opens the next, so
    // the last run has to be sent after the loop.
    raster::SolidLine(x1, y1, x2, y2, [&](int x, int y) {
      if (hi >= lo && x == cx) {
        lo = std::min(lo, y);
        hi = std::max(hi, y);
        return;
      }
      if (hi >= lo) Span(cx, lo, hi, rgb);
      cx = x;
      lo = hi = y;
    });
    if (hi >= lo) Span(cx, lo, hi, rgb);
    return;
  }
  // A wide pen covers a convex shape: one run of rows in each column.
  const int bx = std::max(std::min(x1, x2) - (width + 1) / 2, 0);
  const int ex = std::min(std::max(x1, x2) + (width + 1) / 2, W - 1);
  if (ex < bx) return;
  // The extreme values mark a column as untouched: its low stays above its high, and the loop
  // below skips it.
  colLo_.assign(static_cast<size_t>(ex - bx + 1), INT32_MAX);
  colHi_.assign(static_cast<size_t>(ex - bx + 1), INT32_MIN);
  raster::WideLine(W, H, x1, y1, x2, y2, width, [&](int x, int y) {
    const auto i = static_cast<size_t>(x - bx);
    colLo_[i] = std::min(colLo_[i], y);
    colHi_[i] = std::max(colHi_[i], y);
  });
  for (int x = bx; x <= ex; ++x) {
    const auto i = static_cast<size_t>(x - bx);
    if (colLo_[i] <= colHi_[i]) Span(x, colLo_[i], colHi_[i], rgb);
  }
}

void ColumnPainter::Rect(int x1, int y1, int x2, int y2, OleColor rgb) {
  // Span swaps reversed rows, so without this test an empty rectangle would be painted as a real
  // one. Columns are clipped here to keep the loop short; Span clips the rows.
  if (y2 < y1) return;
  for (int x = std::max(x1, 0); x <= std::min(x2, scale_.width - 1); ++x) Span(x, y1, y2, rgb);
}

void ColumnPainter::BoxOutline(int x1, int y1, int x2, int y2, OleColor rgb, int width) {
  raster::BoxOutline(x1, y1, x2, y2, width, [&](int l, int t, int r, int b) { Rect(l, t, r, b, rgb); });
}

void ColumnPainter::Dot(int x, int y, OleColor rgb, int width) {
  if (width <= 1) {
    Span(x, y, y, rgb);
    return;
  }
  // PSet's wide point: a disc filled in the pen colour; one run of rows in each column.
  const double r = width / 2.0;
  const int bx = std::max(0, x - width - 1), ex = std::min(scale_.width - 1, x + width + 1);
  if (ex < bx) return;
  colLo_.assign(static_cast<size_t>(ex - bx + 1), INT32_MAX);
  colHi_.assign(static_cast<size_t>(ex - bx + 1), INT32_MIN);
  const auto note = [&](int px, int py) {
    const auto i = static_cast<size_t>(px - bx);
    colLo_[i] = std::min(colLo_[i], py);
    colHi_[i] = std::max(colHi_[i], py);
  };
  // Both callbacks are the same, so whatever Ellipse reports through either one widens the same
  // run.
  raster::Ellipse(scale_.width, scale_.height, x, y, r, r, 1, true, true, note, note);
  for (int px = bx; px <= ex; ++px) {
    const auto i = static_cast<size_t>(px - bx);
    if (colLo_[i] <= colHi_[i]) Span(px, colLo_[i], colHi_[i], rgb);
  }
}

void ColumnPainter::Stamp(const ColumnMask& mask, int x, int y, OleColor rgb) {
  // The sum is made in 64 bits and clamped, so an anchor near the int limits cannot wrap round
  // onto the device.
  for (const ColumnMask::Run& r : mask.runs)
    Span(x + r.dx, static_cast<int>(std::clamp<int64_t>(int64_t{y} + r.dy1, INT32_MIN, INT32_MAX)),
         static_cast<int>(std::clamp<int64_t>(int64_t{y} + r.dy2, INT32_MIN, INT32_MAX)), rgb);
}

const ColumnMask* ColumnPainter::TextMask(const std::string& text) {
  // The key holds the font's traits as well as the text, so a font change leads to a different
  // mask. A failed attempt is not stored and is tried again on the next call.
  const std::string key = surface_.Font().family + "|" + std::to_string(surface_.FontPixelSize()) + "|" +
                          (surface_.FontBold() ? "b" : "") + (surface_.FontItalic() ? "i" : "") +
                          (surface_.Font().symbol ? "s" : "") + "|" + text;
  auto it = masks_.find(key);
  if (it != masks_.end()) return &it->second;
  ColumnMask m;
  if (!surface_.FontTransparent() || !surface_.DevTextColumns(surface_.GlyphsOf(text), m)) return nullptr;
  return &masks_.emplace(key, std::move(m)).first->second;
}

// Returns the first unpainted row at or below y, or the height when none is left. The path is
// shortened on the way: with next_[3] = 4, next_[4] = 5 and next_[5] = 5, Find(3) sets next_[3] to
// 5 and returns 5.
int ColumnPainter::Find(int y) {
  while (next_[static_cast<size_t>(y)] != y) {
    const int up = next_[static_cast<size_t>(next_[static_cast<size_t>(y)])];
    next_[static_cast<size_t>(y)] = up;
    y = up;
  }
  return y;
}

void ColumnPainter::Adopt(std::vector<Pending>& col) {
  if (spare_.empty()) return;
  col.swap(spare_.back());
  spare_.pop_back();
}

// The rows of s that no run drawn holds are painted, and s joins the runs (kept in order, apart
// by a row at least). False when the runs grow too many to be looked through span by span.
bool ColumnPainter::PaintApart(int x, const Pending& s) {
  constexpr size_t kMostRuns = 16;
  size_t first = 0;
  while (first < runs_.size() && runs_[first].bottom + 1 < s.y1) ++first;
  size_t end = first;
  int y = s.y1, top = s.y1, bottom = s.y2;
  // Walks the runs that overlap or touch s and paints the gaps between them. With runs 2 to 4 and
  // 8 to 9, a span 3 to 8 paints only rows 5 to 7, and one run 2 to 9 remains.
  for (; end < runs_.size() && runs_[end].top <= s.y2 + 1; ++end) {
    const Run& r = runs_[end];
    if (r.top > y) Paint(x, y, r.top - 1, s.rgb);
    y = std::max(y, r.bottom + 1);
    top = std::min(top, r.top);
    bottom = std::max(bottom, r.bottom);
  }
  if (y <= s.y2) Paint(x, y, s.y2, s.rgb);
  if (end > first) {
    runs_[first] = {top, bottom};
    runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(first + 1),
                runs_.begin() + static_cast<std::ptrdiff_t>(end));
    return true;
  }
  runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(first), Run{top, bottom});
  // Only an insertion makes the list longer, so the limit is tested here alone. The span is
  // already painted even when this returns false.
  return runs_.size() <= kMostRuns;
}

void ColumnPainter::Resolve(int x) {
  std::vector<Pending>& spans = cols_[static_cast<size_t>(x)];
  // Last span first: each row takes the colour of the first span over it met this way.
  runs_.clear();
  bool split = false;
  for (size_t k = spans.size(); k-- > 0;) {
    const Pending s = spans[k];
    if (!split) {
      if (PaintApart(x, s)) continue;
      // Too many runs apart: from here on the rows left are found through next_.
      split = true;
      // next_ still holds the state of an earlier column, so it is reset first; then each painted
      // row points just below its run. The span that caused the switch is among the runs, hence
      // the continue.
      for (int y = 0; y <= scale_.height; ++y) next_[static_cast<size_t>(y)] = y;
      for (const Run& r : runs_)
        for (int y = r.top; y <= r.bottom; ++y) next_[static_cast<size_t>(y)] = r.bottom + 1;
      continue;
    }
    for (int y = Find(s.y1); y <= s.y2; y = Find(y + 1)) {
      rows_[static_cast<size_t>(y)][x] = 0xFF000000u | s.rgb;
      next_[static_cast<size_t>(y)] = y + 1;
    }
  }
  spans.clear();
  // The room goes to the columns after, unless it once held a great many spans.
  if (spans.capacity() <= 4096) spare_.push_back(std::move(spans));
  // Frees the room of a column too large to hand on; after the move there is nothing left to free.
  std::vector<Pending>().swap(spans);
}

int ColumnPainter::DrawBefore(int x) {
  // Limits x to the width, so any larger value draws all that is left. An x at or left of drawn_
  // draws nothing and returns 0.
  x = std::min(x, scale_.width);
  int drawn = 0;
  for (; drawn_ < x; ++drawn_) {
    if (cols_[static_cast<size_t>(drawn_)].empty()) continue;
    Resolve(drawn_);
    ++drawn;
  }
  return drawn;
}

}  // namespace vantaro
