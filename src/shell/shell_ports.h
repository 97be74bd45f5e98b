#pragma once
// Plugs the shell's own windows into its ports: the tip window, the about box, the help
// viewer behind the Help menu, the two-digit-year prompt and the guided tour.
namespace vantaro::shell {

// Call once before the splash window is shown (RunShell does).
void InstallShellPorts();
// Closes and drops the help viewers (end of the program, before the toolkit goes).
void ReleaseShellPorts();

}  // namespace vantaro::shell
