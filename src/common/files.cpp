#include "common/files.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "common/vb.h"
#include "common/vb_error.h"

namespace fs = std::filesystem;

namespace vantaro {

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string r(folder);
  if (!r.empty() && r.back() != kPathSeparator) r.push_back(kPathSeparator);
  r += name;
  return r;
}

std::optional<std::string> FindNoCase(std::string_view folder, std::string_view name) {
  std::error_code ec;
  const std::string exact = JoinPath(folder, name);
  if (fs::exists(exact, ec)) return exact;
  const std::string dir = folder.empty() ? std::string(".") : std::string(folder);
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string n = it->path().filename().string();
    if (IEquals(n, name)) return JoinPath(folder, n);
  }
  return std::nullopt;
}

namespace {
// One reading of a folder: every name with whether it is a normal file.
struct FolderEntry {
  std::string name;
  bool regular;
};
using FolderReading = std::vector<FolderEntry>;

// The folder of the live FolderReadingsScope (without a trailing separator) and its reading,
// once made.
struct ScopedReading {
  std::string folder;
  std::optional<FolderReading> reading;
};
thread_local ScopedReading* gScoped = nullptr;

std::string FolderKey(std::string_view folder) {
  std::string dir = folder.empty() ? std::string(".") : std::string(folder);
  while (dir.size() > 1 && dir.back() == kPathSeparator) dir.pop_back();
  return dir;
}

FolderReading ReadFolder(const std::string& dir) {
  FolderReading out;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code ec2;
    const bool regular = it->is_regular_file(ec2);
    out.push_back({it->path().filename().string(), regular});
  }
  return out;
}

const FolderReading& Reading(std::string_view folder, FolderReading& scratch) {
  const std::string dir = FolderKey(folder);
  if (!gScoped || gScoped->folder != dir) return scratch = ReadFolder(dir);
  if (!gScoped->reading) gScoped->reading = ReadFolder(dir);
  return *gScoped->reading;
}

std::string Folded(std::string_view name) {
  std::string t(name);
  for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t;
}
}  // namespace

FolderReadingsScope::FolderReadingsScope(std::string_view folder) : outermost_(gScoped == nullptr) {
  if (outermost_) gScoped = new ScopedReading{FolderKey(folder), std::nullopt};
}

FolderReadingsScope::~FolderReadingsScope() {
  if (!outermost_) return;
  delete gScoped;
  gScoped = nullptr;
}

FolderIndex::FolderIndex(std::string_view folder) : folder_(folder) {
  FolderReading scratch;
  for (const FolderEntry& e : Reading(folder, scratch)) {
    auto [at, added] = folded_.try_emplace(Folded(e.name), e.name, 0);
    ++at->second.second;
    if (e.regular) files_.insert(e.name);
    exact_.insert(e.name);
  }
}

std::optional<std::string> FolderIndex::Find(std::string_view name) const {
  if (exact_.count(std::string(name))) return JoinPath(folder_, name);
  // "." and ".." and paths inside sub-folders are no names of the listing: ask the disk.
  if (name.empty() || name == "." || name == ".." || name.find(kPathSeparator) != std::string_view::npos)
    return FindNoCase(folder_, name);
  const auto it = folded_.find(Folded(name));
  if (it == folded_.end()) return std::nullopt;
  return JoinPath(folder_, it->second.first);
}

std::optional<std::string> FolderIndex::FindFile(std::string_view name) const {
  if (name.empty() || name == "." || name == ".." || name.find(kPathSeparator) != std::string_view::npos) {
    auto found = FindNoCase(folder_, name);
    return found && FileExists(*found) ? found : std::nullopt;
  }
  std::string spelled(name);
  if (!exact_.count(spelled)) {
    const auto it = folded_.find(Folded(name));
    if (it == folded_.end()) return std::nullopt;
    spelled = it->second.first;
  }
  if (!files_.count(spelled)) return std::nullopt;
  return JoinPath(folder_, spelled);
}

bool FolderIndex::HasCaseTwin(std::string_view name) const {
  const auto it = folded_.find(Folded(name));
  return it != folded_.end() && it->second.second > 1;
}

bool WildcardMatch(std::string_view p, std::string_view s) {
  // Iterative match with one back-tracking point per "*": linear in practice, never exponential.
  size_t pi = 0, si = 0, star = std::string_view::npos, mark = 0;
  auto eq = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  };
  while (si < s.size()) {
    if (pi < p.size() && (p[pi] == '?' || (p[pi] != '*' && eq(p[pi], s[si])))) {
      ++pi;
      ++si;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = si;
    } else if (star != std::string_view::npos) {
      pi = star + 1;
      si = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  // "*.*" matches names without a dot too, as on Windows.
  if (pi < p.size() && p.substr(pi) == ".*") return true;
  return pi == p.size();
}

namespace {
// Ordered as their lower-case spellings, then as spelled; no copies, since a listing of
// thousands of names sorts with it.
bool LessNoCase(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(a[i])));
    const auto y = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(b[i])));
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}
}  // namespace

std::vector<std::string> ListFiles(std::string_view folder, std::string_view pattern) {
  std::vector<std::string> out;
  FolderReading scratch;
  for (const FolderEntry& e : Reading(folder, scratch))
    if (e.regular && WildcardMatch(pattern, e.name)) out.push_back(e.name);
  std::sort(out.begin(), out.end(), LessNoCase);
  return out;
}

std::vector<std::string> ListFolders(std::string_view folder) {
  std::vector<std::string> out;
  std::error_code ec;
  const std::string dir = folder.empty() ? std::string(".") : std::string(folder);
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code ec2;
    if (it->is_directory(ec2)) out.push_back(it->path().filename().string());
  }
  std::sort(out.begin(), out.end(), LessNoCase);
  return out;
}

bool FileExists(std::string_view path) {
  std::error_code ec;
  return fs::is_regular_file(std::string(path), ec);
}

bool FolderExists(std::string_view path) {
  std::error_code ec;
  return fs::is_directory(std::string(path), ec);
}

int64_t FileLen(std::string_view path) {
  std::error_code ec;
  const auto n = fs::file_size(std::string(path), ec);
  if (ec) RaiseError(kErrFileNotFound);
  return static_cast<int64_t>(n);
}

double FileDateTime(std::string_view path) {
  std::error_code ec;
  const auto t = fs::last_write_time(std::string(path), ec);
  if (ec) RaiseError(kErrFileNotFound);
  // file_time_type and system_clock differ only by a fixed offset here.
  const auto sys = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
      t - fs::file_time_type::clock::now() + std::chrono::system_clock::now());
  const std::time_t tt = std::chrono::system_clock::to_time_t(sys);
  std::tm tm{};
  localtime_r(&tt, &tm);
  return DateSerial(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) + TimeSerial(tm.tm_hour, tm.tm_min, tm.tm_sec);
}

std::optional<std::vector<uint8_t>> ReadFileBytes(std::string_view path, uint64_t maxBytes, ReadStatus* status) {
  ReadStatus dummy;
  ReadStatus& st = status ? *status : dummy;
  const std::string p(path);
  // Opened without blocking, so a FIFO never waits for a writer; only a regular file is read.
  const int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    struct stat ls {};
    if ((err == ENOENT || err == ENOTDIR) && ::lstat(p.c_str(), &ls) != 0 && (errno == ENOENT || errno == ENOTDIR))
      st = ReadStatus::Missing;
    else st = (err == ELOOP || err == ENOENT || err == ENXIO) ? ReadStatus::NotRegular : ReadStatus::Failed;
    return std::nullopt;
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat sb {};
  if (::fstat(fd, &sb) != 0) {
    st = ReadStatus::Failed;
    return std::nullopt;
  }
  if (!S_ISREG(sb.st_mode)) {
    st = ReadStatus::NotRegular;
    return std::nullopt;
  }
  if (sb.st_size < 0 || static_cast<uint64_t>(sb.st_size) > maxBytes) {
    st = ReadStatus::TooBig;
    return std::nullopt;
  }
  std::vector<uint8_t> buf(static_cast<size_t>(sb.st_size));
  size_t done = 0;
  while (done < buf.size()) {
    const ssize_t n = ::read(fd, buf.data() + done, buf.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      st = ReadStatus::Failed;
      return std::nullopt;
    }
    if (n == 0) break;  // the file shrank while being read: what is there is the file
    done += static_cast<size_t>(n);
  }
  buf.resize(done);
  st = ReadStatus::Ok;
  return buf;
}

std::optional<std::string> ReadFileText(std::string_view path, uint64_t maxBytes, ReadStatus* status) {
  auto bytes = ReadFileBytes(path, maxBytes, status);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

PathKind KindOfPath(std::string_view path) {
  const std::string p(path);
  struct stat ls {};
  if (::lstat(p.c_str(), &ls) != 0) return PathKind::Missing;
  struct stat sb {};
  if (::stat(p.c_str(), &sb) != 0) return PathKind::Other;  // a dangling or looping link
  return S_ISREG(sb.st_mode) ? PathKind::Regular : PathKind::Other;
}

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind(kPathSeparator);
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind(kPathSeparator);
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A file of /proc, which tells no size: read until its end (at most `limit` bytes).
std::optional<std::string> ReadProcFile(const std::string& path, size_t limit) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buf[4096];
  while (text.size() < limit) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return text;
}

// The moment a process started, in seconds since the epoch; nullopt when it cannot be read.
std::optional<double> ProcessStart(pid_t pid) {
  const auto stat = ReadProcFile("/proc/" + std::to_string(pid) + "/stat", 1 << 12);
  const auto boot = ReadProcFile("/proc/stat", 1 << 20);
  if (!stat || !boot) return std::nullopt;
  // The fields after the command name, which stands in parentheses and may hold blanks: the
  // start time (in clock ticks since boot) is field 22, the 20th after the name.
  const size_t close = stat->rfind(')');
  const size_t btime = boot->find("\nbtime ");
  if (close == std::string::npos || btime == std::string::npos) return std::nullopt;
  std::string_view rest = std::string_view(*stat).substr(close + 1);
  std::string_view field;
  for (int n = 3; n <= 22; ++n) {
    const size_t start = rest.find_first_not_of(' ');
    if (start == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(start);
    const size_t blank = std::min(rest.find(' '), rest.size());
    field = rest.substr(0, blank);
    rest.remove_prefix(blank);
  }
  const unsigned long long ticks = std::strtoull(std::string(field).c_str(), nullptr, 10);
  const long hz = ::sysconf(_SC_CLK_TCK);
  const double bootSeconds = std::strtod(boot->c_str() + btime + 7, nullptr);
  if (hz <= 0 || bootSeconds <= 0) return std::nullopt;
  return bootSeconds + static_cast<double>(ticks) / static_cast<double>(hz);
}

// Can the run numbered `pid` still be writing a file last changed at `changed`? Only when a
// process of that number lives and was running already then: one started later has only
// taken the number of a run that ended. What cannot be told counts as a live writer.
bool WriterMayLive(pid_t pid, double changed) {
  if (pid <= 0) return false;
  if (pid == ::getpid()) return false;  // this run writes one file at a time, through this code
  if (::kill(pid, 0) != 0 && errno == ESRCH) return false;
  const auto started = ProcessStart(pid);
  // The boot time has whole seconds only: a margin keeps a writer started just before its
  // file from being taken for a later process.
  return !started || *started <= changed + 2.0;
}

// The run number in "<name>.tmp<pid>", or 0 when `entry` is no temporary file of `name` (of
// any name when `name` is empty).
pid_t TemporaryOwner(std::string_view entry, std::string_view name) {
  const size_t tmp = name.empty() ? entry.rfind(".tmp") : name.size();
  if (tmp == std::string_view::npos || tmp == 0 || entry.size() <= tmp + 4) return 0;
  if (!name.empty() && entry.substr(0, name.size()) != name) return 0;
  if (entry.substr(tmp, 4) != ".tmp") return 0;
  const std::string_view digits = entry.substr(tmp + 4);
  if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos) return 0;
  return static_cast<pid_t>(std::stol(std::string(digits)));
}

}  // namespace

void RemoveStaleTemporaries(const std::string& folder, const std::string& name) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::string> stale;
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view n(e->d_name);
    const pid_t pid = TemporaryOwner(n, name);
    if (pid == 0) continue;
    struct stat ls {};
    const std::string p = JoinPath(folder, n);
    // Unlinking a link removes the link, never what it points at.
    if (::lstat(p.c_str(), &ls) != 0 || !(S_ISREG(ls.st_mode) || S_ISLNK(ls.st_mode))) continue;
    const double changed = static_cast<double>(ls.st_mtim.tv_sec) + ls.st_mtim.tv_nsec / 1e9;
    if (!WriterMayLive(pid, changed)) stale.push_back(p);
  }
  ::closedir(dir);
  for (const auto& p : stale) ::unlink(p.c_str());
}

namespace {

bool WriteAll(int fd, std::string_view text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool WriteFileAtomic(std::string_view path, std::string_view contents, unsigned newMode) {
  std::string target(path);
  if (target.empty()) return false;
  mode_t mode = static_cast<mode_t>(newMode);
  bool keepMode = false;
  struct stat ls {};
  if (::lstat(target.c_str(), &ls) == 0) {
    if (S_ISLNK(ls.st_mode)) {
      // Nothing is ever written through a link: one that leads to a regular file is replaced
      // by the new file, as the rename does; one that leads nowhere is refused.
      if (KindOfPath(target) != PathKind::Regular || ::stat(target.c_str(), &ls) != 0) return false;
    }
    if (!S_ISREG(ls.st_mode)) return false;
    mode = ls.st_mode & 07777;
    keepMode = true;
  }
  const std::string folder = FolderOf(target);
  RemoveStaleTemporaries(folder, NameOf(target));
  const std::string tmp = target + ".tmp" + std::to_string(::getpid());
  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(tmp.c_str(), flags, keepMode ? (mode & 0777) : mode);
  if (fd < 0 && errno == EEXIST) {
    // Something planted under this run's name: remove the entry itself and try once more.
    struct stat ts {};
    if (::lstat(tmp.c_str(), &ts) == 0 && (S_ISREG(ts.st_mode) || S_ISLNK(ts.st_mode)) && ::unlink(tmp.c_str()) == 0)
      fd = ::open(tmp.c_str(), flags, keepMode ? (mode & 0777) : mode);
  }
  if (fd < 0) return false;
  bool ok = WriteAll(fd, contents);
  if (ok && keepMode) ok = ::fchmod(fd, mode) == 0 || errno == EPERM;
  ok = ok && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(tmp.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  // The rename itself reaches the disk with the folder.
  const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

namespace {
template <typename T>
std::optional<T> ReadLE(const std::vector<uint8_t>& b, size_t off) {
  if (off > b.size() || b.size() - off < sizeof(T)) return std::nullopt;
  T v;
  std::memcpy(&v, b.data() + off, sizeof(T));  // the machine is little-endian, as the files are
  return v;
}
}  // namespace

std::optional<uint16_t> ReadU16LE(const std::vector<uint8_t>& b, size_t o) { return ReadLE<uint16_t>(b, o); }
std::optional<int16_t> ReadI16LE(const std::vector<uint8_t>& b, size_t o) { return ReadLE<int16_t>(b, o); }
std::optional<uint32_t> ReadU32LE(const std::vector<uint8_t>& b, size_t o) { return ReadLE<uint32_t>(b, o); }
std::optional<int32_t> ReadI32LE(const std::vector<uint8_t>& b, size_t o) { return ReadLE<int32_t>(b, o); }
std::optional<float> ReadF32LE(const std::vector<uint8_t>& b, size_t o) { return ReadLE<float>(b, o); }
std::optional<double> ReadF64LE(const std::vector<uint8_t>& b, size_t o) { return ReadLE<double>(b, o); }

std::optional<std::string> ReadText(const std::vector<uint8_t>& b, size_t off, size_t len) {
  if (off > b.size() || b.size() - off < len) return std::nullopt;
  std::string s;
  for (size_t i = 0; i < len; ++i) {
    const uint8_t c = b[off + i];
    if (c == 0) break;
    s.push_back(static_cast<char>(c));
  }
  return s;
}

PrivateTempFolder::PrivateTempFolder(std::string_view prefix) {
  std::error_code ec;
  const std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
  if (ec) return;
  std::string pattern = (tmp / (std::string(prefix) + ".XXXXXX")).string();
  if (::mkdtemp(pattern.data())) path_ = pattern;
}

PrivateTempFolder::~PrivateTempFolder() {
  if (path_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace vantaro
