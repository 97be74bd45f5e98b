#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/files.h"
#include "selection/favourites.h"
#include "test_support.h"

using namespace vantaro;
using vantaro::testing::MakeGrid;

class Favourites : public vantaro::testing::SelectionTest {
 protected:
  std::string FavorTxt() const { return Path("Favor.txt"); }
  FavoritesFolders LoadWith(const std::string& text, const std::string& saved = "0") {
    EXPECT_TRUE(WriteFileAtomic(FavorTxt(), text));
    FavoritesFolders f;
    f.Load(FavorTxt(), saved);
    return f;
  }
};

TEST_F(Favourites, MissingOrEmptyFileGivesTheDefaultFolder) {
  FavoritesFolders f;
  f.Load(FavorTxt(), "0");
  ASSERT_EQ(f.Count(), 1);
  EXPECT_EQ(f.Folders()[0], (FavoritesFolder{"Favorites", 0}));
  EXPECT_EQ(f.SelectedIndex(), 0);
  EXPECT_EQ(*ReadFileText(FavorTxt()), "");  // created empty, written at closing
  EXPECT_EQ(f.Save(FavorTxt()), FoldersSaveOutcome::Saved);
  EXPECT_EQ(*ReadFileText(FavorTxt()), "0,\"Favorites\"\r\n");
  EXPECT_EQ(f.SelectedListFile(), Path("Favor0.txt"));
}

TEST_F(Favourites, FoldersKeepFileOrderNumbersAndTheSavedChoice) {
  FavoritesFolders f = LoadWith("0,\"Favorites\"\r\n5,\"Tech, Big\"\r\n1,\"Banks\"\r\n", "2");
  ASSERT_EQ(f.Count(), 3);
  EXPECT_EQ(f.Folders()[1], (FavoritesFolder{"Tech, Big", 5}));
  EXPECT_EQ(f.SelectedName(), "Banks");
  EXPECT_EQ(f.SelectedListFile(), Path("Favor1.txt"));
  EXPECT_EQ(LoadWith("0,\"A\"\r\n1,\"B\"\r\n", "7").SelectedIndex(), 0);  // index out of range
  EXPECT_EQ(LoadWith("2.5,\"A\"\r\nx,\"B\"\r\n").Folders()[1].number, 0);
  EXPECT_EQ(LoadWith("2.5,\"A\"\r\n").Folders()[0].number, 2);  // halves to even
}

TEST_F(Favourites, NewFolderNumbersAndNameClashes) {
  FavoritesFolders f = LoadWith("0,\"Favorites\"\r\n1,\"Banks\"\r\n5,\"Tech\"\r\n");
  EXPECT_FALSE(f.AcceptNewFolder("  bANKS "));
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].prompt, "  bANKS  is currently being used. Please try again.");
  EXPECT_EQ(shown_[0].title, "Naming Error");
  ASSERT_TRUE(f.AcceptNewFolder("  Oil \"majors\" "));
  EXPECT_EQ(f.Folders().back(), (FavoritesFolder{"Oil majors", 6}));
  EXPECT_EQ(f.SelectedIndex(), 3);
  FavoritesFolders d;
  d.Load(Path("none.txt"), "0");
  ASSERT_TRUE(d.AcceptNewFolder("Second"));
  EXPECT_EQ(d.Folders().back().number, 1);
  // A blank name is accepted once, trimmed to nothing; then an empty or blank name is in use.
  const size_t before = shown_.size();
  ASSERT_TRUE(d.AcceptNewFolder("   "));
  EXPECT_EQ(d.Folders().back(), (FavoritesFolder{"", 2}));
  EXPECT_EQ(shown_.size(), before);
  EXPECT_FALSE(d.AcceptNewFolder(""));
  EXPECT_FALSE(d.AcceptNewFolder("  "));
  ASSERT_EQ(shown_.size(), before + 2);
  EXPECT_EQ(shown_.back().prompt, "   is currently being used. Please try again.");
  EXPECT_EQ(shown_.back().title, "Naming Error");
  EXPECT_EQ(d.Count(), 3);
}

TEST_F(Favourites, RenameCountsTheFoldersOwnNameAsInUse) {
  FavoritesFolders f = LoadWith("0,\"Favorites\"\r\n3,\"Banks\"\r\n", "1");
  EXPECT_FALSE(f.AcceptRename("banks"));
  EXPECT_FALSE(f.AcceptRename(" Banks "));
  EXPECT_FALSE(f.AcceptRename("FAVORITES"));
  ASSERT_TRUE(f.AcceptRename("  Lenders "));
  EXPECT_EQ(f.Folders()[1], (FavoritesFolder{"Lenders", 3}));
  EXPECT_EQ(f.ToolTips().look, " Look in Favorites Folder: Lenders ");
  EXPECT_EQ(f.ToolTips().remove, " Delete Favorites Folder: Lenders ");
}

TEST_F(Favourites, DeleteRefusesTheLastFolderAndAsksFirst) {
  FavoritesFolders one = LoadWith("0,\"Favorites\"\r\n");
  EXPECT_FALSE(one.DeleteSelected());
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].prompt,
            "Unable to delete your Favorites Folder named Favorites because it is the only Favorites Folder "
            "remaining in the list. ");
  EXPECT_EQ(shown_[0].title, "Delete Error");

  FavoritesFolders f = LoadWith("0,\"Favorites\"\r\n4,\"Banks\"\r\n", "1");
  ASSERT_TRUE(WriteFileAtomic(Path("Favor4.txt"), "x\r\n"));
  answer_ = vbNo;
  EXPECT_FALSE(f.DeleteSelected());
  EXPECT_EQ(f.Count(), 2);
  EXPECT_EQ(shown_.back().title, "Confirm Delete:");
  EXPECT_EQ(shown_.back().style, vbYesNo);
  answer_ = vbYes;
  ASSERT_TRUE(f.DeleteSelected());
  EXPECT_EQ(f.Count(), 1);
  EXPECT_EQ(f.SelectedIndex(), 0);
  EXPECT_FALSE(FileExists(Path("Favor4.txt")));
}

TEST_F(Favourites, AddedRowsLandInReverseGridOrder) {
  FavoritesFolders f = LoadWith("0,\"Favorites\"\r\n");
  GridModel grid = MakeGrid({{"A", "-1"}, {"x", "0"}, {"B", "-1"}, {"C", "-1"}});
  EXPECT_EQ(f.AddHighlightedRows(grid), 3);
  const ListReadResult back = ReadListFile(Path("Favor0.txt"));
  ASSERT_EQ(back.rows.size(), 3u);
  EXPECT_EQ(back.rows[0][kColSecurity], "C");
  EXPECT_EQ(back.rows[1][kColSecurity], "B");
  EXPECT_EQ(back.rows[2][kColSecurity], "A");
  EXPECT_EQ(back.rows[0][kColS], "0");
  EXPECT_TRUE(grid.IsHighlighted(1));  // the rows keep their highlight
  EXPECT_EQ(shown_.back().prompt, "Selected files have been added to your favorites list: Favorites");
  EXPECT_EQ(shown_.back().title, "Files Added");
  // With none highlighted the message still comes.
  GridModel none = MakeGrid({{"A", "0"}});
  EXPECT_EQ(f.AddHighlightedRows(none), 0);
  EXPECT_EQ(shown_.back().title, "Files Added");
  // Every highlighted row refused for a path the list cannot hold: no "added" after the refusals.
  GridModel refused = MakeGrid({{"Q", "-1"}, {"R", "-1"}});
  for (int r : {1, 2}) refused.Row(r)[kColFilePath] = "/data/line\nbreak/";
  const size_t before = shown_.size();
  EXPECT_EQ(f.AddHighlightedRows(refused), 0);
  ASSERT_EQ(shown_.size(), before + 2);
  EXPECT_EQ(shown_.back().title, "Warning:");
  EXPECT_EQ(ReadListFile(Path("Favor0.txt")).rows.size(), 3u);
}

TEST_F(Favourites, AFolderListThatCouldNotBeReadIsNeverOverwritten) {
  const std::string damaged = "0,\"Favorites\"\r\n1,\"Banks\"\r\n7";  // last group lacks its name
  FavoritesFolders f = LoadWith(damaged);
  EXPECT_TRUE(f.ReadFailed());
  EXPECT_EQ(f.Count(), 2);  // the complete entries are shown
  EXPECT_EQ(f.Save(FavorTxt()), FoldersSaveOutcome::KeptAfterFailedRead);
  EXPECT_EQ(*ReadFileText(FavorTxt()), damaged);

  std::filesystem::remove(FavorTxt());
  std::filesystem::create_directories(FavorTxt());  // cannot be read as a file
  FavoritesFolders g;
  g.Load(FavorTxt(), "0");
  EXPECT_TRUE(g.ReadFailed());
  ASSERT_EQ(g.Count(), 1);
  EXPECT_EQ(g.SelectedName(), "Favorites");
}

// Folders created after a damaged read are saved, and the damaged file is kept beside them.
TEST_F(Favourites, FoldersCreatedAfterADamagedReadAreKept) {
  const std::string damaged = "0,\"Favorites\"\r\n1,\"Banks\"\r\n7";
  FavoritesFolders f = LoadWith(damaged);
  ASSERT_TRUE(f.AcceptNewFolder("Energy"));
  EXPECT_EQ(f.Save(FavorTxt()), FoldersSaveOutcome::SavedBesideDamaged);
  EXPECT_EQ(*ReadFileText(FavorTxt() + ".damaged"), damaged);
  EXPECT_EQ(*ReadFileText(FavorTxt()), "0,\"Favorites\"\r\n1,\"Banks\"\r\n2,\"Energy\"\r\n");
  ASSERT_FALSE(shown_.empty());
  EXPECT_EQ(shown_.back().title, "Warning:");
  EXPECT_NE(shown_.back().prompt.find(".damaged"), std::string::npos);

  // A file that cannot be read at all stays; the user hears the new folder is not saved.
  std::filesystem::remove(FavorTxt());
  ASSERT_EQ(::mkfifo(FavorTxt().c_str(), 0600), 0);
  FavoritesFolders g;
  g.Load(FavorTxt(), "0");
  ASSERT_TRUE(g.AcceptNewFolder("Energy"));
  shown_.clear();
  EXPECT_EQ(g.Save(FavorTxt()), FoldersSaveOutcome::KeptAfterFailedRead);
  EXPECT_EQ(KindOfPath(FavorTxt()), PathKind::Other);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_NE(shown_[0].prompt.find("not saved"), std::string::npos);
}

// Every folder is read, however many: a new one takes the largest number + 1 and the list
// saved reads back whole at the next start.
TEST_F(Favourites, AHundredThousandFoldersAndMoreReadBackWhole) {
  std::string text;
  for (int n = 0; n <= 100000; ++n) text += std::to_string(n) + ",\"F" + std::to_string(n) + "\"\r\n";
  FavoritesFolders f = LoadWith(text);
  EXPECT_FALSE(f.ReadFailed());
  ASSERT_EQ(f.Count(), 100001);
  ASSERT_TRUE(f.AcceptNewFolder("Newest"));
  EXPECT_EQ(f.Folders().back(), (FavoritesFolder{"Newest", 100001}));
  EXPECT_EQ(f.Save(FavorTxt()), FoldersSaveOutcome::Saved);
  FavoritesFolders again;
  again.Load(FavorTxt(), "0");
  EXPECT_FALSE(again.ReadFailed());
  EXPECT_EQ(again.Folders(), f.Folders());
  ASSERT_TRUE(again.AcceptNewFolder("Next"));
  EXPECT_EQ(again.Folders().back().number, 100002);

  // A name the file could not read back is refused as a name in use is.
  shown_.clear();
  EXPECT_FALSE(again.AcceptNewFolder(std::string(kMaxListFieldBytes + 1, 'n')));
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].title, "Naming Error");
  EXPECT_TRUE(again.AcceptRename(std::string(kMaxListFieldBytes, 'n')));
}

// A copy of a damaged file once kept is never replaced: a later one goes beside it.
TEST_F(Favourites, AKeptCopyOfADamagedFileIsNeverOverwritten) {
  const std::string first = "0,\"Favorites\"\r\n1,\"Banks\"\r\n7", second = "0,\"Mine\"\r\n9";
  for (const std::string& damaged : {first, second}) {
    FavoritesFolders f = LoadWith(damaged);
    ASSERT_TRUE(f.ReadFailed());
    ASSERT_TRUE(f.AcceptNewFolder("Energy"));
    EXPECT_EQ(f.Save(FavorTxt()), FoldersSaveOutcome::SavedBesideDamaged);
  }
  EXPECT_EQ(*ReadFileText(FavorTxt() + ".damaged"), first);
  EXPECT_EQ(*ReadFileText(FavorTxt() + ".damaged2"), second);
  EXPECT_NE(shown_.back().prompt.find("Favor.txt.damaged2,"), std::string::npos);

  // The folders past the damage are unknown, their files are not: a new folder takes none over.
  ASSERT_TRUE(WriteFileAtomic(Path("Favor1.txt"), ""));
  ASSERT_TRUE(WriteFileAtomic(Path("Favor2.txt"), ""));
  FavoritesFolders f = LoadWith("0,\"A\"\r\n1,\"" + std::string(kMaxListFieldBytes + 1, 'B') + "\"\r\n2,\"C\"\r\n");
  ASSERT_TRUE(f.ReadFailed());
  ASSERT_TRUE(f.AcceptNewFolder("New"));
  EXPECT_EQ(f.Folders().back(), (FavoritesFolder{"New", 3}));
}

// Adding to a folder never pushes its older securities out: an add past what a folder keeps
// is refused with a message and changes nothing.
TEST_F(Favourites, AnAddThatWouldPushSecuritiesOutIsRefused) {
  FavoritesFolders f = LoadWith("0,\"Favorites\"\r\n");
  std::vector<std::string> old;
  for (int i = 0; i < kFavoritesReadLimit; ++i) old.push_back(FormatListLine(vantaro::testing::MakeRow("Old" + std::to_string(i))));
  const std::string before = ListFileText(old);
  ASSERT_TRUE(WriteFileAtomic(Path("Favor0.txt"), before));
  GridModel grid = MakeGrid({{"New1", "-1"}, {"New2", "-1"}});
  EXPECT_EQ(f.AddHighlightedRows(grid), 0);
  EXPECT_EQ(*ReadFileText(Path("Favor0.txt")), before);
  ASSERT_FALSE(shown_.empty());
  EXPECT_EQ(shown_.back().prompt,
            "The favorites folder Favorites can hold at most 10,002 securities, and adding the highlighted ones "
            "would push out its oldest entry. Nothing was added; remove some entries from it first.");
  // One more fits: the folder then holds 10,002.
  grid.SetHighlighted(2, false);
  EXPECT_EQ(f.AddHighlightedRows(grid), 1);
  EXPECT_EQ(ReadListFile(Path("Favor0.txt")).rows.size(), 10002u);
  EXPECT_EQ(shown_.back().title, "Files Added");
}

// A folder made now that cannot be saved is told in plain words, naming the file (the folder
// can be written: something stands in the temporary file's place); the old file stays.
TEST_F(Favourites, AFailedWriteIsToldAndKeepsTheOldFile) {
  FavoritesFolders f = LoadWith("0,\"Favorites\"\r\n");
  ASSERT_TRUE(f.AcceptNewFolder("Banks"));
  std::filesystem::create_directories(FavorTxt() + ".tmp" + std::to_string(::getpid()));
  shown_.clear();
  EXPECT_EQ(f.Save(FavorTxt()), FoldersSaveOutcome::WriteFailed);
  EXPECT_EQ(*ReadFileText(FavorTxt()), "0,\"Favorites\"\r\n");
  EXPECT_TRUE(reports_.empty());
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].prompt, "The favorites folders could not be saved: the file " + FavorTxt() + " could not be written.");
}

TEST_F(Favourites, TheListFileBehindEachListState) {
  FavoritesFolders f = LoadWith("0,\"Favorites\"\r\n9,\"Banks\"\r\n", "1");
  EXPECT_EQ(ShownListFile(1, f), Path("RL.txt"));
  EXPECT_EQ(ShownListFile(2, f), Path("Favor9.txt"));
  EXPECT_FALSE(ShownListFile(0, f).has_value());
  EXPECT_FALSE(ShownListFile(3, f).has_value());
}
