/*
 * Writes small comma-separated price exports into a temporary folder and reads them back through
 * LoadRoutines, one file at a time as a PriceSeries or the whole folder as a FileList. Request
 * builds the settings, Load passes them to the reader, and the assertions then look at the series,
 * at what the reader wrote back into the settings and at what the recorder collected.
 * RetrieveDateRange and ASCIITypeTable are static, so a value set there holds beyond the call that
 * follows. Bars and list rows count from 1, while the generated bars count from 0.
 */
#include <gtest/gtest.h>

#include <cmath>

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

// The text goes out byte for byte, so a lone \r, a blank line or a missing last line break reaches
// the reader exactly as the test spells it.
void WriteText(const std::string& path, const std::string& text) {
  fixtures::WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<Bar> Intraday(int count) {
  fixtures::HistoryOptions o;
  o.count = count;
  o.firstDate = MakeDate(1998, 1, 5);
  o.minutesPerBar = 30;
  o.seed = 3;
  return fixtures::GenerateHistory(o);
}

class TslTest : public ::testing::Test {
 protected:
  // PPVE carries the number of bars wanted, and 0 asks for the whole file: with 12 records, 10
  // gives 10 bars and 0 gives 12.
  PPV Request(const std::string& file, Variant e = Variant(0)) {
    PPV ppv;
    ppv[PPVFormat] = "TSL";
    ppv[PPVFilePath] = dir.path();
    ppv[PPVFilename] = file;
    ppv[PPVE] = e;
    ppv[PPVLoadPeriods] = 0;
    ppv[PPVTimePeriod] = "n";
    ppv[PPVNumberofPeriods] = 1;
    return ppv;
  }
  // The settings come in by reference because the load writes to them: afterwards PPVE,
  // PPVStartDate and PPVEndDate describe the file, so tests must read them after this call.
  PriceSeries Load(PPV& ppv) {
    PriceSeries s;
    LoadRoutines::LoadFile(ppv, s, 1);
    return s;
  }
  FileList List(int32_t& count) {
    std::string folder = dir.path();
    FileList list;
    LoadRoutines::GetDirTSLink(folder, list, count);
    return list;
  }
  // Collects reported messages and errors, which lets a test tell a quiet result from a reported
  // failure.
  vantaro::testing::Recorder rec;
  vantaro::testing::TempFolder dir;
};

TEST_F(TslTest, ListsEveryExport) {
  const std::vector<Bar> bars = Intraday(12);
  WriteText(dir.File("ibm.ewo"), fixtures::TslText("IBM", bars));
  WriteText(dir.File("EMPTY.EWO"), "");
  int32_t count = -1;
  FileList list = List(count);
  ASSERT_EQ(count, 2);
  // EMPTY comes before IBM although it was written second, and the lower-case file name is listed
  // in capitals.
  const FileListRow& empty = list.Row(1);
  const FileListRow& ibm = list.Row(2);
  EXPECT_EQ(ibm[1], "IBM");
  EXPECT_EQ(ibm[4], "IBM");
  EXPECT_EQ(ibm[2], "n");
  EXPECT_EQ(ibm[9], "IBM.EWO");
  EXPECT_EQ(ibm[8], "TSL");
  EXPECT_EQ(ibm[11], "12");
  EXPECT_TRUE(ibm[5].empty());
  // A file without records leaves the count blank, not "0".
  EXPECT_TRUE(empty[11].empty());
  LoadRoutines::RetrieveDateRange = true;
  list = List(count);
  EXPECT_EQ(list.Row(2)[5], "05-Jan-1998");  // 05/01/1998, day first
  EXPECT_EQ(list.Row(2)[6], FormatDateDMY(bars.back().date));
  EXPECT_TRUE(list.Row(1)[5].empty());
  EXPECT_TRUE(list.Row(1)[6].empty());
}

TEST_F(TslTest, ADamagedExportKeepsItsRowWithoutDatesAndTheOthersListed) {
  WriteText(dir.File("a.ewo"), fixtures::TslText("A", Intraday(3)));
  // The first text has six fields where a record needs eight; the second has all eight, but 31
  // February is no date. Either way the row stays, its date is blank and nothing is reported.
  for (const char* bad : {"B,05/01/1998,09:30,1,1,1\r\n", "B,31/02/1998,09:30,1,1,1,1,1\r\n"}) {
    WriteText(dir.File("b.ewo"), bad);
    LoadRoutines::RetrieveDateRange = true;
    int32_t count = -1;
    FileList list = List(count);
    ASSERT_EQ(count, 2) << bad;
    EXPECT_FALSE(list.Row(1)[5].empty()) << bad;
    EXPECT_EQ(list.Row(2)[1], "B") << bad;
    EXPECT_EQ(list.Row(2)[5], "") << bad;
  }
  EXPECT_TRUE(rec.messages.empty());
  EXPECT_TRUE(rec.errors.empty());
}

TEST_F(TslTest, CountsAndLoads) {
  const std::vector<Bar> bars = Intraday(12);
  WriteText(dir.File("X.EWO"), fixtures::TslText("X", bars, true));
  PPV ppv = Request("X.EWO", Variant(10));
  PriceSeries s = Load(ppv);
  EXPECT_EQ(s.BarCount(), 10);

  ppv = Request("X.EWO", Variant(0));
  // A start date later than the whole file must not filter anything: all 12 bars load and the
  // entry is overwritten with the first bar's day.
  ppv[PPVStartDate] = "1-Jan-2005";
  s = Load(ppv);
  ASSERT_EQ(s.BarCount(), 12);
  EXPECT_EQ(ppv[PPVE].ValOf(), 12);
  EXPECT_EQ(ppv[PPVStartDate].DateSerial(), MakeDate(1998, 1, 5));
  // The request holds whole days while the bars carry a time, hence the floor.
  EXPECT_EQ(ppv[PPVEndDate].DateSerial(), std::floor(bars.back().date));
  EXPECT_NEAR(s.D[1], bars[0].date, 1e-6);
  // Prices are held as whole numbers scaled by 10000, so 10.5 becomes 105000; volumes are not
  // scaled.
  EXPECT_EQ(s.C[12], CLng(bars[11].close * 10000));
  EXPECT_EQ(s.V[12], CLng(bars[11].volume));

  // A count larger than the file holds: only the bars there are returned.
  ppv = Request("X.EWO", Variant(20));
  EXPECT_EQ(Load(ppv).BarCount(), 12);
  // 1e15 is far past the 32-bit range, so the wanted count has to be limited without raising an
  // overflow.
  ppv = Request("X.EWO", Variant(1e15));
  EXPECT_EQ(Load(ppv).BarCount(), 12);
  EXPECT_TRUE(rec.errors.empty());
}

TEST_F(TslTest, FourDigitYearsAreTakenAsWritten) {
  // 1925 stays 1925 in the load, the request's dates and the list, whatever the two-digit-year
  // setting; a year of two digits goes through the setting, the first record's too.
  const char* text =
      "X,28/12/1925,00:00,12.5,12.5,12.5,12.5,100\r\nX,29/12/1925,00:00,12.75,12.75,12.75,12.75,100\r\n"
      "X,04/01/2029,00:00,13,13,13,13,100\r\n";
  WriteText(dir.File("X.EWO"), text);
  PPV ppv = Request("X.EWO");
  PriceSeries s = Load(ppv);
  ASSERT_EQ(s.BarCount(), 3);
  EXPECT_EQ(s.D[1], MakeDate(1925, 12, 28));
  EXPECT_EQ(s.D[3], MakeDate(2029, 1, 4));
  EXPECT_EQ(ppv[PPVStartDate].DateSerial(), MakeDate(1925, 12, 28));
  EXPECT_EQ(ppv[PPVEndDate].DateSerial(), MakeDate(2029, 1, 4));
  LoadRoutines::RetrieveDateRange = true;
  int32_t count = 0;
  const FileList list = List(count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(list.Row(1)[5], "28-Dec-1925");
  EXPECT_EQ(list.Row(1)[6], "04-Jan-2029");

  WriteText(dir.File("X.EWO"), "X,05/01/98,00:00,1,1,1,1,1\r\nX,06/01/98,00:00,1,1,1,1,1\r\n");
  ppv = Request("X.EWO");
  s = Load(ppv);
  ASSERT_EQ(s.BarCount(), 2);
  EXPECT_EQ(s.D[1], MakeDate(1998, 1, 5));
  EXPECT_EQ(ppv[PPVStartDate].DateSerial(), MakeDate(1998, 1, 5));
  EXPECT_TRUE(rec.errors.empty());
}

TEST_F(TslTest, DaysAndMonthsWithoutLeadingZeros) {
  // An export saved again by a spreadsheet writes 5/1/1998: day and month are the numbers
  // between the separators, the same dates as 05/01/1998, in the load and the list.
  fixtures::HistoryOptions o;
  o.count = 40;
  o.firstDate = MakeDate(1998, 1, 1);
  o.seed = 4;
  const std::vector<Bar> bars = fixtures::GenerateHistory(o);
  WriteText(dir.File("X.EWO"), fixtures::TslText("X", bars, false, true));
  PPV ppv = Request("X.EWO");
  const PriceSeries s = Load(ppv);
  ASSERT_EQ(s.BarCount(), 40);
  // Every bar is compared because the first, 1/1/1998, reads the same with day and month swapped.
  for (int i = 1; i <= 40; ++i) EXPECT_EQ(s.D[i], bars[static_cast<size_t>(i - 1)].date) << i;
  EXPECT_EQ(ppv[PPVStartDate].DateSerial(), bars.front().date);
  LoadRoutines::RetrieveDateRange = true;
  int32_t count = 0;
  const FileList list = List(count);
  // Put back before the next ASSERT, which leaves the test at once when it fails.
  LoadRoutines::RetrieveDateRange = false;
  ASSERT_EQ(count, 1);
  EXPECT_EQ(list.Row(1)[5], FormatDateDMY(bars.front().date));
  EXPECT_EQ(list.Row(1)[6], FormatDateDMY(bars.back().date));
  EXPECT_TRUE(rec.errors.empty());
}

TEST_F(TslTest, FieldsLineBreaksAndTimes) {
  // Four records, each with its own oddity: quoted fields with spaces around them; a record
  // continued on the next line and followed by a blank one; a time without a colon, ended by a
  // lone \r; and an empty time with no line break at the end.
  WriteText(dir.File("Y.EWO"),
            "\"Y\", \"05/01/1998\" ,\"09:30\",10,11,9,10.5,100\r\n"
            "Y,06/01/1998,9:30 PM\r\n10,11,9,10.5,200\n\n"
            "Y,07/01/1998,1600,10,11,9,10.5,300\r"
            "Y,08/01/1998,,10,11,9,10.5,400");
  PPV ppv = Request("Y.EWO");
  const PriceSeries s = Load(ppv);
  ASSERT_EQ(s.BarCount(), 4);
  EXPECT_NEAR(s.D[1], MakeDate(1998, 1, 5, 9, 30), 1e-9);
  EXPECT_NEAR(s.D[2], MakeDate(1998, 1, 6, 21, 30), 1e-9);
  EXPECT_NEAR(s.D[3], MakeDate(1998, 1, 7, 16, 0), 1e-9);
  // An empty time means midnight, so the date stands alone.
  EXPECT_NEAR(s.D[4], MakeDate(1998, 1, 8), 1e-9);
  EXPECT_EQ(s.V[4], 400);
  EXPECT_EQ(s.C[1], 105000);
}

TEST_F(TslTest, ZeroPriceFill) {
  WriteText(dir.File("Z.EWO"),
            "Z,05/01/1998,10:00,10,12,9,11,1\r\n"
            "Z,06/01/1998,10:00,0,12,9,11,1\r\n"
            "Z,07/01/1998,10:00,10,0,9,11,1\r\n"
            "Z,08/01/1998,10:00,10,12,0,11,1\r\n");
  PPV ppv = Request("Z.EWO");
  const PriceSeries s = Load(ppv);
  ASSERT_EQ(s.BarCount(), 4);
  // The zero open is filled with 11, the close of this bar and of the one before.
  EXPECT_EQ(s.O[2], 110000);
  // With open 10 and close 11, the zero high becomes 11, the larger of the two.
  EXPECT_EQ(s.H[3], 110000);
  // The zero low becomes 10, the smaller of open 10 and close 11.
  EXPECT_EQ(s.L[4], 100000);
}

// (A price past the reader's scale is refused with a message of its own: RoundTripTest.)
TEST_F(TslTest, FailuresReportAndComeBackEmpty) {
  struct Case {
    const char* what;
    const char* text;
    int number;
  } cases[] = {
      {"a time that is no time", "Z,05/01/1998,noon,10,12,9,11,1\r\n", kErrTypeMismatch},
      {"a time that is a date", "Z,05/01/1998,5/1/98,10,12,9,11,1\r\n", kErrTypeMismatch},
  };
  for (const Case& c : cases) {
    // The recorder lasts for the whole test, so it is emptied for each case to make the count of
    // exactly one error meaningful.
    rec.errors.clear();
    WriteText(dir.File("Z.EWO"), c.text);
    PPV ppv = Request("Z.EWO");
    const PriceSeries s = Load(ppv);
    EXPECT_EQ(s.BarCount(), 0) << c.what;
    // An empty series still holds the unused element 0.
    EXPECT_EQ(s.D.size(), 1u);
    ASSERT_EQ(rec.errors.size(), 1u) << c.what;
    EXPECT_EQ(rec.errors[0].where, "LoadWindow: LoadFileTSL");
    EXPECT_EQ(rec.errors[0].number, c.number) << c.what;
  }
  // A record cut short ends the reading; the bars before it stay.
  rec.errors.clear();
  WriteText(dir.File("Z.EWO"), "Z,05/01/1998,10:00,10,12,9,11,1\r\nZ,06/01/1998,10:00,10,12\r\n");
  PPV ppv = Request("Z.EWO");
  EXPECT_EQ(Load(ppv).BarCount(), 1);
  // The count written back includes the record cut short, so it is 2 although one bar was loaded.
  EXPECT_EQ(ppv[PPVE].ValOf(), 2);
  EXPECT_TRUE(rec.errors.empty());
}

TEST_F(TslTest, SelectionKeepsTheWholeFile) {
  WriteText(dir.File("X.EWO"), fixtures::TslText("X", Intraday(30)));
  PPV ppv = Request("X.EWO");
  PriceSeries s = Load(ppv);
  // The first bar falls on 5 January, so a selection by date would drop it; all 30 must remain.
  ppv[PPVStartDate] = Variant::Date(MakeDate(1998, 1, 6));
  LoadRoutines::SelectData(ppv, s);
  EXPECT_EQ(s.BarCount(), 30);
}

TEST_F(TslTest, ScanListsEachSourceInItsSlot) {
  Settings().SaveSetting("File", "ODM Version", "35");
  LoadRoutines::ASCIITypeTable.assign(1, fixtures::TextLayoutRow({.folder = dir.path()}));
  WriteText(dir.File("a.txt"), "980105,1,1,1,1,1\r\n");
  WriteText(dir.File("b.EWO"), fixtures::TslText("B", Intraday(3)));
  WriteText(dir.File("c.hqt"), fixtures::TelescanText("Gamma", "C", {}));
  // All five formats share one folder, so each reader has to pick out its own files and leave the
  // rest.
  fixtures::WriteTc2000Folder(dir.path(), {{"D", "Delta", false, 6, {}}});
  fixtures::WriteOd35Folder(dir.path(), {{5, "Epsilon", "E", 0, 0, {}}});
  std::string folder = dir.path();
  FileList list;
  LoadRoutines::LoadDIR(folder, list);
  // The table is static, so the layout for this folder is removed once the scan is done.
  LoadRoutines::ASCIITypeTable.clear();
  ASSERT_EQ(list.RowCount(), 5);
  // Rows follow the slot numbers, not the order in which the files were written.
  const char* tags[] = {"OD35", "TC", "ASCII", "TSL", "TS"};  // slots 5, 7, 10, 11, 12
  for (int r = 1; r <= 5; ++r) EXPECT_EQ(list.Row(r)[8], tags[r - 1]);
  for (int slot : {5, 7, 10, 11, 12}) EXPECT_EQ(LoadRoutines::SourceCount[slot], 1) << slot;
}

}  // namespace
}  // namespace vantaro
