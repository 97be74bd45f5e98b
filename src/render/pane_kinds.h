#pragma once
// The series steps of the pane kinds (inside the renderer's per-pane sequence).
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

}  // namespace vantaro::render
