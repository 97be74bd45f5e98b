#pragma once
// The "Next Favorite" window's logic without a window: its folder list sorted by name, the
// securities of a folder file, the reload request of an entry, and the moves and sorts that
// rewrite the folder file with the list.
#include <optional>
#include <string>
#include <vector>

#include "common/ppv.h"
#include "selection/grid_model.h"
#include "selection/list_files.h"

namespace vantaro {

struct NextFavoriteFolders {
  std::vector<FavoritesFolder> folders;  // sorted by name, letter case ignored
  int selected = 0;
};
// LoadFavoritesFolders: "Favor.txt" (created when missing) sorted by name, the entry at the
// saved "File" "Favorite" index selected. No folder, a damaged file or an index outside the
// list gives the single folder "Favorites" numbered 0.
NextFavoriteFolders LoadNextFavoriteFolders(const std::string& foldersFile, const std::string& savedIndex);

// FillListBox's reading of a folder file (created when missing): the rows in file order;
// `incomplete` when the last group held fewer than 14 fields (error 62 at its end).
ListReadResult ReadNextFavoriteEntries(const std::string& folderFile);

// PassPPV of a line: entries 2, 11, 3, 5, 1, 6, 13, 14 from fields 1, 3, 4, 7, 8, 9, 10, 11
// as read; every other entry empty.
PPV NextFavoriteReloadRequest(const GridRow& row);

// The folder file's lines for a rewrite: the first `count` non-blank lines (one per list
// entry) and the text after them, which a rewrite keeps as it was.
struct FolderLines {
  std::vector<std::string> lines;
  std::string rest;
};
// Nullopt when the file cannot be read or holds fewer than `count` lines.
std::optional<FolderLines> ReadFolderLines(const std::string& folderFile, int count);
bool WriteFolderLines(const std::string& folderFile, const FolderLines& lines);

// Moves entry `index` (0-based) of the list and the file one place up or down; the list
// texts change with the lines. False when nothing could move (first up, last down, none
// selected) or the file could not be rewritten (then neither is changed).
enum class MoveOutcome { Moved, Nothing, Failed };
MoveOutcome MoveFolderEntry(const std::string& folderFile, std::vector<std::string>& names, int index, bool up);

// The exchange sort of the names by character code (ascending or descending), applied with
// the same exchanges to the file's lines, keyed by each line's first field.
MoveOutcome SortFolderEntries(const std::string& folderFile, std::vector<std::string>& names, bool ascending);

// The key codes of the list: "-" keys move up, "+"/"=" keys move down; with a modifier the
// arrows move the entry (MnuMoveUp/Down).
enum class ListKeyAction { None, Swallow, SelectUp, SelectDown, MoveUp, MoveDown };
ListKeyAction NextFavoriteListKey(int keyCode, int shift, bool listBusy);

}  // namespace vantaro
