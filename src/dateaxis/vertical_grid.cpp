/*
 * Keeps the last bar list handed over while the grid was on; the switch is tested again at
 * drawing, so turning it off hides the list without discarding it.
 */
#include "dateaxis/vertical_grid.h"

namespace vantaro::dateaxis {

bool VerticalGridOn(const PPV& ppv) {
  try {
    return ppv[PPVShowVerticalGrid].Number() != 0;
  } catch (...) {
    return false;
  }
}

bool VerticalGrid::Store(const BoundaryList& list, const PPV& ppv) {
  if (!VerticalGridOn(ppv)) return false;
  bars_ = list;
  hasList_ = true;
  return true;
}

std::span<const int32_t> VerticalGrid::BarsToDraw(const PPV& ppv) const {
  if (!hasList_ || !VerticalGridOn(ppv)) return {};
  return bars_.Bars();
}

}  // namespace vantaro::dateaxis
