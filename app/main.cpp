// The program has no main procedure of its own: the splash window starts everything. Here
// the windows of the later subsystems are plugged into the shell's ports before it starts.
#include "chart/chart_window.h"
#include "chart/fixture_chart.h"
#include "chart/shell_link.h"
#include "data/pelloran_process.h"
#include "data/source_table.h"
#include "data/tc2000_object.h"
#include "data/window/ascii_define_window.h"
#include "platform_gaps.h"
#include "selection/window/batch_runs.h"
#include "selection/window/load_window.h"
#include "selection/window/next_favorite.h"
#include "shell/core/guided_tour.h"
#include "shell/core/neighbours.h"
#include "shell/main_frame.h"
#include "shell/shell_app.h"

int main(int argc, char** argv) {
  // These three hooks are static members of MainFrame, so they can be set before any frame object
  // exists.
  vantaro::shell::MainFrame::activateWindow = vantaro::app::ActivateWindow;
  vantaro::shell::MainFrame::setPanelToolTip = vantaro::app::SetPanelToolTip;
  vantaro::shell::MainFrame::setDocumentAreaColor = vantaro::app::SetDocumentAreaColor;

  // A reference, so the assignments below fill the shell's own shared table; a copy would leave
  // its ports unset.
  auto& n = vantaro::shell::AppNeighbours();
  // Main() runs when the port is called, not here, so no main window is needed yet.
  n.showOpenWindow = [] { vantaro::ShowLoadWindow(vantaro::shell::MainFrame::Main().form()); };
  n.openWindowShown = [] { return vantaro::LoadWindowShown(); };
  n.showTSOption = [] { vantaro::ShowTSOptionDialog(); };
  vantaro::LoadWindowNeighbours().tourActive = [] { return vantaro::Globals::TourActive; };
  vantaro::InstallBatchRuns();
  vantaro::InstallNextFavorite();
  vantaro::InstallDataWindows();
  vantaro::LoadWindowNeighbours().showASCIIDefine = [] {
    vantaro::LoadWindow* w = vantaro::LoadWindow::IfCreated();
    // The dialog gets the Open window's form only while that window exists and is shown; otherwise
    // it gets a null pointer.
    vantaro::ShowASCIIDefine(w && w->Shown() ? &w->form() : nullptr);
  };
  n.createTC2000Object = [] { return vantaro::LoadRoutines::CreateTC2000Object(); };
  n.tc2000Available = [] { return vantaro::LoadRoutines::TC2000Available; };
  // Writes the same static flag that tc2000Available reads, so shell and loader cannot disagree.
  n.setTC2000Available = [](bool on) { vantaro::LoadRoutines::TC2000Available = on; };
  // Text arriving while no main frame is loaded is dropped.
  vantaro::InstallReaderProgram([](const std::string& text) {
    if (auto* m = vantaro::shell::MainFrame::IfLoaded()) {
      m->statusBar().SetPanelText(2, text);
      m->statusBar().Refresh();
    }
  });
  // Must precede RunShell, whose result is the exit code: anything installed after it would come
  // too late for the session.
  vantaro::InstallChartsInShell(vantaro::FixtureOption(argc, argv));
  return vantaro::shell::RunShell(argc, argv);
}
