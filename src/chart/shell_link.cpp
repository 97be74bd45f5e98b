#include "chart/shell_link.h"

#include <memory>

#include "chart/chart_registry.h"
#include "chart/chart_window.h"
#include "chart/core/chart_counters.h"
#include "chart/fixture_chart.h"
#include "print/program_printer.h"
#include "shell/core/neighbours.h"
#include "shell/main_frame.h"

namespace vantaro {

namespace {

// The frame's tool bar asks for "the active chart" each time; this port forwards to it.
class ActiveChartPort : public shell::ChartPort {
 public:
  void RemoveCrossHairs() override {
    if (Chart* c = ActiveChart()) c->RemoveCrossHairs();
  }
  void Launch_InitDataWindow() override {
    if (Chart* c = ActiveChart()) c->Launch_InitDataWindow();
  }
  void Launch_InitBrokerWindow() override {
    if (Chart* c = ActiveChart()) c->Launch_InitBrokerWindow();
  }
  void Sys_ZQ_Print() override {
    if (Chart* c = ActiveChart()) c->Sys_ZQ_Print();
  }
};

}  // namespace

void InstallChartsInShell(const std::optional<std::string>& fixtures) {
  // The charts print on the program's printers (the tool bar's Print and the chart's menu).
  print::InstallProgramPrinter();
  ChartEnv().frame = []() -> MdiForm* {
    shell::MainFrame* m = shell::MainFrame::IfLoaded();
    return m ? &m->form() : nullptr;
  };
  // The charts number the frame's panels one higher than the frame does (their 2, 3 and 4
  // are the counts, the bar and the value); the frame keeps its 4 and 5 for time and date.
  ChartEnv().setStatusPanel = [](int panel, const std::string& text) {
    shell::MainFrame* m = shell::MainFrame::IfLoaded();
    const int framePanel = panel - 1;
    if (m && framePanel >= 1 && framePanel <= 3) m->statusBar().SetPanelText(framePanel, text);
  };
  shell::AppNeighbours().activeChart = []() -> shell::ChartPort* {
    static ActiveChartPort port;
    return ActiveChart() ? &port : nullptr;
  };
  // The frame resets the counters as it loads, when the program's timers run: the fixture
  // charts are scheduled then (a timer made before the platform started would never tick).
  auto scheduled = std::make_shared<bool>(false);
  shell::AppNeighbours().resetChartCounters = [fixtures, scheduled] {
    Globals::OpenChartCount = 0;
    Globals::ChartSerial = 0;
    if (*scheduled) return;
    *scheduled = true;
    ScheduleFixtureCharts(fixtures);
  };
}

}  // namespace vantaro
