#include "common/app_folder.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <fcntl.h>
#include <unistd.h>

#include "common/files.h"
#include "common/services.h"

namespace vantaro {

namespace fs = std::filesystem;

std::string DefaultAppFolder() {
  if (const char* h = std::getenv("VANTARO_HOME"); h && *h) return h;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return JoinPath(x, "vantaro");
  const char* home = std::getenv("HOME");
  return JoinPath(JoinPath(JoinPath(home && *home ? home : ".", ".local"), "share"), "vantaro");
}

std::vector<std::string> ShippedFileFolders(const std::string& sourceShare) {
  std::vector<std::string> out;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const fs::path dir = exe.parent_path();
    out.push_back((dir / "share").string());
    out.push_back((dir.parent_path() / "share" / "vantaro").string());
    out.push_back((dir.parent_path() / "share").string());
  }
  if (!sourceShare.empty()) out.push_back(sourceShare);
  return out;
}

bool PrepareAppFolder(const std::string& folder, const std::vector<std::string>& shippedFolders, int* copied) {
  std::error_code ec;
  int count = 0;
  fs::create_directories(folder, ec);
  if (!fs::is_directory(folder, ec)) return false;
  fs::create_directories(fs::path(folder) / "Samples", ec);
  // Temporary files of a run killed while it wrote a list: never renamed, never read.
  RemoveStaleTemporaries(folder);
  for (const auto& src : shippedFolders) {
    if (!fs::is_directory(src, ec)) continue;
    for (auto it = fs::recursive_directory_iterator(src, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      const fs::path rel = fs::relative(it->path(), src, ec);
      if (ec) break;
      const fs::path dest = fs::path(folder) / rel;
      if (it->is_directory(ec)) {
        fs::create_directories(dest, ec);
      } else if (it->is_regular_file(ec) && !fs::exists(dest, ec)) {
        // The user's own copy always wins: only missing files are seeded.
        fs::create_directories(dest.parent_path(), ec);
        if (fs::copy_file(it->path(), dest, fs::copy_options::skip_existing, ec)) {
          ++count;
          // Shipped files are read-only at their source; the user's copy must stay writable.
          fs::permissions(dest, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
        }
      }
      ec.clear();
    }
    break;  // the first shipped folder that exists is the one
  }
  if (copied) *copied = count;
  return true;
}

bool FolderWritable(const std::string& folder) {
  // Named as a temporary file of this run, so a run killed here leaves nothing the next start
  // keeps.
  const std::string probe = JoinPath(folder, ".vantaro-write-test.tmp" + std::to_string(::getpid()));
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // A disk with room for an empty file only is full all the same: a few blocks must fit.
  const std::string block(8192, ' ');
  bool ok = true;
  for (size_t done = 0; ok && done < block.size();) {
    const ssize_t n = ::write(fd, block.data() + done, block.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  ::unlink(probe.c_str());
  return ok;
}

std::string AppFolderNotWritableText(const std::string& folder) {
  return "The program's folder " + folder +
         " cannot be written: it is read-only or its disk is full. The recently opened list, the favorites folders "
         "and the text layouts are not saved, and nothing is printed to Vantaro PDF, until it can be written.";
}

namespace {
bool& AppFolderTold() {
  static bool told = false;
  return told;
}
}  // namespace

bool NoteAppFolderWriteFailed() {
  const std::string folder = AppPath();
  if (FolderWritable(folder)) return false;
  if (!AppFolderTold()) {
    AppFolderTold() = true;
    MsgBox(AppFolderNotWritableText(folder), vbOKOnly | vbExclamation, "Warning:");
  }
  return true;
}

void NoteAppFolderWriteOk() { AppFolderTold() = false; }
void NoteAppFolderFailureShown() { AppFolderTold() = true; }

std::string SaveFailedText(const std::string& what, const std::string& file) {
  const std::string folder = AppPath();
  if (!FolderWritable(folder))
    return what + ": the program's folder " + folder + " cannot be written (it is read-only or its disk is full).";
  return what + ": the file " + file + " could not be written.";
}

}  // namespace vantaro
