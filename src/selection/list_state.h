#pragma once
// Which list the Open window's grid shows (LoadListState), its caption and saved form, and the
// exit button's two roles. The window's tool buttons move between the lists themselves.
#include <string>

namespace vantaro {

enum ListState : int { kListFolder = 0, kListRecent = 1, kListFavorites = 2, kListSearch = 3 };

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
