#pragma once
// The chart's print operations: the print command with its wait on the set-up dialog, the
// page print with its error handling, and the platform's printer dialog.
#include <functional>
#include <string>

#include "print/chart_page.h"
#include "print/print_view.h"

namespace vantaro::print {

// The text a printer error (482 to 484) is reported with, after `prefix` ("" for the page,
// PrintStep and a line break for the set-up dialog).
std::string PrinterErrorText(const std::string& prefix, const PrintDevice* device);
inline bool IsPrinterError(int number) { return number >= kErrPrinter482 && number <= kErrPrinter484; }

// `Chart.Sys_ZQ_Print`: one page of the chart on the current printer (`Printer()`).
// Errors are reported here: 32755 silently; 482 to 484 with the printer's device, driver and
// colour option, ending the document so the partial page prints; any other as
// "Chart: mnuPrint_Click: " & PrintStep. Returns the page's quantities, `printed` only when
// the whole page went out (not after an error, nor for a chart that closed or could not
// redraw while the print waited).
PageMetrics Sys_ZQ_Print(PrintHost& chart, const PageOptions& options = {});

// A print that cannot go out for an expected reason (the "Vantaro PDF" printer's folder cannot
// be written) is told in plain words, once per print command: the later pages of a batch
// print do not repeat it. A new command (Sys_PrintDLG, or PrintAndTellWhere) forgets it.
void ForgetPrintNotices();

// How the print command shows the set-up dialog: modally, and whether it is still open.
struct SetupDialogPort {
  std::function<void()> showModal;
  std::function<bool()> isOpen;
};

// `Chart.Sys_PrintDLG`: PrintSetupOpen, the dialog, the wait while it is open, and the page
// when it was confirmed; true when that page went out.
bool Sys_PrintDLG(PrintHost& chart, const SetupDialogPort& dialog);

// `Chart.mnuPrint_Click`: ColorPrinting from "MainProperties"/"ColorPrinter" ("True" in any
// case), then Sys_PrintDLG.
bool mnuPrint_Click(PrintHost& chart, const SetupDialogPort& dialog);

// `Chart.ChartPrinterDialog`: the platform's printer dialog; its outcome is ignored.
void ChartPrinterDialog();

}  // namespace vantaro::print
