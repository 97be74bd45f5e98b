/*
 * Writes small MetaStock folders and checks the list GetDirMS builds from MASTER and the series
 * LoadFileMS reads from the data files. Most tests describe a file with Security, put it on disk
 * with Write, build a request and call Load; tests of damage and odd headers write raw bytes
 * instead. Prices come back as whole ten-thousandths, and bars count from 1 with element 0 unused.
 * The reader also changes the request, leaving in PPVRL the field count it settled on. The folder
 * lasts for the whole test, so loops over cases remove a leftover F1.DOP, which would alter how
 * the next file is read.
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
using fixtures::MakeDate;
using fixtures::MsField;
using fixtures::MsSecurity;

// Bars on consecutive days from 4 Jan 2010; prices 10 + i/100 keep within the MBF range.
std::vector<Bar> DailyBars(int n, double firstDate = MakeDate(2010, 1, 4)) {
  std::vector<Bar> bars;
  for (int i = 0; i < n; ++i) {
    Bar b;
    b.date = firstDate + i;
    // The four prices of a bar all differ, 10, 10.5, 9.75 and 10.125 in the first, so fields read
    // in the wrong order show up as wrong values.
    b.open = 10 + i * 0.01;
    b.high = b.open + 0.5;
    b.low = b.open - 0.25;
    b.close = b.open + 0.125;
    b.volume = 1000 + i;
    bars.push_back(b);
  }
  return bars;
}

class MetaStockTest : public ::testing::Test {
 protected:
  MsSecurity Security(std::vector<MsField> fields, std::vector<Bar> bars, int fileNumber = 1) {
    MsSecurity s;
    s.fileNumber = fileNumber;
    s.name = "ACME";
    s.symbol = "ACM";
    s.fields = std::move(fields);
    s.bars = std::move(bars);
    return s;
  }
  void Write(const std::vector<MsSecurity>& list) { fixtures::WriteMetaStockFolder(dir.path(), list); }
  // Asks for the whole file: no period limit, no start and no end date. The field count goes into
  // PPVRL, where the reader may overwrite it, so a loop builds a new request for each load.
  PPV Request(int fieldCount, const std::string& file = "F1.DAT") {
    PPV ppv;
    ppv[PPVFormat] = "MS";
    ppv[PPVFilePath] = dir.path();
    ppv[PPVFilename] = file;
    ppv[PPVRL] = fieldCount;
    ppv[PPVLoadPeriods] = 0;
    ppv[PPVTimePeriod] = "d";
    ppv[PPVNumberofPeriods] = 1;
    return ppv;
  }
  // The request is taken by reference so that a test can look at PPVRL and the dates after the
  // load.
  PriceSeries Load(PPV& ppv, int16_t showProgress = 0) {
    PriceSeries s;
    LoadRoutines::LoadFileMS(ppv, s, showProgress);
    return s;
  }

  vantaro::testing::Recorder rec;
  vantaro::testing::TempFolder dir;
};

// ---- the file list ------------------------------------------------------------------------

TEST_F(MetaStockTest, ListsEveryEntryWithItsColumns) {
  auto a = Security(fixtures::MsFixedOrder(7), DailyBars(3, MakeDate(1999, 1, 5)), 7);
  a.name = "AB";
  auto b = Security(fixtures::MsFixedOrder(5), DailyBars(2), 255);
  b.name = "BRAVO CORP";
  b.symbol = "BRV";
  b.timeFrame = 'W';
  Write({a, b});
  // Dropping the last character removes the closing separator, so the next check can tell that
  // GetDirMS puts it back.
  std::string folder = dir.path().substr(0, dir.path().size() - 1);
  FileList list;
  // Starts at a value no list can have, which shows that the count is set and not added to.
  int32_t count = -1;
  LoadRoutines::GetDirMS(folder, list, count);
  EXPECT_EQ(folder, dir.path());  // the folder gains its separator
  ASSERT_EQ(count, 2);
  ASSERT_EQ(list.RowCount(), 2);
  const auto& r1 = list.Row(1);
  // Names are padded with spaces to 16 characters and symbols to 14, so comparisons with bare text
  // need Trim.
  EXPECT_EQ(r1[1], "AB              ");
  EXPECT_EQ(r1[2], "D");
  EXPECT_EQ(r1[4], "ACM           ");
  EXPECT_EQ(r1[5], "05-Jan-1999");
  EXPECT_EQ(r1[6], "07-Jan-1999");
  EXPECT_EQ(r1[7], dir.path());
  EXPECT_EQ(r1[8], "MS");
  EXPECT_EQ(r1[9], "F7.DAT");
  EXPECT_EQ(r1[10], "7");
  EXPECT_EQ(list.Row(2)[9], "F255.DAT");
  EXPECT_EQ(list.Row(2)[2], "W");
  EXPECT_EQ(list.Row(2)[10], "5");
  EXPECT_TRUE(r1[0].empty() && r1[3].empty() && r1[11].empty() && r1[14].empty());
  EXPECT_FALSE(rec.progressMax.empty());
  EXPECT_EQ(rec.progressValues.back(), 0);
}

// Writes a MASTER file from raw entries: each entry is patched into a 53-byte block.
std::vector<uint8_t> Master(int16_t count, const std::vector<std::vector<std::pair<size_t, std::vector<uint8_t>>>>& entries) {
  // Block 0 is the header, with the entry count in its first two bytes, low byte first. Entry j
  // starts at 53 * (j + 1), so the name of the first entry, at offset 7, begins at byte 60. The
  // count is passed separately from the entries so that a test can make the two disagree.
  std::vector<uint8_t> b(53 * (entries.size() + 1), 0);
  b[0] = static_cast<uint8_t>(count & 0xFF);
  b[1] = static_cast<uint8_t>((count >> 8) & 0xFF);
  for (size_t j = 0; j < entries.size(); ++j)
    for (const auto& [off, bytes] : entries[j])
      for (size_t i = 0; i < bytes.size(); ++i) b[53 * (j + 1) + off + i] = bytes[i];
  return b;
}
std::vector<uint8_t> Text(const std::string& t) { return {t.begin(), t.end()}; }
std::vector<uint8_t> Mbf(float x) {
  auto m = fixtures::SingleToMBF(x);
  return {m.begin(), m.end()};
}

TEST_F(MetaStockTest, ListEntryRules) {
  using Entry = std::vector<std::pair<size_t, std::vector<uint8_t>>>;
  // Within an entry, offset 0 is the file number, 7 the name, 25 and 29 the first and last dates,
  // and 36 the symbol. The first name is built with an explicit length because a plain literal
  // would end at the zero byte inside it.
  const std::vector<Entry> entries = {
      {{0, {3}}, {4, {6}}, {7, Text(std::string("AB\0CD   ", 8))}, {25, Mbf(990105)}, {29, Mbf(1000105)}},
      {{0, {0}}, {7, Text("SKIPPED")}},                     // file number 0: no row
      {{0, {4}}, {7, Text("        ")}, {36, Text("  ")}},  // no name, no symbol
  };
  fixtures::WriteBytes(dir.File("MASTER"), Master(3, entries));
  std::string folder = dir.path();
  FileList list;
  int32_t count = 0;
  LoadRoutines::GetDirMS(folder, list, count);
  ASSERT_EQ(count, 2);
  // The zero byte is taken out and the letters close up before the name is padded to 16
  // characters.
  EXPECT_EQ(list.Row(1)[1], "ABCD            ");
  EXPECT_EQ(list.Row(1)[5], "05-Jan-1999");
  EXPECT_EQ(list.Row(1)[6], "05-Jan-2000");  // seven digits carry the century
  // A blank name is replaced, but a blank symbol is passed on with the zero bytes that follow it.
  EXPECT_EQ(list.Row(2)[1], "NONAME          ");
  EXPECT_EQ(list.Row(2)[4], std::string("  ") + std::string(12, '\0'));  // as stored
  EXPECT_EQ(list.Row(2)[9], "F4.DAT");
}

TEST_F(MetaStockTest, TheDigitsOfADateDecideItsCentury) {
  // Seven digits carry the century; six are of the 1900s whatever the two-digit-year setting;
  // fewer are the years 00 to 09 of a writer that drops leading zeros, through the setting.
  struct Case {
    // Holds year, month and day as one number. A single keeps whole numbers up to 16,777,216
    // exactly, so even seven-digit dates lose nothing.
    float number;
    // The setting matters for the short numbers alone: 10115 is 15 January of year 01, which is
    // 2001 with "30" and 1901 with "0", while 291231 stays in 1929 with both "30" and "90".
    const char* pivot;
    const char* listed;
  } cases[] = {{280105, "30", "05-Jan-1928"}, {291231, "30", "31-Dec-1929"}, {291231, "90", "31-Dec-1929"},
               {991231, "30", "31-Dec-1999"}, {1010105, "30", "05-Jan-2001"}, {1280105, "30", "05-Jan-2028"},
               {105, "30", "05-Jan-2000"},    {10115, "30", "15-Jan-2001"},   {10115, "0", "15-Jan-1901"}};
  for (const auto& c : cases) {
    Settings().SaveSetting("File", "y2k", c.pivot);
    fixtures::WriteBytes(dir.File("MASTER"), Master(1, {{{0, {1}}, {4, {7}}, {25, Mbf(c.number)}, {29, Mbf(c.number)}}}));
    // Two records of seven four-byte fields. The first is the header, and its count at byte 2
    // includes itself, so a 2 there means one bar.
    std::vector<uint8_t> dat(28 * 2, 0);
    dat[2] = 2;  // one record
    const auto date = fixtures::SingleToMBF(c.number), price = fixtures::SingleToMBF(12.5f);
    std::copy(date.begin(), date.end(), dat.begin() + 28);
    // Fields 1 to 4 are the open, high, low and close. They get a real price because zero prices
    // are subject to filling.
    for (int f = 1; f <= 4; ++f) std::copy(price.begin(), price.end(), dat.begin() + 28 + 4 * f);
    fixtures::WriteBytes(dir.File("F1.DAT"), dat);
    std::string folder = dir.path();
    FileList list;
    int32_t count = 0;
    LoadRoutines::GetDirMS(folder, list, count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(list.Row(1)[5], c.listed) << c.number << " " << c.pivot;
    PPV ppv = Request(7);
    const PriceSeries s = Load(ppv);
    // The list and the reader must agree on the century, as the dates in the list are passed back
    // as limits of a load.
    ASSERT_EQ(s.BarCount(), 1);
    EXPECT_EQ(FormatDateDMY(s.D[1]), c.listed) << c.number << " " << c.pivot;
  }
}

// A failure empties the list, while a MASTER with no entries leaves the caller's rows alone; in
// both cases the count becomes 0. When the count promises five entries and the file holds one, the
// remaining four read as empty and give no row.
TEST_F(MetaStockTest, ListFailuresAndEdges) {
  struct Case {
    const char* what;
    std::vector<uint8_t> master;  // empty vector with write=false: no MASTER at all
    bool write;
    int32_t wantCount;
    bool listKept;
  } cases[] = {
      {"no entries leaves the list as passed", Master(0, {}), true, 0, true},
      {"an empty file reads as no entries", {}, true, 0, true},
      {"a negative count fails", Master(-2, {}), true, 0, false},
      {"missing MASTER fails", {}, false, 0, false},
      {"entries past the end are empty", Master(5, {{{0, {1}}, {7, Text("ONLY")}}}), true, 1, false},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(dir.File("MASTER"));
    if (c.write) fixtures::WriteBytes(dir.File("MASTER"), c.master);
    FileList list;
    list.AddRow()[1] = "previous";
    // A count left at 99 would show that a failing path returned without setting it.
    int32_t count = 99;
    std::string folder = dir.path();
    LoadRoutines::GetDirMS(folder, list, count);
    EXPECT_EQ(count, c.wantCount) << c.what;
    if (c.listKept) {
      ASSERT_EQ(list.RowCount(), 1) << c.what;
      EXPECT_EQ(list.Row(1)[1], "previous") << c.what;
    } else {
      EXPECT_EQ(list.RowCount(), c.wantCount) << c.what;
    }
  }
  // Failures are silent here: the caller learns of them from the count and the list, not from a
  // message.
  EXPECT_TRUE(rec.errors.empty());
  EXPECT_TRUE(rec.messages.empty());
}

TEST_F(MetaStockTest, ProbeFindsMasterInAnyCase) {
  std::string folder = dir.path();
  EXPECT_FALSE(LoadRoutines::ExistMS(folder));
  fixtures::WriteBytes(dir.File("master"), Master(0, {}));
  EXPECT_TRUE(LoadRoutines::ExistMS(folder));
  // MASTER found without regard to case by the list too.
  fixtures::WriteBytes(dir.File("master"), Master(1, {{{0, {2}}, {7, Text("LOWER")}}}));
  FileList list;
  int32_t count = 0;
  LoadRoutines::GetDirMS(folder, list, count);
  EXPECT_EQ(count, 1);
}

// ---- field layouts ------------------------------------------------------------------------

TEST_F(MetaStockTest, FixedFieldOrdersByFieldCount) {
  // The bar has a time of day so that the cases can tell which layouts keep it: the eight-field
  // one returns 10:30, the shorter ones midnight.
  Bar bar;
  bar.date = MakeDate(2011, 3, 7, 10, 30);
  bar.open = 12.5;
  bar.high = 13.25;
  bar.low = 12.0;
  bar.close = 13.0;
  bar.volume = 1500;
  const double day = MakeDate(2011, 3, 7);
  struct Case {
    int f;
    bool intraday;
    // Prices missing from a layout are filled from the close. Four fields give 130000, the close
    // of 13.0, for all four prices; five fields have a high and a low of their own, and the close
    // stands in for the open alone.
    int32_t o, h, l, c, v;
    bool withTime;  // eight fields: date, time, open, high, low, close, volume, open interest
  } cases[] = {
      {4, false, 130000, 130000, 130000, 130000, 1500, false},
      {5, false, 130000, 132500, 120000, 130000, 1500, false},
      {6, false, 125000, 132500, 120000, 130000, 1500, false},
      {7, false, 125000, 132500, 120000, 130000, 1500, false},
      {8, false, 125000, 132500, 120000, 130000, 1500, true},
  };
  for (const auto& c : cases) {
    Write({Security(fixtures::MsFixedOrder(c.f, c.intraday), {bar, bar})});
    PPV ppv = Request(c.f);
    const PriceSeries s = Load(ppv);
    ASSERT_EQ(s.BarCount(), 2) << c.f;
    EXPECT_DOUBLE_EQ(s.D[1], c.withTime ? bar.date : day) << c.f;
    EXPECT_EQ(s.D[0], 0);
    EXPECT_EQ(s.O[1], c.o) << c.f;
    EXPECT_EQ(s.H[1], c.h) << c.f;
    EXPECT_EQ(s.L[1], c.l) << c.f;
    EXPECT_EQ(s.C[1], c.c) << c.f;
    EXPECT_EQ(s.V[1], c.v) << c.f;
  }
}

TEST_F(MetaStockTest, AFieldCountWithoutAnOrderReadsNothing) {
  // Takes the longest fixed order used here and adds one field, giving a count for which the
  // reader has no order.
  auto sec = Security(fixtures::MsFixedOrder(8), DailyBars(3));
  sec.fields.push_back(MsField::Uptick);  // nine fields
  Write({sec});
  PPV ppv = Request(9);
  const PriceSeries s = Load(ppv);
  // The number of bars comes from the header and not from the fields, so three bars are made
  // although nothing is read into them.
  ASSERT_EQ(s.BarCount(), 3);
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(s.D[i] == 0 && s.O[i] == 0 && s.H[i] == 0 && s.C[i] == 0 && s.V[i] == 0);
}

TEST_F(MetaStockTest, FieldListOrders) {
  struct Case {
    const char* what;
    // A name the reader does not know still takes up its place: SOMETHING stands for the third
    // field, so OPEN to CLOSE are read from the right positions. Names match in either case, and
    // text after the closing quote, such as ",x", is ignored.
    std::vector<MsField> fields;
    std::string dop;  // empty: written from the fields
    int requestF;
    int wantF;        // PPVRL afterwards
    bool withTime;    // the bar's date carries the time
  } cases[] = {
      {"standard order", {MsField::Date, MsField::Open, MsField::High, MsField::Low, MsField::Close, MsField::Vol}, "", 6, 6, false},
      {"time before date", {MsField::Time, MsField::Date, MsField::Open, MsField::High, MsField::Low, MsField::Close, MsField::Vol}, "", 7, 7, true},
      {"blank lines skipped", {MsField::Date, MsField::Open, MsField::High, MsField::Low, MsField::Close, MsField::Vol},
       "\"DATE\"\r\n   \r\n\"open\"\r\n\r\n\"HIGH\"\r\n\"LOW\"\r\n\"CLOSE\",x\r\n\"VOL\"\r\n", 6, 6, false},
      {"volume first, unknown field", {MsField::Vol, MsField::Date, MsField::Uptick, MsField::Open, MsField::High, MsField::Low, MsField::Close},
       "\"VOL\"\n\"DATE\"\n\"SOMETHING\"\n\"OPEN\"\n\"HIGH\"\n\"LOW\"\n\"CLOSE\"\n", 7, 7, false},
  };
  Bar bar;
  bar.date = MakeDate(2012, 6, 1, 9, 45);
  bar.open = 20;
  bar.high = 21;
  bar.low = 19.5;
  bar.close = 20.5;
  bar.volume = 777;
  for (const auto& c : cases) {
    auto sec = Security(c.fields, {bar, bar});
    // The fixture writes its own list when the case has no text for one; otherwise the text of the
    // case is written below.
    sec.writeDop = c.dop.empty();
    Write({sec});
    if (!c.dop.empty()) fixtures::WriteBytes(dir.File("F1.DOP"), {c.dop.begin(), c.dop.end()});
    PPV ppv = Request(c.requestF);
    const PriceSeries s = Load(ppv);
    ASSERT_EQ(s.BarCount(), 2) << c.what;
    EXPECT_DOUBLE_EQ(s.D[1], c.withTime ? bar.date : MakeDate(2012, 6, 1)) << c.what;
    EXPECT_EQ(s.O[1], 200000) << c.what;
    EXPECT_EQ(s.H[1], 210000) << c.what;
    EXPECT_EQ(s.L[1], 195000) << c.what;
    EXPECT_EQ(s.C[1], 205000) << c.what;
    EXPECT_EQ(s.V[1], 777) << c.what;
    EXPECT_EQ(ppv[PPVRL].Long(), c.wantF) << c.what;
    std::filesystem::remove(dir.File("F1.DOP"));
  }
}

TEST_F(MetaStockTest, AShortFieldListSetsTheCountAsideAndReadsTheFourFieldOrder) {
  // Four-field records under a request for six: the four names in the list win.
  Write({Security(fixtures::MsFixedOrder(4), DailyBars(5))});
  // Four names make the reader use 16-byte records in place of the 24 bytes that a request for six
  // would mean. The bars come out with equal prices, as the fixed four-field order gives them,
  // although the list has TIME and VOL in it.
  const std::string dop = "\"DATE\"\r\n\"TIME\"\r\n\"CLOSE\"\r\n\"VOL\"\r\n";
  fixtures::WriteBytes(dir.File("F1.DOP"), {dop.begin(), dop.end()});
  PPV ppv = Request(6);
  const PriceSeries s = Load(ppv);
  EXPECT_EQ(ppv[PPVRL].Long(), 4);
  ASSERT_EQ(s.BarCount(), 5);
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(s.D[i], MakeDate(2010, 1, 4) + i - 1);
    EXPECT_TRUE(s.O[i] == s.C[i] && s.H[i] == s.C[i] && s.L[i] == s.C[i]);
  }
}

// A short field list that names the time marks the file intraday: its six-field bars (date,
// time, high, low, close, volume) keep their times of day, so the bars of one day stay apart.
TEST_F(MetaStockTest, AShortFieldListNamingTheTimeKeepsTheTimesOfSixFieldBars) {
  // Three bars of one day, 15 minutes apart. If the times were dropped, all three would have the
  // same date value.
  std::vector<Bar> bars(3);
  for (int i = 0; i < 3; ++i) {
    bars[static_cast<size_t>(i)].date = MakeDate(2011, 3, 7, 10, 30 + 15 * i);
    bars[static_cast<size_t>(i)].high = 13.25, bars[static_cast<size_t>(i)].low = 12;
    bars[static_cast<size_t>(i)].close = 13, bars[static_cast<size_t>(i)].volume = 1500;
  }
  Write({Security(fixtures::MsFixedOrder(6, true), bars)});
  const std::string dop = "\"DATE\"\r\n\"TIME\"\r\n\"HIGH\"\r\n\"LOW\"\r\n\"CLOSE\"\r\n\"VOL\"\r\n";
  fixtures::WriteBytes(dir.File("F1.DOP"), {dop.begin(), dop.end()});
  PPV ppv = Request(7);
  const PriceSeries s = Load(ppv);
  // The request says seven, the list has six names, and the six are kept because the records
  // really are 24 bytes long.
  EXPECT_EQ(ppv[PPVRL].Long(), 6);
  ASSERT_EQ(s.BarCount(), 3);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_DOUBLE_EQ(s.D[i], bars[static_cast<size_t>(i - 1)].date) << i;
    EXPECT_EQ(s.O[i], 130000) << i;  // the open is the close
    EXPECT_EQ(s.H[i], 132500) << i;
  }
}

TEST_F(MetaStockTest, AnEmptyFieldListMakesEveryBarZero) {
  Write({Security(fixtures::MsFixedOrder(6), DailyBars(3))});
  // An empty list is not the same as no list: it names zero fields, so the field count becomes 0
  // and the bars stay zero, where without the file the six-field order would be used.
  fixtures::WriteBytes(dir.File("F1.DOP"), {});
  PPV ppv = Request(6);
  const PriceSeries s = Load(ppv);
  EXPECT_EQ(ppv[PPVRL].Long(), 0);
  ASSERT_EQ(s.BarCount(), 3);
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(s.D[i] == 0 && s.C[i] == 0 && s.H[i] == 0);
}

TEST_F(MetaStockTest, AFieldListLineWithoutItsClosingQuoteFailsTheLoad) {
  Write({Security(fixtures::MsFixedOrder(6), DailyBars(3))});
  // The second line opens a quote and does not close it. One such line fails the load as a whole,
  // not just its own field.
  const std::string dop = "\"DATE\"\r\n\"OPEN\r\n\"HIGH\"\r\n";
  fixtures::WriteBytes(dir.File("F1.DOP"), {dop.begin(), dop.end()});
  PPV ppv = Request(6);
  // Progress is on so that the test can check that the bar goes back to 0 on this failing path
  // too.
  const PriceSeries s = Load(ppv, 1);
  EXPECT_EQ(s.UBoundC(), 0);
  EXPECT_EQ(s.D.size(), 1u);
  EXPECT_TRUE(rec.errors.empty());  // silent
  EXPECT_EQ(rec.progressValues.back(), 0);
}

TEST_F(MetaStockTest, RestartsOnceOnACloseJumpAfterAShortFieldList) {
  // Seven-field records and a list of four names. Read as 16-byte records, record 1's close
  // lies in the header's zero bytes and record 2's is the low of real record 1: the reader
  // starts again with seven fields, and does not start again at the jump that the real data
  // has at record 5.
  std::vector<Bar> bars = DailyBars(5);
  // The jump in the real data: a close of 40.62 after 10.155. If the check ran again after the
  // restart, it would be taken for another sign of a wrong record size.
  bars[4].close = bars[3].close * 4;
  bars[4].high = bars[4].close;
  auto bytes = fixtures::MsDatBytes(Security(fixtures::MsFixedOrder(7), bars));
  // Read as 16-byte records, the first bar starts at byte 16, inside the 28-byte header, where the
  // date would be zero. A zero date alone brings the field count back, so a date is put there to
  // let the reader get as far as comparing closes.
  const auto date = fixtures::SingleToMBF(1100104);  // a date for the 16-byte record 1
  std::copy(date.begin(), date.end(), bytes.begin() + 16);
  fixtures::WriteBytes(dir.File("F1.DAT"), bytes);
  const std::string dop = "\"DATE\"\n\"HIGH\"\n\"LOW\"\n\"CLOSE\"\n";
  fixtures::WriteBytes(dir.File("F1.DOP"), {dop.begin(), dop.end()});

  PPV ppv = Request(7);
  const PriceSeries s = Load(ppv);
  EXPECT_EQ(ppv[PPVRL].Long(), 7);
  ASSERT_EQ(s.BarCount(), 5);
  for (int i = 1; i <= 5; ++i) {
    const Bar& b = bars[static_cast<size_t>(i - 1)];
    EXPECT_EQ(s.D[i], b.date) << i;
    // The file holds singles, so the expected value goes through float first and is then scaled in
    // double.
    EXPECT_EQ(s.C[i], CLng(static_cast<double>(static_cast<float>(b.close)) * 10000.0)) << i;
  }
}

TEST_F(MetaStockTest, AZeroDateAfterAShortFieldListRestoresTheFieldCount) {
  // Five-field records read as four: record 1 lies in the header's zero bytes, so the count
  // set aside comes back before anything is read at the wrong size.
  const std::vector<Bar> bars = DailyBars(4);
  // Five fields make the header 20 bytes long. With four names the first bar is looked for at byte
  // 16, and its date, bytes 16 to 19, is zero.
  Write({Security(fixtures::MsFixedOrder(5), bars)});
  const std::string dop = "\"DATE\"\n\"HIGH\"\n\"LOW\"\n\"CLOSE\"\n";
  fixtures::WriteBytes(dir.File("F1.DOP"), {dop.begin(), dop.end()});
  PPV ppv = Request(5);
  const PriceSeries s = Load(ppv);
  EXPECT_EQ(ppv[PPVRL].Long(), 5);
  ASSERT_EQ(s.BarCount(), 4);
  EXPECT_EQ(s.D[4], bars[3].date);
}

TEST_F(MetaStockTest, MarkerBarsAreDroppedAndTheBarBeforeIsFilledAgain) {
  std::vector<Bar> bars = DailyBars(4);
  // A bar with all four prices at 3.2767 is a marker and not data. Once it is removed, the fourth
  // bar moves into place 3.
  bars[2].open = bars[2].high = bars[2].low = bars[2].close = 3.2767;
  bars[1].open = 0;  // bar 2 takes bar 1's close
  Write({Security(fixtures::MsFixedOrder(6), bars)});
  PPV ppv = Request(6);
  const PriceSeries s = Load(ppv);
  ASSERT_EQ(s.BarCount(), 3);
  EXPECT_EQ(s.D[3], bars[3].date);
  // The open missing from bar 2 must still be filled after the marker behind it has been taken
  // out.
  EXPECT_EQ(s.O[2], s.C[1]);
}

// Values are rounded to the nearest whole number, and halves go to the even one: a volume of
// 1500.5 gives 1500 and 1501.5 gives 1502. A price of 0.00004 is 0.4 ten-thousandths and becomes
// 0, yet its bar is kept.
TEST_F(MetaStockTest, FieldConversions) {
  struct Case {
    float price, volume;
    int32_t wantPrice, wantVolume;
  } cases[] = {{12.3456f, 1500.5f, 123456, 1500}, {0.00004f, 1501.5f, 0, 1502}, {1.0f, 0.0f, 10000, 0}};
  for (const auto& c : cases) {
    Bar b;
    b.date = MakeDate(2003, 5, 5);
    b.open = b.high = b.low = b.close = c.price;
    b.volume = c.volume;
    Write({Security(fixtures::MsFixedOrder(7), {b})});
    PPV ppv = Request(7);
    const PriceSeries s = Load(ppv);
    ASSERT_EQ(s.BarCount(), 1);
    EXPECT_EQ(s.C[1], c.wantPrice) << c.price;
    EXPECT_EQ(s.V[1], c.wantVolume) << c.volume;
  }
}

TEST_F(MetaStockTest, FourFieldCloseBeyondTheRangeFailsTheLoad) {
  Bar b;
  b.date = MakeDate(2003, 5, 5);
  b.close = 300000;  // times 10000 leaves the 32-bit range
  Write({Security(fixtures::MsFixedOrder(4), {b, b})});
  PPV ppv = Request(4);
  // The scaled close would be 3,000,000,000, above the limit of 2,147,483,647. The overflow ends
  // in an empty series and not in a clipped price.
  EXPECT_EQ(Load(ppv).UBoundC(), 0);
}

// ---- folders as real writers write them ---------------------------------------------------

// Bars of `n` records from `first`, every `step` days (a fraction gives intraday bars), with
// prices from `price` moving by `move` a bar; negative prices stay negative.
std::vector<Bar> Series(int n, double first, double step, double price, double move) {
  std::vector<Bar> bars;
  for (int i = 0; i < n; ++i) {
    Bar b;
    // Multiplying from the first date, rather than adding the step again and again, keeps rounding
    // errors from building up over hundreds of one-minute bars.
    b.date = first + i * step;
    b.open = price + i * move;
    b.high = b.open + 0.5;
    b.low = b.open - 0.25;
    b.close = b.open + 0.25;
    b.volume = 100 + i % 1000;
    bars.push_back(b);
  }
  return bars;
}

TEST_F(MetaStockTest, LoadsWhatRealWritersWrite) {
  // 65,534 bars is the most a file can count, since the 16-bit count includes the header record.
  // The futures case starts at 2.1 and falls by 0.5, so its prices pass below zero without one of
  // them being exactly zero, which would set off the filling of missing prices. The one-minute
  // bars come with and without a field list and must give the same result.
  struct Case {
    const char* what;
    int fields;
    std::vector<Bar> bars;
    bool dop;
  } cases[] = {
      {"daily across 1999/2000", 7, Series(400, MakeDate(1999, 6, 1), 1, 20, 0.01), false},
      {"dates of 2012 on", 7, Series(50, MakeDate(2012, 3, 15), 1, 40, 0.03125), false},
      {"a long file past 32,767 records", 7, Series(65534, MakeDate(1930, 1, 2), 1, 10, 0), false},
      {"one-minute bars without a field list", 8, Series(600, MakeDate(2011, 2, 1, 9, 30), 1.0 / 1440, 50, 0.01), false},
      {"one-minute bars with a field list", 8, Series(600, MakeDate(2011, 2, 1, 9, 30), 1.0 / 1440, 50, 0.01), true},
      {"back-adjusted futures below zero", 7, Series(300, MakeDate(2008, 1, 2), 1, 2.1, -0.5), false},
      {"prices that single-precision scaling gets wrong", 7, Series(3, MakeDate(2001, 5, 1), 1, 9999.75, 0), false},
  };
  for (const auto& c : cases) {
    auto sec = Security(fixtures::MsFixedOrder(c.fields), c.bars);
    sec.writeDop = c.dop;
    Write({sec});
    PPV ppv = Request(c.fields);
    const PriceSeries s = Load(ppv);
    ASSERT_EQ(s.BarCount(), static_cast<int32_t>(c.bars.size())) << c.what;
    for (size_t i = 0; i < c.bars.size(); ++i) {
      const Bar& b = c.bars[i];
      const auto k = static_cast<int32_t>(i + 1);
      // Repeats the path of a price: rounded to a single when written, then widened before scaling
      // so that the product is not rounded to a single again.
      const auto scaled = [](double x) { return CLng(static_cast<double>(static_cast<float>(x)) * 10000.0); };
      // Times to the minute, as HHMMSS numbers hold them.
      ASSERT_NEAR(s.D[k], b.date, 0.5 / 1440) << c.what << " bar " << k;
      ASSERT_EQ(s.O[k], scaled(b.open)) << c.what << " bar " << k;
      ASSERT_EQ(s.H[k], scaled(b.high)) << c.what << " bar " << k;
      ASSERT_EQ(s.L[k], scaled(b.low)) << c.what << " bar " << k;
      ASSERT_EQ(s.C[k], scaled(b.close)) << c.what << " bar " << k;
    }
    std::filesystem::remove(dir.File("F1.DOP"));
  }
  // The exact stored price, not 9999.7504.
  Write({Security(fixtures::MsFixedOrder(7), Series(2, MakeDate(2001, 5, 1), 1, 9999.75, 0))});
  PPV ppv = Request(7);
  // Near 100 million a single can hold multiples of 8 and nothing between, so a product in single
  // precision would be 99997504. The price 9999.75 itself is stored exactly.
  EXPECT_EQ(Load(ppv).O[1], 99997500);
}

TEST_F(MetaStockTest, TheListShowsDatesFrom2000On) {
  auto sec = Security(fixtures::MsFixedOrder(7), Series(400, MakeDate(1999, 6, 1), 1, 20, 0.01));
  Write({sec});
  std::string folder = dir.path();
  FileList list;
  int32_t count = 0;
  LoadRoutines::GetDirMS(folder, list, count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(list.Row(1)[5], "01-Jun-1999");
  // 399 days after 1 June 1999 is 4 July 2000, a date whose number has seven digits.
  EXPECT_EQ(list.Row(1)[6], FormatDateDMY(MakeDate(1999, 6, 1) + 399));
}

TEST_F(MetaStockTest, AZeroEndDateFromTheListIsNoEndDate) {
  // An index without dates listed 30-Dec-1899 (lists saved then still hold it); with a field
  // list that end date would stop the load after one bar.
  auto sec = Security(fixtures::MsFixedOrder(7), DailyBars(30));
  sec.writeDop = true;
  Write({sec});
  // Day number 0 is 30 December 1899. It can arrive as the text shown in a list or as a date
  // value, and both must count as no limit.
  for (const Variant& end : {Variant("30-Dec-1899"), Variant::Date(0)}) {
    PPV ppv = Request(7);
    ppv[PPVStartDate] = "30-Dec-1899";
    ppv[PPVEndDate] = end;
    EXPECT_EQ(Load(ppv).BarCount(), 30);
  }
}

TEST_F(MetaStockTest, StartDateSearchAcross2000) {
  const double first = MakeDate(1999, 1, 4);
  Write({Security(fixtures::MsFixedOrder(7), Series(700, first, 1, 20, 0))});
  PPV ppv = Request(7);
  // This day is 514 days after the first, so record 515 holds it, between the samples at 501 and
  // 526.
  ppv[PPVStartDate] = Variant::Date(MakeDate(2000, 6, 1));
  const PriceSeries s = Load(ppv);
  // Samples 1, 26, ...: the first on or after 1 June 2000 is record 526; reading starts at 501.
  ASSERT_EQ(s.BarCount(), 200);
  // Starting one sample early cannot miss the wanted date, but it leaves 14 earlier bars, records
  // 501 to 514, in the series. The load narrows the range and does not cut it to the day.
  EXPECT_EQ(s.D[1], first + 500);
}

// ---- the frame ----------------------------------------------------------------------------

TEST_F(MetaStockTest, StartAndEndRules) {
  // 100 records on consecutive days; record r is dated day0 + r - 1.
  const double day0 = MakeDate(2010, 1, 4);
  Write({Security(fixtures::MsFixedOrder(7), DailyBars(100, day0))});
  // The list written here names the seven fields in their usual order, so turning it on changes
  // the end rule and not the way the records are read.
  auto dopWrite = [&](bool on) {
    if (on) {
      auto sec = Security(fixtures::MsFixedOrder(7), {});
      const std::string t = fixtures::MsDopText(sec);
      fixtures::WriteBytes(dir.File("F1.DOP"), {t.begin(), t.end()});
    } else {
      std::filesystem::remove(dir.File("F1.DOP"));
    }
  };
  // Start dates are looked up at records 1, 26, 51 and 76, and reading begins one sample before
  // the first that is late enough. Day 40 is record 41, so sample 51 is the first past it and
  // reading begins at 26. A start after all the samples begins at 51, one before the last, and a
  // start before the first record begins at 1.
  struct Case {
    const char* what;
    int loadPeriods, periods;
    const char* code;
    double start, end;  // 0: empty
    bool dop;
    // A count of periods reads more than was asked for: ten days take 20 records and two weeks
    // take 56. The end date acts when there is a field list: day 9 is record 10, and reading goes
    // on to record 12. In the fixed order the same end date is not applied and all 100 records are
    // read.
    int firstRecord, lastRecord;
  } cases[] = {
      {"count 10 days", 10, 1, "d", 0, 0, false, 81, 100},
      {"count 2 weeks", 2, 1, "w", 0, 0, false, 45, 100},
      {"count in minutes reads all", 10, 1, "n", 0, 0, false, 1, 100},
      {"count yyyy larger than file", 100, 1, "yyyy", 0, 0, false, 1, 100},
      {"start after every sample", 0, 1, "d", day0 + 500, 0, false, 51, 100},
      {"start before the first", 0, 1, "d", day0 - 10, 0, false, 1, 100},
      {"start inside", 0, 1, "d", day0 + 40, 0, false, 26, 100},
      {"end stop with a field list", 0, 1, "d", 0, day0 + 9, true, 1, 12},
      {"no end stop in fixed order", 0, 1, "d", 0, day0 + 9, false, 1, 100},
  };
  for (const auto& c : cases) {
    dopWrite(c.dop);
    PPV ppv = Request(7);
    ppv[PPVLoadPeriods] = c.loadPeriods;
    ppv[PPVNumberofPeriods] = c.periods;
    ppv[PPVTimePeriod] = c.code;
    // The start is given as text and the end as a date value, so both forms a request may hold are
    // covered.
    if (c.start != 0) ppv[PPVStartDate] = FormatDateDMY(c.start);
    if (c.end != 0) ppv[PPVEndDate] = Variant::Date(c.end);
    const PriceSeries s = Load(ppv);
    ASSERT_EQ(s.BarCount(), c.lastRecord - c.firstRecord + 1) << c.what;
    EXPECT_EQ(s.D[1], day0 + c.firstRecord - 1) << c.what;
    if (c.end != 0) {
      // The load must leave the end date as a date for whatever uses the request next.
      EXPECT_TRUE(ppv[PPVEndDate].IsDate()) << c.what;
    }
  }
}

TEST_F(MetaStockTest, ProgressAndAbort) {
  Write({Security(fixtures::MsFixedOrder(7), DailyBars(50))});
  {
    PPV ppv = Request(7);
    const PriceSeries s = Load(ppv, 1);
    EXPECT_EQ(s.BarCount(), 50);
    EXPECT_EQ(rec.progressMax, std::vector<int32_t>{50});
    // The bar is set to 0, moves at the first and at the last record, and is set back to 0. Fifty
    // records are too few for a step in between.
    EXPECT_EQ(rec.progressValues, (std::vector<int32_t>{0, 1, 50, 0}));
  }
  // The bar moves and the events run every 1024 records and at the last: the abort, asked for
  // in the second round of events, stops the load at record 1025.
  Write({Security(fixtures::MsFixedOrder(7), DailyBars(3000))});
  // The load above has already run events, so the counter starts again; otherwise the abort would
  // not fall in the second round of this load.
  rec.events = 0;
  rec.abortAfterEvents = 2;
  rec.progressValues.clear();
  PPV ppv = Request(7);
  const PriceSeries s = Load(ppv, 1);
  // An abort gives the empty series and not the 1,024 or so bars read up to then.
  EXPECT_EQ(s.UBoundC(), 0);
  for (const auto* a : {&s.O, &s.H, &s.L, &s.C, &s.V}) EXPECT_EQ(a->size(), 1u);
  EXPECT_EQ(rec.progressValues, (std::vector<int32_t>{0, 1, 1025}));  // left where it stood
  EXPECT_TRUE(rec.errors.empty());
}

TEST_F(MetaStockTest, MissingOrDamagedFilesGiveAnEmptySeriesAndCreateNothing) {
  // A file that ends before its record count, or a count of records it does not hold, says the
  // file is cut short.
  struct Case {
    const char* what;
    // Bytes 2 and 3 are the record count, low byte first and without a sign, and the header is one
    // of the records. FF 7F is 32,767, so 32,766 bars are missing; FE FF is 65,534 and not -2, so
    // 65,533 are. A count of 1 is a header with no bars, which is a complete file and brings no
    // message.
    std::vector<uint8_t> bytes;
    bool write;
    const char* message;
  } cases[] = {
      {"missing", {}, false, nullptr},
      {"header W of 1", {0, 0, 1, 0, 0, 0, 0, 0}, true, nullptr},
      {"empty", {}, true, "it ends before the end of its header."},
      {"ends inside its record count", {0, 0, 0xFF}, true, "it ends before the end of its header."},
      {"W of 65535 in a four-byte file", {0, 0, 0xFF, 0xFF}, true,
       "it holds none of the 65,534 price records its header counts."},
      {"W far beyond the file", {0, 0, 0xFF, 0x7F, 0, 0, 0, 0}, true,
       "it holds none of the 32,766 price records its header counts."},
      {"unsigned W far beyond the file", {0, 0, 0xFE, 0xFF, 0, 0, 0, 0}, true,
       "it holds none of the 65,533 price records its header counts."},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(dir.File("F1.DAT"));
    if (c.write) fixtures::WriteBytes(dir.File("F1.DAT"), c.bytes);
    rec.messages.clear();
    PPV ppv = Request(7);
    PriceSeries s;
    // Bars left from an earlier load must be gone after a failure, or they would pass for the
    // contents of this file.
    s.Resize(5);  // a stale series
    LoadRoutines::LoadFileMS(ppv, s, 1);
    EXPECT_EQ(s.UBoundC(), 0) << c.what;
    // Opening a file that is not there must not create it.
    EXPECT_EQ(std::filesystem::exists(dir.File("F1.DAT")), c.write) << c.what;
    ASSERT_EQ(rec.messages.size(), c.message ? 1u : 0u) << c.what;
    if (c.message) {
      EXPECT_EQ(rec.messages[0], std::string("F1.DAT is cut short: ") + c.message) << c.what;
    }
  }
  EXPECT_TRUE(rec.errors.empty());
}

TEST_F(MetaStockTest, ATruncatedFileReadsTheRecordsItHoldsAndSaysSo) {
  auto bytes = fixtures::MsDatBytes(Security(fixtures::MsFixedOrder(7), DailyBars(10)));
  // Header and ten bars are 11 records of 28 bytes, 308 in all. Taking away 89 leaves 219 bytes,
  // which is seven whole records and a piece: the header and six bars. The piece is not read as a
  // bar.
  bytes.resize(bytes.size() - 28 * 3 - 5);  // three and a bit records missing
  fixtures::WriteBytes(dir.File("F1.DAT"), bytes);
  PPV ppv = Request(7);
  EXPECT_EQ(Load(ppv).BarCount(), 6);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages[0], "F1.DAT is cut short: it holds 6 of the 10 price records its header counts; the 6 bars read "
                             "from them are loaded.");
  // The flag is set together with the message about the short file, even though the load itself
  // gave bars.
  EXPECT_TRUE(LoadRoutines::LoadExplained);
}

TEST_F(MetaStockTest, ZeroPriceFill) {
  std::vector<Bar> bars = DailyBars(3);
  bars[0].close = 0;   // bar 1's close is taken from bar 2's open
  bars[1].high = 0;    // the highest of open, low and close
  bars[2].low = 0;     // the lowest of open, high and a positive close
  bars[2].close = bars[2].open - 1;
  Write({Security(fixtures::MsFixedOrder(7), bars)});
  PPV ppv = Request(7);
  // Bar 1 takes its close from the next open, 10.01, so it cannot be settled until bar 2 has been
  // read. The high of bar 2 becomes its close, 10.135, the largest of 10.01, 9.76 and 10.135. In
  // bar 3 the close was lowered to 9.02, below the open of 10.02, so the low must come from the
  // close.
  const PriceSeries s = Load(ppv);
  ASSERT_EQ(s.BarCount(), 3);
  EXPECT_EQ(s.C[1], s.O[2]);
  EXPECT_EQ(s.H[2], std::max({s.O[2], s.L[2], s.C[2]}));
  EXPECT_EQ(s.L[3], s.C[3]);
}

}  // namespace
}  // namespace vantaro
