/*
 * Turns the system's mounts table into a short list of places to browse, and finds which of them a
 * folder lies in. SystemDrives gathers the table and the home folder and hands both to DriveList,
 * which puts the root first and takes the rest from the parser and its filters. Only SystemDrives
 * touches the system; the other functions work on the text and lists they are given.
 */
#include "common/drives.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "common/files.h"

namespace vantaro {

namespace {

// "\040" becomes 0*64 + 4*8 + 0 = 32, a blank. The first digit stops at 3, so the value fits a
// byte (at most 255); an incomplete escape is copied unchanged.
std::string Unescape(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '3' && s[i + 2] >= '0' && s[i + 2] <= '7' && s[i + 3] >= '0' &&
        s[i + 3] <= '7') {
      out.push_back(static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0')));
      i += 3;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

bool PseudoType(const std::string& type) {
  static const char* kTypes[] = {"proc", "sysfs", "tmpfs", "devtmpfs", "devpts", "cgroup", "cgroup2", "securityfs",
                                 "pstore", "debugfs", "tracefs", "mqueue", "hugetlbfs", "configfs", "fusectl",
                                 "binfmt_misc", "autofs", "bpf", "nsfs", "efivarfs", "ramfs", "rpc_pipefs",
                                 "overlay", "squashfs", "fuse.portal", "fuse.gvfsd-fuse"};
  return std::any_of(std::begin(kTypes), std::end(kTypes), [&](const char* t) { return type == t; });
}

// A prefix must end at a path boundary: "/dev/shm" matches "/dev", "/devices" does not.
bool SystemFolder(const std::string& mount) {
  static const char* kPrefixes[] = {"/proc", "/sys", "/dev", "/run", "/boot", "/snap", "/var/lib", "/etc", "/usr"};
  return std::any_of(std::begin(kPrefixes), std::end(kPrefixes), [&](const char* p) {
    const std::string_view pre(p);
    return mount.compare(0, pre.size(), pre) == 0 && (mount.size() == pre.size() || mount[pre.size()] == '/');
  });
}

// Trailing slashes go before the comparison, so "/data/" and "/data" count as one; "/" itself
// survives. DriveOfFolder relies on entries without a trailing slash.
void AddOnce(std::vector<std::string>& list, std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path.empty()) return;
  if (std::find(list.begin(), list.end(), path) == list.end()) list.push_back(std::move(path));
}

}  // namespace

std::vector<std::string> MountPointsFrom(std::string_view text) {
  std::vector<std::string> out;
  std::istringstream in{std::string(text)};
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string device, mount, type;
    if (!(fields >> device >> mount >> type)) continue;
    // Decoded only after the line is split, since a decoded blank would break the mount point into
    // two fields.
    mount = Unescape(mount);
    if (mount.empty() || mount[0] != '/' || mount == "/" || PseudoType(type) || SystemFolder(mount)) continue;
    AddOnce(out, mount);
  }
  return out;
}

std::vector<std::string> DriveList(const std::string& home, std::string_view mountsText) {
  std::vector<std::string> out{"/"};
  if (!home.empty() && home[0] == '/') AddOnce(out, home);
  for (auto& m : MountPointsFrom(mountsText)) AddOnce(out, m);
  return out;
}

std::vector<std::string> SystemDrives() {
  std::string text;
  std::ifstream in("/proc/mounts", std::ios::binary);
  if (in) {
    // The buffer has a fixed size because files in /proc report no length; it is then cut to what
    // was read. If the table cannot be opened, the text stays empty and the root and home folder
    // remain.
    text.resize(1 << 20);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
  }
  const char* home = std::getenv("HOME");
  return DriveList(home ? home : "", text);
}

// With "/mnt" and "/mnt/usb" listed, "/mnt/usb/a" gives "/mnt/usb", but "/mnt/usb2" gives "/mnt".
// The order of the list does not matter.
std::string DriveOfFolder(const std::string& folder, const std::vector<std::string>& drives) {
  std::string best = "/";
  for (const auto& d : drives) {
    if (d == "/" || d.size() <= best.size()) continue;
    if (folder.compare(0, d.size(), d) == 0 && (folder.size() == d.size() || folder[d.size()] == '/')) best = d;
  }
  return best;
}

std::string DrivePathKey(const std::string& drive) { return "DrivePath:" + drive; }

}  // namespace vantaro
