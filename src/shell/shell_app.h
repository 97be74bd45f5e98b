#pragma once
// Starting and running the program: the platform, the shell's services, the instance
// lock and the splash window.
#include "platform/printer.h"

namespace vantaro::shell {

// Is another copy of the program running (it holds the instance lock)?
bool OtherInstanceRunning();

// The current printer of the program: the device the frame's Print button chose and its
// orientation; the chart's printing starts its job from it.
PrintJob CurrentPrintJob();

// Runs the program; returns its exit code.
int RunShell(int& argc, char** argv);

}  // namespace vantaro::shell
