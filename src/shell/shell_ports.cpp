#include "shell/shell_ports.h"

#include "platform/application.h"
#include "platform/dialogs.h"
#include "shell/core/guided_tour.h"
#include "shell/core/help_commands.h"
#include "shell/core/neighbours.h"
#include "shell/error_window.h"
#include "shell/help_viewer.h"
#include "shell/main_frame.h"
#include "shell/tip_about.h"

namespace vantaro::shell {

namespace {
TourHooks FrameTourHooks() {
  TourHooks h;
  h.chartActive = [] { return AppNeighbours().activeChart && AppNeighbours().activeChart() != nullptr; };
  h.activeChartBusy = [] {
    ChartPort* c = AppNeighbours().activeChart();
    return c && c->ChartBusy();
  };
  h.closeAllCharts = [] {
    RequireActiveChart().MnuCloseAll_Click();
    // Whatever the chart left open is asked to close as the frame's own close would; a
    // chart still drawing refuses and closes itself when idle.
    // The list is taken afresh each time: closing one chart may end another window.
    for (int i = 0; i < 16; ++i) {
      const auto docs = MainFrame::Main().form().Documents();
      if (docs.empty() || !docs.front()->Unload(vbFormCode)) break;
    }
  };
  h.frameWindowState = [] { return MainFrame::Main().form().WindowState(); };
  h.setFrameWindowState = [](int s) { MainFrame::Main().form().SetWindowState(s); };
  h.moveFrame = [](double l, double t, double w, double hh) { MainFrame::Main().form().Move(l, t, w, hh); };
  h.screenWidth = [] { return ScreenWidth(); };
  h.screenHeight = [] { return ScreenHeight(); };
  h.endProgram = [] { EndProgramNow(0); };
  return h;
}

GuidedTour& Tour() {
  static GuidedTour tour(FrameTourHooks());
  return tour;
}
}  // namespace

void InstallShellPorts() {
  InstallHelpViewer();
  auto& n = AppNeighbours();
  // The tip window is modal: opened inside a chart's drawing yield it waits for the yield to
  // end, so the chart goes on drawing behind it.
  n.showTipWindow = [] { RunOutsideYields(ShowTipWindow); };
  n.showAbout = [] { ShowAboutBox(); };
  n.helpUsing = [] { MMnuUsingHelp_Click(); };
  n.helpContents = [] { MMnuContents_Click(); };
  n.helpTSLink = [] { MMnuTSLink_Click(); };
  n.showY2kSetting = [] {
    MMnuy2k_Click([](const std::string& prompt, const std::string& title, const std::string& proposal) {
      return Dialogs().InputBox(prompt, title, proposal);
    });
  };
  n.startGuidedTourPart = [](int index) { Tour().MmnuGTPart_Click(index); };
  n.closeGuidedTour = [] { Tour().MmnuGTClose_Click(); };
}

void ReleaseShellPorts() {
  TheHelpViewers().Destroy();
  ReleaseSystemInfoWatch();
}

}  // namespace vantaro::shell
