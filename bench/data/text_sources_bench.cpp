// The text sources at the size of a long intraday history: a TradeStation Link
// export and a text file of 1,000,000 one-minute lines and a Telescan report of
// 100,000 lines, each loaded as the Open window loads it (LoadFile +
// SelectData, minutes kept), beside the raw read of the same bytes (the disk's
// limit).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/vb.h"
#include "data/ascii_layouts.h"
#include "data/load_routines.h"
#include "fixtures.h"
#include "source_fixtures.h"

namespace fx = vantaro::fixtures;
using namespace vantaro;

namespace {

// The process id keeps two simultaneous runs out of each other's files, and the shared parent
// folder lets Cleanup delete everything in one call.
std::filesystem::path Folder(const char* name) {
  auto dir = std::filesystem::temp_directory_path() / ("vantaro_textbench_" + std::to_string(::getpid())) / name;
  std::filesystem::create_directories(dir);
  return dir;
}

void Write(const std::filesystem::path& path, const std::string& text) {
  fx::WriteBytes(path.string(), std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<fx::Bar> Minutes(int count) { return fx::LongMinuteHistory(count); }

// PPVE is left to the callers: the TradeStation Link benchmark adds a number, the text file
// benchmark a string, and Telescan sends the request without it.
PPV Request(const std::string& tag, const std::filesystem::path& folder, const std::string& file,
            const std::string& period) {
  PPV p;
  p[PPVFormat] = Variant(tag);
  p[PPVSecurity] = Variant("BENCH");
  p[PPVSymbol] = Variant("BN");
  p[PPVFilePath] = Variant(folder.string() + "/");
  p[PPVFilename] = Variant(file);
  p[PPVLoadPeriods] = Variant(0);
  p[PPVTimePeriod] = Variant(period);
  p[PPVNumberofPeriods] = Variant(1);
  return p;
}

void LoadAndSelect(benchmark::State& state, const PPV& request) {
  int64_t bars = 0;
  for (auto _ : state) {
    // Each pass starts from a new copy of the request and an empty series, so nothing one load
    // leaves in them reaches the next.
    PPV p = request;
    PriceSeries s;
    LoadRoutines::LoadAbort = false;
    LoadRoutines::LoadFile(p, s, 0);
    // Counted before SelectData, which works on the same series, so the reported rate is bars
    // loaded per second, not bars kept.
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

// The physical limit: the file's bytes read into memory and their line ends
// counted.
void RawRead(benchmark::State& state, const std::filesystem::path& path) {
  // One 1 MiB buffer, allocated before the timed loop, serves all passes; a larger file comes
  // through it in pieces.
  std::vector<char> buffer(1 << 20);
  int64_t bytes = 0;
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    size_t lines = 0, n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) {
      for (size_t i = 0; i < n; ++i) lines += buffer[i] == '\n';
      bytes += static_cast<int64_t>(n);
    }
    std::fclose(f);
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(bytes);
}

// The static local writes the file on the first call only. Google Benchmark may run a benchmark
// function several times to settle its iteration count, and both TSL benchmarks ask for this
// folder before their timed loop, so generating the text is neither repeated nor timed.
const std::filesystem::path& TslFolder() {
  static const std::filesystem::path dir = [] {
    auto d = Folder("tsl");
    Write(d / "ES.EWO", fx::TslText("ES", Minutes(1000000)));
    return d;
  }();
  return dir;
}

// As the file list hands the request over: the record count in entry E.
void BM_TSLink_1M_Minutes_LoadSelect(benchmark::State& state) {
  PPV p = Request("TSL", TslFolder(), "ES.EWO", "n");
  p[PPVE] = Variant(1000000.0);
  LoadAndSelect(state, p);
}
BENCHMARK(BM_TSLink_1M_Minutes_LoadSelect)->Unit(benchmark::kMillisecond);

void BM_TSLink_1M_RawRead(benchmark::State& state) { RawRead(state, TslFolder() / "ES.EWO"); }
BENCHMARK(BM_TSLink_1M_RawRead)->Unit(benchmark::kMillisecond);

const std::filesystem::path& TextFolder() {
  static const std::filesystem::path dir = [] {
    auto d = Folder("ascii");
    fx::TextLayout l;
    l.folder = d.string();
    l.kinds = {1, 2, 3, 4, 5, 6, 7};
    l.dateFormat = 3;  // yyyymmdd
    l.timeFormat = 1;
    Write(d / "ES.txt", fx::TextPriceFile(l, Minutes(1000000)));
    // The file and this single table row come from the same layout, so a change to the layout's
    // fields reaches both. The row is in place before the load because Request needs this folder
    // first.
    LoadRoutines::ASCIITypeTable.assign(1, fx::TextLayoutRow(l));
    return d;
  }();
  return dir;
}

void BM_Text_1M_Minutes_LoadSelect(benchmark::State& state) {
  PPV p = Request("ASCII", TextFolder(), "ES.txt", "n");
  p[PPVE] = Variant("0");
  LoadAndSelect(state, p);
}
BENCHMARK(BM_Text_1M_Minutes_LoadSelect)->Unit(benchmark::kMillisecond);

void BM_Text_1M_RawRead(benchmark::State& state) { RawRead(state, TextFolder() / "ES.txt"); }
BENCHMARK(BM_Text_1M_RawRead)->Unit(benchmark::kMillisecond);

// Telescan reports hold daily bars of two-digit years: 100,000 lines, three a
// calendar day.
const std::filesystem::path& TelescanFolder() {
  static const std::filesystem::path dir = [] {
    auto d = Folder("ts");
    fx::HistoryOptions o;
    o.seed = 5;
    o.count = 100000;
    o.firstDate = DateSerial(1930, 1, 2);
    o.startPrice = 40;
    o.volatility = 0.004;
    o.floorPrice = 5;
    o.ceilingPrice = 500;
    std::vector<fx::Bar> bars = fx::GenerateHistory(o);
    // Integer division gives bars 0, 1 and 2 the date 2 January 1930 and bar 3 the next day. The
    // last bar, 99,999, falls 33,333 days on, in 2021, so the dates span less than a century and
    // no two-digit year stands for two different years.
    for (size_t i = 0; i < bars.size(); ++i) bars[i].date = DateSerial(1930, 1, 2) + static_cast<double>(i / 3);
    Write(d / "BN.hqt", fx::TelescanText("BENCH", "BN", bars));
    return d;
  }();
  return dir;
}

void BM_Telescan_100k_LoadSelect(benchmark::State& state) {
  LoadAndSelect(state, Request("TS", TelescanFolder(), "BN.hqt", "d"));
}
BENCHMARK(BM_Telescan_100k_LoadSelect)->Unit(benchmark::kMillisecond);

void BM_Telescan_100k_RawRead(benchmark::State& state) { RawRead(state, TelescanFolder() / "BN.hqt"); }
BENCHMARK(BM_Telescan_100k_RawRead)->Unit(benchmark::kMillisecond);

// The namespace-scope object is destroyed at normal program exit, after the benchmarks have run.
// The error_code overload reports a failed removal in ec instead of throwing, since an exception
// leaving a destructor would end the program.
struct Cleanup {
  ~Cleanup() {
    std::error_code ec;
    std::filesystem::remove_all(
        std::filesystem::temp_directory_path() / ("vantaro_textbench_" + std::to_string(::getpid())), ec);
  }
} cleanup;

}  // namespace
