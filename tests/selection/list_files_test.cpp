#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "common/files.h"
#include "selection/list_files.h"
#include "test_support.h"

using namespace vantaro;
using vantaro::testing::MakeGrid;
using vantaro::testing::MakeRow;
using vantaro::testing::Names;

namespace {

std::string Line14(const std::string& first) {
  std::string l = "\"" + first + "\"";
  for (int i = 2; i <= 14; ++i) l += ",\"f" + std::to_string(i) + "\"";
  return l;
}

std::vector<std::string> FileLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  std::string l;
  while (std::getline(in, l)) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  return lines;
}

void WriteLines(const std::string& path, int count, const std::string& prefix) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += Line14(prefix + std::to_string(i)) + "\r\n";
  ASSERT_TRUE(WriteFileAtomic(path, text));
}

}  // namespace

TEST(ListReader, QuotedAndBareFields) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> firstRow;  // all 14 fields, or empty for "no row"
    size_t rows;
    bool incomplete;
  } cases[] = {
      {"quoted, commas inside belong to the field",
       "\"Acme, Inc\",\"\",\"03/99\",\"ACM\",\"04-Jan-2016\",\"\",\"/d/\",\"CSI\",\"F001.DTA\",\"2\",\"\",\"115419\","
       "\"\",\"0\"\r\n",
       {"Acme, Inc", "", "03/99", "ACM", "04-Jan-2016", "", "/d/", "CSI", "F001.DTA", "2", "", "115419", "", "0"},
       1, false},
      {"bare fields with leading blanks skipped, trailing kept",
       "A,  B,C ,,E,F,G,H,I,J,K,L,M,0\n",
       {"A", "B", "C ", "", "E", "F", "G", "H", "I", "J", "K", "L", "M", "0"}, 1, false},
      {"line ends separate fields like commas",
       "\"a\",\"b\",\"c\"\r\n\"d\",\"e\",\"f\",\"g\",\"h\",\"i\",\"j\",\"k\",\"l\",\"m\",\"n\"\r\n",
       {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n"}, 1, false},
      {"text after a closing quote up to the separator is dropped",
       "\"a\"x,b,c,d,e,f,g,h,i,j,k,l,m,n",
       {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n"}, 1, false},
      {"CR only and LF only line ends, blank lines between groups",
       Line14("x") + "\r\r\n\n" + Line14("y") + "\n", {}, 2, false},
      {"a short last group keeps the rows before it", Line14("x") + "\r\n\"only\",\"three\",\"fields\"\r\n", {}, 1,
       true},
      {"empty text", "", {}, 0, false},
      {"byte order mark", "\xEF\xBB\xBF" + Line14("x"), {}, 1, false},
  };
  for (const auto& c : cases) {
    const ListReadResult r = ParseListText(c.text);
    EXPECT_EQ(r.rows.size(), c.rows) << c.name;
    EXPECT_EQ(r.incomplete, c.incomplete) << c.name;
    if (!c.firstRow.empty() && !r.rows.empty()) {
      EXPECT_EQ(std::vector<std::string>(r.rows[0].begin(), r.rows[0].end()), c.firstRow) << c.name;
    }
  }
}

TEST(ListLines, FormatTrimsQuotesAndNeverStoresEndDate) {
  GridRow r{" Acme ", "D", "", "ACM", "04-Jan-2016", "05-Feb-2016", "/d/", "MS", "F1.DAT", "7", "", "115419",
            "115451", "-1"};
  EXPECT_EQ(FormatListLine(r),
            "\"Acme\",\"D\",\"\",\"ACM\",\"04-Jan-2016\",\"\",\"/d/\",\"MS\",\"F1.DAT\",\"7\",\"\",\"115419\","
            "\"115451\",\"0\"");
  EXPECT_EQ(FormatListLineKeepS(r).substr(FormatListLineKeepS(r).size() - 5), ",\"-1\"");
  // A double quote or line break inside a cell is removed: the line reads back as 14 fields.
  r[kColSecurity] = "The \"Best\" Fund\r\nInc";
  const std::string line = FormatListLine(r);
  const ListReadResult back = ParseListText(line + "\r\n");
  ASSERT_EQ(back.rows.size(), 1u);
  EXPECT_FALSE(back.incomplete);
  EXPECT_EQ(back.rows[0][kColSecurity], "The Best FundInc");
  EXPECT_EQ(back.rows[0][kColJDE], "115451");
}

class PutFirst : public vantaro::testing::SelectionTest {};

TEST_F(PutFirst, DropsCopiesThatDifferOnlyInCase) {
  const std::string rl = Path("RL.txt");
  ASSERT_TRUE(WriteFileAtomic(rl, Line14("B") + "\r\n" + Line14("ACME") + "\r\n" + Line14("C") + "\r\n"));
  ASSERT_TRUE(PutListLineFirst(rl, Line14("acme"), kRecentReadLimit));
  EXPECT_EQ(FileLines(rl), (std::vector<std::string>{Line14("acme"), Line14("B"), Line14("C")}));
  // The same line twice stays once, first.
  ASSERT_TRUE(PutListLineFirst(rl, Line14("C"), kRecentReadLimit));
  ASSERT_TRUE(PutListLineFirst(rl, Line14("C"), kRecentReadLimit));
  EXPECT_EQ(FileLines(rl), (std::vector<std::string>{Line14("C"), Line14("acme"), Line14("B")}));
}

TEST_F(PutFirst, ReadLimitsKeepTheNewLineAndTheFirstLinesRead) {
  struct Case {
    int oldLines, limit, expectedLines;
  } cases[] = {
      {300, kRecentReadLimit, 202},   {250, kRecentReadLimit, 202},       {201, kRecentReadLimit, 202},
      {200, kRecentReadLimit, 201},   {0, kRecentReadLimit, 1},           {10100, kFavoritesReadLimit, 10002},
      {10001, kFavoritesReadLimit, 10002},
  };
  for (const auto& c : cases) {
    const std::string file = Path("L" + std::to_string(c.oldLines) + "_" + std::to_string(c.limit) + ".txt");
    if (c.oldLines > 0) WriteLines(file, c.oldLines, "old");
    ASSERT_TRUE(PutListLineFirst(file, Line14("new"), c.limit));
    const auto lines = FileLines(file);
    ASSERT_EQ(static_cast<int>(lines.size()), c.expectedLines) << c.oldLines;
    EXPECT_EQ(lines.front(), Line14("new"));
    if (c.expectedLines > 1) {
      EXPECT_EQ(lines[1], Line14("old1"));
      EXPECT_EQ(lines.back(), Line14("old" + std::to_string(c.expectedLines - 1)));
    }
  }
  // A copy of the new line within the limit is dropped and does not count as kept.
  const std::string rl = Path("RL.txt");
  WriteLines(rl, 300, "old");
  std::string text = *ReadFileText(rl);
  ASSERT_TRUE(WriteFileAtomic(rl, Line14("NEW") + "\r\n" + text));
  ASSERT_TRUE(PutListLineFirst(rl, Line14("new"), kRecentReadLimit));
  const auto lines = FileLines(rl);
  EXPECT_EQ(lines.size(), 201u);  // the new line and the 200 other lines among the first 201
  EXPECT_EQ(lines.back(), Line14("old200"));
}

TEST_F(PutFirst, MissingFileIsCreatedAndALastLineWithoutBreakIsKeptWhole) {
  const std::string rl = Path("RL.txt");
  ASSERT_TRUE(PutListLineFirst(rl, Line14("A"), kRecentReadLimit));
  EXPECT_EQ(*ReadFileText(rl), Line14("A") + "\r\n");
  ASSERT_TRUE(WriteFileAtomic(rl, Line14("A") + "\r\n" + Line14("B")));  // no final line end
  ASSERT_TRUE(PutListLineFirst(rl, Line14("C"), kRecentReadLimit));
  EXPECT_EQ(FileLines(rl), (std::vector<std::string>{Line14("C"), Line14("A"), Line14("B")}));
}

TEST_F(PutFirst, AFailedWriteKeepsTheOldList) {
  const std::string rl = Path("RL.txt");
  const std::string old = Line14("A") + "\r\n" + Line14("B") + "\r\n";
  ASSERT_TRUE(WriteFileAtomic(rl, old));
  // The temporary file cannot be made: a folder stands in its place.
  std::filesystem::create_directories(rl + ".tmp" + std::to_string(::getpid()));
  EXPECT_FALSE(PutListLineFirst(rl, Line14("C"), kRecentReadLimit));
  EXPECT_EQ(*ReadFileText(rl), old);
  // A list that cannot be read is never replaced.
  std::filesystem::create_directories(Path("Favor3.txt"));
  EXPECT_FALSE(PutListLineFirst(Path("Favor3.txt"), Line14("C"), kFavoritesReadLimit));
  EXPECT_TRUE(FolderExists(Path("Favor3.txt")));
  // Nor is a FIFO or a broken link in a list's place: reading them would block or lie.
  ASSERT_EQ(::mkfifo(Path("Favor4.txt").c_str(), 0600), 0);
  std::filesystem::create_symlink(Path("gone.txt"), Path("Favor5.txt"));
  for (const char* n : {"Favor4.txt", "Favor5.txt"}) {
    SCOPED_TRACE(n);
    EXPECT_FALSE(ReadListFile(Path(n)).readable);
    EXPECT_FALSE(ReadFoldersFile(Path(n)).readable);
    EXPECT_FALSE(PutListLineFirst(Path(n), Line14("C"), kFavoritesReadLimit));
    EXPECT_EQ(KindOfPath(Path(n)), PathKind::Other);
  }
}

// Putting many lines first with one write gives the very bytes of putting them first one by
// one, on random and hostile files: copies in other letter case, blank lines, lines over the
// read limit, byte-order marks and line breaks inside the lines put first.
TEST_F(PutFirst, ManyLinesAtOnceGiveTheFileOfOneByOne) {
  const std::string pieces[] = {"a", "A", "b", "B ", " ", "", "\t", "\xEF\xBB\xBF" "a", "a\rb", "c\n", "\r\n", "d", "e"};
  const std::string breaks[] = {"\r\n", "\n", "\r"};
  uint32_t seed = 17;
  auto next = [&](uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  auto word = [&](bool hostile) {
    std::string w;
    const uint32_t parts = 1 + next(3);
    for (uint32_t p = 0; p < parts; ++p) w += hostile ? pieces[next(13)] : pieces[next(4)];
    return w;
  };
  for (int round = 0; round < 300; ++round) {
    const bool hostile = round % 3 == 0;
    std::string old = round % 7 == 0 ? "\xEF\xBB\xBF" : "";
    const uint32_t oldLines = next(12);
    for (uint32_t i = 0; i < oldLines; ++i) old += word(true) + breaks[next(3)];
    if (next(4) == 0) old += word(true);  // no final line end
    std::vector<std::string> lines;
    const uint32_t count = 1 + next(10);
    for (uint32_t i = 0; i < count; ++i) lines.push_back(hostile ? word(true) : Line14(word(false)));
    const int limit = static_cast<int>(next(8)) - 1;
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_TRUE(WriteFileAtomic(Path("one.txt"), old));
    ASSERT_TRUE(WriteFileAtomic(Path("all.txt"), old));
    for (const auto& l : lines) ASSERT_TRUE(PutListLineFirst(Path("one.txt"), l, limit));
    ASSERT_TRUE(PutListLinesFirst(Path("all.txt"), lines, limit));
    ASSERT_EQ(*ReadFileText(Path("all.txt")), *ReadFileText(Path("one.txt")));
  }
  // Nothing to put writes nothing.
  ASSERT_TRUE(WriteFileAtomic(Path("all.txt"), "x"));
  ASSERT_TRUE(PutListLinesFirst(Path("all.txt"), {}, kFavoritesReadLimit));
  EXPECT_EQ(*ReadFileText(Path("all.txt")), "x");
}

class RemoveRows : public vantaro::testing::SelectionTest {};

TEST_F(RemoveRows, RewritesTheRemainingRowsInGridOrder) {
  const std::string file = Path("Favor0.txt");
  GridModel grid = MakeGrid({{"C", "-1"}, {"A", ""}, {"B", "0"}, {"D", "-1"}});
  ASSERT_TRUE(WriteListFile(file, grid.rows()));
  const RemoveResult r = RemoveHighlightedRows(grid, file);
  EXPECT_EQ(r.outcome, RemoveOutcome::Rewritten);
  EXPECT_EQ(r.remaining, 2);
  EXPECT_EQ(Names(grid), (std::vector<std::string>{"A", "B"}));
  const ListReadResult back = ReadListFile(file);
  ASSERT_EQ(back.rows.size(), 2u);
  EXPECT_EQ(back.rows[0][kColSecurity], "A");
  EXPECT_EQ(back.rows[0][kColS], "0");
  EXPECT_EQ(back.rows[1][kColSecurity], "B");

  // None highlighted: the same rows are written again.
  EXPECT_EQ(RemoveHighlightedRows(grid, file).outcome, RemoveOutcome::Rewritten);
  EXPECT_EQ(ReadListFile(file).rows.size(), 2u);
}

TEST_F(RemoveRows, EveryRowHighlightedDeletesTheFile) {
  const std::string file = Path("RL.txt");
  GridModel grid = MakeGrid({{"A", "-1"}, {"B", "-1"}});
  ASSERT_TRUE(WriteListFile(file, grid.rows()));
  EXPECT_EQ(RemoveHighlightedRows(grid, file).outcome, RemoveOutcome::ListDeleted);
  EXPECT_FALSE(FileExists(file));
  GridModel empty;
  EXPECT_EQ(RemoveHighlightedRows(empty, file).outcome, RemoveOutcome::ListDeleted);
  // Reading it again creates it empty.
  EXPECT_TRUE(ReadListFile(file).rows.empty());
  EXPECT_TRUE(FileExists(file));

  // What cannot be deleted is told, never taken for a deleted list: a folder at the name
  // stays, and so does a non-empty one.
  const std::string fav = Path("Favor3.txt");
  for (const bool withFile : {false, true}) {
    std::filesystem::create_directory(fav);
    if (withFile) {
      ASSERT_TRUE(WriteFileAtomic(fav + "/keep", "x"));
    }
    GridModel g = MakeGrid({{"A", "-1"}});
    const RemoveResult r = RemoveHighlightedRows(g, fav);
    EXPECT_EQ(r.outcome, RemoveOutcome::WriteFailed);
    EXPECT_EQ(g.RowCount(), 0);
    EXPECT_TRUE(std::filesystem::is_directory(fav));
    std::filesystem::remove_all(fav);
  }
}

// A list read whole keeps every row but the removed ones, however long; rows that would
// write a file too big to read back leave the file as it was.
TEST_F(RemoveRows, EveryRowOfALongListIsKeptAndNoFileTooBigIsWritten) {
  const std::string file = Path("Favor0.txt");
  WriteLines(file, 100005, "S");
  ListReadResult read = ReadListFile(file);
  ASSERT_TRUE(read.Whole());
  GridModel grid;
  grid.rows() = std::move(read.rows);
  grid.SetHighlighted(2, true);
  EXPECT_EQ(RemoveHighlightedRows(grid, file).outcome, RemoveOutcome::Rewritten);
  const ListReadResult back = ReadListFile(file);
  ASSERT_EQ(back.rows.size(), 100004u);
  EXPECT_EQ(back.rows[1][kColSecurity], "S3");
  EXPECT_EQ(back.rows.back()[kColSecurity], "S100005");

  // 700 rows of 14 fields of 4,000 characters: some 36 MB once written.
  ASSERT_TRUE(WriteFileAtomic(file, "old"));
  GridModel big;
  for (int i = 0; i < 700; ++i) {
    GridRow row;
    for (auto& cell : row) cell.assign(4000, static_cast<char>('a' + i % 26));
    big.AddRow(row);
  }
  big.SetHighlighted(1, true);
  EXPECT_EQ(RemoveHighlightedRows(big, file).outcome, RemoveOutcome::TooBig);
  EXPECT_FALSE(WriteListFile(file, big.rows()));
  EXPECT_TRUE(*ReadFileText(file) == "old");
  std::vector<std::string> many;
  for (int i = 0; i < 9000; ++i) many.push_back(std::to_string(i) + std::string(4000, 'z'));
  EXPECT_NE(PutFirstRefusal(file, many, kFavoritesReadLimit, "The folder").find("larger than 32 MB"), std::string::npos);
  EXPECT_FALSE(PutListLinesFirst(file, many, kFavoritesReadLimit));
  EXPECT_TRUE(*ReadFileText(file) == "old");
}

// A recently opened list over the size bound is neither read nor replaced, and says why.
TEST_F(PutFirst, ARecentListTooBigToReadIsLeftAndSaysWhy) {
  const std::string rl = Path("RL.txt");
  ASSERT_TRUE(WriteFileAtomic(rl, Line14("Old") + "\r\n"));
  std::filesystem::resize_file(rl, kMaxListFileBytes + 1);
  EXPECT_FALSE(PutRecentListLineFirst(Line14("New")));
  EXPECT_EQ(std::filesystem::file_size(rl), kMaxListFileBytes + 1);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].prompt, "The recently opened list " + rl +
                                  " is larger than 32 MB, more than a list of securities can hold, so it was not "
                                  "updated. It was left as it is.");
}

TEST_F(RemoveRows, ListFilePathFindsAFileSpelledInOtherCase) {
  ASSERT_TRUE(WriteFileAtomic(Path("favor.txt"), "0,\"Favorites\"\r\n"));
  EXPECT_EQ(ListFilePath("Favor.txt"), Path("favor.txt"));
  EXPECT_EQ(ListFilePath("RL.txt"), Path("RL.txt"));
  EXPECT_EQ(FavoritesListName(12), "Favor12.txt");
}

TEST(ListReader, HugeNumbersInFilesNeverRaise) {
  // A folder number or a selection cell too large for a number reads as 0.
  const FoldersReadResult f = ParseFoldersText("1e999,\"Big\"\r\n");
  ASSERT_EQ(f.folders.size(), 1u);
  EXPECT_EQ(f.folders[0].number, 0);
  EXPECT_FALSE(SelectionIsSet("1e999"));
}

// Every row under the size bound is read: far more than the 100,000 rows a reading once
// stopped at, and a row bound, where one must stay, leaves the list marked as cut short.
TEST(ListReader, EveryRowIsReadAndARowBoundIsNeverSilent) {
  const std::string commas(size_t{150000} * 14, ',');
  const ListReadResult all = ParseListText(commas);
  EXPECT_EQ(all.rows.size(), 150000u);
  EXPECT_TRUE(all.Whole());
  const ListReadResult cut = ParseListText(commas, 1000);
  EXPECT_EQ(cut.rows.size(), 1000u);
  EXPECT_TRUE(cut.truncated);
  EXPECT_FALSE(cut.Whole());
  EXPECT_NE(ListReadNotice("RL.txt", cut).find("more than 1,000 entries"), std::string::npos);

  std::string folders;
  for (int n = 0; n <= 150000; ++n) folders += std::to_string(n) + ",\"F" + std::to_string(n) + "\"\r\n";
  const FoldersReadResult f = ParseFoldersText(folders);
  EXPECT_TRUE(f.readable);
  ASSERT_EQ(f.folders.size(), 150001u);
  EXPECT_EQ(f.folders.back(), (FavoritesFolder{"F150000", 150000}));
  EXPECT_FALSE(ParseFoldersText(folders, 1000).readable);  // cut short counts as damaged
}

// A field longer than any security needs (here 30 MB, under the size bound) is never copied
// nor shown: its row is refused, the others are read, and the list is not whole.
TEST(ListReader, ARowWithAHugeFieldIsRefused) {
  const std::string huge(size_t{30} << 20, 'x');
  const std::string text = Line14("First") + "\r\n\"" + huge + "\"" + Line14("").substr(2) + "\r\n" +
                           Line14("Last") + "\r\n";
  const ListReadResult r = ParseListText(text);
  ASSERT_EQ(r.rows.size(), 2u);
  EXPECT_EQ(r.rows[0][0], "First");
  EXPECT_EQ(r.rows[1][0], "Last");
  EXPECT_EQ(r.refused, 1);
  EXPECT_EQ(r.firstRefusedLine, 2);
  EXPECT_FALSE(r.Whole());
  EXPECT_EQ(ListReadNotice("RL.txt", r),
            "The list file RL.txt holds 1 entry with a field longer than 4,096 characters (at line 2), more than "
            "any security needs. It is not shown, and the file was left as it is.");
  // A field at the bound is read; a folder name past it makes the folder list damaged.
  const std::string most(kMaxListFieldBytes, 'y');
  EXPECT_EQ(ParseListText(Line14(most)).rows.at(0)[0], most);
  EXPECT_TRUE(ParseFoldersText("0,\"" + most + "\"\r\n").readable);
  EXPECT_FALSE(ParseFoldersText("0,\"" + most + "y\"\r\n").readable);
  // And no line is written that would be refused when read back.
  GridRow row = MakeRow("Long");
  row[kColSecurity] = most + "y";
  EXPECT_FALSE(ListLineCanHold(row));
  EXPECT_NE(ListLineRefusedText(row, "RL.txt").find("longer than 4,096 characters"), std::string::npos);
  row[kColSecurity] = most;
  EXPECT_TRUE(ListLineCanHold(row));
}
