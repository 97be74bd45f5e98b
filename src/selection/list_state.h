#pragma once
// Which list the Open window's grid shows (LoadListState), how the tool buttons, the
// favourites box and the folder list move between them, and the exit button's two roles.
#include <string>

namespace vantaro {

enum ListState : int { kListFolder = 0, kListRecent = 1, kListFavorites = 2, kListSearch = 3 };

enum class ListEvent {
  Button1,         // recently opened list, or back
  Button2,         // favourites folder, or back
  Button3,         // add highlighted rows to the current folder
  Button4,         // search sub-folders, abort it, or back
  Button5,         // new favourites folder (its selection then comes as FolderChosen)
  Button6,         // rename a favourites folder
  Button7,         // delete a favourites folder (its selection then comes as FolderChosen)
  FolderChosen,    // a folder picked in the favourites box
  FolderListed,    // a change of folder or drive, or the refresh command
  FolderListClick  // a click or key in the folder list
};

enum class ListAction {
  None,           // nothing changes
  ShowFolder,     // empty the grid and list the current folder
  ShowRecent,     // read "RL.txt" into the grid
  ShowFavorites,  // read the selected folder's file into the grid
  StartSearch,    // empty the grid and search the sub-folders of the folder shown
  AbortSearch,    // ask the running search to stop
  AddToFavorites, // put the highlighted rows first in the current folder's file
  WarnAddFromFavorites,  // "Cannot add a file in Favorites List to Favorites List."
  NewFolder, RenameFolder, DeleteFolder,
};

struct ListTransition {
  ListState to;
  ListAction action;
  bool operator==(const ListTransition&) const = default;
};

// The transition for an event; while a search runs everything but button 4 is ignored.
ListTransition NextListState(ListState from, ListEvent event, bool searchRunning);

// The window caption of a list: "Open", "Recently Opened", "Favorites: " + trimmed folder
// name, "Searching..." while the search runs and "Found" after it.
std::string ListCaption(ListState state, const std::string& folderName, bool searchRunning);
// The tool button that keeps the sunken border for a list: 1, 2, 4, or 0 for the folder.
int ActiveListButton(ListState state);
// The state saved at closing as "File" "LoadWindowState": a search result is saved as 0.
int SavedListState(ListState state);
// The saved state read back at set-up: 0, 1 or 2; anything else lists the folder.
ListState RestoredListState(const std::string& saved);

// The exit button: "&Done" closes, "&Abort" stops a running load; both stop a running
// search. The window is never closed while a load, batch or search runs inside it: such a
// close is asked of the running work (it is told to stop) and happens when it has returned.
enum class ExitAction {
  Close,         // close the window now
  CloseLater,    // work is running: it was told to stop; close when RunFinished says so
  AbortLoad,     // the running load was told to stop; the caption reads "&Done" again
  AbortSearch,   // the running search was told to stop; the caption reads "&Abort"
};

class ExitButton {
 public:
  static constexpr const char* kDone = "&Done";
  static constexpr const char* kAbort = "&Abort";
  static constexpr const char* kDoneTip = " Close This Window ";
  static constexpr const char* kAbortTip = " Abort ";

  const std::string& Caption() const { return caption_; }
  const char* ToolTip() const { return caption_ == kDone ? kDoneTip : kAbortTip; }

  // "&Open" starts loading: the caption reads "&Abort". Print and Summary keep "&Done".
  void LoadStarted() { caption_ = kAbort; running_ = true; }
  void BatchStarted() { running_ = true; }
  void SearchStarted() { running_ = true; }
  // The running work returned; true when a close was asked meanwhile. The caption is left
  // as it is (after a search it stays "&Abort" until pressed).
  bool RunFinished();
  // The caption put back to "&Done" (set-up, closing, the end of an "&Open" press).
  void Reset() { caption_ = kDone; }

  // A press (or Esc). Sets LoadRoutines::LoadAbort and `searchAbort` as the press asks.
  ExitAction Press(bool searchRunning, int& searchAbort);
  bool CloseRequested() const { return closeRequested_; }

 private:
  std::string caption_ = kDone;
  bool running_ = false;
  bool closeRequested_ = false;
};

}  // namespace vantaro
