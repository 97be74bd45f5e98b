#pragma once
// Drawing many opaque primitives (copy pen) on a pixel surface at the cost of the pixels they
// leave, not of the pixels they cover: each primitive's pixels are gathered per device column
// as vertical spans in the order drawn, and a column is drawn once, each pixel in the colour
// of the last span over it, as soon as no later primitive reaches it. The pixels are those of
// the surface's own calls (the primitives go through the same pixel rules, pixel_raster.h);
// a span that comes for a column already drawn is drawn at once, which keeps the order.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/surface.h"

namespace vantaro {

class PixelSurface;

// The pixels a primitive sets relative to its anchor, as runs down each column.
struct ColumnMask {
  struct Run {
    int dx, dy1, dy2;  // column offset, first and last row offset
  };
  std::vector<Run> runs;  // by column, then row
};

class ColumnPainter {
 public:
  // Draws on the surface as it is now (its scale, size and pixels); `op` names the drawing in
  // the surface's record.
  ColumnPainter(PixelSurface& surface, const char* op);
  ColumnPainter(const ColumnPainter&) = delete;
  ColumnPainter& operator=(const ColumnPainter&) = delete;

  const DeviceScale& Scale() const { return scale_; }
  int Width() const { return scale_.width; }
  int Height() const { return scale_.height; }

  // Rows y1..y2 (either order, both included) of column x.
  void Span(int x, int y1, int y2, OleColor rgb) {
    if (x < 0 || x >= scale_.width || dead_) return;
    if (y1 > y2) std::swap(y1, y2);
    if (y2 < 0 || y1 >= scale_.height) return;
    y1 = std::max(y1, 0);
    y2 = std::min(y2, scale_.height - 1);
    if (x < drawn_) {
      Paint(x, y1, y2, rgb);
      return;
    }
    std::vector<Pending>& col = cols_[static_cast<size_t>(x)];
    if (col.capacity() == 0) Adopt(col);
    col.push_back({y1, y2, rgb});
  }
  // A solid line from (x1, y1) towards (x2, y2) at a pen width, in device pixels, as the
  // surface's Line draws it (a one-pixel pen leaves the end pixel out, a wider one has round
  // ends).
  void Line(int x1, int y1, int x2, int y2, OleColor rgb, int width);
  // A vertical line at x from y1 towards y2, as Line draws it.
  void VerticalLine(int x, int y1, int y2, OleColor rgb, int width) {
    if (width <= 1) {
      if (y1 == y2) return;
      Span(x, y1, y2 > y1 ? y2 - 1 : y2 + 1, rgb);
      return;
    }
    WideVertical(x, y1, y2, rgb, width);
  }
  // A filled rectangle, corners included (x1 <= x2, y1 <= y2).
  void Rect(int x1, int y1, int x2, int y2, OleColor rgb);
  // A box outline at a pen width, as the surface's DevRect draws it.
  void BoxOutline(int x1, int y1, int x2, int y2, OleColor rgb, int width);
  // A point as PSet draws it at a pen width.
  void Dot(int x, int y, OleColor rgb, int width);
  // A mask's pixels with its anchor at (x, y).
  void Stamp(const ColumnMask& mask, int x, int y, OleColor rgb);
  // The pixels that the surface's Print sets for `text` at a device point in the current font
  // (transparent text, copy pen); nullptr when the surface cannot tell, and the text must be
  // printed by the surface. Kept for the painter's life.
  const ColumnMask* TextMask(const std::string& text);

  // No later primitive reaches left of column x: the columns before it are drawn. Returns the
  // number of columns drawn that held anything.
  int DrawBefore(int x);
  // Draws every column left. Returns as DrawBefore.
  int Finish() { return DrawBefore(scale_.width); }
  // After events were let run: the surface's pixels are looked up again. When its size
  // changed, nothing more is drawn.
  void Resync();

 private:
  struct Pending {
    int y1, y2;
    OleColor rgb;
  };
  void WideVertical(int x, int y1, int y2, OleColor rgb, int width);
  void Paint(int x, int y1, int y2, OleColor rgb) {
    const uint32_t v = 0xFF000000u | rgb;
    for (int y = y1; y <= y2; ++y) rows_[static_cast<size_t>(y)][x] = v;
  }
  void Resolve(int x);
  bool PaintApart(int x, const Pending& s);
  int Find(int y);
  void Adopt(std::vector<Pending>& col);
  const std::vector<int>& Reach(int width);

  PixelSurface& surface_;
  DeviceScale scale_;
  std::vector<uint32_t*> rows_;
  std::vector<std::vector<Pending>> cols_;
  std::vector<std::vector<Pending>> spare_;  // room that columns drawn gave back, for the next ones
  struct Run {
    int top, bottom;
  };
  std::vector<Run> runs_;  // the rows drawn in the column being resolved, while they are few runs
  std::vector<int> next_;  // else the rows not yet drawn there (union-find)
  std::map<int, std::vector<int>> reach_;
  std::map<std::string, ColumnMask> masks_;
  std::vector<int> colLo_, colHi_;
  int drawn_ = 0;  // columns left of this one are drawn
  bool dead_ = false;
};

}  // namespace vantaro
