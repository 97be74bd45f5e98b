#pragma once
// The property vector's defaults in the settings, the property dialogs' hand-back decision,
// the background picture decision and the saved default layout.
#include <string>
#include <vector>

#include "common/ppv.h"
#include "common/settings.h"
#include "layout/core/pane_table.h"

namespace vantaro {

inline constexpr const char* kChartSection = "CHTProperties";
inline constexpr const char* kIndicatorSection = "Indicators";

// One keyed entry of the property vector: its section, key and default text. The default
// of entry 48 is the theme picture in the program's folder, and entry 52 defaults to the
// value just read for entry 27; both are filled in when read.
struct PropertyDefault {
  int index;
  const char* section;
  std::string key;
  std::string defaultText;
};

// Every keyed entry, 18 to 60 from "CHTProperties" and 61 to 119 from "Indicators", in
// reading order.
const std::vector<PropertyDefault>& PropertyDefaults();

// Reads every keyed entry into `ppv` as text and applies the grid switch rule: after the
// reads of entries 37 and 39 a value that reads as true is held as the number 1. A stored
// grid switch that reads neither as true nor as false is reported and replaced by its
// default, and the reading goes on. Sets `PPVInnerWindowCount` first.
void ReadChartDefaultProperties(PPV& ppv, const SettingsStore& store);

// The entries `PutPPV` compares: bar colours and squat switch (91 to 95) and the trade
// inclusion switches (100 to 108).
const std::vector<int>& PutPPVComparedEntries();

struct PutPPVDecision {
  bool recomputeSignals = false;  // re-create the signal table and run the signal calculation
  std::vector<int> changed;       // compared entries whose leading number differs
};
// Compares the leading numbers of the compared entries' texts (0 when a text starts with
// none), so "1" and 1 are equal.
PutPPVDecision DecidePutPPV(const PPV& current, const PPV& incoming);

struct BackgroundPicture {
  bool show = false;   // false: the holder gets an empty picture
  std::string path;    // the file to load, as spelled on disk
};
// Shown when `PPVGeneralBackShowImage` is set and the file named by `PPVGeneralBackImage`
// exists (its name matched without regard to letter case).
BackgroundPicture DecideBackgroundPicture(const PPV& ppv);

// "Save Layout as Default": "CHTInnerWindowCount", "IWHeight001".., "IWDisplayOrder001"..,
// "IWVisible001".. for panes 1..`PPVInnerWindowCount`, then "ShowRadar".
void SaveCHTProperties(const PPV& ppv, const PaneTable& panes, SettingsStore& store);

// "Windowstate" of section "CHTProperties" (default 2) as the state to open a chart in.
enum class WindowState : int { Normal = 0, Minimised = 1, Maximised = 2 };
WindowState ReadWindowStateSetting(const SettingsStore& store);

}  // namespace vantaro
