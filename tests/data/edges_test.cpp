// Price files at their edges, written by the fixture writers as the real writers of each format
// write them and loaded through the dispatcher as the Open window loads them: the smallest and
// the largest prices, old dates, intraday MetaStock files and files cut short. One table, a row
// a case: what the folder holds and what the load gives.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/vb.h"
#include "data/load_routines.h"
#include "fixtures.h"
#include "readers2_support.h"
#include "source_fixtures.h"
#include "test_support.h"

namespace vantaro {
namespace {

using namespace fixtures;
using vantaro::testing::MakeBar;
using vantaro::testing::Recorder;
using vantaro::testing::TempFolder;

// Weekday bars from `first`, flat at a price that steps by `step` a day.
std::vector<Bar> Rising(double first, int count, double start, double step) {
  std::vector<Bar> bars;
  double day = first;
  for (int i = 0; i < count; ++i) {
    while (Weekday(day) == 1 || Weekday(day) == 7) ++day;
    const double p = start + step * i;
    bars.push_back(MakeBar(day++, p, p, p, p, 500 + i));
  }
  return bars;
}

// A history that crosses 214,748.36 (the largest price of ten-thousandths in 32 bits): 120
// weekdays from 210,000 up by 50 a day, whole tens, so that every format can write it.
std::vector<Bar> Crossing() { return Rising(MakeDate(2006, 3, 1), 120, 210000, 50); }

// The bars in one source's files, written by its fixture writer; the request that loads them.
PPV WriteAs(const std::string& source, const TempFolder& dir, const std::vector<Bar>& bars) {
  PPV ppv;
  ppv[PPVSecurity] = "EDGE";
  ppv[PPVSymbol] = "RT";
  ppv[PPVFilePath] = dir.path();
  ppv[PPVLoadPeriods] = 0;
  ppv[PPVTimePeriod] = "d";
  ppv[PPVNumberofPeriods] = 1;
  const auto write = [&](const std::string& name, const std::string& text) {
    WriteBytes(dir.File(name), std::vector<uint8_t>(text.begin(), text.end()));
    ppv[PPVFilename] = name;
  };
  if (source.rfind("MS", 0) == 0) {
    MsSecurity ms;
    ms.name = "EDGE";
    ms.fields = MsFixedOrder(source == "MS5" ? 5 : 7);
    if (source == "MS intraday") {
      // As intraday writers write it: the index marks the security "I", seven fields with the
      // time second, no field list.
      ms.timeFrame = 'I';
      ms.fields = MsFixedOrder(7, true);
      ppv[PPVTimePeriod] = "n";
    }
    ms.writeDop = source == "MS list";
    ms.bars = bars;
    WriteMetaStockFolder(dir.path(), {ms});
    ppv[PPVFormat] = "MS";
    ppv[PPVFilename] = "F1.DAT";
    ppv[PPVRL] = static_cast<int>(ms.fields.size());
  } else if (source == "KR") {
    WriteBytes(dir.File("RT.PRO"), KrProBytes(bars));
    ppv[PPVFormat] = "KR";
    ppv[PPVFilename] = "RT.PRO";
  } else if (source == "TC") {
    WriteTc2000Folder(dir.path(), {Tc2000Security{"RT", "EDGE", false, 6, bars}});
    ppv[PPVFormat] = "TC";
    ppv[PPVFilePath] = dir.File("R") + "/";
    ppv[PPVFilename] = "RT.NDX";
  } else if (source == "OD35") {
    Od35Security od;
    od.name = od.symbol = "RT";
    od.bars = bars;
    WriteOd35Folder(dir.path(), {od});
    ppv[PPVFormat] = "OD35";
    ppv[PPVFilename] = Od35FileName(1);
  } else if (source == "TSL") {
    write("RT.EWO", TslText("RT", bars));
    ppv[PPVFormat] = "TSL";
  } else if (source == "TS") {
    write("RT.hqt", TelescanText("Edge", "RT", bars));
    ppv[PPVFormat] = "TS";
  } else if (source == "TT") {
    WriteBytes(dir.File("RT.ttd"), TtdBytes(bars, 10));  // code 10: the file holds tens
    ppv[PPVFormat] = "TT";
    ppv[PPVFilename] = "RT.ttd";
  } else if (source == "AIQ") {
    AiqSecurity a;
    a.symbol = "RT";
    a.name = "EDGE";
    a.kind = "xI";  // whole units
    a.bars = bars;
    WriteAiqFolder(dir.path(), {a});
    ppv[PPVFormat] = "AIQ";
    ppv[PPVFilename] = "RT.DTA";
  } else if (source == "KVS") {
    WriteBytes(dir.File("RT.KVS"), KvsBytes(bars, 10000));
    ppv[PPVFormat] = "KVS";
    ppv[PPVFilename] = "RT.KVS";
  } else if (source == "CSI") {
    CsiSecurity c;
    c.name = "EDGE";
    c.priceCode = 0;  // whole units
    c.bars = bars;
    WriteCsiFolder(dir.path(), {c});
    ppv[PPVFormat] = "CSI";
    ppv[PPVFilename] = CsiFileName(1);
    ppv[PPVRL] = 0;
  } else if (source == "ASCII") {
    TextLayout l;
    l.folder = dir.path();
    l.dateFormat = 3;  // yyyymmdd
    LoadRoutines::ASCIITypeTable.assign(1, TextLayoutRow(l));
    write("rt.txt", TextPriceFile(l, bars));
    ppv[PPVFormat] = "ASCII";
    ppv[PPVE] = "0";
  } else {
    ADD_FAILURE() << "no writer for " << source;
  }
  return ppv;
}

const char* const kRefused = " holds prices of 214,748.36 or more (or -214,748.36 or less), which cannot be charted.";

// What a load gives: the bars (as stored, ten-thousandths for most sources) and the messages.
struct Loaded {
  PriceSeries s;
  std::vector<std::string> messages;
  std::vector<vantaro::testing::ReportedError> errors;
  bool explained = false;
};

struct EdgeCase {
  const char* what;
  const char* source;
  std::function<std::vector<Bar>()> bars;
  std::function<void(const Loaded&, const PPV&)> check;
  // Changes to the written folder before the load (bytes a vendor writes otherwise, a copy
  // that stopped part-way), given the request that names the file.
  std::function<void(const TempFolder&, const PPV&)> alter = nullptr;
  // The request of the Open window's "load all": the listed row's last date as its end date.
  bool fromTheList = false;
};

// The load is refused with the one message, naming the file; nothing else is said.
void RefusedByName(const Loaded& l, const PPV& ppv) {
  EXPECT_EQ(l.s.BarCount(), 0);
  EXPECT_TRUE(l.errors.empty()) << l.errors.front().where << " " << l.errors.front().number;
  ASSERT_EQ(l.messages.size(), 1u);
  EXPECT_EQ(l.messages[0], ppv[PPVFilename].Text() + kRefused);
  EXPECT_TRUE(l.explained);
}

// Every bar loads with its prices as written, in ten-thousandths.
void AsWritten(const std::vector<Bar>& bars, const Loaded& l) {
  EXPECT_TRUE(l.messages.empty()) << l.messages.front();
  EXPECT_TRUE(l.errors.empty());
  ASSERT_EQ(l.s.BarCount(), static_cast<int32_t>(bars.size()));
  for (int i = 1; i <= l.s.BarCount(); ++i) {
    const Bar& b = bars[static_cast<size_t>(i - 1)];
    EXPECT_EQ(l.s.D[i], b.date) << i;
    EXPECT_EQ(l.s.O[i], std::llround(b.open * 10000)) << i;
    EXPECT_EQ(l.s.H[i], std::llround(b.high * 10000)) << i;
    EXPECT_EQ(l.s.L[i], std::llround(b.low * 10000)) << i;
    EXPECT_EQ(l.s.C[i], std::llround(b.close * 10000)) << i;
  }
}

// The smallest prices the scale holds, above and below zero (a penny stock, a spread).
std::vector<Bar> Smallest() {
  const double d = MakeDate(2003, 6, 2);
  return {MakeBar(d, 0.0001, 0.0003, -0.0001, 0.0002), MakeBar(d + 1, 0.0002, 0.0002, -0.0001, -0.0001),
          MakeBar(d + 2, -0.0001, 0.0001, -0.0002, 0.0001)};
}

void SmallestAsWritten(const Loaded& l, const PPV&) { AsWritten(Smallest(), l); }

// Closes of 213,000 and one high of 215,130: the high was loaded as 213,000.
std::vector<Bar> HighPastTheScale() {
  std::vector<Bar> bars = Rising(MakeDate(2014, 3, 3), 5, 213000, 0);
  bars[2].high = 215130;
  return bars;
}

// A bar whose high a data vendor wrote in ten-thousandths (1,236,000 for 123.60), amid highs
// written as prices.
std::vector<Bar> MisScaledHigh() {
  std::vector<Bar> bars = Rising(MakeDate(2006, 3, 1), 5, 123.45, 0.05);
  bars[3].high = 123.60 * 10000;
  return bars;
}

// Daily bars of 1925 into 1926, as an export of a long futures history holds them.
std::vector<Bar> Of1925() { return Rising(MakeDate(1925, 12, 28), 6, 12.5, 0.25); }
void Of1925AsWritten(const Loaded& l, const PPV&) { AsWritten(Of1925(), l); }

// Sixty weekdays of 2007 in a MetaStock folder with a field list (which stops a load at its
// end date) and an index entry whose last date a vendor stored as `last`.
std::vector<Bar> Sixty() { return Rising(MakeDate(2007, 1, 2), 60, 31.5, 0.125); }
std::function<void(const TempFolder&, const PPV&)> IndexLastDate(float last) {
  return [last](const TempFolder& dir, const PPV&) {
    MsSecurity ms;
    ms.name = "EDGE";
    ms.fields = MsFixedOrder(7);
    ms.writeDop = true;
    ms.bars = Sixty();
    ms.indexLastDate = last;
    WriteMetaStockFolder(dir.path(), {ms});
  };
}
void EverySixty(const Loaded& l, const PPV& ppv) {
  EXPECT_TRUE(ppv[PPVEndDate].IsEmpty()) << ppv[PPVEndDate].Text();
  AsWritten(Sixty(), l);
}

// A daily history from October 1928 into 2001, as a DJIA file holds it: six-digit dates up to
// 1999, seven from 2000 on.
std::vector<Bar> From1928() { return Rising(MakeDate(1928, 10, 1), 19000, 240, 0.01); }
void Every1928Bar(const Loaded& l, const PPV& ppv) {
  const std::vector<Bar> bars = From1928();
  AsWritten(bars, l);
  // Charted at the default settings: every bar, 1928 first.
  PPV request = ppv;
  PriceSeries s = l.s;
  LoadRoutines::SelectData(request, s);
  ASSERT_EQ(s.BarCount(), 19000);
  EXPECT_EQ(s.D[1], bars.front().date);
  EXPECT_EQ(s.D[19000], bars.back().date);
}

// Five-minute bars of three days.
std::vector<Bar> FiveMinutes() {
  std::vector<Bar> bars;
  for (int day = 0; day < 3; ++day)
    for (int k = 0; k < 78; ++k) {
      const double p = 41.25 + 0.05 * ((k + 7 * day) % 13);
      bars.push_back(MakeBar(MakeDate(2011, 5, 16 + day, 9, 30) + k * 5.0 / 1440, p, p + 0.1, p - 0.05, p + 0.05, 300 + k));
    }
  return bars;
}
void EveryFiveMinutes(const Loaded& l, const PPV& ppv) {
  const std::vector<Bar> bars = FiveMinutes();
  EXPECT_TRUE(l.messages.empty());
  ASSERT_EQ(l.s.BarCount(), static_cast<int32_t>(bars.size()));
  for (int i = 1; i <= l.s.BarCount(); ++i) {
    const Bar& b = bars[static_cast<size_t>(i - 1)];
    ASSERT_NEAR(l.s.D[i], b.date, 1e-7) << i;
    ASSERT_EQ(l.s.O[i], std::llround(b.open * 10000)) << i;
    ASSERT_EQ(l.s.H[i], std::llround(b.high * 10000)) << i;
    ASSERT_EQ(l.s.L[i], std::llround(b.low * 10000)) << i;
    ASSERT_EQ(l.s.C[i], std::llround(b.close * 10000)) << i;
    ASSERT_EQ(l.s.V[i], std::llround(b.volume)) << i;
  }
  // Compressed to five minutes they stay one bar each, not one a day.
  PPV request = ppv;
  request[PPVNumberofPeriods] = 5;
  PriceSeries s = l.s;
  LoadRoutines::SelectData(request, s);
  EXPECT_EQ(s.BarCount(), static_cast<int32_t>(bars.size()));
}

// Daily bars of 1997 to 2003 (in F1.DAT of seven fields, its index listing 1997 to 2003).
std::vector<Bar> From1997() { return Rising(MakeDate(1997, 1, 2), 1800, 18.5, 0.01); }
// The price file the request names, as a copy or a download that stopped after `length` bytes
// leaves it.
std::function<void(const TempFolder&, const PPV&)> StoppedAt(uintmax_t length) {
  return [length](const TempFolder&, const PPV& ppv) {
    StopCopyAt((std::filesystem::path(ppv[PPVFilePath].Text()) / ppv[PPVFilename].Text()).string(), length);
  };
}

// The same 1,800 days in whole tens, which every format holds (TechTools in tens, AIQ in whole
// units, CSI at price code 0, KVS at the divisor 10000).
std::vector<Bar> Tens1997() { return Rising(MakeDate(1997, 1, 2), 1800, 1000, 10); }
std::string DayOfTens1997(size_t bar) { return FormatDateDMY(Tens1997()[bar - 1].date); }

// The first `bars` of Tens1997 load as written, and the user is told `told` (nothing when
// empty). CSI keeps the file's whole units.
std::function<void(const Loaded&, const PPV&)> TensLoaded(int bars, const std::string& told = {}) {
  return [bars, told](const Loaded& l, const PPV& ppv) {
    EXPECT_TRUE(l.errors.empty()) << l.errors.front().where << " " << l.errors.front().number;
    if (told.empty()) {
      EXPECT_TRUE(l.messages.empty()) << l.messages.front();
    } else {
      ASSERT_EQ(l.messages.size(), 1u);
      EXPECT_EQ(l.messages[0], ppv[PPVFilename].Text() + " is cut short: " + told);
      EXPECT_TRUE(l.explained);
    }
    const std::vector<Bar> written = Tens1997();
    const double unit = ppv[PPVFormat].Text() == "CSI" ? 1 : 10000;
    ASSERT_EQ(l.s.BarCount(), bars);
    for (int i = 1; i <= bars; ++i) {
      const Bar& b = written[static_cast<size_t>(i - 1)];
      ASSERT_EQ(l.s.D[i], b.date) << i;
      ASSERT_EQ(l.s.C[i], std::llround(b.close * unit)) << i;
      ASSERT_EQ(l.s.V[i], std::llround(b.volume)) << i;
    }
  };
}

class EdgesTest : public ::testing::Test {
 protected:
  void TearDown() override { LoadRoutines::ASCIITypeTable.clear(); }
  Loaded Load(PPV& ppv) {
    rec.messages.clear();
    rec.errors.clear();
    Loaded l;
    LoadRoutines::LoadFile(ppv, l.s, 1);
    l.messages = rec.messages;
    l.errors = rec.errors;
    l.explained = LoadRoutines::LoadExplained;
    return l;
  }
  Recorder rec;
};

TEST_F(EdgesTest, EachCaseLoadsAsTheFileHoldsIt) {
  const EdgeCase cases[] = {
      // The smallest prices: 0.0001 is stored as a single a little below it.
      {"MetaStock 0.0001 and -0.0001, seven fields", "MS", Smallest, SmallestAsWritten},
      {"MetaStock 0.0001 and -0.0001, a field list", "MS list", Smallest, SmallestAsWritten},
      {"KR 0.0001 and -0.0001", "KR", Smallest, SmallestAsWritten},
      {"TeleChart 0.0001 and -0.0001", "TC", Smallest, SmallestAsWritten},
      {"Omega 3.5 0.0001 and -0.0001", "OD35", Smallest, SmallestAsWritten},
      {"TradeStation Link 0.0001 and -0.0001", "TSL", Smallest, SmallestAsWritten},
      {"text 0.0001 and -0.0001", "ASCII", Smallest, SmallestAsWritten},
      // A history crossing 214,748.36 is refused by name in every reader whose scale is
      // ten-thousandths.
      {"MetaStock, seven fields, crossing", "MS", Crossing, RefusedByName},
      {"MetaStock, five fields, crossing", "MS5", Crossing, RefusedByName},
      {"MetaStock, a field list, crossing", "MS list", Crossing, RefusedByName},
      {"MetaStock, one high of 215,130 over closes of 213,000", "MS", HighPastTheScale, RefusedByName},
      {"KR, crossing", "KR", Crossing, RefusedByName},
      {"TeleChart, crossing", "TC", Crossing, RefusedByName},
      {"Omega 3.5, crossing", "OD35", Crossing, RefusedByName},
      {"TradeStation Link, crossing", "TSL", Crossing, RefusedByName},
      {"Telescan, crossing", "TS", Crossing, RefusedByName},
      {"TechTools in tens, crossing", "TT", Crossing, RefusedByName},
      {"AIQ in whole units, crossing", "AIQ", Crossing, RefusedByName},
      {"KVS at the divisor 10000, crossing", "KVS", Crossing, RefusedByName},
      {"text, crossing", "ASCII", Crossing, RefusedByName},
      // Omega 3.5: one price of a later bar in the wrong scale takes the digits of the bar before.
      {"Omega 3.5, a later high written in ten-thousandths", "OD35", MisScaledHigh,
       [](const Loaded& l, const PPV&) {
         std::vector<Bar> bars = MisScaledHigh();
         bars[3].high = 123.60;
         AsWritten(bars, l);
       }},
      // A year written with four digits is taken as written, whatever the two-digit-year setting.
      {"TradeStation Link, 1925", "TSL", Of1925, Of1925AsWritten},
      // Six-digit MetaStock dates are of the 1900s: 1928 and 1929 are no longer 2028 and 2029.
      {"MetaStock 1928 into 2001, seven fields", "MS", From1928, Every1928Bar},
      {"MetaStock 1928 into 2001, a field list", "MS list", From1928, Every1928Bar},
      // Seven fields of a security the index marks intraday hold its times.
      {"MetaStock intraday, seven fields", "MS intraday", FiveMinutes, EveryFiveMinutes},
      // A last date in the index that is no day of the calendar lists as no date and never ends
      // a load (it listed as 30-Nov-1999, 05-Jan-2000 and 09-May-2007).
      {"MetaStock index last date -1", "MS list", Sixty, EverySixty, IndexLastDate(-1), true},
      {"MetaStock index last date -50105", "MS list", Sixty, EverySixty, IndexLastDate(-50105), true},
      {"MetaStock index last date -8770", "MS list", Sixty, EverySixty, IndexLastDate(-8770), true},
      {"MetaStock index last date 1071301 (the 13th month)", "MS list", Sixty, EverySixty, IndexLastDate(1071301), true},
      // A MetaStock file shorter than its header says is reported as cut short, with the bars it
      // holds loaded.
      {"MetaStock cut to 100 bytes", "MS", From1997,
       [](const Loaded& l, const PPV&) {
         std::vector<Bar> bars = From1997();
         bars.resize(2);
         ASSERT_EQ(l.messages.size(), 1u);
         EXPECT_EQ(l.messages[0], "F1.DAT is cut short: it holds 2 of the 1,800 price records its header counts; the 2 "
                                  "bars read from them are loaded.");
         EXPECT_TRUE(l.explained);
         Loaded rest = l;
         rest.messages.clear();
         AsWritten(bars, rest);
       },
       StoppedAt(100)},
      {"MetaStock cut inside its first record", "MS", From1997,
       [](const Loaded& l, const PPV&) {
         EXPECT_EQ(l.s.BarCount(), 0);
         ASSERT_EQ(l.messages.size(), 1u);
         EXPECT_EQ(l.messages[0], "F1.DAT is cut short: it holds none of the 1,800 price records its header counts.");
         EXPECT_TRUE(l.explained);
       },
       StoppedAt(40)},
      {"MetaStock cut inside its record count", "MS", From1997, TensLoaded(0, "it ends before the end of its header."),
       StoppedAt(3)},
      // Every other source says the same of a file cut short, here as a copy that stopped after
      // 4,100 bytes leaves it, and loads the bars of the whole records it holds: never a bar
      // made of part of a record. The whole files first: nothing is said of them.
      {"CSI whole", "CSI", Tens1997, TensLoaded(1800)},
      {"KR whole", "KR", Tens1997, TensLoaded(1800)},
      {"TechTools whole", "TT", Tens1997, TensLoaded(1800)},
      {"TeleChart whole", "TC", Tens1997, TensLoaded(1800)},
      {"Omega 3.5 whole", "OD35", Tens1997, TensLoaded(1800)},
      {"AIQ whole", "AIQ", Tens1997, TensLoaded(1800)},
      {"KVS whole", "KVS", Tens1997, TensLoaded(1800)},
      {"CSI cut short", "CSI", Tens1997,
       TensLoaded(127, "it holds 127 of the 1,800 price records its header counts; the 127 bars read from them are loaded."),
       StoppedAt(4100)},
      {"CSI cut inside its header", "CSI", Tens1997, TensLoaded(0, "it ends before the end of its header."), StoppedAt(5)},
      {"KR cut inside a record", "KR", Tens1997,
       TensLoaded(157, "it holds 157 whole price records and part of another; the 157 bars read from them are loaded."),
       StoppedAt(4100)},
      {"KR cut inside its first record", "KR", Tens1997, TensLoaded(0, "it holds only part of a price record."), StoppedAt(20)},
      {"TechTools cut inside a record", "TT", Tens1997,
       TensLoaded(255, "it holds 255 whole price records and part of another; the 255 bars read from them are loaded."),
       StoppedAt(4100)},
      {"TechTools cut inside its header", "TT", Tens1997, TensLoaded(0, "it ends before the end of its header."), StoppedAt(9)},
      {"TeleChart cut inside a record", "TC", Tens1997,
       TensLoaded(168, "it holds 168 whole price records and part of another; the 168 bars read from them are loaded."),
       StoppedAt(4100)},
      {"TeleChart cut inside its header", "TC", Tens1997, TensLoaded(0, "it ends before the end of its header."), StoppedAt(20)},
      {"Omega 3.5 cut before its last bar", "OD35", Tens1997,
       TensLoaded(151, "its price records end on " + DayOfTens1997(151) + ", before " + DayOfTens1997(1800) +
                           ", the last day its header gives; the 151 bars read from them are loaded."),
       StoppedAt(4100)},
      {"Omega 3.5 cut before its first bar", "OD35", Tens1997,
       TensLoaded(0, "it holds none of its price records, which its header dates to " + DayOfTens1997(1800) + "."),
       StoppedAt(180)},
      {"Omega 3.5 cut inside its header", "OD35", Tens1997, TensLoaded(0, "it ends before the end of its header."),
       StoppedAt(100)},
      // (16 bytes of the 151st record are left: its prices without its volume, no bar)
      {"AIQ cut inside a record", "AIQ", Tens1997,
       TensLoaded(150, "its price records end on " + DayOfTens1997(150) + ", before " + DayOfTens1997(1800) +
                           ", the last day its header gives; the 150 bars read from them are loaded."),
       StoppedAt(4112)},
      // A copy that stopped at a block's end holds whole records only; the header's last day
      // still tells the file is cut short.
      {"AIQ cut at a block's end", "AIQ", Tens1997,
       TensLoaded(150, "its price records end on " + DayOfTens1997(150) + ", before " + DayOfTens1997(1800) +
                           ", the last day its header gives; the 150 bars read from them are loaded."),
       StoppedAt(4096)},
      {"AIQ cut inside its first record", "AIQ", Tens1997,
       TensLoaded(0, "it holds none of its price records, which its header dates to " + DayOfTens1997(1800) + "."),
       StoppedAt(1030)},
      // Its check needs every record: none of a KVS file cut short can be vouched for.
      {"KVS cut short", "KVS", Tens1997,
       TensLoaded(0, "it holds 185 of the 1,800 price records its header counts; no bar is loaded, as its check needs "
                     "every record."),
       StoppedAt(4100)},
      {"KVS cut inside its header", "KVS", Tens1997, TensLoaded(0, "it ends before the end of its header."), StoppedAt(10)},
      // CSI keeps the file's whole numbers: in whole units every 18-bit price fits the chart.
      {"CSI in whole units, crossing", "CSI", Crossing,
       [](const Loaded& l, const PPV&) {
         const std::vector<Bar> bars = Crossing();
         EXPECT_TRUE(l.messages.empty());
         ASSERT_EQ(l.s.BarCount(), 120);
         for (int i = 1; i <= 120; ++i) ASSERT_EQ(l.s.C[i], std::llround(bars[static_cast<size_t>(i - 1)].close)) << i;
       }},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    PPV ppv = WriteAs(c.source, dir, c.bars());
    if (c.alter) c.alter(dir, ppv);
    if (c.fromTheList) {
      std::string folder = dir.path();
      FileList list;
      int32_t count = 0;
      LoadRoutines::GetDirMS(folder, list, count);
      ASSERT_EQ(count, 1);
      ppv[PPVStartDate] = Variant();
      ppv[PPVEndDate] = list.Row(1)[6];
    }
    const Loaded l = Load(ppv);
    c.check(l, ppv);
  }
}

}  // namespace
}  // namespace vantaro
