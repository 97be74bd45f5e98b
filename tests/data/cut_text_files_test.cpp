// Text price files cut short inside their last line, as a copy broken off or a writer still
// writing leaves them (the fixture writers' files, stopped part-way), listed and opened as the
// Open window lists and opens them. Only whole lines become bars, and the user is told the file
// is cut short; a whole last line without its line break, or ended by the DOS end-of-file mark,
// opens as every other. One table, a row a case: where the copy stopped and what the user sees.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "common/file_list.h"
#include "common/ppv.h"
#include "common/price_series.h"
#include "common/vb.h"
#include "data/ascii_layouts.h"
#include "data/load_routines.h"
#include "fixtures.h"
#include "pipeline_test_support.h"
#include "selection/grid_model.h"
#include "selection/load_request.h"
#include "source_fixtures.h"

namespace vantaro {
namespace {

using namespace fixtures;

// Five weekdays of 2005, in prices with two decimals and volumes of five digits.
std::vector<Bar> Week() {
  std::vector<Bar> bars;
  for (int i = 0; i < 5; ++i) {
    Bar b;
    b.date = MakeDate(2005, 1, 3 + i);
    b.open = 101.25 + i;
    b.high = 102.5 + i;
    b.low = 100.5 + i;
    b.close = 101.75 + i;
    b.volume = 12000 + i;
    bars.push_back(b);
  }
  return bars;
}

// The same week of a spread: closes below zero, down to -1.25.
std::vector<Bar> SpreadWeek() {
  std::vector<Bar> bars = Week();
  for (size_t i = 0; i < bars.size(); ++i) {
    Bar& b = bars[i];
    b.open = 0.25;
    b.high = 0.5;
    b.low = -1.5;
    b.close = -0.25 - 0.25 * static_cast<double>(i);
  }
  return bars;
}

// The text layouts of the cases, by name: date (yymmdd), open, high, low, close, volume,
// comma-separated, unless the name says otherwise.
TextLayout LayoutNamed(const std::string& name, const std::string& folder) {
  TextLayout l;
  l.folder = folder;
  if (name == "ASCII mmddyy") l.dateFormat = 1;
  if (name == "ASCII ddmmmyyyy") l.dateFormat = 7;
  if (name == "ASCII no volume" || name == "ASCII spread") l.kinds = {1, 3, 4, 5, 6};
  if (name == "ASCII tabs merged") {
    l.delimiter = 2;
    l.merge = true;
  }
  if (name == "ASCII header") l.startRow = 2;
  return l;
}

struct CutCase {
  const char* what;
  const char* source;    // "TS" Telescan, "TSL" TradeStation Link, "ASCII ..." a layout above
  const char* lastLine;  // the last line as its writer writes it, "|" where the copy stopped
  int charted;           // bars of the chart made (none below 2)
  const char* told;      // what the user is told after "<file> is cut short: "; null: nothing
  const char* first;     // the dates the Open window lists
  const char* last;
  bool endMark = false;  // the DOS end-of-file mark after the kept text
  int written = 5;       // bars the writer wrote (5: the week)
  // A cut inside the last number of a line that still reads: the bar keeps what it reads.
  std::optional<double> closeRead = std::nullopt, volumeRead = std::nullopt;
};

const char* const kFourOfFive =
    "it holds 4 whole price records and part of another; the 4 bars read from them are loaded.";
const char* const kPartOfOne = "it holds only part of a price record.";

class CutTextFilesTest : public testing::PipelineTest {
 protected:
  void SetUp() override {
    PipelineTest::SetUp();
    LoadRoutines::RetrieveDateRange = true;
  }
  void TearDown() override {
    LoadRoutines::RetrieveDateRange = false;
    PipelineTest::TearDown();
  }
};

// The Open window's "&Open" of a row: its own load, range selection and hand-over to the chart,
// which here keeps the bars it is given.
class OpenWindowLoads : public OpenRunHooks {
 public:
  int OpenChartCount() override { return 0; }
  double Today() override { return DateSerial(2026, 12, 27); }
  void LoadFile(PPV& request, PriceSeries& series) override { LoadRoutines::LoadFile(request, series, 1); }
  void SelectData(PPV& request, PriceSeries& series) override { LoadRoutines::SelectData(request, series); }
  void CreateNewChart(PPV& request, PriceSeries& series) override {
    charts.push_back(series);
    divisor = request[PPVPriceDivisor].ValOf();
  }
  std::vector<PriceSeries> charts;
  double divisor = 0;
};

TEST_F(CutTextFilesTest, OnlyWholeLinesAreChartedAndACutIsTold) {
  const CutCase cases[] = {
      // Telescan: fixed columns up to the volume, right-aligned under the column titles.
      {"Telescan, the date cut in half (an unexpected-error report, nothing charted)", "TS",
       "01/0|7/05      105.25    106.50    104.50    105.75       12,004", 4, kFourOfFive, "03-Jan-2005",
       "06-Jan-2005"},
      {"Telescan, the year cut to one digit (listed as 07-Jan-2000, then not opened)", "TS",
       "01/07/0|5      105.25    106.50    104.50    105.75       12,004", 4, kFourOfFive, "03-Jan-2005",
       "06-Jan-2005"},
      {"Telescan, the close cut after its first digit (charted as 1.00)", "TS",
       "01/07/05      105.25    106.50    104.50    1|05.75       12,004", 4, kFourOfFive, "03-Jan-2005",
       "06-Jan-2005"},
      {"Telescan, the close cut after its point (charted as 105.00)", "TS",
       "01/07/05      105.25    106.50    104.50    105.|75       12,004", 4, kFourOfFive, "03-Jan-2005",
       "06-Jan-2005"},
      {"Telescan, no volume (charted as 0)", "TS", "01/07/05      105.25    106.50    104.50    105.75|       12,004",
       4, kFourOfFive, "03-Jan-2005", "06-Jan-2005"},
      {"Telescan, the volume cut (charted as 120)", "TS",
       "01/07/05      105.25    106.50    104.50    105.75       12,0|04", 4, kFourOfFive, "03-Jan-2005",
       "06-Jan-2005"},
      {"Telescan, a whole last line without its break", "TS",
       "01/07/05      105.25    106.50    104.50    105.75       12,004|", 5, nullptr, "03-Jan-2005", "07-Jan-2005"},
      {"Telescan, a whole last line ended by the end-of-file mark", "TS",
       "01/07/05      105.25    106.50    104.50    105.75       12,004|", 5, nullptr, "03-Jan-2005", "07-Jan-2005",
       true},
      {"Telescan, its only data line cut", "TS", "01/03/05      101.25    102.50    100.50|    101.75       12,000", 0,
       kPartOfOne, "", "", false, 1},
      // TradeStation Link: eight fields a record; a cut file is listed without dates.
      {"TradeStation Link, the date cut in half", "TSL", "IBM,07/0|1/2005,00:00,105.25,106.5,104.5,105.75,12004", 4,
       kFourOfFive, "", ""},
      {"TradeStation Link, the close cut", "TSL", "IBM,07/01/2005,00:00,105.25,106.5,104.5,1|05.75,12004", 4,
       kFourOfFive, "", ""},
      {"TradeStation Link, no volume", "TSL", "IBM,07/01/2005,00:00,105.25,106.5,104.5,105.75,|12004", 4, kFourOfFive,
       "", ""},
      {"TradeStation Link, the volume cut: reads as a whole record", "TSL",
       "IBM,07/01/2005,00:00,105.25,106.5,104.5,105.75,120|04", 5, nullptr, "03-Jan-2005", "07-Jan-2005", false, 5,
       std::nullopt, 120},
      {"TradeStation Link, a whole last record without its break", "TSL",
       "IBM,07/01/2005,00:00,105.25,106.5,104.5,105.75,12004|", 5, nullptr, "03-Jan-2005", "07-Jan-2005"},
      {"TradeStation Link, a whole last record ended by the end-of-file mark", "TSL",
       "IBM,07/01/2005,00:00,105.25,106.5,104.5,105.75,12004|", 5, nullptr, "03-Jan-2005", "07-Jan-2005", true},
      {"TradeStation Link, its only record cut", "TSL", "IBM,03/01/2005,00:00,101.25,102.5|,100.5,101.75,12000", 0,
       kPartOfOne, "", "", false, 1},
      // Text layouts: fewer of the columns the layout reads than the line before.
      {"yymmdd, the date cut in half (listed as 31-Dec-2004, then not opened)", "ASCII yymmdd",
       "0501|07,105.25,106.5,104.5,105.75,12004", 4, kFourOfFive, "03-Jan-2005", "06-Jan-2005"},
      {"mmddyy, the year cut to one digit (listed as 10-Dec-1969, then not opened)", "ASCII mmddyy",
       "01/07/0|5,105.25,106.5,104.5,105.75,12004", 4, kFourOfFive, "03-Jan-2005", "06-Jan-2005"},
      {"ddmmmyyyy, the month cut (\"Date of unknown format\", nothing charted)", "ASCII ddmmmyyyy",
       "07-Ja|n-2005,105.25,106.5,104.5,105.75,12004", 4, kFourOfFive, "03-Jan-2005", "06-Jan-2005"},
      {"yymmdd, the close cut after its first digit (charted as 1.00)", "ASCII yymmdd",
       "050107,105.25,106.5,104.5,1|05.75,12004", 4, kFourOfFive, "03-Jan-2005", "06-Jan-2005"},
      {"yymmdd, the volume left out after its comma (charted as 0)", "ASCII yymmdd",
       "050107,105.25,106.5,104.5,105.75,|12004", 4, kFourOfFive, "03-Jan-2005", "06-Jan-2005"},
      {"tabs merged, the line cut after a tab", "ASCII tabs merged", "050107\t105.25\t106.5\t|104.5\t105.75\t12004", 4,
       kFourOfFive, "03-Jan-2005", "06-Jan-2005"},
      {"a spread's close cut after its sign (charted as 0, or dropped)", "ASCII spread",
       "050107,0.25,0.5,-1.5,-|1.25", 4, kFourOfFive, "03-Jan-2005", "06-Jan-2005"},
      {"yymmdd, the volume cut: reads as a whole line", "ASCII yymmdd", "050107,105.25,106.5,104.5,105.75,120|04", 5,
       nullptr, "03-Jan-2005", "07-Jan-2005", false, 5, std::nullopt, 120},
      {"no volume, the close cut inside its decimals: reads as a whole line", "ASCII no volume",
       "050107,105.25,106.5,104.5,105.7|5", 5, nullptr, "03-Jan-2005", "07-Jan-2005", false, 5, 105.7},
      {"yymmdd, a whole last line without its break", "ASCII yymmdd", "050107,105.25,106.5,104.5,105.75,12004|", 5,
       nullptr, "03-Jan-2005", "07-Jan-2005"},
      {"ddmmmyyyy, a whole last line ended by the end-of-file mark", "ASCII ddmmmyyyy",
       "07-Jan-2005,105.25,106.5,104.5,105.75,12004|", 5, nullptr, "03-Jan-2005", "07-Jan-2005", true},
      {"a header and its only data line cut", "ASCII header", "050103,101.25,102.5|,100.5,101.75,12000", 0, kPartOfOne,
       "30-Dec-1899", "30-Dec-1899", false, 1},
  };
  int n = 0;
  // A row a run: a row that fails ends there, and the next rows still run.
  const auto run = [&](const CutCase& c) {
    messages.clear();
    reports.clear();
    const std::filesystem::path dir = appDir / ("cut" + std::to_string(++n));
    std::filesystem::create_directories(dir);
    const std::string source = c.source;
    std::vector<Bar> bars = source == "ASCII spread" ? SpreadWeek() : Week();
    bars.resize(static_cast<size_t>(c.written));
    if (source == "ASCII no volume" || source == "ASCII spread")
      for (Bar& b : bars) b.volume = 0;  // the layout has no volume column
    std::string file, text;
    LoadRoutines::ASCIITypeTable.clear();
    if (source == "TS") {
      file = "ACMT.hqt";
      text = TelescanText("Acme Telescan", "ACMT", bars);
    } else if (source == "TSL") {
      file = "IBM.EWO";
      text = TslText("IBM", bars);
    } else {
      file = "acmx.txt";
      const TextLayout l = LayoutNamed(source, dir.string());
      text = TextPriceFile(l, bars, "\r\n", l.startRow == 2 ? std::vector<std::string>{"Date,Open,High,Low,Close,Volume"}
                                                             : std::vector<std::string>{});
      const std::string def = FormatASCIIDefLine(TextLayoutRow(l));
      WriteBytes((appDir / kASCIIDefFile).string(), std::vector<uint8_t>(def.begin(), def.end()));
      LoadRoutines::InitASCIIType();
    }
    // The row's last line is the writer's, and the copy stopped at its mark.
    const std::string line = c.lastLine;
    const size_t kept = line.find('|');
    ASSERT_NE(kept, std::string::npos);
    const std::string whole = line.substr(0, kept) + line.substr(kept + 1);
    ASSERT_GE(text.size(), whole.size() + 2);
    ASSERT_EQ(text.substr(text.size() - whole.size() - 2), whole + "\r\n");
    const std::string path = (dir / file).string();
    WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
    StopCopyInLastLine(path, kept);
    if (c.endMark) std::ofstream(path, std::ios::binary | std::ios::app) << '\x1A';

    // Listed as the Open window lists the folder.
    std::string folder = dir.string();
    FileList list;
    LoadRoutines::LoadDIR(folder, list);
    ASSERT_EQ(list.RowCount(), 1);
    EXPECT_EQ(list.Row(1)[5], c.first);
    EXPECT_EQ(list.Row(1)[6], c.last);

    // Opened with "Load all" in days.
    GridModel grid;
    grid.AppendFileList(list);
    LoadOptions options;
    options.loadOption = kLoadAll;
    options.compression = kDay;
    OpenWindowLoads window;
    PPV request;
    PriceSeries series;
    LoadCurrentFile(grid.Row(1), options, request, series, window);

    EXPECT_TRUE(reports.empty()) << reports.front().where << " " << reports.front().number;
    if (c.told) {
      ASSERT_EQ(messages.size(), 1u) << (messages.empty() ? std::string("no message") : messages.back().prompt);
      EXPECT_EQ(messages[0].prompt, file + " is cut short: " + c.told);
      EXPECT_EQ(messages[0].title, "Load Error");
    } else {
      EXPECT_TRUE(messages.empty()) << messages.front().prompt;
    }
    if (c.charted < 2) {
      EXPECT_TRUE(window.charts.empty());
      return;
    }
    ASSERT_EQ(window.charts.size(), 1u);
    const PriceSeries& s = window.charts[0];
    ASSERT_EQ(s.BarCount(), c.charted);
    // The request's last date, the list's or (from a file listed without one) the reader's count
    // of the records, is the last whole record's.
    if (source == "TSL") {
      EXPECT_EQ(request[PPVEndDate].DateSerial(), bars[static_cast<size_t>(c.charted - 1)].date);
    }
    std::vector<Bar> want(bars.begin(), bars.begin() + c.charted);
    if (c.closeRead) want.back().close = *c.closeRead;
    if (c.volumeRead) want.back().volume = *c.volumeRead;
    const double d = window.divisor;
    ASSERT_GT(d, 0);
    for (int i = 1; i <= c.charted; ++i) {
      const Bar& b = want[static_cast<size_t>(i - 1)];
      EXPECT_EQ(s.D[i], b.date) << i;
      EXPECT_EQ(s.O[i], std::llround(b.open * d)) << i;
      EXPECT_EQ(s.H[i], std::llround(b.high * d)) << i;
      EXPECT_EQ(s.L[i], std::llround(b.low * d)) << i;
      EXPECT_EQ(s.C[i], std::llround(b.close * d)) << i;
      EXPECT_EQ(s.V[i], std::llround(b.volume)) << i;
    }
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.what);
    run(c);
  }
}

}  // namespace
}  // namespace vantaro
