#pragma once
// The choice of the label layout (DateLayout 5..21) by the room each level's periods have,
// the minimum by the chart's period, and each layout's rows and height.
#include <cstdint>
#include <string_view>

#include "dateaxis/interval_width.h"
#include "dateaxis/measures.h"

namespace vantaro::dateaxis {

inline constexpr int kFirstDateLayout = 5;
inline constexpr int kLastDateLayout = 21;

// The densest layout whose labels fit; every comparison passes at equality.
int ChooseDateLayout(const IntervalWidths& w, const DateMeasures& m);
// Raises the layout to the minimum of the period code ("h" 6, "d" 8, "w..." 10, "m" 12,
// "q" 14, "y..." 16; compared without regard to case); never lowers it.
int ApplyPeriodMinimum(int layout, std::string_view period);

struct LayoutFrame {
  int rows = 1;
  bool tickBand = false;
};
LayoutFrame DateLayoutFrame(int layout);

// The strip height of a layout before any shrinking: rows x R, plus the tick band where the
// layout has one; on paper made a whole number of printer pixels (halves to even).
int32_t LayoutHeight(int layout, const DateMeasures& m);

}  // namespace vantaro::dateaxis
