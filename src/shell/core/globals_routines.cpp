/*
 * Shows the shell's warnings, sets the printer orientation, closes the broker window and carries
 * out the factory reset. Printer and broker window are reached through the hooks of AppNeighbours,
 * which may be unset. InstallShellServices puts the error reporter and the path notice into
 * AppServices, so code elsewhere can raise them without knowing the shell; it has to run before
 * those services are used.
 */
#include "shell/core/globals_routines.h"

#include "common/services.h"
#include "common/settings.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "shell/core/error_report.h"
#include "shell/core/shell_globals.h"

namespace vantaro::Globals {

namespace {
const std::string& LB() {
  // Static, because LB returns a reference that must outlive the call.
  static const std::string fallback = "\r\n";
  return LineBreak.empty() ? fallback : LineBreak;
}
std::string PB() { return LB() + LB(); }

std::string SingleText(double v) {
  // Twips as the settings hold them: whole numbers without a decimal point.
  if (v == static_cast<double>(static_cast<long long>(v))) return std::to_string(static_cast<long long>(v));
  // Six decimals are written, so 1200.5 gives "1200.500000" and is trimmed to "1200.5". The
  // trimming of zeros stops at the point: 1200.0000001 leaves "1200." and the next test cuts the
  // point.
  std::string s = std::to_string(v);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}
}  // namespace

std::string DataManager4MissingText() {
  std::string t = "The Omega DataManager Version 4 load routines failed to initialize. Ensure that the following";
  t += " files are in your Windows System directory:";
  t += PB();
  const char* libs[] = {"FMGR.DLL", "LBULTD.DLL", "OR_DATA.DLL", "OR_SHARE.DLL", "OR_UNI.DLL", "PKWDCL.DLL"};
  for (size_t i = 0; i < std::size(libs); ++i) {
    if (i) t += LB();
    t += std::string("     * ") + libs[i];
  }
  t += PB();
  t += "Copy the missing files from the OMEGA\\PROG directory to your";
  t += " Windows System directory and try again.";
  t += PB();
  t += "Alternatively, you may have this software look for Omega Tradestation Version 3 data only. Do this by "
       "selecting 'Select TS Version' from the Tools pull down menu.";
  return t;
}

std::string PathReadErrorText(const std::string& path) {
  return "Unable to access path : " + path +
         ". If this drive is on a network, the error may be caused because the drive is shared as Read Only "
         "rather than Full Access.";
}

void WarnDataManager4Missing() { MsgBox(DataManager4MissingText(), vbOKOnly, "Warning:"); }

void ShowPathReadError(const std::string& path) { MsgBox(PathReadErrorText(path), vbOKOnly, "Read Error"); }

void ApplyPrinterOrientation(shell::PrinterPort& printer) {
  const std::string o = Settings().GetSetting("Printer", "Orientation", "Landscape");
  printer.SetOrientation(UCase(o) == "PORTRAIT" ? 1 : 2);
}

void ApplyPrinterOrientation() {
  auto& n = shell::AppNeighbours();
  shell::PrinterPort* p = n.printer ? n.printer() : nullptr;
  // An unset hook and a hook that returns null both count as no printer.
  if (!p) RaiseError(kErrPrinter482);
  ApplyPrinterOrientation(*p);
}

void CloseBrokerWindow() {
  if (!BrokerWindowOpen) return;
  // Cleared before the window is touched, so a call that comes back here while it closes returns
  // at once.
  BrokerWindowOpen = false;
  auto& n = shell::AppNeighbours();
  shell::ToolWindowPort* w = n.brokerWindow ? n.brokerWindow() : nullptr;
  if (!w) return;
  const struct {
    const char* key;
    double value;
  } geometry[] = {{"BrokerWindowXpos", w->Left()},
                  {"BrokerWindowYpos", w->Top()},
                  {"BrokerWindowWidth", w->Width()},
                  {"BrokerWindowHeight", w->Height()}};
  for (const auto& g : geometry)
    if (g.value > 0) Settings().SaveSetting("MainProperties", g.key, SingleText(g.value));
  w->Close();
}

void DeleteAllSettings() {
  // "Printer" and "Tips" are not in this list, so a factory reset keeps them, although the tour's
  // snapshots cover them as well.
  for (const char* s : {"CHTProperties", "File", "MainProperties", "Indicators", "NonDecimal"}) {
    try {
      Settings().DeleteSection(s);
    } catch (...) {
    }
  }
}

}  // namespace vantaro::Globals

namespace vantaro::Globals {
void ResetAllDefaults() {
  // A reset that did not reach the settings file brings the old values back at the next start.
  SettingsWriteCheck written;
  // DeleteAllSettings swallows its errors, so its return says nothing about success; written is
  // created before it and asked afterwards.
  DeleteAllSettings();
  if (!written.Ok()) {
    MsgBox("The defaults could not be reset: the settings file cannot be written. The saved settings stay as they "
           "were and come back at the next start.",
           vbOKOnly | vbExclamation, "Warning:");
    return;
  }
  MsgBox("All defaults values have been reset. You will need to restart to complete this process.", vbOKOnly,
         "Reset Complete");
}
}  // namespace vantaro::Globals

namespace vantaro::shell {
void InstallShellServices(ErrorWindowPort& port) {
  // The port is captured by reference, so it must live as long as this service can be called.
  AppServices().reportUnexpectedError = [&port](const std::string& where, int number, const std::string& d) {
    shell::ReportUnexpectedError(port, where, number, d);
  };
  AppServices().showPathReadError = [](const std::string& folder) { Globals::ShowPathReadError(folder); };
}
}  // namespace vantaro::shell
