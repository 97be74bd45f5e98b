// The program has no main procedure of its own: the splash window starts everything.
#include "platform_gaps.h"
#include "shell/main_frame.h"
#include "shell/shell_app.h"

int main(int argc, char** argv) {
  vantaro::shell::MainFrame::activateWindow = vantaro::app::ActivateWindow;
  vantaro::shell::MainFrame::setPanelToolTip = vantaro::app::SetPanelToolTip;
  vantaro::shell::MainFrame::setDocumentAreaColor = vantaro::app::SetDocumentAreaColor;
  return vantaro::shell::RunShell(argc, argv);
}
