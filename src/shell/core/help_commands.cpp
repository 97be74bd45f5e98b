#include "shell/core/help_commands.h"

#include <cctype>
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

namespace {
// Whether the text begins (after blanks) with something Val reads as a number: a digit, a
// point, a sign before one of them, or a hexadecimal or octal "&H"/"&O" with its digits.
bool HasLeadingNumber(const std::string& text) {
  size_t i = text.find_first_not_of(" \t");
  if (i == std::string::npos) return false;
  const auto digit = [&](size_t at) { return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); };
  if (text[i] == '&' && i + 2 < text.size()) {
    const char base = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
    const char first = text[i + 2];
    if (base == 'H') return std::isxdigit(static_cast<unsigned char>(first)) != 0;
    if (base == 'O') return first >= '0' && first <= '7';
    return false;
  }
  if (text[i] == '+' || text[i] == '-') ++i;
  if (i < text.size() && text[i] == '.') ++i;
  return digit(i);
}
}  // namespace

std::optional<int> Y2kAnswerValue(const std::string& answer) {
  if (!HasLeadingNumber(answer)) return std::nullopt;
  long long n = 0;
  double v = 0;
  try {
    v = Val(answer);
  } catch (const VbError&) {
    return std::nullopt;  // beyond any number ("1e999"): outside 0 to 99 like any other
  }
  // A number too large for a whole number is outside 0 to 99 as well.
  if (!WholeNumber(v, n) || n < 0 || n > 99) return std::nullopt;
  return static_cast<int>(n);
}

void MMnuy2k_Click(const InputBoxFn& inputBox) {
  const std::string answer = inputBox(Y2kPrompt(), kY2kTitle, Y2kProposal());
  if (answer.empty()) return;
  const std::optional<int> pivot = Y2kAnswerValue(answer);
  // An answer that is no two-digit value keeps the stored pivot: saved as 0 it would turn
  // every two-digit year into a 19xx one without a word.
  if (!pivot) {
    MsgBox(kY2kBadAnswer, vbExclamation, kY2kTitle);
    return;
  }
  Settings().SaveSetting("File", "y2k", std::to_string(*pivot));
}

}  // namespace vantaro::shell
