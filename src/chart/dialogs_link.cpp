/*
 * Stores lambdas in Chart::Ports() through which the chart menus reach the property dialogs and
 * the broker window. A property command wraps its chart in a temporary adapter, and the dialog
 * reads and changes the chart through it. Broker commands come as strings matched exactly; an
 * unknown one does nothing.
 */
#include "chart/dialogs_link.h"

#include <optional>
#include <string>

#include "chart/chart_window.h"
#include "common/price_text.h"
#include "dialogs/core/active_chart.h"
#include "dialogs/dialog_env.h"
#include "engine/broker/broker_window.h"

namespace vantaro::chartwin {

namespace {

// A chart as the property dialogs see it.
class DialogChart : public ActiveChart {
 public:
  explicit DialogChart(Chart& c) : c_(c) {}
  void GetPPV(PPV& out) override { c_.GetPPV(out); }
  void PutPPV(const PPV& in) override { c_.PutPPV(in); }
  uint32_t PricePaneBackColor() override { return c_.InnerWindow(1).BackColor(); }
  // The entry goes straight into the core, not through PutPPV, so the chart is laid out again
  // here.
  void SetNonDecimal(int32_t value) override {
    c_.core().ppv[PPVNonDecimal] = value;
    c_.Form_Resize();
  }

 private:
  Chart& c_;
};

// A negative tab means none was chosen, while 0 is a real tab: -1 gives an empty optional, 0 gives
// 0.
std::optional<int> TabOrNone(int tab) { return tab < 0 ? std::nullopt : std::optional<int>(tab); }

}  // namespace

void InstallChartMenuPorts() {
  dialogs::InstallPropertyDialogs();
  auto& p = Chart::Ports();
  p.showChartProperties = [](Chart& c, int tab) {
    DialogChart chart(c);
    ShowChartPropertiesOn(chart, TabOrNone(tab));
  };
  p.showIndicatorProperties = [](Chart& c, int tab) {
    DialogChart chart(c);
    if (PropertyDialogs().showIndicatorProperties) PropertyDialogs().showIndicatorProperties(chart, TabOrNone(tab));
  };
  p.nonDecimalDialog = [](int32_t current) {
    // Preset so that the current value comes back when no dialog is installed to change it.
    Globals::NonDecimalChoice = current;
    if (PropertyDialogs().showNonDecimal) PropertyDialogs().showNonDecimal();
    return Globals::NonDecimalChoice;
  };
  p.brokerWindow = [](const std::string& command) {
    BrokerWindow* w = BrokerWindow::IfLoaded();
    if (!w) return;
    if (command == "MnuClipboard") w->MnuClipboard_Click();
    else if (command == "MnuFont") w->MnuFont_Click();
    else if (command == "mnuPrintRTF") w->mnuPrintRTF_Click();
    else if (command == "ClearText") {
      // Emptied orders name no security any more.
      w->SetText("");
      w->SetCaption(kBrokerWindowCaption);
    }
  };
}

}  // namespace vantaro::chartwin
