#pragma once
// File access for price folders, which come from Windows: names inside a folder match
// without regard to letter case, and listings take the "*" and "?" wildcards.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace vantaro {

inline constexpr char kPathSeparator = '/';

// Folder and name joined with one separator.
std::string JoinPath(std::string_view folder, std::string_view name);
// The path of a file or folder `name` inside `folder` as it is spelled on disk, matching
// letter case exactly first and then without regard to case; nullopt when none exists.
std::optional<std::string> FindNoCase(std::string_view folder, std::string_view name);
// The names of one folder, read once, for the many lookups of a listing: FindNoCase for every
// row would read the whole folder again for each one.
class FolderIndex {
 public:
  explicit FolderIndex(std::string_view folder);
  // As FindNoCase, from the names read when the index was made.
  std::optional<std::string> Find(std::string_view name) const;
  // As Find, but only a normal file (or a link to one) counts, as FileExists says.
  std::optional<std::string> FindFile(std::string_view name) const;
  // Does the folder hold another name equal to this one without regard to case?
  bool HasCaseTwin(std::string_view name) const;

 private:
  std::string folder_;
  std::unordered_set<std::string> exact_, files_;
  // Lower-case name -> the first such name in listing order, and how many there are.
  std::unordered_map<std::string, std::pair<std::string, int>> folded_;
};

// While one of these lives, ListFiles and FolderIndex read its folder from the disk once and
// answer later requests for that folder from the reading: the folder scan asks for one
// folder's names a dozen times (a probe a source, then the list builders). Other folders are
// read from the disk as always. Files that change meanwhile are seen at the next scope.
class FolderReadingsScope {
 public:
  explicit FolderReadingsScope(std::string_view folder);
  ~FolderReadingsScope();
  FolderReadingsScope(const FolderReadingsScope&) = delete;
  FolderReadingsScope& operator=(const FolderReadingsScope&) = delete;

 private:
  bool outermost_;
};

// Does a wildcard pattern ("*", "?") match a name, without regard to case?
bool WildcardMatch(std::string_view pattern, std::string_view name);
// Names of the normal files of a folder that match the pattern, sorted without regard to
// case; an unreadable or missing folder gives an empty list.
std::vector<std::string> ListFiles(std::string_view folder, std::string_view pattern = "*");
// Names of the sub-folders of a folder (no "." or ".."), sorted without regard to case.
std::vector<std::string> ListFolders(std::string_view folder);
bool FileExists(std::string_view path);
bool FolderExists(std::string_view path);
// Length in bytes; error 53 when the file does not exist.
int64_t FileLen(std::string_view path);
// Last modification as a date value (local time); error 53 when the file does not exist.
double FileDateTime(std::string_view path);
// Why a whole-file read gave nothing.
enum class ReadStatus {
  Ok,
  Missing,     // no such file (nor a link of that name)
  NotRegular,  // a folder, FIFO, device, or a dangling or looping link: never opened for reading
  TooBig,      // above the caller's limit
  Failed,      // no permission or a read error
};
// The whole file, or nullopt when it cannot be read. Only regular files are read (a FIFO
// would block the program), and files above maxBytes are refused.
std::optional<std::vector<uint8_t>> ReadFileBytes(std::string_view path, uint64_t maxBytes = uint64_t{1} << 31,
                                                  ReadStatus* status = nullptr);
std::optional<std::string> ReadFileText(std::string_view path, uint64_t maxBytes = uint64_t{1} << 31,
                                        ReadStatus* status = nullptr);

// What stands at a path, links followed: nothing, a regular file, or anything else (a folder,
// FIFO, device, or a link that leads nowhere or in a loop).
enum class PathKind { Missing, Regular, Other };
PathKind KindOfPath(std::string_view path);

// Removes the temporary files "<name>.tmp<pid>" (of every name when `name` is empty) that
// runs killed while writing left in a folder: those whose run no longer lives. A temporary
// file of a run that lives, such as another instance writing now, stays.
void RemoveStaleTemporaries(const std::string& folder, const std::string& name = "");

// Replaces a file safely: the text goes to a temporary file beside it, created exclusively
// and never through a link, synced, given the old file's permissions and renamed over it;
// then the folder is synced. A failure at any step leaves the old file as it was. Temporary
// files of this name left by a killed run are removed first. Nothing is written through a
// link: a link at `path` to a regular file is replaced by the new file; anything else that is
// not a regular file (a FIFO, folder, broken link) is refused.
// `newMode` is the permission of a file that did not exist (the umask applies).
bool WriteFileAtomic(std::string_view path, std::string_view contents, unsigned newMode = 0666);

// A folder of one's own under the system's temporary folder: made with a name no other
// folder has (created exclusively, so nothing planted there beforehand is used), open to this
// user alone, and removed with what it holds when the object goes. path() is empty when it
// could not be made.
class PrivateTempFolder {
 public:
  explicit PrivateTempFolder(std::string_view prefix);
  ~PrivateTempFolder();
  PrivateTempFolder(const PrivateTempFolder&) = delete;
  PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Little-endian fields of a byte span; a read past the end yields nullopt.
std::optional<uint16_t> ReadU16LE(const std::vector<uint8_t>& bytes, size_t offset);
std::optional<int16_t> ReadI16LE(const std::vector<uint8_t>& bytes, size_t offset);
std::optional<uint32_t> ReadU32LE(const std::vector<uint8_t>& bytes, size_t offset);
std::optional<int32_t> ReadI32LE(const std::vector<uint8_t>& bytes, size_t offset);
std::optional<float> ReadF32LE(const std::vector<uint8_t>& bytes, size_t offset);
std::optional<double> ReadF64LE(const std::vector<uint8_t>& bytes, size_t offset);
// A fixed-width text field: bytes up to the first NUL, trailing blanks kept.
std::optional<std::string> ReadText(const std::vector<uint8_t>& bytes, size_t offset, size_t length);

}  // namespace vantaro
