/*
 * Writes small TC databases into a temporary folder, lists them with GetDirTC2000v3 or LoadDIR,
 * loads their price files with LoadFile, and compares the results with the bars written. A
 * database is a BASENAME file of symbols and one NDX file per symbol, in a subfolder named after
 * the symbol's first letter. The folder and file name of a listed row are what a load request
 * needs, so one test goes from list to load. The recorder collects messages, errors, progress and
 * events. RetrieveDateRange is global and decides whether a listing also reads first and last
 * dates, so it must be set before List is called.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/vb.h"
#include "common/vb_error.h"
#include "data/load_routines.h"
#include "data/source_table.h"
#include "fixtures.h"
#include "source_fixtures.h"
#include "test_support.h"

namespace vantaro {
namespace {

using fixtures::Bar;
using fixtures::MakeDate;
using fixtures::Tc2000Security;

// Expected values are mostly taken from the bars returned here instead of being written out as
// constants, so a test has to keep its copy.
std::vector<Bar> Daily(int count, double first = MakeDate(2001, 1, 2)) {
  fixtures::HistoryOptions o;
  o.count = count;
  o.firstDate = first;
  o.seed = 7;
  return fixtures::GenerateHistory(o);
}

class Tc2000Test : public ::testing::Test {
 protected:
  // The symbol's first letter is the subfolder: "XY" asks for X/XY.NDX. A period count of 0 and
  // the absence of dates put no limit on the load.
  PPV Request(const std::string& symbol) {
    PPV ppv;
    ppv[PPVFormat] = "TC";
    ppv[PPVFilePath] = dir.path() + symbol.substr(0, 1) + "/";
    ppv[PPVFilename] = symbol + ".NDX";
    ppv[PPVLoadPeriods] = 0;
    ppv[PPVTimePeriod] = "d";
    ppv[PPVNumberofPeriods] = 1;
    return ppv;
  }
  // The request is taken by value, so whatever the load writes into it stays out of the caller's
  // copy.
  PriceSeries Load(PPV ppv, int16_t showProgress = 1) {
    PriceSeries s;
    LoadRoutines::LoadFile(ppv, s, showProgress);
    return s;
  }
  FileList List(int32_t& count) {
    std::string folder = dir.path();
    FileList list;
    LoadRoutines::GetDirTC2000v3(folder, list, count);
    return list;
  }
  // Writes the bytes as given, so a test decides on line ends and on a missing or wrong count line
  // itself.
  void WriteBasename(const std::string& text) {
    fixtures::WriteBytes(dir.File("BASENAME"), std::vector<uint8_t>(text.begin(), text.end()));
  }

  vantaro::testing::Recorder rec;
  vantaro::testing::TempFolder dir;
};

TEST_F(Tc2000Test, ListsSymbolsWithAPriceFileAndADescription) {
  Tc2000Security ibm{"ibm", "Intl Business Machines", false, 6, Daily(30)};
  Tc2000Security blank{"BLNK", "", false, 6, Daily(3)};
  Tc2000Security nodesc{"ZZ", "", true, 6, Daily(3)};
  fixtures::WriteTc2000Folder(dir.path(), {ibm, blank, nodesc});
  // The first line is the number of symbols and each later line is one symbol. GONE has no price
  // file and ZZ no description record, so both are left out. BLNK has an empty description and is
  // kept with a placeholder, and the text behind its name is ignored.
  WriteBasename("4\r\nibm\r\nGONE\r\nBLNK     extra\r\nZZ\r\n");
  // Starts at -1 so that a listing which never sets the count is noticed.
  int32_t count = -1;
  FileList list = List(count);
  ASSERT_EQ(count, 2);
  ASSERT_EQ(list.RowCount(), 2);
  EXPECT_EQ(list.Row(1)[1], "Intl Business Machines");
  // The symbol and file name are listed in capitals, while the folder keeps the lower-case letter
  // it has on disk.
  EXPECT_EQ(list.Row(1)[4], "IBM");
  EXPECT_EQ(list.Row(1)[9], "IBM.NDX");
  EXPECT_EQ(list.Row(1)[7], dir.path() + "i/");
  EXPECT_EQ(list.Row(1)[8], "TC");
  EXPECT_TRUE(list.Row(1)[5].empty());
  EXPECT_EQ(list.Row(2)[1], " <no description>");
  EXPECT_TRUE(rec.messages.empty());

  // The row loads through its folder and name, whatever their letter case.
  PPV ppv = Request("i");
  ppv[PPVFilePath] = list.Row(1)[7];
  ppv[PPVFilename] = list.Row(1)[9];
  const PriceSeries s = Load(ppv);
  ASSERT_EQ(s.BarCount(), 30);
  EXPECT_EQ(s.D[1], ibm.bars[0].date);
  // The file holds prices in single precision, so the expected value must pass through float
  // before it is scaled by 10000. Computed from the double it could differ in the last digits.
  EXPECT_EQ(s.C[30], CLng(static_cast<float>(ibm.bars[29].close) * 10000.0));
  EXPECT_EQ(s.O[2], CLng(static_cast<float>(ibm.bars[1].open) * 10000.0));
  EXPECT_EQ(s.V[3], CLng(static_cast<float>(ibm.bars[2].volume)));

  // With the flag on, columns 5 and 6 carry the dates of the first and last bar; before this,
  // column 5 was empty.
  LoadRoutines::RetrieveDateRange = true;
  list = List(count);
  EXPECT_EQ(list.Row(1)[5], FormatDateDMY(ibm.bars.front().date));
  EXPECT_EQ(list.Row(1)[6], FormatDateDMY(ibm.bars.back().date));
}

TEST_F(Tc2000Test, ADamagedBasenameKeepsTheRowsBeforeTheFailure) {
  fixtures::WriteTc2000Folder(dir.path(), {{"AA", "Alpha", false, 6, Daily(3)}});
  // A count larger than the lines present fails once the lines run out, and AA, already listed,
  // remains. A count of 1 reads one line only, so in the last row the empty symbol uses it up and
  // AA is not reached.
  struct Case {
    std::string text;
    int rows;
    bool message;
  } cases[] = {
      {"2000000000\r\nAA\r\n", 1, true},  // a count far beyond the lines: no allocation for it
      {"-3\r\nAA\r\n", 0, true},
      {"", 0, false},
      {"1\r\n\r\nAA\r\n", 0, false},  // an empty symbol line is a symbol without a file
  };
  for (const Case& c : cases) {
    rec.messages.clear();
    WriteBasename(c.text);
    int32_t count = -1;
    FileList list = List(count);
    EXPECT_EQ(count, c.rows) << c.text;
    EXPECT_EQ(list.RowCount(), c.rows);
    EXPECT_EQ(rec.messages.size(), c.message ? 1u : 0u) << c.text;
  }
  std::filesystem::remove(dir.File("BASENAME"));
  int32_t count = -1;
  List(count);
  EXPECT_EQ(count, 0);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages[0], "File not found (53).");
}

TEST_F(Tc2000Test, StartByCountByDateAndEndStop) {
  const std::vector<Bar> bars = Daily(500);
  fixtures::WriteTc2000Folder(dir.path(), {{"XY", "X", false, 6, bars}});
  PPV ppv = Request("XY");
  // Asking for 10 periods loads 20 bars, the last ones of the 500. The first therefore has index
  // 500 - 20 = 480, and the exact cut is not made by this load.
  ppv[PPVLoadPeriods] = 10;
  PriceSeries s = Load(ppv);
  ASSERT_EQ(s.BarCount(), 20);  // records 481 to 500
  EXPECT_EQ(s.D[1], bars[480].date);

  ppv = Request("XY");
  // A start before the first record begins at the first record.
  ppv[PPVStartDate] = Variant::Date(bars[0].date - 30);
  ppv[PPVEndDate] = Variant::Date(bars[99].date);
  s = Load(ppv);
  ASSERT_GE(s.BarCount(), 101);
  EXPECT_EQ(s.D[1], bars[0].date);
  // Reading goes on until a bar lies more than one day past the end date, and that bar is kept. So
  // the last bar is beyond the mark, the one before it is not, and there is at least one more than
  // the 100 asked for.
  EXPECT_GT(s.D[s.BarCount()], bars[99].date + 1);
  EXPECT_LE(s.D[s.BarCount() - 1], bars[99].date + 1);

  ppv = Request("XY");
  ppv[PPVStartDate] = Variant::Date(bars[300].date);
  s = Load(ppv);
  // The start is found approximately: it may come up to 30 bars early but not late, since bars
  // missing at the front could not be made good afterwards.
  EXPECT_LE(s.D[1], bars[300].date);
  EXPECT_GE(s.D[1], bars[270].date);
  EXPECT_EQ(s.D[s.BarCount()], bars[499].date);
}

TEST_F(Tc2000Test, ProgressOnlyWhenAskedFor) {
  fixtures::WriteTc2000Folder(dir.path(), {{"XY", "X", false, 6, Daily(5)}});
  EXPECT_EQ(Load(Request("XY"), 0).BarCount(), 5);
  EXPECT_TRUE(rec.progressMax.empty());
  EXPECT_TRUE(rec.progressValues.empty());
  EXPECT_EQ(Load(Request("XY"), 1).BarCount(), 5);
  // The maximum is set once, to the number of records, and the last value is 0, so the bar is left
  // cleared.
  EXPECT_EQ(rec.progressMax, std::vector<int32_t>{5});
  EXPECT_EQ(rec.progressValues.back(), 0);
}

TEST_F(Tc2000Test, PriceFieldsOutOfRangeAndShortRecords) {
  std::vector<Bar> bars = Daily(3);
  // 1e-9 scaled by 10000 is far below one unit and is stored as 0.
  bars[0].open = 1e-9;
  bars[1].high = 3e9;  // beyond any price: damage, read as no price
  // Close to the highest price that fits: 214748 times 10000 is 2147480000, just below the 32-bit
  // limit of 2147483647.
  bars[2].close = 214748;
  fixtures::WriteTc2000Folder(dir.path(), {{"XY", "X", false, 6, bars}});
  PriceSeries s = Load(Request("XY"));
  ASSERT_EQ(s.BarCount(), 3);
  EXPECT_EQ(s.O[1], 0);
  EXPECT_EQ(s.H[2], 0);
  EXPECT_EQ(s.C[3], 2147480000);
  // Five fields: the record holds no open, which reads as 0 rather than the next date.
  fixtures::WriteTc2000Folder(dir.path(), {{"XY", "X", false, 5, Daily(3)}});
  s = Load(Request("XY"));
  ASSERT_EQ(s.BarCount(), 3);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(s.O[i], 0);
  EXPECT_GT(s.C[3], 0);
  EXPECT_TRUE(rec.errors.empty());
}

TEST_F(Tc2000Test, ARecordCutShortAtTheEndIsNoBar) {
  // A crash while a record is written leaves part of it: it is no bar (its open and volume
  // would read as 0), in the load and in the list's last date alike.
  const std::vector<Bar> bars = Daily(3);
  // Six four-byte fields make a record of 24 bytes, so each of these cuts leaves the third record
  // incomplete and the first two whole. Some end between fields and some inside one.
  for (const size_t cut : {3u, 5u, 8u, 13u, 23u}) {
    fixtures::WriteTc2000Folder(dir.path(), {{"XY", "X", false, 6, bars}});
    auto bytes = fixtures::Tc2000NdxBytes({"XY", "X", false, 6, bars});
    bytes.resize(bytes.size() - cut);
    // Overwrites the price file alone; BASENAME stays, so the symbol can still be listed.
    fixtures::WriteBytes(dir.File("X/XY.NDX"), bytes);
    const PriceSeries s = Load(Request("XY"));
    ASSERT_EQ(s.BarCount(), 2) << cut;
    EXPECT_EQ(s.D[2], bars[1].date) << cut;
    LoadRoutines::RetrieveDateRange = true;
    int32_t count = 0;
    const FileList list = List(count);
    LoadRoutines::RetrieveDateRange = false;
    ASSERT_EQ(count, 1) << cut;
    EXPECT_EQ(list.Row(1)[6], FormatDateDMY(bars[1].date)) << cut;
  }
  EXPECT_TRUE(rec.errors.empty());
}

TEST_F(Tc2000Test, DatesAcross2000AndPricesBelowZero) {
  // Dates from 2000 on are stored with their century digit (2000-01-03 is 1000103), and the
  // whole number is the date: cut to six digits it would be month 1 of 2010, day 0.
  std::vector<Bar> bars = Daily(120, MakeDate(1999, 10, 1));
  bars[50].low = -2.5;
  bars[51].close = -0.75;
  fixtures::WriteTc2000Folder(dir.path(), {{"XY", "X", false, 6, bars}});
  const PriceSeries s = Load(Request("XY"));
  ASSERT_EQ(s.BarCount(), 120);
  for (int i = 1; i <= 120; ++i) ASSERT_EQ(s.D[i], bars[static_cast<size_t>(i - 1)].date) << i;
  // Prices keep their sign through the scaling: -2.5 times 10000 is -25000. Input index 50 is bar
  // 51.
  EXPECT_EQ(s.L[51], -25000);
  EXPECT_EQ(s.C[52], -7500);
  LoadRoutines::RetrieveDateRange = true;
  int32_t count = 0;
  const FileList list = List(count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(list.Row(1)[5], FormatDateDMY(bars.front().date));
  EXPECT_EQ(list.Row(1)[6], FormatDateDMY(bars.back().date));
  LoadRoutines::RetrieveDateRange = false;
}

TEST_F(Tc2000Test, FailuresReportAndComeBackEmpty) {
  // A header that declares 0 fields per record ends in a division by zero. It must be reported
  // under the loader's own name and leave an emptied series, with slot 0 alone.
  struct Case {
    const char* what;
    Tc2000Security sec;
    int number;
  } cases[] = {
      {"no fields", {"XY", "X", false, 0, {}}, kErrDivisionByZero},
  };
  for (const Case& c : cases) {
    rec.errors.clear();
    fixtures::WriteTc2000Folder(dir.path(), {c.sec});
    const PriceSeries s = Load(Request("XY"));
    EXPECT_EQ(s.BarCount(), 0) << c.what;
    EXPECT_EQ(s.D.size(), 1u);
    ASSERT_EQ(rec.errors.size(), 1u) << c.what;
    EXPECT_EQ(rec.errors[0].where, "LoadWindow: LoadFileTC2000");
    EXPECT_EQ(rec.errors[0].number, c.number) << c.what;
  }
  // A missing file: only the caller's load error.
  rec.errors.clear();
  EXPECT_EQ(Load(Request("QQ")).BarCount(), 0);
  EXPECT_TRUE(rec.errors.empty());
  // A file that ends inside its header holds no record and is no failure.
  rec.errors.clear();
  // Round brackets make this 20 bytes of value 6; braces would make two elements. The folder X
  // exists already from the case above.
  fixtures::WriteBytes(dir.File("X/XY.NDX"), std::vector<uint8_t>(20, 6));
  EXPECT_EQ(Load(Request("XY")).BarCount(), 0);
}

TEST_F(Tc2000Test, AbortEmptiesTheSeries) {
  fixtures::WriteTc2000Folder(dir.path(), {{"XY", "X", false, 6, Daily(50)}});
  // The abort comes at the tenth event, while the 50 bars are being read. Exactly ten events show
  // that reading stopped there, and the bars read so far are thrown away.
  rec.abortAfterEvents = 10;
  const PriceSeries s = Load(Request("XY"));
  EXPECT_EQ(s.BarCount(), 0);
  EXPECT_EQ(rec.events, 10);
}

TEST_F(Tc2000Test, ASymbolNeverNamesAFileOutsideTheDatabase) {
  // With the first letter as subfolder, "../ev" would lead to db/./../ev.NDX, which is this very
  // file. It exists and is readable, so its absence from the list is due to the name and not to a
  // missing file.
  fixtures::WriteBytes(dir.File("ev.NDX"), fixtures::Tc2000NdxBytes({"ev", "Outside", false, 6, Daily(3)}));
  std::filesystem::create_directories(dir.File("db/x"));
  fixtures::WriteBytes(dir.File("db/x/x.NDX"), fixtures::Tc2000NdxBytes({"x", "Inside", false, 6, Daily(3)}));
  const std::string names = "3\r\n../ev\r\n/tmp/ev\r\nx\r\n";
  fixtures::WriteBytes(dir.File("db/BASENAME"), std::vector<uint8_t>(names.begin(), names.end()));
  std::string folder = dir.File("db");
  FileList list;
  int32_t count = 0;
  LoadRoutines::GetDirTC2000v3(folder, list, count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(list.Row(1)[4], "X");
}

TEST_F(Tc2000Test, ScanListsTheDatabase) {
  fixtures::WriteTc2000Folder(dir.path(), {{"AB", "Alpha Beta", false, 6, Daily(3)}});
  // The scan must recognise the database by this file in any letter case.
  std::filesystem::rename(dir.File("BASENAME"), dir.File("Basename"));
  std::string folder = dir.path();
  FileList list;
  LoadRoutines::LoadDIR(folder, list);
  ASSERT_EQ(list.RowCount(), 1);
  // LoadDIR also counts what it found by kind of source, and slot 7 is the one for this format.
  EXPECT_EQ(LoadRoutines::SourceCount[7], 1);
}

}  // namespace
}  // namespace vantaro
