#pragma once
// The chart-properties dialog ChartProperties without its window: the values its controls
// hold for entries 18..60, loading, Apply, the edit checks and spinners of the three text
// boxes, and the keys of the six "Set as default" buttons in "CHTProperties".
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/ppv.h"
#include "common/settings.h"

namespace vantaro {

inline constexpr const char* kChartPropertiesSection = "CHTProperties";
inline constexpr int kChartTabs = 6;

struct ChartTab {
  int tab;
  const char* caption;
  const char* defaultButton;
};
const std::vector<ChartTab>& ChartTabs();

struct FontValue {
  std::string name;
  double size = 0;
  bool operator==(const FontValue&) const = default;
};

// Everything the dialog edits, as its controls and previews hold it.
struct ChartState {
  // General
  int showTitleBars = 0, showSplitters = 0, showRadar = 0;  // 22, 21, 18
  std::string marginText;                                  // 19
  int mainFormat = 0;                                      // 60: 1..3, 0 none ticked
  // Date (CPDatePic)
  int showDate = 0;                                        // 20
  int32_t dateFore = 0, dateBack = 0;                      // 33, 34
  FontValue dateFont;                                      // 35, 36
  // Grid (CPGridPic)
  int showVGrid = 0, showHGrid = 0;                        // 37, 39
  int32_t gridColour = 0;                                  // 38 and 40
  int32_t gridBack = 0;                                    // shown only
  // Y-Axis (CPLeftPic, CPRightPic)
  int showLeft = 0, showRight = 0;                         // 23, 24
  int32_t leftFore = 0, rightFore = 0;                     // 27, 28
  FontValue leftFont, rightFont;                           // 29/31, 30/32
  int32_t leftBack = 0, rightBack = 0;                     // shown only
  // Background (CPBackColorPic)
  int32_t backColour = 0;                                  // 47
  int32_t titleColour = 0;                                 // 52
  FontValue titleFont;                                     // 53, 54
  std::string imagePath;                                   // 48 (BackImagePath)
  int showImage = 0, showTitles = 0;                       // 49, 51
  // Lines
  int thickLines = 0, doubleGreen = 0;                     // 55, 56
  std::string chartThickness, printThickness;              // 57, 59 (texts)
};

// Loads the state in the load's order: General, Date, Grid, Y-Axis (`pricePaneBack` is the
// chart's price-pane colour for the right scale preview), Background, Lines. Texts pass
// their checks as typed ones do. Raises the first error (entry 60 outside 1..3 as error
// 340, a text that is no number as 13); what was read before it stays in `state`.
void LoadChartState(const PPV& ppv, uint32_t pricePaneBack, ChartState& state);
// Apply's writes, in its order. A format of 0 (none ticked) leaves entry 60 as it was.
void ApplyChartState(const ChartState& state, PPV& ppv);
// Apply's step 2: the scale and grid previews take the background colour being edited.
void RefreshBackgroundCopies(ChartState& state);

// "Set as default" of a tab (0..5): keys and texts in order.
std::vector<std::pair<std::string, std::string>> ChartDefaults(int tab, const ChartState& state);

// The number a text begins with (blanks skipped), 0 for none; one too large for any range
// is an infinity of its sign, so the checks treat it as out of range.
double TextNumber(const std::string& text);
// Text checks: the replacement text, or nullopt when the text stands.
std::optional<std::string> CheckMarginText(const std::string& text);
std::optional<std::string> CheckThicknessText(const std::string& text, int maximum);
// Spinners: the new text, or nullopt when the step does nothing.
std::optional<std::string> SpinMargin(const std::string& text, bool up);
std::string SpinThickness(const std::string& text, bool up, int maximum);
inline constexpr int kChartThicknessMax = 100;
inline constexpr int kPrintThicknessMax = 999;

// The stored "CHTProperties" "Tab": its nearest whole number when it is one of 0..5.
std::optional<int> ChartTabSetting(const SettingsStore& store);

}  // namespace vantaro
