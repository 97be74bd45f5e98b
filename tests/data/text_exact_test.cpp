// The text readers give the same bars, bit for bit, as the line-by-line readers
// they replaced: each case is a generated file (whole, cut short, with bytes
// changed or inserted) loaded once, and its digest (bars, reported errors,
// messages, the request's dates and count, the event count up to an abort) is
// the one the earlier readers gave for the same file (a TradeStation Link file
// whose changed bytes make a price past the scale now gives the message for
// such prices, not an overflow report; a TradeStation Link year of four digits
// is taken as written and one of two digits goes through the two-digit-year
// setting in the first record too: TslTest.FourDigitYearsAreTakenAsWritten; a
// text file whose changed bytes make a
// volume past 32 bits loads its volumes in tenths; a text file whose changed
// bytes make a price past the scale gives that same message for such prices,
// not the overflow message: TextReaderTest.OverflowShowsItsOwnMessage; a file cut short inside
// its last line, or whose damage leaves its last line or record short of fields, gives no bar
// of that line, says it is cut short, and a TradeStation Link count takes the last date from
// the last whole record: CutTextFilesTest.OnlyWholeLinesAreChartedAndACutIsTold).
//
// The digests only guard the faster readers against drifting from the bars they gave: what the
// bars are is shown by the literal cases of text_test.cpp, tslink_test.cpp and telescan_test.cpp.
// A new digest list is pasted only with a named change of behaviour, listed above, and a literal
// case in those files that shows it; a digest that changed for no named reason is a fault of the
// reader, not of the list.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/vb.h"
#include "data/ascii_layouts.h"
#include "data/load_routines.h"
#include "fixtures.h"
#include "source_fixtures.h"
#include "test_support.h"

namespace vantaro {
namespace {

using fixtures::Bar;

// A small generator of our own, so the files never change with a library's.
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
  template <class T>
  void Value(const T& v) {
    Bytes(&v, sizeof v);
  }
  void Text(const std::string& t) {
    Value(t.size());
    Bytes(t.data(), t.size());
  }
};

uint64_t DigestOf(const PriceSeries& s, const PPV& ppv, const vantaro::testing::Recorder& rec) {
  Digest d;
  d.Value(s.BarCount());
  d.Bytes(s.D.data(), s.D.size() * sizeof(double));
  for (const auto* a : {&s.O, &s.H, &s.L, &s.C, &s.V}) d.Bytes(a->data(), a->size() * sizeof(int32_t));
  for (const auto& e : rec.errors) {
    d.Text(e.where);
    d.Value(e.number);
  }
  for (const auto& m : rec.messages) d.Text(m);
  for (int k : {PPVStartDate, PPVEndDate, PPVE}) d.Text(ppv[k].Text());
  if (rec.abortAfterEvents > 0) d.Value(rec.events);
  return d.h;
}

// Bytes the damage draws from: the separators, digits and letters the readers
// look at. (Exponent letters are left to the number tests: nearly every one
// overflows a price.)
constexpr char kAlphabet[] = ",,,\r\n\n\" :/0123456789..-+APM\t&H^";

// Case k's damage to a whole file: 0 none; 1 cut at a random byte; 2 a few
// bytes changed; 3 a few bytes inserted.
std::string Damaged(std::string text, int kind, Lcg& r) {
  if (text.empty()) return text;
  switch (kind) {
    case 1:
      text.resize(r.Below(text.size()));
      break;
    case 2:
      for (int i = 0; i < 6; ++i) text[r.Below(text.size())] = kAlphabet[r.Below(sizeof kAlphabet - 1)];
      break;
    case 3:
      for (int i = 0; i < 6; ++i) text.insert(r.Below(text.size()), 1, kAlphabet[r.Below(sizeof kAlphabet - 1)]);
      break;
    default:
      break;
  }
  return text;
}

std::vector<Bar> History(Lcg& r, int count, int minutes) {
  fixtures::HistoryOptions o;
  o.seed = r.Next();
  o.count = count;
  o.firstDate = fixtures::MakeDate(1995 + static_cast<int>(r.Below(30)), 1 + static_cast<int>(r.Below(12)), 3);
  o.startPrice = r.Below(4) == 0 ? 0.5 + r.Below(100) / 64.0 : 10 + r.Below(5000);
  o.tick = r.Below(3) == 0 ? 1.0 / 64 : 0.01;
  o.minutesPerBar = minutes;
  o.floorPrice = o.startPrice / 4;
  o.ceilingPrice = o.startPrice * 4;
  return fixtures::GenerateHistory(o);
}

void WriteText(const std::string& path, const std::string& text) {
  fixtures::WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

class TextExactTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadRoutines::ASCIITypeTable.clear();
    AppServices().appPath = [this] { return app.path().substr(0, app.path().size() - 1); };
  }
  void TearDown() override { LoadRoutines::ASCIITypeTable.clear(); }
  // Loads the request (through the dispatcher, as the Open window does) and
  // digests it.
  uint64_t Run(PPV ppv, int abortAfter) {
    rec.errors.clear();
    rec.messages.clear();
    rec.events = 0;
    rec.abortAfterEvents = abortAfter;
    LoadRoutines::LoadAbort = false;
    PriceSeries s;
    LoadRoutines::LoadFile(ppv, s, 1);
    return DigestOf(s, ppv, rec);
  }
  static PPV Request(const std::string& tag, const std::string& folder, const std::string& file, const char* period) {
    PPV ppv;
    ppv[PPVFormat] = tag;
    ppv[PPVSecurity] = "X";
    ppv[PPVFilePath] = folder;
    ppv[PPVFilename] = file;
    ppv[PPVLoadPeriods] = 0;
    ppv[PPVTimePeriod] = period;
    ppv[PPVNumberofPeriods] = 1;
    return ppv;
  }
  // Compares the digests with the table; a mismatch prints the whole table as
  // it now is.
  static void Expect(const std::vector<uint64_t>& got, const std::vector<uint64_t>& want, const char* name) {
    std::string table;
    for (size_t i = 0; i < got.size(); ++i) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "0x%016llxull,%s", static_cast<unsigned long long>(got[i]),
                    i % 3 == 2 ? "\n" : " ");
      table += buf;
    }
    EXPECT_EQ(got, want) << name << " digests now:\n" << table;
  }
  vantaro::testing::Recorder rec;
  vantaro::testing::TempFolder dir, app;
};

TEST_F(TextExactTest, TradeStationLinkExports) {
  Lcg r{18};
  std::vector<uint64_t> got;
  for (int k = 0; k < 48; ++k) {
    const std::vector<Bar> bars = History(r, 1 + static_cast<int>(r.Below(300)), k % 2 ? 1 : 30);
    std::string text = fixtures::TslText("ES", bars, k % 4 == 1);
    // Times and dates in the other forms the exports hold.
    if (k % 6 == 5)
      for (size_t p = text.find(",09:"); p != std::string::npos; p = text.find(",09:", p + 1))
        text.replace(p, 4, ",9:");
    if (k % 8 == 3)
      for (size_t p = text.find(":3"); p != std::string::npos; p = text.find(":3", p + 1)) text.insert(p + 3, ":07");
    WriteText(dir.File("ES.EWO"), Damaged(text, k % 4, r));
    PPV ppv = Request("TSL", dir.path(), "ES.EWO", "n");
    ppv[PPVE] = k % 3 == 0 ? Variant(0) : Variant(static_cast<double>(bars.size() + r.Below(3)));
    got.push_back(Run(ppv, 0));
  }
  Expect(got,
         {
             0xbc2d70afdd281ac0ull, 0x74ee5aac9094f5eeull, 0x3bc1e024feeb1dacull, 0x9082df40a201640bull,
             0xd623ac7e3659f530ull, 0x6b777ef0fd73e22eull, 0xe6847500022e73f4ull, 0x21007024ef8bdba8ull,
             0x8975d785f64aed59ull, 0xf000c587f3ba8107ull, 0x3bbe5e24fee80aefull, 0x09acc6cce8010396ull,
             0xcbdb060be431f538ull, 0xb124b4451bc6e374ull, 0x25110d33c14e1a6dull, 0x81c85014712e6902ull,
             0x92489f07031def78ull, 0x6225dd5ae5f5f37full, 0x5a60cd53628557e9ull, 0x3bd2e224fef99445ull,
             0x202e78fb32a4283bull, 0x2785b0ef4ec81f0aull, 0x3be76424ff0b1a35ull, 0x3bc56d24feee431aull,
             0x4fdb95fa6dd7006cull, 0x6248dd4cf8c94316ull, 0x32b8423a2a4f695aull, 0x3aa81a26ab844ecbull,
             0x8e5cb946c0059d8aull, 0x2de6b122c3d8ba12ull, 0x5b4b622452b0f5c6ull, 0x0980c4cce7dbc545ull,
             0xd3b5f1f3967f1428ull, 0xd5f888ef799abd47ull, 0x3bc1de24feeb1a46ull, 0x92a486f1cb6afa17ull,
             0x626a8dc2ee1102f6ull, 0xcf7c652ed03de7b2ull, 0x20e17524ef713398ull, 0x93174830d16d0699ull,
             0xb96b5a03a8833f04ull, 0x4e394cc6f8e7c32cull, 0x00cc4e3f0d442f4dull, 0x20ebf424ef7a5feaull,
             0xadfb195296a77103ull, 0x0f9ee43bb6431dffull, 0x02d233fbc98764d6ull, 0x3bd2e624fef99b11ull,
         },
         "TSL");
}

// Times and dates at the edges of their forms, each in a file of its own.
TEST_F(TextExactTest, TradeStationLinkTimesAndDates) {
  const char* times[] = {"09:31",     "9:31",   "9:31:07",    "09:31:59",    "23:59",   "24:00", "23:60",   "9:5",
                         "09:5",      "009:31", "9:31:60",    "12:00 PM",    "12:00AM", "1:2:3", " 09:31 ", "0931",
                         "2400",      "931",    "9:31:07:01", "9.31",        ":31",     "9:",    "ab:cd",   "",
                         "\"09:31\"", "00:00",  "0:00:00",    "12:30:15 pm", "7:05 a"};
  const char* dates[] = {"02/01/2015", "2/01/2015", "02/1/2015",  "31/12/1999", "29/02/2001", "00/01/2015",
                         "02/13/2015", "02/01/15",  "02-01-2015", "",           "ab/cd/efgh", "02/01/0099"};
  std::vector<uint64_t> got;
  for (const char* t : times)
    for (const char* d : {dates[0], dates[1]}) {
      const std::string line = std::string("ES,") + d + "," + t + ",10.5,11,10,10.25,100\r\n";
      WriteText(dir.File("ES.EWO"), line + line);
      got.push_back(Run(Request("TSL", dir.path(), "ES.EWO", "n"), 0));
    }
  for (const char* d : dates) {
    const std::string line = std::string("ES,") + d + ",10:00,10.5,11,10,10.25,100\r\n";
    WriteText(dir.File("ES.EWO"), line + "ES,02/01/2015,10:01,10.5,11,10,10.25,100\r\n" + line);
    got.push_back(Run(Request("TSL", dir.path(), "ES.EWO", "n"), 0));
  }
  Expect(got,
         {
             0x04077bcd282c3a76ull, 0x04077bcd282c3a76ull, 0x04077bcd282c3a76ull, 0x04077bcd282c3a76ull,
             0x47394df60a5c773eull, 0x47394df60a5c773eull, 0x3a280088236c480eull, 0x3a280088236c480eull,
             0x8a15e9838d645edaull, 0x8a15e9838d645edaull, 0x1e83ef478a8015d7ull, 0x1e83ef478a8015d7ull,
             0x1e83ef478a8015d7ull, 0x1e83ef478a8015d7ull, 0x1d289b221a6ad146ull, 0x1d289b221a6ad146ull,
             0x1d289b221a6ad146ull, 0x1d289b221a6ad146ull, 0x04077bcd282c3a76ull, 0x04077bcd282c3a76ull,
             0x1e83ef478a8015d7ull, 0x1e83ef478a8015d7ull, 0xd9e75800bd9e948aull, 0xd9e75800bd9e948aull,
             0x6304fbaa6616498aull, 0x6304fbaa6616498aull, 0x8033888e8444bc32ull, 0x8033888e8444bc32ull,
             0x04077bcd282c3a76ull, 0x04077bcd282c3a76ull, 0x04077bcd282c3a76ull, 0x04077bcd282c3a76ull,
             0x1e83ef478a8015d7ull, 0x1e83ef478a8015d7ull, 0x04077bcd282c3a76ull, 0x04077bcd282c3a76ull,
             0x1e83ef478a8015d7ull, 0x1e83ef478a8015d7ull, 0x1e83ef478a8015d7ull, 0x1e83ef478a8015d7ull,
             0x1e83ef478a8015d7ull, 0x1e83ef478a8015d7ull, 0x932b10c7eb015adaull, 0x932b10c7eb015adaull,
             0x1e83ef478a8015d7ull, 0x1e83ef478a8015d7ull, 0x6304fbaa6616498aull, 0x6304fbaa6616498aull,
             0x04077bcd282c3a76ull, 0x04077bcd282c3a76ull, 0x6304fbaa6616498aull, 0x6304fbaa6616498aull,
             0x6304fbaa6616498aull, 0x6304fbaa6616498aull, 0xf5ce2c0975796456ull, 0xf5ce2c0975796456ull,
             0xb172a4b672c62b8aull, 0xb172a4b672c62b8aull, 0xd636a1d6537923b3ull, 0xd636a1d6537923b3ull,
             0xd636a1d6537923b3ull, 0x787f91e3bbb9c6bbull, 0xdc2b19715e0bf96full, 0xb2cf9381710ad7dbull,
             0xfe65b3c59ce295c3ull, 0xd636a1d6537923b3ull, 0xd636a1d6537923b3ull, 0xd50de4b72a251797ull,
             0xd50de4b72a251797ull, 0x6af4bcb56a8969efull,
         },
         "TSL times");
}

TEST_F(TextExactTest, TextFilesInEveryLayout) {
  Lcg r{1818};
  std::vector<uint64_t> got;
  for (int k = 0; k < 60; ++k) {
    fixtures::TextLayout l;
    l.folder = dir.path();
    static const int kFormats[] = {0, 1, 2, 3, 4, 5, 7};
    l.dateFormat = kFormats[k % 7];
    l.timeFormat = static_cast<int>(r.Below(2));
    l.delimiter = static_cast<int>(r.Below(3));
    l.merge = r.Below(2) == 0;
    l.startRow = 1 + static_cast<int>(r.Below(3));
    const bool intraday = r.Below(2) == 0;
    l.kinds = intraday ? std::vector<int>{1, 2, 3, 4, 5, 6, 7} : std::vector<int>{1, 3, 4, 5, 6, 7};
    if (r.Below(4) == 0) l.kinds = {0, 1, 6, 7, 3};
    const std::vector<Bar> bars = History(r, 1 + static_cast<int>(r.Below(300)), intraday ? 15 : 0);
    std::vector<std::string> header;
    for (int h = 1; h < l.startRow; ++h) header.push_back("Date,Time,Open,High,Low,Close,Volume");
    const std::string text = fixtures::TextPriceFile(l, bars, k % 5 == 4 ? "\n" : "\r\n", header);
    LoadRoutines::ASCIITypeTable.assign(1, fixtures::TextLayoutRow(l));
    WriteText(dir.File("x.txt"), Damaged(text, k % 4, r));
    PPV ppv = Request("ASCII", dir.path(), "x.txt", intraday ? "n" : "d");
    ppv[PPVE] = "0";
    if (k % 10 == 7) ppv[PPVEndDate] = Variant::Date(bars[bars.size() / 2].date);
    got.push_back(Run(ppv, k % 9 == 8 ? 1 + static_cast<int>(r.Below(400)) : 0));
  }
  Expect(got,
         {
             0x7514e82b6c55b51eull, 0x6b6b55763c9b348aull, 0x100d279711d4afc7ull, 0x1cb0ebc260a99d59ull,
             0xbfd8ad824dac8898ull, 0x4a60353e5fc35eb0ull, 0xe5d6bed6e1ff0a9dull, 0xcd9797d8340f2abfull,
             0x0e5d5ccb4003b15eull, 0xb32a3f14e70f0aefull, 0xed7f331a07143029ull, 0x1252e329868cb3daull,
             0x9846ccda06bd10d2ull, 0xb32a3f14e70f0aefull, 0x100d279711d4afc7ull, 0xf76d95ad221f9ca9ull,
             0xebabbb2328f1b157ull, 0xcfb29a1838c690b8ull, 0x5a08ef4f369148d2ull, 0xb90889020e50e29cull,
             0x79dad03b8e807e47ull, 0xdbd5800b4ea2a3d8ull, 0x100d279711d4afc7ull, 0x3f56c3e9b57f5d02ull,
             0xf064f387e4a1c920ull, 0x2dd257cb5440c8adull, 0x2c189c57f4e4fb1bull, 0xb3a4e4ed4440686full,
             0x2f3d2ffd2f26cacaull, 0xef353812d79fc764ull, 0x100d279711d4afc7ull, 0x9947937f1098d3a6ull,
             0x662bcf35ee43d9a4ull, 0x7388f82013b60245ull, 0x100d279711d4afc7ull, 0x65e3d5803338119aull,
             0x98b5c3f9a76dacadull, 0xa0d32df845320f5full, 0x23e38dc34cbda483ull, 0xd2b56329520f9ee8ull,
             0xf258d5c146d50084ull, 0xf71d9f32d1a4d44eull, 0x100d279711d4afc7ull, 0xc8944e52ae814384ull,
             0xa5594e58f4ad3854ull, 0x73fe2804ecd50754ull, 0x049652569d07a5f5ull, 0xe85dc3599f27a986ull,
             0xeb8a19852ecf9076ull, 0xa6fb197402eb73ecull, 0xe2b4234d1c256ba6ull, 0xdf868c8e8990a9d8ull,
             0x8dfa00aa68184c38ull, 0xbe0187a30754b5cfull, 0x1e6cda0dd925d24dull, 0x78e95527e91f6c49ull,
             0xb7855ee826eb7147ull, 0xd1cb406356b058c0ull, 0x6672837dd5e96f5cull, 0x2309816016d240fbull,
         },
         "ASCII");
}

TEST_F(TextExactTest, TelescanReports) {
  Lcg r{8118};
  std::vector<uint64_t> got;
  for (int k = 0; k < 40; ++k) {
    std::vector<Bar> bars = History(r, 1 + static_cast<int>(r.Below(300)), 0);
    for (Bar& b : bars)
      if (fixtures::MakeDate(2029, 12, 31) < b.date) b.date -= 36000;
    const std::string text = fixtures::TelescanText("X Corp", "X", bars);
    WriteText(dir.File("x.hqt"), Damaged(text, k % 4, r));
    PPV ppv = Request("TS", dir.path(), "x.hqt", "d");
    if (k % 10 == 7) ppv[PPVEndDate] = Variant::Date(bars[bars.size() / 2].date);
    got.push_back(Run(ppv, k % 9 == 8 ? 1 + static_cast<int>(r.Below(300)) : 0));
  }
  Expect(got,
         {
             0xfda4c5cd4c2af9c1ull, 0xecffee3300e52ec8ull, 0x9aef5ca0845d0429ull, 0x970ffc7469436974ull,
             0x27a0f5e1e0be1a02ull, 0x481a52cb06432423ull, 0x9fe998f9738f9962ull, 0xba2f57819e1a113aull,
             0x8888401f57402089ull, 0x3c5409f916b22b74ull, 0x94a05f9ab0e9696dull, 0x94a05f9ab0e9696dull,
             0x5ccee1c640ed6719ull, 0x481a52cb06432423ull, 0x12348e77979bae6full, 0x94a05f9ab0e9696dull,
             0x6a0e5c2386243332ull, 0x73bbd753250cb959ull, 0x5cd540c43f545586ull, 0x94a05f9ab0e9696dull,
             0xbdaa1a3f25de6dcbull, 0x6eff9193da1ffd9cull, 0x548b6ce22a3f3b9eull, 0xc7087b5fd5c62f72ull,
             0x64da468890b9154dull, 0xf63c8e8a1710b210ull, 0x0d77fbee28590f27ull, 0xbfa7f92a6ceac934ull,
             0xa73df8f9f39145afull, 0xf52324857884edbcull, 0x94a05f9ab0e9696dull, 0x94a05f9ab0e9696dull,
             0xb46f1ab6309165eeull, 0x8702049bf5fde2f8ull, 0x94a05f9ab0e9696dull, 0x386d1241ebadca72ull,
             0xf51d5d2502cc55c4ull, 0x78acd004405dde2bull, 0x94a05f9ab0e9696dull, 0xb3eda8f520b27297ull,
         },
         "Telescan");
}

}  // namespace
}  // namespace vantaro
