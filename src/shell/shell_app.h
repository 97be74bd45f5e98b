#pragma once
// Starting and running the program: the platform, the shell's services, the instance
// lock and the splash window.

namespace vantaro::shell {

// Is another copy of the program running (it holds the instance lock)?
bool OtherInstanceRunning();

// Runs the program; returns its exit code.
int RunShell(int& argc, char** argv);

}  // namespace vantaro::shell
