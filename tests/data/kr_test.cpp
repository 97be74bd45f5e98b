/*
 * Checks the loader, the folder list and the probe for the "KR" tag, whose files are plain runs of
 * 26-byte records with nothing before the first. The load tests have the fixtures turn bars into
 * bytes, write those to the test's folder and compare the loaded series with figures worked out
 * beforehand or from the same bars. The series counts bars from 1 and holds prices in
 * ten-thousandths. Messages, errors and progress gather in the shared recorder `rec`, so a test
 * that loads several times clears it or looks at its last entry.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include "readers2_support.h"

namespace vantaro {
namespace {

using fixtures::Bar;
using fixtures::MakeDate;
using testing::IsEmptySeries;
using testing::MakeBar;

// Hands the shared fixture the tag and the loader under test, so a test can load with just a file
// name or with a request it has changed.
class KrTest : public testing::ReaderTest {
 protected:
  KrTest() : ReaderTest("KR", &LoadRoutines::LoadFileKR) {}
  void WritePro(const std::vector<Bar>& bars, const std::string& name = "IBM.PRO") { Write(name, fixtures::KrProBytes(bars)); }
};

TEST_F(KrTest, PricesVolumesAndDates) {
  struct Case {
    const char* what;
    double date;
    double open, volume;
    double wantDate;
    int32_t wantOpen, wantVolume;
  } cases[] = {
      {"day 1", MakeDate(1983, 1, 1), 12.3456, 1500.5, MakeDate(1983, 1, 1), 123456, 1500},
      {"day 366, volume half to even", MakeDate(1984, 1, 1), 0.5, 1501.5, MakeDate(1984, 1, 1), 5000, 1502},
      {"day 0, no digit lost", MakeDate(1982, 12, 31), 9999.75, 0, MakeDate(1982, 12, 31), 99997500, 0},
      {"negative price", MakeDate(2001, 6, 1), -2.5, 7, MakeDate(2001, 6, 1), -25000, 7},
  };
  for (const auto& c : cases) {
    // High, low and close are the same in each case and differ from one another, so a field read
    // from the wrong offset shows up below.
    WritePro({MakeBar(c.date, c.open, 200, 1, 150, c.volume)});
    const PriceSeries s = Load("IBM.PRO");
    ASSERT_EQ(s.BarCount(), 1) << c.what;
    EXPECT_EQ(s.D[1], c.wantDate) << c.what;
    // Element 0 belongs to no bar and must stay 0.
    EXPECT_EQ(s.D[0], 0) << c.what;
    EXPECT_EQ(s.O[1], c.wantOpen) << c.what;
    EXPECT_EQ(s.H[1], 2000000) << c.what;
    EXPECT_EQ(s.L[1], 10000) << c.what;
    EXPECT_EQ(s.C[1], 1500000) << c.what;
    EXPECT_EQ(s.V[1], c.wantVolume) << c.what;
  }
  EXPECT_TRUE(rec.errors.empty());
}

// A zero price means "missing" and is filled from its neighbours. An open takes the close before
// it, and a missing close takes the next bar's open, so a bar can change after it was read. A low
// takes the smaller of open and close: 10 and 9 give 9, 10 and 11 give 10. A close of 0 is left
// out of that choice, or the low would stay 0. With no neighbour to ask, the first open and the
// last close keep their 0.
TEST_F(KrTest, ZeroPriceFill) {
  const double d = MakeDate(2001, 6, 1);
  struct Case {
    const char* what;
    Bar first, second;
    int32_t o1, c1, o2, h2, l2, c2;  // whole units
  } cases[] = {
      {"open from the close before", MakeBar(d, 5, 6, 4, 7), MakeBar(d + 1, 0, 9, 6, 8), 5, 7, 7, 9, 6, 8},
      {"first bar's open stays 0", MakeBar(d, 0, 6, 4, 5), MakeBar(d + 1, 5, 6, 4, 5), 0, 5, 5, 6, 4, 5},
      {"close before from the open", MakeBar(d, 5, 6, 4, 0), MakeBar(d + 1, 8, 9, 7, 8), 5, 8, 8, 9, 7, 8},
      {"high from the close", MakeBar(d, 5, 6, 4, 5), MakeBar(d + 1, 10, 0, 9, 12), 5, 5, 10, 12, 9, 12},
      {"low from the close", MakeBar(d, 5, 6, 4, 5), MakeBar(d + 1, 10, 12, 0, 9), 5, 5, 10, 12, 9, 9},
      {"low from the open", MakeBar(d, 5, 6, 4, 5), MakeBar(d + 1, 10, 12, 0, 11), 5, 5, 10, 12, 10, 11},
      {"low from the open, no close", MakeBar(d, 5, 6, 4, 5), MakeBar(d + 1, 10, 12, 0, 0), 5, 5, 10, 12, 10, 0},
  };
  for (const auto& c : cases) {
    WritePro({c.first, c.second});
    const PriceSeries s = Load("IBM.PRO");
    ASSERT_EQ(s.BarCount(), 2) << c.what;
    EXPECT_EQ(s.O[1], c.o1 * 10000) << c.what;
    EXPECT_EQ(s.C[1], c.c1 * 10000) << c.what;
    EXPECT_EQ(s.O[2], c.o2 * 10000) << c.what;
    EXPECT_EQ(s.H[2], c.h2 * 10000) << c.what;
    EXPECT_EQ(s.L[2], c.l2 * 10000) << c.what;
    EXPECT_EQ(s.C[2], c.c2 * 10000) << c.what;
  }
}

TEST_F(KrTest, FileLengths) {
  // Three records make 78 bytes. The middle case keeps 73 of them, two whole records and 21 bytes
  // over, and must load two bars.
  auto bytes = fixtures::KrProBytes(testing::Daily(MakeDate(2001, 6, 1), 3));
  struct Case {
    const char* what;
    size_t length;
    int bars;
  } cases[] = {{"exactly one record", 26, 1}, {"a trailing partial record is not read", 26 * 3 - 5, 2},
               {"three records", 26 * 3, 3}};
  for (const auto& c : cases) {
    Write("IBM.PRO", std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(c.length)));
    const PriceSeries s = Load("IBM.PRO", 1);
    EXPECT_EQ(s.BarCount(), c.bars) << c.what;
    // The progress maximum counts whole records only, and a finished load sets the progress back
    // to 0.
    EXPECT_EQ(rec.progressMax.back(), c.bars) << c.what;
    EXPECT_EQ(rec.progressValues.back(), 0) << c.what;
  }
  EXPECT_TRUE(rec.errors.empty());
}

TEST_F(KrTest, FailuresReportAndLeaveAnEmptySeries) {
  auto nan = fixtures::KrProBytes({MakeBar(MakeDate(2001, 6, 1), 1, 1, 1, 1)});
  const float qnan = std::numeric_limits<float>::quiet_NaN();
  // Offset 6 of a record is its high, a four-byte float.
  std::memcpy(nan.data() + 6, &qnan, 4);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    // Tells a missing file from an empty one, as both cases have no bytes.
    bool write;
    // The error number expected in the recorder, where 0 means that no error is reported.
    int number;
    const char* told = nullptr;  // a file cut short says so, with no unexpected-error window
  } cases[] = {
      {"missing file (only the caller's load error)", {}, false, 0},
      {"empty file", {}, true, kErrSubscript},
      {"shorter than a record", std::vector<uint8_t>(25, 1), true, 0,
       "IBM.PRO is cut short: it holds only part of a price record."},
      // (a price past the scale but not past any price is refused with its own message)
      {"price beyond any price", fixtures::KrProBytes({MakeBar(MakeDate(2001, 6, 1), 1, 3e9, 1, 1)}), true, kErrOverflow},
      // (volumes beyond 32 bits load in tenths and so on; one of 10^14 is damage)
      {"volume of 10^14", fixtures::KrProBytes({MakeBar(MakeDate(2001, 6, 1), 1, 1, 1, 1, 1e14)}), true, kErrOverflow},
      {"high not a number", nan, true, kErrOverflow},
  };
  for (const auto& c : cases) {
    // The file of the case before must go, or the missing-file case could find one. Removing a
    // file that is not there is no error.
    std::filesystem::remove(dir.File("IBM.PRO"));
    if (c.write) Write("IBM.PRO", c.bytes);
    rec.errors.clear();
    rec.messages.clear();
    rec.progressValues.clear();
    const PriceSeries s = Load("IBM.PRO", 1);
    EXPECT_TRUE(IsEmptySeries(s)) << c.what;
    ASSERT_EQ(rec.messages.size(), c.told ? 1u : 0u) << c.what;
    if (c.told) {
      EXPECT_EQ(rec.messages[0], c.told) << c.what;
    }
    ASSERT_EQ(rec.errors.size(), c.number == 0 ? 0u : 1u) << c.what;
    if (c.number != 0) {
      EXPECT_EQ(rec.errors[0].where, "LoadWindow: LoadFileKR") << c.what;
      EXPECT_EQ(rec.errors[0].number, c.number) << c.what;
    }
    // Even a load that fails must report progress, and end it at 0.
    ASSERT_FALSE(rec.progressValues.empty()) << c.what;
    EXPECT_EQ(rec.progressValues.back(), 0) << c.what;
  }
}

// The loader may return more bars than the request names. A start date is met in steps of 25
// records: day0 + 60 is record 61, yet the series begins at 51, and day0 + 30, record 31, begins
// at 26. An end date keeps two bars past its own: day0 + 8 is record 9 and the last bar is 11. A
// count of 10 days brings the last 20 records.
TEST_F(KrTest, StartAndEndRules) {
  const double day0 = MakeDate(2001, 1, 1);
  WritePro(testing::Daily(day0, 100));
  struct Case {
    const char* what;
    int loadPeriods, periods;
    const char* code;
    double start, end;  // 0: empty
    int firstRecord, lastRecord;
  } cases[] = {
      {"count 10 days", 10, 1, "d", 0, 0, 81, 100},
      {"count 2 weeks", 2, 1, "W", 0, 0, 45, 100},
      {"count in minutes reads all", 3, 1, "n", 0, 0, 1, 100},
      {"start before the first", 0, 1, "d", day0 - 10, 0, 1, 100},
      {"start inside", 0, 1, "d", day0 + 60, 0, 51, 100},
      {"start after every sample", 0, 1, "d", day0 + 500, 0, 51, 100},
      {"end one day before a bar keeps it", 0, 1, "d", 0, day0 + 8, 1, 11},
      {"start and end", 0, 1, "d", day0 + 30, day0 + 40, 26, 43},
  };
  for (const auto& c : cases) {
    PPV ppv = Request("IBM.PRO");
    ppv[PPVLoadPeriods] = c.loadPeriods;
    ppv[PPVNumberofPeriods] = c.periods;
    ppv[PPVTimePeriod] = c.code;
    if (c.start != 0) ppv[PPVStartDate] = Variant::Date(c.start);
    // The end date goes in as text while the start goes in as a date, so the loader has to take
    // both kinds.
    if (c.end != 0) ppv[PPVEndDate] = FormatDateDMY(c.end);
    const PriceSeries s = Load(ppv);
    ASSERT_EQ(s.BarCount(), c.lastRecord - c.firstRecord + 1) << c.what;
    EXPECT_EQ(s.D[1], day0 + c.firstRecord - 1) << c.what;
    // The daily bars close at 100, 101 and so on, so the close alone tells which record became bar
    // 1.
    EXPECT_EQ(s.C[1], (100 + c.firstRecord - 1) * 10000) << c.what;
    if (c.end != 0) {
      EXPECT_TRUE(ppv[PPVEndDate].IsDate()) << c.what;
    }
  }
  EXPECT_TRUE(rec.errors.empty());
}

TEST_F(KrTest, AbortEmptiesTheSeriesWithoutAMessage) {
  WritePro(testing::Daily(MakeDate(2001, 1, 1), 40));
  // The recorder is new here, so the count starts from nothing and the abort falls well inside the
  // 40 bars.
  rec.abortAfterEvents = 7;
  const PriceSeries s = Load("IBM.PRO", 1);
  EXPECT_TRUE(IsEmptySeries(s));
  EXPECT_TRUE(rec.errors.empty());
  // An abort leaves the progress where it stopped, whereas a finished or failed load ends at 0.
  EXPECT_EQ(rec.progressValues.back(), 7);
}

TEST_F(KrTest, GeneratedHistoryRoundTrips) {
  fixtures::HistoryOptions o;
  o.count = 700;
  o.firstDate = MakeDate(1995, 3, 1);
  const auto bars = fixtures::GenerateHistory(o);
  // Written in lower case and loaded in upper case: the name must match whatever its case.
  WritePro(bars, "msft.pro");
  const PriceSeries s = Load("MSFT.PRO");
  ASSERT_EQ(s.BarCount(), 700);
  for (int i = 1; i <= 700; ++i) {
    const Bar& b = bars[static_cast<size_t>(i - 1)];
    ASSERT_EQ(s.D[i], b.date) << i;
    // The file holds single-precision floats, so the expected value takes the same trip through
    // float before it is scaled. Scaling the double directly could round to another whole number.
    ASSERT_EQ(s.O[i], CLng(static_cast<double>(static_cast<float>(b.open)) * 10000.0)) << i;
    ASSERT_EQ(s.H[i], CLng(static_cast<double>(static_cast<float>(b.high)) * 10000.0)) << i;
    ASSERT_EQ(s.V[i], CLng(static_cast<double>(static_cast<float>(b.volume)))) << i;
    // Compared with the close before its trip through float, hence the small tolerance.
    ASSERT_NEAR(s.C[i], b.close * 10000, 2) << i;
  }
}

// ---- the file list and the probe ------------------------------------------------------------

TEST_F(KrTest, ListsEveryFileWithItsColumns) {
  WritePro({MakeBar(MakeDate(2001, 6, 1), 1, 1, 1, 1), MakeBar(MakeDate(2001, 6, 4), 1, 1, 1, 1)}, "ibm.pro");
  WritePro({MakeBar(MakeDate(1983, 1, 1), 1, 1, 1, 1)}, "One.PRO");
  // One byte short of a record: the file is still listed, but has no date to show.
  Write("Short.PRO", std::vector<uint8_t>(25, 0));
  Write(".hidden.PRO", std::vector<uint8_t>(26, 0));
  Write("other.txt", std::vector<uint8_t>(26, 0));
  for (bool range : {false, true}) {
    // The flag is static and outlasts each pass, so it is set before every listing.
    LoadRoutines::RetrieveDateRange = range;
    rec.progressMax.clear();
    int32_t count = 0;
    const FileList list = List(&LoadRoutines::GetDirKR, count);
    ASSERT_EQ(count, 3);
    ASSERT_EQ(list.RowCount(), 3);
    const auto& r = list.Row(1);
    EXPECT_EQ(r[1], "IBM");
    EXPECT_EQ(r[4], "IBM");
    EXPECT_EQ(r[5], range ? "01-Jun-2001" : "");
    EXPECT_EQ(r[6], range ? "04-Jun-2001" : "");
    EXPECT_EQ(r[7], dir.path());
    EXPECT_EQ(r[8], "KR");
    EXPECT_EQ(r[9], "IBM.PRO");
    for (int c : {0, 2, 3, 10, 11, 12, 13, 14}) EXPECT_EQ(r[static_cast<size_t>(c)], "") << c;
    EXPECT_EQ(list.Row(2)[1], "ONE");
    EXPECT_EQ(list.Row(2)[5], range ? "01-Jan-1983" : "");  // one record: first and last date alike
    EXPECT_EQ(list.Row(2)[6], range ? "01-Jan-1983" : "");
    EXPECT_EQ(list.Row(3)[1], "SHORT");
    EXPECT_EQ(list.Row(3)[5], "");  // no whole record
    // The maximum is set once, to the number of files listed rather than of those found in the
    // folder.
    EXPECT_EQ(rec.progressMax, std::vector<int32_t>{3});
    EXPECT_EQ(rec.progressValues.back(), 0);
  }
  // The row's file name opens the file whatever its case on disk.
  EXPECT_EQ(Load("IBM.PRO").BarCount(), 2);
  EXPECT_TRUE(rec.errors.empty());
  EXPECT_TRUE(rec.pathErrors.empty());
}

// The table handed in already holds a row named "previous". A folder with no matching file sets
// the count to 0 but leaves that row, so callers must go by the count and not by the rows.
TEST_F(KrTest, ListOfAFolderWithoutFilesKeepsTheTable) {
  Write("IBM.DAT", std::vector<uint8_t>(26, 0));
  int32_t count = 0;
  const FileList list = List(&LoadRoutines::GetDirKR, count);
  EXPECT_EQ(count, 0);
  ASSERT_EQ(list.RowCount(), 1);
  EXPECT_EQ(list.Row(1)[1], "previous");
}

TEST_F(KrTest, TheLastDateIsThatOfTheLastWholeRecord) {
  // A file cut short by a crash while a record was written: the list's last date is the last
  // bar the load reads, not a date made of the cut record and the one before it.
  auto bytes = fixtures::KrProBytes(testing::Daily(MakeDate(2001, 6, 1), 3));
  // A date months later than the others, so any use of the cut record would show in the list.
  const auto next = fixtures::KrProBytes({MakeBar(MakeDate(2002, 2, 2), 1, 1, 1, 1)});
  // With 3 bytes added the file has 81, still three whole records, the last starting at byte 52.
  // Counting 26 back from the end would start at byte 55 instead.
  for (const size_t cut : {size_t{0}, size_t{3}, size_t{25}}) {
    auto file = bytes;
    file.insert(file.end(), next.begin(), next.begin() + static_cast<std::ptrdiff_t>(cut));
    Write("X.PRO", file);
    LoadRoutines::RetrieveDateRange = true;
    int32_t count = 0;
    const FileList list = List(&LoadRoutines::GetDirKR, count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(list.Row(1)[6], FormatDateDMY(MakeDate(2001, 6, 1) + 2)) << cut;
    EXPECT_EQ(Load("X.PRO").BarCount(), 3) << cut;
  }
}

TEST_F(KrTest, ProbeFindsProFilesInAnyCase) {
  std::string folder = dir.path();
  EXPECT_FALSE(LoadRoutines::ExistKR(folder));
  // The folder gains files step by step, so the order matters: a hidden file must not count, and
  // an empty visible one must, since the probe goes by name and not by content.
  Write(".x.PRO", {});
  EXPECT_FALSE(LoadRoutines::ExistKR(folder));
  Write("x.pro", {});
  EXPECT_TRUE(LoadRoutines::ExistKR(folder));
}

}  // namespace
}  // namespace vantaro
