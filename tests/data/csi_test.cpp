/*
 * Feeds hand-built price files and master lists to the CSI routines and checks the bars, list
 * rows, messages and errors that come back. Dta turns raw records into the bytes of a price file,
 * Request describes what to load, and Load runs LoadFileCSI into a fresh series; the list tests
 * write QMASTER entries and call GetDirCSI instead. The load leaves traces beyond the series: it
 * writes dates back into the request, stores the NonDecimal setting and reports through the
 * Recorder. RetrieveDateRange is a global switch, so the tests that look at date columns set it
 * themselves.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/vb.h"
#include "data/load_routines.h"
#include "fixtures.h"
#include "test_support.h"

namespace vantaro {
namespace {

using fixtures::Bar;
using fixtures::CsiSecurity;
using fixtures::MakeDate;

// One raw data record of a DTA file.
struct RawRecord {
  // The date is a number of the form yymmdd, with years counted from 1900 once they pass 99;
  // 100104 is 4 January 2010.
  float date = 100104;
  uint8_t flag = 0;
  uint32_t o = 0, h = 0, l = 0, c = 0;  // 18-bit raw prices
  uint32_t volA = 0, volB = 0;
};

// A file is a 32-byte header followed by 32-byte records. The header holds the number of the last
// record at byte 4, counting itself as record 1, so two records give 3 and 96 bytes. Pass
// lastRecord to store a number that disagrees with the data; a negative value means the true one.
std::vector<uint8_t> Dta(const std::vector<RawRecord>& records, float lastRecord = -1) {
  std::vector<uint8_t> b(32 * (records.size() + 1), 0);
  const auto put = [&](size_t off, const std::array<uint8_t, 4>& m) { std::copy(m.begin(), m.end(), b.begin() + off); };
  put(4, fixtures::SingleToMBF(lastRecord < 0 ? static_cast<float>(records.size() + 1) : lastRecord));
  for (size_t k = 0; k < records.size(); ++k) {
    const RawRecord& r = records[k];
    const size_t o = 32 * (k + 1);
    put(o, fixtures::SingleToMBF(r.date));
    b[o + 4] = r.flag;
    const uint32_t p[4] = {r.o, r.h, r.l, r.c};
    for (int i = 0; i < 4; ++i) {
      b[o + 5 + 2 * i] = static_cast<uint8_t>(p[i] & 0xFF);
      b[o + 6 + 2 * i] = static_cast<uint8_t>((p[i] >> 8) & 0xFF);
      // The low 16 bits of each price sit in bytes 5 to 12, low byte first, and the top two bits
      // of all four share byte 29: open in bits 7 and 6, then high, low and close. The value is
      // ORed in because the loop adds one price at a time.
      b[o + 29] = static_cast<uint8_t>(b[o + 29] | (((p[i] >> 16) & 3) << (6 - 2 * i)));
    }
    // Both volumes take three bytes, low byte first, so 69999 fits here where two bytes would not
    // hold it.
    b[o + 17] = static_cast<uint8_t>(r.volA & 0xFF);
    b[o + 18] = static_cast<uint8_t>((r.volA >> 8) & 0xFF);
    b[o + 19] = static_cast<uint8_t>((r.volA >> 16) & 0xFF);
    b[o + 23] = static_cast<uint8_t>(r.volB & 0xFF);
    b[o + 24] = static_cast<uint8_t>((r.volB >> 8) & 0xFF);
    b[o + 25] = static_cast<uint8_t>((r.volB >> 16) & 0xFF);
  }
  return b;
}

// Takes its own copy, so the caller's bytes stay whole. A length beyond the end would pad with
// zeros instead of cutting.
std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t length) {
  bytes.resize(length);
  return bytes;
}

RawRecord Flat(float date, uint32_t price) {
  RawRecord r;
  r.date = date;
  r.o = r.h = r.l = r.c = price;
  r.volA = 100;
  return r;
}

class CsiTest : public ::testing::Test {
 protected:
  // Zero load periods and no start or end date ask for the whole file. Tests that need a limit set
  // these fields afterwards.
  PPV Request(const std::string& code, const std::string& file = "F001.DTA") {
    PPV ppv;
    ppv[PPVFormat] = "CSI";
    ppv[PPVSecurity] = "GOLD";
    ppv[PPVFilePath] = dir.path();
    ppv[PPVFilename] = file;
    ppv[PPVRL] = code;
    ppv[PPVLoadPeriods] = 0;
    ppv[PPVTimePeriod] = "d";
    ppv[PPVNumberofPeriods] = 1;
    return ppv;
  }
  // The request is passed by reference because the load writes to it; some tests check the dates
  // it leaves there. Progress and abort events are tested with showProgress set to 1.
  PriceSeries Load(PPV& ppv, int16_t showProgress = 0) {
    PriceSeries s;
    LoadRoutines::LoadFileCSI(ppv, s, showProgress);
    return s;
  }
  void WriteDta(const std::vector<uint8_t>& bytes, const std::string& name = "F001.DTA") {
    fixtures::WriteBytes(dir.File(name), bytes);
  }
  // The fallback "unset" shows that the load has not written the setting, which an empty string
  // could not tell apart from an empty value.
  std::string NonDecimal() { return Settings().GetSetting("NonDecimal", "GOLD", "unset"); }

  vantaro::testing::Recorder rec;
  vantaro::testing::TempFolder dir;
};

// ---- prices, volumes and the record flag ----------------------------------------------------

TEST_F(CsiTest, PriceCodesAndFractions) {
  // A fraction code reads the last digits as a numerator and sets the scale of the stored whole
  // number: millionths for -4, hundred-thousandths for -3, ten-thousandths for -2 and thousandths
  // for -1. For -1 just one digit is the numerator, so 1235 is 123 and 5/8. Code -5 is not known
  // and stores 0.
  struct Case {
    const char* code;
    uint32_t raw;
    int32_t stored;
    const char* nonDecimal;
  } cases[] = {
      {"-4", 9817, 98265625, "64"},  // 98 + 17/64
      {"-3", 9817, 9853125, "32"},   // 98 + 17/32
      {"-2", 9815, 989375, "16"},    // 98 + 15/16
      {"-1", 1235, 123625, "8"},     // 123 + 5/8
      // The decimal codes keep the file's whole number (the range selection divides by the code).
      {" 2", 12345, 12345, "0"},
      {"02", 12345, 12345, "0"},
      {"0", 7, 7, "0"},
      {"7", 12345, 12345, "0"},
      {"2", 262143, 262143, "0"},  // the largest 18-bit price: 2,621.43
      {"-5", 12345, 0, "0"},
  };
  for (const auto& c : cases) {
    WriteDta(Dta({Flat(100104, c.raw)}));
    PPV ppv = Request(c.code);
    const PriceSeries s = Load(ppv);
    ASSERT_EQ(s.BarCount(), 1) << c.code;
    EXPECT_EQ(s.O[1], c.stored) << c.code;
    EXPECT_EQ(s.C[1], c.stored) << c.code;
    EXPECT_EQ(NonDecimal(), c.nonDecimal) << c.code;
  }
  EXPECT_TRUE(rec.errors.empty());
}

TEST_F(CsiTest, SixtyFourthsPastTheirScaleAreRefusedByName) {
  // 64ths are kept in millionths: 2,147 and 49/64 does not fit 32 bits.
  WriteDta(Dta({Flat(100104, 5), Flat(100105, 214749)}));
  PPV ppv = Request("-4");
  // The first record would fit, yet no bar is kept: one price past the limit refuses the whole
  // file. 2,147 and 49/64 is 2,147,765,625 millionths, above the 32-bit limit of 2,147,483,647.
  EXPECT_EQ(Load(ppv).BarCount(), 0);
  EXPECT_TRUE(rec.errors.empty());
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages[0], "F001.DTA holds prices of 2,147.48 or more (or -2,147.48 or less), which cannot be charted.");
  EXPECT_TRUE(LoadRoutines::LoadExplained);
}

// In the fraction cases the input is the raw price times 10,000. For code -4, 98170000 stands for
// 98 and 17/64 and gives 98265625; for -1, 12370000 stands for 123 and 7/8 and gives 123875. Code
// 3 passes its value through, the unknown -6 gives 0, and so does a result too large for 32 bits,
// as 2,147 and 48/64 would be.
TEST(CSIFractionToDecimal, RoundsTheFraction) {
  struct Case {
    int32_t code, scaled, want;
  } cases[] = {{-4, 98170000, 98265625}, {-1, 12370000, 123875}, {-2, 100000000, 1000000},
               {3, 42, 42}, {-6, 100, 0}, {-4, 2147480000, 0}};
  for (const auto& c : cases) EXPECT_EQ(LoadRoutines::CSIFractionToDecimal(c.code, c.scaled), c.want) << c.scaled;
}

TEST_F(CsiTest, HighBitsVolumesAndDates) {
  RawRecord r;
  r.date = 10115;  // five digits: 15 Jan 2001
  // Each price has different top bits (3, 2, 1 and 0), so a mix-up of their places in the shared
  // byte would show in the loaded values.
  r.o = 3 * 65536 + 1;
  r.h = 2 * 65536 + 2;
  r.l = 1 * 65536 + 3;
  r.c = 4;
  r.volA = 69999;
  r.volB = 6;
  auto bytes = Dta({r});
  // Checks the builder before the loader: 3 * 64 + 2 * 16 + 1 * 4 + 0 = 228.
  EXPECT_EQ(bytes[32 + 29], 228);
  WriteDta(bytes);
  PPV ppv = Request("0");
  const PriceSeries s = Load(ppv);
  ASSERT_EQ(s.BarCount(), 1);
  EXPECT_EQ(s.D[1], DateSerial(2001, 1, 15));
  EXPECT_EQ(s.O[1], 3 * 65536 + 1);
  EXPECT_EQ(s.H[1], 2 * 65536 + 2);
  EXPECT_EQ(s.L[1], 1 * 65536 + 3);
  EXPECT_EQ(s.C[1], 4);
  // The bar's volume is the sum of both stored volumes: 69999 + 6.
  EXPECT_EQ(s.V[1], 70005);
}

TEST_F(CsiTest, DateNumbersOfEveryLength) {
  // Five and six digits by the two-digit-year rule; seven carry their century and are read
  // whole, not cut to six (1120315 cut would be month 20 of 2011).
  struct Case {
    // A float holds whole numbers exactly up to 16,777,216, so seven-digit dates lose nothing.
    // 1120315 splits into year 112, month 3 and day 15, and 1900 + 112 is 2012.
    float number;
    double date;
  } cases[] = {{10115, DateSerial(2001, 1, 15)}, {991231, DateSerial(1999, 12, 31)},
               {1000103, DateSerial(2000, 1, 3)}, {1120315, DateSerial(2012, 3, 15)}};
  std::vector<RawRecord> records;
  for (const auto& c : cases) {
    RawRecord r;
    r.date = c.number;
    r.o = r.h = r.l = r.c = 100;
    records.push_back(r);
  }
  WriteDta(Dta(records));
  PPV ppv = Request("0");
  const PriceSeries s = Load(ppv);
  ASSERT_EQ(s.BarCount(), 4);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(s.D[i], cases[i - 1].date) << cases[i - 1].number;
}

TEST_F(CsiTest, TheYear2000FromItsShortNumbers) {
  // Two-digit years keep no leading zeros, so the days of 2000 are stored as three or four
  // digits (2000-01-05 is 105, 2000-12-29 is 1229); they are dates of 2000 in the load and
  // the list alike, between their neighbours of 1999 and 2001.
  CsiSecurity sp;
  sp.name = "SP500";
  sp.symbol = "SP";
  for (const double d : {MakeDate(1999, 12, 31), MakeDate(2000, 1, 3), MakeDate(2000, 1, 5), MakeDate(2000, 10, 2),
                         MakeDate(2000, 12, 29), MakeDate(2001, 1, 2)}) {
    Bar b;
    b.date = d;
    b.open = b.high = b.low = b.close = 1469.25;
    b.volume = 500;
    sp.bars.push_back(b);
  }
  fixtures::WriteCsiFolder(dir.path(), {sp});
  PPV ppv = Request("2");
  const PriceSeries s = Load(ppv);
  ASSERT_EQ(s.BarCount(), 6);
  // Bars in a series count from 1 while the vector counts from 0, hence the shift by one.
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(s.D[i], sp.bars[static_cast<size_t>(i - 1)].date) << i;
  // The list leaves its date columns empty unless this switch is on. It is shared by the whole
  // program, so it is put back after the call.
  LoadRoutines::RetrieveDateRange = true;
  // Dropping 2 January 2001 makes 1229 the last date number in the file, so the list has to read a
  // short number as its end date.
  sp.bars.pop_back();  // the last record in 2000 as well
  fixtures::WriteCsiFolder(dir.path(), {sp});
  std::string folder = dir.path();
  FileList list;
  int32_t count = 0;
  LoadRoutines::GetDirCSI(folder, list, count);
  LoadRoutines::RetrieveDateRange = false;
  ASSERT_EQ(count, 1);
  EXPECT_EQ(list.Row(1)[5], "31-Dec-1999");
  EXPECT_EQ(list.Row(1)[6], "29-Dec-2000");
  EXPECT_TRUE(rec.errors.empty());
}

TEST_F(CsiTest, PassedOverRecordsMakeNoBar) {
  auto skipped = Flat(100105, 500);
  // A record with flag 9 is passed over, so the third record becomes bar 2.
  skipped.flag = 9;
  WriteDta(Dta({Flat(100104, 100), skipped, Flat(100106, 200)}));
  PPV ppv = Request("2");
  const PriceSeries s = Load(ppv, 1);
  ASSERT_EQ(s.BarCount(), 2);
  EXPECT_EQ(s.D[2], DateSerial(2010, 1, 6));
  EXPECT_EQ(s.C[2], 200);
  EXPECT_EQ(rec.events, 3);  // the abort test ran for the passed-over record too
}

TEST_F(CsiTest, ZeroPriceFill) {
  // A zero price is filled from its neighbours. A missing open takes the close before it, and a
  // missing close takes the next bar's open, so the first bar's close of 0 becomes 8. A missing
  // high takes the largest of the other three (10, 12 and 11 give 12), and a missing low takes the
  // smaller of open and close (10 and 9 give 9). The first bar has no close before it, so its open
  // stays 0.
  struct Case {
    const char* what;
    RawRecord first, second;
    int32_t o1, c1, o2, h2, l2, c2;  // raw units
  } cases[] = {
      {"open from the close before", {100104, 0, 5, 6, 4, 5}, {100105, 0, 0, 7, 5, 6}, 5, 5, 5, 7, 5, 6},
      {"close before from the open", {100104, 0, 5, 6, 4, 0}, {100105, 0, 8, 9, 7, 8}, 5, 8, 8, 9, 7, 8},
      {"high from low and close", {100104, 0, 5, 6, 4, 5}, {100105, 0, 10, 0, 12, 11}, 5, 5, 10, 12, 12, 11},
      {"low from open", {100104, 0, 5, 6, 4, 5}, {100105, 0, 10, 12, 0, 11}, 5, 5, 10, 12, 10, 11},
      {"low from close", {100104, 0, 5, 6, 4, 5}, {100105, 0, 10, 12, 0, 9}, 5, 5, 10, 12, 9, 9},
      {"first bar kept", {100104, 0, 0, 6, 0, 5}, {100105, 0, 5, 6, 4, 5}, 0, 5, 5, 6, 4, 5},
  };
  for (const auto& c : cases) {
    WriteDta(Dta({c.first, c.second}));
    PPV ppv = Request("0");
    const PriceSeries s = Load(ppv);
    ASSERT_EQ(s.BarCount(), 2) << c.what;
    EXPECT_EQ(s.O[1], c.o1) << c.what;
    EXPECT_EQ(s.C[1], c.c1) << c.what;
    EXPECT_EQ(s.O[2], c.o2) << c.what;
    EXPECT_EQ(s.H[2], c.h2) << c.what;
    EXPECT_EQ(s.L[2], c.l2) << c.what;
    EXPECT_EQ(s.C[2], c.c2) << c.what;
  }
}

TEST_F(CsiTest, FailuresReportAndLeaveAnEmptySeries) {
  auto skipped = Flat(100104, 5);
  skipped.flag = 9;
  // A file cut short says so (number 0 with a message); one that is not, but holds no bar, fails.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool write;
    int number;
    const char* told = nullptr;
  } cases[] = {
      {"missing file (only the caller's load error)", {}, false, 0},
      {"header L of 1", Dta({Flat(100104, 5)}, 1), true, kErrSubscript},
      {"every record passed over", Dta({skipped, skipped}), true, kErrSubscript},
      {"empty file", {}, true, 0, "it ends before the end of its header."},
      {"cut inside its last-record number", Cut(Dta({Flat(100104, 5)}), 6), true, 0,
       "it ends before the end of its header."},
      {"cut before its first record", Cut(Dta({Flat(100104, 5)}), 40), true, 0,
       "it holds none of the one price record its header counts."},
      {"cut short, every record it holds passed over", Cut(Dta({skipped, Flat(100105, 5)}), 64), true, 0,
       "it holds 1 of the 2 price records its header counts."},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(dir.File("F001.DTA"));
    if (c.write) WriteDta(c.bytes);
    // All cases share one recorder and one setting, so both are cleared here; otherwise a case
    // could pass on what an earlier one left behind.
    rec.errors.clear();
    rec.messages.clear();
    rec.progressValues.clear();
    Settings().DeleteSetting("NonDecimal", "GOLD");
    PPV ppv = Request("-4");
    PriceSeries s;
    // The series starts with room for bars so that the checks prove the failed load emptied it. An
    // empty series still keeps its element 0, which is why D has size 1.
    s.Resize(3);
    LoadRoutines::LoadFileCSI(ppv, s, 1);
    EXPECT_EQ(s.UBoundC(), 0) << c.what;
    EXPECT_EQ(s.D.size(), 1u) << c.what;
    ASSERT_EQ(rec.messages.size(), c.told ? 1u : 0u) << c.what;
    if (c.told) {
      EXPECT_EQ(rec.messages[0], std::string("F001.DTA is cut short: ") + c.told) << c.what;
    }
    if (c.number == 0) {
      // Missing or cut short: no unexpected-error window.
      EXPECT_TRUE(rec.errors.empty()) << c.what;
    } else {
      ASSERT_EQ(rec.errors.size(), 1u) << c.what;
      EXPECT_EQ(rec.errors[0].where, "LoadWindow: LoadFileCSI") << c.what;
      EXPECT_EQ(rec.errors[0].number, c.number) << c.what;
    }
    EXPECT_EQ(NonDecimal(), "64") << c.what;  // written before the file is opened
    ASSERT_FALSE(rec.progressValues.empty()) << c.what;
    EXPECT_EQ(rec.progressValues.back(), 0) << c.what;
    // Trying to load a missing file must not create it.
    EXPECT_EQ(std::filesystem::exists(dir.File("F001.DTA")), c.write) << c.what;
  }
}

TEST_F(CsiTest, AHeaderCountBeyondTheFileReadsTheRecordsItHolds) {
  // The header claims two billion records, but the file's length limits the reading. Unlike the
  // cut files above that give no bar, this one still loads what it has.
  WriteDta(Dta({Flat(100104, 5), Flat(100105, 6)}, 2000000000.0f));
  PPV ppv = Request("0");
  const PriceSeries s = Load(ppv);
  EXPECT_EQ(s.BarCount(), 2);
  EXPECT_TRUE(rec.errors.empty());
}

// ---- the reader frame, on CSI files -------------------------------------------------------

TEST_F(CsiTest, StartAndEndRules) {
  // 100 records on consecutive days from 4 Jan 2010.
  const double day0 = MakeDate(2010, 1, 4);
  CsiSecurity sec;
  sec.name = "GOLD";
  sec.priceCode = 2;
  for (int i = 0; i < 100; ++i) {
    Bar b;
    b.date = day0 + i;
    b.open = b.high = b.low = b.close = 100 + i;
    b.volume = 10;
    sec.bars.push_back(b);
  }
  WriteDta(fixtures::CsiDtaBytes(sec));
  // The limits are generous, so more bars come back than were asked for. A count of 10 days gives
  // 20 records and a count of 5 gives 15. A start on record 61 begins at record 51, and one on
  // record 31 begins at 26. An end date on record 9 stops at record 11, and one on record 41 stops
  // at 43. A start past the whole file still returns the last 50 records.
  struct Case {
    const char* what;
    int loadPeriods, periods;
    const char* code;
    double start, end;  // 0: empty
    int firstRecord, lastRecord;
  } cases[] = {
      {"count 10 days", 10, 1, "d", 0, 0, 81, 100},
      {"count 1 month", 1, 2, "M", 0, 0, 1, 100},
      {"count in hours reads all", 3, 1, "h", 0, 0, 1, 100},
      {"start after every sample", 0, 1, "d", day0 + 500, 0, 51, 100},
      {"start before the first", 0, 1, "d", day0 - 10, 0, 1, 100},
      {"start inside", 0, 1, "d", day0 + 60, 0, 51, 100},
      {"end one day before a bar keeps it", 0, 1, "d", 0, day0 + 8, 1, 11},
      {"start and end", 0, 1, "d", day0 + 30, day0 + 40, 26, 43},
      {"a count ignores the dates", 5, 1, "d", day0 + 30, day0 + 40, 86, 100},
  };
  for (const auto& c : cases) {
    PPV ppv = Request("2");
    ppv[PPVLoadPeriods] = c.loadPeriods;
    ppv[PPVNumberofPeriods] = c.periods;
    ppv[PPVTimePeriod] = c.code;
    // The start goes in as a date and the end as text, so both forms are covered. The check below
    // expects the end text to have been replaced by a real date.
    if (c.start != 0) ppv[PPVStartDate] = Variant::Date(c.start);
    if (c.end != 0) ppv[PPVEndDate] = FormatDateDMY(c.end);
    const PriceSeries s = Load(ppv);
    ASSERT_EQ(s.BarCount(), c.lastRecord - c.firstRecord + 1) << c.what;
    EXPECT_EQ(s.D[1], day0 + c.firstRecord - 1) << c.what;
    if (c.end != 0) {
      EXPECT_TRUE(ppv[PPVEndDate].IsDate()) << c.what;
    }
  }
  EXPECT_TRUE(rec.errors.empty());
}

TEST_F(CsiTest, InvalidRequestDatesBecomeEmpty) {
  WriteDta(Dta({Flat(100104, 5), Flat(100105, 6)}));
  PPV ppv = Request("0");
  // Text that is no date, and empty text, are both written back as empty, and the load then runs
  // as if no limit was given.
  ppv[PPVStartDate] = "not a date";
  ppv[PPVEndDate] = "";
  EXPECT_EQ(Load(ppv).BarCount(), 2);
  EXPECT_TRUE(ppv[PPVStartDate].IsEmpty());
  EXPECT_TRUE(ppv[PPVEndDate].IsEmpty());
}

TEST_F(CsiTest, AbortEmptiesTheSeriesWithoutAMessage) {
  std::vector<RawRecord> records;
  // The remainder keeps the day between 4 and 23, so that all 40 records have valid January dates;
  // the second twenty repeat the first.
  for (int i = 0; i < 40; ++i) records.push_back(Flat(100104 + i % 20, 5));
  WriteDta(Dta(records));
  rec.abortAfterEvents = 7;
  PPV ppv = Request("0");
  const PriceSeries s = Load(ppv, 1);
  EXPECT_EQ(s.UBoundC(), 0);
  EXPECT_TRUE(rec.errors.empty());
  // After an abort the progress stays at the event where it stopped, unlike after a failed load,
  // which ends at 0.
  EXPECT_EQ(rec.progressValues.back(), 7);
}

// ---- the file list ------------------------------------------------------------------------

std::vector<uint8_t> QRecord(const std::string& tag, const std::string& name, char status = '0') {
  // A master entry has 64 bytes, blank where nothing is set: the tag in bytes 0 to 3, the name in
  // bytes 4 to 23 and the status in byte 51. Entries with status '0' are listed; '1' and 'x' are
  // passed over in the tests below.
  std::vector<uint8_t> b(64, ' ');
  for (size_t i = 0; i < 4 && i < tag.size(); ++i) b[i] = static_cast<uint8_t>(tag[i]);
  for (size_t i = 0; i < 20; ++i) b[4 + i] = static_cast<uint8_t>(i < name.size() ? name[i] : ' ');
  b[51] = static_cast<uint8_t>(status);
  return b;
}
std::vector<uint8_t> Join(const std::vector<std::vector<uint8_t>>& parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST_F(CsiTest, ListsEveryEntryWithItsColumns) {
  CsiSecurity gold;
  gold.name = "GOLD";
  gold.kind = 'F';
  gold.expiryMonth = "03";
  gold.expiryYear = "99";
  gold.priceCode = -4;
  gold.symbol = "GC";
  gold.bars = {Bar{MakeDate(2001, 1, 15), 1, 1, 1, 1, 5}, Bar{MakeDate(2001, 1, 16), 1, 1, 1, 1, 5}};
  CsiSecurity skipped = gold;
  skipped.name = "SKIPPED";
  // The passed-over entry stands second in the master list. It gets no row but still uses up its
  // file number, so IBM is row 2 with F003.DTA.
  skipped.status = '1';
  CsiSecurity ibm;
  ibm.name = "IBM";
  ibm.priceCode = 2;
  ibm.shortSymbol = "IB";
  // With this set the list shows "IB" and ignores the longer symbol.
  ibm.useShortSymbol = true;
  ibm.symbol = "IBMXXX";
  fixtures::WriteCsiFolder(dir.path(), {gold, skipped, ibm});
  for (bool range : {false, true}) {
    LoadRoutines::RetrieveDateRange = range;
    std::string folder = dir.path();
    FileList list;
    int32_t count = 0;
    LoadRoutines::GetDirCSI(folder, list, count);
    ASSERT_EQ(count, 2);
    ASSERT_EQ(list.RowCount(), 2);
    const auto& r = list.Row(1);
    EXPECT_EQ(r[1], "GOLD");
    EXPECT_EQ(r[2], "F");
    EXPECT_EQ(r[3], "03/99");
    // The symbol keeps its six-character width, blanks included, and the price code further down
    // keeps its two characters, as in " 2".
    EXPECT_EQ(r[4], "GC    ");
    EXPECT_EQ(r[5], range ? "15-Jan-2001" : "");
    EXPECT_EQ(r[6], range ? "16-Jan-2001" : "");
    EXPECT_EQ(r[7], dir.path());
    EXPECT_EQ(r[8], "CSI");
    EXPECT_EQ(r[9], "F001.DTA");
    EXPECT_EQ(r[10], "-4");
    EXPECT_EQ(list.Row(2)[1], "IBM");
    EXPECT_EQ(list.Row(2)[4], "IB");
    EXPECT_EQ(list.Row(2)[9], "F003.DTA");
    EXPECT_EQ(list.Row(2)[10], " 2");
    EXPECT_EQ(list.Row(2)[5], "");  // its price file holds only the header
  }
}

TEST_F(CsiTest, ListRules) {
  std::vector<uint8_t> withCut = QRecord("   1", "GOLD");
  // The name starts at byte 4, so byte 8 is its fifth character. The zero there ends GOLD after
  // four letters, and the control character in the next entry cuts SILVER to SILV.
  withCut[4 + 4] = 0;  // GOLD followed by zero bytes
  std::vector<uint8_t> ctrl = QRecord("   2", "SILVER");
  ctrl[4 + 4] = 7;  // control character at position 5
  std::vector<uint8_t> selector = QRecord("   3", "COPPER");
  // A 'c' in byte 38 makes the list build the symbol from bytes 37 and 36 in that order, so the
  // stored H and G come out as "HG".
  selector[38] = 'c';
  selector[36] = 'H';
  selector[37] = 'G';
  std::vector<uint8_t> zeroName = QRecord("   4", "X");
  // A name that begins with a zero byte fails the whole list, so the valid GOLD entry before it is
  // dropped as well.
  zeroName[4] = 0;
  struct Case {
    const char* what;
    std::vector<uint8_t> master;
    std::vector<std::string> names;  // empty: the failed list
  } cases[] = {
      {"empty QMASTER fails", {}, {}},
      {"names cut at control characters", Join({withCut, ctrl, selector}), {"GOLD", "SILV", "COPPER"}},
      {"end marker stops", Join({withCut, QRecord("9999", "END"), ctrl}), {"GOLD"}},
      {"name starting with a zero byte fails", Join({withCut, zeroName}), {}},
      {"passed-over entries make no row", Join({QRecord("1", "A", '1'), QRecord("2", "B", 'x'), QRecord("3", "C")}), {"C"}},
      {"trailing partial record", Join({withCut, std::vector<uint8_t>(40, 'Z')}), {"GOLD"}},
  };
  for (const auto& c : cases) {
    fixtures::WriteBytes(dir.File("QMASTER"), c.master);
    std::string folder = dir.path();
    FileList list;
    // The old row and the count of 99 must both be gone after the call, even when the list fails
    // and ends with no rows.
    list.AddRow()[1] = "previous";
    int32_t count = 99;
    LoadRoutines::GetDirCSI(folder, list, count);
    ASSERT_EQ(count, static_cast<int32_t>(c.names.size())) << c.what;
    ASSERT_EQ(list.RowCount(), count) << c.what;
    for (size_t i = 0; i < c.names.size(); ++i) EXPECT_EQ(list.Row(static_cast<int>(i + 1))[1], c.names[i]) << c.what;
    // The text is compared through std::string, because comparing two char pointers would compare
    // addresses.
    if (c.what == std::string("names cut at control characters")) {
      EXPECT_EQ(list.Row(3)[4], "HG");
      EXPECT_EQ(list.Row(3)[9], "F003.DTA");
    }
  }
  EXPECT_TRUE(rec.errors.empty());
  EXPECT_TRUE(rec.messages.empty());
}

TEST_F(CsiTest, DateRangeOfThePriceFiles) {
  fixtures::WriteBytes(dir.File("QMASTER"), Join({QRecord("1", "A"), QRecord("2", "B"), QRecord("3", "C")}));
  WriteDta(Dta({Flat(10115, 5), Flat(10116, 5), Flat(10117, 5)}), "f001.dta");  // found in any case
  // These 32 bytes are a header without any record, so the row stays but has no dates.
  WriteDta(std::vector<uint8_t>(32, 0), "F002.DTA");                            // exactly 32 bytes
  LoadRoutines::RetrieveDateRange = true;
  std::string folder = dir.path();
  FileList list;
  int32_t count = 0;
  LoadRoutines::GetDirCSI(folder, list, count);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(list.Row(1)[5], "15-Jan-2001");
  EXPECT_EQ(list.Row(1)[6], "17-Jan-2001");
  EXPECT_EQ(list.Row(2)[5], "");
  EXPECT_EQ(list.Row(3)[5], "");  // missing: not created
  EXPECT_FALSE(std::filesystem::exists(dir.File("F003.DTA")));

  // A damaged price file keeps its row with empty dates; the intact ones are listed as usual.
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } kDamaged[] = {{"last-record number below 1", Dta({Flat(10115, 5)}, 0.25f)}};
  // A last-record number of 0.25 is stored as given, because only negative values make Dta work
  // out the number itself. The same list is filled again here, and a count of 3 shows that the
  // earlier rows were replaced, not added to.
  for (const auto& d : kDamaged) {
    WriteDta(d.bytes, "F002.DTA");
    LoadRoutines::GetDirCSI(folder, list, count);
    ASSERT_EQ(count, 3) << d.what;
    EXPECT_EQ(list.Row(1)[6], "17-Jan-2001") << d.what;
    EXPECT_EQ(list.Row(2)[1], "B") << d.what;
    EXPECT_EQ(list.Row(2)[5], "") << d.what;
    EXPECT_EQ(list.Row(2)[6], "") << d.what;
    EXPECT_EQ(list.Row(3)[1], "C") << d.what;
  }
  EXPECT_TRUE(rec.errors.empty());
  EXPECT_TRUE(rec.messages.empty());
}

TEST_F(CsiTest, ProbeFindsQmasterInAnyCase) {
  std::string folder = dir.path();
  EXPECT_FALSE(LoadRoutines::ExistCSI(folder));
  // The probe asks just for the file's presence, so an empty one is enough, although listing an
  // empty QMASTER fails.
  fixtures::WriteBytes(dir.File("qmaster"), {});
  EXPECT_TRUE(LoadRoutines::ExistCSI(folder));
}

}  // namespace
}  // namespace vantaro
