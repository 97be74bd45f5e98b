// The main of the benchmarks that need the toolkit: an offscreen application with the program's services.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>

#include "platform/application.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  vantaro::InstallQtServices();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
