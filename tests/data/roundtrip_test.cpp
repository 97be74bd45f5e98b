// The writers and the readers agree on generated histories of every kind the Samples hold.
#include <gtest/gtest.h>

#include <cmath>

#include "common/vb.h"
#include "data/load_routines.h"
#include "fixtures.h"
#include "source_fixtures.h"
#include "test_support.h"

namespace vantaro {
namespace {

using namespace fixtures;

std::vector<Bar> History(uint64_t seed, int count, double start, double tick, int minutes = 0) {
  HistoryOptions o;
  o.seed = seed;
  o.count = count;
  o.firstDate = MakeDate(2001, 1, 2);
  o.startPrice = start;
  o.tick = tick;
  o.minutesPerBar = minutes;
  o.floorPrice = start / 4;
  o.ceilingPrice = start * 4;
  return GenerateHistory(o);
}

// A bar whose open, high, low and close are all `price`.
Bar FlatBar(double date, double price, double volume) {
  Bar b;
  b.date = date;
  b.open = b.high = b.low = b.close = price;
  b.volume = volume;
  return b;
}

// The bars as KR (RT.PRO) and TeleChart 2000 (R/RT.NDX) write them, and as Omega 3.5 does
// when `od35` (its records hold no volume past 32 bits), in one folder.
void WriteKrTc2000AndOd35(const vantaro::testing::TempFolder& dir, const std::vector<Bar>& bars, bool od35 = true) {
  WriteBytes(dir.File("RT.PRO"), KrProBytes(bars));
  Tc2000Security tc;
  tc.symbol = "RT";
  tc.description = "ROUND TRIP";
  tc.bars = bars;
  WriteTc2000Folder(dir.path(), {tc});
  if (!od35) return;
  Od35Security od;
  od.name = od.symbol = "RT";
  od.bars = bars;
  WriteOd35Folder(dir.path(), {od});
}

TEST(GenerateHistory, GivesOrderedWeekdayBarsThatHoldTogether) {
  const auto bars = History(3, 3000, 50, 0.01);
  ASSERT_EQ(bars.size(), 3000u);
  for (size_t i = 0; i < bars.size(); ++i) {
    const Bar& b = bars[i];
    EXPECT_TRUE(b.low <= b.open && b.open <= b.high && b.low <= b.close && b.close <= b.high) << i;
    EXPECT_GT(b.low, 0) << i;
    EXPECT_GT(b.volume, 0) << i;
    const int w = Weekday(b.date);
    EXPECT_TRUE(w >= 2 && w <= 6) << i;
    if (i > 0) {
      EXPECT_GT(b.date, bars[i - 1].date) << i;
    }
  }
  EXPECT_EQ(History(3, 10, 50, 0.01)[9].close, bars[9].close);  // the same seed, the same history
}

class RoundTripTest : public ::testing::Test {
 protected:
  PPV Request(const char* tag, const std::string& file, int rl) {
    PPV ppv;
    ppv[PPVFormat] = tag;
    ppv[PPVSecurity] = "RT";
    ppv[PPVFilePath] = dir.path();
    ppv[PPVFilename] = file;
    ppv[PPVRL] = rl;
    ppv[PPVTimePeriod] = "d";
    ppv[PPVNumberofPeriods] = 1;
    return ppv;
  }
  vantaro::testing::Recorder rec;
  vantaro::testing::TempFolder dir;
};

TEST_F(RoundTripTest, MetaStockDailyAndIntraday) {
  MsSecurity daily;
  daily.fileNumber = 1;
  daily.name = "DAILY";
  daily.fields = MsFixedOrder(7);
  daily.bars = History(5, 6000, 1320, 0.01);
  MsSecurity intraday;
  intraday.fileNumber = 2;
  intraday.name = "INTRADAY";
  intraday.fields = {MsField::Date, MsField::Time, MsField::Open, MsField::High, MsField::Low, MsField::Close, MsField::Vol};
  intraday.writeDop = true;
  intraday.bars = History(6, 1300, 182.4, 0.01, 30);
  WriteMetaStockFolder(dir.path(), {daily, intraday});
  for (const MsSecurity* sec : {&daily, &intraday}) {
    PPV ppv = Request("MS", "F" + std::to_string(sec->fileNumber) + ".DAT", static_cast<int>(sec->fields.size()));
    PriceSeries s;
    LoadRoutines::LoadFileMS(ppv, s, 0);
    ASSERT_EQ(s.BarCount(), static_cast<int32_t>(sec->bars.size())) << sec->name;
    for (int i = 1; i <= s.BarCount(); ++i) {
      const Bar& b = sec->bars[static_cast<size_t>(i - 1)];
      ASSERT_NEAR(s.D[i], b.date, 1e-7) << sec->name << " " << i;
      // Single precision holds seven digits: a few units of the 1/10000 scale at most.
      ASSERT_NEAR(s.O[i], b.open * 10000, 4) << i;
      ASSERT_NEAR(s.H[i], b.high * 10000, 4) << i;
      ASSERT_NEAR(s.L[i], b.low * 10000, 4) << i;
      ASSERT_NEAR(s.C[i], b.close * 10000, 4) << i;
      ASSERT_NEAR(s.V[i], b.volume, b.volume * 1e-7 + 0.5) << i;
    }
  }
  std::string folder = dir.path();
  FileList list;
  int32_t count = 0;
  LoadRoutines::GetDirMS(folder, list, count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(list.Row(1)[5], FormatDateDMY(daily.bars.front().date));
  EXPECT_EQ(list.Row(1)[6], FormatDateDMY(daily.bars.back().date));
}

TEST_F(RoundTripTest, PricesStoredAsSinglesComeBackAsWritten) {
  // A single holds about seven digits: 3999.62 is stored as 3999.6201171875, and the price is
  // the shortest decimal of at most four places that the stored single holds, not its tail.
  const double prices[] = {3999.62, 4000.03, 9999.75, 1677.73, 1024.01, 2045.5,  35123.45, 16384.25,
                           -2045.37, 0.0125,  12.3456, 1500.1234, 8191.99, 99999.9, 214748.36};
  std::vector<Bar> bars;
  double day = MakeDate(2010, 1, 4);
  for (double p : prices) bars.push_back(FlatBar(day++, p, 1000));
  MsSecurity ms;
  ms.fields = MsFixedOrder(7);
  ms.bars = bars;
  WriteMetaStockFolder(dir.path(), {ms});
  WriteKrTc2000AndOd35(dir, bars);
  const struct {
    const char* tag;
    std::string path, file;
    int rl;
  } sources[] = {{"MS", dir.path(), "F1.DAT", 7},
                 {"KR", dir.path(), "RT.PRO", 0},
                 {"TC", dir.File("R") + "/", "RT.NDX", 0},
                 {"OD35", dir.path(), Od35FileName(1), 0}};
  for (const auto& src : sources) {
    PPV ppv = Request(src.tag, src.file, src.rl);
    ppv[PPVFilePath] = src.path;
    PriceSeries s;
    LoadRoutines::LoadFile(ppv, s, 0);
    ASSERT_EQ(s.BarCount(), static_cast<int32_t>(bars.size())) << src.tag;
    for (int i = 1; i <= s.BarCount(); ++i) {
      const auto want = static_cast<int32_t>(std::llround(prices[i - 1] * 10000));
      EXPECT_EQ(s.O[i], want) << src.tag << " " << prices[i - 1];
      EXPECT_EQ(s.H[i], want) << src.tag << " " << prices[i - 1];
      EXPECT_EQ(s.L[i], want) << src.tag << " " << prices[i - 1];
      EXPECT_EQ(s.C[i], want) << src.tag << " " << prices[i - 1];
    }
  }
  EXPECT_TRUE(rec.errors.empty());
}

TEST_F(RoundTripTest, VolumesOfBillionsLoadInTenths) {
  // An index trades billions a day, past the 32 bits of a stored volume: the load keeps every
  // volume in tenths (the range selection divides such volumes anyway), none turns into 0 and
  // the file is not refused (text files through a layout do the same).
  const double volumes[] = {1.5e9, 2.0e8, 3.5e9, 2.5e9, 4.0e9, 1.0e9};
  std::vector<Bar> bars;
  double day = MakeDate(2021, 3, 1);
  for (double v : volumes) bars.push_back(FlatBar(day++, 13500.25, v));
  MsSecurity ms;
  ms.fields = MsFixedOrder(7);
  ms.bars = bars;
  MsSecurity listed = ms;
  listed.fileNumber = 2;
  listed.writeDop = true;
  WriteMetaStockFolder(dir.path(), {ms, listed});
  WriteKrTc2000AndOd35(dir, bars, false);
  const std::string tcFolder = dir.File("R") + "/";
  const std::string tsl = TslText("RT", bars);
  WriteBytes(dir.File("RT.EWO"), std::vector<uint8_t>(tsl.begin(), tsl.end()));
  const std::string report = TelescanText("Round Trip", "RT", bars);
  WriteBytes(dir.File("RT.hqt"), std::vector<uint8_t>(report.begin(), report.end()));
  for (const auto& [tag, folder, file] : {std::tuple{"MS", dir.path(), "F1.DAT"}, std::tuple{"MS", dir.path(), "F2.DAT"},
                                          std::tuple{"KR", dir.path(), "RT.PRO"}, std::tuple{"TC", tcFolder, "RT.NDX"},
                                          std::tuple{"TSL", dir.path(), "RT.EWO"}, std::tuple{"TS", dir.path(), "RT.hqt"}}) {
    PPV ppv = Request(tag, file, 7);
    ppv[PPVFilePath] = folder;
    PriceSeries s;
    LoadRoutines::LoadFile(ppv, s, 0);
    ASSERT_EQ(s.BarCount(), 6) << file;
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(s.V[i], static_cast<int32_t>(volumes[i - 1] / 10)) << file << " " << i;
  }
  EXPECT_TRUE(rec.errors.empty());
}

TEST_F(RoundTripTest, PricesTooLargeToChartRefuseTheLoadWithAMessage) {
  // A share priced in the hundreds of thousands is past the reader's scale (price x 10000 in 32
  // bits): each source here says so by name, rather than reading the file as damaged,
  // reporting an overflow or dropping the bars that rose past it (every other source:
  // EdgesTest).
  std::vector<Bar> bars;
  double day = MakeDate(2021, 3, 1);
  for (double p : {213000.5, 214748.36, 251000.0, 412345.75}) bars.push_back(FlatBar(day++, p, 500));
  WriteKrTc2000AndOd35(dir, bars);
  const std::string tsl = TslText("RT", bars);
  WriteBytes(dir.File("RT.EWO"), std::vector<uint8_t>(tsl.begin(), tsl.end()));
  for (const auto& [tag, folder, file] :
       {std::tuple{"KR", dir.path(), std::string("RT.PRO")},
        std::tuple{"TC", dir.File("R") + "/", std::string("RT.NDX")}, std::tuple{"OD35", dir.path(), Od35FileName(1)},
        std::tuple{"TSL", dir.path(), std::string("RT.EWO")}}) {
    rec.messages.clear();
    PPV ppv = Request(tag, file, 7);
    ppv[PPVFilePath] = folder;
    PriceSeries s;
    LoadRoutines::LoadFile(ppv, s, 0);
    EXPECT_EQ(s.BarCount(), 0) << file;
    ASSERT_EQ(rec.messages.size(), 1u) << file;
    EXPECT_NE(rec.messages[0].find(file + " holds prices of 214,748.36 or more"), std::string::npos)
        << rec.messages[0];
  }
  EXPECT_TRUE(rec.errors.empty());
}

TEST_F(RoundTripTest, CsiPriceCodes) {
  struct Case {
    int code;
    double tick, start, unitsPerPrice;
  } cases[] = {{-4, 1.0 / 64, 95, 1000000}, {-3, 1.0 / 32, 104.5, 100000}, {-2, 1.0 / 16, 60, 10000},
               {-1, 1.0 / 8, 215, 1000}, {2, 0.01, 38.75, 100}, {0, 1, 900, 1}};
  std::vector<CsiSecurity> list;
  for (const auto& c : cases) {
    CsiSecurity s;
    s.name = "CODE " + std::to_string(c.code);
    s.priceCode = c.code;
    s.bars = History(static_cast<uint64_t>(40 + c.code), 3000, c.start, c.tick);
    list.push_back(s);
  }
  WriteCsiFolder(dir.path(), list);
  for (size_t k = 0; k < list.size(); ++k) {
    PPV ppv = Request("CSI", CsiFileName(static_cast<int>(k + 1)), cases[k].code);
    PriceSeries s;
    LoadRoutines::LoadFileCSI(ppv, s, 0);
    ASSERT_EQ(s.BarCount(), 3000) << cases[k].code;
    for (int i = 1; i <= s.BarCount(); ++i) {
      const Bar& b = list[k].bars[static_cast<size_t>(i - 1)];
      const double u = cases[k].unitsPerPrice;
      ASSERT_EQ(s.D[i], b.date) << i;
      ASSERT_EQ(s.O[i], CLng(b.open * u)) << cases[k].code << " " << i;
      ASSERT_EQ(s.H[i], CLng(b.high * u)) << i;
      ASSERT_EQ(s.L[i], CLng(b.low * u)) << i;
      ASSERT_EQ(s.C[i], CLng(b.close * u)) << i;
      ASSERT_EQ(s.V[i], CLng(b.volume)) << i;
    }
  }
  EXPECT_TRUE(rec.errors.empty());
}

}  // namespace
}  // namespace vantaro
