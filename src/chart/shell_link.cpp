#include "chart/shell_link.h"

#include <memory>

#include "chart/chart_registry.h"
#include "chart/chart_window.h"
#include "chart/core/chart_counters.h"
#include "chart/dialogs_link.h"
#include "chart/fixture_chart.h"
#include "chart/print_link.h"
#include "common/files.h"
#include "common/services.h"
#include "common/vb_error.h"
#include "engine/broker/broker_window.h"
#include "engine/broker/data_window.h"
#include "engine/broker/tool_window_host.h"
#include "print/program_printer.h"
#include "shell/core/neighbours.h"
#include "shell/core/shell_globals.h"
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
    if (Chart* c = ActiveChart()) chartwin::PrintAndTellWhere([c] { c->Sys_ZQ_Print(); });
  }
  bool ChartBusy() override {
    Chart* c = ActiveChart();
    return c && c->ChartBusy();
  }
  void MnuCloseAll_Click() override {
    if (Chart* c = ActiveChart()) c->MnuCloseAll_Click();
  }
};

// A tool window as the frame's tool bar sees it: there while loaded.
template <class Window>
class ToolWindowAdapter : public shell::ToolWindowPort {
 public:
  static shell::ToolWindowPort* IfLoaded() {
    static ToolWindowAdapter port;
    return Window::IfLoaded() ? &port : nullptr;
  }
  double Left() const override { return Loaded().Left(); }
  double Top() const override { return Loaded().Top(); }
  double Width() const override { return Loaded().Width(); }
  double Height() const override { return Loaded().Height(); }
  void Close() override {
    if (Window* w = Window::IfLoaded()) w->Close();
  }

 private:
  static Window& Loaded() {
    Window* w = Window::IfLoaded();
    if (!w) RaiseError(91);  // closed since the port was handed out
    return *w;
  }
};

// The frame's latches 3 and 6, its buttons and its printing state, for the tool windows.
void InstallToolWindows() {
  ToolWindowHost& h = ToolWindowEnv();
  h.frame = []() -> Form* {
    shell::MainFrame* m = shell::MainFrame::IfLoaded();
    return m ? &m->form() : nullptr;
  };
  h.brokerWindowOpen = [] { return Globals::BrokerWindowOpen; };
  h.setBrokerWindowOpen = [](bool on) { Globals::BrokerWindowOpen = on; };
  h.dataWindowOpen = [] { return Globals::DataWindowOpen; };
  h.setDataWindowOpen = [](bool on) { Globals::DataWindowOpen = on; };
  h.pressToolButton = [](int index) {
    shell::MainFrame* m = shell::MainFrame::IfLoaded();
    if (!m) {
      // No tool bar to press: the latch is released all the same.
      if (index == 6) Globals::BrokerWindowOpen = false;
      if (index == 3) Globals::DataWindowOpen = false;
      return;
    }
    m->toolbarbuttons_Click(index);
    Globals::CurrentToolButton = index;
    m->ClearButtonBorder();
  };
  h.colorPrinting = [] { return Globals::ColorPrinting; };
  h.setPrintStep = [](const std::string& step) { Globals::PrintStep = step; };
  shell::AppNeighbours().dataWindow = [] { return ToolWindowAdapter<DataWindow>::IfLoaded(); };
  shell::AppNeighbours().brokerWindow = [] { return ToolWindowAdapter<BrokerWindow>::IfLoaded(); };
}

// The frame has loaded: the tool windows take its icon, and go before it does, since it
// owns them.
void ToolWindowsFollowFrame() {
  shell::MainFrame* m = shell::MainFrame::IfLoaded();
  if (!m) return;
  ToolWindowEnv().iconPath = FindNoCase(AppPath(), "VQ.ico").value_or("");
  static MdiForm* hooked = nullptr;
  if (hooked == &m->form()) return;
  hooked = &m->form();
  auto frameUnload = m->form().onUnload;
  m->form().onUnload = [frameUnload](int& cancel) {
    if (frameUnload) frameUnload(cancel);
    if (!cancel) DestroyToolWindows();
  };
}

}  // namespace

void InstallChartsInShell(const std::optional<std::string>& fixtures) {
  chartwin::InstallChartMenuPorts();
  // The charts print on the program's printers (the tool bar's Print and the chart's menu).
  print::InstallProgramPrinter();
  ChartEnv().frame = []() -> MdiForm* {
    shell::MainFrame* m = shell::MainFrame::IfLoaded();
    return m ? &m->form() : nullptr;
  };
  // The charts number the frame's panels one higher than the frame does (their 2, 3 and 4
  // are the counts, the bar and the value); the frame keeps its 4 and 5 for time and date.
  InstallToolWindows();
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
    ToolWindowsFollowFrame();
    if (*scheduled) return;
    *scheduled = true;
    ScheduleFixtureCharts(fixtures);
  };
}

}  // namespace vantaro
