#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "common/settings.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "data/load_routines.h"
#include "data/source_table.h"
#include "fixtures.h"
#include "source_fixtures.h"
#include "test_support.h"

namespace vantaro {
namespace {

using fixtures::Bar;
using fixtures::MakeDate;
using fixtures::Od35Security;

std::vector<Bar> Daily(int count) {
  fixtures::HistoryOptions o;
  o.count = count;
  o.firstDate = MakeDate(1995, 3, 1);
  o.seed = 11;
  return fixtures::GenerateHistory(o);
}

Bar Flat(double date, double price) {
  Bar b;
  b.date = date;
  b.open = b.high = b.low = b.close = price;
  b.volume = 100;
  return b;
}

class Od35Test : public ::testing::Test {
 protected:
  PPV Request(int fileNumber) {
    PPV ppv;
    ppv[PPVFormat] = "OD35";
    ppv[PPVFilePath] = dir.path();
    ppv[PPVFilename] = fixtures::Od35FileName(fileNumber);
    ppv[PPVLoadPeriods] = 0;
    ppv[PPVTimePeriod] = "d";
    ppv[PPVNumberofPeriods] = 1;
    ppv[PPVNonDecimal] = 4;
    return ppv;
  }
  PriceSeries Load(PPV& ppv) {
    PriceSeries s;
    LoadRoutines::LoadFile(ppv, s, 1);
    return s;
  }
  PriceSeries Load(const Od35Security& sec) {
    fixtures::WriteOd35Folder(dir.path(), {sec});
    PPV ppv = Request(sec.fileNumber);
    return Load(ppv);
  }
  FileList List(int32_t& count) {
    std::string folder = dir.path();
    FileList list;
    LoadRoutines::GetDirOD35(folder, list, count);
    return list;
  }
  vantaro::testing::Recorder rec;
  vantaro::testing::TempFolder dir;
};

TEST_F(Od35Test, ListsEveryWholeRecord) {
  Od35Security a{12, "Alpha Corp", "ALP", 0, 0, Daily(20)};
  Od35Security b{1234567, "Beta", "BET", 4, 0, Daily(5)};
  fixtures::WriteOd35Folder(dir.path(), {a, b});
  auto master = fixtures::Od35MasterBytes({a, b});
  master.resize(master.size() + 100, 'x');  // a trailing partial record
  fixtures::WriteBytes(dir.File("Master.Omg"), master);
  int32_t count = -1;
  FileList list = List(count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(list.Row(1)[1], "Alpha Corp");
  EXPECT_EQ(list.Row(1)[4], "ALP");
  EXPECT_EQ(list.Row(1)[9], "A0000012.ORD");
  EXPECT_EQ(list.Row(2)[9], "A1234567.ORD");
  EXPECT_EQ(list.Row(1)[8], "OD35");
  EXPECT_EQ(list.Row(1)[7], dir.path());
  EXPECT_TRUE(list.Row(1)[5].empty());
  LoadRoutines::RetrieveDateRange = true;
  list = List(count);
  EXPECT_EQ(list.Row(1)[5], FormatDateDMY(a.bars.front().date));
  EXPECT_EQ(list.Row(1)[6], FormatDateDMY(a.bars.back().date));
  EXPECT_EQ(list.Row(2)[5], FormatDateDMY(b.bars.front().date));
  EXPECT_TRUE(rec.messages.empty());

  fixtures::WriteBytes(dir.File("Master.Omg"), {});
  list = List(count);
  EXPECT_EQ(count, 0);
}

TEST_F(Od35Test, AFailingRecordIsShownOnceAndTheOthersStay) {
  LoadRoutines::RetrieveDateRange = true;
  Od35Security a{1, "Alpha", "A", 0, 0, Daily(5)};
  Od35Security b{2, "Beta", "B", 0, 0, Daily(5)};
  Od35Security c{3, "Gamma", "G", 0, 0, Daily(5)};
  fixtures::WriteOd35Folder(dir.path(), {a, b, c});
  std::filesystem::remove(dir.File(fixtures::Od35FileName(2)));
  auto master = fixtures::Od35MasterBytes({a, b, c, c});
  const std::string bad = "9e99   ";
  std::copy(bad.begin(), bad.end(), master.begin() + 3 * 147 + 62);  // a file number beyond 32 bits
  // A name with no zero byte runs to the record's end.
  std::fill(master.begin() + 3, master.begin() + 147, 'N');
  fixtures::WriteBytes(dir.File("Master.Omg"), master);
  int32_t count = -1;
  FileList list = List(count);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(list.Row(1)[1], std::string(144, 'N'));
  EXPECT_EQ(list.Row(2)[9], "A0000002.ORD");
  EXPECT_TRUE(list.Row(2)[5].empty());  // its price file is missing
  EXPECT_EQ(list.Row(3)[5], FormatDateDMY(c.bars.front().date));
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages[0], "File not found (53).");
}

TEST_F(Od35Test, DayNumbersAreDatesOfEveryCentury) {
  // Futures from 1928 and dates past the two-digit-year pivot keep their century, in the list
  // and in the load, whatever the pivot.
  struct Case {
    double first;
    const char* pivot;
  } cases[] = {{MakeDate(1928, 3, 1), "30"}, {MakeDate(2035, 6, 1), "30"}, {MakeDate(1995, 3, 1), "99"},
               {MakeDate(2079, 5, 20), "30"}};  // day numbers past 32,767: negative as 16-bit fields
  for (const auto& c : cases) {
    Settings().SaveSetting("File", "y2k", c.pivot);
    std::vector<Bar> bars;
    for (int i = 0; i < 10; ++i) bars.push_back(Flat(c.first + i, 10 + i));
    Od35Security sec{3, "Lumber", "LB", 0, 0, bars};
    const PriceSeries s = Load(sec);
    ASSERT_EQ(s.BarCount(), 10) << FormatDateDMY(c.first);
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(s.D[i], bars[static_cast<size_t>(i - 1)].date) << FormatDateDMY(c.first);
    LoadRoutines::RetrieveDateRange = true;
    int32_t count = 0;
    const FileList list = List(count);
    LoadRoutines::RetrieveDateRange = false;
    ASSERT_EQ(count, 1);
    EXPECT_EQ(list.Row(1)[5], FormatDateDMY(bars.front().date));
    EXPECT_EQ(list.Row(1)[6], FormatDateDMY(bars.back().date));
  }
  EXPECT_TRUE(rec.errors.empty());
}

TEST_F(Od35Test, RecordKindsAndTheHeadersLastDate) {
  for (uint8_t kind : {0, 4, 5, 9}) {
    Od35Security sec{7, "X", "X", kind, 0, Daily(50)};
    const PriceSeries s = Load(sec);
    ASSERT_EQ(s.BarCount(), 50) << int(kind);
    EXPECT_EQ(s.D[1], sec.bars[0].date);
    EXPECT_EQ(s.C[50], CLng(static_cast<float>(sec.bars[49].close) * 10000.0));
    EXPECT_EQ(s.V[7], static_cast<int32_t>(sec.bars[6].volume));
  }
  Od35Security sec{7, "X", "X", 0, 40, Daily(50)};
  EXPECT_EQ(Load(sec).BarCount(), 40);
  PPV ppv = Request(7);
  Load(ppv);
  EXPECT_EQ(ppv[PPVNonDecimal].ValOf(), 0);
  EXPECT_TRUE(rec.errors.empty());
}

TEST_F(Od35Test, PricesOutsideTheRangeBecomeZeroAndNegativePricesStay) {
  std::vector<Bar> bars = {Flat(MakeDate(1998, 1, 5), 10), Flat(MakeDate(1998, 1, 6), 10),
                           Flat(MakeDate(1998, 1, 7), 10), Flat(MakeDate(1998, 1, 8), 10)};
  bars[1].open = 0;
  bars[2].open = -5;  // a back-adjusted price below zero
  bars[3].open = 200000000;
  const PriceSeries s = Load({7, "X", "X", 0, 0, bars});
  ASSERT_EQ(s.BarCount(), 4);
  EXPECT_EQ(s.O[1], 100000);
  EXPECT_EQ(s.O[2], 0);
  EXPECT_EQ(s.O[3], -50000);
  EXPECT_EQ(s.O[4], 0);
}

TEST_F(Od35Test, PricesTooLargeForTheScaleRefuseTheFileInsteadOfLoadingWrongPrices) {
  // In the first bar a price past the scale refuses the file; in a later bar the one field is
  // shifted by a power of ten to the digits of the same field of the bar before, and the file is
  // refused only when the shifted price still cannot be held.
  struct Case {
    const char* what;
    int bar;       // 0-based bar that gets the high
    double price;  // its high
    double before; // the prices of the first bar
    int32_t high;  // the high loaded, 0 when the file is refused
  } cases[] = {
      {"the largest price that fits", 0, 214748.36, 100, 2147483600},
      {"300,000 in the first bar", 0, 300000, 100, 0},
      {"300,000 after 100: seven digits", 2, 300000, 100, 3000000},
      {"just past the limit after 100: seven digits", 1, 214748.375, 100, 2147484},
      {"1234500 after 123.45: seven digits", 1, 1234500, 123.45, 1234500},
      {"12,345,678 after 123.45: one digit more", 1, 12345678, 123.45, 12345678},
      {"215,130 after 213,000: still past the scale", 1, 215130, 213000, 0},
  };
  for (const auto& c : cases) {
    rec.messages.clear();
    std::vector<Bar> bars = {Flat(MakeDate(1998, 1, 5), c.before), Flat(MakeDate(1998, 1, 6), c.before),
                             Flat(MakeDate(1998, 1, 7), 12.3456)};
    bars[static_cast<size_t>(c.bar)].high = c.price;
    const PriceSeries s = Load({7, "X", "X", 0, 0, bars});
    if (c.high == 0) {
      EXPECT_EQ(s.BarCount(), 0) << c.what;
      ASSERT_EQ(rec.messages.size(), 1u) << c.what;
      EXPECT_EQ(rec.messages[0], "A0000007.ORD holds prices of 214,748.36 or more (or -214,748.36 or less), which cannot be charted.");
    } else {
      ASSERT_EQ(s.BarCount(), 3) << c.what;
      EXPECT_EQ(s.H[c.bar + 1], c.high) << c.what;  // as written (not the single's tail), or shifted
      EXPECT_EQ(s.C[3], 123456) << c.what;          // every other price at the full scale
      EXPECT_TRUE(rec.messages.empty()) << c.what;
    }
  }
  EXPECT_TRUE(rec.errors.empty());
}

TEST_F(Od35Test, FailuresReportAndComeBackEmpty) {
  // A missing file: only the caller's load error.
  PPV ppv = Request(99);
  EXPECT_EQ(Load(ppv).BarCount(), 0);
  EXPECT_TRUE(rec.errors.empty());
  // More than 32767 bars, none with the header's date.
  std::vector<Bar> many(32768, Flat(MakeDate(1998, 1, 5), 1));
  Od35Security sec{8, "X", "X", 2, 0, many};
  auto bytes = fixtures::Od35OrdBytes(sec);
  bytes[74] = 0xAA;
  fixtures::WriteBytes(dir.File(fixtures::Od35FileName(8)), bytes);
  ppv = Request(8);
  const PriceSeries s = Load(ppv);
  EXPECT_EQ(s.BarCount(), 0);
  EXPECT_EQ(s.D.size(), 1u);
  // More bars than 16 bits count is a damaged file: the empty series, no error report (the
  // Open window says the file looks corrupted).
  EXPECT_TRUE(rec.errors.empty());
  // A file that ends inside its header holds no bar.
  fixtures::WriteBytes(dir.File(fixtures::Od35FileName(8)), std::vector<uint8_t>(60, 1));
  EXPECT_EQ(Load(ppv).BarCount(), 0);
  EXPECT_TRUE(rec.errors.empty());
}

}  // namespace
}  // namespace vantaro
