/*
 * Checks how dates become day numbers, how scan rows become grid rows, and how column widths go to
 * a settings store and come back. BuildGridRow turns one scan row into cells, AppendFileList fills
 * a GridModel from a whole list, and the S cell of each row then carries its highlight. Grid rows
 * count from 1, while the cells inside a row count from 0.
 */
#include <gtest/gtest.h>

#include "common/settings.h"
#include "common/vb.h"
#include "selection/grid_model.h"
#include "test_support.h"

using namespace vantaro;
using vantaro::testing::Names;

// Text that is no valid date gives empty text rather than "0", because 0 is itself a day, 1
// January 1700.
TEST(DayNumbers, CountWholeDaysFrom1January1700) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"01-Jan-1700", "0"},       {"02-Jan-1700", "1"},       {"31-Dec-1699", "-1"},
      {"01-Mar-1700", "59"},      // 1700 is no leap year
      {"01-Jan-1701", "365"},     {"30-Dec-1899", "73046"},   {"04-Jan-2016", "115419"},
      {"01-Mar-1600", "-36465"},  {"31-Dec-9999", "3031511"}, {" 04-Jan-2016 ", "115419"},
      {"1/4/2016", "115419"},     {"", ""},                   {"   ", ""},
      {"not a date", ""},         {"31-Feb-2016", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DayNumberText(c.text), c.expected) << c.text;
  // A time of day adds nothing (before 1900 the fraction counts forward from a negative day).
  EXPECT_EQ(DayNumberFrom1700(DateSerial(2016, 1, 4) + 0.75), 115419);
  // The serial is -73046.75 and its whole part -73046, so adding 73046 gives 0; rounding down
  // would give -1.
  EXPECT_EQ(DayNumberFrom1700(DateSerial(1700, 1, 1) - 0.75), 0);
}

TEST(GridRows, BuiltFromFolderScanRows) {
  // No end date: empty JDE, S still in column 13; fields 0 and 12 are never copied.
  const FileListRow f{"x", "ACME CORP", "D", "", "ACME", "04-Jan-2016", "", "/data/ms/", "MS", "F1.DAT", "7", "",
                      "junk", "", ""};
  // Cells 0 to 10 take fields 1 to 11, one place to the left, and cell 11 is worked out from the
  // start date.
  const GridRow r = BuildGridRow(f);
  const GridRow expected{"ACME CORP", "D", "", "ACME", "04-Jan-2016", "", "/data/ms/", "MS", "F1.DAT",
                         "7",         "",  "115419", "", "0"};
  EXPECT_EQ(r, expected);
}

TEST(GridRows, ListingStopsAtFirstRowWithoutName) {
  FileList list;
  for (const char* name : {"A", "B", "", "D"}) list.AddRow()[1] = name;
  GridModel grid;
  std::vector<int> progress;
  // The empty third name ends the listing, so D is not added although it has a name.
  EXPECT_EQ(grid.AppendFileList(list, [&](int i) { progress.push_back(i); }), 2);
  EXPECT_EQ(Names(grid), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(progress, (std::vector<int>{1, 2}));
  EXPECT_EQ(grid.Row(1)[kColS], "0");
  EXPECT_THROW(grid.Row(3), VbError);
}

TEST(GridRows, EmptySelectionCellsReadAsNotHighlightedAndBecomeZero) {
  GridModel grid = vantaro::testing::MakeGrid({{"A", ""}, {"B", "-1"}, {"C", "0"}, {"D", " -1 "}});
  // Blanks around -1 do not matter, so row 4 counts as highlighted.
  EXPECT_EQ(grid.TakeHighlightedRows(), (std::vector<int>{2, 4}));
  EXPECT_EQ(grid.Row(1)[kColS], "0");
}

TEST(GridRows, CountText) {
  EXPECT_EQ(FileListCountText(0), " File List contains 0 entries");
  EXPECT_EQ(FileListCountText(1), " File List contains 1 entry");
  EXPECT_EQ(FileListCountText(2), " File List contains 2 entries");
}

TEST(GridColumnWidths, SavedUnlessTheFirstColumnsAreEquallyWide) {
  MemorySettingsStore s;
  const std::vector<int> fresh{900, 900, 900, 1200, 1500, 1500, 3000, 700, 2000, 300, 200, 400, 400, 200};
  EXPECT_FALSE(SaveGridColumnWidths(s, fresh));
  EXPECT_TRUE(s.GetAllSettings("File").empty());
  std::vector<int> dragged = fresh;
  dragged[0] = 2500;
  EXPECT_TRUE(SaveGridColumnWidths(s, dragged));
  EXPECT_EQ(s.GetAllSettings("File").size(), 11u);  // columns 0..10 only
  EXPECT_EQ(s.GetSetting("File", "Grid1ColWidth0"), "2500");
  // A saved zero or a word falls back to the width in fresh, as does column 11, which was not
  // saved.
  s.SaveSetting("File", "Grid1ColWidth3", "0");
  s.SaveSetting("File", "Grid1ColWidth4", "wide");
  const std::vector<int> back = RestoreGridColumnWidths(s, fresh);
  EXPECT_EQ(back[0], 2500);
  EXPECT_EQ(back[3], 1200);
  EXPECT_EQ(back[4], 1500);
  EXPECT_EQ(back[11], 400);
}
