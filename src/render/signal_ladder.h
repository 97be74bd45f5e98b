#pragma once
// The ladder of the current signal levels right of the last visible bar of the price pane.
#include <array>
#include <cstdint>
#include <string>

#include "platform/surface.h"

namespace vantaro {

namespace render {
struct Context;
}

struct LadderEntry {
  int32_t level = 0;  // stored price; negative = greyed; 0 = none
  std::string label;  // "F+", "BL+", "AO+", "AC+", "MOM", "AC-", "AO-", "BL-", "F-"
  double y = 0;       // label position (price units)
};

struct LadderLayout {
  std::array<LadderEntry, 9> entries;  // sorted by |level|, highest first
  int s = 0;                           // first position (1-based) below the close, 0 = none
};

// The nine entries of a signal-table row in their fixed order: columns 1 to 4, the "MOM"
// entry (the close when the momentum code is not 0), columns 6 to 9.
std::array<LadderEntry, 9> LadderEntries(const std::array<int32_t, 9>& columns1to9, int32_t close);

// Sorting, spreading at least 1.2 t apart away from the close, and clamping to the value
// range. When every entry has a level and none lies below the close, the labels stack
// upwards from their levels like the upper group.
LadderLayout PlaceLadder(const std::array<LadderEntry, 9>& entries, int32_t close, double t, double ymax,
                         double ymin);

// The glyph pair of a momentum code ("" for a code without one), Wingdings codes.
std::string MomentumGlyphs(int32_t code);

// `Sys_ZQ_DrawCurrentSignals`: the ladder of row `PPVZoomEnd`, drawn in the price pane's
// plot X scale. Errors: "Chart: Sys_ZQ_DrawCurrentSignals".
void Sys_ZQ_DrawCurrentSignals(render::Context& ctx, Surface& target);

}  // namespace vantaro
