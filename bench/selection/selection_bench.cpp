// The largest lists the Open window keeps: a favourites folder of 10,002 lines put first,
// 10,000 rows added to it at once, read back and sorted by a date column.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "common/files.h"
#include "selection/grid_sort.h"
#include "selection/list_files.h"

using namespace vantaro;

namespace {

std::string Numbered(const char* prefix, int i, const char* suffix = "") {
  std::string s(prefix);
  s += std::to_string(i);
  s += suffix;
  return s;
}

GridRow Row(int i) {
  GridRow r;
  r[kColSecurity] = Numbered("Security ", i);
  r[kColSymbol] = Numbered("S", i);
  r[kColStartDate] = Numbered("", 4, "-Jan-2016");
  r[kColFilePath] = Numbered("/data/", i % 7, "/");
  r[kColFormat] = Numbered("MS", i % 2);
  r[kColFilename] = Numbered("F", i, ".DAT");
  r[kColRL] = std::to_string(7);
  r[kColJDS] = std::to_string(115419 - i % 977);
  r[kColS] = std::to_string(0);
  return r;
}

std::string FolderFile() {
  return (std::filesystem::temp_directory_path() / ("vantaro_bench_" + std::to_string(::getpid()) + ".txt")).string();
}

void BM_PutListLineFirstFullFolder(benchmark::State& state) {
  const std::string file = FolderFile();
  std::vector<GridRow> rows;
  for (int i = 0; i < kFavoritesReadLimit + 1; ++i) rows.push_back(Row(i));
  WriteListFile(file, rows);
  int n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(PutListLineFirst(file, FormatListLine(Row(n++ % 50)), kFavoritesReadLimit));
  std::filesystem::remove(file);
}
BENCHMARK(BM_PutListLineFirstFullFolder)->Unit(benchmark::kMillisecond);

// "Add to Favorites" of 10,000 highlighted rows into a full folder: formatted, put first in
// turn and written once. The goal is under 0.2 s.
void BM_AddTenThousandRowsToAFullFolder(benchmark::State& state) {
  const std::string file = FolderFile();
  std::vector<GridRow> old;
  for (int i = 0; i < kFavoritesReadLimit + 1; ++i) old.push_back(Row(i));
  std::vector<GridRow> added;
  for (int i = 0; i < 10000; ++i) added.push_back(Row(5000 + i));  // half of them already there
  for (auto _ : state) {
    state.PauseTiming();
    WriteListFile(file, old);
    state.ResumeTiming();
    std::vector<std::string> lines;
    lines.reserve(added.size());
    for (const auto& r : added) lines.push_back(FormatListLine(r));
    benchmark::DoNotOptimize(PutListLinesFirst(file, lines, kFavoritesReadLimit));
  }
  std::filesystem::remove(file);
}
BENCHMARK(BM_AddTenThousandRowsToAFullFolder)->Unit(benchmark::kMillisecond);

void BM_ReadAndSortFullFolder(benchmark::State& state) {
  std::vector<std::string> lines;
  for (int i = 0; i < kFavoritesReadLimit + 1; ++i) lines.push_back(FormatListLine(Row(i)));
  const std::string text = ListFileText(lines);
  for (auto _ : state) {
    GridModel grid;
    grid.rows() = ParseListText(text).rows;
    SortGrid(grid, kColJDS, kSortNumericDescending);
    SortGrid(grid, kColSecurity, kSortTextAscending);
    benchmark::DoNotOptimize(grid.RowCount());
  }
}
BENCHMARK(BM_ReadAndSortFullFolder)->Unit(benchmark::kMillisecond);

}  // namespace
