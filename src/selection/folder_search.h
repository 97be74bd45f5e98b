#pragma once
// The search of every sub-folder below a folder for data files, depth first: each level is
// enumerated whole before its sub-folders are entered; the folder given is not listed
// itself. It lets pending events run after every entry and stops at the next check once
// asked to. A link to a folder is searched as that folder, unless it leads back to a folder
// on the way down (which would loop); the depth is bounded too, so the walk always ends.
#include <cstdint>
#include <string>

namespace vantaro {

// SearchRunning and SearchAbort: a search runs; the user asked it to stop (1 or 0).
struct SearchControl {
  int32_t running = 0;
  int32_t abort = 0;
};

class FolderSearchHooks {
 public:
  virtual ~FolderSearchHooks() = default;
  // Lets pending window events run (where a press can set `abort`).
  virtual void DoEvents() {}
  // A sub-folder found (full path, no trailing separator): show it, list it through the
  // folder scan and append its rows to the grid. A VbError thrown here ends this level of
  // the search: silently for errors 53, 5 and 6, reported as "LoadWindow: GetAllFiles"
  // otherwise; the level above goes on.
  virtual void FolderFound(const std::string& subFolder) = 0;
  // The report of a level that ended on error `number` at `folder`; by default at once.
  virtual void FolderFailed(const std::string& folder, int number);
};

// GetAllFiles. Sub-folders of one level are taken in name order without regard to case.
void GetAllFiles(const std::string& folder, SearchControl& control, FolderSearchHooks& hooks);

}  // namespace vantaro
