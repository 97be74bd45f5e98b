#pragma once
// How the property dialogs meet a chart and how the frame's and the chart's menu items
// open them. The chart window implements ActiveChart; the dialogs library installs the
// port's openers. Nothing here needs a window.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "common/ppv.h"
#include "common/price_text.h"

namespace vantaro {

// The frame's active chart window as the dialogs see it.
class ActiveChart {
 public:
  virtual ~ActiveChart() = default;
  // Copies entries 1..120, values and kinds unchanged.
  virtual void GetPPV(PPV& out) = 0;
  // Takes entries 18..120 back, recomputes what they require and redraws.
  virtual void PutPPV(const PPV& in) = 0;
  // The price pane's current back colour (`InnerWindow(1).BackColor`).
  virtual uint32_t PricePaneBackColor() = 0;
  // The non-decimal command's last step: `PPVNonDecimal` = value, then `Form_Resize`.
  virtual void SetNonDecimal(int32_t value) = 0;
};


// What the chart's and the frame's menu items call. `tab` chooses the tab shown; none keeps
// what the dialog's load restored (chart properties) or its first tab "&BL" (indicators).
struct PropertyDialogPort {
  std::function<void(ActiveChart& chart, std::optional<int> tab)> showIndicatorProperties;
  std::function<void(ActiveChart& chart, std::optional<int> tab)> showChartProperties;
  // frmNonDecimal alone: shows NonDecimalChoice and leaves the new choice there.
  std::function<void()> showNonDecimal;
};
// Empty openers until the dialogs library installs its own (InstallPropertyDialogs).
PropertyDialogPort& PropertyDialogs();

// The chart's commands belong to the dialogs' contract, so every menu item behaves alike.
// "&Indicator Properties...": the tab of "Indicators" "Tab" (default 7).
void MnuZQIndicators_Click(ActiveChart& chart);
// Pop-up "&Indicator Properties...": no tab chosen.
void MnuPUZQProperties_Click(ActiveChart& chart);
// "Set Chart &Properties..." (tab 0), "&Y-Axis Properties..." (tab 4), pop-up (none).
void ShowChartPropertiesOn(ActiveChart& chart, std::optional<int> tab);
// "Set N&on-Decimal...": NonDecimalChoice = entry 16, the dialog, and on a changed choice
// "NonDecimal" / security = the choice as text and chart.SetNonDecimal(choice).
void mnuNonDecimal_Click(ActiveChart& chart);

// The saved tab of the indicator dialog as the main command reads it: the 16-bit whole
// number of "Indicators" "Tab" (default 7); nullopt when it cannot be read or lies outside
// 0..10, so the dialog keeps its own tab.
std::optional<int> IndicatorTabSetting();

}  // namespace vantaro
