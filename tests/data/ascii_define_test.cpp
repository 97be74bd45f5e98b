// The text-layout editor's logic: names from the prompt, showing and copying layouts, adding,
// deleting with the repair of the list files, the save check and the preview.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/settings.h"
#include "common/vb_error.h"
#include "data/ascii_define.h"
#include "data/ascii_layouts.h"
#include "test_support.h"

namespace vantaro {
namespace {

using ASCIIDefine::Editor;
using ASCIIDefine::LayoutControls;

// Reads in binary so that carriage returns survive and files can be compared byte for byte. A file
// that cannot be opened gives an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A layout line: name, drive, folder, sub-folders, ten columns, delimiter, start row,
// as-one, date and time formats.
ASCIITypeRow Layout(const std::string& name, const std::string& folder, std::vector<int> columns = {1, 6}) {
  // The column values name a field: 1 is the date, 6 the close, 7 the volume and 0 means the
  // column is skipped. The default {1, 6} is the smallest set that the save accepts; it fills r[4]
  // with 1, r[5] with 6 and r[6] to r[13] with 0.
  ASCIITypeRow r;
  r[0] = name;
  r[1] = "/";
  r[2] = folder;
  r[3] = "0";
  for (int k = 0; k < 10; ++k) r[static_cast<size_t>(4 + k)] = std::to_string(k < static_cast<int>(columns.size()) ? columns[static_cast<size_t>(k)] : 0);
  r[14] = "0";
  r[15] = "2";
  r[16] = "0";
  r[17] = "3";
  r[18] = "1";
  return r;
}

// A list-file entry of 14 values with the tag in value 8 and "E" in value 11.
std::string Entry(const std::string& name, const std::string& tag, const std::string& e) {
  // Value 11 is the row of the layout the entry uses, counted from 0, and it has that meaning only
  // when the tag is "ASCII". Deleting a layout shifts the rows behind it, which is why these
  // entries need repair.
  std::string v[14] = {name, "", "", name, "", "", "/data/", tag, name + ".txt", "", e, "", "", ""};
  std::string line;
  for (int i = 0; i < 14; ++i) line += (i ? ",\"" : "\"") + v[i] + "\"";
  return line + "\r\n";
}

// Gives each test its own application and data folder, and answers the editor's dialogs from
// members that the test can change between two calls.
class ASCIIDefineTest : public ::testing::Test {
 protected:
  ASCIIDefineTest() {
    // The folder's path ends in a separator, which is cut off here; tests that expect the
    // application folder cut it in the same way. The functions set here refer to this fixture and
    // must not be called after it is gone.
    AppServices().appPath = [this] { return app.path().substr(0, app.path().size() - 1); };
    AppServices().msgBox = [this](const std::string& prompt, int, const std::string& title) {
      rec.messages.push_back(prompt);
      titles.push_back(title);
      // Read when the box is shown, so a test can switch between vbYes and vbNo while the same
      // editor stays open.
      return answer;
    };
  }
  void WriteLayouts(const std::vector<ASCIITypeRow>& rows) {
    std::string text;
    for (const auto& r : rows) text += FormatASCIIDefLine(r);
    std::ofstream(app.File("ASCIIDef.txt"), std::ios::binary) << text;
  }
  Editor Open(std::string reply = "Cancel") {
    // The prompt looks at replies each time it is called, so answers may also be added after Open.
    // Once they run out, it gives the fixed reply, by default "Cancel".
    Editor e([this, reply] { return replies.empty() ? reply : Next(); });
    e.FormLoad();
    return e;
  }
  // Takes the oldest answer off the queue. The queue must not be empty, which the prompt function
  // in Open checks first.
  std::string Next() {
    std::string r = replies.front();
    replies.erase(replies.begin());
    return r;
  }
  std::string Layouts() { return ReadAll(app.File("ASCIIDef.txt")); }

  testing::Recorder rec;
  testing::TempFolder app, data;
  std::vector<std::string> titles, replies;
  int answer = vbYes;
};

TEST(ASCIIDefineNames, AnswersOfThePromptBecomeNames) {
  // One leading dot is dropped, the rest is trimmed, put in lower case and cut to three
  // characters; wildcards are allowed. Characters are checked before the cut, since "abc!" is
  // refused although its first three are fine. An empty or blank answer becomes a single space.
  struct Case {
    const char* answer;
    bool ok;
    const char* name;
  } cases[] = {
      {".TXT", true, "txt"}, {"abcd", true, "abc"}, {"c?v", true, "c?v"}, {"*", true, "*"},
      {"", true, " "},       {"   ", true, " "},   {" Csv ", true, "csv"}, {"a_b", false, ""},
      {"..txt", false, ""},  {"ab-", false, ""},   {"abc!", false, ""},   {"a b", false, ""},
  };
  for (const auto& c : cases) {
    std::string name = "unchanged";
    EXPECT_EQ(ASCIIDefine::FileTypeFromAnswer(c.answer, name), c.ok) << c.answer;
    if (c.ok) {
      EXPECT_EQ(name, c.name) << c.answer;
    }
  }
}

TEST_F(ASCIIDefineTest, EmptyFileOpensAnEmptyListWithTheInitialControls) {
  Editor e = Open();
  EXPECT_TRUE(e.names().empty());
  // -1 stands for no selection.
  EXPECT_EQ(e.selected(), -1);
  EXPECT_EQ(e.controls().columns, (std::array<int, 10>{1, 2, 3, 4, 5, 6, 7, 0, 0, 0}));
  EXPECT_TRUE(e.controls().includeSubFolders);
  EXPECT_FALSE(e.controls().asOne);
  // Loading the form without a layout file creates one.
  EXPECT_TRUE(FileExists(app.File("ASCIIDef.txt")));
}

TEST_F(ASCIIDefineTest, AddingTakesTheShownSettingsAndCancelAddsNothing) {
  // One answer for each of the four clicks on Add below, in this order.
  replies = {"Cancel", "txt", "txt", "a_b"};
  Editor e = Open();
  e.cmdAdd_Click();  // "Cancel" typed and accepted counts as cancelling
  EXPECT_TRUE(e.names().empty());
  e.cmdAdd_Click();
  e.cmdAdd_Click();
  // The same name may appear twice, so a name does not identify a layout; its row does.
  ASSERT_EQ(e.names(), (std::vector<std::string>{"txt", "txt"}));
  e.cmdAdd_Click();
  EXPECT_EQ(rec.messages.back(), "The file type contains illegal characters. Please try again.");
  EXPECT_EQ(titles.back(), "Input Error");
  EXPECT_EQ(e.names().size(), 2u);
  ASSERT_TRUE(e.cmdClose_Click());
  // Both layouts took over the initial settings: Date ... Volume in columns 1 to 7.
  const std::string text = Layouts();
  // One line feed for each layout line that was saved.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
  EXPECT_NE(text.find("\"txt\",\"/\",\"" + app.path().substr(0, app.path().size() - 1) + "\",\"1\",\"1\",\"2\",\"3\",\"4\",\"5\",\"6\",\"7\",\"0\""),
            std::string::npos)
      << text;
  // The layout added last is the selected one, and the save stores its row, counted from 0.
  EXPECT_EQ(Settings().GetSetting("File", "ComboType.ListIndex", ""), "1");
}

TEST_F(ASCIIDefineTest, SwitchingLayoutsKeepsTheEditsOfEach) {
  WriteLayouts({Layout("txt", data.path()), Layout("csv", data.path(), {1, 3, 4, 5, 6})});
  Settings().SaveSetting("File", "ComboType.ListIndex", "1");
  Editor e = Open();
  ASSERT_EQ(e.selected(), 1);
  // The fifth column of the second layout is its close, which proves that the stored index 1 was
  // used and not the first layout.
  EXPECT_EQ(e.controls().columns[4], 6);
  EXPECT_EQ(e.controls().startRow, "2");
  LayoutControls c = e.controls();
  c.columns[1] = 7;
  c.dateFormat = 9;  // no copying event: reaches the row at the next copy
  // SyncControls only passes on what the controls show. ControlsChanged copies all of them into
  // the selected row, so the date format 9 reaches the row together with the delimiter.
  e.SyncControls(c);
  c.delimiter = 2;
  e.ControlsChanged(c);
  // Going to the other layout and back makes the editor show the values from its table, so edits
  // that had not been copied would be lost here.
  e.ComboType_Click(0);
  EXPECT_EQ(e.controls().columns[1], 6);
  e.ComboType_Click(1);
  EXPECT_EQ(e.controls().columns[1], 7);
  EXPECT_EQ(e.controls().delimiter, 2);
  EXPECT_EQ(e.controls().dateFormat, 9);
}

TEST_F(ASCIIDefineTest, StoredIndexBeyondTheListSelectsTheFirstLayout) {
  WriteLayouts({Layout("a", data.path()), Layout("b", data.path()), Layout("c", data.path())});
  Settings().SaveSetting("File", "ComboType.ListIndex", "5");
  // An index past the end falls back to row 0, not to the last row.
  EXPECT_EQ(Open().selected(), 0);
}

TEST_F(ASCIIDefineTest, SpinNeverGoesBelowOne) {
  WriteLayouts({Layout("txt", data.path())});
  Editor e = Open();
  EXPECT_EQ(e.controls().startRow, "2");
  // Starting at 2, the first click gives 1 and the other two change nothing.
  e.UpDown1_DownClick();
  e.UpDown1_DownClick();
  e.UpDown1_DownClick();
  EXPECT_EQ(e.controls().startRow, "1");
  // Field 15 of the row is the start row; the buttons update the table at once, without
  // ControlsChanged.
  EXPECT_EQ(e.table()[0][15], "1");
  e.UpDown1_UpClick();
  EXPECT_EQ(e.table()[0][15], "2");
}

TEST_F(ASCIIDefineTest, SaveRefusesALayoutWithoutDateOrClose) {
  struct Case {
    std::vector<int> columns;
    const char* message;
  } cases[] = {{{1, 3, 4}, "One of the ASCII definitions does not include a Close."},
               {{3, 6}, "One of the ASCII definitions does not include a Date."}};
  for (const auto& c : cases) {
    // The faulty layout comes second, so a check of only the first or the selected row would miss
    // it.
    WriteLayouts({Layout("ok", data.path()), Layout("bad", data.path(), c.columns)});
    const std::string before = Layouts();
    rec.messages.clear();
    Editor e = Open();
    EXPECT_FALSE(e.cmdClose_Click());
    ASSERT_EQ(rec.messages.size(), 1u);
    // Compares the beginning only, as the message goes on after this sentence.
    EXPECT_EQ(rec.messages[0].rfind(c.message, 0), 0u);
    EXPECT_EQ(titles.back(), "ASCII Format Error:");
    EXPECT_EQ(Layouts(), before);
  }
}

TEST_F(ASCIIDefineTest, DeletingALayoutRepairsTheListFilesAtTheSave) {
  WriteLayouts({Layout("a", data.path()), Layout("b", data.path(), {1, 3, 6}), Layout("c", data.path(), {1, 4, 6})});
  // With row 1 deleted, B1 has to go and C2 moves from 2 to 1, while A0 lies before the gap and
  // stays. M1 has another tag and Lower has it in small letters, so neither counts as a layout
  // entry.
  const std::string rl = Entry("A0", "ASCII", "0") + Entry("B1", "ASCII", "1") + Entry("C2", "ASCII", "2") +
                         Entry("M1", "MS", "1") + Entry("Lower", "ascii", "2");
  std::ofstream(app.File("RL.txt"), std::ios::binary) << rl;
  // Each line names a further list by its number, so 3 leads to Favor3.txt. No file is written for
  // 7, and the save must get past that without an error.
  std::ofstream(app.File("Favor.txt"), std::ios::binary) << "0,\"Favorites\"\r\n3,\"Other\"\r\n7,\"Gone\"\r\n";
  std::ofstream(app.File("Favor3.txt"), std::ios::binary) << Entry("C2", "ASCII", "2") + Entry("B1", "ASCII", "1");
  Settings().SaveSetting("File", "ComboType.ListIndex", "1");
  Editor e = Open();
  // Answering No to the warning must leave all three layouts in place.
  answer = vbNo;
  e.cmdDelete_Click();
  EXPECT_EQ(e.names().size(), 3u);
  answer = vbYes;
  e.cmdDelete_Click();
  EXPECT_EQ(titles.back(), "Delete Implication Warning");
  ASSERT_EQ(e.names(), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(e.selected(), 0);
  // Nothing changes on disk before the save.
  EXPECT_EQ(ReadAll(app.File("RL.txt")), rl);
  ASSERT_TRUE(e.cmdClose_Click());
  EXPECT_EQ(ReadAll(app.File("RL.txt")),
            Entry("A0", "ASCII", "0") + Entry("C2", "ASCII", "1") + Entry("M1", "MS", "1") + Entry("Lower", "ascii", "2"));
  EXPECT_EQ(ReadAll(app.File("Favor3.txt")), Entry("C2", "ASCII", "1"));
  EXPECT_EQ(Layouts(), FormatASCIIDefLine(Layout("a", data.path())) + FormatASCIIDefLine(Layout("c", data.path(), {1, 4, 6})));
  EXPECT_TRUE(rec.errors.empty());
}

// Two deletes at one save: every entry keeps naming the layout it named, whatever form its
// "E" had; an "E" that names no layout (1e400) stays as it is and stops nothing.
TEST_F(ASCIIDefineTest, RepairAtTheSaveKeepsWhatEveryEntryNames) {
  // Values with a double quote inside stand bare, as a hand-edited list may have them.
  const std::string kBareQuote =
      "Q\"uote,\"\",\"\",Q\"uote,\"\",\"\",\"/data/\",\"MS\",Q\"uote.txt,\"\",\"7\",\"\",\"\",\"\"\r\n";
  WriteLayouts({Layout("a", data.path()), Layout("b", data.path()), Layout("c", data.path()), Layout("d", data.path())});
  // The row numbers are written in several forms: 2.5 counts as row 2, 1.4 as row 1 and " 3" as
  // row 3. 1e400 is too large for a double and cannot be a row.
  std::ofstream(app.File("RL.txt"), std::ios::binary)
      << Entry("Huge", "ASCII", "1e400") + Entry("A", "ASCII", "0") + Entry("C", "ASCII", "2.5") +
             Entry("D", "ASCII", " 3") + Entry("B", "ASCII", "1.4") + kBareQuote;
  Settings().SaveSetting("File", "ComboType.ListIndex", "1");
  Editor e = Open();
  e.cmdDelete_Click();  // "b", row 1
  e.ComboType_Click(1);
  // Row 1 now is what was row 2 in the files on disk. The repair has to follow both deletes in
  // order: D goes from 3 to 2 and then to 1, while C is at 1 by the second delete and goes away.
  e.cmdDelete_Click();  // "c", row 1 of what is left
  ASSERT_EQ(e.names(), (std::vector<std::string>{"a", "d"}));
  ASSERT_TRUE(e.cmdClose_Click());
  // "2.5" was row 2 ("c"), " 3" row 3 ("d", now row 1); the quote is kept by a bare value.
  EXPECT_EQ(ReadAll(app.File("RL.txt")),
            Entry("Huge", "ASCII", "1e400") + Entry("A", "ASCII", "0") + Entry("D", "ASCII", "1") + kBareQuote);
  EXPECT_TRUE(rec.errors.empty());
}

// A list that cannot be repaired stops the save before any file is written.
TEST_F(ASCIIDefineTest, AListThatCannotBeRepairedStopsTheWholeSave) {
  WriteLayouts({Layout("a", data.path()), Layout("b", data.path())});
  const std::string layouts = Layouts();
  const std::string rl = Entry("B", "ASCII", "1");
  std::ofstream(app.File("RL.txt"), std::ios::binary) << rl;
  // The number 1e400 leads to no list and is passed over without an error of its own, so the
  // reading goes on to list 2, which is the one that fails.
  std::ofstream(app.File("Favor.txt"), std::ios::binary) << "0,\"Favorites\"\r\n1e400,\"Odd\"\r\n2,\"Short\"\r\n";
  // The second entry ends after three of its 14 values, so reading runs into the end of the file.
  const std::string cut = Entry("B", "ASCII", "1") + "\"only\",\"three\",\"values\"\r\n";
  std::ofstream(app.File("Favor2.txt"), std::ios::binary) << cut;
  Editor e = Open();
  e.cmdDelete_Click();
  EXPECT_FALSE(e.cmdClose_Click());
  EXPECT_EQ(Layouts(), layouts);
  // RL.txt could have been repaired by itself. That it is untouched shows that all lists are
  // worked out before the first one is written.
  EXPECT_EQ(ReadAll(app.File("RL.txt")), rl);
  EXPECT_EQ(ReadAll(app.File("Favor2.txt")), cut);
  ASSERT_EQ(rec.errors.size(), 1u);
  EXPECT_EQ(rec.errors[0].number, kErrInputPastEnd);
}

TEST_F(ASCIIDefineTest, DeleteThenCancelLeavesLayoutsAndListFilesAsTheyWere) {
  WriteLayouts({Layout("a", data.path()), Layout("b", data.path())});
  const std::string layouts = Layouts();
  const std::string rl = Entry("B1", "ASCII", "1");
  std::ofstream(app.File("RL.txt"), std::ios::binary) << rl;
  Editor e = Open();
  e.cmdDelete_Click();
  // Closing without a save drops the pending deletes together with the table in memory.
  e.Form_Unload();
  EXPECT_EQ(ReadAll(app.File("RL.txt")), rl);
  EXPECT_EQ(Layouts(), layouts);
  EXPECT_TRUE(e.table().empty());
}

TEST_F(ASCIIDefineTest, DeletingTheOnlyLayoutEmptiesTheListAndTheSaveRemovesTheFile) {
  WriteLayouts({Layout("a", data.path())});
  std::ofstream(app.File("Favor.txt"), std::ios::binary) << "0,\"Favorites\"\r\n";
  Editor e = Open();
  e.cmdDelete_Click();
  EXPECT_TRUE(e.names().empty());
  EXPECT_EQ(e.selected(), -1);
  // With no layout left the controls go to all columns skipped and "as one" switched on, not back
  // to the initial settings of an empty file.
  EXPECT_EQ(e.controls().columns, (std::array<int, 10>{}));
  EXPECT_TRUE(e.controls().asOne);
  // Without a selection the click must only give a message.
  e.cmdDelete_Click();
  EXPECT_EQ(rec.messages.back(), "No item to delete.");
  // A layout added now starts with all columns "Skip" and cannot be saved as it is.
  replies = {"txt"};
  e.cmdAdd_Click();
  EXPECT_FALSE(e.cmdClose_Click());
  EXPECT_EQ(rec.messages.back().rfind("One of the ASCII definitions does not include a Date.", 0), 0u);
  LayoutControls c = e.controls();
  // A date and a close are enough to make the layout valid; ControlsChanged then puts them into
  // its row.
  c.columns[0] = 1;
  c.columns[1] = 6;
  e.ControlsChanged(c);
  answer = vbYes;
  e.cmdDelete_Click();
  ASSERT_TRUE(e.cmdClose_Click());
  // An empty list is saved by removing the file, and the stored index becomes -1.
  EXPECT_FALSE(FileExists(app.File("ASCIIDef.txt")));
  EXPECT_EQ(Settings().GetSetting("File", "ComboType.ListIndex", ""), "-1");
}

TEST_F(ASCIIDefineTest, UnavailableFolderKeepsTheShownOneWhichTheSaveStores) {
  WriteLayouts({Layout("a", "/no/such/folder")});
  Editor e = Open();
  // The layout's folder does not exist, so the controls go on showing the application folder, and
  // the save then replaces the stored folder with it.
  EXPECT_EQ(e.controls().folder, app.path().substr(0, app.path().size() - 1));
  ASSERT_TRUE(e.cmdClose_Click());
  EXPECT_NE(Layouts().find("\"" + app.path().substr(0, app.path().size() - 1) + "\""), std::string::npos);
  EXPECT_FALSE(e.Drive1_Change("/no/such/drive"));
  EXPECT_EQ(rec.messages.back(), "Drive Unavailable");
  EXPECT_EQ(titles.back(), "Drive Error");
}

TEST_F(ASCIIDefineTest, PreviewShowsTheFirstThirtyLinesOfTheFirstMatchingFile) {
  std::string text;
  for (int i = 1; i <= 40; ++i) text += "line " + std::to_string(i) + "\n";
  // The upper-case ending shows that the type is matched in any case, and the bare line feeds that
  // the preview turns them into CR LF. a.txt must win because its name comes first, although it is
  // written later.
  std::ofstream(data.File("b.TXT"), std::ios::binary) << text;
  std::ofstream(data.File("a.txt"), std::ios::binary) << "only\r\nlast";
  std::ofstream(data.File("c.csv"), std::ios::binary) << "x";
  WriteLayouts({Layout("txt", data.path()), Layout("dat", data.path())});
  Editor e = Open();
  const std::string folder = data.path();
  EXPECT_EQ(e.preview().caption, "Sample File [a.txt] Contents from " + folder);
  // The last line has no line end in the file; the preview adds one.
  EXPECT_EQ(e.preview().text, "only\r\nlast\r\n");
  std::filesystem::remove(data.File("a.txt"));
  // The preview is not tied to the disk: the change of folder, even to the same one, makes it look
  // for a file again.
  e.Dir1_Change(folder);
  EXPECT_EQ(e.preview().caption, "Sample File [b.TXT] Contents from " + folder);
  EXPECT_EQ(std::count(e.preview().text.begin(), e.preview().text.end(), '\n'), 30);
  EXPECT_EQ(e.preview().text.rfind("line 30\r\n"), e.preview().text.size() - 9);
  e.ComboType_Click(1);
  // No file matches "dat", so the caption leaves out the bracketed name and the text is empty.
  EXPECT_EQ(e.preview().caption, "Sample File Contents from " + folder);
  EXPECT_EQ(e.preview().text, "");
}

TEST_F(ASCIIDefineTest, ListFileCutShortKeepsItsContents) {
  const std::string path = app.File("RL.txt");
  // The first entry is complete and its row 3 would become 2, but the second has only four of 14
  // values. The file may be rewritten only after all of it has been read, so the first entry must
  // keep its 3.
  const std::string text = Entry("A", "ASCII", "3") + "\"only\",\"four\",\"values\",\"here\"\r\n";
  std::ofstream(path, std::ios::binary) << text;
  EXPECT_FALSE(ASCIIDefine::FixFilesASCIITypeDelete(path, 1));
  EXPECT_EQ(ReadAll(path), text);
  ASSERT_EQ(rec.errors.size(), 1u);
  EXPECT_EQ(rec.errors[0].where, "ASCIIDefine: FixFilesASCIITypeDelete: ");
}

}  // namespace
}  // namespace vantaro
