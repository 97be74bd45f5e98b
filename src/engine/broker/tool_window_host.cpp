/*
 * Holds the one set of callbacks through which the tool windows reach the frame, and reads their
 * saved numbers. The flag helpers and PressOwnToolButton look the host up at each call, so
 * callbacks installed later take effect at once. An empty callback is skipped, and a flag without
 * its getter reads as closed.
 */
#include "engine/broker/tool_window_host.h"

#include "common/settings.h"
#include "common/vb.h"
#include "engine/broker/broker_window.h"
#include "engine/broker/data_window.h"

namespace vantaro {

namespace {

// Without a frame the windows keep their own flags, and a close box just clears its flag.
bool g_brokerOpen = false;
bool g_dataOpen = false;

ToolWindowHost Defaults() {
  ToolWindowHost h;
  h.frame = [] { return static_cast<Form*>(nullptr); };
  h.brokerWindowOpen = [] { return g_brokerOpen; };
  h.setBrokerWindowOpen = [](bool on) { g_brokerOpen = on; };
  h.dataWindowOpen = [] { return g_dataOpen; };
  h.setDataWindowOpen = [](bool on) { g_dataOpen = on; };
  h.pressToolButton = [](int index) {
    if (index == 6) g_brokerOpen = false;
    if (index == 3) g_dataOpen = false;
  };
  h.colorPrinting = [] { return false; };
  h.setPrintStep = [](const std::string&) {};
  return h;
}

}  // namespace

ToolWindowHost& ToolWindowEnv() {
  static ToolWindowHost host = Defaults();
  return host;
}

void ResetToolWindowEnv() {
  // The host is assigned in place, so references handed out earlier stay valid. The default
  // callbacks work on the two globals, which therefore have to be cleared as well.
  ToolWindowEnv() = Defaults();
  g_brokerOpen = g_dataOpen = false;
}

bool BrokerWindowOpenFlag() {
  const auto& h = ToolWindowEnv();
  return h.brokerWindowOpen && h.brokerWindowOpen();
}
void SetBrokerWindowOpenFlag(bool on) {
  if (const auto& h = ToolWindowEnv(); h.setBrokerWindowOpen) h.setBrokerWindowOpen(on);
}
bool DataWindowOpenFlag() {
  const auto& h = ToolWindowEnv();
  return h.dataWindowOpen && h.dataWindowOpen();
}
void SetDataWindowOpenFlag(bool on) {
  if (const auto& h = ToolWindowEnv(); h.setDataWindowOpen) h.setDataWindowOpen(on);
}

double SavedNumber(const std::string& section, const std::string& key, double deflt) {
  const std::string text = Trim(Settings().GetSetting(section, key, ""));
  if (text.empty() || !IsNumeric(text)) return deflt;
  try {
    return CDbl(text);
  } catch (...) {
    return deflt;
  }
}

double SavedPlace(const std::string& key, double deflt, double extent, double offScreen) {
  const double v = SavedNumber("MainProperties", key, deflt);
  // With an extent of 15000, a saved 14999 or -200 is kept, while 15000 gives offScreen. The
  // default goes through the same test.
  return v >= extent || v < -kFarTwips ? offScreen : v;
}

void PressOwnToolButton(bool flagSet, int index) {
  if (!flagSet) return;
  try {
    if (const auto& press = ToolWindowEnv().pressToolButton) press(index);
  } catch (...) {
  }
}

void DestroyToolWindows() {
  BrokerWindow::Destroy();
  DataWindow::Destroy();
}

}  // namespace vantaro
