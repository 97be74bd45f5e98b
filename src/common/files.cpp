#include "common/files.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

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
std::string Folded(std::string_view name) {
  std::string t(name);
  for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t;
}
}  // namespace

FolderIndex::FolderIndex(std::string_view folder) : folder_(folder) {
  std::error_code ec;
  const std::string dir = folder.empty() ? std::string(".") : std::string(folder);
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string n = it->path().filename().string();
    auto [at, added] = folded_.try_emplace(Folded(n), n, 0);
    ++at->second.second;
    exact_.insert(std::move(n));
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
  std::error_code ec;
  const std::string dir = folder.empty() ? std::string(".") : std::string(folder);
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code ec2;
    if (!it->is_regular_file(ec2)) continue;
    const std::string n = it->path().filename().string();
    if (WildcardMatch(pattern, n)) out.push_back(n);
  }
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

std::optional<std::vector<uint8_t>> ReadFileBytes(std::string_view path, uint64_t maxBytes) {
  std::ifstream in(std::string(path), std::ios::binary);
  if (!in) return std::nullopt;
  in.seekg(0, std::ios::end);
  const auto len = in.tellg();
  if (len < 0 || static_cast<uint64_t>(len) > maxBytes) return std::nullopt;
  in.seekg(0);
  std::vector<uint8_t> buf(static_cast<size_t>(len));
  if (len > 0 && !in.read(reinterpret_cast<char*>(buf.data()), len)) return std::nullopt;
  return buf;
}

std::optional<std::string> ReadFileText(std::string_view path, uint64_t maxBytes) {
  auto bytes = ReadFileBytes(path, maxBytes);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

bool WriteFileAtomic(std::string_view path, std::string_view contents) {
  const std::string target(path);
  const std::string tmp = target + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    out.flush();
    if (!out) {
      out.close();
      std::error_code ec;
      fs::remove(tmp, ec);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(tmp, target, ec);
  if (ec) {
    fs::remove(tmp, ec);
    return false;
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

}  // namespace vantaro
