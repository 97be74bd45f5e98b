/*
 * Walks a folder tree by recursion: Level lists one folder, sorts the names of its sub-folders,
 * then hands each to FolderFound before descending into it. One Walk serves one GetAllFiles call
 * and holds the set of folders open on the way down, keyed by device and inode rather than by
 * path, so a link is recognised under another name. The abort flag belongs to the caller and can
 * change while a hook runs, so it is read again before each entry and each sub-folder.
 */
#include "selection/folder_search.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <utility>
#include <vector>

#include "common/files.h"
#include "common/services.h"
#include "common/vb.h"
#include "common/vb_error.h"

namespace fs = std::filesystem;

namespace vantaro {

namespace {

using FolderId = std::pair<dev_t, ino_t>;

// Deeper than this no real price folder lies; it bounds the recursion on any file system.
constexpr int kMaxDepth = 256;

bool IdOf(const std::string& path, FolderId& id) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  id = {st.st_dev, st.st_ino};
  return true;
}

class Walk {
 public:
  Walk(SearchControl& c, FolderSearchHooks& h) : control_(c), hooks_(h) {}

  void Level(std::string folder, int depth) {
    if (control_.abort == 1) return;
    if (folder.empty() || folder.back() != kPathSeparator) folder.push_back(kPathSeparator);
    FolderId id;
    if (!IdOf(folder, id) || depth > kMaxDepth) return;
    // The folders on the way down: a link back to one of them would loop for ever.
    const auto [onPath, fresh] = path_.insert(id);
    if (!fresh) return;
    // Takes the folder off the path on every way out, exceptions included. The set therefore holds
    // ancestors only, and a folder reached again through a link elsewhere in the tree is searched
    // again.
    struct Leave {
      std::set<FolderId>& path;
      std::set<FolderId>::iterator at;
      ~Leave() { path.erase(at); }
    } leave{path_, onPath};
    std::string at = folder;
    try {
      std::vector<std::string> subFolders;
      std::error_code ec;
      // A folder that cannot be opened or read further ends the listing without an error; names
      // gathered until then are still searched.
      for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (control_.abort == 1) return;
        std::error_code e2;
        // A link to a folder counts as the folder it leads to, as the folder attribute says.
        const auto st = it->status(e2);
        if (!e2 && fs::is_directory(st)) {
          FolderId sub;
          // Leaving a link to an ancestor out here keeps FolderFound from being called for it; the
          // test in Level comes too late for that.
          if (!IdOf(it->path().string(), sub) || !path_.count(sub)) subFolders.push_back(it->path().filename().string());
        }
        hooks_.DoEvents();
      }
      std::sort(subFolders.begin(), subFolders.end(), [](const std::string& a, const std::string& b) {
        // Names equal but for case fall back to the plain comparison, so their order does not
        // depend on the file system.
        const std::string la = LCase(a), lb = LCase(b);
        return la != lb ? la < lb : a < b;
      });
      for (const auto& name : subFolders) {
        if (control_.abort == 1) return;
        const std::string sub = folder + name;
        at = sub;
        hooks_.FolderFound(sub);
        Level(sub, depth + 1);
        hooks_.DoEvents();
      }
    } catch (const VbError& e) {
      const int n = e.number();
      if (n != kErrFileNotFound && n != kErrInvalidCall && n != kErrOverflow) hooks_.FolderFailed(at, n);
    }
  }

 private:
  SearchControl& control_;
  FolderSearchHooks& hooks_;
  std::set<FolderId> path_;
};

}  // namespace

void FolderSearchHooks::FolderFailed(const std::string&, int number) {
  ReportUnexpectedError("LoadWindow: GetAllFiles", number);
}

void GetAllFiles(const std::string& folder, SearchControl& control, FolderSearchHooks& hooks) {
  Walk(control, hooks).Level(folder, 0);
}

}  // namespace vantaro
