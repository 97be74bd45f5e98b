/*
 * Exercises the settings store in memory and the file helpers on real folders made under the
 * system's temporary directory. Each file test lays out files, links or folders, calls a helper,
 * and then compares both its answer and what is left on disk. The folder tests up to the scope
 * test remove their folder by hand in their last line, while later ones hold it in a FilesDir,
 * which removes it however the test ends. The process id in those folder names keeps simultaneous
 * runs apart.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "common/files.h"
#include "common/settings.h"

using namespace vantaro;

// Names match without regard to case on saving as well as on reading, so the second save
// overwrites the first: the value goes from 1 to 0 and the section still holds one entry.
TEST(MemorySettings, CaseInsensitiveAndSectionDelete) {
  MemorySettingsStore s;
  s.SaveSetting("CHTProperties", "GeneralBackshowimage", "1");
  EXPECT_EQ(s.GetSetting("chtproperties", "GeneralBackShowImage", "0"), "1");
  s.SaveSetting("CHTPROPERTIES", "GENERALBACKSHOWIMAGE", "0");
  EXPECT_EQ(s.GetAllSettings("CHTProperties").size(), 1u);
  EXPECT_EQ(s.GetSetting("CHTProperties", "missing", "dflt"), "dflt");
  s.SaveSetting("File", "y2k", "30");
  s.DeleteSection("chtproperties");
  // The default x differs from both values saved earlier, 1 and 0, so getting it back shows that
  // the entry is gone. The File section must outlive the deletion of its neighbour.
  EXPECT_EQ(s.GetSetting("CHTProperties", "GeneralBackshowimage", "x"), "x");
  EXPECT_EQ(s.GetSetting("File", "y2k"), "30");
  s.DeleteSetting("FILE", "Y2K");
  EXPECT_TRUE(s.GetAllSettings("File").empty());
}

TEST(Files, CaseInsensitiveLookupAndWildcards) {
  const auto dir = std::filesystem::temp_directory_path() / ("vantaro_files_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "MASTER") << "x";
  std::ofstream(dir / "F1.DAT") << "abc";
  std::ofstream(dir / "f12.dat") << "";
  std::filesystem::create_directories(dir / "Sub");
  // The path returned carries the name as the disk spells it, MASTER, and not as it was asked for.
  EXPECT_EQ(FindNoCase(dir.string(), "master").value(), (dir / "MASTER").string());
  // The whole name has to match; emaster merely ends like an existing one.
  EXPECT_FALSE(FindNoCase(dir.string(), "emaster").has_value());
  // A question mark stands for exactly one character, so F1.DAT matches and f12.dat does not.
  EXPECT_EQ(ListFiles(dir.string(), "f?.dat"), std::vector<std::string>{"F1.DAT"});
  EXPECT_EQ(ListFiles(dir.string(), "*.DAT").size(), 2u);
  // Three files: MASTER counts although it has no dot, and the folder Sub does not. RL.txt is
  // written only further down, so it cannot disturb these counts.
  EXPECT_EQ(ListFiles(dir.string(), "*.*").size(), 3u);
  EXPECT_EQ(ListFolders(dir.string()), std::vector<std::string>{"Sub"});
  EXPECT_EQ(FileLen((dir / "F1.DAT").string()), 3);
  EXPECT_TRUE(WriteFileAtomic((dir / "RL.txt").string(), "line\n"));
  EXPECT_EQ(ReadFileText((dir / "RL.txt").string()).value(), "line\n");
  EXPECT_TRUE(WildcardMatch("*", "anything"));
  EXPECT_FALSE(WildcardMatch("F*.DTA", "F1.DAT"));
  std::filesystem::remove_all(dir);
}

TEST(Files, AFolderIndexAnswersAsFindNoCaseDoes) {
  const auto dir = std::filesystem::temp_directory_path() / ("vantaro_index_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "Sub");
  // The pair upper.pro and UPPER.PRO needs a file system that tells case apart; elsewhere the two
  // would be one file.
  for (const char* n : {"MASTER", "F1.DAT", "upper.pro", "UPPER.PRO", "Mixed.Kvs"}) std::ofstream(dir / n) << "x";
  // A relative link target is resolved from the link's own folder, so Link.dat reaches F1.DAT,
  // while Broken.dat points at a name that does not exist.
  std::filesystem::create_symlink("F1.DAT", dir / "Link.dat");
  std::filesystem::create_symlink("gone", dir / "Broken.dat");
  const FolderIndex index(dir.string());
  // Upper.Pro fits two files equally well, so the index has to settle on the same one as
  // FindNoCase. The dot and the path through Sub are not names of entries, yet must be answered
  // alike too.
  for (const char* name : {"MASTER", "master", "F1.DAT", "f1.dat", "upper.pro", "UPPER.PRO", "Upper.Pro", "MIXED.KVS",
                           "sub", "Sub", "absent", "Sub/../MASTER", ".", "LINK.DAT", "broken.dat"}) {
    EXPECT_EQ(index.Find(name), FindNoCase(dir.string(), name)) << name;
    const auto file = FindNoCase(dir.string(), name);
    // FindFile is held to a stricter answer than Find: a name that is found but fails FileExists
    // must give nothing.
    EXPECT_EQ(index.FindFile(name), file && FileExists(*file) ? file : std::nullopt) << name;
  }
  // Two names of one spelling but for case each find themselves.
  EXPECT_EQ(index.Find("upper.pro").value(), (dir / "upper.pro").string());
  EXPECT_EQ(index.Find("UPPER.PRO").value(), (dir / "UPPER.PRO").string());
  // The question may be asked in any spelling; this one is neither of the two names on disk.
  EXPECT_TRUE(index.HasCaseTwin("Upper.pro"));
  EXPECT_FALSE(index.HasCaseTwin("master"));
  std::filesystem::remove_all(dir);
}

// Within a scope the scope's folder is read once; other folders, and the folder after the
// scope, are read from the disk.
TEST(Files, AFolderReadingsScopeReadsItsFolderOnce) {
  const auto base = std::filesystem::temp_directory_path() / ("vantaro_scope_" + std::to_string(::getpid()));
  const auto dir = base / "a", other = base / "b";
  std::filesystem::create_directories(dir);
  std::filesystem::create_directories(other);
  std::ofstream(dir / "F1.DAT") << "x";
  {
    // The scope is opened with a trailing slash and the listings below use both forms, so the
    // folder must be recognised either way.
    const FolderReadingsScope scope(dir.string() + "/");
    EXPECT_EQ(ListFiles(dir.string(), "*.DAT"), std::vector<std::string>{"F1.DAT"});
    // Added after the first listing, so it stays unseen by ListFiles and FolderIndex until the
    // scope ends. F3.DAT, in the folder outside the scope, is seen at once.
    std::ofstream(dir / "F2.DAT") << "x";
    std::ofstream(other / "F3.DAT") << "x";
    EXPECT_EQ(ListFiles(dir.string() + "/", "*.DAT"), std::vector<std::string>{"F1.DAT"});
    EXPECT_FALSE(FolderIndex(dir.string()).FindFile("f2.dat"));
    EXPECT_EQ(ListFiles(other.string(), "*.DAT"), std::vector<std::string>{"F3.DAT"});
    // If this scope took the place of the outer one, the next listing would read the first folder
    // again and find two files.
    const FolderReadingsScope inner(other.string());  // an inner scope changes nothing
    EXPECT_EQ(ListFiles(dir.string(), "*.DAT").size(), 1u);
  }
  EXPECT_EQ(ListFiles(dir.string(), "*.DAT"), (std::vector<std::string>{"F1.DAT", "F2.DAT"}));
  EXPECT_TRUE(FolderIndex(dir.string()).FindFile("f2.dat"));
  std::filesystem::remove_all(base);
}

TEST(Files, LittleEndianReadsAreBounded) {
  // The lowest byte comes first: 34 12 reads as 0x1234, and all four bytes as 0x56781234.
  const std::vector<uint8_t> b{0x34, 0x12, 0x78, 0x56};
  EXPECT_EQ(ReadU16LE(b, 0).value(), 0x1234);
  EXPECT_EQ(ReadU32LE(b, 0).value(), 0x56781234u);
  // Four bytes from offset 1 would need index 4, one past the end. The text read below fails
  // likewise, as 2 + 3 = 5 exceeds the 4 bytes.
  EXPECT_FALSE(ReadU32LE(b, 1).has_value());
  EXPECT_FALSE(ReadU16LE(b, 100).has_value());
  EXPECT_FALSE(ReadText(b, 2, 3).has_value());
}

namespace {
// Owns one test's folder. The constructor first clears anything left under the same name, so the
// test starts empty, and the destructor also runs when a failed ASSERT returns early.
struct FilesDir {
  std::filesystem::path path;
  explicit FilesDir(const std::string& tag)
      : path(std::filesystem::temp_directory_path() / ("vantaro_" + tag + "_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~FilesDir() { std::filesystem::remove_all(path); }
  std::string operator/(const std::string& n) const { return (path / n).string(); }
};
}  // namespace

// Only regular files are read: a FIFO would block the program before any window opens.
TEST(Files, OnlyRegularFilesAreRead) {
  FilesDir dir("regular");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink(dir / "nowhere", dir / "dangling");
  // A link to itself can never be resolved, so following it fails instead of ending at a file.
  std::filesystem::create_symlink(dir / "loop", dir / "loop");
  std::filesystem::create_directory(dir / "folder");
  std::ofstream(dir / "big") << "abc";
  // Stretches the three bytes to 5000, above the limit of 4096 used in the loop and equal to the
  // limit used after it.
  std::filesystem::resize_file(dir / "big", 5000);
  struct Case {
    std::string name;
    ReadStatus status;
    PathKind kind;
  } cases[] = {
      {"fifo", ReadStatus::NotRegular, PathKind::Other},   {"dangling", ReadStatus::NotRegular, PathKind::Other},
      {"loop", ReadStatus::NotRegular, PathKind::Other},   {"folder", ReadStatus::NotRegular, PathKind::Other},
      {"missing", ReadStatus::Missing, PathKind::Missing}, {"big", ReadStatus::TooBig, PathKind::Regular},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts as Ok, which no case expects, so a call that leaves the status unset is noticed. The
    // later check expects Ok and therefore starts from Failed.
    ReadStatus st = ReadStatus::Ok;
    EXPECT_FALSE(ReadFileBytes(dir / c.name, 4096, &st).has_value());
    EXPECT_EQ(st, c.status);
    EXPECT_EQ(KindOfPath(dir / c.name), c.kind);
  }
  ReadStatus st = ReadStatus::Failed;
  // The limit is inclusive: 5000 bytes pass a limit of 5000.
  EXPECT_EQ(ReadFileText(dir / "big", 5000, &st)->size(), 5000u);
  EXPECT_EQ(st, ReadStatus::Ok);
  // Writing refuses the same things rather than replacing them.
  for (const char* n : {"fifo", "dangling", "loop", "folder"}) {
    SCOPED_TRACE(n);
    EXPECT_FALSE(WriteFileAtomic(dir / n, "new"));
    // symlink_status looks at the entry itself without following it, so this shows that no regular
    // file has taken its place.
    EXPECT_FALSE(std::filesystem::is_regular_file(std::filesystem::symlink_status(dir / n)));
  }
}

// The temporary file is made exclusively: a planted link under its name is never followed.
TEST(Files, RewriteNeverWritesThroughAPlantedLink) {
  FilesDir dir("planted");
  FilesDir outside("planted_outside");
  std::ofstream(dir / "RL.txt") << "old\r\n";
  std::ofstream(outside / "victim") << "keep";
  // The link has to bear the very name that the rewrite gives its temporary file, the target's
  // name with .tmp and this process's id, or it would not stand in the way.
  const std::string tmp = dir / ("RL.txt.tmp" + std::to_string(::getpid()));
  std::filesystem::create_symlink(outside / "victim", tmp);
  ASSERT_TRUE(WriteFileAtomic(dir / "RL.txt", "new\r\n"));
  EXPECT_EQ(ReadFileText(dir / "RL.txt").value(), "new\r\n");
  EXPECT_EQ(ReadFileText(outside / "victim").value(), "keep");
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(tmp)));
}

// Temporary files of a killed run go; those of a live process stay; the old file's
// permissions survive a rewrite; nothing is written through a link.
TEST(Files, RewriteKeepsPermissionsAndCleansUp) {
  FilesDir dir("rewrite");
  std::ofstream(dir / "Favor.txt") << "0,\"Favorites\"\r\n";
  // This is mode 0640, which differs from the 0644 a new file gets under the common umask of 022,
  // so lost permissions would show.
  std::filesystem::permissions(dir / "Favor.txt", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                                      std::filesystem::perms::group_read);
  // A pid above the kernel's limit is no live process.
  std::ofstream(dir / "Favor.txt.tmp99999999") << "stale";
  // The parent process stands in for another running program whose unfinished file must be left
  // alone.
  const std::string live = dir / ("Favor.txt.tmp" + std::to_string(::getppid()));
  std::ofstream(live) << "another run";
  // The ending abc is no process id, so the file does not count as a leftover.
  std::ofstream(dir / "Favor.txt.tmpabc") << "not ours";
  ASSERT_TRUE(WriteFileAtomic(dir / "Favor.txt", "1,\"New\"\r\n"));
  EXPECT_FALSE(std::filesystem::exists(dir / "Favor.txt.tmp99999999"));
  EXPECT_TRUE(std::filesystem::exists(live));
  EXPECT_TRUE(std::filesystem::exists(dir / "Favor.txt.tmpabc"));
  EXPECT_EQ(std::filesystem::status(dir / "Favor.txt").permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read);

  // A link to a file elsewhere is replaced, never written through.
  FilesDir outside("rewrite_outside");
  std::ofstream(outside / "RL.txt") << "old";
  std::filesystem::create_symlink(outside / "RL.txt", dir / "RL.txt");
  ASSERT_TRUE(WriteFileAtomic(dir / "RL.txt", "new"));
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "RL.txt"));
  EXPECT_EQ(ReadFileText(dir / "RL.txt").value(), "new");
  EXPECT_EQ(ReadFileText(outside / "RL.txt").value(), "old");
}

// Failures root cannot override: the folder is a regular file, the name is too long.
TEST(Files, FailedRewriteReportsAndLeavesNothing) {
  FilesDir dir("rewrite_fail");
  std::ofstream(dir / "plain") << "x";
  EXPECT_FALSE(WriteFileAtomic(dir / "plain/RL.txt", "new"));
  // Where names may have 255 bytes, 250 fit, but .tmp and a process id of two or more digits bring
  // the temporary name to at least 256.
  const std::string longName(250, 'n');
  std::ofstream(dir / longName) << "old";  // fits, but its temporary name does not
  EXPECT_FALSE(WriteFileAtomic(dir / longName, "new"));
  EXPECT_EQ(ReadFileText(dir / longName).value(), "old");
  // The proc file system lets nobody create a file beside this one, not even root.
  EXPECT_FALSE(WriteFileAtomic("/proc/self/status", "new"));
}

TEST(Files, APrivateTempFolderIsItsOwnAndGoesWithItsObject) {
  namespace fs = std::filesystem;
  // A folder of the plain name planted beforehand is not the one used.
  const fs::path planted = fs::temp_directory_path() / "vantaro_private_test";
  fs::create_directories(planted);
  std::string first, second;
  {
    const PrivateTempFolder a("vantaro_private_test"), b("vantaro_private_test");
    first = a.path(), second = b.path();
    // Checked before use, because an empty path would make the folders below relative to the
    // current directory.
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_NE(fs::path(first), planted);
    EXPECT_EQ(fs::path(first).parent_path(), fs::temp_directory_path());
    struct stat st {};
    ASSERT_EQ(::stat(first.c_str(), &st), 0);
    // The mask keeps the permission bits alone: full access for the owner and none for others.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // What it holds goes with it; a link inside is removed, not followed.
    fs::create_directories(fs::path(first) / "sub");
    std::ofstream(fs::path(first) / "sub" / "FIX_d.txt") << "x";
    std::ofstream(planted / "kept.txt") << "kept";
    // The link leads to the planted folder, so a removal that followed it would delete kept.txt,
    // which is looked for after both objects are gone.
    fs::create_directory_symlink(planted, fs::path(first) / "link");
  }
  EXPECT_FALSE(fs::exists(first));
  EXPECT_FALSE(fs::exists(second));
  EXPECT_TRUE(fs::exists(planted / "kept.txt"));
  fs::remove_all(planted);
}
