#pragma once
// What the broker window and the data window need of the windows around them: of a chart,
// the inputs of one bar's texts; of the frame, its window, its icon, the open flags of
// tool-bar buttons 6 and 3 and the pressing of a tool-bar button. The chart implements
// ToolWindowChart; the shell fills ToolWindowEnv() once at start-up. Until then the flags
// are the windows' own and pressing a button does nothing.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/broker/broker_text.h"
#include "engine/broker/data_window_text.h"

namespace vantaro {

class Form;

// One chart as the tool windows read it. The inputs hold references into the chart and are
// used at once, never kept.
class ToolWindowChart {
 public:
  virtual ~ToolWindowChart() = default;
  // The inputs of BuildBrokerInstructions (PPV, bars, signal table, balance lines, tick,
  // Sys_ZQ_GreenRed and TitleBarString of this chart).
  virtual BrokerInput BrokerInputs() const = 0;
  // The inputs of DataWindowValueTexts, with MouseIW the pane kind under the mouse.
  virtual DataWindowInput DataWindowInputs() const = 0;
  // BarCount: the bar GetCurrentBrokerWindow builds.
  virtual int32_t BarCount() const = 0;
  // A minimised chart leaves its armed timers pending and writes nothing.
  virtual bool IsMinimised() const = 0;
};

struct ToolWindowHost {
  // The frame Main: owner of both windows and the reference of the broker window's default
  // position. Null leaves the windows without owner at the screen's origin.
  std::function<Form*()> frame;
  // The frame's icon file, given to both windows.
  std::string iconPath;
  // The latches of tool-bar buttons 6 (BrokerWindowOpen) and 3 (DataWindowOpen).
  std::function<bool()> brokerWindowOpen;
  std::function<void(bool)> setBrokerWindowOpen;
  std::function<bool()> dataWindowOpen;
  std::function<void(bool)> setDataWindowOpen;
  // The window's own close box: Main.toolbarbuttons_Click(index), then CurrentToolButton =
  // index and Main.ClearButtonBorder. Button 6 closes the broker window through
  // Globals.CloseBrokerWindow, button 3 the data window; both clear their flag first.
  std::function<void(int index)> pressToolButton;
  // ColorPrinting (only named in printer error texts) and PrintStep of the print command.
  std::function<bool()> colorPrinting;
  std::function<void(const std::string&)> setPrintStep;
};

// The installed host (defaults: no frame, flags of its own, buttons that do nothing).
ToolWindowHost& ToolWindowEnv();
// Restores the defaults (tests).
void ResetToolWindowEnv();

// The flags through the host.
bool BrokerWindowOpenFlag();
void SetBrokerWindowOpenFlag(bool on);
bool DataWindowOpenFlag();
void SetDataWindowOpenFlag(bool on);

// A saved number of the settings store; an absent or unreadable one gives the default.
double SavedNumber(const std::string& section, const std::string& key, double deflt);

// Saved geometry beyond this many twips is no window position or size (about 660 000 pixels).
inline constexpr double kFarTwips = 1e7;
// A tool window's saved coordinate ("MainProperties"/key): `deflt` when absent or unreadable,
// `offScreen` when it lies at or past the screen's far edge `extent` or far before its origin.
double SavedPlace(const std::string& key, double deflt, double extent, double offScreen);

// A tool window's own close box: while the window's flag is set, its tool-bar button `index`
// is pressed, which saves the geometry and clears the flag. Closed by the tool bar, the flag
// is already clear. A failure of the button does not stop the close.
void PressOwnToolButton(bool flagSet, int index);

// Closes and destroys both windows; the shell calls it before the frame goes, tests between
// cases. The next use creates them anew.
void DestroyToolWindows();

}  // namespace vantaro
