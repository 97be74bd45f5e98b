#pragma once
// The stored grid list of a chart (GridBars): the date strip's layout hands it over, and every
// pane draws a dotted vertical line at each of its bars.
#include <cstdint>
#include <span>

#include "common/ppv.h"
#include "dateaxis/boundaries.h"

namespace vantaro::dateaxis {

class VerticalGrid {
 public:
  // Chart.DrawVerticalGrid with pane 0: copies the list, unless PPVShowVerticalGrid is 0 (or
  // not a number), which leaves the stored list as it was. True when it stored.
  bool Store(const BoundaryList& list, const PPV& ppv);
  bool Store(std::span<const int32_t> array, const PPV& ppv) { return Store(BoundaryList::FromArray(array), ppv); }

  // Chart.DrawVerticalGrid with pane 1..6: the bars to draw from the pane's scale top to its
  // bottom. None while the grid is off, before any hand-over, or after an empty list.
  std::span<const int32_t> BarsToDraw(const PPV& ppv) const;

  bool HasList() const { return hasList_; }
  const BoundaryList& Stored() const { return bars_; }

 private:
  bool hasList_ = false;
  BoundaryList bars_;
};

// PPVShowVerticalGrid as a number is not 0 (a text that is no number counts as off).
bool VerticalGridOn(const PPV& ppv);

}  // namespace vantaro::dateaxis
