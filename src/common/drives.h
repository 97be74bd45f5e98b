#pragma once
// The "drives" of the folder windows' drive lists (the Open window, the text-layout editor) on
// a system without drive letters: the file-system root, the user's home folder and the mount points of real file systems, in
// that order, each once.
#include <string>
#include <string_view>
#include <vector>

namespace vantaro {

// Mount points read from a mounts table ("/proc/mounts" format: device, mount point, type,
// ...); pseudo file systems (proc, sysfs, tmpfs, cgroup, ...) and system folders are left
// out. Octal escapes ("\040" for a blank) are decoded.
std::vector<std::string> MountPointsFrom(std::string_view mountsText);
// The drives: "/", the home folder (when set), then the mount points, without repeats.
std::vector<std::string> DriveList(const std::string& home, std::string_view mountsText);
// The drives of this machine (reads at most 1 MiB of "/proc/mounts").
std::vector<std::string> SystemDrives();
// The drive of a folder: the longest drive that is a leading part of it, "/" at least.
std::string DriveOfFolder(const std::string& folder, const std::vector<std::string>& drives);
// The settings key remembering the last folder of a drive: "DrivePath:" + drive.
std::string DrivePathKey(const std::string& drive);

}  // namespace vantaro
