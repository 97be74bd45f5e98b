#pragma once
// The favourites folders of the Open window (the box CMOFavorites): names with their fixed
// numbers in the order of "Favor.txt", the folder chosen, and the logic of the dialogs
// NewFavorites and EditFavorites, of deleting a folder and of adding rows to one. Messages
// and the confirmation go through MsgBox.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "selection/grid_model.h"
#include "selection/list_files.h"

namespace vantaro {

enum class FoldersSaveOutcome {
  Saved,
  KeptAfterFailedRead,  // "Favor.txt" could not be read at set-up: it is left as it is
  SavedBesideDamaged,   // folders changed after a damaged read: the old file kept aside, the list saved
  WriteFailed,          // reported as "LoadWindow: SaveFavoritesList"; the old file stays
};

class FavoritesFolders {
 public:
  // LoadFavoritesFolders: reads "Favor.txt" (created empty when missing) and selects the
  // folder at the saved index ("File" "Favorite"); an index outside the list selects the
  // first folder. No folder read gives the single folder "Favorites" numbered 0. A file
  // that cannot be read or is damaged is never written back (see Save).
  void Load(const std::string& foldersFile, const std::string& savedIndex);
  // SaveFavoritesList: writes the folders in list order as `n,"name"` lines. After a failed
  // read the file is kept; when folders were changed since, a damaged file is first copied to
  // "Favor.txt.damaged" and the list is saved, and the user is told (one that could not be
  // read at all keeps it, and the user hears the changes are not saved).
  FoldersSaveOutcome Save(const std::string& foldersFile) const;

  const std::vector<FavoritesFolder>& Folders() const { return folders_; }
  int Count() const { return static_cast<int>(folders_.size()); }
  // -1 when none is selected.
  int SelectedIndex() const { return selected_; }
  // Selects an entry (the window then runs its folder-choice handler); false when out of range.
  bool Select(int index);
  // Selects the first entry when none is selected (button 2).
  void EnsureSelected();
  const FavoritesFolder* Selected() const;
  std::string SelectedName() const;
  // The path of the selected folder's file "Favor" + n + ".txt" in the program folder.
  std::string SelectedListFile() const;
  bool ReadFailed() const { return readFailed_; }

  // NewFavorites "&Accept": refuses a name in use ("Naming Error"), else adds the folder
  // with the largest number + 1 and selects it. The name is trimmed, double quotes removed;
  // an empty or blank name is a name like any other (in use once a blank-named folder exists).
  bool AcceptNewFolder(const std::string& typed);
  // EditFavorites "&Accept": the same test (the folder's own name counts as in use), then
  // the selected folder takes the new name; its number and file stay.
  bool AcceptRename(const std::string& typed);
  // Button 7: refuses the last folder ("Delete Error"), asks "Confirm Delete:", then deletes
  // the folder's file and entry and selects the first folder. True when it was deleted.
  bool DeleteSelected();
  // Button 3 outside the favourites list: puts every highlighted row first in the selected
  // folder's file (rows of one run end up in reverse grid order) and shows "Files Added".
  // A file that cannot be rewritten ends it with "LoadWindow: OpenTB_Click". Returns the
  // number of rows added.
  int AddHighlightedRows(GridModel& grid);

  // Tool tips of buttons 2, 3, 6 and 7 once a folder is chosen.
  struct Tips {
    std::string look, add, rename, remove;
  };
  Tips ToolTips() const;

 private:
  bool NameInUse(const std::string& typed) const;
  std::vector<FavoritesFolder> folders_;
  int selected_ = -1;
  bool readFailed_ = false;
  bool changed_ = false;  // folders created, renamed or deleted since Load
};

// The list file behind the grid in a list state: "RL.txt" for the recently opened list, the
// selected folder's file for a favourites folder, none for a folder listing or a search
// (where "Remove Selected Files" does nothing).
std::optional<std::string> ShownListFile(int listState, const FavoritesFolders& folders);

}  // namespace vantaro
