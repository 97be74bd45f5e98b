#include "dialogs/core/active_chart.h"

#include <exception>

#include "common/services.h"
#include "common/settings.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "dialogs/core/indicator_props.h"

namespace vantaro {

PropertyDialogPort& PropertyDialogs() {
  static PropertyDialogPort port;
  return port;
}

namespace {
template <class F>
void Trap(const char* where, F&& body) {
  try {
    body();
  } catch (const VbError& e) {
    ReportUnexpectedError(where, e.number(), e.description());
  } catch (const std::exception& e) {
    ReportUnexpectedError(where, kErrInvalidCall, e.what());
  }
}
}  // namespace

std::optional<int> IndicatorTabSetting() {
  const std::string t = Settings().GetSetting(kIndicatorsSection, "Tab", "7");
  if (!IsNumeric(t)) return std::nullopt;
  const double v = RoundHalfEven(CDbl(t));
  if (v < 0 || v >= kIndicatorTabs) return std::nullopt;
  return static_cast<int>(v);
}

void MnuZQIndicators_Click(ActiveChart& chart) {
  Trap("Chart: MnuZQIndicators_Click", [&] {
    if (PropertyDialogs().showIndicatorProperties) PropertyDialogs().showIndicatorProperties(chart, IndicatorTabSetting());
  });
}

void MnuPUZQProperties_Click(ActiveChart& chart) {
  Trap("Chart: MnuPUZQProperties_Click", [&] {
    if (PropertyDialogs().showIndicatorProperties) PropertyDialogs().showIndicatorProperties(chart, std::nullopt);
  });
}

void ShowChartPropertiesOn(ActiveChart& chart, std::optional<int> tab) {
  Trap("Chart: mnuChartProperties_Click", [&] {
    if (PropertyDialogs().showChartProperties) PropertyDialogs().showChartProperties(chart, tab);
  });
}

void mnuNonDecimal_Click(ActiveChart& chart) {
  Trap("Chart: mnuNonDecimal_Click", [&] {
    PPV ppv;
    chart.GetPPV(ppv);
    const int32_t before = CLng(ppv[PPVNonDecimal].Number());
    Globals::NonDecimalChoice = before;
    if (PropertyDialogs().showNonDecimal) PropertyDialogs().showNonDecimal();
    const int32_t after = Globals::NonDecimalChoice;
    if (after == before) return;
    Settings().SaveSetting("NonDecimal", ppv[PPVSecurity].Text(), std::to_string(after));
    chart.SetNonDecimal(after);
  });
}

}  // namespace vantaro
