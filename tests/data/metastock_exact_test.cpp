// The MetaStock reader gives the same bars, bit for bit, as the record-by-record reader it
// replaced: each case is a generated folder (every field order, with and without a field list,
// a short list, whole, cut short or with bytes changed) loaded by a request of every kind
// (all, by start date, by count, with an end date), digested, and compared with the digest
// the earlier reader gave, with two rules since changed: garbage numbers of three or four digits
// in the cases read with a wrong field count are dates of 2000, and prices from 1024 on are the
// decimals their singles hold (3999.62, not 3999.6201).
//
// The digests only guard a faster reader against drifting from the bars it gave: what the bars
// are is shown by the literal cases of metastock_test.cpp. A new digest list is pasted only with
// a named change of behaviour, listed above, and a literal case in metastock_test.cpp that shows
// the new bars; a digest that changed for no named reason is a fault of the reader, not of the list.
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
                     0xa4c22057cd088259ull, 0xd30d9da92ca93a8aull, 0xcd8af98a6d91ebfdull, 0xb0a309b719253156ull,
                     0x88afc81fd9c3854aull, 0x482fdbe05f0a9e1bull, 0x28886eb452de3c2dull, 0x795541d69dbc5c43ull,
                     0x34c01b3c9aea9a3cull, 0xbe51d6b23318c516ull, 0xd564c2f52d30962eull, 0xd479f9c0aa1e2e27ull,
                     0xedf1ad07e2d484d9ull, 0x109c797c56f6ed6aull, 0xa34b47008e74ee54ull, 0x2d5be97e08e62cfdull,
                     0xcbed5838b0168ccaull, 0x048c29f393761cc4ull, 0x6ce3209fac94ac8dull, 0x421b7955bfc30c2eull,
                     0x0d22d74634ac8fbaull, 0x44767752a80fcc3full, 0x21cf2c50588f7d5cull, 0x65ae6bb2a20195dbull,
                     0x91ab2d80f73ba1aaull, 0xe426e6929bdd4330ull, 0x7b0cb1266586eba5ull, 0x0e6374a22b628bf5ull,
                     0xe73bf420d8055d24ull, 0x05171e0a5dd3ba35ull, 0xa248f314b763b509ull, 0x24ccf8f54b704b12ull,
                     0xc0c945f5e56ef5daull, 0xa94b42fd2eb196e6ull, 0x4ed687d4f19e588dull, 0xf01cadc0ccdccb05ull,
                     0x4a47f24711ef1c23ull, 0xe2b8bc8fa91d7655ull, 0xdbb23cd6861d1c7bull, 0x3c5ef2cea28fa227ull,
                     0x5c28068f9d7183c1ull, 0x4c37780591954d4full, 0xc29f6e77f8126d5aull, 0xa8fe8a0cdef7edb1ull,
                     0x721b8d55b9e24fbdull, 0x855c43dff0139d4cull, 0x1be461ee4c9f95d5ull, 0x5c1a09542df5a61dull,
                     0xbabdc65a22cd387bull, 0xe98a2459a848e736ull, 0xdb5a6433f9585b9dull, 0x3c4858cb2b9db8b9ull,
                     0x09400855b067fe23ull, 0xae7030b085ee88e3ull, 0x37ae865540bfe6b1ull, 0x9ddb39617b31dc7full,
                     0x07e7b8e91341f180ull, 0x8542c6a178a0970full, 0xf421b959f6678caaull, 0x9ff3b0bc1d2aa610ull,
                     0x98d16955ee4f33eeull, 0x94ef0299de052494ull, 0x0b10542cb927e447ull, 0x7bd8c4f41077a0daull,
                     0x7d80be5ed6c950edull, 0x22de9fe9495584a1ull, 0xeea1eea56145790bull, 0xd6ee1bbfde75dd34ull,
                     0xc2c8e53593628f45ull, 0x18d3f3124c0791e8ull, 0x39d4de6da7d245c9ull, 0x77e666937e168ea1ull,
                     0x3474b09e0f7bc9c2ull, 0x229a0348b21273ccull, 0xc8b579edea76b8ceull, 0x610080b56aeb3a72ull,
                     0x4940fb6a15df61bfull, 0x7e18b570f315c520ull, 0x37675386499b6154ull, 0xc1eeb239c87bc4bcull,
                     0x2b46d3f2cdb2080dull, 0xbf127861054af8afull, 0x6a90fb52684bb8edull, 0x7b5212c3b18e4ed5ull,
                     0x4c0c19a46f6b75c3ull, 0x431af9fb242fea93ull, 0x4f5bbf79a373356aull, 0xe34c18fbf1e74e89ull,
                     0xbb62e0c6d12b0d9full, 0x5651a2a2c95c2739ull, 0x46e3d4797e6373caull, 0xcfaa2ff8135f4d8bull,
                     0x49955b45d4ace8cdull, 0x6292a2d4c0bd7530ull, 0x33795b7d09d49102ull, 0x632bb0af5f79f58aull,
                 }))
      << "MetaStock digests now:\n"
      << table << "\n\n";
}

}  // namespace
}  // namespace vantaro
