/*
 * Turns keys, clicks and menu commands into changes of the grid's highlights, and returns the
 * cursor the caller is to give back to the grid. The highlights live in the grid's S column; the
 * object itself holds just the anchor pair, which plain clicks, Ctrl clicks and the menu commands
 * overwrite and a later Shift click reads.
 */
#include "selection/grid_selection.h"

#include <algorithm>
#include <cmath>

#include "common/vb.h"

namespace vantaro {

GridKeyCommand GridKeyDown(int keyCode, int shift, int listState) {
  if (keyCode == 46 && shift == 0 && (listState == 1 || listState == 2)) return GridKeyCommand::RemoveSelected;
  if (keyCode == 65 && shift == kCtrlKey) return GridKeyCommand::SelectAll;
  return GridKeyCommand::None;
}

GridKeyCommand GridKeyPress(int character) { return character == 13 ? GridKeyCommand::Open : GridKeyCommand::None; }

GridMenuState GridMenuOpening(int listState, bool retrieveDateRange) {
  return {listState == 1 || listState == 2, retrieveDateRange, listState == 0};
}

std::string ToggledSelection(std::string_view s) {
  const double v = RoundHalfEven(ValOrZero(s));
  // The range test must come before the cast, as converting an out-of-range double to int32_t is
  // undefined. Within the range, "5" becomes "-6".
  if (!std::isfinite(v) || v < INT32_MIN || v > INT32_MAX) return "0";
  return std::to_string(~static_cast<int32_t>(v));
}

std::optional<GridCursor> GridSelection::MouseDown(GridModel& grid, int shift, int row, int rowSel) {
  const int n = grid.RowCount();
  if (n < 1 || row < 1 || row > n) return std::nullopt;
  // Relies on the n < 1 test above: std::clamp is undefined when its upper bound is below its
  // lower one.
  rowSel = std::clamp(rowSel, 1, n);
  switch (shift) {
    case 0: {
      Remember(row, rowSel);
      grid.SetHighlighted(row, true);
      for (int r = row - 1; r >= 1; --r) grid.SetHighlighted(r, false);
      for (int r = row + 1; r <= n; ++r) grid.SetHighlighted(r, false);
      break;
    }
    case kShiftKey: {
      // The clicked row is the grid's selection end; the anchor stays the current row.
      anchorRowSel_ = rowSel;
      if (anchorRow_ < 1) anchorRow_ = 1;
      // Clamped in a local copy, so the stored anchor survives a shorter list. With anchor 8, five
      // rows and rowSel 2, rows 2 to 5 are highlighted, {5, 2} is returned and anchorRow_ stays 8.
      const int anchor = std::min(anchorRow_, n);
      const int lo = std::min(rowSel, anchor), hi = std::max(rowSel, anchor);
      for (int r = lo; r <= hi; ++r) grid.SetHighlighted(r, true);
      return GridCursor{anchor, anchorRowSel_};
    }
    case kCtrlKey: {
      Remember(row, rowSel);
      std::string& s = grid.Row(row)[kColS];
      s = ToggledSelection(s);
      break;
    }
    default:
      return std::nullopt;
  }
  return GridCursor{anchorRow_, anchorRowSel_};
}

GridCursor GridSelection::HeaderRelease() {
  if (anchorRow_ == 0) anchorRow_ = 1;
  if (anchorRowSel_ == 0) anchorRowSel_ = 1;
  return {anchorRow_, anchorRowSel_};
}

void GridSelection::DeselectCurrent(GridModel& grid, int row, int rowSel) {
  Remember(row, rowSel);
  if (row >= 1 && row <= grid.RowCount()) grid.SetHighlighted(row, false);
}

GridCursor GridSelection::SelectAll(GridModel& grid, int row, int rowSel) {
  // The anchor becomes the row passed in, although the cursor returned is the last row.
  Remember(row, rowSel);
  for (int r = 1; r <= grid.RowCount(); ++r) {
    grid.TakeSelection(r);
    if (ValOrZero(grid.Row(r)[kColS]) != -1) grid.SetHighlighted(r, true);
  }
  return {grid.RowCount(), grid.RowCount()};
}

GridCursor GridSelection::DeselectAll(GridModel& grid, int row, int rowSel) {
  Remember(row, rowSel);
  for (int r = 1; r <= grid.RowCount(); ++r)
    if (grid.TakeSelection(r)) grid.SetHighlighted(r, false);
  return {grid.RowCount(), grid.RowCount()};
}

}  // namespace vantaro
