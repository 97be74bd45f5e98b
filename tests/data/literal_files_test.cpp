// Price files written byte by byte from their formats' layouts, without the fixture writers:
// every offset, width, byte order and number form below is spelt out here (the Microsoft reals
// as literal bytes), so that a reader and a writer that share one misreading cannot agree on it
// unseen. Each folder is scanned, its rows turned into load requests as the Open window turns
// them, loaded through the dispatcher and range-selected; the test checks the listed columns,
// the bars in the reader's scale and the prices the chart shows. File names are written in
// other letter cases than the lists name them, as copies between systems leave them.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "common/file_list.h"
#include "common/ppv.h"
#include "common/price_series.h"
#include "common/settings.h"
#include "common/vb.h"
#include "data/ascii_layouts.h"
#include "data/load_routines.h"
#include "data/readers/kvs_format.h"
#include "pipeline_test_support.h"
#include "selection/grid_model.h"
#include "selection/load_request.h"

namespace vantaro {
namespace {

// A file's bytes, poked at the offsets of its layout.
struct Poke {
  std::vector<uint8_t> b;
  explicit Poke(size_t size, uint8_t fill = 0) : b(size, fill) {}
  void At(size_t off, std::initializer_list<uint8_t> bytes) {
    for (uint8_t x : bytes) b.at(off++) = x;
  }
  void Text(size_t off, const std::string& t) {
    for (char c : t) b.at(off++) = static_cast<uint8_t>(c);
  }
  void U16(size_t off, uint32_t v) { At(off, {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>((v >> 8) & 0xFF)}); }
  void U32(size_t off, uint32_t v) {
    U16(off, v & 0xFFFF);
    U16(off + 2, v >> 16);
  }
  void F32(size_t off, float x) { U32(off, std::bit_cast<uint32_t>(x)); }
  void Write(const std::filesystem::path& path) const {
    std::filesystem::create_directories(path.parent_path());
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
  }
};

void WriteText(const std::filesystem::path& path, const std::string& text) {
  Poke p(text.size());
  p.Text(0, text);
  p.Write(path);
}

// Microsoft reals of the numbers the files below hold, byte 1 first (exponent last, biased 129,
// sign in the top bit of the third byte).
namespace mbf {
constexpr std::initializer_list<uint8_t> k3 = {0x00, 0x00, 0x40, 0x82};
constexpr std::initializer_list<uint8_t> k4 = {0x00, 0x00, 0x00, 0x83};
constexpr std::initializer_list<uint8_t> k11 = {0x00, 0x00, 0x30, 0x84};
constexpr std::initializer_list<uint8_t> k11_5 = {0x00, 0x00, 0x38, 0x84};
constexpr std::initializer_list<uint8_t> k12 = {0x00, 0x00, 0x40, 0x84};
constexpr std::initializer_list<uint8_t> k12_25 = {0x00, 0x00, 0x44, 0x84};
constexpr std::initializer_list<uint8_t> k12_5 = {0x00, 0x00, 0x48, 0x84};
constexpr std::initializer_list<uint8_t> k13 = {0x00, 0x00, 0x50, 0x84};
constexpr std::initializer_list<uint8_t> k13_25 = {0x00, 0x00, 0x54, 0x84};
constexpr std::initializer_list<uint8_t> k100_5 = {0x00, 0x00, 0x49, 0x87};
constexpr std::initializer_list<uint8_t> k101 = {0x00, 0x00, 0x4A, 0x87};
constexpr std::initializer_list<uint8_t> k101_5 = {0x00, 0x00, 0x4B, 0x87};
constexpr std::initializer_list<uint8_t> k101_75 = {0x00, 0x80, 0x4B, 0x87};
constexpr std::initializer_list<uint8_t> k102 = {0x00, 0x00, 0x4C, 0x87};
constexpr std::initializer_list<uint8_t> k102_5 = {0x00, 0x00, 0x4D, 0x87};
constexpr std::initializer_list<uint8_t> k300 = {0x00, 0x00, 0x16, 0x89};
constexpr std::initializer_list<uint8_t> k12000 = {0x00, 0x80, 0x3B, 0x8E};
constexpr std::initializer_list<uint8_t> k12001 = {0x00, 0x84, 0x3B, 0x8E};
constexpr std::initializer_list<uint8_t> k15000 = {0x00, 0x60, 0x6A, 0x8E};
constexpr std::initializer_list<uint8_t> k93000 = {0x00, 0xA4, 0x35, 0x91};  // 09:30:00
constexpr std::initializer_list<uint8_t> k93500 = {0x00, 0x9E, 0x36, 0x91};  // 09:35:00
constexpr std::initializer_list<uint8_t> k990105 = {0x90, 0xB9, 0x71, 0x94};
constexpr std::initializer_list<uint8_t> k990106 = {0xA0, 0xB9, 0x71, 0x94};
constexpr std::initializer_list<uint8_t> k991231 = {0xF0, 0xFF, 0x71, 0x94};
constexpr std::initializer_list<uint8_t> k1000103 = {0x70, 0x2A, 0x74, 0x94};  // 3 Jan 2000, CYYMMDD
}  // namespace mbf

struct Want {
  double date;
  double o, h, l, c;  // prices as the chart shows them
  int32_t v;
};

class LiteralFilesTest : public testing::PipelineTest {
 protected:
  void SetUp() override {
    PipelineTest::SetUp();
    root = appDir / "data";
    LoadRoutines::RetrieveDateRange = true;
  }
  void TearDown() override {
    LoadRoutines::RetrieveDateRange = false;
    PipelineTest::TearDown();
  }
  std::filesystem::path Folder(const std::string& name) { return root / name; }

  // The folder scanned as the Open window scans it.
  FileList Scan(const std::filesystem::path& folder) {
    std::string f = folder.string();
    FileList list;
    LoadRoutines::LoadDIR(f, list);
    return list;
  }

  // Row r of a scan loaded with "Load all" in days, as the Open window loads it: the raw bars
  // the reader returns, then the series the chart gets.
  void Load(const FileList& list, int r, PriceSeries& raw, PriceSeries& shown, PPV& request, int compression = kDay) {
    GridModel grid;
    grid.AppendFileList(list);
    ASSERT_LE(r, grid.RowCount());
    LoadOptions options;
    options.loadOption = kLoadAll;
    options.compression = compression;
    FillLoadRequest(grid.Row(r), options, DateSerial(2026, 12, 27), request);
    LoadRoutines::LoadFile(request, raw, 0);
    shown = raw;
    if (shown.UBoundC() > 1) LoadRoutines::SelectData(request, shown);
  }

  static void ExpectBars(const PriceSeries& s, const PPV& request, const std::vector<Want>& want) {
    ASSERT_EQ(s.BarCount(), static_cast<int32_t>(want.size()));
    const double divisor = request[PPVPriceDivisor].ValOf();
    ASSERT_GT(divisor, 0);
    for (size_t i = 0; i < want.size(); ++i) {
      const auto k = static_cast<size_t>(i + 1);
      EXPECT_NEAR(s.D[k], want[i].date, 1e-6) << "bar " << k << ": " << FormatDateDMY(s.D[k]);
      EXPECT_DOUBLE_EQ(s.O[k] / divisor, want[i].o) << "bar " << k;
      EXPECT_DOUBLE_EQ(s.H[k] / divisor, want[i].h) << "bar " << k;
      EXPECT_DOUBLE_EQ(s.L[k] / divisor, want[i].l) << "bar " << k;
      EXPECT_DOUBLE_EQ(s.C[k] / divisor, want[i].c) << "bar " << k;
      EXPECT_EQ(s.V[k], want[i].v) << "bar " << k;
    }
  }
  // The bars in the reader's own scale (price x 10000, unless the source keeps another).
  static void ExpectRaw(const PriceSeries& s, size_t k, double date, int32_t o, int32_t h, int32_t l, int32_t c,
                        int32_t v) {
    ASSERT_GE(s.BarCount(), static_cast<int32_t>(k));
    EXPECT_NEAR(s.D[k], date, 1e-6) << FormatDateDMY(s.D[k]);
    EXPECT_EQ(s.O[k], o);
    EXPECT_EQ(s.H[k], h);
    EXPECT_EQ(s.L[k], l);
    EXPECT_EQ(s.C[k], c);
    EXPECT_EQ(s.V[k], v);
  }
  void ExpectQuiet() {
    EXPECT_TRUE(messages.empty()) << messages.front().prompt;
    EXPECT_TRUE(reports.empty()) << reports.front().where;
  }

  std::filesystem::path root;
};

// The columns a list builder fills, by column number.
void ExpectColumns(const FileListRow& row, std::initializer_list<std::pair<size_t, std::string>> columns) {
  for (const auto& [column, text] : columns) EXPECT_EQ(row[column], text) << "column " << column;
}

// A Telescan report of ACME TELESCAN (symbol ACMT): the preamble that names it, padded with
// lines of blanks past the first 5000 characters, the column titles, the separator, then `data`.
std::string TelescanReport(const std::string& data) {
  std::string report = "TELESCAN\r\nResult Data\r\nAnalysis of:   ACME TELESCAN - ACMT - Daily\r\n";
  while (report.size() < 5100) report += std::string(60, ' ') + "\r\n";
  report += "DATE          OPEN      HIGH       LOW     CLOSE         VOLUME\r\n" + std::string(63, '-') + "\r\n";
  return report + data;
}

// The line of ASCIIDef.txt of a layout for the .txt files of `folder` (no sub-folders) whose
// columns are date, open, high, low, close and volume, times as hhmm.
std::string DatedLayoutLine(const std::filesystem::path& folder, int delimiter, int startRow, int merge,
                            int dateFormat) {
  const auto quoted = [](int v) { return "\"" + std::to_string(v) + "\","; };
  return "\"txt\",\"/\",\"" + folder.string() + "\",\"0\",\"1\",\"3\",\"4\",\"5\",\"6\",\"7\",\"0\",\"0\",\"0\",\"0\"," +
         quoted(delimiter) + quoted(startRow) + quoted(merge) + quoted(dateFormat) + "\"1\"\r\n";
}

double Day(int y, int m, int d) { return DateSerial(y, m, d); }
double Minute(int y, int m, int d, int hh, int mm) { return DateSerial(y, m, d) + TimeSerial(hh, mm, 0); }

TEST_F(LiteralFilesTest, MetaStockIndexAndDailyAndIntradayRecords) {
  const auto dir = Folder("ms");
  // MASTER: a 53-byte header with the entry count, then one 53-byte entry per security.
  Poke master(53 * 3);
  master.U16(0, 2);
  master.U16(2, 2);
  for (size_t e : {53u, 106u}) {
    master.At(e + 1, {0x65, 0x00});  // file type
    master.Text(e + 7, std::string(16, ' '));
    master.Text(e + 36, std::string(14, ' '));
  }
  master.At(53 + 0, {1});
  master.At(53 + 3, {28, 7});  // record length, fields per record
  master.Text(53 + 7, "ACME CORP");
  master.At(53 + 25, mbf::k991231);
  master.At(53 + 29, mbf::k1000103);
  master.Text(53 + 33, "D");
  master.Text(53 + 36, "ACME");
  master.At(106 + 0, {2});
  master.At(106 + 3, {32, 8});
  master.Text(106 + 7, "ACME 5 MIN");
  master.At(106 + 25, mbf::k1000103);
  master.At(106 + 29, mbf::k1000103);
  master.Text(106 + 33, "I");
  master.Text(106 + 36, "ACME5");
  master.Write(dir / "Master");

  // F1.DAT: record 0 holds the last record number (records + 1) at offset 2; then date, open,
  // high, low, close, volume, open interest.
  Poke f1(28 * 3);
  f1.U16(2, 3);
  f1.At(28 + 0, mbf::k991231);
  f1.At(28 + 4, mbf::k12_5);
  f1.At(28 + 8, mbf::k13_25);
  f1.At(28 + 12, mbf::k12);
  f1.At(28 + 16, mbf::k13);
  f1.At(28 + 20, mbf::k15000);
  f1.At(28 + 24, mbf::k300);
  f1.At(56 + 0, mbf::k1000103);
  f1.At(56 + 4, mbf::k13);
  f1.At(56 + 8, mbf::k13_25);
  f1.At(56 + 12, mbf::k12_25);
  f1.At(56 + 16, mbf::k12_5);
  f1.At(56 + 20, mbf::k12000);
  f1.At(56 + 24, mbf::k300);
  f1.Write(dir / "f1.dat");

  // F2.DAT: eight fields, date, time (HHMMSS), open, high, low, close, volume, open interest.
  Poke f2(32 * 3);
  f2.U16(2, 3);
  for (size_t r : {32u, 64u}) {
    f2.At(r + 0, mbf::k1000103);
    f2.At(r + 8, mbf::k11_5);
    f2.At(r + 16, mbf::k11);
    f2.At(r + 24, mbf::k300);
  }
  f2.At(32 + 4, mbf::k93000);
  f2.At(32 + 12, mbf::k12);
  f2.At(32 + 20, mbf::k11_5);
  f2.At(64 + 4, mbf::k93500);
  f2.At(64 + 12, mbf::k12_25);
  f2.At(64 + 20, mbf::k12);
  f2.Write(dir / "F2.DAT");

  const FileList list = Scan(dir);
  ASSERT_EQ(list.RowCount(), 2);
  ExpectColumns(list.Row(1), {{1, "ACME CORP       "},
                              {2, "D"},
                              {4, "ACME          "},
                              {5, "31-Dec-1999"},
                              {6, "03-Jan-2000"},
                              {8, "MS"},
                              {9, "F1.DAT"},
                              {10, "7"}});
  ExpectColumns(list.Row(2), {{2, "I"}, {9, "F2.DAT"}, {10, "8"}});

  PriceSeries raw, shown;
  PPV request;
  Load(list, 1, raw, shown, request);
  ExpectRaw(raw, 1, Day(1999, 12, 31), 125000, 132500, 120000, 130000, 15000);
  ExpectRaw(raw, 2, Day(2000, 1, 3), 130000, 132500, 122500, 125000, 12000);
  ExpectBars(shown, request,
             {{Day(1999, 12, 31), 12.5, 13.25, 12, 13, 15000}, {Day(2000, 1, 3), 13, 13.25, 12.25, 12.5, 12000}});

  Load(list, 2, raw, shown, request, kMinute);
  ExpectBars(
      shown, request,
      {{Minute(2000, 1, 3, 9, 30), 11.5, 12, 11, 11.5, 300}, {Minute(2000, 1, 3, 9, 35), 11.5, 12.25, 11, 12, 300}});
  ExpectQuiet();
}

TEST_F(LiteralFilesTest, CsiIndexAndRecordsOfDecimalAndFractionalPriceCodes) {
  const auto dir = Folder("csi");
  // QMASTER: 64-byte text records, no header, ended by a record tagged 9999.
  Poke q(64 * 3, ' ');
  // Tag, name, kind letter, expiry month and year, price code, short symbol and its selector,
  // symbol, status ("0": listed).
  const auto entry = [&](size_t o, const char* tag, const char* name, const char* kind, const char* code) {
    q.Text(o, tag);
    q.Text(o + 4, name);
    q.Text(o + 24, kind);
    q.Text(o + 25, "0399");
    q.Text(o + 29, code);
    q.Text(o + 51, "0");
  };
  entry(0, "   1", "ACME CSI", "S", " 2");
  q.Text(45, "ACMECS");
  entry(64, "   2", "T-BOND", "F", "-4");
  q.Text(64 + 36, "USC");
  q.Text(64 + 45, "XXXXXX");
  q.Text(128, "9999");
  q.Write(dir / "qmaster");

  // F001.DTA: 32-byte records; the header's MBF at offset 4 is the last record's number.
  // Record: MBF date YYMMDD, flag (9: no bar), four 16-bit prices, volume counts A and B of
  // 24 bits, and the prices' bits 16 and 17 in the byte at offset 29.
  const auto record = [](Poke& p, size_t o, std::initializer_list<uint8_t> date, uint8_t flag,
                         std::initializer_list<uint32_t> prices, uint32_t a, uint32_t b) {
    p.At(o, date);
    p.At(o + 4, {flag});
    size_t at = o + 5;
    int shift = 6;
    uint8_t top = 0;
    for (uint32_t raw : prices) {
      p.U16(at, raw & 0xFFFF);
      top = static_cast<uint8_t>(top | ((raw >> 16) << shift));
      at += 2;
      shift -= 2;
    }
    p.At(o + 29, {top});
    p.At(o + 17,
         {static_cast<uint8_t>(a & 0xFF), static_cast<uint8_t>((a >> 8) & 0xFF), static_cast<uint8_t>(a >> 16)});
    p.At(o + 23,
         {static_cast<uint8_t>(b & 0xFF), static_cast<uint8_t>((b >> 8) & 0xFF), static_cast<uint8_t>(b >> 16)});
  };
  Poke f1(32 * 4);
  f1.At(4, mbf::k4);
  record(f1, 32, mbf::k990105, 0, {12345, 12400, 12300, 12380}, 69999, 6);
  record(f1, 64, mbf::k990105, 9, {1, 1, 1, 1}, 1, 1);
  record(f1, 96, mbf::k990106, 0, {200000, 200100, 131100, 65600}, 70000, 0);  // bits 16-17: 3, 3, 2, 1
  f1.Write(dir / "f001.dta");
  // F002.DTA, price code -4: the last two digits of a raw price are 64ths.
  Poke f2(32 * 3);
  f2.At(4, mbf::k3);
  record(f2, 32, mbf::k990105, 0, {9817, 9900, 9816, 9832}, 100, 0);
  record(f2, 64, mbf::k990106, 0, {9832, 9840, 9800, 9808}, 200, 0);
  f2.Write(dir / "F002.DTA");

  const FileList list = Scan(dir);
  ASSERT_EQ(list.RowCount(), 2);
  ExpectColumns(list.Row(1), {{1, "ACME CSI"},
                              {2, "S"},
                              {3, "03/99"},
                              {4, "ACMECS"},
                              {5, "05-Jan-1999"},
                              {6, "06-Jan-1999"},
                              {9, "F001.DTA"},
                              {10, " 2"}});
  ExpectColumns(list.Row(2), {{4, "US"}, {9, "F002.DTA"}, {10, "-4"}});

  PriceSeries raw, shown;
  PPV request;
  Load(list, 1, raw, shown, request);
  // The decimal codes keep the file's whole numbers; the divisor of the code makes them prices.
  ASSERT_EQ(raw.BarCount(), 2);
  ExpectRaw(raw, 1, Day(1999, 1, 5), 12345, 12400, 12300, 12380, 70005);
  ExpectRaw(raw, 2, Day(1999, 1, 6), 200000, 200100, 131100, 65600, 70000);
  EXPECT_EQ(Settings().GetSetting("NonDecimal", "ACME CSI", "?"), "0");
  ASSERT_EQ(shown.BarCount(), 2);
  EXPECT_EQ(request[PPVPriceDivisor].ValOf(), 100);
  EXPECT_EQ(shown.O[1], 12345);
  EXPECT_EQ(shown.C[1], 12380);
  EXPECT_EQ(shown.H[2], 200100);

  Load(list, 2, raw, shown, request);
  ExpectRaw(raw, 1, Day(1999, 1, 5), 98265625, 99000000, 98250000, 98500000, 100);
  EXPECT_EQ(Settings().GetSetting("NonDecimal", "T-BOND", "?"), "64");
  ExpectBars(shown, request,
             {{Day(1999, 1, 5), 98.265625, 99, 98.25, 98.5, 100}, {Day(1999, 1, 6), 98.5, 98.625, 98, 98.125, 200}});
  ExpectQuiet();
}

TEST_F(LiteralFilesTest, AiqIndexHeaderAndPackedAndWholeUnitRecords) {
  const auto dir = Folder("aiq");
  // The 128-byte header that TicList.Dat and the price file share: symbol, name, kind letters,
  // the selector text, "ZAIQZ", the first and the last day (days after 31 Dec 1979).
  const auto header = [](Poke& p, const std::string& symbol, const std::string& name, const char* kind) {
    p.Text(0, symbol);
    p.Text(8, name);
    p.Text(43, kind);
    p.Text(56, "0       ");
    p.Text(67, "ZAIQZ");
    p.U16(72, 6575);  // Wednesday 31 December 1997
    p.U16(74, 6577);  // Friday 2 January 1998
  };
  Poke index(256);
  header(index, "IBM", "INTL BUS MACH", "SD");
  Poke second(128);
  header(second, "XYZ", "XYZ WHOLE UNITS", "SI");
  std::copy(second.b.begin(), second.b.end(), index.b.begin() + 128);
  index.Write(dir / "TICLIST.DAT");

  // Kind letters S and D: 16-byte records from byte 1024, each price a 16-bit whole part and a
  // fraction byte, then the volume.
  Poke ibm(1024 + 3 * 16);
  header(ibm, "IBM", "INTL BUS MACH", "SD");
  const auto packed = [&](size_t o, std::initializer_list<std::pair<int, int>> prices, uint32_t volume) {
    size_t at = o;
    for (auto [w, b] : prices) {
      ibm.U16(at, static_cast<uint32_t>(w));
      ibm.At(at + 2, {static_cast<uint8_t>(b)});
      at += 3;
    }
    ibm.U32(o + 12, volume);
  };
  packed(1024, {{23, 25}, {23, 75}, {22, 75}, {23, 50}}, 50000);
  packed(1040, {{23, 50}, {24, 0}, {23, 25}, {23, 75}}, 60000);
  packed(1056, {{23, 75}, {24, 25}, {23, 50}, {24, 0}}, 70000);
  ibm.Write(dir / "ibm.dta");
  // Kind letters S and I: 20-byte records in blocks of 25, prices in whole units.
  Poke xyz(1024 + 512);
  header(xyz, "XYZ", "XYZ WHOLE UNITS", "SI");
  for (int i = 0; i < 3; ++i) {
    const size_t o = 1024 + 20 * static_cast<size_t>(i);
    for (size_t p = 0; p < 4; ++p) xyz.U32(o + 4 * p, static_cast<uint32_t>(57 + i + (p == 1) - (p == 2)));
    xyz.U32(o + 16, 1000);
  }
  xyz.Write(dir / "XYZ.DTA");

  const FileList list = Scan(dir);
  ASSERT_EQ(list.RowCount(), 2);
  ExpectColumns(list.Row(1),
                {{1, "INTL BUS MACH"}, {4, "IBM"}, {5, "31-Dec-1997"}, {6, "02-Jan-1998"}, {8, "AIQ"}, {9, "IBM.DTA"}});

  PriceSeries raw, shown;
  PPV request;
  Load(list, 1, raw, shown, request);
  ExpectRaw(raw, 1, Day(1997, 12, 31), 232500, 237500, 227500, 235000, 50000);
  ExpectBars(shown, request,
             {{Day(1997, 12, 31), 23.25, 23.75, 22.75, 23.5, 50000},
              {Day(1998, 1, 1), 23.5, 24, 23.25, 23.75, 60000},
              {Day(1998, 1, 2), 23.75, 24.25, 23.5, 24, 70000}});
  Load(list, 2, raw, shown, request);
  ExpectBars(shown, request,
             {{Day(1997, 12, 31), 57, 58, 56, 57, 1000},
              {Day(1998, 1, 1), 58, 59, 57, 58, 1000},
              {Day(1998, 1, 2), 59, 60, 58, 59, 1000}});
  ExpectQuiet();
}

TEST_F(LiteralFilesTest, KrTechToolsAndKvsRecords) {
  const auto dir = Folder("fixed");
  // KR .PRO: 26-byte records from byte 0: day number (1 is 1 January 1983), open, high, low,
  // close and volume as IEEE singles, four bytes not read.
  Poke kr(52, 0xEE);
  for (size_t r = 0; r < 2; ++r) {
    const size_t o = 26 * r;
    kr.U16(o, 366 + static_cast<uint32_t>(r));  // 1 and 2 January 1984
    kr.F32(o + 2, 12.3456f);
    kr.F32(o + 6, 12.5f + r);
    kr.F32(o + 10, 12.25f);
    kr.F32(o + 14, 12.375f + r);
    kr.F32(o + 18, r == 0 ? 1500.5f : 1501.5f);
  }
  kr.Write(dir / "krx.pro");

  // TechTools .ttd: a 16-byte header with the price code (-3: eighths), then 16-byte records:
  // day number (the date value), four price words, a 24-bit volume, three bytes not read.
  Poke tt(48, 0xEE);
  tt.U16(0, static_cast<uint16_t>(-3));
  for (size_t r = 1; r <= 2; ++r) {
    const size_t o = 16 * r;
    tt.At(o, {static_cast<uint8_t>(110 + r), 1});  // day 367: 1 January 1901
    tt.U16(o + 2, 1235);                           // 123 5/8
    tt.U16(o + 4, 1236);
    tt.U16(o + 6, 1230);
    tt.U16(o + 8, 1234);
    tt.At(o + 10, {16, 39, 0});  // 10000
  }
  tt.Write(dir / "ttx.TTD");

  // KVS: 22-byte records; the header holds the last day, the check value, the denominator,
  // the first day, the record count (singles but the day and the divisor) and the divisor.
  constexpr int kBars = 99;
  Poke kvs(22 * (kBars + 1));
  for (int d = 1; d <= kBars; ++d) {
    const size_t o = 22 * static_cast<size_t>(d);
    const auto day = static_cast<int16_t>(29000 + d);
    const float open = 1234.0f + d, close = 1240.0f + d;  // a divisor of 100: 12.34 + d / 100
    const bool exchanged = kvs::IsExchangeDay(day);
    kvs.U16(o, static_cast<uint16_t>(day));
    kvs.F32(o + 2, exchanged ? close : open);
    kvs.F32(o + 6, 1250.0f + d);
    kvs.F32(o + 10, 1230.0f + d);
    kvs.F32(o + 14, exchanged ? open : close);
    kvs.U32(o + 18, 500u + static_cast<uint32_t>(d));
  }
  const int32_t check = kvs::CheckValue(kBars, [&](int64_t d, float& high, float& low) {
    high = std::bit_cast<float>(kvs.b[22 * d + 6] | kvs.b[22 * d + 7] << 8 | kvs.b[22 * d + 8] << 16 |
                                static_cast<uint32_t>(kvs.b[22 * d + 9]) << 24);
    low = std::bit_cast<float>(kvs.b[22 * d + 10] | kvs.b[22 * d + 11] << 8 | kvs.b[22 * d + 12] << 16 |
                               static_cast<uint32_t>(kvs.b[22 * d + 13]) << 24);
  });
  kvs.U16(0, 29000 + kBars);
  kvs.F32(2, static_cast<float>(check));
  kvs.F32(6, 0.0f);
  kvs.F32(10, 29001.0f);
  kvs.F32(14, static_cast<float>(kBars));
  kvs.U32(18, 100);
  kvs.Write(dir / "Kvx.KVS");

  const FileList list = Scan(dir);
  ASSERT_EQ(list.RowCount(), 3);  // KR (slot 3), TechTools (slot 9), KVS (slot 13)
  ExpectColumns(list.Row(1), {{1, "KRX"}, {5, "01-Jan-1984"}, {6, "02-Jan-1984"}, {9, "KRX.PRO"}});
  ExpectColumns(list.Row(2), {{1, "TTX"}, {5, "01-Jan-1901"}, {6, "02-Jan-1901"}, {9, "TTX.ttd"}});
  ExpectColumns(list.Row(3), {{1, "Kvx"},
                              {4, ""},
                              {5, FormatDateDMY(Day(1920, 1, 1) + 29001)},
                              {6, FormatDateDMY(Day(1920, 1, 1) + 29000 + kBars)},
                              {9, "Kvx.KVS"}});

  PriceSeries raw, shown;
  PPV request;
  Load(list, 1, raw, shown, request);
  ExpectRaw(raw, 1, Day(1984, 1, 1), 123456, 125000, 122500, 123750, 1500);
  EXPECT_EQ(raw.V[2], 1502);
  ExpectBars(
      shown, request,
      {{Day(1984, 1, 1), 12.3456, 12.5, 12.25, 12.375, 1500}, {Day(1984, 1, 2), 12.3456, 13.5, 12.25, 13.375, 1502}});

  Load(list, 2, raw, shown, request);
  ExpectRaw(raw, 1, Day(1901, 1, 1), 1236250, 1237500, 1230000, 1235000, 10000);
  ExpectBars(
      shown, request,
      {{Day(1901, 1, 1), 123.625, 123.75, 123, 123.5, 10000}, {Day(1901, 1, 2), 123.625, 123.75, 123, 123.5, 10000}});

  Load(list, 3, raw, shown, request);
  ASSERT_EQ(raw.BarCount(), kBars);
  EXPECT_EQ(request[PPVPriceDivisor].ValOf(), 100);
  for (int d = 1; d <= kBars; ++d) {
    const auto k = static_cast<size_t>(d);
    EXPECT_EQ(raw.D[k], Day(1920, 1, 1) + 29000 + d);
    EXPECT_EQ(raw.O[k], 1234 + d) << d;
    EXPECT_EQ(raw.H[k], 1250 + d);
    EXPECT_EQ(raw.L[k], 1230 + d);
    EXPECT_EQ(raw.C[k], 1240 + d) << d;
    EXPECT_EQ(raw.V[k], 500 + d);
  }
  EXPECT_DOUBLE_EQ(shown.C[1] / request[PPVPriceDivisor].ValOf(), 12.41);
  ExpectQuiet();
}

TEST_F(LiteralFilesTest, TeleChartIndexAndRecords) {
  const auto dir = Folder("tc");
  WriteText(dir / "basename", "1\r\nibm\r\n");
  // I/IBM.NDX: a 48-byte header (22-character description, the field count at 26), then
  // records of MBF fields: date YYMMDD, high, low, close, volume, open.
  Poke ndx(48 + 2 * 24);
  ndx.Text(0, "INTL BUSINESS MACHINES");
  ndx.At(26, {6});
  ndx.At(48, mbf::k990105);
  ndx.At(52, mbf::k102);
  ndx.At(56, mbf::k100_5);
  ndx.At(60, mbf::k101_75);
  ndx.At(64, mbf::k12000);
  ndx.At(68, mbf::k101_5);
  ndx.At(72, mbf::k990106);
  ndx.At(76, mbf::k102_5);
  ndx.At(80, mbf::k101);
  ndx.At(84, mbf::k102);
  ndx.At(88, mbf::k12001);
  ndx.At(92, mbf::k101_75);
  ndx.Write(dir / "i" / "ibm.ndx");

  const FileList list = Scan(dir);
  ASSERT_EQ(list.RowCount(), 1);
  ExpectColumns(
      list.Row(1),
      {{1, "INTL BUSINESS MACHINES"}, {4, "IBM"}, {5, "05-Jan-1999"}, {6, "06-Jan-1999"}, {8, "TC"}, {9, "IBM.NDX"}});

  PriceSeries raw, shown;
  PPV request;
  Load(list, 1, raw, shown, request);
  ExpectRaw(raw, 1, Day(1999, 1, 5), 1015000, 1020000, 1005000, 1017500, 12000);
  ExpectBars(shown, request,
             {{Day(1999, 1, 5), 101.5, 102, 100.5, 101.75, 12000}, {Day(1999, 1, 6), 101.75, 102.5, 101, 102, 12001}});
  ExpectQuiet();
}

TEST_F(LiteralFilesTest, OmegaIndexAndRecords) {
  Settings().SaveSetting("File", "ODM Version", "35");
  const auto dir = Folder("omega");
  // Master.Omg: 147-byte records, name from offset 3 and symbol from 34 up to a zero byte, the
  // file number as text at 62.
  Poke master(147);
  master.Text(3, "ACME OMEGA");
  master.Text(34, "ACMO");
  master.Text(62, "12     ");
  master.Write(dir / "MASTER.OMG");
  // A0000012.ORD: the record kind at 50 (4: 22-byte records), the last bar's day at 74; slot 0
  // at 147 is not read; bars from 169: day (from 30 Dec 1899), open, high, low, close as IEEE
  // singles, a 32-bit volume.
  Poke ord(147 + 3 * 22, 0xEE);
  ord.At(50, {4});
  ord.U16(74, 36001);
  for (size_t i = 1; i <= 2; ++i) {
    const size_t o = 147 + 22 * i;
    ord.U16(o, 35999 + static_cast<uint32_t>(i));  // 24 and 25 July 1998
    ord.F32(o + 2, 101.5f);
    ord.F32(o + 6, 102.0f + i);
    ord.F32(o + 10, 100.5f);
    ord.F32(o + 14, 101.75f);
    ord.U32(o + 18, 1000000 * static_cast<uint32_t>(i));
  }
  ord.Write(dir / "a0000012.ord");

  const FileList list = Scan(dir);
  ASSERT_EQ(list.RowCount(), 1);
  ExpectColumns(
      list.Row(1),
      {{1, "ACME OMEGA"}, {4, "ACMO"}, {5, "24-Jul-1998"}, {6, "25-Jul-1998"}, {8, "OD35"}, {9, "A0000012.ORD"}});

  PriceSeries raw, shown;
  PPV request;
  Load(list, 1, raw, shown, request);
  ExpectRaw(raw, 1, Day(1998, 7, 24), 1015000, 1030000, 1005000, 1017500, 1000000);
  ExpectBars(
      shown, request,
      {{Day(1998, 7, 24), 101.5, 103, 100.5, 101.75, 1000000}, {Day(1998, 7, 25), 101.5, 104, 100.5, 101.75, 2000000}});
  ExpectQuiet();
}

TEST_F(LiteralFilesTest, TextSourcesLineByLine) {
  // TradeStation Link: symbol, date day first, time, open, high, low, close, volume.
  const auto tsl = Folder("tsl");
  WriteText(tsl / "ibm.ewo",
            "IBM,05/01/1998,09:30,101.5,102,100.5,101.75,12000\r\n"
            "\"IBM\",\"05/01/1998\",\"09:35\",101.75,102.25,101.5,102,13000\r\n");
  FileList list = Scan(tsl);
  ASSERT_EQ(list.RowCount(), 1);
  ExpectColumns(list.Row(1), {{1, "IBM"}, {2, "n"}, {5, "05-Jan-1998"}, {9, "IBM.EWO"}, {11, "2"}});
  PriceSeries raw, shown;
  PPV request;
  Load(list, 1, raw, shown, request);
  ExpectRaw(raw, 1, Minute(1998, 1, 5, 9, 30), 1015000, 1020000, 1005000, 1017500, 12000);
  EXPECT_NEAR(raw.D[2], Minute(1998, 1, 5, 9, 35), 1e-6);

  // Telescan: a report whose data lines hold the date and the prices in fixed columns.
  const auto ts = Folder("ts");
  const std::string report = TelescanReport(
      // 1234567890123456789012345678901234567890123456789012345678901234
      "01/02/98    1,234.50  1,240.00  1,230.25  1,238.00         12,500\r\n"
      "01/05/98            Price not available\r\n"
      "01/06/98    1,238.00  1,245.50  1,236.00  1,240.75          9,000\r\n");
  WriteText(ts / "acmt.hqt", report);
  list = Scan(ts);
  ASSERT_EQ(list.RowCount(), 1);
  ExpectColumns(list.Row(1),
                {{1, "ACME TELESCAN"}, {4, "ACMT"}, {5, "02-Jan-1998"}, {6, "06-Jan-1998"}, {9, "ACMT.hqt"}});
  Load(list, 1, raw, shown, request);
  ExpectRaw(raw, 1, Day(1998, 1, 2), 12345000, 12400000, 12302500, 12380000, 12500);
  ExpectBars(
      shown, request,
      {{Day(1998, 1, 2), 1234.5, 1240, 1230.25, 1238, 12500}, {Day(1998, 1, 6), 1238, 1245.5, 1236, 1240.75, 9000}});

  // A text file through a layout of the program folder's ASCIIDef.txt: date (yymmdd), open,
  // high, low, close, volume, comma-separated, prices in 64ths after a caret.
  const auto txt = Folder("txt");
  std::string folder = txt.string();
  WriteText(appDir / "ASCIIDef.txt", "\"txt\",\"/\",\"" + folder +
                                         "\",\"0\",\"1\",\"3\",\"4\",\"5\",\"6\",\"7\",\"0\",\"0\",\"0\",\"0\","
                                         "\"0\",\"1\",\"0\",\"0\",\"1\"\r\n");
  WriteText(txt / "ACMX.txt", "980105,101^16,102,100.5,101.75,12000\n980106,101.75,102.5,101^32,102,12500\n");
  LoadRoutines::InitASCIIType();
  list = Scan(txt);
  ASSERT_EQ(list.RowCount(), 1);
  ExpectColumns(list.Row(1), {{1, "ACMX"}, {5, "05-Jan-1998"}, {6, "06-Jan-1998"}, {11, "0"}});
  Load(list, 1, raw, shown, request);
  ExpectRaw(raw, 1, Day(1998, 1, 5), 1012500, 1020000, 1005000, 1017500, 12000);
  ExpectBars(
      shown, request,
      {{Day(1998, 1, 5), 101.25, 102, 100.5, 101.75, 12000}, {Day(1998, 1, 6), 101.75, 102.5, 101.5, 102, 12500}});
  ExpectQuiet();
}

// DOS-era writers end a text file with a Ctrl-Z, some pad its last block with them: the text
// ends there. Each text source lists and loads such a file as it does the file without them.
TEST_F(LiteralFilesTest, TextFilesEndAtTheDosEndOfFileMark) {
  const std::string report = TelescanReport(
      "01/02/98    1,234.50  1,240.00  1,230.25  1,238.00         12,500\r\n"
      "01/06/98    1,238.00  1,245.50  1,236.00  1,240.75          9,000\r\n");
  const std::string ewo =
      "IBM,05/01/1998,09:30,101.5,102,100.5,101.75,12000\r\nIBM,06/01/1998,09:30,101.75,102,101,101.5,9000\r\n";
  const std::string numeric = "980105,101.25,102,100.5,101.75,12000\r\n980106,101.75,102.5,101.5,102,12500\r\n";
  const std::string named = "05-Jan-1998,101.25,102,100.5,101.75,12000\r\n06-Jan-1998,101.75,102.5,101.5,102,12500\r\n";
  struct Case {
    const char* what;
    const char* file;
    std::string text;
    int dateFormat;  // of the layout, for text files
  } cases[] = {
      {"Telescan report", "acmt.hqt", report, -1},
      {"TradeStation Link export", "ibm.ewo", ewo, -1},
      {"text file of yymmdd dates", "a.txt", numeric, 0},
      {"text file of ddmmmyy dates", "a.txt", named, 6},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<FileList> lists;
    std::vector<PriceSeries> loads;
    for (const std::string& end : {std::string(), std::string("\x1A"), "\x1A" + std::string(100, '\x1A')}) {
      const auto dir = Folder("eof" + std::to_string(++n));
      if (c.dateFormat >= 0) {
        WriteText(appDir / "ASCIIDef.txt", DatedLayoutLine(dir, 0, 1, 0, c.dateFormat));
        LoadRoutines::InitASCIIType();
      }
      WriteText(dir / c.file, c.text + end);
      lists.push_back(Scan(dir));
      PriceSeries raw, shown;
      PPV request;
      Load(lists.back(), 1, raw, shown, request, kMinute);
      loads.push_back(raw);
    }
    ASSERT_EQ(lists[0].RowCount(), 1);
    EXPECT_FALSE(lists[0].Row(1)[6].empty());
    ASSERT_EQ(loads[0].BarCount(), 2);
    for (size_t k = 1; k < lists.size(); ++k) {
      ASSERT_EQ(lists[k].RowCount(), 1);
      for (size_t col : {1u, 4u, 5u, 6u, 9u, 11u}) EXPECT_EQ(lists[k].Row(1)[col], lists[0].Row(1)[col]) << col;
      EXPECT_EQ(loads[k].D, loads[0].D);
      EXPECT_EQ(loads[k].C, loads[0].C);
      EXPECT_EQ(loads[k].V, loads[0].V);
    }
  }
  ExpectQuiet();
}

// Editors and spreadsheets leave lines of blanks or tabs alone, mostly after the last data line.
// Each text source lists and loads a file with such lines (each "@" below) as it does the same
// file with empty lines in their place: the dates of the list, the start row and the bars.
TEST_F(LiteralFilesTest, LinesOfBlanksAloneReadAsEmptyLines) {
  const std::string report = TelescanReport(
      "01/02/98    1,234.50  1,240.00  1,230.25  1,238.00         12,500\r\n@\r\n"
      "01/06/98    1,238.00  1,245.50  1,236.00  1,240.75          9,000\r\n@\r\n");
  struct Case {
    const char* what;
    const char* file;
    int delimiter, startRow, merge, dateFormat;  // of the layout, for text files (date format -1: no layout)
    std::string text;                            // "@" where a line of blanks stands
    std::string blanks;                          // what stands there
    const char *first, *last;                    // the dates listed
    int32_t bars;
  } cases[] = {
      {"trailing blank line, yymmdd dates", "a.txt", 0, 1, 0, 0,
       "980105,101.25,102,100.5,101.75,12000\r\n980106,101.75,102.5,101.5,102,12500\r\n@\r\n", "   ", "05-Jan-1998",
       "06-Jan-1998", 2},
      {"trailing blank line without a line end, ddmmmyy dates", "a.txt", 0, 1, 0, 6,
       "05-Jan-98,101.25,102,100.5,101.75,12000\r\n06-Jan-98,101.75,102.5,101.5,102,12500\r\n@", " ", "05-Jan-1998",
       "06-Jan-1998", 2},
      {"blank line between the header and the data, start row 2", "a.txt", 0, 2, 0, 0,
       "Date,Open,High,Low,Close,Volume\n@\n980105,101.25,102,100.5,101.75,12000\n980106,101.75,102.5,101.5,102,"
       "12500\n",
       "  ", "05-Jan-1998", "06-Jan-1998", 2},
      {"tabs only, tab-delimited", "a.txt", 2, 1, 0, 0,
       "980105\t101.25\t102\t100.5\t101.75\t12000\r\n@\r\n980106\t101.75\t102.5\t101.5\t102\t12500\r\n@\r\n",
       "\t\t\t\t\t", "05-Jan-1998", "06-Jan-1998", 2},
      {"blanks ended by a lone CR in CR LF text", "a.txt", 0, 1, 0, 0,
       "980105,101.25,102,100.5,101.75,12000\r\n980106,101.75,102.5,101.5,102,12500\r\n@\r\n", " \t\r",
       "05-Jan-1998", "06-Jan-1998", 2},
      {"blank-delimited and merged, header and start row 2", "a.txt", 1, 2, 1, 0,
       "Date Open High Low Close Volume\r\n@\r\n980105  101.25 102 100.5  101.75 12000\r\n@\r\n980106 101.75 "
       "102.5 101.5 102 12500\r\n@\r\n",
       "      ", "05-Jan-1998", "06-Jan-1998", 2},
      {"Telescan report", "acmt.hqt", 0, 0, 0, -1, report, "\t \t", "02-Jan-1998", "06-Jan-1998", 2},
      {"TradeStation Link export", "ibm.ewo", 0, 0, 0, -1,
       "IBM,05/01/1998,09:30,101.5,102,100.5,101.75,12000\r\n@\r\nIBM,06/01/1998,09:30,101.75,102,101,101.5,9000\r\n"
       "@\r\n",
       " \t ", "05-Jan-1998", "06-Jan-1998", 2},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<FileList> lists;
    std::vector<PriceSeries> raws, shows;
    for (const std::string& blanks : {std::string(), c.blanks}) {
      const auto dir = Folder("blanks" + std::to_string(++n));
      if (c.dateFormat >= 0) {
        WriteText(appDir / "ASCIIDef.txt", DatedLayoutLine(dir, c.delimiter, c.startRow, c.merge, c.dateFormat));
        LoadRoutines::InitASCIIType();
      }
      std::string text = c.text;
      for (size_t p = text.find('@'); p != std::string::npos; p = text.find('@', p + blanks.size()))
        text.replace(p, 1, blanks);
      WriteText(dir / c.file, text);
      lists.push_back(Scan(dir));
      PriceSeries raw, shown;
      PPV request;
      Load(lists.back(), 1, raw, shown, request, kMinute);
      raws.push_back(raw);
      shows.push_back(shown);
    }
    for (size_t k = 0; k < lists.size(); ++k) {
      SCOPED_TRACE(k == 0 ? "empty lines" : "lines of blanks");
      ASSERT_EQ(lists[k].RowCount(), 1);
      ExpectColumns(lists[k].Row(1), {{5, c.first}, {6, c.last}});
      for (size_t col : {1u, 4u, 9u, 11u}) EXPECT_EQ(lists[k].Row(1)[col], lists[0].Row(1)[col]) << col;
      EXPECT_EQ(raws[k].BarCount(), c.bars);
      EXPECT_EQ(raws[k].D, raws[0].D);
      for (auto a : {&PriceSeries::O, &PriceSeries::H, &PriceSeries::L, &PriceSeries::C, &PriceSeries::V})
        EXPECT_EQ(raws[k].*a, raws[0].*a);
      EXPECT_EQ(shows[k].D, shows[0].D);
      EXPECT_EQ(shows[k].C, shows[0].C);
    }
  }
  ExpectQuiet();
}

}  // namespace
}  // namespace vantaro
