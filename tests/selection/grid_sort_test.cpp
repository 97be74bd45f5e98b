/*
 * Checks sorting the grid by a click on a column header and restoring the saved sort later.
 * HeaderClick flips the direction held in the GridSorter, picks the column and sort type, reorders
 * the rows and saves the choice, which RestoreGridSort reads back from the same settings. The date
 * columns are sorted through their day number columns, so the saved column can differ from the
 * clicked one.
 */
#include <gtest/gtest.h>

#include "common/settings.h"
#include "selection/grid_sort.h"
#include "test_support.h"

using namespace vantaro;
using vantaro::testing::MakeGrid;
using vantaro::testing::Names;

namespace {
// The day numbers are chosen so that sorting them as text would show: as text "9" ranks above
// "115419", as numbers below it. Alpha has none, to test the empty cell.
GridModel DatedGrid() {
  GridModel g = MakeGrid({{"beta", "0"}, {"Alpha", "-1"}, {"gamma", "0"}, {"delta", "0"}});
  const char* jds[] = {"115419", "", "9", "-36465"};
  for (int r = 1; r <= 4; ++r) g.Row(r)[kColJDS] = jds[r - 1];
  return g;
}
}  // namespace

TEST(GridSort, HeaderClicksFlipOneFlagAndTheFirstIsDescending) {
  struct Click {
    int column;
    int savedColumn, savedType;
    std::vector<std::string> order;
  } clicks[] = {
      {kColSecurity, 0, kSortTextDescending, {"gamma", "delta", "beta", "Alpha"}},
      {kColSecurity, 0, kSortTextAscending, {"Alpha", "beta", "delta", "gamma"}},
      // Start Date sorts by JDS as numbers; a row without a day number ranks below every number.
      {kColStartDate, kColJDS, kSortNumericDescending, {"beta", "gamma", "delta", "Alpha"}},
      {kColStartDate, kColJDS, kSortNumericAscending, {"Alpha", "delta", "gamma", "beta"}},
      // The flag is shared by all columns: End Date now sorts descending by JDE.
      {kColEndDate, kColJDE, kSortNumericDescending, {"Alpha", "delta", "gamma", "beta"}},
  };
  // Grid, sorter and settings live through all the clicks, because each click starts from the
  // direction and row order the one before left.
  GridModel grid = DatedGrid();
  GridSorter sorter;
  MemorySettingsStore settings;
  for (const auto& c : clicks) {
    const auto choice = sorter.HeaderClick(grid, c.column, settings);
    // This must stop the test on failure, as the next line reads through choice.
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->column, c.savedColumn);
    EXPECT_EQ(settings.GetSetting("File", "GridSortCol"), std::to_string(c.savedColumn));
    EXPECT_EQ(settings.GetSetting("File", "GridSortType"), std::to_string(c.savedType));
    EXPECT_EQ(Names(grid), c.order) << c.column << " " << c.savedType;
  }
  // Rows move whole, with their selection.
  EXPECT_EQ(grid.Row(1)[kColS], "-1");
}

TEST(GridSort, AnEmptyGridNeitherSortsNorFlips) {
  GridModel grid;
  GridSorter sorter;
  MemorySettingsStore settings;
  EXPECT_FALSE(sorter.HeaderClick(grid, kColSecurity, settings).has_value());
  // The flag stays as it was, so the first click once the grid has rows still sorts descending.
  EXPECT_FALSE(sorter.SortDescending());
  EXPECT_TRUE(settings.GetAllSettings("File").empty());
}

TEST(GridSort, EqualKeysKeepTheirOrder) {
  // The S cells serve as tags for the starting order. Ignoring case, A and a are equal and so are
  // b and B, which gives 2, 3, 1, 4; a sort that minded case would part A from a.
  GridModel grid = MakeGrid({{"b", "1"}, {"A", "2"}, {"a", "3"}, {"B", "4"}});
  ASSERT_TRUE(SortGrid(grid, kColSecurity, kSortTextAscending));
  std::vector<std::string> s;
  for (const auto& r : grid.rows()) s.push_back(r[kColS]);
  EXPECT_EQ(s, (std::vector<std::string>{"2", "3", "1", "4"}));
}

TEST(GridSort, RestoreAppliesTheSavedSortAndIgnoresBadValues) {
  // Column 14 is refused because a row has cells 0 to 13. A bad column or type leaves the rows as
  // they were and returns false, even when the other value is good.
  struct Case {
    const char* col;
    const char* type;
    bool sorted;
    std::vector<std::string> order;
  } cases[] = {
      {nullptr, nullptr, true, {"Alpha", "beta", "delta", "gamma"}},  // defaults 0 and 5
      {"11", "3", true, {"Alpha", "delta", "gamma", "beta"}},
      {"0", "6", true, {"gamma", "delta", "beta", "Alpha"}},
      {"-1", "5", false, {"beta", "Alpha", "gamma", "delta"}},
      {"0", "-1", false, {"beta", "Alpha", "gamma", "delta"}},
      {"abc", "5", false, {"beta", "Alpha", "gamma", "delta"}},
      {"14", "5", false, {"beta", "Alpha", "gamma", "delta"}},
      {"0", "7", false, {"beta", "Alpha", "gamma", "delta"}},
      {"0", "2", false, {"beta", "Alpha", "gamma", "delta"}},
  };
  for (const auto& c : cases) {
    GridModel grid = DatedGrid();
    MemorySettingsStore settings;
    // A null value is left unsaved, so the first case meets settings with no sort in them.
    if (c.col) settings.SaveSetting("File", "GridSortCol", c.col);
    if (c.type) settings.SaveSetting("File", "GridSortType", c.type);
    EXPECT_EQ(RestoreGridSort(grid, settings), c.sorted) << (c.col ? c.col : "-");
    EXPECT_EQ(Names(grid), c.order) << (c.col ? c.col : "-");
  }
}
