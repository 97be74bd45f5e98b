#include "shell/core/help_commands.h"

#include <cmath>

#include "common/files.h"
#include "common/services.h"
#include "common/settings.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "shell/core/shell_globals.h"

namespace vantaro::shell {

std::function<void(const HelpCall&)>& HelpViewer() {
  static std::function<void(const HelpCall&)> viewer;
  return viewer;
}

void CommonDialogHelp::ShowHelp() const {
  if (HelpViewer()) HelpViewer()({HelpFile, HelpCommand, HelpContext, HelpKey});
}

std::string HelpFilePath(const std::string& fileName) { return JoinPath(AppPath(), fileName); }

namespace {
void ShowHelpFile(const char* file, int command) {
  CommonDialogHelp dlghelp;
  dlghelp.HelpFile = HelpFilePath(file);
  dlghelp.HelpCommand = command;
  dlghelp.ShowHelp();
}

// A whole number from a reading, or nothing when it is no finite number in range.
bool WholeNumber(double v, long long& out) {
  if (!std::isfinite(v)) return false;
  const double r = RoundHalfEven(v);
  if (r < -2147483648.0 || r > 2147483647.0) return false;
  out = static_cast<long long>(r);
  return true;
}
}  // namespace

void MMnuUsingHelp_Click() { ShowHelpFile("vqhelp.hlp", cdlHelpHelpOnHelp); }
void MMnuContents_Click() { ShowHelpFile("vqhelp.hlp", cdlHelpContents); }
void MMnuTSLink_Click() { ShowHelpFile("qxtslink.hlp", cdlHelpContents); }

std::string Y2kPrompt() {
  const std::string& pb = Globals::ParagraphBreak.empty() ? std::string("\r\n\r\n") : Globals::ParagraphBreak;
  return std::string(
             "Many data feeds use dates that contain a two digit year representation. In such cases, additional "
             "information is needed to determine the century, that is, if the two digit year should be preceeded "
             "by 19 or 20.") +
         pb +
         "Please input a two digit value between 00 and 99 inclusive. If a two digit year is less than this value, "
         "then it will be preceeded by 20, otherwise it will be preceeded by 19." +
         pb +
         "For example, if you enter a value of 30, then a date such as 01-Jan-25 would be interpreted at "
         "01-Jan-2025, and 01-Jan-35 would be interpreted as 01-Jan-1935.";
}

std::string Y2kProposal() {
  const std::string stored = Settings().GetSetting("File", "y2k", "30");
  long long n = 30;
  if (!IsNumeric(Trim(stored)) || !WholeNumber(Val(stored), n)) n = 30;
  return std::to_string(n);
}

int Y2kAnswerValue(const std::string& answer) {
  long long n = 0;
  double v = 0;
  try {
    v = Val(answer);
  } catch (const VbError&) {
    return 0;  // beyond any number ("1e999"): outside 0 to 99 like any other
  }
  // A number too large for a whole number is outside 0 to 99 as well.
  if (!WholeNumber(v, n) || n < 0 || n > 99) return 0;
  return static_cast<int>(n);
}

void MMnuy2k_Click(const InputBoxFn& inputBox) {
  const std::string answer = inputBox(Y2kPrompt(), kY2kTitle, Y2kProposal());
  if (answer.empty()) return;
  Settings().SaveSetting("File", "y2k", std::to_string(Y2kAnswerValue(answer)));
}

}  // namespace vantaro::shell
