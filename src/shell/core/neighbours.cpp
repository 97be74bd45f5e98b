/*
 * Keeps one process-wide table of callbacks through which the shell reaches other windows, filled
 * at first use with defaults that do nothing or answer null or false. The table is handed out by
 * reference, so a replaced entry serves every later call made through it.
 */
#include "shell/core/neighbours.h"

#include "common/vb_error.h"

namespace vantaro::shell {

namespace {
bool tc2000Flag = false;

Neighbours MakeDefaults() {
  Neighbours n;
  n.activeChart = [] { return static_cast<ChartPort*>(nullptr); };
  n.dataWindow = [] { return static_cast<ToolWindowPort*>(nullptr); };
  n.brokerWindow = [] { return static_cast<ToolWindowPort*>(nullptr); };
  n.printer = [] { return static_cast<PrinterPort*>(nullptr); };
  // The automation object of TeleChart 4 does not exist on this platform.
  n.createTC2000Object = [] { return false; };
  n.tc2000Available = [] { return tc2000Flag; };
  n.setTC2000Available = [](bool on) { tc2000Flag = on; };
  n.resetChartCounters = [] {};
  n.showOpenWindow = [] {};
  n.openWindowShown = [] { return false; };
  n.showTipWindow = [] {};
  n.closeGuidedTour = [] {};
  n.startGuidedTourPart = [](int) {};
  n.showTSOption = n.showY2kSetting = n.showAbout = [] {};
  n.helpUsing = n.helpContents = n.helpTSLink = [] {};
  return n;
}
}  // namespace

Neighbours& AppNeighbours() {
  static Neighbours n = MakeDefaults();
  return n;
}

ChartPort& RequireActiveChart() {
  // An emptied callback counts as no chart, since calling an empty std::function would throw a
  // different error.
  ChartPort* c = AppNeighbours().activeChart ? AppNeighbours().activeChart() : nullptr;
  if (!c) RaiseError(91);
  return *c;
}

}  // namespace vantaro::shell
