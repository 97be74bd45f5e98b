#pragma once
// A pane's title bar: the small window glyph at its left end, the caption cut with "..."
// when it does not fit, and the raised buttons at its right end, drawn on the bar's own
// surface in its pixels.
#include <cstdint>
#include <string>

#include "platform/surface.h"

namespace vantaro {

inline constexpr int32_t kTitleBarHeight = 17;
inline constexpr OleColor kMidGrey = 8421504, kLightGrey = 12632256;

// `drawW95Btn`: one raised button with its frame's top-left corner at (x, y); `kind`
// "expand", "max" or "min" (any case) adds its symbol, anything else draws the frame alone.
// A failure ends the button and is reported as "Chart: drawW95Btn".
void drawW95Btn(Surface& bar, const std::string& kind, int32_t x, int32_t y);
// `DrawTitleBarGlyph`: a small window 13 x 10 pixels at (x, y).
void DrawTitleBarGlyph(Surface& bar, int32_t x, int32_t y);
// `DrawTitleBarCaption`: the caption at x = 21, centred vertically, cut to the room left of
// the buttons (width - 32 - 26.4 pixels) and then followed by "...".
void DrawTitleBarCaption(Surface& bar, const std::string& text);
// The text DrawTitleBarCaption writes for a bar `width` pixels wide.
std::string FitTitleBarCaption(const Surface& bar, const std::string& text, double width);

// The whole bar as the borders stage draws it: cleared to its back colour, framed, glyph,
// "Expand" (one visible pane) or "Max" and "Min", and the caption.
void DrawTitleBar(Surface& bar, int32_t visiblePanes, const std::string& caption);

}  // namespace vantaro
