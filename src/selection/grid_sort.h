#pragma once
// Sorting the grid by one column: a header click flips one descending flag for all columns
// (so the first click after start sorts descending), dates sort by their day numbers, and
// the last sort is saved ("File" "GridSortCol", "GridSortType") and applied again.
#include "common/settings.h"
#include "selection/grid_model.h"

namespace vantaro {

enum GridSortType : int {
  kSortNumericAscending = 3,
  kSortNumericDescending = 4,
  kSortTextAscending = 5,
  kSortTextDescending = 6,
};

// Reorders all rows by one column, each row moving whole; equal keys keep their order.
// Numeric sorts read each cell's leading number; cells without one (an empty day number)
// come before every number when ascending and after them when descending. Text sorts ignore
// letter case. Returns false, changing nothing, for a column or type outside the tables.
bool SortGrid(GridModel& grid, int column, int sortType);

struct SortChoice {
  int column = 0;
  int sortType = kSortTextAscending;
};

class GridSorter {
 public:
  // A click on the header of `clickedColumn`: with no data row nothing happens (nullopt);
  // otherwise the flag flips, the grid is sorted (Start Date by JDS, End Date by JDE,
  // numerically; other columns as text) and the choice is saved in `settings`.
  std::optional<SortChoice> HeaderClick(GridModel& grid, int clickedColumn, SettingsStore& settings);
  bool SortDescending() const { return sortDescending_; }

 private:
  bool sortDescending_ = false;  // lives with the window object, not saved
};

// The saved sort applied again. A saved column or type that is negative does nothing; one
// that is no number or names no column or order is ignored too, leaving the grid as it is.
bool RestoreGridSort(GridModel& grid, const SettingsStore& settings);

}  // namespace vantaro
