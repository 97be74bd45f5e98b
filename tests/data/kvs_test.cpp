/*
 * Checks the loader, the folder list and the probe for the "KVS" tag. A file is a 22-byte header
 * followed by 22-byte records, so bar i starts at byte 22 * i and the tests can damage one chosen
 * field in place. The header carries a check value, the first day, the bar count and the price
 * divisor, and the loader compares the check value with a sample of the bars before it accepts the
 * file. Refusals are therefore of several kinds: silent, with a message, or with a reported error,
 * and the tests keep these apart.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include "common/files.h"
#include "data/readers/kvs_format.h"
#include "readers2_support.h"

namespace vantaro {
namespace {

using fixtures::Bar;
using fixtures::MakeDate;
using testing::IsEmptySeries;
using testing::MakeBar;

// These helpers overwrite or read four bytes at a byte offset and check no bounds, so the offset
// must leave four bytes within the buffer. Copying avoids unaligned access, as the fields start at
// offsets such as 2 and 6.
void PutF32(std::vector<uint8_t>& b, size_t off, float x) { std::memcpy(b.data() + off, &x, 4); }
void Put32(std::vector<uint8_t>& b, size_t off, int32_t x) { std::memcpy(b.data() + off, &x, 4); }
float GetF32(const std::vector<uint8_t>& b, size_t off) {
  float x;
  std::memcpy(&x, b.data() + off, 4);
  return x;
}

// Bars on consecutive days from 2 Jan 2001 whose open and close differ.
std::vector<Bar> Bars(int count, double first = MakeDate(2001, 1, 2)) {
  std::vector<Bar> bars;
  for (int i = 0; i < count; ++i) bars.push_back(MakeBar(first + i, 10 + i, 12 + i, 9 + i, 11 + i, 1000 + i));
  return bars;
}

// Ties the shared fixture to this tag and its loader.
class KvsTest : public testing::ReaderTest {
 protected:
  KvsTest() : ReaderTest("KVS", &LoadRoutines::LoadFileKVS) {}
};

// Bar i, counted from 1, has the open 9 + i and the close 10 + i, and the divisor 100 makes them
// (9 + i) * 100 and (10 + i) * 100. On some days the file stores open and close in each other's
// place, and the loader must swap them back. As the two differ in each bar, a missed swap cannot
// pass.
TEST_F(KvsTest, ReadsTheBarsAndTheDivisorOfTheHeader) {
  auto bytes = fixtures::KvsBytes(Bars(120), 100, 8);
  Write("IBM.KVS", bytes);
  PPV ppv = Request("IBM.KVS");
  const PriceSeries s = Load(ppv, 1);
  ASSERT_EQ(s.BarCount(), 120);
  int exchanged = 0;
  for (int i = 1; i <= 120; ++i) {
    const double date = MakeDate(2001, 1, 2) + i - 1;
    EXPECT_EQ(s.D[i], date) << i;
    EXPECT_EQ(s.O[i], (9 + i) * 100) << i;
    EXPECT_EQ(s.H[i], (11 + i) * 100) << i;
    EXPECT_EQ(s.L[i], (8 + i) * 100) << i;
    EXPECT_EQ(s.C[i], (10 + i) * 100) << i;
    EXPECT_EQ(s.V[i], 999 + i) << i;
    if (kvs::IsExchangeDay(fixtures::KvsDayNumber(date))) {
      ++exchanged;
      // On an exchange day the field at offset 2 holds the close, the one at 14 the open.
      EXPECT_EQ(GetF32(bytes, 22 * static_cast<size_t>(i) + 2), static_cast<float>((10 + i) * 100)) << i;
      EXPECT_EQ(GetF32(bytes, 22 * static_cast<size_t>(i) + 14), static_cast<float>((9 + i) * 100)) << i;
    }
  }
  // Makes sure the run of dates holds enough exchange days for the swap to be tested at all.
  EXPECT_GT(exchanged, 5);
  // The loader hands the divisor and the decimals setting back through the request, so the
  // caller's own `ppv` is looked at after the load.
  EXPECT_EQ(ppv[PPVPriceDivisor].ValOf(), 100);
  EXPECT_EQ(ppv[PPVNonDecimal].ValOf(), 8);
  EXPECT_EQ(rec.progressMax.back(), 120);
  EXPECT_EQ(rec.progressValues.back(), 0);
  EXPECT_TRUE(rec.errors.empty());
  // The reader never writes the file.
  EXPECT_EQ(ReadFileBytes(dir.File("IBM.KVS")).value_or(std::vector<uint8_t>{}), bytes);
}

// Day 0 is 1 January 1920, and as 1920 is a leap year, 1 January 1921 is day 366. The series keeps
// prices as stored, already multiplied: 1234.56 with divisor 100 and 12345.6 with divisor 10 both
// load as 123456. The loader does not divide, so whoever shows the price needs the divisor from
// the request.
TEST_F(KvsTest, DaysAndStoredPrices) {
  struct Case {
    const char* what;
    double date;
    double price;
    int32_t divisor;
    int32_t stored;
  } cases[] = {
      {"day 0", MakeDate(1920, 1, 1), 123456, 1, 123456},
      {"day 366", MakeDate(1921, 1, 1), 1234.56, 100, 123456},
      {"the divisor only travels in the request", MakeDate(1990, 5, 5), 12345.6, 10, 123456},
      {"half to even", MakeDate(1990, 5, 5), 2.5, 1, 2},
  };
  for (const auto& c : cases) {
    // 99 bars are the fewest the loader accepts; only the first one carries the price of the case.
    auto bars = Bars(99, c.date);
    bars[0].open = bars[0].high = bars[0].low = bars[0].close = c.price;
    Write("IBM.KVS", fixtures::KvsBytes(bars, c.divisor));
    PPV ppv = Request("IBM.KVS");
    const PriceSeries s = Load(ppv);
    ASSERT_EQ(s.BarCount(), 99) << c.what;
    EXPECT_EQ(s.D[1], c.date) << c.what;
    EXPECT_EQ(s.O[1], c.stored) << c.what;
    EXPECT_EQ(s.C[1], c.stored) << c.what;
    EXPECT_EQ(ppv[PPVPriceDivisor].ValOf(), c.divisor) << c.what;
  }
  EXPECT_TRUE(rec.errors.empty());
}

TEST_F(KvsTest, RefusedFilesGiveTheEmptySeries) {
  const auto good = fixtures::KvsBytes(Bars(120), 100);
  // Adding 1 to a sampled field makes the bars disagree with the check value in the header.
  auto sampled = good;  // bar 2 is always sampled
  PutF32(sampled, 22 * 2 + 6, GetF32(sampled, 22 * 2 + 6) + 1);
  auto beyond = good;  // more bars counted than the file holds
  // The count in the header is a float at offset 14.
  PutF32(beyond, 14, 121);
  auto noDivisor = fixtures::KvsBytes(Bars(120), 1);
  // The divisor is a 32-bit integer at offset 18, and 0 there refuses the file.
  Put32(noDivisor, 18, 0);
  // Refused without a word, but for a file shorter than its header or than the records it
  // counts: that one is cut short, and the user is told so.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    // The end of the message expected, or null when the file must be refused silently.
    const char* told = nullptr;
  } cases[] = {
      {"98 bars", fixtures::KvsBytes(Bars(98), 100)},
      {"check value differs", sampled},
      {"a count beyond the file", beyond,
       "it holds 120 of the 121 price records its header counts; no bar is loaded, as its check needs every record."},
      {"a truncated file", std::vector<uint8_t>(good.begin(), good.end() - 30),
       "it holds 118 of the 120 price records its header counts; no bar is loaded, as its check needs every record."},
      {"no divisor", noDivisor},
      {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 22),
       "it holds none of the 120 price records its header counts."},
      {"cut inside its header", std::vector<uint8_t>(good.begin(), good.begin() + 21), "it ends before the end of its header."},
      {"empty file", {}, "it ends before the end of its header."},
  };
  for (const auto& c : cases) {
    Write("IBM.KVS", c.bytes);
    rec.progressValues.clear();
    rec.messages.clear();
    PPV ppv = Request("IBM.KVS");
    const PriceSeries s = Load(ppv, 1);
    EXPECT_TRUE(IsEmptySeries(s)) << c.what;
    // A single 0 and nothing before it: the refusal comes before any progress is shown.
    EXPECT_EQ(rec.progressValues, std::vector<int32_t>{0}) << c.what;
    // A refused file must not leave its divisor in the request.
    EXPECT_TRUE(ppv[PPVPriceDivisor].IsEmpty()) << c.what;
    ASSERT_EQ(rec.messages.size(), c.told ? 1u : 0u) << c.what;
    if (c.told) {
      EXPECT_EQ(rec.messages[0], std::string("IBM.KVS is cut short: ") + c.told) << c.what;
    }
  }
  EXPECT_TRUE(rec.errors.empty());

  // 99 bars pass, and a change to a bar the check does not sample goes unseen.
  auto unsampled = fixtures::KvsBytes(Bars(99), 100);
  // The same field as in the sampled case, but in bar 3, which the check passes over.
  PutF32(unsampled, 22 * 3 + 6, 5);
  Write("IBM.KVS", unsampled);
  EXPECT_EQ(Load("IBM.KVS").BarCount(), 99);
}

TEST_F(KvsTest, FailuresReportAndLeaveAnEmptySeries) {
  auto nan = fixtures::KvsBytes(Bars(100), 1);
  // Bars 3 and 4 are damaged here because the check does not sample them. The same damage in bar 2
  // would be refused by the check before the price itself was looked at.
  PutF32(nan, 22 * 3 + 2, std::numeric_limits<float>::quiet_NaN());
  auto huge = fixtures::KvsBytes(Bars(100), 1);
  PutF32(huge, 22 * 4 + 14, 3e9f);
  auto badCheck = fixtures::KvsBytes(Bars(100), 1);
  // Offset 2 of the header holds the check value, and 1e20 does not fit the 32-bit integer it is
  // turned into.
  PutF32(badCheck, 2, 1e20f);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool write;
    // Above 0 it is the error number expected, 0 means nothing is reported, and -1 stands for a
    // message to the user without an error.
    int number;
  } cases[] = {
      {"missing file (only the caller's load error)", {}, false, 0},
      {"a price that is no number", nan, true, kErrOverflow},
      // (the divisor 1 holds prices up to 2,147,483,647: the file is refused by name, -1)
      {"a price past 32 bits", huge, true, -1},
      {"a check value beyond 32 bits", badCheck, true, kErrOverflow},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(dir.File("IBM.KVS"));
    if (c.write) Write("IBM.KVS", c.bytes);
    rec.errors.clear();
    rec.messages.clear();
    const PriceSeries s = Load("IBM.KVS", 1);
    EXPECT_TRUE(IsEmptySeries(s)) << c.what;
    ASSERT_EQ(rec.errors.size(), c.number <= 0 ? 0u : 1u) << c.what;
    ASSERT_EQ(rec.messages.size(), c.number < 0 ? 1u : 0u) << c.what;
    if (c.number < 0) {
      EXPECT_EQ(rec.messages[0],
                "IBM.KVS holds prices of 2,147,483,647.00 or more (or -2,147,483,647.00 or less), which cannot be charted.");
    }
    if (c.number > 0) {
      EXPECT_EQ(rec.errors[0].where, "LoadWindow: LoadFileKVS") << c.what;
      EXPECT_EQ(rec.errors[0].number, c.number) << c.what;
    }
    EXPECT_EQ(rec.progressValues.back(), 0) << c.what;
  }
}

// The date rules match those of the KR loader: day0 + 100 is record 101 and loading begins at 76,
// while day0 + 40 is record 41 and the last bar is 43. Ten days bring the last 20 records, and one
// month reaches back past all 200.
TEST_F(KvsTest, StartEndRulesZeroFillAndAbort) {
  const double day0 = MakeDate(2001, 1, 1);
  auto bars = testing::Daily(day0, 200);
  bars[1].open = 0;  // takes the first bar's close
  Write("IBM.KVS", fixtures::KvsBytes(bars, 1));
  struct Case {
    const char* what;
    int loadPeriods;
    const char* code;
    double start, end;
    int firstRecord, lastRecord;
  } cases[] = {
      {"all", 0, "d", 0, 0, 1, 200},
      {"count 1 month", 1, "m", 0, 0, 1, 200},
      {"count 10 days", 10, "d", 0, 0, 181, 200},
      {"start inside", 0, "d", day0 + 100, 0, 76, 200},
      {"start and end", 0, "d", day0 + 30, day0 + 40, 26, 43},
  };
  for (const auto& c : cases) {
    PPV ppv = Request("IBM.KVS");
    ppv[PPVLoadPeriods] = c.loadPeriods;
    ppv[PPVTimePeriod] = c.code;
    if (c.start != 0) ppv[PPVStartDate] = Variant::Date(c.start);
    if (c.end != 0) ppv[PPVEndDate] = Variant::Date(c.end);
    const PriceSeries s = Load(ppv);
    ASSERT_EQ(s.BarCount(), c.lastRecord - c.firstRecord + 1) << c.what;
    EXPECT_EQ(s.D[1], day0 + c.firstRecord - 1) << c.what;
    // Only a load from record 1 has the zero open as its bar 2. The close before it is 100, and
    // with divisor 1 it is stored as 100.
    if (c.firstRecord == 1) {
      EXPECT_EQ(s.O[2], 100) << c.what;
    }
  }
  // Earlier loads in this test have already counted events, so the limit is set from the present
  // count. The last progress value is then 3, not 0.
  rec.abortAfterEvents = rec.events + 3;
  EXPECT_TRUE(IsEmptySeries(Load("IBM.KVS", 1)));
  EXPECT_EQ(rec.progressValues.back(), 3);
  EXPECT_TRUE(rec.errors.empty());
}

TEST_F(KvsTest, GeneratedHistoryRoundTrips) {
  fixtures::HistoryOptions o;
  o.count = 2500;
  o.firstDate = MakeDate(1992, 4, 1);
  const auto bars = fixtures::GenerateHistory(o);
  Write("GEN.KVS", fixtures::KvsBytes(bars, 100));
  const PriceSeries s = Load("GEN.KVS");
  ASSERT_EQ(s.BarCount(), 2500);
  for (int i = 1; i <= 2500; ++i) {
    const Bar& b = bars[static_cast<size_t>(i - 1)];
    ASSERT_EQ(s.D[i], b.date) << i;
    // Unlike the KR test, the expected price needs no trip through float, because it is scaled and
    // made whole directly from the double.
    ASSERT_EQ(s.O[i], CLng(b.open * 100)) << i;
    ASSERT_EQ(s.C[i], CLng(b.close * 100)) << i;
    ASSERT_EQ(s.V[i], CLng(b.volume)) << i;
  }
}

// ---- the file list ------------------------------------------------------------------------

TEST_F(KvsTest, ListsEveryFileWithItsColumns) {
  auto bytes = fixtures::KvsBytes(Bars(120), 100);
  // Offset 10 of the header is the first day, a float. Its fraction must be dropped: rounding 0.75
  // up would list 3 January instead of 2 January.
  PutF32(bytes, 10, GetF32(bytes, 10) + 0.75f);  // a first day with a fraction
  Write("Abc.kvs", bytes);
  // 999 bytes is one short of the size from which the list reads dates, so the file gets a row
  // without them.
  Write("SMALL.KVS", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 999));
  Write(".hidden.KVS", bytes);
  for (bool range : {false, true}) {
    LoadRoutines::RetrieveDateRange = range;
    int32_t count = 0;
    const FileList list = List(&LoadRoutines::GetDirKVS, count);
    ASSERT_EQ(count, 2);
    const auto& r = list.Row(1);
    EXPECT_EQ(r[1], "Abc");
    EXPECT_EQ(r[4], "");
    EXPECT_EQ(r[5], range ? "02-Jan-2001" : "");
    // The 120th day counted from 2 January 2001.
    EXPECT_EQ(r[6], range ? "01-May-2001" : "");
    EXPECT_EQ(r[7], dir.path());
    EXPECT_EQ(r[8], "KVS");
    // The name keeps its case and only the extension is put in capitals, so the load further down
    // must find "Abc.kvs" under "Abc.KVS".
    EXPECT_EQ(r[9], "Abc.KVS");
    for (int c : {0, 2, 3, 10, 11, 12, 13, 14}) EXPECT_EQ(r[static_cast<size_t>(c)], "") << c;
    EXPECT_EQ(list.Row(2)[1], "SMALL");
    EXPECT_EQ(list.Row(2)[5], "");  // under 1000 bytes
  }
  EXPECT_EQ(Load("Abc.KVS").BarCount(), 120);

  // A first day no date can hold leaves that file's dates empty; the other files are listed.
  PutF32(bytes, 10, 1e12f);
  Write("Abc.kvs", bytes);
  int32_t count = 0;
  const FileList list = List(&LoadRoutines::GetDirKVS, count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(list.Row(1)[1], "Abc");
  EXPECT_EQ(list.Row(1)[5], "");
  EXPECT_EQ(list.Row(1)[6], "");
  EXPECT_EQ(list.Row(2)[1], "SMALL");
  EXPECT_TRUE(rec.errors.empty());
}

TEST_F(KvsTest, ProbeAndEmptyFolder) {
  std::string folder = dir.path();
  EXPECT_FALSE(LoadRoutines::ExistKVS(folder));
  int32_t count = 0;
  // With no file to list, the row already in the table stays and only the count says that nothing
  // was found.
  EXPECT_EQ(List(&LoadRoutines::GetDirKVS, count).Row(1)[1], "previous");
  EXPECT_EQ(count, 0);
  // An empty file with a mixed-case extension is enough, as the probe does not look at the
  // content.
  Write("x.Kvs", {});
  EXPECT_TRUE(LoadRoutines::ExistKVS(folder));
}

}  // namespace
}  // namespace vantaro
