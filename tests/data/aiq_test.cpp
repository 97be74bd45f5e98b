/*
 * Builds price files and symbol lists byte by byte in a temporary folder, then checks what the
 * LoadRoutines functions make of them. Packed, Whole and Pairs lay out one price record each,
 * RawAiq places such records behind a header, and TicRecord with Join does the same for the symbol
 * list. A typical test writes these bytes, loads or lists them through the ReaderTest fixture, and
 * compares the result with expected dates, prices in ten-thousandths and volumes. Errors, messages
 * and progress values arrive in the fixture's recorder, so loops over several cases clear it
 * before a check that counts entries.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "readers2_support.h"

namespace vantaro {
namespace {

using fixtures::AiqSecurity;
using fixtures::Bar;
using fixtures::MakeDate;
using testing::IsEmptySeries;
using testing::MakeBar;

// ---- raw files ------------------------------------------------------------------------------

void Put16(std::vector<uint8_t>& b, size_t off, int v) {
  // Low byte first. The masks also give negative values their two's complement form: -3 is stored
  // as FD FF. The vector must already reach off + 2, since nothing here grows it.
  b[off] = static_cast<uint8_t>(v & 0xFF);
  b[off + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}
// Low word first. The upper half is shifted as unsigned so that the sign bit is not dragged along:
// 123456 (hex 1E240) becomes 40 E2 01 00.
void Put32(std::vector<uint8_t>& b, size_t off, int32_t v) {
  Put16(b, off, v & 0xFFFF);
  Put16(b, off + 2, static_cast<int>((static_cast<uint32_t>(v) >> 16) & 0xFFFF));
}

// One record of a kind: packed (w, b) pairs, whole units, or (w, f) word pairs.
std::vector<uint8_t> Packed(std::array<std::pair<int, int>, 4> p, int32_t volume, bool sixteen) {
  // The four prices take three bytes each, 12 in all. The 16-byte record has its volume right
  // behind them; the 20-byte one leaves bytes 12 to 15 zero and has it at 16.
  std::vector<uint8_t> r(sixteen ? 16 : 20, 0);
  for (size_t i = 0; i < 4; ++i) {
    Put16(r, 3 * i, p[i].first);
    r[3 * i + 2] = static_cast<uint8_t>(p[i].second);
  }
  Put32(r, sixteen ? 12 : 16, volume);
  return r;
}
// Each price is a full 32-bit whole number, so this form has no fraction at all and the four
// prices fill bytes 0 to 15.
std::vector<uint8_t> Whole(std::array<int32_t, 4> p, int32_t volume) {
  std::vector<uint8_t> r(20, 0);
  for (size_t i = 0; i < 4; ++i) Put32(r, 4 * i, p[i]);
  Put32(r, 16, volume);
  return r;
}
// Both halves of a price are signed 16-bit words, which lets a test store a negative or a
// five-digit second word, something the single byte in Packed cannot hold.
std::vector<uint8_t> Pairs(std::array<std::pair<int, int>, 4> p, int32_t volume) {
  std::vector<uint8_t> r(20, 0);
  for (size_t i = 0; i < 4; ++i) {
    Put16(r, 4 * i, p[i].first);
    Put16(r, 4 * i + 2, p[i].second);
  }
  Put32(r, 16, volume);
  return r;
}

// A price file of raw records: header area, records at their positions, whole blocks.
std::vector<uint8_t> RawAiq(const char* kind, int first, const std::vector<std::vector<uint8_t>>& records,
                            const char* signature = "ZAIQZ") {
  // The size of the first record decides for the whole file, so records of both sizes must not be
  // mixed. Without records the file counts as blocked and gets zero blocks, leaving the bare
  // header area.
  const bool blocks = records.empty() || records[0].size() == 20;
  // A negative first day goes with a header area 400 bytes longer. Tests of negative day numbers
  // therefore also move the place where the records start.
  const size_t head = first < 0 ? 1424 : 1024;
  const size_t size = records.empty() ? 20 : records[0].size();
  // Adding 24 rounds up to whole blocks of 25 records: 1 record gives one block, 30 give two. The
  // 16-byte records follow each other without padding.
  const size_t length = blocks ? head + 512 * ((records.size() + 24) / 25) : head + size * records.size();
  std::vector<uint8_t> b(length, 0);
  std::memcpy(b.data(), "IBM", 3);
  b[43] = static_cast<uint8_t>(kind[0]);
  b[44] = static_cast<uint8_t>(kind[1]);
  std::memcpy(b.data() + 67, signature, 5);
  Put16(b, 72, first);
  for (size_t i = 0; i < records.size(); ++i) {
    // 25 records of 20 bytes fill 500 of a block's 512 bytes, so 12 bytes are skipped per finished
    // block: with a short header, index 25 lands at 1024 + 500 + 12 = 1536.
    const size_t o = head + size * i + (blocks ? 12 * (i / 25) : 0);
    std::copy(records[i].begin(), records[i].end(), b.begin() + static_cast<long>(o));
  }
  return b;
}

// Cuts a file short; n must not be larger than the number of bytes in b.
std::vector<uint8_t> Prefix(const std::vector<uint8_t>& b, size_t n) { return {b.begin(), b.begin() + static_cast<long>(n)}; }

// Gives open, high, low and close the same pair, for tests in which only the decoding of one price
// matters.
std::array<std::pair<int, int>, 4> Same(int w, int b) { return {{{w, b}, {w, b}, {w, b}, {w, b}}}; }

// Ties the shared reader fixture to LoadFileAIQ, so that Load in these tests goes through that
// reader.
class AiqTest : public testing::ReaderTest {
 protected:
  AiqTest() : ReaderTest("AIQ", &LoadRoutines::LoadFileAIQ) {}
  // Asks for the record count directly, without loading; a negative result means that the file has
  // no usable count.
  int32_t Header(const std::string& name = "IBM.DTA") { return LoadRoutines::ReadAIQHeader(dir.File(name)); }
};

// ---- day numbers ----------------------------------------------------------------------------

TEST(AiqDayNumbers, BasesTextsAndWeekends) {
  // Selector 0 or above counts from 31 Dec 1979 and a negative one from 24 May 1979, so day 1 is 1
  // Jan 1980 or 25 May 1979. 32767 is the last day that 16 bits can hold. Saturday and Sunday both
  // give a skip of 2.
  struct Case {
    int16_t day, selector;
    double serial;
    const char* text;
    int16_t skip;
  } cases[] = {
      {1, 0, MakeDate(1980, 1, 1), "01-Jan-1980", 0},
      {0, 0, MakeDate(1979, 12, 31), "31-Dec-1979", 0},
      {1, -1, MakeDate(1979, 5, 25), "25-May-1979", 0},
      {-100, -3, MakeDate(1979, 2, 13), "13-Feb-1979", 0},
      {32767, 0, MakeDate(2069, 9, 16), "16-Sep-2069", 0},
      {5, 0, MakeDate(1980, 1, 5), "05-Jan-1980", 2},  // Saturday
      {6, 0, MakeDate(1980, 1, 6), "06-Jan-1980", 2},  // Sunday
      {7, 1, MakeDate(1980, 1, 7), "07-Jan-1980", 0},  // Monday
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LoadRoutines::AIQ_DateSerial(c.day, c.selector), c.serial) << c.text;
    EXPECT_EQ(LoadRoutines::AIQ_Date(c.day, c.selector), c.text);
    EXPECT_EQ(LoadRoutines::AIQ_WeekendSkip(c.day, c.selector), c.skip) << c.text;
  }
}

// ---- prices of every kind -------------------------------------------------------------------

TEST_F(AiqTest, PriceForms) {
  // In FD the digits of b stand behind the decimal point, so 5 means .5 and 25 means .25, and a
  // negative whole part takes the fraction away from zero: -3 and 25 give -3.25. In FF it is the
  // digits of b times 32: 16 gives .512 and 1 gives .32. For x4 a negative second word adds
  // nothing, and 12.12345 ends as 121235 ten-thousandths.
  struct Case {
    const char* what;
    const char* kind;
    std::vector<uint8_t> record;
    int32_t open, volume;
  } cases[] = {
      {"FD b 25", "FD", Packed(Same(23, 25), 900, false), 232500, 900},
      {"FD b 5", "FD", Packed(Same(23, 5), 900, false), 235000, 900},
      {"FD b 0", "FD", Packed(Same(23, 0), 900, false), 230000, 900},
      {"FD b 125", "FD", Packed(Same(23, 125), 900, false), 231250, 900},
      {"FD negative whole part", "FD", Packed(Same(-3, 25), 900, false), -32500, 900},
      {"FF b 16", "FF", Packed(Same(98, 16), 900, false), 985120, 900},
      {"FF b 1", "FF", Packed(Same(98, 1), 900, false), 983200, 900},
      {"xF 16 bytes", "xF", Packed(Same(98, 16), 77, true), 985120, 77},
      {"xD 16 bytes", "AD", Packed(Same(23, 25), 77, true), 232500, 77},
      {"lower-case letters read as FD", "fd", Packed(Same(23, 25), 900, false), 232500, 900},
      {"x4 f 25", "x4", Pairs({{{12, 25}, {12, 25}, {12, 25}, {12, 25}}}, 5), 122500, 5},
      {"x4 f 0", "x4", Pairs({{{12, 0}, {12, 0}, {12, 0}, {12, 0}}}, 5), 120000, 5},
      {"x4 negative f", "x4", Pairs({{{12, -25}, {12, -25}, {12, -25}, {12, -25}}}, 5), 120000, 5},
      {"x4 f 12345", "x4", Pairs({{{12, 12345}, {12, 12345}, {12, 12345}, {12, 12345}}}, 5), 121235, 5},
      {"xI", "xi", Whole({57, 57, 57, 57}, 123456), 570000, 123456},
  };
  for (const auto& c : cases) {
    Write("IBM.DTA", RawAiq(c.kind, 6575, {c.record}));
    const PriceSeries s = Load("IBM.DTA");
    ASSERT_EQ(s.BarCount(), 1) << c.what;
    // The series counts its bars from 1, so index 1 is the only bar of this file.
    EXPECT_EQ(s.O[1], c.open) << c.what;
    EXPECT_EQ(s.C[1], c.open) << c.what;
    EXPECT_EQ(s.V[1], c.volume) << c.what;
  }
  EXPECT_TRUE(rec.errors.empty());
}

TEST_F(AiqTest, HeaderCheck) {
  const auto one = Packed(Same(23, 25), 900, false);
  // 30 records of 20 bytes need two blocks, that is 50 slots. Only index 6 gets data, so the count
  // has to stop at 7; with no data in any slot it stays at 50.
  std::vector<std::vector<uint8_t>> trailing(30, Packed(Same(0, 0), 0, false));
  trailing[6] = one;  // records 8 to 30 are empty
  std::vector<std::vector<uint8_t>> empty(30, Packed(Same(0, 0), 0, false));
  // Even a single 20-byte record comes with 24 zero slots behind it in its block, which is why
  // trailing empty records must not count. The header cut to 128 bytes shows that the count may go
  // below zero: (128 - 1024) / 20 is -44.8, expected as -44.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int32_t n;
  } cases[] = {
      {"lower-case signature", RawAiq("FD", 1, {one}, "zaiqz"), 1},
      {"no signature", RawAiq("FD", 1, {one}, "ZAIQ "), -9999},
      {"F and I", RawAiq("FI", 1, {Whole({1, 1, 1, 1}, 1)}), -9999},
      {"F and 4", RawAiq("F4", 1, {Pairs(Same(1, 1), 1)}), -9999},
      {"unknown second letter", RawAiq("xX", 1, {one}), -9999},
      {"16-byte kind", RawAiq("xD", 1, {Packed(Same(1, 1), 1, true), Packed(Same(1, 1), 1, true)}), 2},
      {"long header, 16-byte kind", RawAiq("xD", -5, {Packed(Same(1, 1), 1, true)}), 1},
      {"long header, blocks", RawAiq("FD", -5, {one, one, one}), 3},
      {"trailing empty records are not counted", RawAiq("FD", 1, trailing), 7},
      {"every record empty: the slots as computed", RawAiq("FD", 1, empty), 50},
      {"header only", Prefix(RawAiq("FD", 1, {}), 128), -44},
      {"empty file", {}, -9999},
  };
  for (const auto& c : cases) {
    Write("IBM.DTA", c.bytes);
    EXPECT_EQ(Header(), c.n) << c.what;
  }
  // A file that does not exist gives a negative number of its own, distinct from the -9999 of a
  // file whose contents are refused.
  EXPECT_EQ(Header("NONE.DTA"), -53);
}

TEST_F(AiqTest, RefusedFilesGiveTheEmptySeriesWithoutAMessage) {
  const auto one = Packed(Same(23, 25), 900, false);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool write;
  } cases[] = {
      {"missing", {}, false},
      {"no signature", RawAiq("FD", 1, {one}, "XXXXX"), true},
      {"F and I", RawAiq("FI", 1, {Whole({1, 1, 1, 1}, 1)}), true},
      {"shorter than its header area", Prefix(RawAiq("FD", 1, {one}), 600), true},
  };
  for (const auto& c : cases) {
    // Clears what the case before left behind; otherwise the "missing" case could find a file.
    std::filesystem::remove(dir.File("IBM.DTA"));
    if (c.write) Write("IBM.DTA", c.bytes);
    rec.progressValues.clear();
    const PriceSeries s = Load("IBM.DTA", 1);
    EXPECT_TRUE(IsEmptySeries(s)) << c.what;
    // Exactly one progress value, 0, is expected: a refused file must not get as far as reporting
    // bars.
    EXPECT_EQ(rec.progressValues, std::vector<int32_t>{0}) << c.what;
  }
  EXPECT_TRUE(rec.errors.empty());
}

TEST_F(AiqTest, FailuresReportAndLeaveAnEmptySeries) {
  // Starting at day 32760, twelve bars need at least eleven more days, which passes 32767 even
  // before weekends are skipped.
  std::vector<std::vector<uint8_t>> many(12, Packed(Same(5, 0), 1, false));
  // The number picks the expected outcome: 0 means one message and no error, -1 means neither, and
  // a positive value is the error number that must be recorded. Prices are 32-bit ten-thousandths,
  // so 214749 whole units would need 2,147,490,000, more than the 2,147,483,647 that fit.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int number;
  } cases[] = {
      // Whole units past the scale are refused by name (0), beyond any price as damage (-1).
      {"whole units past the scale", RawAiq("xI", 1, {Whole({1, 1, 1, 1}, 1), Whole({214749, 1, 1, 1}, 1)}), 0},
      {"negative whole units past the scale", RawAiq("xI", 1, {Whole({-214749, 1, 1, 1}, 1)}), 0},
      {"whole units beyond any price", RawAiq("xI", 1, {Whole({1, 1, 1, 1}, 1), Whole({1, 1, 1, 100000000}, 1)}), -1},
      {"day numbers past 16 Sep 2069", RawAiq("FD", 32760, many), kErrOverflow},
  };
  for (const auto& c : cases) {
    Write("IBM.DTA", c.bytes);
    rec.errors.clear();
    rec.messages.clear();
    const PriceSeries s = Load("IBM.DTA", 1);
    EXPECT_TRUE(IsEmptySeries(s)) << c.what;
    if (c.number <= 0) {
      EXPECT_TRUE(rec.errors.empty()) << c.what;
      ASSERT_EQ(rec.messages.size(), c.number == 0 ? 1u : 0u) << c.what;
      if (c.number == 0) {
        EXPECT_EQ(rec.messages[0], "IBM.DTA holds prices of 214,748.36 or more (or -214,748.36 or less), which cannot be charted.");
      }
      // The checks below read rec.errors[0], which exists only in the cases with a positive
      // number.
      continue;
    }
    ASSERT_EQ(rec.errors.size(), 1u) << c.what;
    EXPECT_EQ(rec.errors[0].where, "LoadWindow: LoadFileAIQ") << c.what;
    EXPECT_EQ(rec.errors[0].number, c.number) << c.what;
    // After an error the progress display has to be back at 0.
    EXPECT_EQ(rec.progressValues.back(), 0) << c.what;
  }
}

// ---- dates, blocks, leading empty bars ------------------------------------------------------

TEST_F(AiqTest, BarsTakeTheNextWeekday) {
  // A record holds no date of its own: the first bar takes the header's day number and each later
  // one the day after, moved past a weekend. From Saturday, day 5, the next is Sunday, day 6,
  // which moves on by two to Tuesday, day 8.
  struct Case {
    const char* what;
    int first;
    std::vector<double> dates;
  } cases[] = {
      {"Wednesday 31 Dec 1997", 6575,
       {MakeDate(1997, 12, 31), MakeDate(1998, 1, 1), MakeDate(1998, 1, 2), MakeDate(1998, 1, 5), MakeDate(1998, 1, 6)}},
      {"a Saturday: a Sunday also moves on by two", 5, {MakeDate(1980, 1, 5), MakeDate(1980, 1, 8), MakeDate(1980, 1, 9)}},
      {"negative first day: base 24 May 1979", -3, {MakeDate(1979, 5, 21), MakeDate(1979, 5, 22)}},
  };
  for (const auto& c : cases) {
    std::vector<std::vector<uint8_t>> records;
    // Each record gets its own price, 10, 11 and so on, so that a date paired with the wrong
    // record would show up.
    for (size_t i = 0; i < c.dates.size(); ++i) records.push_back(Packed(Same(10 + static_cast<int>(i), 0), 1, true));
    Write("IBM.DTA", RawAiq("xD", c.first, records));
    const PriceSeries s = Load("IBM.DTA");
    ASSERT_EQ(s.BarCount(), static_cast<int>(c.dates.size())) << c.what;
    for (size_t i = 0; i < c.dates.size(); ++i) {
      EXPECT_EQ(s.D[i + 1], c.dates[i]) << c.what << " bar " << i + 1;
      EXPECT_EQ(s.C[i + 1], (10 + static_cast<int>(i)) * 10000) << c.what;
    }
  }
}

TEST_F(AiqTest, BlocksOfTwentyFiveRecords) {
  AiqSecurity sec;
  sec.symbol = "IBM";
  sec.kind = "x4";
  // All sixty bars carry the same date, as only prices and volumes are compared here. Opens run
  // from 100 to 159, which makes the record at any offset recognisable by its first word.
  for (int i = 0; i < 60; ++i) sec.bars.push_back(MakeBar(MakeDate(1998, 1, 5), 100 + i, 101 + i, 99 + i, 100.25 + i, i + 1));
  const auto bytes = fixtures::AiqDtaBytes(sec);
  // Record 26 starts 12 bytes after a plain sequence would put it, record 51 24 bytes after.
  const auto word = [&](size_t off) { return bytes[off] | (bytes[off + 1] << 8); };
  EXPECT_EQ(word(1024 + 20 * 25 + 12), 125);
  EXPECT_EQ(word(1024 + 20 * 50 + 24), 150);
  // 60 records fill two blocks and part of a third, and the third is written at full length.
  EXPECT_EQ(bytes.size(), 1024u + 3 * 512);
  Write("IBM.DTA", bytes);
  const PriceSeries s = Load("IBM.DTA");
  ASSERT_EQ(s.BarCount(), 60);
  for (int i = 1; i <= 60; ++i) {
    EXPECT_EQ(s.O[i], (99 + i) * 10000) << i;
    EXPECT_EQ(s.C[i], (99 + i) * 10000 + 2500) << i;
    EXPECT_EQ(s.V[i], i) << i;
  }
}

TEST_F(AiqTest, LeadingEmptyBarsAreDropped) {
  // The first day is 31 Dec 1997, a Wednesday, so four records fall on 31 Dec, 1 Jan, 2 Jan and 5
  // Jan. Dropping two bars therefore moves the first date to 2 Jan, and dropping one moves it to 1
  // Jan.
  const auto empty = Packed(Same(0, 0), 0, true);
  struct Case {
    const char* what;
    std::vector<std::vector<uint8_t>> records;
    int bars;
    double firstDate;
  } cases[] = {
      // The third bar's open 0 keeps the second bar's close 0 through the zero-price fill.
      {"two empty bars", {empty, empty, Packed({{{0, 0}, {9, 0}, {7, 0}, {8, 0}}}, 1, true), Packed(Same(8, 0), 1, true)}, 2,
       MakeDate(1998, 1, 2)},
      // An open on the third bar becomes the second bar's close, which keeps that bar.
      {"one stays through the fill", {empty, empty, Packed(Same(8, 0), 1, true)}, 2, MakeDate(1998, 1, 1)},
      {"every bar empty", {empty, empty}, 0, 0},
  };
  for (const auto& c : cases) {
    Write("IBM.DTA", RawAiq("xD", 6575, c.records));
    const PriceSeries s = Load("IBM.DTA");
    ASSERT_EQ(s.BarCount(), c.bars) << c.what;
    // The arrays have an unused element 0, so even a series without bars keeps one element.
    EXPECT_EQ(s.D.size(), static_cast<size_t>(c.bars) + 1) << c.what;
    if (c.bars > 0) {
      EXPECT_EQ(s.D[1], c.firstDate) << c.what;
    }
  }
  EXPECT_TRUE(rec.errors.empty());
}

TEST_F(AiqTest, ReadsTheWholeFileWhateverTheRange) {
  std::vector<std::vector<uint8_t>> records;
  for (int i = 0; i < 40; ++i) records.push_back(Packed(Same(10 + i, 0), 1, false));
  Write("IBM.DTA", RawAiq("FD", 6575, records));
  PPV ppv = Request("IBM.DTA");
  // A limit of two periods and a start date later than the end date would leave next to nothing if
  // either were applied; all 40 bars must still arrive.
  ppv[PPVLoadPeriods] = 2;
  ppv[PPVStartDate] = "1-Jan-2000";
  ppv[PPVEndDate] = "2-Jan-1998";
  EXPECT_EQ(Load(ppv, 1).BarCount(), 40);
  // The end date went in as text. Load has to leave a real date value in the caller's own
  // settings.
  EXPECT_TRUE(ppv[PPVEndDate].IsDate());
  EXPECT_EQ(rec.progressMax.back(), 40);
  // Stops the load five events from now. The last progress value then stays at 5, unlike after an
  // error, where it goes back to 0.
  rec.abortAfterEvents = rec.events + 5;
  EXPECT_TRUE(IsEmptySeries(Load("IBM.DTA", 1)));
  EXPECT_EQ(rec.progressValues.back(), 5);
  EXPECT_TRUE(rec.errors.empty());
}

TEST_F(AiqTest, GeneratedHistoriesRoundTripInEveryKind) {
  struct Case {
    const char* kind;
    // The tick is chosen so that each kind can store the prices exactly: xI holds whole units
    // only, so it needs a tick of 1.
    double tick;
  } cases[] = {{"FD", 0.25}, {"xD", 0.1}, {"x4", 0.25}, {"xI", 1}};
  for (const auto& c : cases) {
    fixtures::HistoryOptions o;
    // 300 records are exactly twelve full blocks for the 20-byte kinds, so the file has no empty
    // slots at its end.
    o.count = 300;
    o.seed = 3;
    o.tick = c.tick;
    o.firstDate = MakeDate(2001, 3, 1);
    AiqSecurity sec;
    sec.symbol = "GEN";
    sec.kind = c.kind;
    sec.bars = fixtures::GenerateHistory(o);
    Write("GEN.DTA", fixtures::AiqDtaBytes(sec));
    const PriceSeries s = Load("GEN.DTA");
    ASSERT_EQ(s.BarCount(), 300) << c.kind;
    for (int i = 1; i <= 300; ++i) {
      // Bars in the series start at 1, those in the vector at 0.
      const Bar& b = sec.bars[static_cast<size_t>(i - 1)];
      ASSERT_EQ(s.D[i], b.date) << c.kind << i;  // the generator's weekdays
      ASSERT_EQ(s.H[i], CLng(b.high * 10000)) << c.kind << i;
      ASSERT_EQ(s.C[i], CLng(b.close * 10000)) << c.kind << i;
      ASSERT_EQ(s.V[i], CLng(b.volume)) << c.kind << i;
    }
  }
}

TEST_F(AiqTest, AFileNameLeadingOutOfTheFolderIsNoFile) {
  std::filesystem::create_directories(dir.File("sub"));
  Write("sub/IBM.DTA", RawAiq("FD", 6575, {Packed(Same(23, 25), 900, false)}));
  PPV ppv;
  ppv = Request("IBM.DTA");
  // The same file loads when its folder is given as the path, which shows that the refusal below
  // comes from the folder inside the file name and not from the file.
  ppv[PPVFilePath] = dir.File("sub/");
  EXPECT_EQ(Load(ppv).BarCount(), 1);
  ppv = Request("sub/IBM.DTA");
  EXPECT_TRUE(IsEmptySeries(Load(ppv)));
  EXPECT_TRUE(rec.errors.empty());
}

// ---- the file list --------------------------------------------------------------------------

std::vector<uint8_t> TicRecord(const std::string& symbol, const std::string& name, size_t symbolWidth = 8) {
  // 128 bytes per record, with the symbol in bytes 0 to 7 and the name in bytes 8 to 42. Shorter
  // texts are followed by zeros; a symbol of eight characters fills its field and has no zero
  // after it.
  std::vector<uint8_t> r(128, 0);
  std::memcpy(r.data(), symbol.data(), std::min(symbol.size(), symbolWidth));
  std::memcpy(r.data() + 8, name.data(), std::min<size_t>(name.size(), 35));
  return r;
}
std::vector<uint8_t> Join(const std::vector<std::vector<uint8_t>>& parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST_F(AiqTest, ListsEveryRecordWithItsColumns) {
  AiqSecurity ibm;
  ibm.symbol = "IBM";
  ibm.name = "International Business Machines";
  ibm.bars = {MakeBar(MakeDate(1997, 12, 31), 1, 1, 1, 1), MakeBar(MakeDate(1998, 1, 1), 1, 1, 1, 1)};
  AiqSecurity eight = ibm;
  eight.symbol = "ABCDEFGH";
  eight.name = std::string(35, 'N');
  fixtures::WriteAiqFolder(dir.path(), {ibm, eight});
  // RetrieveDateRange is shared by all of LoadRoutines, so both turns set it explicitly. Only the
  // two date columns may differ between them.
  for (bool range : {false, true}) {
    LoadRoutines::RetrieveDateRange = range;
    int32_t count = 0;
    const FileList list = List(&LoadRoutines::GetDirAIQ, count);
    ASSERT_EQ(count, 2);
    ASSERT_EQ(list.RowCount(), 2);
    // Rows count from 1 but columns from 0.
    const auto& r = list.Row(1);
    EXPECT_EQ(r[1], "International Business Machines");
    EXPECT_EQ(r[4], "IBM");
    EXPECT_EQ(r[5], range ? "31-Dec-1997" : "");
    EXPECT_EQ(r[6], range ? "01-Jan-1998" : "");
    EXPECT_EQ(r[7], dir.path());
    EXPECT_EQ(r[8], "AIQ");
    EXPECT_EQ(r[9], "IBM.DTA");
    for (int c : {0, 2, 3, 10, 11, 12, 13, 14}) EXPECT_EQ(r[static_cast<size_t>(c)], "") << c;
    EXPECT_EQ(list.Row(2)[4], "ABCDEFGH");  // eight characters: no zero byte
    EXPECT_EQ(list.Row(2)[9], "ABCDEFGH.DTA");
    EXPECT_EQ(list.Row(2)[1], std::string(35, 'N'));
  }
  EXPECT_EQ(Load("IBM.DTA").BarCount(), 2);
  EXPECT_TRUE(rec.errors.empty());
}

TEST_F(AiqTest, ListRules) {
  // The zero bytes at the front of the name and the X in the fourth place tell two readings apart:
  // cutting at the first zero would give an empty name, while taking the field whole gives all 35
  // bytes.
  auto zeroName = TicRecord("ZN", "");
  zeroName[8 + 3] = 'X';  // a name field that begins with a zero byte
  // No price files are written for these symbols, yet each gets a row. A partial last record
  // counts as a record too: three bytes still give the symbol XY, and 100 bytes of Q give eight of
  // them.
  struct Case {
    const char* what;
    std::vector<uint8_t> tic;
    std::vector<std::string> symbols;  // empty: the failed list
  } cases[] = {
      {"empty TicList.Dat fails", {}, {}},
      {"symbols cut at the zero byte", Join({TicRecord("IBM", "A"), TicRecord("T", "B")}), {"IBM", "T"}},
      {"trailing partial record, read with zeros", Join({TicRecord("IBM", "A"), std::vector<uint8_t>{'X', 'Y', 0}}), {"IBM", "XY"}},
      {"a record shorter than half", Join({TicRecord("IBM", "A"), std::vector<uint8_t>(100, 'Q')}), {"IBM", "QQQQQQQQ"}},
  };
  for (const auto& c : cases) {
    Write("TicList.Dat", c.tic);
    int32_t count = 0;
    const FileList list = List(&LoadRoutines::GetDirAIQ, count);
    ASSERT_EQ(count, static_cast<int32_t>(c.symbols.size())) << c.what;
    ASSERT_EQ(list.RowCount(), count) << c.what;
    for (size_t i = 0; i < c.symbols.size(); ++i) EXPECT_EQ(list.Row(static_cast<int>(i + 1))[4], c.symbols[i]) << c.what;
  }
  Write("TicList.Dat", zeroName);
  int32_t count = 0;
  const FileList list = List(&LoadRoutines::GetDirAIQ, count);
  ASSERT_EQ(count, 1);
  // The length 4 must be given, because a C string would end at its first zero byte.
  EXPECT_EQ(list.Row(1)[1], std::string("\0\0\0X", 4) + std::string(31, '\0'));
  EXPECT_TRUE(rec.errors.empty());
  EXPECT_TRUE(rec.messages.empty());
}

TEST_F(AiqTest, DateRangeOfThePriceFiles) {
  const auto one = Packed(Same(23, 25), 900, false);
  // The list takes its base from the text at byte 56 and its last day from the word at 74, while
  // the reader goes by the sign of the first day. Day -3 is therefore 28 Dec 1979 in the list and
  // 21 May 1979 in the loaded series.
  auto negative = RawAiq("FD", -3, {one});
  std::memcpy(negative.data() + 56, "0       ", 8);  // not a minus sign: the list dates it from 1980
  Put16(negative, 74, 10);
  auto overflow = RawAiq("FD", 6575, {one});
  // 40000 is beyond 32767, the largest signed 16-bit value.
  std::memcpy(overflow.data() + 56, "40000   ", 8);
  Write("TicList.Dat", Join({TicRecord("A", "a"), TicRecord("MISSING", "m"), TicRecord("NEG", "n"), TicRecord("EMPTY", "e"),
                             TicRecord("../A", "up")}));
  Write("a.dta", RawAiq("FD", 6575, {one}));  // found in any case
  Write("NEG.DTA", negative);
  Write("EMPTY.DTA", {});
  LoadRoutines::RetrieveDateRange = true;
  int32_t count = 0;
  FileList list = List(&LoadRoutines::GetDirAIQ, count);
  ASSERT_EQ(count, 3);  // no row for the record whose price file is missing, nor for one outside the folder
  EXPECT_EQ(list.Row(1)[5], "31-Dec-1997");
  EXPECT_EQ(list.Row(2)[4], "NEG");
  EXPECT_EQ(list.Row(2)[5], "28-Dec-1979");
  EXPECT_EQ(list.Row(2)[6], "10-Jan-1980");
  EXPECT_EQ(list.Row(3)[4], "EMPTY");
  EXPECT_EQ(list.Row(3)[5], "");
  // The reader dates the same file from the other base.
  EXPECT_EQ(Load("NEG.DTA").D[1], MakeDate(1979, 5, 21));
  // Looking for the dates of a price file that is not there must not create it.
  EXPECT_FALSE(std::filesystem::exists(dir.File("MISSING.DTA")));

  // A selector text beyond 16 bits leaves that file's dates empty, without a message; the
  // other files are listed.
  Write("NEG.DTA", overflow);
  list = List(&LoadRoutines::GetDirAIQ, count);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(list.Row(1)[5], "31-Dec-1997");
  EXPECT_EQ(list.Row(2)[4], "NEG");
  EXPECT_EQ(list.Row(2)[5], "");
  EXPECT_EQ(list.Row(2)[6], "");
  EXPECT_TRUE(rec.messages.empty());
  EXPECT_TRUE(rec.pathErrors.empty());
}

TEST_F(AiqTest, ProbeFindsTicListInAnyCase) {
  std::string folder = dir.path();
  EXPECT_FALSE(LoadRoutines::ExistAIQ(folder));
  // The file is empty: the probe asks only whether it exists, not whether it holds any records.
  Write("TICLIST.DAT", {});
  EXPECT_TRUE(LoadRoutines::ExistAIQ(folder));
}

}  // namespace
}  // namespace vantaro
