#pragma once
// The series steps of the pane kinds (inside the renderer's per-pane sequence).
#include <string>

#include "platform/pixel_surface.h"
#include "platform/surface.h"
#include "render/render_context.h"

namespace vantaro::render {

inline constexpr OleColor kZeroLineColor = 12632256;

// The price pane's vertical scale with room of about one fractal glyph above the highest
// high and below the lowest low; returns the glyph size G (4 to 14).
double ApplyPriceYScale(Context& ctx, Surface& pic, double ymax, double ymin);
// Bars, balance lines, fractal marks and executed-signal markers; true when stopped.
bool DrawPriceSeries(Context& ctx, Surface& pic, double G);
// The series of kinds 2 to 6 with their zero lines; true when stopped.
bool DrawIndicatorSeries(Context& ctx, Surface& pic, int kind);

// The series loops by device columns (column_loops.cpp), for series with more items than
// the pane has pixel columns: the same pixels as the loops above, each column drawn once.
// Each answers true (or 1) when stopped; -1 when the surface cannot draw that series so.
bool ColumnPriceBars(Context& ctx, PixelSurface& pic, double format, int32_t z1, int32_t z2);
// Segments from (i - 1, series(i - 1)) to (i, series(i)) for i = first + 1 .. last.
bool ColumnLine(Context& ctx, PixelSurface& pic, int64_t first, int64_t last, const SeriesView<float>& series,
                OleColor color);
bool ColumnVolume(Context& ctx, PixelSurface& pic, int32_t z1, int32_t z2, OleColor color);
// AO or AC bars: rising ones (above the bar before) in `inc` at pen width `wide`.
bool ColumnRising(Context& ctx, PixelSurface& pic, int64_t first, int64_t last, const SeriesView<float>& S,
                  OleColor inc, OleColor dec, int wide);
// Gator bars: upper ones up to bar `upTo`, lower ones up to `downTo`.
bool ColumnGator(Context& ctx, PixelSurface& pic, int64_t first, int64_t last, int64_t upTo, int64_t downTo,
                 OleColor ui, OleColor ud, OleColor li, OleColor ld, int wide);
int ColumnFractals(Context& ctx, PixelSurface& pic, int32_t z1, int32_t z2, const std::string& up,
                   const std::string& down, OleColor upColor, OleColor downColor);
// An executed-signal marker: the signal table's columns firstCol..lastCol, its colour, its
// glyph and where its text's top lies above the price, in glyph heights.
struct HitMarker {
  int firstCol, lastCol;
  OleColor color;
  std::string glyph;
  double topFactor;
};
int ColumnHits(Context& ctx, PixelSurface& pic, int32_t z1, int32_t z2, const SignalTable& table,
               const HitMarker* markers, int count);

}  // namespace vantaro::render
