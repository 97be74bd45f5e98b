// The per-security settings of the chart menus (tick size, load multiplier, non-decimal
// prices) and the two wave marks of the EO oscillator.
#include <string>

#include "chart/chart_window.h"
#include "chart/core/security_settings.h"
#include "chart/core/trapped.h"
#include "chart/engine_link.h"
#include "chart/engine_ops.h"
#include "common/settings.h"
#include "common/services.h"
#include "common/vb.h"
#include "platform/dialogs.h"

namespace vantaro {

int32_t Chart::Ticksize() const { return chartwin::TicksizeOf(*engine_); }
int32_t Chart::ElliottBegBar() const { return chartwin::ElliottBeg(*engine_); }
int32_t Chart::ElliottEndBar() const { return chartwin::ElliottEnd(*engine_); }

void Chart::MnuZQSetTickSize_Click() {
  Use use(*this);
  detail::Trapped("Chart: MnuZQSetTickSize_Click", [&] {
    const double divisor = core_.ppv[PPVPriceDivisor].Number();
    // The tick size is divided by this below, so without a divisor there is no price to show.
    if (divisor == 0) return;
    // The engine keeps the tick size as a whole number of price units: 25 with a divisor of 100 is
    // shown to the user as 0.25.
    const auto current = static_cast<float>(Ticksize() / divisor);
    const std::string answer = Dialogs().InputBox(security::TickPrompt(current), security::kTickTitle,
                                                  security::SingleText(current));
    const std::optional<int32_t> tick = security::NewTicksize(answer, divisor);
    // An answer that gives no tick size leaves the engine, the settings and the chart untouched.
    if (!tick) return;
    // The table and the trades are worked out again only after the new tick size is in the engine,
    // and the resize comes last to show the results.
    chartwin::SetTicksize(*engine_, *tick);
    chartwin::RecreateTable(*engine_);
    chartwin::CalcTradesForNewZoom(*engine_, core_.ppv);
    if (core_.IWRedraw.size() > 1) core_.IWRedraw[1] = true;
    // Saved as a price, not as the engine's whole number: 25 with a divisor of 100 is stored as
    // 0.25.
    Settings().SaveSetting(security::kTicksizeSection, security::TicksizeKey(core_.ppv),
                           security::SingleText(static_cast<float>(*tick / divisor)));
    chartwin::CalcTrades(*engine_, core_.ppv);
    Form_Resize();
  });
}

// Changes the stored multiplier only: the bars on the chart are neither reloaded nor rescaled
// here.
void Chart::mnuSetLoadMultiplier_Click() {
  Use use(*this);
  detail::Trapped("Chart: mnuSetLoadMultiplier_Click", [&] {
    const std::string key = security::LoadMultiplierKey(core_.ppv);
    const float m = security::StoredLoadMultiplier(Settings().GetSetting(security::kLoadMultiplierSection, key, ""));
    const std::string answer = Dialogs().InputBox(security::LoadMultiplierPrompt(m), security::kLoadMultiplierTitle,
                                                  security::SingleText(m));
    const float t = security::AnswerValue(answer);
    // Zero ends the command without a word, a negative value brings a warning, and an unchanged
    // one is not saved again.
    if (t == 0) return;
    if (t < 0) {
      Dialogs().MsgBox("Illegal value entered. Try again.", vbOKOnly, "Warning:");
      return;
    }
    if (t == m) return;
    Settings().SaveSetting(security::kLoadMultiplierSection, key, security::SingleText(t));
    Dialogs().MsgBox(security::LoadMultiplierChangedText(t), vbOKOnly, security::kLoadMultiplierChangedTitle);
  });
}

void Chart::mnuNonDecimal_Click() {
  Use use(*this);
  detail::Trapped("Chart: mnuNonDecimal_Click", [&] {
    const int32_t old = static_cast<int32_t>(core_.ppv[PPVNonDecimal].ValOf());
    // The global is set to the current value before the dialog is looked for, so it matches this
    // chart even when no dialog is installed and the command stops there.
    Globals::NonDecimalChoice = old;
    if (!Ports().nonDecimalDialog) return;
    Globals::NonDecimalChoice = Ports().nonDecimalDialog(old);
    if (Globals::NonDecimalChoice == old) return;
    // The choice is kept in two places: in the settings under this security's key, and in the
    // chart's own entry, which is set before the resize.
    Settings().SaveSetting(security::kNonDecimalSection, security::NonDecimalKey(core_.ppv),
                           std::to_string(Globals::NonDecimalChoice));
    core_.ppv[PPVNonDecimal] = Globals::NonDecimalChoice;
    Form_Resize();
  });
}

namespace {
// Recalculates with both wave marks and fits pane 6 to the result. A mark of 0 counts as not set,
// so setting the first of the two only stores it, and the second one starts the work.
void ApplyWaveMarks(Chart& c, chartwin::EnginePtr::element_type& engine, ChartCore& core) {
  if (c.ElliottBegBar() == 0 || c.ElliottEndBar() == 0) return;
  chartwin::CalcTradesForNewZoom(engine, core.ppv);
  // The view is taken after the recalculation, so the range is read from the new values.
  const chartwin::EngineView v = chartwin::ViewOf(engine);
  // Only the bars between the zoom start and end count, so the pane's scale fits what is visible
  // and not the whole history.
  const security::Range r = security::EORange(*v.EO, v.EOStartBar, static_cast<int32_t>(core.ppv[PPVZoomStart].Number()),
                                              static_cast<int32_t>(core.ppv[PPVZoomEnd].Number()));
  // The range is held by the engine and by the core, and both copies get the same values; the
  // guards below cover a chart with fewer than seven entries.
  chartwin::SetValueRange(engine, 6, static_cast<float>(r.hi), static_cast<float>(r.lo));
  if (core.IWYMax.size() > 6) {
    core.IWYMax[6] = static_cast<float>(r.hi);
    core.IWYMin[6] = static_cast<float>(r.lo);
  }
  if (core.IWRedraw.size() > 6) core.IWRedraw[6] = true;
}
}  // namespace

void Chart::MnuZQSetBegElliottCount_Click() {
  Use use(*this);
  detail::Trapped("Chart: MnuZQSetBegElliottCount_Click", [&] {
    // SetElliott takes both marks at once, so the end mark is read back and passed on unchanged.
    chartwin::SetElliott(*engine_, ClickedBar, ElliottEndBar());
    ApplyWaveMarks(*this, *engine_, core_);
  });
}

void Chart::MnuZQSetEndElliottCount_Click() {
  Use use(*this);
  detail::Trapped("Chart: MnuZQSetEndElliottCount_Click", [&] {
    // The mirror case: the beginning stays and the clicked bar becomes the end.
    chartwin::SetElliott(*engine_, ElliottBegBar(), ClickedBar);
    ApplyWaveMarks(*this, *engine_, core_);
  });
}

}  // namespace vantaro
