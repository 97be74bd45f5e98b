#pragma once
// What window-free code needs of the windows around it: the error reporter, the message
// box, letting pending events run, and the program's folder. The shell installs the real
// ones at start-up; tests install recording ones.
#include <functional>
#include <string>

namespace vantaro {

// Message-box buttons and results, with the classic numbers.
enum MsgBoxStyle : int {
  vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4, vbRetryCancel = 5,
  vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64,
  vbDefaultButton2 = 256, vbDefaultButton3 = 512,
};
enum MsgBoxResult : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

struct Services {
  // Shows the modal error window for an unexpected error (error 32755 is ignored by the
  // reporter itself). `where` is the fixed "Module: Procedure" text.
  std::function<void(const std::string& where, int number, const std::string& description)> reportUnexpectedError;
  // A modal message box; returns the button pressed. An empty title means the program's title.
  std::function<int(const std::string& prompt, int style, const std::string& title)> msgBox;
  // Lets pending window events run once.
  std::function<void()> doEvents;
  // The program's folder, without a trailing separator.
  std::function<std::string()> appPath;
  // The shell's notice that a folder could not be read (error 75 in a folder scan).
  std::function<void(const std::string& folder)> showPathReadError;
  // Milliseconds on the clock that paces yields by time; tests whose timers run on a clock of
  // their own pace them on it too, so that a run takes the same course every time.
  std::function<double()> clockMs;
};

// The installed services; defaults write to standard error, answer OK, do nothing and use
// the current directory.
Services& AppServices();

// Shortcuts used everywhere.
void ReportUnexpectedError(const std::string& where, int number, const std::string& description = "");
int MsgBox(const std::string& prompt, int style = vbOKOnly, const std::string& title = "");
void DoEvents();
// One pass of a wait that loops until some event has changed a flag: lets pending events run,
// then rests half a millisecond, so that the wait keeps no processor busy.
void WaitForEvents();
// How many yields (DoEvents) are letting events run just now, one inside the other.
int YieldDepth();
std::string AppPath();
void ShowPathReadError(const std::string& folder);
double ClockMs();

// The product's display name and version text, shared by the splash window, the about box
// and the error reports.
inline constexpr const char* kProductName = "Vantaro";
inline constexpr const char* kVersionText = "1.5.4";

}  // namespace vantaro
