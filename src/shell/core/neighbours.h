#pragma once
// What the shell calls of windows that other subsystems build: the active chart, the data
// and broker-instructions windows, the printer, the Open window, the TeleChart 4 object and
// the tip window. Each is a port that its own subsystem installs; until then the default
// reports the window as missing, so a command that needs it ends as with no chart open.
#include <functional>
#include <string>
#include <vector>

namespace vantaro::shell {

// The chart window as the tool bar uses it.
class ChartPort {
 public:
  virtual ~ChartPort() = default;
  virtual void RemoveCrossHairs() = 0;
  virtual void Launch_InitDataWindow() = 0;
  // Shows the broker window and sets BrokerWindowOpen.
  virtual void Launch_InitBrokerWindow() = 0;
  // Prints the chart's page at once on the current printer.
  virtual void Sys_ZQ_Print() = 0;
  // The guided tour's: is a redraw stage pending (Chart.ChartBusy), and closing every
  // chart window (Chart.MnuCloseAll_Click). A chart port without them is never busy and
  // closes nothing.
  virtual bool ChartBusy() { return false; }
  virtual void MnuCloseAll_Click() {}
};

// A tool window owned by the frame (data window, broker window): geometry in twips.
class ToolWindowPort {
 public:
  virtual ~ToolWindowPort() = default;
  virtual double Left() const = 0;
  virtual double Top() const = 0;
  virtual double Width() const = 0;
  virtual double Height() const = 0;
  virtual void Close() = 0;
};

// The printer catalogue and the current printer.
class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  virtual std::vector<std::string> DeviceNames() const = 0;
  virtual std::string CurrentDevice() const = 0;
  virtual void SelectDevice(const std::string& deviceName) = 0;
  // 1 portrait, 2 landscape.
  virtual void SetOrientation(int orientation) = 0;
  virtual int Orientation() const = 0;
};

struct Neighbours {
  // The frame's active chart, or null (the caller raises error 91 then).
  std::function<ChartPort*()> activeChart;
  // The data window and the broker window while loaded, or null.
  std::function<ToolWindowPort*()> dataWindow;
  std::function<ToolWindowPort*()> brokerWindow;
  // The current printer.
  std::function<PrinterPort*()> printer;
  // LoadRoutines.CreateTC2000Object and the flag TC2000Available.
  std::function<bool()> createTC2000Object;
  std::function<bool()> tc2000Available;
  std::function<void(bool)> setTC2000Available;
  // Resets OpenChartCount and ChartSerial (chart counters).
  std::function<void()> resetChartCounters;
  // Shows the Open window without waiting (LoadListState := 0 first).
  std::function<void()> showOpenWindow;
  // Is the Open window on screen (it enables the frame again when it closes)?
  std::function<bool()> openWindowShown;
  // Shows the tip window modally; it closes itself while loading when tips are off.
  std::function<void()> showTipWindow;
  // MmnuGTClose_Click: ends a running guided tour, writing back its settings snapshot.
  std::function<void()> closeGuidedTour;
  // The frame's commands whose windows come with their own subsystems.
  std::function<void(int part)> startGuidedTourPart;  // MmnuGTPart_Click
  std::function<void()> showTSOption;                 // mnuSelectTSVersion_Click
  std::function<void()> showY2kSetting;               // MMnuy2k_Click
  std::function<void()> showAbout;                    // MMnuAbout_Click
  std::function<void()> helpUsing, helpContents, helpTSLink;
};

// The installed neighbours; defaults: no chart, no tool windows, no printer, no TeleChart
// object, a flag of its own, no tour running.
Neighbours& AppNeighbours();

// The active chart, raising error 91 when there is none.
ChartPort& RequireActiveChart();

}  // namespace vantaro::shell
