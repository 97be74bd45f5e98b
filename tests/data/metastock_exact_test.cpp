// The MetaStock reader gives the same bars, bit for bit, as the record-by-record reader it
// replaced: each case is a generated folder (every field order, with and without a field list,
// a short list, whole, cut short or with bytes changed) loaded by a request of every kind
// (all, by start date, by count, with an end date), digested, and compared with the digest
// the earlier reader gave (three cases read with a wrong field count, where garbage numbers of
// three or four digits are now dates of 2000, digest as the reader reads them now).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/vb.h"
#include "data/load_routines.h"
#include "fixtures.h"
#include "test_support.h"

namespace vantaro {
namespace {

using fixtures::Bar;
using fixtures::MsField;

struct Lcg {
  uint64_t s;
  uint32_t Next() {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(s >> 33);
  }
  size_t Below(size_t n) { return n == 0 ? 0 : Next() % n; }
};

struct Digest {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  void Text(const std::string& t) {
    const size_t n = t.size();
    Bytes(&n, sizeof n);
    Bytes(t.data(), n);
  }
};

uint64_t DigestOf(const PriceSeries& s, const PPV& ppv, const vantaro::testing::Recorder& rec) {
  Digest d;
  const int32_t n = s.BarCount();
  d.Bytes(&n, sizeof n);
  d.Bytes(s.D.data(), s.D.size() * sizeof(double));
  for (const auto* a : {&s.O, &s.H, &s.L, &s.C, &s.V}) d.Bytes(a->data(), a->size() * sizeof(int32_t));
  for (const auto& e : rec.errors) d.Text(e.where + std::to_string(e.number));
  for (int k : {PPVStartDate, PPVEndDate, PPVRL}) d.Text(ppv[k].Text());
  return d.h;
}

std::vector<Bar> History(Lcg& r, int count, bool intraday) {
  fixtures::HistoryOptions o;
  o.seed = r.Next();
  o.count = count;
  o.firstDate = fixtures::MakeDate(1985 + static_cast<int>(r.Below(40)), 1 + static_cast<int>(r.Below(12)), 3);
  o.startPrice = r.Below(5) == 0 ? 0.3 + r.Below(100) / 100.0 : 5 + r.Below(3000);
  o.minutesPerBar = intraday ? 5 : 0;
  o.floorPrice = o.startPrice / 5;
  o.ceilingPrice = o.startPrice * 5;
  std::vector<Bar> bars = fixtures::GenerateHistory(o);
  // Now and then a marker bar (every price 3.2767) and a missing price.
  for (Bar& b : bars) {
    if (r.Below(150) == 0) b.open = b.high = b.low = b.close = 3.2767;
    if (r.Below(120) == 0) b.open = 0;
  }
  return bars;
}

class MetaStockExactTest : public ::testing::Test {
 protected:
  vantaro::testing::Recorder rec;
  vantaro::testing::TempFolder dir;
};

TEST_F(MetaStockExactTest, EveryLayoutRequestAndDamage) {
  Lcg r{1813};
  std::vector<uint64_t> got;
  for (int k = 0; k < 96; ++k) {
    const int f = 4 + static_cast<int>(r.Below(5));
    const bool intraday = (f == 6 || f == 8) && r.Below(2) == 0;
    fixtures::MsSecurity sec;
    sec.fileNumber = 1;
    sec.name = "ACME";
    sec.symbol = "ACM";
    sec.fields = fixtures::MsFixedOrder(f, intraday);
    if (k % 7 == 3) std::swap(sec.fields[0], sec.fields[f - 1]);  // a field list in its own order
    sec.writeDop = k % 3 != 0 || intraday;
    sec.bars = History(r, 1 + static_cast<int>(r.Below(k % 11 == 0 ? 6000 : 400)), intraday);
    fixtures::WriteMetaStockFolder(dir.path(), {sec});
    std::vector<uint8_t> bytes = fixtures::MsDatBytes(sec);
    switch (k % 5) {
      case 1:
        bytes.resize(r.Below(bytes.size()));
        break;  // cut short
      case 2:
        for (int i = 0; i < 8; ++i) bytes[r.Below(bytes.size())] = static_cast<uint8_t>(r.Next());
        break;
      case 3:  // a record's date field zeroed
        if (bytes.size() > 8 * static_cast<size_t>(f))
          for (int i = 0; i < 4; ++i) bytes[4 * static_cast<size_t>(f) * (1 + r.Below(sec.bars.size())) + i] = 0;
        break;
      default:
        break;
    }
    if (bytes.size() >= 4 && !bytes.empty()) fixtures::WriteBytes(dir.File("F1.DAT"), bytes);
    if (k % 13 == 5) {  // a short field list
      std::string dop = "\"DATE\"\r\n\"HIGH\"\r\n\"LOW\"\r\n\"CLOSE\"\r\n";
      fixtures::WriteBytes(dir.File("F1.DOP"), std::vector<uint8_t>(dop.begin(), dop.end()));
    }
    PPV ppv;
    ppv[PPVFormat] = "MS";
    ppv[PPVFilePath] = dir.path();
    ppv[PPVFilename] = "F1.DAT";
    ppv[PPVRL] = k % 17 == 4 ? f - 1 : f;
    ppv[PPVLoadPeriods] = 0;
    ppv[PPVTimePeriod] = intraday ? "n" : "d";
    ppv[PPVNumberofPeriods] = 1;
    const Bar& mid = sec.bars[sec.bars.size() / 2];
    switch (k % 4) {
      case 1:
        ppv[PPVStartDate] = Variant::Date(std::floor(mid.date));
        break;
      case 2:
        ppv[PPVLoadPeriods] = 1 + static_cast<int>(r.Below(200));
        ppv[PPVTimePeriod] = "dwmqy"[r.Below(5)];
        break;
      case 3:
        ppv[PPVEndDate] = Variant::Date(std::floor(mid.date));
        break;
      default:
        break;
    }
    rec.errors.clear();
    PriceSeries s;
    LoadRoutines::LoadFile(ppv, s, static_cast<int16_t>(k % 2));
    got.push_back(DigestOf(s, ppv, rec));
    std::error_code ec;
    std::filesystem::remove(dir.File("F1.DOP"), ec);
  }
  std::string table;
  for (size_t i = 0; i < got.size(); ++i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%016llxull, ", static_cast<unsigned long long>(got[i]));
    table += buf;
  }
  EXPECT_EQ(got, (std::vector<uint64_t>{
                     0x00a8c278ed40aa7cull, 0x4c8ba215a5c2869cull, 0x240ab354c2421802ull, 0x2833efffe2ca7b68ull,
                     0x8f1c9660d45fcf34ull, 0x482fdbe05f0a9e1bull, 0x28886eb452de3c2dull, 0x73539a6b8d6d7ddcull,
                     0x996e93200f01817bull, 0x8a5dba8537747b17ull, 0xd564c2f52d30962eull, 0x823a01048bfa97cdull,
                     0xeca7201b3d06b386ull, 0x109c797c56f6ed6aull, 0x170a1a428c41075full, 0x974c2722bfd263b4ull,
                     0xb0c1750cd8f005f7ull, 0xcf279f47973e24e4ull, 0x00666772c64e1700ull, 0xc978af53c72f4c7aull,
                     0x0d22d74634ac8fbaull, 0xa22ba4c55690eb0eull, 0x6f1ce96c1c093a81ull, 0xb5406f4ac4df84e8ull,
                     0x91ab2d80f73ba1aaull, 0xee0cd390c1f43592ull, 0x7b884f316b071837ull, 0xad88f573dfc8c9dcull,
                     0xda26861745b4e388ull, 0xf073edf477c523bdull, 0xa248f314b763b509ull, 0x24ccf8f54b704b12ull,
                     0xc0c945f5e56ef5daull, 0xce775e76f0064bfeull, 0x4ed687d4f19e588dull, 0xf01cadc0ccdccb05ull,
                     0x556f1c04e805134dull, 0xe2b8bc8fa91d7655ull, 0x09e26dfdb980d675ull, 0xab91b81733a37e4full,
                     0xbc32118b216a3ce9ull, 0xf5718c72dfb0c2abull, 0xc29f6e77f8126d5aull, 0xa747b14d92b2f234ull,
                     0x0fc1b56dc8c68438ull, 0x1adceca448d7112eull, 0x1be461ee4c9f95d5ull, 0x5c1a09542df5a61dull,
                     0x065308a8002ec53aull, 0xe98a2459a848e736ull, 0xffd83c6dce5e5539ull, 0x3c4858cb2b9db8b9ull,
                     0x3d14445fd826183full, 0xae7030b085ee88e3ull, 0x37ae865540bfe6b1ull, 0x9ddb39617b31dc7full,
                     0x52388ac8a045d666ull, 0x6256b81cfc7af893ull, 0x6608fb0649c6b090ull, 0xb483d5b8266b1b49ull,
                     0x90dd20ceb0928f94ull, 0x94ef0299de052494ull, 0x5a16dbdf9268df9full, 0x43b90b8e6efdfb91ull,
                     0x559b26288751a089ull, 0x29a9883ba04ede3dull, 0x950ed11b48ac6a35ull, 0x33626ce8872c579full,
                     0xee9ad4095c5fc6f3ull, 0x18d3f3124c0791e8ull, 0x9c45a44729941df5ull, 0x77e666937e168ea1ull,
                     0x3474b09e0f7bc9c2ull, 0x19e04759daac72f0ull, 0xc8b579edea76b8ceull, 0x610080b56aeb3a72ull,
                     0x68b2f3d4ff7011e1ull, 0xe1241de792857980ull, 0x37675386499b6154ull, 0xc1eeb239c87bc4bcull,
                     0x2b46d3f2cdb2080dull, 0x5274ba3fd434f4e8ull, 0x3b4e5b478db46ebcull, 0x7b5212c3b18e4ed5ull,
                     0x4c0c19a46f6b75c3ull, 0x431af9fb242fea93ull, 0xf765ff72def7474full, 0x6b6d1680a2403b46ull,
                     0xe0f0614d3e70a97full, 0x5651a2a2c95c2739ull, 0xced0865a65d971f2ull, 0xcfaa2ff8135f4d8bull,
                     0x52d9c0c9cffbb56dull, 0x6292a2d4c0bd7530ull, 0x42e23a79e73ffc0full, 0x632bb0af5f79f58aull,
                 }))
      << "MetaStock digests now:\n"
      << table << "\n\n";
}

}  // namespace
}  // namespace vantaro
