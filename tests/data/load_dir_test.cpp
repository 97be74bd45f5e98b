/*
 * Scans temporary folders with LoadDIR and checks the rows it lists, the count for each source
 * slot and the status texts it sends to the user interface hooks. The fixture registers a
 * recording interface before a test and withdraws it afterwards, and Scan hands LoadDIR a copy of
 * the folder path so that the separator it adds can be checked. Later tests copy the cells of a
 * listed row into a PPV request and load it through LoadFile, which ties the list to the readers.
 * SourceCount, TC2000Available, ASCIITypeTable, ODMVersion and Settings live outside the fixture,
 * so values set in one step are still there in the next.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "data/ascii_layouts.h"
#include "fixtures.h"
#include "data/source_table.h"
#include "data/ts_option.h"
#include "pipeline_test_support.h"

namespace vantaro {
namespace {

using namespace LoadRoutines;

// Records what the scan writes to the Open window and answers the version dialog.
struct RecordingUi : LoadWindowHooks {
  std::vector<std::string> panel1;
  std::string panel2;
  std::string folder;
  // Returned by ShowTSOption as the chosen version. In the version cases 35 and 40 end up in the
  // settings, while 0 leaves the setting absent.
  int tsAnswer = 0;
  int tsShown = 0;
  void SetStatusPanel(int panel, const std::string& text) override {
    // Texts for panel 1 pile up in order, so a test can check the sequence; a text for another
    // panel replaces the one before it.
    if (panel == 1) panel1.push_back(text);
    else panel2 = text;
  }
  std::string FolderListPath() override { return folder; }
  int ShowTSOption() override {
    ++tsShown;
    return tsAnswer;
  }
};

class LoadDirTest : public testing::PipelineTest {
 protected:
  void SetUp() override {
    PipelineTest::SetUp();
    SetLoadUi(&ui);
    TC2000Available = false;
    dir = appDir / "prices";
    std::filesystem::create_directories(dir);
    ui.folder = dir.string();
  }
  void TearDown() override {
    // The registered pointer refers to a member of this fixture, so it has to be withdrawn before
    // the fixture object is destroyed.
    SetLoadUi(nullptr);
    TC2000Available = false;
    PipelineTest::TearDown();
  }
  void Touch(const std::string& name) { std::ofstream(dir / name) << "x"; }
  // Returns the path as LoadDIR left it. The member dir keeps its form without a closing
  // separator, which is why expected paths add "/" themselves.
  std::string Scan(FileList& list) {
    std::string folder = dir.string();
    LoadDIR(folder, list);
    return folder;
  }
  RecordingUi ui;
  std::filesystem::path dir;
};

TEST_F(LoadDirTest, EmptyFolder) {
  FileList list;
  // A row left from earlier use shows that a scan replaces the list even when it finds nothing:
  // one row before, none after.
  list.AddRow()[1] = "stale";
  EXPECT_EQ(Scan(list), dir.string() + "/");
  EXPECT_EQ(list.RowCount(), 0);
  for (int slot = 1; slot <= 13; ++slot) EXPECT_EQ(SourceCount[slot], 0);
  EXPECT_EQ(ui.panel2, " File List contains 0 entries");
  EXPECT_TRUE(ui.panel1.empty());
}

// The files are created with x.kvs first and ticlist.dat last, yet the texts run from AIQ to KVS,
// so the order comes from the slots and not from the folder. Comparing the whole vector also
// catches a text that is missing or shown twice.
TEST_F(LoadDirTest, ProbesRunInSlotOrder) {
  // One file of each later source (names in other letter cases), plus hidden and folder decoys.
  for (const char* name : {"x.kvs", "a.HQT", "b.ewo", "c.TTD", "basename", "d.pro", "ticlist.dat"}) Touch(name);
  Touch(".hidden.PRO");
  std::filesystem::create_directories(dir / "sub.ewo");
  TC2000Available = false;
  Touch("TC2000.EXE");
  FileList list;
  Scan(list);
  const std::vector<std::string> expected = {
      " Loading AIQ File List",          " Loading KR Final Market (*.PRO) File List", " Loading Telechart 2000 File List",
      " Loading TechTools File List",    " Loading TradeStation Link File List",       " Loading Telescan File List",
      " Loading KVS File List"};
  EXPECT_EQ(ui.panel1, expected);
}

// A stored 35 or 40 is used without asking. An absent setting or "1" brings up the dialog, and its
// answer is saved and used at once: "1" with answer 40 lists v4.0 and leaves "40". A stored "77"
// neither asks nor lists anything, and stays as it is.
TEST_F(LoadDirTest, TradeStationVersionChoice) {
  Touch("MASTER.OMG");
  struct Case {
    const char* stored;  // "" for none
    int answer;
    int shown;
    const char* listed;  // status text of the Omega list, "" for none
    const char* storedAfter;
  } cases[] = {
      {"", 0, 1, "", ""},
      {"", 35, 1, " Loading Omega Datamanager v3.5 File List", "35"},
      {"1", 40, 1, " Loading Omega Datamanager v4.0 File List", "40"},
      {"35", 40, 0, " Loading Omega Datamanager v3.5 File List", "35"},
      {"40", 0, 0, " Loading Omega Datamanager v4.0 File List", "40"},
      {"77", 0, 0, "", "77"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // Each case must start without the version saved by the one before; the second case leaves
    // "35", which would keep the dialog of the third from showing.
    Settings().DeleteSection("File");
    if (*c.stored) Settings().SaveSetting("File", "ODM Version", c.stored);
    ui.panel1.clear();
    ui.tsShown = 0;
    ui.tsAnswer = c.answer;
    FileList list;
    Scan(list);
    EXPECT_EQ(ui.tsShown, c.shown);
    if (*c.listed) {
      EXPECT_EQ(ui.panel1, std::vector<std::string>{c.listed});
    } else {
      EXPECT_TRUE(ui.panel1.empty());
    }
    EXPECT_EQ(Settings().GetSetting("File", "ODM Version", ""), c.storedAfter);
  }
}

// The dialog works with positions, the settings with versions: position 0 is stored as "35", and a
// stored "40" comes back as position 1. FormLoad also copies the stored version into ODMVersion.
TEST_F(LoadDirTest, TsOptionDialogLogic) {
  EXPECT_EQ(TSOption::FormLoad(), 0);
  TSOption::BtnOKClick(0);
  EXPECT_EQ(Settings().GetSetting("File", "ODM Version"), "35");
  Settings().SaveSetting("File", "ODM Version", "40");
  EXPECT_EQ(TSOption::FormLoad(), 1);
  EXPECT_EQ(ODMVersion, 40);
}

TEST_F(LoadDirTest, TextLayoutProbe) {
  const auto data = appDir / "DATA";
  const auto stocks = data / "STOCKS";
  // DATABASE begins with the letters of DATA, so a plain prefix comparison would take it for a
  // sub-folder. With the separator in place, "DATA/" no longer matches it.
  const auto sibling = appDir / "DATABASE";
  for (const auto& d : {stocks, sibling}) std::filesystem::create_directories(d);
  // Each of the three folders holds a .prn file, so a false result for the .prn layouts comes from
  // the folder comparison and not from a lack of files.
  for (const auto& d : {data, stocks, sibling}) std::ofstream(d / "ibm.prn") << "x";
  // Cell 0 is the extension, cell 2 the folder, and cell 3 is "1" when sub-folders count too. The
  // other cells stay empty.
  auto layout = [](const std::string& ext, const std::string& folder, const std::string& sub) {
    ASCIITypeRow r{};
    r[0] = ext;
    r[2] = folder;
    r[3] = sub;
    return r;
  };
  struct Case {
    const char* what;
    ASCIIType table;
    std::filesystem::path scanned;
    bool expected;
  } cases[] = {
      {"no layout", {}, data, false},
      {"the empty row of an empty file", {ASCIITypeRow{}}, data, false},
      {"same folder, extension present", {layout("prn", data.string(), "0")}, data, true},
      {"layout folder in other letter case", {layout("prn", UCase(data.string()), "0")}, data, true},
      {"first layout matches, second has no files", {layout("prn", data.string(), "0"), layout("txt", data.string(), "0")}, data, true},
      {"second layout matches", {layout("txt", data.string(), "0"), layout("prn", data.string(), "0")}, data, true},
      {"sub-folder off", {layout("prn", data.string(), "0")}, stocks, false},
      {"sub-folder on", {layout("prn", data.string(), "1")}, stocks, true},
      {"sibling with a longer name", {layout("prn", data.string(), "1")}, sibling, false},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASCIITypeTable = c.table;
    std::string folder = c.scanned.string();
    EXPECT_EQ(ExistASCII(folder), c.expected);
    EXPECT_EQ(folder.back(), '/');
    // Calling back() on an empty string is undefined, so the cases with no layout or an empty row
    // are passed over. Where there is a layout, the probe also adds the separator to the folder
    // stored in the table.
    if (!ASCIITypeTable.empty() && !ASCIITypeTable[0][2].empty()) {
      EXPECT_EQ(ASCIITypeTable[0][2].back(), '/');
    }
  }
}

TEST_F(LoadDirTest, OneEntryAndTheMerge) {
  std::vector<fixtures::MsSecurity> ms(1);
  ms[0].name = "Only";
  ms[0].symbol = "ONE";
  ms[0].bars = {{DateSerial(2020, 1, 2), 10, 11, 9, 10, 100}, {DateSerial(2020, 1, 3), 10, 11, 9, 10, 100}};
  fixtures::WriteMetaStockFolder(dir.string(), ms);
  FileList list;
  Scan(list);
  ASSERT_EQ(list.RowCount(), 1);
  EXPECT_EQ(SourceCount[4], 1);
  EXPECT_EQ(ui.panel2, " File List contains 1 entry");
  EXPECT_EQ(list.Row(1)[8], "MS");

  // CSI (slot 2) rows come before MetaStock (slot 4) rows; each keeps its builder's order.
  std::vector<fixtures::CsiSecurity> csi(2);
  csi[0].name = "First";
  csi[1].name = "Second";
  for (auto& c : csi) c.bars = {{DateSerial(2020, 1, 2), 10, 11, 9, 10, 100}};
  fixtures::WriteCsiFolder(dir.string(), csi);
  // The copy keeps the symbol and bars of the first security; the new file number gives it a data
  // file of its own instead of sharing the first one's.
  ms.push_back(ms[0]);
  ms[1].fileNumber = 2;
  ms[1].name = "Two";
  fixtures::WriteMetaStockFolder(dir.string(), ms);
  // The list still holds the row of the first scan. Four rows, two CSI and two MetaStock, show
  // that it was replaced and not added to.
  Scan(list);
  ASSERT_EQ(list.RowCount(), 4);
  EXPECT_EQ(SourceCount[2], 2);
  EXPECT_EQ(SourceCount[4], 2);
  EXPECT_EQ(Trim(list.Row(1)[1]), "First");
  EXPECT_EQ(Trim(list.Row(2)[1]), "Second");
  EXPECT_EQ(Trim(list.Row(3)[1]), "Only");
  EXPECT_EQ(Trim(list.Row(4)[1]), "Two");
  EXPECT_EQ(list.Row(4)[7], dir.string() + "/");
  EXPECT_EQ(ui.panel1.back(), " Loading Metastock File List");
  EXPECT_EQ(ui.panel2, " File List contains 4 entries");
}

TEST_F(LoadDirTest, EveryShippedSampleLoadsWhole) {
  // The shipped folder, listed and loaded as the Open window does ("Load all", daily).
  struct Case {
    const char* file;
    int bars;
    const char* first;
    const char* last;  // of the loaded bars, to the minute
  } cases[] = {
      {"F001.DTA", 4200, "2007-06-01 00:00", ""},
      {"F002.DTA", 4000, "2005-03-01 00:00", ""},
      {"F1.DAT", 5000, "2001-01-02 00:00", ""},
      {"F2.DAT", 4000, "", ""},
      {"F3.DAT", 3600, "", ""},
      {"F4.DAT", 6000, "2001-01-02 00:00", ""},
      {"F5.DAT", 3900, "2023-01-03 10:00", ""},  // bars carry the time they end
      {"F6.DAT", 1500, "1997-06-02 00:00", "2003-02-28 00:00"},  // across 1999/2000
      {"F7.DAT", 3900, "2024-03-04 09:31", "2024-03-15 16:00"},  // one-minute bars with their times
  };
  dir = std::filesystem::path(VANTARO_SOURCE_SHARE) / "Samples";
  // The hook reports the folder separately from dir, so both have to be moved to the samples.
  ui.folder = dir.string();
  FileList list;
  Scan(list);
  ASSERT_EQ(list.RowCount(), static_cast<int32_t>(std::size(cases)));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    int32_t row = 0;
    // Rows are found by file name because their order depends on the source slots. They count from
    // 1, which leaves 0 free to mean not found.
    for (int32_t r = 1; r <= list.RowCount(); ++r)
      if (list.Row(r)[9] == c.file) row = r;
    ASSERT_NE(row, 0);
    const FileListRow& cells = list.Row(row);
    PPV p;
    p[PPVFormat] = cells[8];
    p[PPVSecurity] = Trim(cells[1]);
    p[PPVFilePath] = cells[7];
    p[PPVFilename] = cells[9];
    // List cells are text, while the reader wants a number here. For MetaStock rows this cell is
    // the count of fields in a record.
    p[PPVRL] = Val(cells[10]);
    p[PPVEndDate] = cells[6];
    p[PPVLoadPeriods] = 0;
    p[PPVTimePeriod] = std::string(cells[2]) == "I" ? "n" : "d";
    p[PPVNumberofPeriods] = 1;
    PriceSeries s;
    LoadFile(p, s, 0);
    ASSERT_EQ(s.BarCount(), c.bars);
    // The bar count is checked before and after the selection: with no period limit and a period
    // of one, SelectData must not drop or merge a bar.
    SelectData(p, s);
    ASSERT_EQ(s.BarCount(), c.bars);
    // Bars count from 1, so the first comparison is bar 2 with bar 1. A strict increase rules out
    // repeated times and a date put in the wrong century.
    for (int32_t i = 2; i <= s.BarCount(); ++i) ASSERT_GT(s.D[i], s.D[i - 1]) << i;
    if (*c.first) {
      EXPECT_EQ(FormatDate(s.D[1], "yyyy-mm-dd hh:nn"), c.first);
    }
    if (*c.last) {
      EXPECT_EQ(FormatDate(s.D[s.BarCount()], "yyyy-mm-dd hh:nn"), c.last);
    }
  }
  EXPECT_TRUE(messages.empty());
}

// 120 weekdays about one price from 2 January 1995 (a KVS file holds at least 99 records).
std::vector<fixtures::Bar> Flat(double price) {
  std::vector<fixtures::Bar> bars;
  // Weekday gives 1 for Sunday and 7 for Saturday. The loop runs on the number of bars collected,
  // not on days: from Monday 2 January 1995, 120 weekdays fill 24 weeks and end on 16 June.
  for (double d = DateSerial(1995, 1, 2); bars.size() < 120; d += 1)
    if (Weekday(d) != 1 && Weekday(d) != 7) bars.push_back({d, price, price + 1, price - 1, price, 100});
  return bars;
}

// Needs a file system that keeps names differing in case apart; elsewhere the second write would
// replace the first file and one row would be listed.
TEST_F(LoadDirTest, TwoFilesDifferingOnlyInCaseEachOpenTheirOwnFile) {
  struct Case {
    const char* upper;
    const char* lower;
    std::vector<uint8_t> (*bytes)(double price);
  } cases[] = {
      {"UPPER.PRO", "upper.pro",
       [](double p) { return fixtures::KrProBytes(Flat(p)); }},
      {"UPPER.KVS", "upper.kvs",
       [](double p) { return fixtures::KvsBytes(Flat(p), 100); }},
      {"UPPER.TTD", "upper.ttd",
       [](double p) { return fixtures::TtdBytes(Flat(p), 2); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.upper);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    fixtures::WriteBytes((dir / c.upper).string(), c.bytes(11));
    fixtures::WriteBytes((dir / c.lower).string(), c.bytes(22));
    FileList list;
    Scan(list);
    ASSERT_EQ(list.RowCount(), 2);
    // The two files hold flat prices of 11 and 22. If both rows opened the same file, the set
    // would merge the equal closes and have size 1.
    std::set<int32_t> closes;
    for (int r = 1; r <= 2; ++r) {
      const FileListRow& row = list.Row(r);
      PPV p;
      p[PPVFormat] = row[8];
      p[PPVFilePath] = row[7];
      p[PPVFilename] = row[9];
      p[PPVRL] = Val(row[10]);
      p[PPVLoadPeriods] = 0;
      p[PPVTimePeriod] = "d";
      p[PPVNumberofPeriods] = 1;
      PriceSeries s;
      LoadFile(p, s, 0);
      ASSERT_EQ(s.BarCount(), 120) << row[9];
      closes.insert(s.C[1]);
    }
    EXPECT_EQ(closes.size(), 2u);  // one row for each file, not both for one
  }
}

}  // namespace
}  // namespace vantaro
