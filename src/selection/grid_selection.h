#pragma once
// Which grid rows are highlighted: S (column 13) "-1" or "0". Plain, Shift and Ctrl clicks,
// select all and de-select, with the anchor of Shift ranges. The anchor lives as long as
// the window object and is not reset when the grid is filled anew.
#include "selection/grid_model.h"

namespace vantaro {

// The grid's current row and selection end, as the handlers give them back to the grid.
struct GridCursor {
  int row = 0;
  int rowSel = 0;
  bool operator==(const GridCursor&) const = default;
};

// Modifier keys as the mouse events pass them.
inline constexpr int kShiftKey = 1, kCtrlKey = 2, kAltKey = 4;

class GridSelection {
 public:
  int AnchorRow() const { return anchorRow_; }
  int AnchorRowSel() const { return anchorRowSel_; }

  // A left-button press below the header on `row` (the grid's current row) with the
  // selection end `rowSel`, modifiers `shift`. Nothing happens for an empty grid, a row
  // outside it, or modifiers other than none, Shift alone or Ctrl alone (nullopt).
  // Plain: the row alone is highlighted. Shift: every row from the clicked one to the
  // anchor is added (before any anchor, row 1 is the anchor; an anchor beyond the rows now
  // shown is taken as the last row). Ctrl: the row's highlight is turned over.
  std::optional<GridCursor> MouseDown(GridModel& grid, int shift, int row, int rowSel);

  // The release that ends a header click: anchors of 0 become 1; the grid takes them back.
  GridCursor HeaderRelease();

  // "&De-Select This File": clears the current row.
  void DeselectCurrent(GridModel& grid, int row, int rowSel);
  // "Select &All Files" / "De-Select All Files"; the grid's current row is then the last.
  GridCursor SelectAll(GridModel& grid, int row, int rowSel);
  GridCursor DeselectAll(GridModel& grid, int row, int rowSel);

 private:
  void Remember(int row, int rowSel) {
    anchorRow_ = row;
    anchorRowSel_ = rowSel;
  }
  int anchorRow_ = 0;
  int anchorRowSel_ = 0;
};

// A pointer less than this far below the grid's top (twips) is in the header band.
inline constexpr int kHeaderZoneTwips = 200;
inline bool InHeaderZone(int yTwips) { return yTwips < kHeaderZoneTwips; }

// The grid's keys: Delete alone in the recently opened or a favourites list removes the
// highlighted rows; Ctrl+A alone selects all; Enter (a key press of character 13) opens.
enum class GridKeyCommand { None, RemoveSelected, SelectAll, Open };
GridKeyCommand GridKeyDown(int keyCode, int shift, int listState);
GridKeyCommand GridKeyPress(int character);

// The pop-up menu pm_grid as it opens: "Remove Selected &Files" only for the recently
// opened and favourites lists; "&Retrieve Date Range" checked by the flag and enabled only
// for the folder listing.
struct GridMenuState {
  bool removeEnabled = false;
  bool retrieveDateRangeChecked = false;
  bool retrieveDateRangeEnabled = false;
  bool operator==(const GridMenuState&) const = default;
};
GridMenuState GridMenuOpening(int listState, bool retrieveDateRange);

// S of a Ctrl-click: the number complemented bit by bit ("0" -> "-1", "-1" -> "0").
std::string ToggledSelection(std::string_view s);

}  // namespace vantaro
