// The folder scan (LoadDIR) of folders of 10,000 securities, with "Retrieve Date Range" on,
// once with the file names spelled as the list expects them and once in other letter case:
// every source whose list names its price files (AIQ, CSI, TeleChart 2000 version 3, Omega
// DataManager 3.5) and KVS, whose list opens every file.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

#include "common/services.h"
#include "common/settings.h"
#include "common/vb.h"
#include "data/load_routines.h"
#include "fixtures.h"
#include "source_fixtures.h"

namespace fx = vantaro::fixtures;
using namespace vantaro;

namespace {

constexpr int kSecurities = 10000;

std::filesystem::path BenchFolder(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("vantaro_listbench_" + std::to_string(::getpid())) / name;
  std::filesystem::create_directories(dir);
  return dir;
}

std::string Symbol(int i) {
  std::string s = std::to_string(i);
  while (s.size() < 5) s.insert(s.begin(), '0');
  return "S" + s;
}

// Renames every file of the folder whose name has letters to its lower-case spelling.
void LowerCaseNames(const std::filesystem::path& dir) {
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string n = e.path().filename().string();
    const std::string lower = LCase(n);
    if (lower != n) std::filesystem::rename(e.path(), dir / lower);
  }
}

std::vector<fx::Bar> FewBars(int count) {
  std::vector<fx::Bar> bars;
  for (int i = 0; i < count; ++i) bars.push_back({DateSerial(1995, 1, 2) + i, 10, 11.0 + i % 3, 9, 10, 100});
  return bars;
}

// KVS: one file a security, at least 99 records each; the list opens every file for its dates.
std::filesystem::path KvsFolder(bool otherCase) {
  auto dir = BenchFolder(otherCase ? "kvs_lower" : "kvs");
  const auto bytes = fx::KvsBytes(FewBars(100), 100);
  for (int i = 0; i < kSecurities; ++i) fx::WriteBytes((dir / (Symbol(i) + ".KVS")).string(), bytes);
  if (otherCase) LowerCaseNames(dir);
  return dir;
}

// AIQ: TicList.Dat names the symbols; a price file beside it for each.
std::filesystem::path AiqFolder(bool otherCase) {
  auto dir = BenchFolder(otherCase ? "aiq_lower" : "aiq");
  std::vector<fx::AiqSecurity> list(kSecurities);
  for (int i = 0; i < kSecurities; ++i) {
    list[static_cast<size_t>(i)].symbol = Symbol(i);
    list[static_cast<size_t>(i)].name = "Security " + std::to_string(i);
    list[static_cast<size_t>(i)].bars = FewBars(3);
  }
  fx::WriteAiqFolder(dir.string(), list);
  if (otherCase) {
    LowerCaseNames(dir);
    std::filesystem::rename(dir / "ticlist.dat", dir / "TicList.Dat");
  }
  return dir;
}

// CSI: QMASTER names F001.DTA to F9998.DTA; its four-character record number 9999 ends the
// list, so 9,998 securities are as many as it holds.
constexpr int kCsiSecurities = 9998;
std::filesystem::path CsiFolder(bool otherCase) {
  auto dir = BenchFolder(otherCase ? "csi_lower" : "csi");
  std::vector<fx::CsiSecurity> list(kCsiSecurities);
  for (int i = 0; i < kCsiSecurities; ++i) {
    auto& s = list[static_cast<size_t>(i)];
    s.name = "Security " + std::to_string(i);
    s.symbol = Symbol(i);
    s.bars = FewBars(3);
  }
  fx::WriteCsiFolder(dir.string(), list);
  if (otherCase) {
    LowerCaseNames(dir);
    std::filesystem::rename(dir / "qmaster", dir / "QMASTER");
  }
  return dir;
}

// TeleChart 2000 version 3: BASENAME names <first letter>/<symbol>.NDX.
std::filesystem::path Tc2000Folder(bool otherCase) {
  auto dir = BenchFolder(otherCase ? "tc2000_lower" : "tc2000");
  std::vector<fx::Tc2000Security> list(kSecurities);
  for (int i = 0; i < kSecurities; ++i) {
    auto& s = list[static_cast<size_t>(i)];
    s.symbol = Symbol(i);
    s.description = "Security " + std::to_string(i);
    s.bars = FewBars(3);
  }
  fx::WriteTc2000Folder(dir.string(), list);
  if (otherCase) LowerCaseNames(dir / "S");
  return dir;
}

// Omega DataManager 3.5: Master.Omg names A<7 digits>.ORD.
std::filesystem::path Od35Folder(bool otherCase) {
  auto dir = BenchFolder(otherCase ? "od35_lower" : "od35");
  std::vector<fx::Od35Security> list(kSecurities);
  for (int i = 0; i < kSecurities; ++i) {
    auto& s = list[static_cast<size_t>(i)];
    s.fileNumber = i + 1;
    s.name = "Security " + std::to_string(i);
    s.symbol = Symbol(i);
    s.bars = FewBars(3);
  }
  fx::WriteOd35Folder(dir.string(), list);
  if (otherCase) {
    LowerCaseNames(dir);
    std::filesystem::rename(dir / "master.omg", dir / "Master.Omg");
  }
  return dir;
}

// Answers the version question of an Omega folder as version 3.5.
struct Answer35 : LoadWindowHooks {
  int ShowTSOption() override { return 35; }
};

void List(benchmark::State& state, const std::filesystem::path& dir, int securities = kSecurities) {
  LoadRoutines::RetrieveDateRange = true;
  int64_t rows = 0;
  for (auto _ : state) {
    FileList list;
    std::string folder = dir.string();
    LoadRoutines::LoadDIR(folder, list);
    if (list.RowCount() != securities) {
      state.SkipWithError("the folder did not list every security");
      break;
    }
    rows += list.RowCount();
  }
  LoadRoutines::RetrieveDateRange = false;
  state.SetItemsProcessed(rows);
}

void BM_ListKvs10000(benchmark::State& state) {
  static const std::filesystem::path same = KvsFolder(false), other = KvsFolder(true);
  List(state, state.range(0) ? other : same);
}
BENCHMARK(BM_ListKvs10000)->ArgName("otherCase")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ListAiq10000(benchmark::State& state) {
  static const std::filesystem::path same = AiqFolder(false), other = AiqFolder(true);
  List(state, state.range(0) ? other : same);
}
BENCHMARK(BM_ListAiq10000)->ArgName("otherCase")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ListCsi9998(benchmark::State& state) {
  static const std::filesystem::path same = CsiFolder(false), other = CsiFolder(true);
  List(state, state.range(0) ? other : same, kCsiSecurities);
}
BENCHMARK(BM_ListCsi9998)->ArgName("otherCase")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ListTc2000v3_10000(benchmark::State& state) {
  static const std::filesystem::path same = Tc2000Folder(false), other = Tc2000Folder(true);
  List(state, state.range(0) ? other : same);
}
BENCHMARK(BM_ListTc2000v3_10000)->ArgName("otherCase")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ListOmega35_10000(benchmark::State& state) {
  static const std::filesystem::path same = Od35Folder(false), other = Od35Folder(true);
  Answer35 answer;
  SetLoadUi(&answer);
  auto saved = SetSettings(std::make_unique<MemorySettingsStore>());  // the answer is stored
  List(state, state.range(0) ? other : same);
  SetSettings(std::move(saved));
  SetLoadUi(nullptr);
}
BENCHMARK(BM_ListOmega35_10000)->ArgName("otherCase")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

struct Cleanup {
  ~Cleanup() {
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::temp_directory_path() / ("vantaro_listbench_" + std::to_string(::getpid())), ec);
  }
} cleanup;

}  // namespace

BENCHMARK_MAIN();
