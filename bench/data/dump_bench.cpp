// vantaro-dump engine over a TradeStation Link export of 1,000,000 one-minute lines: the
// load, the first calculation over every bar and the rows written to a null device, run as
// the command is run. The counter peak_MiB is the command's highest resident memory; the
// file is written by vantaro-long-history so that this process stays small (a child's peak
// counts the memory of the process it was started from).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs `program` with `args`, its output thrown away; false when it did not end with 0.
bool Run(const char* program, std::vector<std::string> args, long& peakKiB) {
  args.insert(args.begin(), program);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  peakKiB = usage.ru_maxrss;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

const std::filesystem::path& Folder() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("vantaro_dumpbench_" + std::to_string(::getpid()));
    long peak = 0;
    if (!Run(VANTARO_LONG_HISTORY, {d.string()}, peak)) d.clear();
    return d;
  }();
  return dir;
}

void RunDump(benchmark::State& state, const char* command) {
  const std::string folder = Folder().string();
  if (folder.empty()) {
    state.SkipWithError("vantaro-long-history failed");
    return;
  }
  long peak = 0;
  for (auto _ : state) {
    if (!Run(VANTARO_DUMP, {command, folder, "1", "--period", "n"}, peak)) {
      state.SkipWithError("vantaro-dump failed");
      return;
    }
  }
  state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
}

void BM_DumpEngine_TSLink_1M_Minutes(benchmark::State& state) { RunDump(state, "engine"); }
BENCHMARK(BM_DumpEngine_TSLink_1M_Minutes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_DumpLoad_TSLink_1M_Minutes(benchmark::State& state) { RunDump(state, "load"); }
BENCHMARK(BM_DumpLoad_TSLink_1M_Minutes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

struct Cleanup {
  ~Cleanup() {
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::temp_directory_path() / ("vantaro_dumpbench_" + std::to_string(::getpid())), ec);
  }
} cleanup;

}  // namespace

BENCHMARK_MAIN();
