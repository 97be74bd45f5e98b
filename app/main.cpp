// The program has no main procedure of its own: the splash window starts everything.
#include "platform_gaps.h"
#include "shell/main_frame.h"
#include "shell/shell_app.h"

int main(int argc, char** argv) {
  vantaro::shell::MainFrame::fixDockedHeight = vantaro::app::FixDockedHeight;
  return vantaro::shell::RunShell(argc, argv);
}
