/*
 * Checks which rows a mouse click, key or menu command highlights, and which cursor the grid is
 * given back. GridSelection keeps only the anchor rows between calls, while the highlights live in
 * the S cells of the GridModel passed in, so the result of a click depends on the clicks before
 * it. Rows and Marks turn patterns such as "x.x" into a grid and back, which keeps the expected
 * states readable.
 */
#include <gtest/gtest.h>

#include "selection/grid_selection.h"
#include "test_support.h"

using namespace vantaro;
using vantaro::testing::MakeGrid;

namespace {
// The S cells as a string: "x" highlighted, "." not.
std::string Marks(const GridModel& g) {
  std::string m;
  for (int r = 1; r <= g.RowCount(); ++r) m += g.IsHighlighted(r) ? 'x' : '.';
  return m;
}
// A blank in the pattern makes an empty S cell and a dot makes "0"; Marks shows both as a dot,
// since neither is highlighted.
GridModel Rows(const std::string& marks) {
  GridModel g;
  for (char c : marks) g.AddRow(vantaro::testing::MakeRow("r", c == 'x' ? "-1" : (c == ' ' ? "" : "0")));
  return g;
}
}  // namespace

TEST(GridSelection, ClicksByModifier) {
  struct Step {
    int shift, row;
    const char* after;
  };
  // The steps of a case build on each other. In the shift click case, the ctrl click on row 6 also
  // moves the anchor there, so shift on row 3 adds rows 3 to 6 to row 2 and gives ".xxxxx"; an
  // anchor still at row 2 would have given ".xx..x".
  struct Case {
    const char* name;
    const char* start;
    std::vector<Step> steps;
  } cases[] = {
      {"plain click highlights the row alone", "xx.x.x", {{0, 3, "..x..."}}},
      {"ctrl click turns one row over", "x.x...", {{kCtrlKey, 3, "x....."}, {kCtrlKey, 5, "x...x."}}},
      {"shift click adds the range to the anchor",
       "......",
       {{0, 2, ".x...."}, {kCtrlKey, 6, ".x...x"}, {kShiftKey, 3, ".xxxxx"}}},
      {"shift click above the anchor", "......", {{0, 5, "....x."}, {kShiftKey, 2, ".xxxx."}}},
      {"shift click on the anchor", "x.....", {{0, 4, "...x.."}, {kShiftKey, 4, "...x.."}}},
      {"shift before any anchor reaches up to row 1", "......", {{kShiftKey, 4, "xxxx.."}}},
      {"alt and key combinations do nothing",
       "x.x...",
       {{kAltKey, 2, "x.x..."}, {kShiftKey | kCtrlKey, 2, "x.x..."}}},
      {"empty S is not highlighted", "  x   ", {{kCtrlKey, 1, "x.x..."}}},
  };
  for (const auto& c : cases) {
    GridModel grid = Rows(c.start);
    // Each case needs a new selection, or the anchor of the case before would decide its shift
    // clicks.
    GridSelection sel;
    for (const auto& s : c.steps) {
      sel.MouseDown(grid, s.shift, s.row, s.row);
      EXPECT_EQ(Marks(grid), s.after) << c.name;
    }
  }
}

TEST(GridSelection, AnchorsAndTheCursorGivenBack) {
  GridModel grid = Rows("......");
  GridSelection sel;
  EXPECT_EQ(sel.HeaderRelease(), (GridCursor{1, 1}));  // anchors of 0 become 1
  EXPECT_EQ(sel.MouseDown(grid, 0, 3, 3), (GridCursor{3, 3}));
  // Shift: the anchor stays the current row, the clicked row becomes the selection end.
  EXPECT_EQ(sel.MouseDown(grid, kShiftKey, 5, 5), (GridCursor{3, 5}));
  EXPECT_EQ(sel.AnchorRow(), 3);
  EXPECT_EQ(sel.AnchorRowSel(), 5);
  // A click that hits no row gives no cursor at all, so a caller must test the result before using
  // it.
  EXPECT_FALSE(sel.MouseDown(grid, 0, 7, 7).has_value());  // outside the rows
  GridModel empty;
  EXPECT_FALSE(sel.MouseDown(empty, 0, 1, 1).has_value());
}

TEST(GridSelection, AnAnchorBeyondTheRowsNowShownCountsAsTheLastRow) {
  GridModel big = Rows("..........");
  GridSelection sel;
  sel.MouseDown(big, 0, 9, 9);
  GridModel small = Rows("....");  // the grid filled anew keeps the anchor
  // The anchor 9 is cut to row 4, so the range runs from 4 up to 2, and the cursor is given that
  // corrected row.
  EXPECT_EQ(sel.MouseDown(small, kShiftKey, 2, 2), (GridCursor{4, 2}));
  EXPECT_EQ(Marks(small), ".xxx");
}

TEST(GridSelection, SelectAllDeselectAllAndDeselectCurrent) {
  GridModel grid = Rows(" x.x.");
  GridSelection sel;
  // The cursor goes to the last row, but the anchor is taken from the row passed in, here 2, so a
  // later shift click starts from there.
  EXPECT_EQ(sel.SelectAll(grid, 2, 2), (GridCursor{5, 5}));
  EXPECT_EQ(Marks(grid), "xxxxx");
  EXPECT_EQ(sel.AnchorRow(), 2);
  sel.DeselectCurrent(grid, 4, 4);
  EXPECT_EQ(Marks(grid), "xxx.x");
  EXPECT_EQ(sel.AnchorRow(), 4);
  EXPECT_EQ(sel.DeselectAll(grid, 1, 1), (GridCursor{5, 5}));
  EXPECT_EQ(Marks(grid), ".....");
  EXPECT_EQ(ToggledSelection("0"), "-1");
  EXPECT_EQ(ToggledSelection("-1"), "0");
  EXPECT_EQ(ToggledSelection(""), "-1");
}

TEST(GridKeysAndMenu, ByListStateAndModifiers) {
  // Modifiers must match exactly: key 46 works only with none held and in list states 1 and 2, and
  // key 65 needs Ctrl alone.
  struct Case {
    int key, shift, state;
    GridKeyCommand expected;
  } cases[] = {
      {46, 0, 1, GridKeyCommand::RemoveSelected}, {46, 0, 2, GridKeyCommand::RemoveSelected},
      {46, 0, 0, GridKeyCommand::None},           {46, 0, 3, GridKeyCommand::None},
      {46, kShiftKey, 1, GridKeyCommand::None},   {46, kCtrlKey, 2, GridKeyCommand::None},
      {65, kCtrlKey, 0, GridKeyCommand::SelectAll}, {65, kCtrlKey | kShiftKey, 0, GridKeyCommand::None},
      {65, 0, 0, GridKeyCommand::None},
  };
  for (const auto& c : cases) EXPECT_EQ(GridKeyDown(c.key, c.shift, c.state), c.expected) << c.key << " " << c.shift;
  EXPECT_EQ(GridKeyPress(13), GridKeyCommand::Open);
  EXPECT_EQ(GridKeyPress(10), GridKeyCommand::None);
  // The first flag is set in states 1 and 2, the same states in which key 46 removes rows.
  EXPECT_EQ(GridMenuOpening(0, true), (GridMenuState{false, true, true}));
  EXPECT_EQ(GridMenuOpening(1, false), (GridMenuState{true, false, false}));
  EXPECT_EQ(GridMenuOpening(2, true), (GridMenuState{true, true, false}));
  EXPECT_EQ(GridMenuOpening(3, true), (GridMenuState{false, true, false}));
  EXPECT_TRUE(InHeaderZone(199));
  EXPECT_FALSE(InHeaderZone(200));
}
