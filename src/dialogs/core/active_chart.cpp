/*
 * Connects the menu commands to dialogs that are installed at run time through one shared port of
 * callbacks. Each command runs inside Trap and does nothing while its opener is empty, so callers
 * need not test for one. The non-decimal choice travels through a global instead of an argument.
 */
#include "dialogs/core/active_chart.h"

#include "common/services.h"
#include "common/settings.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "dialogs/core/indicator_props.h"
#include "dialogs/core/trap.h"

namespace vantaro {

PropertyDialogPort& PropertyDialogs() {
  static PropertyDialogPort port;
  return port;
}

std::optional<int> IndicatorTabSetting() {
  const std::string t = Settings().GetSetting(kIndicatorsSection, "Tab", "7");
  if (!IsNumeric(t)) return std::nullopt;
  // Rounding comes before the range test: "10.5" goes to the even 10 and is accepted, "10.6"
  // becomes 11 and is refused.
  const double v = RoundHalfEven(CDbl(t));
  if (v < 0 || v >= kIndicatorTabs) return std::nullopt;
  return static_cast<int>(v);
}

void MnuZQIndicators_Click(ActiveChart& chart) {
  dialogs::Trap("Chart: MnuZQIndicators_Click", [&] {
    if (PropertyDialogs().showIndicatorProperties) PropertyDialogs().showIndicatorProperties(chart, IndicatorTabSetting());
  });
}

void MnuPUZQProperties_Click(ActiveChart& chart) {
  dialogs::Trap("Chart: MnuPUZQProperties_Click", [&] {
    if (PropertyDialogs().showIndicatorProperties) PropertyDialogs().showIndicatorProperties(chart, std::nullopt);
  });
}

void ShowChartPropertiesOn(ActiveChart& chart, std::optional<int> tab) {
  dialogs::Trap("Chart: mnuChartProperties_Click", [&] {
    if (PropertyDialogs().showChartProperties) PropertyDialogs().showChartProperties(chart, tab);
  });
}

void mnuNonDecimal_Click(ActiveChart& chart) {
  dialogs::Trap("Chart: mnuNonDecimal_Click", [&] {
    PPV ppv;
    chart.GetPPV(ppv);
    const int32_t before = CLng(ppv[PPVNonDecimal].Number());
    Globals::NonDecimalChoice = before;
    if (PropertyDialogs().showNonDecimal) PropertyDialogs().showNonDecimal();
    const int32_t after = Globals::NonDecimalChoice;
    // With no opener, or the same choice made again, the two values are equal, and neither the
    // settings nor the chart is touched.
    if (after == before) return;
    Settings().SaveSetting("NonDecimal", ppv[PPVSecurity].Text(), std::to_string(after));
    chart.SetNonDecimal(after);
  });
}

}  // namespace vantaro
