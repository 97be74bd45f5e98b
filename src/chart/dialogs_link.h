#pragma once
// The chart's menus meet the windows of other subsystems here: the property dialogs, the
// broker window's commands and the chart's own pane, radar and tool-bar commands.
namespace vantaro::chartwin {

// Fills the chart menus' ports with the real windows and commands (the program calls it once).
void InstallChartMenuPorts();

}  // namespace vantaro::chartwin
