/*
 * Checks, on made-up mount tables and drive lists, how the list of drives is built and how a
 * folder is matched to one of them.
 */
#include <gtest/gtest.h>

#include "common/drives.h"

namespace vantaro {
namespace {

// A mount table writes a space as the octal escape \040, so that entry must come out as
// "/mnt/market data".
const char* kMounts =
    "/dev/sda1 / ext4 rw 0 0\n"
    "proc /proc proc rw 0 0\n"
    "tmpfs /run tmpfs rw 0 0\n"
    "/dev/sdb1 /mnt/market\\040data ext4 rw 0 0\n"
    "/dev/sda2 /home ext4 rw 0 0\n"
    "/dev/sdc1 /media/usb vfat rw 0 0\n"
    "/dev/sdc1 /media/usb vfat rw 0 0\n"
    "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n"
    "short line\n";

TEST(Drives, RootHomeThenRealMountPointsEachOnce) {
  EXPECT_EQ(DriveList("/home/ann", kMounts),
            (std::vector<std::string>{"/", "/home/ann", "/mnt/market data", "/home", "/media/usb"}));
  EXPECT_EQ(DriveList("", ""), (std::vector<std::string>{"/"}));
}

TEST(Drives, TheDriveOfAFolderIsTheLongestLeadingDrive) {
  const std::vector<std::string> drives{"/", "/home", "/home/ann", "/mnt/m"};
  struct Case {
    const char* folder;
    const char* drive;
  };
  // "/mnt/mx" begins with the text "/mnt/m" but gives "/", because a drive must match whole path
  // components.
  const Case cases[] = {{"/home/ann/Samples", "/home/ann"}, {"/home/bob", "/home"}, {"/home", "/home"},
                        {"/mnt/mx", "/"}, {"/tmp/x", "/"}};
  for (const auto& c : cases) EXPECT_EQ(DriveOfFolder(c.folder, drives), c.drive) << c.folder;
  EXPECT_EQ(DrivePathKey("/home/ann"), "DrivePath:/home/ann");
}

}  // namespace
}  // namespace vantaro
