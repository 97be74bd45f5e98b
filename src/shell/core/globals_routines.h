#pragma once
// The small routines of the module Globals that the shell owns: the DataManager 4 and path
// warnings, the printer orientation, closing the broker window, and deleting the settings
// sections of the factory reset.
#include <string>

#include "shell/core/neighbours.h"

namespace vantaro::Globals {

// Texts of the two warnings (built with LineBreak and ParagraphBreak).
std::string DataManager4MissingText();
std::string PathReadErrorText(const std::string& path);

// Shows the DataManager 4 warning ("Warning:", OK).
void WarnDataManager4Missing();
// "Unable to access path : ..." with the title "Read Error".
void ShowPathReadError(const std::string& path);
// The current printer's orientation from "Printer"/"Orientation": portrait for "Portrait"
// in any case, landscape for any other text.
void ApplyPrinterOrientation();
void ApplyPrinterOrientation(shell::PrinterPort& printer);
// Saves the broker window's geometry (values above 0 only), clears BrokerWindowOpen and
// closes the window; nothing when the flag is clear.
void CloseBrokerWindow();
// Deletes "CHTProperties", "File", "MainProperties", "Indicators" and "NonDecimal"; a
// failure on one section goes on with the next.
void DeleteAllSettings();

}  // namespace vantaro::Globals

namespace vantaro::Globals {
// The factory reset: DeleteAllSettings, then "Reset Complete", or a warning when the
// settings file could not be written.
void ResetAllDefaults();
}  // namespace vantaro::Globals

namespace vantaro::shell {
class ErrorWindowPort;
// Installs the shell's reporter (through the port) and the path notice into AppServices().
void InstallShellServices(ErrorWindowPort& port);
}  // namespace vantaro::shell
