#pragma once
// What the property dialogs take of the frame: its outer geometry to centre on, its icon,
// its mouse pointer and the confirmation notice. Defaults use the shell's frame when it is
// loaded; tests and other hosts set their own.
#include <functional>
#include <optional>
#include <string>

#include "dialogs/core/active_chart.h"
#include "platform/window.h"

namespace vantaro::dialogs {

// Shown in place of the confirmation when "Set as default" could not reach the settings file.
inline constexpr const char* kDefaultsNotSavedText =
    "The defaults could not be saved: the settings file cannot be written. Charts opened later keep the old "
    "defaults.";

struct FrameBox {
  double left = 0, top = 0, width = 0, height = 0;
};

struct DialogEnvironment {
  std::function<std::optional<FrameBox>()> frame;   // Main.Left/Top/Width/Height
  std::function<std::string()> icon;                // the path of Main.Icon, "" for none
  std::function<void(int pointer)> setFramePointer; // Main.MousePointer
  std::function<void()> showConfirmation;           // the modal Confirmation notice
};
DialogEnvironment& DialogEnv();
// Back to the defaults over the shell's frame.
void ResetDialogEnv();

// Centres a dialog on the frame (outer sizes, twips) and gives it the frame's icon.
void PlaceOnFrame(Form& dialog, bool icon = true);

// Fills PropertyDialogs() with the openers of this library.
void InstallPropertyDialogs();

// The openers: load the dialog afresh on the chart, choose the tab, show it modally.
void ShowIndicatorProperties(ActiveChart& chart, std::optional<int> tab);
void ShowChartProperties(ActiveChart& chart, std::optional<int> tab);
void ShowNonDecimalDialog();

}  // namespace vantaro::dialogs
