/*
 * Tests the reading of TT price files from the single packed price up to the folder list. The
 * price tests call the decoder directly, while the fixture tests write small files into a
 * temporary folder and load or list them through the reader. A file is a 16-byte header, which
 * holds one price code for all bars, followed by 16-byte bar records. The recorder collects
 * messages, errors and progress, so each test can also check how a result was reported.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "readers2_support.h"

namespace vantaro {
namespace {

using fixtures::Bar;
using fixtures::MakeDate;
using testing::IsEmptySeries;
using testing::MakeBar;

// Results are prices times 10000. Codes 0 to 5 divide the word by that power of ten, and 10
// multiplies it by ten. Codes -1 to -9 keep a numerator in the last one, two or three digits, over
// 2 to the power of the code without its sign: 1235 with -3 is 123 and 5/8. Codes -11 to -19 count
// whole fractions, so 3 with -11 is 3/2. The -20s and -30s listed with a result count decimal
// ticks: 7 with -22 is 7/20, and 7 with -35 is 7/500. Other codes give 0.
TEST(TTPriceToFixed, EveryKindOfCode) {
  struct Case {
    // The table puts the code first, but the call below takes the word first. Both are 16-bit, so
    // a swap would compile without complaint.
    int16_t code, word;
    int32_t want;
  } cases[] = {
      {-3, 1235, 1236250},      // 123 5/8
      {-3, 1236, 1237500},      // 123 6/8
      {-3, -1235, -1236250},    // the sign stays on both parts
      {-6, 12363, 1239844},     // 123 63/64 = 123.984375
      {-1, 71, 75000},          // 7 1/2
      {-2, 73, 77500},          // 7 3/4
      {-4, 715, 79375},         // 7 15/16
      {-5, 731, 79688},         // 7 31/32 = 7.96875
      {-7, 7127, 79922},        // 7 127/128
      {-8, 7255, 79961},        // 7 255/256
      {-9, 7511, 79980},        // 7 511/512
      {2, 12345, 1234500},
      {0, 45, 450000},
      {1, 45, 45000},
      {3, 12345, 123450},
      {4, 12345, 12345},
      {5, 15, 2},               // 1.5 to the even neighbour
      {5, 25, 2},
      {10, 21474, 2147400000},
      {10, 21475, 0},           // beyond 32 bits
      {10, -21475, 0},
      {-11, 3, 15000},
      {-12, 3, 7500},
      {-16, 1, 156},            // 1/64 = 156.25
      {-19, 1, 20},             // 1/512 = 19.53125
      {-22, 7, 3500},
      {-24, 7, 1750},
      {-25, 7, 1400},
      {-32, 7, 350},
      {-34, 7, 175},
      {-35, 7, 140},
      {6, 100, 0}, {9, 100, 0}, {-10, 100, 0}, {-20, 100, 0}, {-21, 100, 0}, {-23, 100, 0},
      {-26, 100, 0}, {-31, 100, 0}, {-33, 100, 0}, {-36, 100, 0}, {11, 100, 0}, {-32768, 100, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LoadRoutines::TTPriceToFixed(c.word, c.code), c.want) << "code " << c.code << " word " << c.word;
}

TEST(TtPriceWord, WriterAndReaderAgree) {
  for (int code : {10, 0, 1, 2, 3, 4, 5, -1, -2, -3, -4, -5, -6, -7, -8, -9, -11, -15, -19, -22, -24, -25, -32, -34, -35}) {
    // Each price must be exact under its code and fit a signed 16-bit word. At code 5 a price of
    // 1.5 would need 150000, while 0.25 needs 25000; code 10 needs a multiple of ten and code 0 a
    // whole number.
    const double price = code == 10 ? 1230 : code == 0 ? 123 : (code >= 3 && code <= 5) ? 0.25 : 1.5;
    const int16_t word = fixtures::TtPriceWord(price, code);
    EXPECT_EQ(LoadRoutines::TTPriceToFixed(word, static_cast<int16_t>(code)), CLng(price * 10000)) << code;
  }
}

class TtTest : public testing::ReaderTest {
 protected:
  // Ties the shared reader fixture to the TT format tag and its load function, so Request and Load
  // in the tests below go to this reader.
  TtTest() : ReaderTest("TT", &LoadRoutines::LoadFileTT) {}
  void WriteTtd(const std::vector<Bar>& bars, int code, const std::string& name = "IBM.ttd") {
    Write(name, fixtures::TtdBytes(bars, code));
  }
};

TEST_F(TtTest, RecordFields) {
  // One header and one bar, 16 bytes each. Numbers are stored low byte first: the day is 111 + 1 *
  // 256 = 367, and the volume further down is 16 + 39 * 256 = 10000.
  std::vector<uint8_t> b(32, 0);
  b[0] = static_cast<uint8_t>(-3 & 0xFF);  // code -3
  b[1] = 0xFF;
  b[16] = 111;  // day 367
  b[17] = 1;
  const int words[4] = {1235, 1240, 1230, 1236};
  for (int p = 0; p < 4; ++p) {
    // The four words are open, high, low and close in that order, from byte 18 to byte 25. Under
    // code -3 the word 1240 is 124 and 0/8.
    b[18 + 2 * static_cast<size_t>(p)] = static_cast<uint8_t>(words[p] & 0xFF);
    b[19 + 2 * static_cast<size_t>(p)] = static_cast<uint8_t>(words[p] >> 8);
  }
  b[26] = 16;  // volume 10000
  b[27] = 39;
  b[28] = 0;
  // The volume has three bytes. If this fourth one were read too, the volume would be far from
  // 10000.
  b[29] = 0xAB;  // not read
  Write("IBM.ttd", b);
  const PriceSeries s = Load("IBM.ttd", 1);
  ASSERT_EQ(s.BarCount(), 1);
  EXPECT_EQ(s.D[1], MakeDate(1901, 1, 1));
  EXPECT_EQ(s.O[1], 1236250);
  EXPECT_EQ(s.H[1], 1240000);
  EXPECT_EQ(s.L[1], 1230000);
  EXPECT_EQ(s.C[1], 1237500);
  EXPECT_EQ(s.V[1], 10000);
  EXPECT_EQ(rec.progressMax.back(), 2);  // the record count counts the header
  EXPECT_TRUE(rec.errors.empty());

  // The largest 24-bit volume, and a code without prices.
  b[26] = b[27] = b[28] = 0xFF;
  b[0] = 6;
  b[1] = 0;
  Write("IBM.ttd", b);
  const PriceSeries z = Load("IBM.ttd");
  // A bar whose prices all decode to 0 is still kept, with its volume.
  ASSERT_EQ(z.BarCount(), 1);
  EXPECT_EQ(z.V[1], 16777215);
  EXPECT_EQ(z.O[1], 0);
  EXPECT_EQ(z.C[1], 0);
}

TEST_F(TtTest, FileLengthsAndFailures) {
  // Three bars make 16 + 3 * 16 = 64 bytes, and each case below keeps the first part of them. At
  // 61 bytes the last record lacks 3 bytes, so 2 bars remain; at 20 bytes just 4 bytes of the
  // first record are there.
  const auto three = fixtures::TtdBytes(testing::Daily(MakeDate(2001, 6, 1), 3), 2);
  // A file that ends inside its header or a record is cut short and says so.
  struct Case {
    const char* what;
    size_t length;
    int bars;  // -1: reported failure
    const char* told = nullptr;
  } cases[] = {
      {"one bar", 32, 1},
      {"three bars", 64, 3},
      {"the header alone", 16, -1},
      {"a trailing partial record is not read", 16 * 4 - 3, 2,
       "IBM.ttd is cut short: it holds 2 whole price records and part of another; the 2 bars read from them are loaded."},
      {"the header and part of a record", 20, 0, "IBM.ttd is cut short: it holds only part of a price record."},
      {"shorter than the header", 10, 0, "IBM.ttd is cut short: it ends before the end of its header."},
  };
  for (const auto& c : cases) {
    Write("IBM.ttd", std::vector<uint8_t>(three.begin(), three.begin() + static_cast<long>(c.length)));
    rec.errors.clear();
    rec.messages.clear();
    const PriceSeries s = Load("IBM.ttd", 1);
    ASSERT_EQ(rec.messages.size(), c.told ? 1u : 0u) << c.what;
    if (c.told) {
      EXPECT_EQ(rec.messages[0], c.told) << c.what;
    }
    if (c.bars < 0) {
      EXPECT_TRUE(IsEmptySeries(s)) << c.what;
      // A header without any bar is the one length that ends in a reported error. The cut files
      // give a message and no error, even when no bar could be read.
      ASSERT_EQ(rec.errors.size(), 1u) << c.what;
      EXPECT_EQ(rec.errors[0].where, "LoadWindow: LoadFileTT") << c.what;
      EXPECT_EQ(rec.errors[0].number, kErrSubscript) << c.what;
    } else {
      EXPECT_EQ(s.BarCount(), c.bars) << c.what;
      EXPECT_TRUE(rec.errors.empty()) << c.what;
    }
    EXPECT_EQ(rec.progressValues.back(), 0) << c.what;
  }
  // A missing file: only the caller's load error.
  rec.errors.clear();
  EXPECT_TRUE(IsEmptySeries(Load("NONE.ttd")));
  EXPECT_TRUE(rec.errors.empty());
}

TEST_F(TtTest, StartEndRulesZeroFillAndAbort) {
  const double day0 = MakeDate(2001, 1, 1);
  auto bars = testing::Daily(day0, 100);
  // Bar 2 has an open of 101, so its zero low has to come back as 1010000.
  bars[1].low = 0;  // the low of bar 2 comes from its open
  WriteTtd(bars, 0);
  struct Case {
    const char* what;
    int loadPeriods;
    const char* code;
    double start, end;
    int firstRecord, lastRecord;
  } cases[] = {
      {"all", 0, "d", 0, 0, 1, 100},
      // 101 records with the header: 101 - 19 = 82.
      {"count 10 days", 10, "d", 0, 0, 82, 100},
      {"count in hours reads all", 10, "h", 0, 0, 1, 100},
      {"start before the first", 0, "d", day0 - 3, 0, 1, 100},
      {"start inside", 0, "d", day0 + 60, 0, 51, 100},
      {"end stops after the first bar past it", 0, "d", 0, day0 + 8, 1, 11},
  };
  for (const auto& c : cases) {
    PPV ppv = Request("IBM.ttd");
    ppv[PPVLoadPeriods] = c.loadPeriods;
    ppv[PPVTimePeriod] = c.code;
    if (c.start != 0) ppv[PPVStartDate] = Variant::Date(c.start);
    if (c.end != 0) ppv[PPVEndDate] = Variant::Date(c.end);
    const PriceSeries s = Load(ppv);
    ASSERT_EQ(s.BarCount(), c.lastRecord - c.firstRecord + 1) << c.what;
    EXPECT_EQ(s.D[1], day0 + c.firstRecord - 1) << c.what;
    // Bar 2 of the file is bar 2 of the series just when loading began at record 1.
    if (c.firstRecord == 1) {
      EXPECT_EQ(s.L[2], 1010000) << c.what;
    }
  }
  // The event count runs on from the loads above, so the limit is set relative to it. The last
  // progress value is then 4, since an aborted load does not set it back to 0.
  rec.abortAfterEvents = rec.events + 4;
  EXPECT_TRUE(IsEmptySeries(Load("IBM.ttd", 1)));
  EXPECT_EQ(rec.progressValues.back(), 4);
  EXPECT_TRUE(rec.errors.empty());
}

TEST_F(TtTest, GeneratedHistoryRoundTrips) {
  fixtures::HistoryOptions o;
  o.count = 500;
  // The tick of 1/32 matches price code -5, so every generated price can be stored without
  // rounding and compared exactly.
  o.tick = 1.0 / 32;
  o.firstDate = MakeDate(1999, 2, 1);
  const auto bars = fixtures::GenerateHistory(o);
  WriteTtd(bars, -5, "gen.TTD");
  const PriceSeries s = Load("GEN.ttd");
  ASSERT_EQ(s.BarCount(), 500);
  for (int i = 1; i <= 500; ++i) {
    const Bar& b = bars[static_cast<size_t>(i - 1)];
    ASSERT_EQ(s.D[i], b.date) << i;
    ASSERT_EQ(s.O[i], CLng(b.open * 10000)) << i;
    ASSERT_EQ(s.L[i], CLng(b.low * 10000)) << i;
    ASSERT_EQ(s.V[i], CLng(b.volume)) << i;
  }
}

TEST_F(TtTest, ListsEveryFileWithItsColumns) {
  WriteTtd({MakeBar(MakeDate(2001, 6, 1), 1, 1, 1, 1), MakeBar(MakeDate(2001, 6, 4), 1, 1, 1, 1)}, 2, "ibm.TTD");
  WriteTtd({MakeBar(MakeDate(1901, 1, 1), 1, 1, 1, 1)}, 2, "One.ttd");
  Write("Head.ttd", std::vector<uint8_t>(16, 0));
  auto partial = fixtures::TtdBytes({MakeBar(MakeDate(2002, 3, 3), 1, 1, 1, 1)}, 2);
  // The 4 bytes after the header include the 2-byte day, enough for both dates of the list
  // although no whole bar can be loaded.
  partial.resize(20);  // part of a bar record: the day is there
  Write("Part.ttd", partial);
  for (bool range : {false, true}) {
    LoadRoutines::RetrieveDateRange = range;
    int32_t count = 0;
    const FileList list = List(&LoadRoutines::GetDirTT, count);
    ASSERT_EQ(count, 4);
    // Rows come in name order whatever the letter case: HEAD, IBM, ONE, PART. The name is shown in
    // capitals and the extension in small letters, so ibm.TTD on disk is listed as IBM.ttd, and
    // the load at the end must find it by that spelling.
    const auto& r = list.Row(2);
    EXPECT_EQ(r[1], "IBM");
    EXPECT_EQ(r[4], "IBM");
    EXPECT_EQ(r[5], range ? "01-Jun-2001" : "");
    EXPECT_EQ(r[6], range ? "04-Jun-2001" : "");
    EXPECT_EQ(r[7], dir.path());
    EXPECT_EQ(r[8], "TT");
    EXPECT_EQ(r[9], "IBM.ttd");
    EXPECT_EQ(list.Row(1)[1], "HEAD");
    EXPECT_EQ(list.Row(1)[5], "");  // the header alone
    EXPECT_EQ(list.Row(3)[5], range ? "01-Jan-1901" : "");
    EXPECT_EQ(list.Row(3)[6], range ? "01-Jan-1901" : "");
    EXPECT_EQ(list.Row(4)[5], range ? "03-Mar-2002" : "");
    EXPECT_EQ(list.Row(4)[6], range ? "03-Mar-2002" : "");
  }
  EXPECT_EQ(Load("IBM.ttd").BarCount(), 2);
  EXPECT_TRUE(rec.errors.empty());
}

TEST_F(TtTest, ProbeAndEmptyFolder) {
  std::string folder = dir.path();
  EXPECT_FALSE(LoadRoutines::ExistTT(folder));
  int32_t count = 0;
  // An empty folder still has one row, the way back to the previous folder, which the count leaves
  // out.
  EXPECT_EQ(List(&LoadRoutines::GetDirTT, count).Row(1)[1], "previous");
  EXPECT_EQ(count, 0);
  // An empty file is enough for the probe: it goes by the extension, in either letter case, and
  // not by the content.
  Write("x.TTD", {});
  EXPECT_TRUE(LoadRoutines::ExistTT(folder));
}

}  // namespace
}  // namespace vantaro
