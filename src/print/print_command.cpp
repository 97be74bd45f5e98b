#include "print/print_command.h"

#include "common/services.h"
#include "render/render_context.h"
#include "common/settings.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "platform/dialogs.h"
#include "shell/core/globals_routines.h"
#include "shell/core/shell_globals.h"

namespace vantaro::print {

namespace {
constexpr int kPointerDefault = 0, kPointerHourglass = 11;

std::unique_ptr<PrintDevice>& Installed() {
  static std::unique_ptr<PrintDevice> device;
  return device;
}
}  // namespace

PrintDevice* Printer() { return Installed().get(); }
std::unique_ptr<PrintDevice> SetPrinter(std::unique_ptr<PrintDevice> device) {
  std::swap(device, Installed());
  return device;
}

std::string PrinterErrorText(const std::string& prefix, const PrintDevice* device) {
  std::string device_name, driver;
  // The names themselves may be what fails; the report still goes out.
  try {
    if (device) device_name = device->CurrentDevice();
  } catch (...) {
  }
  try {
    if (device) driver = device->CurrentDriver();
  } catch (...) {
  }
  const std::string& br = Globals::LineBreak;
  return render::Join({prefix, "Printer Device: ", device_name, br, "Printer Driver: ", driver, br, "Color Option: ",
                       Globals::ColorPrinting ? "ON" : "OFF"});
}

namespace {
std::string& ToldNotice() {
  static std::string told;
  return told;
}
void TellPrintNotice(const std::string& text, const std::string& title) {
  if (ToldNotice() == text) return;
  ToldNotice() = text;
  MsgBox(text, vbOKOnly | vbExclamation, title);
}
}  // namespace

void ForgetPrintNotices() { ToldNotice().clear(); }

PageMetrics Sys_ZQ_Print(PrintHost& chart, const PageOptions& options) {
  PageMetrics metrics;
  PrintDevice* device = Printer();
  bool pointerSet = false;
  const auto endDoc = [&] {
    try {
      if (device && device->DocOpen()) device->EndDoc();
    } catch (...) {
    }
  };
  CaughtError error;
  try {
    chart.Launch_NewZoomSelection();
    chart.Form_Resize();
    if (!device) RaiseError(kErrPrinter482);
    Globals::ApplyPrinterOrientation(*device);
    // The page copies the screen: wait until every pane has been redrawn. A chart closed
    // meanwhile redraws no more, so it is not printed, nor one whose redraw cannot go on
    // under this call (it would be waited for for ever). The document starts after the wait,
    // as a print asked for during it (another chart's) starts and ends a document of its own.
    while (chart.RedrawRadar() && !chart.Closed() && chart.DrawingCanGoOn()) WaitForEvents();
    if (chart.Closed() || chart.RedrawRadar()) return metrics;
    Surface& page = device->StartDoc();
    page.Print("");
    page.SetForeColor(vbBlack);
    chart.SetMousePointer(kPointerHourglass);
    pointerSet = true;
    PageState state;
    PageOptions opt = options;
    if (opt.paperWidthTwips <= 0) opt.paperWidthTwips = device->PaperWidthTwips();
    if (opt.paperHeightTwips <= 0) opt.paperHeightTwips = device->PaperHeightTwips();
    metrics = DrawChartPage(chart.View(), page, state, opt);
    device->EndDoc();
    metrics.printed = true;
    chart.SetMousePointer(kPointerDefault);
    return metrics;
  } catch (const std::exception&) {
    error = CurrentError();
  }
  if (!error.noticeTitle.empty()) {
    TellPrintNotice(error.description, error.noticeTitle);
  } else if (error.number != kErrCancel) {
    if (IsPrinterError(error.number))
      ReportUnexpectedError(PrinterErrorText("", device), error.number, error.description);
    else
      ReportUnexpectedError(render::Join({"Chart: mnuPrint_Click: ", Globals::PrintStep}), error.number,
                            error.description);
  }
  // What was drawn goes to the printer on every path, and the pointer comes back.
  endDoc();
  if (pointerSet) chart.SetMousePointer(kPointerDefault);
  return metrics;
}

bool Sys_PrintDLG(PrintHost& chart, const SetupDialogPort& dialog) {
  ForgetPrintNotices();
  Globals::PrintSetupOpen = true;
  if (dialog.showModal) dialog.showModal();
  // The dialog clears the flag when it unloads; a dialog that is gone without clearing it
  // (it failed to load) ends the wait too.
  while (Globals::PrintSetupOpen && dialog.isOpen && dialog.isOpen()) WaitForEvents();
  Globals::PrintSetupOpen = false;
  return Globals::PrintConfirmed && Sys_ZQ_Print(chart).printed;
}

bool mnuPrint_Click(PrintHost& chart, const SetupDialogPort& dialog) {
  Globals::ColorPrinting = IEquals(Settings().GetSetting("MainProperties", "ColorPrinter", "False"), "True");
  return Sys_PrintDLG(chart, dialog);
}

void ChartPrinterDialog() {
  PrinterChoice initial;
  if (PrintDevice* d = Printer()) initial.deviceName = d->CurrentDevice();
  try {
    Dialogs().ShowPrinter(initial);
  } catch (const VbError& e) {
    if (e.number() != kErrCancel) throw;
  }
}

}  // namespace vantaro::print
