// LoadFile + SelectData on generated MetaStock and CSI files, and SelectData alone on a
// million daily bars.
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "common/services.h"
#include "common/vb.h"
#include "data/load_routines.h"
#include "fixtures.h"

namespace fx = vantaro::fixtures;
using namespace vantaro;

namespace {

std::filesystem::path BenchFolder(const char* name) {
  auto dir = std::filesystem::temp_directory_path() / ("vantaro_bench_" + std::to_string(::getpid())) / name;
  std::filesystem::create_directories(dir);
  return dir;
}

// A long history made of one 10,000-bar history repeated, so prices stay within every
// format's fields however long the series is.
std::vector<fx::Bar> Daily(int count, double firstDate, double startPrice) {
  fx::HistoryOptions o;
  o.seed = 5;
  o.count = 10000;
  o.firstDate = firstDate;
  o.startPrice = startPrice;
  o.volatility = 0.004;
  o.baseVolume = 100000;
  const std::vector<fx::Bar> block = fx::GenerateHistory(o);
  std::vector<fx::Bar> bars;
  bars.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    fx::Bar b = block[static_cast<size_t>(i) % block.size()];
    b.date = firstDate + i;
    bars.push_back(b);
  }
  return bars;
}

// Consecutive calendar days from 1930, `perDay` bars a day, passing over the year 2000 that
// the two-digit-year dates cannot hold.
void AssignDates(std::vector<fx::Bar>& bars, int perDay) {
  double day = DateSerial(1930, 1, 1);
  for (size_t i = 0; i < bars.size(); ++i) {
    if (i > 0 && i % static_cast<size_t>(perDay) == 0) {
      day += 1;
      if (Year(day) == 2000) day = DateSerial(2001, 1, 1);
    }
    bars[i].date = day;
  }
}

PPV Request(const std::string& tag, const std::filesystem::path& folder, const std::string& file, int rl) {
  PPV p;
  p[PPVFormat] = Variant(tag);
  p[PPVSecurity] = Variant("BENCH");
  p[PPVSymbol] = Variant("BN");
  p[PPVFilePath] = Variant(folder.string() + "/");
  p[PPVFilename] = Variant(file);
  p[PPVRL] = Variant(rl);
  p[PPVLoadPeriods] = Variant(0);
  p[PPVTimePeriod] = Variant("d");
  p[PPVNumberofPeriods] = Variant(1);
  return p;
}

void LoadAndSelect(benchmark::State& state, const PPV& request) {
  int64_t bars = 0;
  for (auto _ : state) {
    PPV p = request;
    PriceSeries s;
    LoadRoutines::LoadFile(p, s, 0);
    const int32_t read = s.BarCount();
    if (read > 1) LoadRoutines::SelectData(p, s);
    if (s.BarCount() < 2) {
      state.SkipWithError("load failed");
      return;
    }
    bars += read;
    benchmark::DoNotOptimize(s.C.data());
  }
  state.SetItemsProcessed(bars);
}

// The largest MetaStock price file: its header counts 65,535 records (the header and 65,534
// daily bars) in an unsigned 16-bit number; its dates run from 1930 past 2000 into 2109.
const std::filesystem::path& MetaStockFolder() {
  static const std::filesystem::path dir = [] {
    auto d = BenchFolder("ms");
    fx::MsSecurity s;
    s.fileNumber = 1;
    s.name = "BENCH";
    s.symbol = "BN";
    s.bars = Daily(65534, DateSerial(1930, 1, 2), 40);
    fx::WriteMetaStockFolder(d.string(), {s});
    return d;
  }();
  return dir;
}

void BM_MetaStockDaily_LoadSelect(benchmark::State& state) {
  LoadAndSelect(state, Request("MS", MetaStockFolder(), "F1.DAT", 7));
}
BENCHMARK(BM_MetaStockDaily_LoadSelect)->Unit(benchmark::kMillisecond);

// The reader alone.
void BM_MetaStockDaily_Load(benchmark::State& state) {
  const PPV request = Request("MS", MetaStockFolder(), "F1.DAT", 7);
  int64_t bars = 0;
  for (auto _ : state) {
    PPV p = request;
    PriceSeries s;
    LoadRoutines::LoadFile(p, s, 0);
    bars += s.BarCount();
    benchmark::DoNotOptimize(s.C.data());
  }
  state.SetItemsProcessed(bars);
}
BENCHMARK(BM_MetaStockDaily_Load)->Unit(benchmark::kMillisecond);

// The physical limit of loading the same file: one read of its bytes and the plainest decode
// of each record into the six arrays (MBF bits moved into a single, CYYMMDD digits to a day
// number by the civil-calendar formula, prices times 10000 rounded by the add of 1.5 * 2^52),
// with none of the reader's checks.
int64_t CivilDays(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy + 25569 - 719468;  // day 0 = 30 Dec 1899
}

void BM_MetaStockDaily_RawDecode(benchmark::State& state) {
  const std::string path = (MetaStockFolder() / "F1.DAT").string();
  int64_t bars = 0;
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::vector<uint8_t> bytes(static_cast<size_t>(std::filesystem::file_size(path)));
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    const size_t n = got / 28 - 1;
    PriceSeries s;
    s.Resize(static_cast<int32_t>(n));
    const auto mbf = [&](size_t at) {
      const uint8_t* b = bytes.data() + at;
      if (b[3] < 3) return 0.0f;
      return std::bit_cast<float>(((b[2] & 0x80u) << 24) | (static_cast<uint32_t>(b[3] - 2) << 23) |
                                  (static_cast<uint32_t>(b[2] & 0x7F) << 16) | (static_cast<uint32_t>(b[1]) << 8) | b[0]);
    };
    const auto round = [](double x) { return static_cast<int32_t>((x + 6755399441055744.0) - 6755399441055744.0); };
    for (size_t r = 1; r <= n; ++r) {
      const size_t at = r * 28;
      const auto v = static_cast<int32_t>(mbf(at));
      s.D[r] = static_cast<double>(CivilDays(1900 + v / 10000, (v / 100) % 100, v % 100));
      s.O[r] = round(static_cast<double>(mbf(at + 4)) * 10000.0);
      s.H[r] = round(static_cast<double>(mbf(at + 8)) * 10000.0);
      s.L[r] = round(static_cast<double>(mbf(at + 12)) * 10000.0);
      s.C[r] = round(static_cast<double>(mbf(at + 16)) * 10000.0);
      s.V[r] = round(static_cast<double>(mbf(at + 20)));
    }
    bars += static_cast<int64_t>(n);
    benchmark::DoNotOptimize(s.C.data());
  }
  state.SetItemsProcessed(bars);
}
BENCHMARK(BM_MetaStockDaily_RawDecode)->Unit(benchmark::kMillisecond);

// SelectData alone on the bars that file gives.
void BM_MetaStockDaily_Select(benchmark::State& state) {
  static const PriceSeries raw = [] {
    PPV p = Request("MS", MetaStockFolder(), "F1.DAT", 7);
    PriceSeries s;
    LoadRoutines::LoadFile(p, s, 0);
    return s;
  }();
  const PPV request = Request("MS", MetaStockFolder(), "F1.DAT", 7);
  for (auto _ : state) {
    state.PauseTiming();
    PriceSeries s = raw;
    PPV p = request;
    state.ResumeTiming();
    LoadRoutines::SelectData(p, s);
    benchmark::DoNotOptimize(s.C.data());
  }
  state.SetItemsProcessed(state.iterations() * raw.BarCount());
}
BENCHMARK(BM_MetaStockDaily_Select)->Unit(benchmark::kMillisecond);

// 100,000 CSI records: three a calendar day, since its two-digit-year dates span one century.
void BM_CSI_LoadSelect(benchmark::State& state) {
  static const std::filesystem::path dir = [] {
    auto d = BenchFolder("csi");
    std::vector<fx::CsiSecurity> list(1);
    list[0].name = "BENCH";
    list[0].priceCode = 2;
    list[0].symbol = "BN";
    list[0].bars = Daily(100000, DateSerial(1930, 1, 2), 40);
    AssignDates(list[0].bars, 3);
    fx::WriteCsiFolder(d.string(), list);
    return d;
  }();
  LoadAndSelect(state, Request("CSI", dir, "F001.DTA", 2));
}
BENCHMARK(BM_CSI_LoadSelect)->Unit(benchmark::kMillisecond);

// SelectData alone on one million daily bars as a reader returns them (price x 10000).
void BM_SelectData_1M_Daily(benchmark::State& state) {
  static const PriceSeries raw = [] {
    const auto bars = Daily(1000000, DateSerial(1930, 1, 2), 40);
    PriceSeries s;
    s.Resize(static_cast<int32_t>(bars.size()));
    for (size_t i = 0; i < bars.size(); ++i) {
      s.D[i + 1] = bars[i].date;
      s.O[i + 1] = CLng(bars[i].open * 10000);
      s.H[i + 1] = CLng(bars[i].high * 10000);
      s.L[i + 1] = CLng(bars[i].low * 10000);
      s.C[i + 1] = CLng(bars[i].close * 10000);
      s.V[i + 1] = CLng(bars[i].volume);
    }
    return s;
  }();
  const PPV request = Request("MS", "/", "F1.DAT", 7);
  for (auto _ : state) {
    state.PauseTiming();
    PriceSeries s = raw;
    PPV p = request;
    state.ResumeTiming();
    LoadRoutines::SelectData(p, s);
    benchmark::DoNotOptimize(s.C.data());
  }
  state.SetItemsProcessed(state.iterations() * raw.BarCount());
}
BENCHMARK(BM_SelectData_1M_Daily)->Unit(benchmark::kMillisecond);

struct Cleanup {
  ~Cleanup() {
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::temp_directory_path() / ("vantaro_bench_" + std::to_string(::getpid())), ec);
  }
} cleanup;

}  // namespace

BENCHMARK_MAIN();
