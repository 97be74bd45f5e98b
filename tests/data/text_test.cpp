/*
 * Tests the text-file reader from the bottom up with literal input: lines, then fields, then
 * prices, dates and times, then whole loads through LoadFileASCII and folder lists through
 * GetDirASCII. The load and list fixtures share the process-wide ASCIITypeTable, cleared around
 * each of their tests, and a request names its layout by row number in PPVE. Loaded prices are
 * whole ten-thousandths, and bars are numbered from 1, with slot 0 kept even in an empty series.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/files.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "data/ascii_layouts.h"
#include "data/load_routines.h"
#include "data/readers/text_lines.h"
#include "data/source_table.h"
#include "fixtures.h"
#include "source_fixtures.h"
#include "test_support.h"

namespace vantaro {
namespace {

using fixtures::MakeDate;
using fixtures::TextLayout;
using LoadRoutines::FieldDate;

void WriteText(const std::string& path, const std::string& text) {
  fixtures::WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}
std::string ReadAll(const std::string& path) {
  // Binary mode keeps CR and LF as they stand, so a comparison with the written text is byte for
  // byte.
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> Lines(const std::string& path) {
  readers::TextLines file;
  file.Open(path);
  std::vector<std::string> out;
  std::string line;
  while (LoadRoutines::NextASCIILine(file, line)) out.push_back(line);
  return out;
}

// ---- lines ---------------------------------------------------------------------------------

TEST(TextLines, EveryLineEndQuotesAndEmptyOrBlankLines) {
  vantaro::testing::TempFolder dir;
  const std::vector<std::string> want = {"980105,1.50,1.75", "a b", "x"};
  for (const char* eol : {"\r\n", "\n", "\r"}) {
    const std::string e = eol;
    // Quotes go, and lines with nothing but quotes, blanks or tabs are dropped, while the blank
    // inside "a b" stays. The last line has no line end and still counts.
    const std::string text =
        "\"980105\",\"1.50\",\"1.75\"" + e + e + "\"\"" + e + "a b" + e + " \t\" \"" + e + e + "x";
    WriteText(dir.File("f.txt"), text);
    EXPECT_EQ(Lines(dir.File("f.txt")), want) << "line end " << (e == "\n" ? "LF" : e == "\r" ? "CR" : "CRLF");
    // Reading must leave the file on disk as it was.
    EXPECT_EQ(ReadAll(dir.File("f.txt")), text);
  }
  // CR LF split across the reader's buffer still ends one line.
  std::string big(64 * 1024 - 1, 'a');
  // After 65,535 letters the CR is the last byte of a 64 KiB block and the LF the first of the
  // next.
  WriteText(dir.File("g.txt"), big + "\r\nb\r\n");
  const auto lines = Lines(dir.File("g.txt"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "b");
}

TEST(TextLines, OverlongLineIsCutAndTheNextLineStillComes) {
  vantaro::testing::TempFolder dir;
  // The 5000 bytes past the limit are thrown away up to the line end; they must not come back as a
  // line of their own.
  WriteText(dir.File("f.txt"), std::string(readers::TextLines::kMaxLineBytes + 5000, '7') + "\nnext");
  const auto lines = Lines(dir.File("f.txt"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), readers::TextLines::kMaxLineBytes);
  EXPECT_EQ(lines[1], "next");
}

// ---- fields --------------------------------------------------------------------------------

std::vector<std::string> Fields(const std::string& line, char delim, int merge) {
  std::vector<std::string> out;
  // GetNextField keeps its place in start and end between calls. Both begin at 0, and start back
  // at 0 after a call means there was no further field.
  int32_t start = 0, end = 0;
  // The limit ends the loop even if start never returns to 0; it must stay above the largest
  // number of fields in a case.
  for (int k = 0; k < 20; ++k) {
    const std::string_view f = LoadRoutines::GetNextField(line, start, end, delim, merge);
    if (start == 0) {
      EXPECT_EQ(end, 0);
      EXPECT_TRUE(f.empty());
      break;
    }
    out.emplace_back(f);
  }
  return out;
}

TEST(GetNextField, SplitsAsTheLayoutsExpect) {
  using V = std::vector<std::string>;
  // Without merging, an empty field ends the line: "a,,b" gives just "a", and ",a,b" gives no
  // field. With merging, a run of delimiters counts as one and leading ones are skipped, so
  // ",,a,,b" gives "a" and "b".
  struct Case {
    std::string line;
    char delim;
    int merge;
    V want;
  } cases[] = {
      {"980105,1.5,1.75,1.25,1.5,12000", ',', 0, {"980105", "1.5", "1.75", "1.25", "1.5", "12000"}},
      {"a,,b", ',', 0, {"a"}},
      {",a,b", ',', 0, {}},
      {"a,b,5", ',', 0, {"a", "b", "5"}},
      {"a,b,", ',', 0, {"a", "b"}},
      {"  980105   1.5  1.6 ", ' ', 1, {"980105", "1.5", "1.6"}},
      {"980105  1.5", ' ', 0, {"980105"}},
      {",,,", ',', 1, {}},
      {"x", ',', 1, {"x"}},
      {"a\t\tb", '\t', 1, {"a", "b"}},
      {",,a,,b", ',', 1, {"a", "b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Fields(c.line, c.delim, c.merge), c.want) << c.line;
}

TEST(GetNextField, PositionsOutsideTheLineGiveNoField) {
  // An end of 100 lies far past this three-letter line; the call must give no field and not read
  // there.
  int32_t start = 3, end = 100;
  EXPECT_TRUE(LoadRoutines::GetNextField("abc", start, end, ',', 0).empty());
  EXPECT_EQ(start, 0);
  start = -4, end = -2;
  LoadRoutines::GetNextField("abc", start, end, ',', 0);
  EXPECT_EQ(start, 0);
}

// ---- prices, dates, times ------------------------------------------------------------------

TEST(ParseFractionPrice, SixtyFourthsAndPlainNumbers) {
  // The digits after ^ are 64ths: 12^5 is 12 + 5/64 = 12.078125. The fraction is added even to a
  // negative number, so -3^32 is -3 + 0.5 = -2.5. Reading stops at a character that fits no
  // number, which makes "1,234.5" 1 and "abc" 0.
  struct Case {
    const char* text;
    double want;
  } cases[] = {{"12^5", 12.078125}, {"101^16", 101.25}, {"12^", 12}, {"101.5", 101.5}, {"1,234.5", 1}, {"", 0},
               {" 7 ", 7},          {"abc", 0},          {"-3^32", -2.5}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(LoadRoutines::ParseFractionPrice(c.text), c.want) << c.text;
}

TEST(ASCIIFieldToDate, NumericFormats) {
  // Installs a fresh settings store, so settings written by another test can't reach these
  // conversions.
  vantaro::testing::Recorder rec;
  // The format sets the order of the parts: "1/5/98" is 5 January in format 1, and "5/1/98" is the
  // same day in format 2. Two-digit years up to 29 fall in this century and 30 in the last one. A
  // day past the month's end rolls over: 2/30/98 becomes 2 March 1998.
  struct Case {
    const char* field;
    int format;
    double want;
  } cases[] = {
      {"980105", 0, MakeDate(1998, 1, 5)},     {"1/5/98", 1, MakeDate(1998, 1, 5)},
      {"12/5/98", 1, MakeDate(1998, 12, 5)},   {"1/15/98", 1, MakeDate(1998, 1, 15)},
      {"05.01.2005", 5, MakeDate(2005, 1, 5)}, {"1998/1/5", 3, MakeDate(1998, 1, 5)},
      {"2/30/98", 1, MakeDate(1998, 3, 2)},    {"010500", 1, MakeDate(2000, 1, 5)},
      {"5/1/98", 2, MakeDate(1998, 1, 5)},     {"19980105", 3, MakeDate(1998, 1, 5)},
      {"01051998", 4, MakeDate(1998, 1, 5)},   {"290105", 0, MakeDate(2029, 1, 5)},
      {"300105", 0, MakeDate(1930, 1, 5)},     {"981300", 0, MakeDate(1998, 12, 0) + 31},
  };
  for (const Case& c : cases) {
    // Starting from -1 shows up a call that returns Value without writing the date.
    double d = -1;
    EXPECT_EQ(LoadRoutines::ASCIIFieldToDate(c.field, c.format, d), FieldDate::Value) << c.field;
    EXPECT_DOUBLE_EQ(d, c.want) << c.field << " format " << c.format;
  }
  double d = 0;
  // A format number outside 0 to 9 is no error: the field is passed over with a result of its own,
  // which a caller can tell from a bad date.
  EXPECT_EQ(LoadRoutines::ASCIIFieldToDate("980105", 10, d), FieldDate::Ignored);
  EXPECT_EQ(LoadRoutines::ASCIIFieldToDate("980105", -1, d), FieldDate::Ignored);
  // A date number beyond 32767 is an overflow for the caller to report.
  try {
    LoadRoutines::ASCIIFieldToDate("9E99", 3, d);
    ADD_FAILURE() << "no overflow";
  } catch (const VbError& e) {
    EXPECT_EQ(e.number(), kErrOverflow);
  }
}

TEST(ASCIIFieldToDate, TextFormats) {
  vantaro::testing::Recorder rec;
  // Formats 6 and 7 differ in the year: "05-Jan-1925" is 2025 in format 6, which goes by the last
  // two digits, and 1925 in format 7, which takes the year as written. Plain digits also differ:
  // "980105" is a date in format 6, but "19980105" is none in format 7.
  struct Case {
    const char* field;
    int format;
    double want;  // 0: not a date
  } cases[] = {
      {"05-Jan-98", 6, MakeDate(1998, 1, 5)},    {"05-Jan-1925", 6, MakeDate(2025, 1, 5)},
      {"05-Jan-1925", 7, MakeDate(1925, 1, 5)},  {"Jan 5, 98", 8, MakeDate(1998, 1, 5)},
      {"5 January 1998", 9, MakeDate(1998, 1, 5)}, {"January 5, 1998", 7, MakeDate(1998, 1, 5)},
      {"980105", 6, MakeDate(1998, 1, 5)},        {"19980105", 7, 0},
      {"hello", 6, 0},                            {"", 9, 0},
  };
  for (const Case& c : cases) {
    double d = -1;
    const FieldDate r = LoadRoutines::ASCIIFieldToDate(c.field, c.format, d);
    if (c.want == 0) {
      EXPECT_EQ(r, FieldDate::NotADate) << c.field;
    } else {
      EXPECT_EQ(r, FieldDate::Value) << c.field;
      EXPECT_DOUBLE_EQ(d, c.want) << c.field << " format " << c.format;
    }
  }
  EXPECT_TRUE(LoadRoutines::IsASCIIDate("000000"));  // no lower bounds
  // This check refuses month 13, whereas ASCIIFieldToDate rolled "981300" over above, so the two
  // can't stand in for each other.
  EXPECT_FALSE(LoadRoutines::IsASCIIDate("981301"));
}

TEST(ASCIIFieldToTime, BothFormats) {
  const double t930 = TimeSerial(9, 30, 0);
  // Format 1 ends at the minutes, format 0 goes on to the seconds, and a leading zero may be left
  // out in both. The seconds don't reach the result: 9:30:15 must equal 9:30, and 15 seconds would
  // be about 0.00017 of a day, far beyond the tolerance of 1e-9.
  struct Case {
    const char* field;
    int format;
  } cases[] = {{"0930", 1}, {"930", 1}, {"9:30", 1}, {"093000", 0}, {"93000", 0}, {"9:30:15", 0}};
  for (const Case& c : cases) {
    const auto t = LoadRoutines::ASCIIFieldToTime(c.field, c.format);
    ASSERT_TRUE(t.has_value()) << c.field;
    EXPECT_NEAR(*t, t930, 1e-9) << c.field;
  }
  // An unknown time format gives no value, whereas a field too short for its format throws, as the
  // last check shows; a caller has to handle both.
  EXPECT_FALSE(LoadRoutines::ASCIIFieldToTime("0930", 2).has_value());
  // Hour 25 is not refused but carries into the next day: one whole day plus 1:00.
  EXPECT_NEAR(*LoadRoutines::ASCIIFieldToTime("2500", 1), 1 + TimeSerial(1, 0, 0), 1e-9);
  for (auto [field, format] : {std::pair{"930", 0}, std::pair{"9", 1}})
    EXPECT_THROW(LoadRoutines::ASCIIFieldToTime(field, format), VbError) << field;
}

TEST(IsAlphaNumeric, DigitsAndLettersOnly) {
  for (char c : std::string("09azAZ")) EXPECT_TRUE(LoadRoutines::IsAlphaNumeric(c)) << c;
  // The last two characters lie above 0x7F and are negative where char is signed, so the test must
  // not use them as an index or take them for letters.
  for (char c : std::string(" /-.:^\x80\xC4")) EXPECT_FALSE(LoadRoutines::IsAlphaNumeric(c)) << int(c);
}

// ---- the reader ----------------------------------------------------------------------------

class TextReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadRoutines::ASCIITypeTable.clear();
    // Set here because rec, built before SetUp runs, has already installed its services. The path
    // is handed over without its final "/".
    AppServices().appPath = [this] { return app.path().substr(0, app.path().size() - 1); };
  }
  void TearDown() override { LoadRoutines::ASCIITypeTable.clear(); }
  // Puts the layout in the table as row `index` and writes the file.
  void Setup(const TextLayout& layout, const std::string& text, size_t index = 0) {
    // The table grows but never shrinks here, so a test can put several layouts in it; rows below
    // index that were never set stay empty.
    if (LoadRoutines::ASCIITypeTable.size() <= index) LoadRoutines::ASCIITypeTable.resize(index + 1);
    LoadRoutines::ASCIITypeTable[index] = fixtures::TextLayoutRow(layout);
    WriteText(dir.File("ibm.txt"), text);
  }
  // PPVLoadPeriods of 0 asks for no count of periods, which is what lets an end date stop the load
  // early.
  PPV Request(size_t index = 0) {
    PPV ppv;
    ppv[PPVFormat] = "ASCII";
    ppv[PPVSecurity] = "ibm";
    ppv[PPVFilePath] = dir.path();
    ppv[PPVFilename] = "ibm.txt";
    ppv[PPVLoadPeriods] = 0;
    ppv[PPVTimePeriod] = "d";
    ppv[PPVNumberofPeriods] = 1;
    ppv[PPVE] = std::to_string(index);
    return ppv;
  }
  // The request is taken by value, so whatever the load writes into it does not reach a later load
  // with the same ppv.
  PriceSeries Load(PPV ppv, int16_t showProgress = 1) {
    PriceSeries s;
    LoadRoutines::LoadFileASCII(ppv, s, showProgress);
    return s;
  }
  PriceSeries Load() { return Load(Request()); }

  vantaro::testing::Recorder rec;
  vantaro::testing::TempFolder dir, app;
};

TEST_F(TextReaderTest, TheLayoutsColumnsAndFractions) {
  Setup({}, "980105,101^16,102,100.5,101.75,12000\r\n");
  const PriceSeries s = Load();
  ASSERT_EQ(s.BarCount(), 1);
  EXPECT_EQ(s.D[1], MakeDate(1998, 1, 5));
  // 101^16 is 101 + 16/64 = 101.25, kept as 1012500.
  EXPECT_EQ(s.O[1], 1012500);
  EXPECT_EQ(s.H[1], 1020000);
  EXPECT_EQ(s.L[1], 1005000);
  EXPECT_EQ(s.C[1], 1017500);
  EXPECT_EQ(s.V[1], 12000);
  EXPECT_EQ(s.D[0], 0);
  EXPECT_TRUE(rec.errors.empty());
  EXPECT_TRUE(rec.messages.empty());
  EXPECT_EQ(rec.progressMax, std::vector<int32_t>{1});
  // The progress bar must go back to 0 at the end, on success as well as after a failed load.
  EXPECT_EQ(rec.progressValues.back(), 0);
}

TEST_F(TextReaderTest, HeaderEmptyLinesLineEndsAndQuotesGiveTheSameRecords) {
  TextLayout l;
  l.startRow = 2;
  const std::string data = "980105,1,2,0.5,1.5,100\r\n980106,1.5,2.5,1,2,200\r\n";
  Setup(l, "Date,Open,High,Low,Close,Vol\r\n" + data);
  const PriceSeries base = Load();
  ASSERT_EQ(base.BarCount(), 2);
  EXPECT_EQ(base.C[2], 20000);
  // The start row counts lines that are not empty: in the first variant two empty lines follow the
  // header, yet row 2 is still the 5 January record. The third variant ends its lines with CR
  // alone and quotes some fields but not others.
  const std::string variants[] = {
      "Date,Open,High,Low,Close,Vol\r\n\r\n\r\n" + data + "\r\n\r\n",
      "Date,Open,High,Low,Close,Vol\n980105,1,2,0.5,1.5,100\n980106,1.5,2.5,1,2,200",
      "\"Date\",\"Open\"\r\"980105\",\"1\",\"2\",\"0.5\",\"1.5\",\"100\"\r\"980106\",1.5,2.5,1,2,200\r",
  };
  for (const std::string& v : variants) {
    Setup(l, v);
    // The whole series is compared, not just the number of bars.
    EXPECT_EQ(Load(), base) << v;
    EXPECT_EQ(ReadAll(dir.File("ibm.txt")), v);
  }
}

TEST_F(TextReaderTest, AByteOrderMarkBeforeTheFirstLineIsNoPartOfIt) {
  // Spreadsheets and editors saving UTF-8 put EF BB BF before the first line: the file gives
  // the bars it gives without them, with a text date or a price in its first column.
  fixtures::HistoryOptions o;
  o.count = 20;
  o.firstDate = MakeDate(2004, 10, 1);
  o.startPrice = 40;
  const std::vector<fixtures::Bar> bars = fixtures::GenerateHistory(o);
  TextLayout textDate;
  textDate.dateFormat = 7;
  TextLayout closeFirst;
  // Puts the close in the first column, so bytes left over from the mark would spoil a price and
  // not a date.
  closeFirst.kinds = {6, 1, 3, 4, 5, 7};
  closeFirst.dateFormat = 3;
  for (const TextLayout& l : {textDate, closeFirst}) {
    const std::string text = fixtures::TextPriceFile(l, bars);
    Setup(l, text);
    const PriceSeries plain = Load();
    // Without this check, two loads that both failed would compare equal.
    ASSERT_EQ(plain.BarCount(), 20) << l.kinds[0];
    Setup(l, "\xEF\xBB\xBF" + text);
    EXPECT_EQ(Load(), plain) << l.kinds[0];
  }
  EXPECT_TRUE(rec.messages.empty());
  EXPECT_TRUE(rec.errors.empty());
}

TEST_F(TextReaderTest, TimeBeforeDateAddsUp) {
  TextLayout l;
  // Column kinds as these tests use them: 1 is the date, 2 the time, 3 to 6 open, high, low and
  // close, 7 the volume. Here the time is read first, so the date must be added to it and not
  // written over it.
  l.kinds = {2, 1, 6};
  l.timeFormat = 1;
  Setup(l, "0930,980105,10\r\n1600,980105,11\r\n");
  const PriceSeries s = Load();
  ASSERT_EQ(s.BarCount(), 2);
  EXPECT_DOUBLE_EQ(s.D[1], MakeDate(1998, 1, 5, 9, 30));
  EXPECT_DOUBLE_EQ(s.D[2], MakeDate(1998, 1, 5, 16, 0));
}

TEST_F(TextReaderTest, MissingPricesAreFilledAndVolumesRounded) {
  TextLayout l;
  l.kinds = {1, 3, 4, 5, 6, 7};
  // open missing (empty field ends the line, so close and the rest are missing too);
  // merging keeps later columns: use blanks with merge and "0" for a missing value.
  l.delimiter = 1;
  l.merge = true;
  Setup(l,
        "980105 10 12 9 11 12000.5\r\n"   // complete
        "980106 0 12 9 11.5 12001.5\r\n"  // open missing: previous close
        "980107 10 0 9 12 1\r\n"          // high: largest of open, low, close
        "980108 10 12 0 9 1\r\n"          // low: close when lower
        "980109 10 12 0 0 1\r\n"          // low: open when no close
        "980112 -3 -2 0 -4.5 1\r\n");     // below zero: the close is a real price
  const PriceSeries s = Load();
  ASSERT_EQ(s.BarCount(), 6);
  // Halves go to the even neighbour: 12000.5 becomes 12000 and 12001.5 becomes 12002.
  EXPECT_EQ(s.V[1], 12000);
  EXPECT_EQ(s.V[2], 12002);
  EXPECT_EQ(s.O[2], 110000);
  // The largest of open 10, low 9 and close 12.
  EXPECT_EQ(s.H[3], 120000);
  EXPECT_EQ(s.L[4], 90000);
  EXPECT_EQ(s.L[5], 100000);
  // A missing close is not filled from anything, unlike the other three prices.
  EXPECT_EQ(s.C[5], 0);
  // The filled low must be the close of -4.5, below the open of -3. A rule that took a price under
  // zero for a missing one would choose the open.
  EXPECT_EQ(s.L[6], -45000);
}

TEST_F(TextReaderTest, FirstRecordKeepsAMissingOpen) {
  Setup({}, "980105,0,12,9,11,1\r\n");
  const PriceSeries s = Load();
  ASSERT_EQ(s.BarCount(), 1);
  // There is no earlier bar whose close could fill it, so the open stays 0 while the other prices
  // load as written.
  EXPECT_EQ(s.O[1], 0);
  EXPECT_EQ(s.H[1], 120000);
}

TEST_F(TextReaderTest, BlankWithoutMergingEndsTheLineAfterTheDate) {
  TextLayout l;
  l.delimiter = 1;
  Setup(l, "980105 1 1 1 1 1\r\n980106  2 2 2 2 2\r\n");
  const PriceSeries s = Load();
  ASSERT_EQ(s.BarCount(), 2);
  // The second blank makes an empty field right after the date, so the 2s are never read. The open
  // then comes from the previous close of 1, high and low follow the open, and the close stays 0.
  EXPECT_EQ(s.D[2], MakeDate(1998, 1, 6));
  EXPECT_EQ(s.O[2], 10000);
  EXPECT_EQ(s.H[2], 10000);
  EXPECT_EQ(s.L[2], 10000);
  EXPECT_EQ(s.C[2], 0);
}

TEST_F(TextReaderTest, EndDateStopsAfterTheFirstRecordPastIt) {
  std::string ascending, descending;
  for (int d = 5; d <= 20; ++d) ascending += "9801" + std::string(d < 10 ? "0" : "") + std::to_string(d) + ",1,1,1,1,1\r\n";
  for (int d = 20; d >= 5; --d) descending += "9801" + std::string(d < 10 ? "0" : "") + std::to_string(d) + ",1,1,1,1,1\r\n";
  PPV ppv = Request();
  ppv[PPVEndDate] = Variant::Date(MakeDate(1998, 1, 10));
  Setup({}, ascending);
  PriceSeries s = Load(ppv);
  ASSERT_EQ(s.BarCount(), 8);  // 5th .. 12th: the 12th is the first after 11 January 00:00
  EXPECT_EQ(s.D[8], MakeDate(1998, 1, 12));
  Setup({}, descending);
  s = Load(ppv);
  // The first record, 20 January, is already past the end date; it is kept and reading stops
  // there. An end date thus doesn't filter a file that runs from new to old.
  ASSERT_EQ(s.BarCount(), 1);
  EXPECT_EQ(s.D[1], MakeDate(1998, 1, 20));
  // A count of periods reads the whole file.
  ppv[PPVLoadPeriods] = 5;
  // The count of 5 trims nothing at this level: all 16 days from the 5th to the 20th come back.
  EXPECT_EQ(Load(ppv).BarCount(), 16);
  // Header lines are never tested against the end date.
  TextLayout l;
  l.startRow = 3;
  ppv[PPVLoadPeriods] = 0;
  // Tested as a record, 31 December 1999 would be past the end date and stop the load on the first
  // line.
  Setup(l, "991231,x\r\n991231,y\r\n" + ascending);
  EXPECT_EQ(Load(ppv).BarCount(), 8);
}

TEST_F(TextReaderTest, OverflowShowsItsOwnMessage) {
  // 214748.3647 times 10000 is 2147483647, the largest 32-bit value, so this close just fits.
  Setup({}, "980105,1,1,1,214748.3647,2147483647\r\n");
  PriceSeries s = Load();
  ASSERT_EQ(s.BarCount(), 1);
  EXPECT_EQ(s.C[1], 2147483647);
  EXPECT_EQ(s.V[1], 2147483647);
  // A price past the scale is refused by name, as every reader refuses it; a number beyond any
  // number and a volume beyond any volume keep the overflow message.
  const struct {
    const char* line;
    const char* message;
  } cases[] = {{"980105,1,1,1,214748.37,1", "holds prices of 214,748.36 or more (or -214,748.36 or less)"},
               {"980105,1,1,-214748.37,1,1", "holds prices of 214,748.36 or more (or -214,748.36 or less)"},
               {"980105,1,1,1,1e400,1", "An overflow error has occurred."},
               {"980105,1,1,1,1,1e13", "An overflow error has occurred."}};
  // A good record comes before each bad line, and it has to go too: the load gives all bars or
  // none. The volume of 1e13 is too large even in tenths, since 1e12 is still far above
  // 2147483647.
  for (const auto& c : cases) {
    rec.messages.clear();
    Setup({}, std::string("980105,1,1,1,1,1\r\n") + c.line + "\r\n");
    s = Load();
    EXPECT_EQ(s.BarCount(), 0) << c.line;
    EXPECT_EQ(s.D.size(), 1u);
    ASSERT_EQ(rec.messages.size(), 1u) << c.line;
    EXPECT_NE(rec.messages[0].find(c.message), std::string::npos) << rec.messages[0];
  }
  EXPECT_TRUE(rec.errors.empty());
}

TEST_F(TextReaderTest, VolumesOfBillionsLoadInTenths) {
  // An index's daily volume past 32 bits: every volume of the load in tenths, as the binary
  // readers keep them, rather than the whole file refused.
  Setup({}, "980105,1,1,1,1,2000000005\r\n980106,1,1,1,1,3500000000\r\n980107,1,1,1,1,25\r\n");
  const PriceSeries s = Load();
  ASSERT_EQ(s.BarCount(), 3);
  // The first volume would fit in 32 bits by itself. It is scaled because the second does not fit,
  // so volumes within one load stay comparable.
  EXPECT_EQ(s.V[1], 200000000);
  EXPECT_EQ(s.V[2], 350000000);
  // 25 in tenths is 2.5, which rounds to the even 2.
  EXPECT_EQ(s.V[3], 2);
  EXPECT_TRUE(rec.messages.empty());
  EXPECT_TRUE(rec.errors.empty());
}

TEST_F(TextReaderTest, UnreadableTextDateNamesTheRow) {
  TextLayout l;
  l.dateFormat = 7;
  l.startRow = 2;
  Setup(l, "header\r\n05-Jan-1998,1,1,1,1,1\r\n19980105,1,1,1,1,1\r\n");
  const PriceSeries s = Load();
  // The readable record of row 2 is dropped along with the bad one.
  EXPECT_EQ(s.BarCount(), 0);
  ASSERT_EQ(rec.messages.size(), 1u);
  // The row is counted from the top of the file, header included, so it matches what an editor
  // shows for this file.
  EXPECT_EQ(rec.messages[0], "Date of unknown format. File: ibm  Row: 3  Date: 19980105");
  EXPECT_TRUE(rec.errors.empty());
  EXPECT_EQ(rec.progressValues.back(), 0);
}

TEST_F(TextReaderTest, FailuresReportAndComeBackEmpty) {
  struct Case {
    const char* what;
    std::string text;
    int startRow;
    const char* fieldOverride;  // a layout field 15 text, or null
    int number;
  } cases[] = {
      {"fewer lines than the start row", "980105,1,1,1,1,1\r\n", 3, nullptr, kErrSubscript},
      {"an empty file", "", 1, nullptr, kErrSubscript},
      {"a start row that is no number", "980105,1,1,1,1,1\r\n", 1, "two", kErrTypeMismatch},
  };
  for (const Case& c : cases) {
    rec.errors.clear();
    TextLayout l;
    l.startRow = c.startRow;
    Setup(l, c.text);
    // Field 15 of the layout row holds the start row as text. It is changed after Setup, which
    // would otherwise write the row anew.
    if (c.fieldOverride) LoadRoutines::ASCIITypeTable[0][15] = c.fieldOverride;
    EXPECT_EQ(Load().BarCount(), 0) << c.what;
    ASSERT_EQ(rec.errors.size(), 1u) << c.what;
    EXPECT_EQ(rec.errors[0].where, "LoadWindow: LoadFileASCII");
    EXPECT_EQ(rec.errors[0].number, c.number) << c.what;
  }
  // A missing file (only the caller's load error), and a layout row that is not in the table.
  rec.errors.clear();
  PPV ppv = Request();
  ppv[PPVFilename] = "none.txt";
  EXPECT_EQ(Load(ppv).BarCount(), 0);
  EXPECT_TRUE(rec.errors.empty());
  // The table has a single row here, so row 7 fails as a subscript error and not as a file error.
  EXPECT_EQ(Load(Request(7)).BarCount(), 0);
  ASSERT_EQ(rec.errors.size(), 1u);
  EXPECT_EQ(rec.errors[0].number, kErrSubscript);
}

TEST_F(TextReaderTest, AStartRowBelowOneReadsFromTheFirstLine) {
  TextLayout l;
  l.startRow = 1;
  Setup(l, "980105,1,1,1,1,1\r\n980106,1,1,1,1,1\r\n");
  // So large a negative start row must neither index before the first line nor make the reader
  // step through billions of rows.
  LoadRoutines::ASCIITypeTable[0][15] = "-2000000000";
  EXPECT_EQ(Load().BarCount(), 2);
}

TEST_F(TextReaderTest, AbortInEitherPassGivesTheEmptySeries) {
  Setup({}, "980105,1,1,1,1,1\r\n980106,1,1,1,1,1\r\n980107,1,1,1,1,1\r\n");
  // The recorder raises the abort at the first, third or fifth event, so the stop comes at
  // different depths of the load. No bars read before it may remain.
  for (int after : {1, 3, 5}) {
    rec.events = 0;
    rec.abortAfterEvents = after;
    // A round must not begin with the abort flag of the round before.
    LoadRoutines::LoadAbort = false;
    const PriceSeries s = Load();
    EXPECT_EQ(s.BarCount(), 0) << after;
    EXPECT_EQ(s.V.size(), 1u);
  }
  EXPECT_TRUE(rec.errors.empty());
  EXPECT_TRUE(rec.messages.empty());
}

// One line of many megabytes, or a long run of empty lines, lets events run while it is read
// and sees the abort long before its end.
TEST_F(TextReaderTest, AbortIsSeenInsideOneLongLine) {
  for (const char fill : {'x', '\n'}) {
    SCOPED_TRACE(fill == 'x' ? "one long line" : "empty lines");
    // 16 MiB of filler, followed by two ordinary records.
    Setup({}, std::string(size_t{16} << 20, fill) + "\r\n980105,1,1,1,1,1\r\n980106,1,1,1,1,1\r\n");
    rec.events = 0;
    rec.abortAfterEvents = 0;
    LoadRoutines::LoadAbort = false;
    // At least the two dated records; the exact count is left open because the line of x may give
    // a bar too.
    EXPECT_GE(Load().BarCount(), 2);
    EXPECT_GT(rec.events, 100);  // not only once a line
    rec.events = 0;
    rec.abortAfterEvents = 3;
    EXPECT_EQ(Load().BarCount(), 0);
    // The abort is set at the third event and one more is allowed before the reader stops, against
    // over 100 in the full load.
    EXPECT_LE(rec.events, 4);
    for (const auto& e : rec.errors) ADD_FAILURE() << e.where << " " << e.number;
    rec.errors.clear();
  }
  LoadRoutines::LoadAbort = false;
}

TEST_F(TextReaderTest, AnEmptyTableIsFilledFromTheLayoutFileBeforeReading) {
  Setup({}, "980105,1,1,1,1,1\r\n980106,1,1,1,1,1\r\n");
  WriteText(app.File("ASCIIDef.txt"), FormatASCIIDefLine(fixtures::TextLayoutRow({})));
  // Setup filled the table in order to write the data file. Emptying it makes the load fetch the
  // layout from ASCIIDef.txt in the app folder.
  LoadRoutines::ASCIITypeTable.clear();
  EXPECT_EQ(Load(Request(), 0).BarCount(), 2);
  EXPECT_EQ(LoadRoutines::ASCIITypeTable.size(), 1u);
}

TEST_F(TextReaderTest, ArbitraryBytesNeverCrash) {
  std::string junk;
  // A fixed start value gives the same bytes in each run, so a failure can be repeated.
  uint32_t x = 12345;
  for (int i = 0; i < 20000; ++i) {
    x = x * 1103515245u + 12345u;
    junk.push_back(static_cast<char>((x >> 16) & 0xFF));
  }
  for (int format = 0; format <= 9; ++format) {
    TextLayout l;
    // Date and time appear twice and one column has kind 0, so junk also meets an unusual layout,
    // with merging on for the odd formats.
    l.kinds = {1, 2, 3, 4, 5, 6, 7, 0, 1, 2};
    l.dateFormat = format;
    l.merge = format % 2;
    Setup(l, junk);
    const PriceSeries s = Load();
    // Whatever was read, or refused, the dates and the prices must keep the same length.
    EXPECT_EQ(s.D.size(), s.C.size());
  }
}

// ---- the file list -------------------------------------------------------------------------

class TextListTest : public ::testing::Test {
 protected:
  void SetUp() override { LoadRoutines::ASCIITypeTable.clear(); }
  void TearDown() override { LoadRoutines::ASCIITypeTable.clear(); }
  void AddLayout(TextLayout l) {
    // A layout without a folder gets the test's own, without the final "/". Rows are appended, so
    // the order of the calls gives the row numbers.
    if (l.folder.empty()) l.folder = dir.path().substr(0, dir.path().size() - 1);
    LoadRoutines::ASCIITypeTable.push_back(fixtures::TextLayoutRow(l));
  }
  FileList List(std::string folder, int32_t& count) {
    FileList list;
    LoadRoutines::GetDirASCII(folder, list, count);
    return list;
  }
  vantaro::testing::Recorder rec;
  vantaro::testing::TempFolder dir;
};

TEST_F(TextListTest, TwoLayoutsListTheirFilesInTableOrder) {
  // The d.csv file matches no layout, which leaves four of the five files to be listed.
  for (const char* n : {"a.txt", "b.txt", "abc.daily.txt", "c.prn", "d.csv"}) WriteText(dir.File(n), "980105,1,1,1,1,1\r\n");
  TextLayout txt, prn, none;
  prn.extension = "prn";
  none.extension = "xyz";
  AddLayout(txt);
  AddLayout(none);
  AddLayout(prn);
  int32_t count = -1;
  FileList list = List(dir.path(), count);
  ASSERT_EQ(count, 4);
  ASSERT_EQ(list.RowCount(), 4);
  EXPECT_EQ(list.Row(1)[1], "a");
  // The name shown ends at the first dot, while column 9 keeps the full file name needed to open
  // the file.
  EXPECT_EQ(list.Row(2)[1], "abc");
  EXPECT_EQ(list.Row(2)[9], "abc.daily.txt");
  EXPECT_EQ(list.Row(4)[9], "c.prn");
  // Column 11 is the layout's row in the table. The layout in the middle matches no file but still
  // takes number 1, so c.prn gets 2; a request passes such a number on in PPVE.
  EXPECT_EQ(list.Row(4)[11], "2");
  EXPECT_EQ(list.Row(1)[11], "0");
  EXPECT_EQ(list.Row(1)[8], "ASCII");
  EXPECT_EQ(list.Row(1)[7], dir.path());
  EXPECT_TRUE(list.Row(1)[5].empty());
  EXPECT_TRUE(list.Row(1)[6].empty());
  EXPECT_EQ(rec.progressMax, std::vector<int32_t>{4});
}

TEST_F(TextListTest, SubFoldersAreClaimedOnlyWhenAsked) {
  std::filesystem::create_directories(dir.File("Data/Stocks"));
  // Shares its first letters with Data but is no folder inside it, so comparing beginnings alone
  // would wrongly claim it.
  std::filesystem::create_directories(dir.File("DataX"));
  for (const char* sub : {"Data/Stocks/", "DataX/", "Data/"}) WriteText(dir.File(std::string(sub) + "q.txt"), "x\r\n");
  TextLayout l;
  l.folder = dir.File("Data");
  l.subFolders = true;
  AddLayout(l);
  int32_t count = 0;
  List(dir.File("DATA/Stocks"), count);  // names of folders compare without case
  EXPECT_EQ(count, 0);                   // no such folder on disk with that spelling: nothing listed
  List(dir.File("Data/Stocks"), count);
  EXPECT_EQ(count, 1);
  List(dir.File("DataX"), count);
  EXPECT_EQ(count, 0);
  // Field 3 of the row is the switch for subfolders; with it off, the layout claims just its own
  // folder.
  LoadRoutines::ASCIITypeTable[0][3] = "0";
  List(dir.File("Data/Stocks"), count);
  EXPECT_EQ(count, 0);
  List(dir.File("Data"), count);
  EXPECT_EQ(count, 1);
  LoadRoutines::ASCIITypeTable[0][3] = "yes";  // not a number: the list fails silently
  FileList list = List(dir.File("Data"), count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(list.RowCount(), 0);
  EXPECT_TRUE(rec.errors.empty());
}

TEST_F(TextListTest, DateRanges) {
  // Recorder starts with this off, and without it the date columns stay empty.
  LoadRoutines::RetrieveDateRange = true;
  TextLayout mdy;
  mdy.dateFormat = 1;
  mdy.startRow = 2;
  AddLayout(mdy);  // row 0
  TextLayout tenth;
  tenth.extension = "ten";
  // The date stands in the tenth column, behind columns of kind 0 that have to be stepped over.
  tenth.kinds = {0, 0, 0, 0, 0, 0, 6, 0, 0, 1};
  AddLayout(tenth);  // row 1
  TextLayout text;
  text.extension = "dmy";
  text.dateFormat = 6;
  AddLayout(text);  // row 2
  // The header must not be taken for the first date, nor the empty line at the end for the last.
  WriteText(dir.File("a.txt"), "Date,O\r\n1/5/98,1,1,1,1,1\r\n6/1/98,1,1,1,1,1\r\n12/31/98,1,1,1,1,1\r\n\r\n");
  WriteText(dir.File("b.ten"), "0,0,0,0,0,0,5,0,0,980105\r\n0,0,0,0,0,0,5,0,0,981231\r\n");
  // The first line has a stray x after its date and can't be read. The good date on the second
  // line doesn't help: both dates of this file come out as 0.
  WriteText(dir.File("c.dmy"), "5 Jan 98 x,1\r\n05-Jan-98,1\r\n");
  WriteText(dir.File("d.dmy"), "");
  WriteText(dir.File("e.dmy"), "\r\n\r\n\n");
  int32_t count = 0;
  FileList list = List(dir.path(), count);
  ASSERT_EQ(count, 5);
  EXPECT_EQ(list.Row(1)[5], "05-Jan-1998");
  EXPECT_EQ(list.Row(1)[6], "31-Dec-1998");
  EXPECT_EQ(list.Row(2)[5], "05-Jan-1998");
  EXPECT_EQ(list.Row(2)[6], "31-Dec-1998");
  // Date number 0 is shown as 30-Dec-1899, which here stands for no known date.
  for (int r = 3; r <= 5; ++r) {
    EXPECT_EQ(list.Row(r)[5], "30-Dec-1899") << list.Row(r)[9];
    EXPECT_EQ(list.Row(r)[6], "30-Dec-1899") << list.Row(r)[9];
  }
  // Only the empty file is reported.
  ASSERT_EQ(rec.errors.size(), 1u);
  EXPECT_EQ(rec.errors[0].where, "LoadWindow: GetASCIIStartEndDates");
  EXPECT_TRUE(rec.messages.empty());
}

TEST_F(TextListTest, WithoutDateRangesNoFileIsOpened) {
  WriteText(dir.File("a.txt"), "");
  // The file is empty and closed to reading, so an attempt to read its dates would leave an error
  // in rec.
  std::filesystem::permissions(dir.File("a.txt"), std::filesystem::perms::none);
  AddLayout({});
  int32_t count = 0;
  FileList list = List(dir.path(), count);
  ASSERT_EQ(count, 1);
  EXPECT_TRUE(rec.errors.empty());
  // Starting from 1 shows that the call itself writes the zeros.
  double first = 1, last = 1;
  LoadRoutines::GetASCIIStartEndDates(dir.File("a.txt"), 0, first, last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 0);
}

TEST_F(TextListTest, TheScanListsTextFilesBesideOtherSources) {
  WriteText(dir.File("a.txt"), "980105,1,1,1,1,1\r\n");
  AddLayout({});
  std::string folder = dir.path();
  FileList list;
  LoadRoutines::LoadDIR(folder, list);
  ASSERT_EQ(list.RowCount(), 1);
  // Entry 10 is where the scan counts the files claimed by text layouts.
  EXPECT_EQ(LoadRoutines::SourceCount[10], 1);
}

}  // namespace
}  // namespace vantaro
