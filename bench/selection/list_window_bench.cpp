// The heap a list shown in the Open window keeps, per row: a recently opened list of N
// realistic lines read and shown by the window's own "Recently Opened" button, in an offscreen
// frame. Counter row_bytes is the heap the shown list holds per row (the rows and the grid's
// cells); file_bytes is the file's own size per row, for comparison.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "common/files.h"
#include "common/services.h"
#include "common/settings.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/window.h"
#include "selection/list_files.h"
#include "selection/window/load_window.h"

namespace vantaro {
namespace {

size_t HeapInUse() {
  const auto info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

void BM_ShownListMemoryPerRow(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  PrivateTempFolder folder("vantaro_bench_list");
  const Services saved = AppServices();
  AppServices().appPath = [&folder] { return folder.path(); };
  AppServices().msgBox = [](const std::string&, int, const std::string&) { return static_cast<int>(vbOK); };
  SetSettings(std::make_unique<MemorySettingsStore>());
  std::string text;
  for (int i = 0; i < n; ++i) {
    const std::string id = std::to_string(i);
    text += FormatListLine(GridRow{"Security number " + id, "D", "", "SEC" + id, "04-Jan-2016", "",
                                   "/home/user/data/prices/", "ASCII", "SEC" + id + ".TXT", "7", "0", "115419", "",
                                   "0"}) +
            "\r\n";
  }
  WriteFileAtomic(JoinPath(folder.path(), kRecentListFile), text);
  Form frame("Main");
  frame.Show();
  ShowLoadWindow(frame);
  PictureBox& recent = *LoadWindow::Instance().form().FindAs<PictureBox>("OpenTB", 1);
  double perRow = 0;
  for (auto _ : state) {
    malloc_trim(0);
    const size_t before = HeapInUse();
    recent.SendClick();  // the list
    perRow = (static_cast<double>(HeapInUse()) - static_cast<double>(before)) / n;
    recent.SendClick();  // back to the folder
  }
  state.counters["row_bytes"] = perRow;
  state.counters["file_bytes"] = static_cast<double>(text.size()) / n;
  LoadWindow::Destroy();
  AppServices() = saved;
}
BENCHMARK(BM_ShownListMemoryPerRow)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantaro
