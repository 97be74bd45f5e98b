#pragma once
// The Help menu's commands and the two-digit-year setting of the Edit menu. Help goes
// through the help function of a common-dialog control (file, command, context, key); the
// program's own help viewer stands behind it.
#include <functional>
#include <optional>
#include <string>

namespace vantaro::shell {

// The common dialog's help commands, with the platform's numbers.
enum HelpCommandConstants : int {
  cdlHelpContext = 1,     // the topic of HelpContext
  cdlHelpQuit = 2,        // closes the viewer of that file
  cdlHelpContents = 3,    // the contents
  cdlHelpHelpOnHelp = 4,  // the viewer's own help
  cdlHelpPartialKey = 261  // the search, with HelpKey proposed
};

// One call of the help function.
struct HelpCall {
  std::string helpFile;  // full path of the help file
  int command = 0;
  int context = 0;
  std::string key;
};

// The help viewer behind every control's ShowHelp; unset: help shows nothing.
std::function<void(const HelpCall&)>& HelpViewer();

// The help function of a common-dialog control (dlghelp, dlgGT).
struct CommonDialogHelp {
  std::string HelpFile;
  int HelpCommand = 0;
  int HelpContext = 0;
  std::string HelpKey;
  void ShowHelp() const;
};

// A help file of the program's folder: the folder, "/" and the name.
std::string HelpFilePath(const std::string& fileName);

// "&Using Help", "&Contents" and "TradeStation Link".
void MMnuUsingHelp_Click();
void MMnuContents_Click();
void MMnuTSLink_Click();

// ---- "Set &Y2k Time Slice..." ---------------------------------------------------------

inline constexpr const char* kY2kTitle = "Year 2000 Time Slice";
// The prompt, joined with ParagraphBreak.
std::string Y2kPrompt();
// The stored pivot as the box proposes it: "File"/"y2k" read as a whole number, 30 when
// absent or not a number.
std::string Y2kProposal();
// The answer as it is saved: its leading number, halves to even; nothing when the answer
// begins with no number or its number lies outside 0 to 99.
std::optional<int> Y2kAnswerValue(const std::string& answer);
// Shown, with the title, for an answer that gives no pivot; the stored one stays.
inline constexpr const char* kY2kBadAnswer = "Please input a two digit value between 00 and 99 inclusive.";
// MMnuy2k_Click over an input box (prompt, title, proposal -> answer, "" when cancelled).
using InputBoxFn = std::function<std::string(const std::string& prompt, const std::string& title,
                                             const std::string& proposal)>;
void MMnuy2k_Click(const InputBoxFn& inputBox);

}  // namespace vantaro::shell
