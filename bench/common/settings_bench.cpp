// Reading the settings file: a Vantaro.ini of 80,000 short keys in one section (about
// 700 KB, far below the 16 MB the store accepts), as the store reads it when the program starts.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/files.h"
#include "common/ini_settings.h"

using namespace vantaro;

namespace {

void BM_ReadSettingsFile(benchmark::State& state) {
  std::string text = "[MainProperties]\nMainLeft=120\n[Ticksize]\n";
  for (int64_t i = 0; i < state.range(0); ++i) text += "k" + std::to_string(i) + "=1\n";
  const std::string path =
      (std::filesystem::temp_directory_path() / ("vantaro_bench_" + std::to_string(::getpid()) + ".ini")).string();
  if (!WriteFileAtomic(path, text)) {
    state.SkipWithError("cannot write the settings file");
    return;
  }
  for (auto _ : state) {
    IniSettingsStore store(path);
    benchmark::DoNotOptimize(store.GetSetting("MainProperties", "MainLeft"));
  }
  state.counters["bytes"] = static_cast<double>(text.size());
  std::filesystem::remove(path);
}
BENCHMARK(BM_ReadSettingsFile)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond);

}  // namespace
