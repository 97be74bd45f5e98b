// The Next Favorite window's folder list, reload request, moves and sorts on the folder file.
#include "selection/next_favorite_list.h"

#include <gtest/gtest.h>

#include "common/files.h"
#include "test_support.h"

namespace vantaro {
namespace {

using testing::MakeRow;
using testing::SelectionTest;

// These tests run the Next Favorite list functions against real list files, with paths obtained
// from the fixture. A test writes a folder file, keeps a matching vector of names, and calls a
// move or sort that changes both. It then reads the file back and compares it with the vector,
// since the list and the file must stay in the same order. Folder loading, the reload request and
// the key mapping are checked by their return values.
class NextFavoriteListTest : public SelectionTest {
 protected:
  // The tail is appended raw after the formatted rows, so a test can add a line that is not a full
  // entry.
  std::string WriteFolder(const std::vector<std::string>& names, const std::string& tail = "") {
    std::vector<std::string> lines;
    for (const auto& n : names) lines.push_back(FormatListLine(MakeRow(n)));
    const std::string path = Path("Favor1.txt");
    WriteFileAtomic(path, ListFileText(lines) + tail);
    return path;
  }
  // Reads back through the same reader the list uses, so a comparison covers entries as parsed,
  // not the raw bytes.
  std::vector<std::string> FileNames(const std::string& path) {
    std::vector<std::string> out;
    for (const auto& r : ReadNextFavoriteEntries(path).rows) out.push_back(r[kColSecurity]);
    return out;
  }
  // An unreadable file gives the same empty string as an empty one.
  std::string Text(const std::string& path) {
    auto b = ReadFileBytes(path);
    return b ? std::string(b->begin(), b->end()) : "";
  }
};

// The order ignores case: by character code "Beta" would come before "alpha". The saved value is a
// position in the sorted list, so "2" selects Zeta although the file numbers Zeta 0.
TEST_F(NextFavoriteListTest, FoldersSortedByNameWithTheFallback) {
  WriteFileAtomic(Path("Favor.txt"), "0,\"Zeta\"\r\n1,\"alpha\"\r\n2,\"Beta\"\r\n");
  const struct {
    const char* saved;
    std::vector<std::string> names;
    int selected;
  } kCases[] = {
      {"0", {"alpha", "Beta", "Zeta"}, 0},
      {"2", {"alpha", "Beta", "Zeta"}, 2},
      {"3", {"Favorites"}, 0},  // an index outside the list gives the fallback
      {"-1", {"Favorites"}, 0},
  };
  for (const auto& c : kCases) {
    const auto f = LoadNextFavoriteFolders(Path("Favor.txt"), c.saved);
    std::vector<std::string> names;
    for (const auto& x : f.folders) names.push_back(x.name);
    EXPECT_EQ(names, c.names) << c.saved;
    EXPECT_EQ(f.selected, c.selected) << c.saved;
  }
  // Sorting keeps each folder's own number: Beta is at position 1 but still carries the 2 from its
  // line.
  EXPECT_EQ(LoadNextFavoriteFolders(Path("Favor.txt"), "1").folders[1].number, 2);
  // Missing: created, and the single folder "Favorites" numbered 0.
  const auto none = LoadNextFavoriteFolders(Path("none.txt"), "0");
  // Stops the test here on a wrong size, because the next check indexes the first folder.
  ASSERT_EQ(none.folders.size(), 1u);
  EXPECT_EQ(none.folders[0], (FavoritesFolder{"Favorites", 0}));
  EXPECT_TRUE(FileExists(Path("none.txt")));
}

// The trailing space in "Name " must survive, which shows that the request does not trim.
TEST_F(NextFavoriteListTest, ReloadRequestTakesTheEightFieldsAsRead) {
  GridRow row{"Name ", "T", "Exp", "SYM", "1/1/2000", "2/2/2000", "/p/", "MS", "F.DAT", "7", "E1", "1", "2", "-1"};
  const PPV p = NextFavoriteReloadRequest(row);
  EXPECT_EQ(p[PPVSecurity].Text(), "Name ");
  EXPECT_EQ(p[PPVExpiry].Text(), "Exp");
  EXPECT_EQ(p[PPVSymbol].Text(), "SYM");
  EXPECT_EQ(p[PPVFilePath].Text(), "/p/");
  EXPECT_EQ(p[PPVFormat].Text(), "MS");
  EXPECT_EQ(p[PPVFilename].Text(), "F.DAT");
  EXPECT_EQ(p[PPVRL].Text(), "7");
  EXPECT_EQ(p[PPVE].Text(), "E1");
  // The row has no empty field, so a value copied into one of these slots by mistake would show
  // up.
  for (int i : {4, 7, 8, 9, 10, 12, 15, 16, 17}) EXPECT_TRUE(p[i].IsEmpty()) << i;
}

TEST_F(NextFavoriteListTest, MovesChangeListAndFileTogether) {
  const struct {
    int index;
    bool up;
    MoveOutcome outcome;
    std::vector<std::string> after;
  } kCases[] = {
      {1, true, MoveOutcome::Moved, {"B", "A", "C"}},
      {0, true, MoveOutcome::Nothing, {"A", "B", "C"}},
      {2, false, MoveOutcome::Nothing, {"A", "B", "C"}},
      {-1, false, MoveOutcome::Nothing, {"A", "B", "C"}},  // none selected: nothing changes
      {1, false, MoveOutcome::Moved, {"A", "C", "B"}},
  };
  // Each case needs a new file and vector, because a successful move changes both.
  for (const auto& c : kCases) {
    const std::string path = WriteFolder({"A", "B", "C"});
    std::vector<std::string> names{"A", "B", "C"};
    EXPECT_EQ(MoveFolderEntry(path, names, c.index, c.up), c.outcome);
    EXPECT_EQ(names, c.after);
    EXPECT_EQ(FileNames(path), c.after);
  }
}

// Capitals come first here, unlike in the folder list: 'A' is 65, 'a' is 97 and 'b' is 98, so
// ascending gives Alpha, alpha, beta.
TEST_F(NextFavoriteListTest, SortsByCharacterCodeAndKeepsEachEntryOnItsLine) {
  for (bool asc : {true, false}) {
    const std::string path = WriteFolder({"beta", "Alpha", "alpha"});
    std::vector<std::string> names{"beta", "Alpha", "alpha"};
    EXPECT_EQ(SortFolderEntries(path, names, asc), MoveOutcome::Moved);
    const std::vector<std::string> want =
        asc ? std::vector<std::string>{"Alpha", "alpha", "beta"} : std::vector<std::string>{"beta", "alpha", "Alpha"};
    EXPECT_EQ(names, want);
    EXPECT_EQ(FileNames(path), want);
  }
  // One name is a prefix of the other. Comparing whole quoted lines would put "AB C" first, since
  // a space (32) is below the closing quote (34), while comparing names puts "AB" first. The file
  // must agree with the list.
  const std::string path = WriteFolder({"AB C", "AB"});
  std::vector<std::string> names{"AB C", "AB"};
  SortFolderEntries(path, names, true);
  EXPECT_EQ(FileNames(path), names);
}

// The two-field last line is not a full entry, yet the move must write it back and later reads
// must still report the file as incomplete.
TEST_F(NextFavoriteListTest, ARewriteKeepsAnIncompleteTail) {
  const std::string path = WriteFolder({"A", "B"}, "\"X\",\"Y\"\r\n");
  std::vector<std::string> names{"A", "B"};
  EXPECT_EQ(MoveFolderEntry(path, names, 1, true), MoveOutcome::Moved);
  const std::string text = Text(path);
  EXPECT_NE(text.find("\"X\",\"Y\"\r\n"), std::string::npos);
  EXPECT_LT(text.find("\"B\""), text.find("\"A\""));
  EXPECT_TRUE(ReadNextFavoriteEntries(path).incomplete);
}

// The up arrow (38) moves an entry only with a modifier held: shift 1 or 4 gives MoveUp, 0 gives
// None. The minus key 109 still selects upward with shift 2.
TEST_F(NextFavoriteListTest, ListKeys) {
  const struct {
    int key, shift;
    bool busy;
    ListKeyAction action;
  } kCases[] = {
      {189, 0, false, ListKeyAction::SelectUp},  {109, 2, false, ListKeyAction::SelectUp},
      {187, 0, false, ListKeyAction::SelectDown}, {107, 0, false, ListKeyAction::SelectDown},
      {38, 1, false, ListKeyAction::MoveUp},      {38, 4, false, ListKeyAction::MoveUp},
      {40, 2, false, ListKeyAction::MoveDown},    {38, 0, false, ListKeyAction::None},
      {65, 0, true, ListKeyAction::Swallow},
  };
  for (const auto& c : kCases) EXPECT_EQ(NextFavoriteListKey(c.key, c.shift, c.busy), c.action) << c.key;
}

}  // namespace
}  // namespace vantaro
