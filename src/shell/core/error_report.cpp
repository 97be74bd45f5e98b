/*
 * Builds the text of an unexpected error and shows it through a port. ReportUnexpectedError puts
 * the message into the error window, shows that window modally unless it is already up, and ends
 * the program after an out-of-memory error. The window steps sit in separate try blocks, so a
 * failure in one group does not stop the next.
 */
#include "shell/core/error_report.h"

#include "common/services.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "shell/core/shell_globals.h"

namespace vantaro::shell {

std::string UnexpectedErrorText(const std::string& where, int number, const std::string& description) {
  // The line breaks are set by the splash window; a report before it still reads right.
  const std::string lb = Globals::LineBreak.empty() ? std::string("\r\n") : Globals::LineBreak;
  std::string m = "An unexpected error has occurred in";
  m += ":";
  m += lb + lb;
  m += Trim(kProductName) + "  Ver " + kVersionText;
  m += lb + where + lb;
  m += "Error: " + std::to_string(number) + "  " + description;
  m += lb + lb;
  m += "Please take note of the details and then contact us.";
  m += lb;
  m += "If we can replicate the error, we can fix it. Our contact details are in Help - About.";
  return m;
}

void ReportUnexpectedError(ErrorWindowPort& port, const std::string& where, int number,
                           const std::string& description) {
  if (number == kErrCancel) return;
  const std::string text =
      UnexpectedErrorText(where, number, description.empty() ? ErrorDescription(number) : description);
  // A second report while the window waits only replaces its message.
  bool alreadyOpen = false;
  try {
    alreadyOpen = port.ErrorWindowOpen();
    port.SetErrorMessage(kErrorTitle, text);
  } catch (...) {
  }
  // alreadyOpen also stays false when the port cannot tell, so the report is then shown rather
  // than lost.
  if (!alreadyOpen) {
    try {
      port.SetFrameArrow();
    } catch (...) {
    }
    try {
      const int saved = port.ScreenPointer();
      port.SetScreenPointer(0);
      port.ShowErrorWindowModal();
      port.SetScreenPointer(saved);
    } catch (...) {
    }
  }
  // Stands outside the test above, so running out of memory while the error window already waits
  // still ends the program.
  if (number == kErrOutOfMemory) {
    try {
      port.MessageBox(kOutOfMemoryText, kOutOfMemoryTitle);
    } catch (...) {
    }
    port.EndProgram();
  }
}

}  // namespace vantaro::shell
