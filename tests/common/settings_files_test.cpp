#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/files.h"
#include "common/settings.h"

using namespace vantaro;

TEST(MemorySettings, CaseInsensitiveAndSectionDelete) {
  MemorySettingsStore s;
  s.SaveSetting("CHTProperties", "GeneralBackshowimage", "1");
  EXPECT_EQ(s.GetSetting("chtproperties", "GeneralBackShowImage", "0"), "1");
  s.SaveSetting("CHTPROPERTIES", "GENERALBACKSHOWIMAGE", "0");
  EXPECT_EQ(s.GetAllSettings("CHTProperties").size(), 1u);
  EXPECT_EQ(s.GetSetting("CHTProperties", "missing", "dflt"), "dflt");
  s.SaveSetting("File", "y2k", "30");
  s.DeleteSection("chtproperties");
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
  EXPECT_EQ(FindNoCase(dir.string(), "master").value(), (dir / "MASTER").string());
  EXPECT_FALSE(FindNoCase(dir.string(), "emaster").has_value());
  EXPECT_EQ(ListFiles(dir.string(), "f?.dat"), std::vector<std::string>{"F1.DAT"});
  EXPECT_EQ(ListFiles(dir.string(), "*.DAT").size(), 2u);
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
  for (const char* n : {"MASTER", "F1.DAT", "upper.pro", "UPPER.PRO", "Mixed.Kvs"}) std::ofstream(dir / n) << "x";
  const FolderIndex index(dir.string());
  for (const char* name : {"MASTER", "master", "F1.DAT", "f1.dat", "upper.pro", "UPPER.PRO", "Upper.Pro", "MIXED.KVS",
                           "sub", "Sub", "absent", "Sub/../MASTER", "."}) {
    EXPECT_EQ(index.Find(name), FindNoCase(dir.string(), name)) << name;
  }
  // Two names of one spelling but for case each find themselves.
  EXPECT_EQ(index.Find("upper.pro").value(), (dir / "upper.pro").string());
  EXPECT_EQ(index.Find("UPPER.PRO").value(), (dir / "UPPER.PRO").string());
  EXPECT_TRUE(index.HasCaseTwin("Upper.pro"));
  EXPECT_FALSE(index.HasCaseTwin("master"));
  std::filesystem::remove_all(dir);
}

TEST(Files, LittleEndianReadsAreBounded) {
  const std::vector<uint8_t> b{0x34, 0x12, 0x78, 0x56};
  EXPECT_EQ(ReadU16LE(b, 0).value(), 0x1234);
  EXPECT_EQ(ReadU32LE(b, 0).value(), 0x56781234u);
  EXPECT_FALSE(ReadU32LE(b, 1).has_value());
  EXPECT_FALSE(ReadU16LE(b, 100).has_value());
  EXPECT_FALSE(ReadText(b, 2, 3).has_value());
}
