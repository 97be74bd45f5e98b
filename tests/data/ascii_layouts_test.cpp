/*
 * Checks how the text layout file ASCIIDef.txt is read into the global ASCIITypeTable by
 * InitASCIIType, and how the editor's WriteASCIITypeFile and ReadASCIITypefile save it and read it
 * back. Tests put raw text in a temporary program folder, call one of these routines and compare
 * the table, the file, the saved list index and the recorded reports and messages. Unexpected
 * failures arrive in reports, while refusals explained to the user arrive in messages, so a test
 * often checks that one is filled and the other empty.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "common/files.h"
#include "data/ascii_layouts.h"
#include "../common/full_disk.h"
#include "pipeline_test_support.h"

namespace vantaro {
namespace {

using LoadRoutines::ASCIITypeTable;
using LoadRoutines::InitASCIIType;

class AsciiLayoutsTest : public testing::PipelineTest {
 protected:
  std::filesystem::path File() const { return appDir / "ASCIIDef.txt"; }
  void Write(const std::string& text) { std::ofstream(File(), std::ios::binary) << text; }
  // Builds one valid line of 19 values. Fields 4 to 13 hold the column order: field 4 gives 1,
  // field 10 gives 7, and fields 11 to 13 would give 8 to 10 and so become 0.
  static std::string Line(const std::string& name, const std::string& folder) {
    ASCIITypeRow r{};
    r[0] = name;
    r[1] = "c:";
    r[2] = folder;
    r[3] = "0";
    for (int f = 4; f <= 13; ++f) r[f] = std::to_string(f - 3 > 7 ? 0 : f - 3);
    r[14] = "0";
    r[15] = "2";
    r[16] = "0";
    r[17] = "3";
    r[18] = "1";
    return FormatASCIIDefLine(r);
  }
};

TEST_F(AsciiLayoutsTest, MissingFileIsCreatedEmpty) {
  InitASCIIType();
  EXPECT_TRUE(std::filesystem::exists(File()));
  EXPECT_EQ(std::filesystem::file_size(File()), 0u);
  // An empty file still leaves one row of empty strings, so row 0 can be read without a size
  // check.
  ASSERT_EQ(ASCIITypeTable.size(), 1u);
  for (const auto& f : ASCIITypeTable[0]) EXPECT_TRUE(f.empty());
  EXPECT_TRUE(reports.empty());
}

TEST_F(AsciiLayoutsTest, ThreeLayoutsAndTheFileNameInAnyCase) {
  std::ofstream(appDir / "asciidef.TXT", std::ios::binary) << Line("prn", "/d/a") + Line("txt", "/d/b") + Line("csv", "/d/c");
  InitASCIIType();
  ASSERT_EQ(ASCIITypeTable.size(), 3u);
  EXPECT_EQ(ASCIITypeTable[0][0], "prn");
  EXPECT_EQ(ASCIITypeTable[2][2], "/d/c");
  EXPECT_EQ(ASCIITypeTable[1][18], "1");
  EXPECT_FALSE(std::filesystem::exists(File()));  // the existing file was used, none created
}

TEST_F(AsciiLayoutsTest, ValuesAreCountedNotLines) {
  // A short line shifts later values into the next rows; values beyond the rows are an error.
  Write("\"prn\",\"c:\"\r\n" + Line("txt", "/d/b"));
  InitASCIIType();
  // Two lines make two rows, 38 places in all. The stream holds 2 + 19 = 21 values, so the first
  // row takes 17 values of the second line and the rest of row 1 stays unfilled without an error.
  ASSERT_EQ(ASCIITypeTable.size(), 2u);
  EXPECT_EQ(ASCIITypeTable[0][2], "txt");
  EXPECT_EQ(ASCIITypeTable[1][0], "3");  // value 20 of the stream: line 2's date format
  EXPECT_TRUE(reports.empty());

  reports.clear();
  // Again two lines and 38 places, but 19 + 20 = 39 values, so the value "20" has no place and
  // raises error 9.
  Write(Line("a", "/x") + "\"1\",\"2\",\"3\",\"4\",\"5\",\"6\",\"7\",\"8\",\"9\",\"10\",\"11\",\"12\",\"13\",\"14\",\"15\",\"16\",\"17\",\"18\",\"19\",\"20\"\r\n");
  InitASCIIType();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].where, "LoadRoutines: InitASCIIType: ");
  EXPECT_EQ(reports[0].number, 9);
  EXPECT_EQ(ASCIITypeTable[1][18], "19");  // the rows read so far stay
}

TEST_F(AsciiLayoutsTest, HugeFilesAreRefusedWithoutExhaustingMemory) {
  InitASCIIType();
  const ASCIIType before = ASCIITypeTable;
  // One text has 200,000 empty lines, which would mean as many rows; the other is a single 2 MiB
  // run without a line end. Both must be refused before the table is touched.
  for (const std::string& text : {std::string(200000, '\n'), std::string(2u << 20, 'x')}) {
    reports.clear();
    Write(text);
    InitASCIIType();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].where, "LoadRoutines: InitASCIIType: ");
    EXPECT_EQ(ASCIITypeTable, before);
  }
}

TEST_F(AsciiLayoutsTest, EditorSavesAndReads) {
  // The names travel in their own list, not in the table: column 0 is empty here, the file gets
  // "prn" and "txt", and column 0 is empty again after reading.
  ASCIIType table(2);
  table[0][2] = "/data/one";
  table[1][2] = "/data/two";
  table[1][18] = "1";
  ASSERT_TRUE(ASCIIDefine::WriteASCIITypeFile(table, {"prn", "txt"}, 1));
  const std::string text = ReadFileText(File().string()).value();
  EXPECT_EQ(text, "\"prn\",\"\",\"/data/one\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"
                  "\"txt\",\"\",\"/data/two\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"1\"\r\n");
  EXPECT_EQ(Settings().GetSetting("File", "ComboType.ListIndex"), "1");

  ASCIIType back;
  std::vector<std::string> names;
  EXPECT_EQ(ASCIIDefine::ReadASCIITypefile(back, names), 1);
  EXPECT_EQ(names, (std::vector<std::string>{"prn", "txt"}));
  EXPECT_EQ(back[0][0], "");
  EXPECT_EQ(back[1][2], "/data/two");

  // Index 5 lies past the two layouts, so the reader falls back to the first one.
  Settings().SaveSetting("File", "ComboType.ListIndex", "5");
  EXPECT_EQ(ASCIIDefine::ReadASCIITypefile(back, names), 0);

  // Deleting every layout removes the file; the next reading creates it empty.
  ASSERT_TRUE(ASCIIDefine::WriteASCIITypeFile(back, {}, -1));
  EXPECT_FALSE(std::filesystem::exists(File()));
  EXPECT_EQ(Settings().GetSetting("File", "ComboType.ListIndex"), "-1");
  // -2 reports that there was no layout to read, as distinct from a list index.
  EXPECT_EQ(ASCIIDefine::ReadASCIITypefile(back, names), -2);
  EXPECT_TRUE(std::filesystem::exists(File()));
}

// A folder the file cannot hold is refused with a message, never stored altered; a FIFO or
// a broken link in the file's place is reported and stays.
TEST_F(AsciiLayoutsTest, WhatTheFileCannotHoldIsRefused) {
  Write(Line("prn", "/d/a"));
  ASCIIType table(2);
  // A line break inside a value would split the layout over two lines and upset the row count.
  table[1][2] = "/d/two\nlines";
  EXPECT_FALSE(ASCIIDefine::WriteASCIITypeFile(table, {"prn", "txt"}, 1));
  EXPECT_EQ(ReadFileText(File().string()).value(), Line("prn", "/d/a"));
  ASSERT_EQ(messages.size(), 1u);

  std::filesystem::remove(File());
  std::filesystem::create_symlink(appDir / "nowhere", File());
  EXPECT_FALSE(ASCIIDefine::WriteASCIITypeFile(ASCIIType(1), {"txt"}, 0));
  EXPECT_FALSE(ASCIIDefine::WriteASCIITypeFile(ASCIIType(), {}, -1));
  InitASCIIType();
  // One report each from the failed save, the failed delete and the failed read. The last check
  // uses is_symlink because exists follows the link and would say false for a broken one.
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[2].where, "LoadRoutines: InitASCIIType: ");
  EXPECT_TRUE(std::filesystem::is_symlink(File()));
}

// A folder that cannot be written (here a full disk) is told in plain words, naming the
// folder; the old file stays.
TEST_F(AsciiLayoutsTest, UnwritableFolderKeepsTheOldFile) {
  Write(Line("prn", "/d/a"));
  bool ok = true;
  {
    // The full disk lasts only for this block, so the checks below run under normal conditions.
    testing::FullDisk full;
    ok = ASCIIDefine::WriteASCIITypeFile(ASCIIType(1), {"txt"}, 0);
  }
  EXPECT_FALSE(ok);
  EXPECT_TRUE(reports.empty());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].prompt.find("The text layouts could not be saved: the program's folder " + AppPath() +
                                   " cannot be written"),
            std::string::npos)
      << messages[0].prompt;
  EXPECT_EQ(ReadFileText(File().string()).value(), Line("prn", "/d/a"));
}

}  // namespace
}  // namespace vantaro
