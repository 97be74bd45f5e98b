/*
 * Holds the small decisions behind the window's lists and its exit button. The list functions are
 * pure mappings from a state to a caption, a button number or a saved number and back. The exit
 * button chooses its action from its caption, its running flag and whether a search runs, and
 * signals work to stop through the shared LoadAbort flag or the caller's searchAbort.
 */
#include "selection/list_state.h"

#include "common/vb.h"
#include "data/load_routines.h"
#include "selection/grid_model.h"

namespace vantaro {

std::string ListCaption(ListState state, const std::string& folderName, bool searchRunning) {
  switch (state) {
    case kListRecent: return "Recently Opened";
    case kListFavorites: return "Favorites: " + Trim(folderName);
    case kListSearch: return searchRunning ? "Searching..." : "Found";
    case kListFolder: break;
  }
  return "Open";
}

int ActiveListButton(ListState state) {
  switch (state) {
    case kListRecent: return 1;
    case kListFavorites: return 2;
    case kListSearch: return 4;
    case kListFolder: break;
  }
  return 0;
}

int SavedListState(ListState state) { return state == kListSearch ? kListFolder : state; }

ListState RestoredListState(const std::string& saved) {
  const double v = ValOrZero(saved);
  if (v == 1) return kListRecent;
  if (v == 2) return kListFavorites;
  return kListFolder;
}

// The request is read before it is cleared, so one postponed close is reported once and cannot
// leak into the next run.
bool ExitButton::RunFinished() {
  running_ = false;
  const bool close = closeRequested_;
  closeRequested_ = false;
  return close;
}

ExitAction ExitButton::Press(bool searchRunning, int& searchAbort) {
  if (IEquals(caption_, kDone) && !searchRunning) {
    if (running_) {
      // A close asked while work still runs inside the window: stop it, close afterwards.
      LoadRoutines::LoadAbort = true;
      closeRequested_ = true;
      return ExitAction::CloseLater;
    }
    LoadRoutines::LoadAbort = false;
    return ExitAction::Close;
  }
  // With a search running this is set whichever caption shows. From "&Abort" the press also raises
  // LoadAbort and puts "&Done" back; from "&Done" it only turns the caption to "&Abort".
  if (searchRunning) searchAbort = 1;
  if (IEquals(caption_, kAbort)) {
    caption_ = kDone;
    LoadRoutines::LoadAbort = true;
    return searchRunning ? ExitAction::AbortSearch : ExitAction::AbortLoad;
  }
  caption_ = kAbort;
  return ExitAction::AbortSearch;
}

}  // namespace vantaro
