#pragma once
// The common error reporter: the report text, the error window it is shown in and the
// out-of-memory stop. The window side is a port, so the reporter runs without a display.
#include <string>

namespace vantaro::shell {

inline constexpr const char* kErrorTitle = "Unexpected Error:";
inline constexpr const char* kOutOfMemoryTitle = "Out Of Memory Error";
inline constexpr const char* kOutOfMemoryText =
    "An \"Out Of Memory Error\" has occurred. This has probably been caused by opening too many charts at the "
    "one time. Please restrict the number of open charts. This application is being shut down.";

// The message of the error window for a failure in `where` with the given error number and
// its standard description.
std::string UnexpectedErrorText(const std::string& where, int number, const std::string& description);

// What the reporter needs of the screen. Each call may fail (raise); the reporter ignores it.
class ErrorWindowPort {
 public:
  virtual ~ErrorWindowPort() = default;
  // Is the error window on screen now (a report running while another waits)?
  virtual bool ErrorWindowOpen() const = 0;
  // Puts the title label and the message into the error window (loading it when needed).
  virtual void SetErrorMessage(const std::string& title, const std::string& message) = 0;
  // Arrow on the frame; the screen pointer to the default and back.
  virtual void SetFrameArrow() = 0;
  virtual int ScreenPointer() const = 0;
  virtual void SetScreenPointer(int pointer) = 0;
  // Shows the error window modally; returns when it is closed.
  virtual void ShowErrorWindowModal() = 0;
  virtual void MessageBox(const std::string& text, const std::string& title) = 0;
  // Ends the program at once.
  virtual void EndProgram() = 0;
};

// ReportUnexpectedError: 32755 is silent; 7 ends the program after the report.
void ReportUnexpectedError(ErrorWindowPort& port, const std::string& where, int number,
                           const std::string& description);

}  // namespace vantaro::shell
