/*
 * Tests the reading of TS text reports, in which a preamble with name and symbol is followed by
 * column titles and one line of prices for each day. The tests write reports into a temporary
 * folder, then load them through the general LoadFile or list the folder with GetDirTelScan.
 * Loading needs the column titles, while listing can do with the preamble alone. RetrieveDateRange
 * is a global switch that decides whether the list also looks up the first and last dates, so the
 * tests set it before listing.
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

void WriteText(const std::string& path, const std::string& text) {
  fixtures::WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// The fixed seed is there so that each call gives the same bars, which lets a test compare a
// loaded file with a separate copy.
std::vector<Bar> Daily(int count, double first = MakeDate(1997, 12, 1)) {
  fixtures::HistoryOptions o;
  o.count = count;
  o.firstDate = first;
  o.seed = 5;
  o.startPrice = 1200;
  return fixtures::GenerateHistory(o);
}

class TelescanTest : public ::testing::Test {
 protected:
  PPV Request(const std::string& file) {
    PPV ppv;
    // LoadFile chooses the reader by this tag, so the tests cover that choice as well as the
    // reader itself.
    ppv[PPVFormat] = "TS";
    ppv[PPVFilePath] = dir.path();
    ppv[PPVFilename] = file;
    ppv[PPVLoadPeriods] = 0;
    ppv[PPVTimePeriod] = "d";
    ppv[PPVNumberofPeriods] = 1;
    return ppv;
  }
  // The request is taken by value, so whatever LoadFile changes in it does not reach the test's
  // own copy.
  PriceSeries Load(PPV ppv) {
    PriceSeries s;
    LoadRoutines::LoadFile(ppv, s, 1);
    return s;
  }
  FileList List(int32_t& count) {
    // GetDirTelScan takes the folder by reference, hence a local copy instead of the temporary
    // folder's own path.
    std::string folder = dir.path();
    FileList list;
    LoadRoutines::GetDirTelScan(folder, list, count);
    return list;
  }
  vantaro::testing::Recorder rec;
  vantaro::testing::TempFolder dir;
};

// The commas have to be removed before the numbers are converted: 1,234.50 must come out as
// 12345000, the price times 10000.
const std::string kLine = "01/02/98    1,234.50  1,240.00  1,230.25  1,238.00       12,500";

TEST_F(TelescanTest, ReadsTheDataLines) {
  std::string text = fixtures::TelescanText("International Business Mach", "IBM", {});
  // Blanks around a line are allowed. The empty line and the dated line without prices are passed
  // over, so four dated lines give three bars.
  text += "  " + kLine + "  \r\n\r\n";
  text += "01/05/98   Price not available\r\n";
  text += "01/06/05      10.00     11.00      9.00     10.50          100\r\n";
  text += "01/07/30      10.00     11.00      9.00     10.50          100\r\n";
  WriteText(dir.File("ibm.hqt"), text);
  const PriceSeries s = Load(Request("IBM.hqt"));
  ASSERT_EQ(s.BarCount(), 3);
  EXPECT_EQ(s.D[1], MakeDate(1998, 1, 2));
  EXPECT_EQ(s.O[1], 12345000);
  EXPECT_EQ(s.H[1], 12400000);
  EXPECT_EQ(s.L[1], 12302500);
  EXPECT_EQ(s.C[1], 12380000);
  EXPECT_EQ(s.V[1], 12500);
  // Two-digit years are split between the centuries: 05 is 2005, while 30 and 98 are 1930 and
  // 1998.
  EXPECT_EQ(s.D[2], MakeDate(2005, 1, 6));
  EXPECT_EQ(s.D[3], MakeDate(1930, 1, 7));
  EXPECT_TRUE(rec.errors.empty());
}

TEST_F(TelescanTest, NoStartRuleButTheEndStop) {
  const std::vector<Bar> bars = Daily(60);
  WriteText(dir.File("x.hqt"), fixtures::TelescanText("X Corp", "X", bars));
  PPV ppv = Request("x.hqt");
  // Neither the count of 5 nor the start date at bar 31 shortens the load; all 60 bars come back.
  ppv[PPVLoadPeriods] = 5;
  ppv[PPVStartDate] = Variant::Date(bars[30].date);
  PriceSeries s = Load(ppv);
  ASSERT_EQ(s.BarCount(), 60);
  EXPECT_EQ(s.D[1], bars[0].date);
  ppv = Request("x.hqt");
  ppv[PPVEndDate] = Variant::Date(bars[9].date);
  s = Load(ppv);
  // The bar that ends the reading is kept: the last one is more than a day past the end date, and
  // the one before it is not.
  EXPECT_GT(s.D[s.BarCount()], bars[9].date + 1);
  EXPECT_LE(s.D[s.BarCount() - 1], bars[9].date + 1);
  // More lines than the length / 65 estimate still all load.
  std::string dense = fixtures::TelescanText("X", "X", {});
  // Each line has 20 characters, so the 500 lines make 10,000. At 65 characters a bar they count
  // for about 153 bars in the estimate, and the series has to grow beyond it while loading.
  for (int k = 0; k < 500; ++k) dense += "01/02/98 1 1 1 1 1\r\n";
  WriteText(dir.File("d.hqt"), dense);
  EXPECT_EQ(Load(Request("d.hqt")).BarCount(), 500);
}

TEST_F(TelescanTest, FailuresReportAndComeBackEmpty) {
  const std::string good = fixtures::TelescanText("X", "X", Daily(3));
  struct Case {
    const char* what;
    std::string text;
    // The number decides which outcome is expected: kErrInputPastEnd leaves nothing in the
    // recorder, 0 means a message that names the file, and another number means a reported error.
    int number;
  } cases[] = {
      {"5000 characters or less", good.substr(0, 5000), kErrInputPastEnd},
      {"no column titles", good.substr(0, good.find("DATE  ")) + "nothing\r\n", kErrInputPastEnd},
      {"a date that is no number", fixtures::TelescanText("X", "X", {}) + "ab/02/98  1  1  1  1  1\r\n", kErrTypeMismatch},
      {"a price past the scale (refused by name)", fixtures::TelescanText("X", "X", {}) + "01/02/98    300000\r\n", 0},
  };
  for (const Case& c : cases) {
    rec.errors.clear();
    rec.messages.clear();
    WriteText(dir.File("x.hqt"), c.text);
    const PriceSeries s = Load(Request("x.hqt"));
    EXPECT_EQ(s.BarCount(), 0) << c.what;
    // An empty series still holds its filler element at index 0, so its size is 1 and not 0.
    EXPECT_EQ(s.D.size(), 1u);
    // A report cut short is a damaged file, which the Open window reports itself.
    if (c.number == kErrInputPastEnd) {
      EXPECT_TRUE(rec.errors.empty()) << c.what;
      continue;
    }
    if (c.number == 0) {
      EXPECT_TRUE(rec.errors.empty()) << c.what;
      ASSERT_EQ(rec.messages.size(), 1u) << c.what;
      EXPECT_EQ(rec.messages[0], "x.hqt holds prices of 214,748.36 or more (or -214,748.36 or less), which cannot be charted.");
      continue;
    }
    ASSERT_EQ(rec.errors.size(), 1u) << c.what;
    EXPECT_EQ(rec.errors[0].where, "LoadWindow: LoadFileTS");
    EXPECT_EQ(rec.errors[0].number, c.number) << c.what;
  }
}

TEST_F(TelescanTest, AbortEmptiesTheSeries) {
  WriteText(dir.File("x.hqt"), fixtures::TelescanText("X", "X", Daily(30)));
  // Stops the load after 5 events, well within the 30 bars, so the bars already read must be
  // thrown away.
  rec.abortAfterEvents = 5;
  EXPECT_EQ(Load(Request("x.hqt")).BarCount(), 0);
}

TEST_F(TelescanTest, ListsNameSymbolAndDates) {
  const std::vector<Bar> bars = Daily(40);
  WriteText(dir.File("ibm.hqt"), fixtures::TelescanText("International Business Mach", "IBM", bars));
  // A short report with a symbol against the second dash.
  std::string tight = "Result Data\r\nAnalysis of:   Tiny Co - TNY- Daily\r\n";
  WriteText(dir.File("tny.hqt"), tight);
  int32_t count = -1;
  FileList list = List(count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(list.Row(1)[1], "International Business Mach");
  EXPECT_EQ(list.Row(1)[4], "IBM");
  EXPECT_EQ(list.Row(1)[9], "IBM.hqt");
  EXPECT_EQ(list.Row(1)[8], "TS");
  EXPECT_EQ(list.Row(1)[7], dir.path());
  // The date switch has not been turned on yet, so the date column stays blank although the report
  // has 40 bars.
  EXPECT_TRUE(list.Row(1)[5].empty());
  EXPECT_EQ(list.Row(2)[4], "TN");

  // With the short report gone one row is left, and its dates must be those of the first and last
  // bars written.
  std::filesystem::remove(dir.File("tny.hqt"));
  LoadRoutines::RetrieveDateRange = true;
  list = List(count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(list.Row(1)[5], FormatDateDMY(bars.front().date));
  EXPECT_EQ(list.Row(1)[6], FormatDateDMY(bars.back().date));
}

TEST_F(TelescanTest, ReportsWithLineFeedsAloneListTheirDates) {
  // The first data line is found by its lines, not by a distance that assumes two-character
  // line breaks: the same report with LF or CR alone lists the dates that it loads.
  const std::vector<Bar> bars = Daily(30);
  LoadRoutines::RetrieveDateRange = true;
  for (const char* end : {"\r\n", "\n", "\r"}) {
    WriteText(dir.File("ibm.hqt"), fixtures::TelescanText("International Business Mach", "IBM", bars, 5200, end));
    int32_t count = -1;
    const FileList list = List(count);
    ASSERT_EQ(count, 1) << static_cast<int>(end[1]);
    EXPECT_EQ(list.Row(1)[5], FormatDateDMY(bars.front().date)) << static_cast<int>(end[1]);
    EXPECT_EQ(list.Row(1)[6], FormatDateDMY(bars.back().date)) << static_cast<int>(end[1]);
  }
  // Turned off again because the switch is global and would make later lists look up dates.
  LoadRoutines::RetrieveDateRange = false;
  EXPECT_TRUE(rec.errors.empty());
}

TEST_F(TelescanTest, OneReportWithoutItsPreambleIsLeftOutAndTheOthersListed) {
  WriteText(dir.File("a.hqt"), fixtures::TelescanText("Alpha", "A", Daily(3)));
  // Three preambles that cannot be used: the first has its marker behind 9000 other characters,
  // and the last has no dash to end the name. Each replaces the previous b.hqt, so the folder
  // holds one bad report at a time and the count stays 1.
  for (const std::string& bad : {std::string(9000, 'x') + "Result Data\r\nA 15 chars lead Name - SYM - x",
                                 std::string("Result Data\r\nno letter here - x - y"),
                                 std::string("Result Data\r\nAnalysis of:   Name without dashes")}) {
    WriteText(dir.File("b.hqt"), bad);
    int32_t count = -1;
    FileList list = List(count);
    ASSERT_EQ(count, 1) << bad.substr(0, 40);
    EXPECT_EQ(list.Row(1)[1], "Alpha");
  }
  // With dates wanted, a report without its column titles is listed without dates.
  LoadRoutines::RetrieveDateRange = true;
  WriteText(dir.File("b.hqt"), "Result Data\r\nAnalysis of:   Beta - B - Daily\r\n");
  int32_t count = -1;
  FileList list = List(count);
  ASSERT_EQ(count, 2);
  EXPECT_FALSE(list.Row(1)[5].empty());
  EXPECT_EQ(list.Row(2)[4], "B");
  EXPECT_EQ(list.Row(2)[5], "");
  // Checked once at the end for all the lists above: leaving a report out, or listing it without
  // dates, happens without a message or an error.
  EXPECT_TRUE(rec.messages.empty());
  EXPECT_TRUE(rec.errors.empty());
}

TEST(StripCommas, EveryComma) {
  struct Case {
    std::string in, out;
  } cases[] = {{"1,234,567.50", "1234567.50"}, {",5", "5"}, {",,", ""}, {"abc", "abc"}, {"", ""},
               {"1," + std::string(150, '9'), "1" + std::string(99, '9')}};
  for (auto& c : cases) {
    // The text is changed in place, so a copy is used and the original input stays available for
    // the failure message.
    std::string t = c.in;
    LoadRoutines::StripCommas(t);
    EXPECT_EQ(t, c.out) << c.in;
  }
}

}  // namespace
}  // namespace vantaro
