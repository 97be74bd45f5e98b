#pragma once
// The user's Fibonacci sets on the price pane, and the slices of the background picture.
#include <array>
#include <cstdint>

#include "platform/surface.h"

namespace vantaro {

namespace render {
struct Context;
}

inline constexpr const char* kFiboInvalidText = "Invaild Selection - Please choose again.";
inline constexpr const char* kFiboInvalidTitle = "Invaild Numbers";
inline constexpr OleColor kFiboColor = 16711935;

// The seven prices of one set, in drawing order: the higher high, the lower low and the
// levels at 0.141, 0.382, 0.5, 0.618 and 0.859 of the swing.
std::array<float, 7> FiboLevels(float ha, float la, float hb, float lb);

// A set can be drawn on a chart of `barCount` bars: both bars picked, neither beyond the last.
inline bool FiboSetUsable(int32_t p1, int32_t p2, int32_t barCount) {
  return p1 != 0 && p2 != 0 && p1 <= barCount && p2 <= barCount;
}

// Who asks for the drawing: the pane at every redraw, or the mouse-up that has just taken
// the second bar of a new set.
enum class FiboCaller { Pane, NewSet };

// `draw_fibo`: puts every set's bars in time order and draws the usable sets on `pricePane`
// in its current scale. A set that cannot be drawn on this chart (a point 0, or beyond the
// last bar) is skipped at a redraw; only the set just entered is refused with the message
// and abandoned. Errors: "Chart: draw_fibo".
void draw_fibo(render::Context& ctx, Surface& pricePane, FiboCaller caller = FiboCaller::Pane);

// `BgImg(WinRef)`: the pane's band of the background picture, by the visible panes' height
// shares in display order. The pane's scale is switched to pixels first. Errors: "Chart: BgImg".
void BgImg(render::Context& ctx, Surface& pane, int32_t WinRef);

}  // namespace vantaro
