#pragma once
// Run-time errors carry the classic error number and description, so that every
// procedure's "report the text and the number, end with the default result" is one helper.
#include <stdexcept>
#include <string>
#include <utility>

namespace vantaro {

enum VbErrorNumber : int {
  kErrReturnWithoutGoSub = 3,
  kErrInvalidCall = 5,
  kErrOverflow = 6,
  kErrOutOfMemory = 7,
  kErrSubscript = 9,
  kErrDivisionByZero = 11,
  kErrTypeMismatch = 13,
  kErrBadFileName = 52,
  kErrFileNotFound = 53,
  kErrBadFileMode = 54,
  kErrFileAlreadyOpen = 55,
  kErrDeviceIO = 57,
  kErrFileExists = 58,
  kErrDiskFull = 61,
  kErrInputPastEnd = 62,
  kErrPermissionDenied = 70,
  kErrDeviceUnavailable = 68,
  kErrPathFileAccess = 75,
  kErrPathNotFound = 76,
  kErrInvalidProperty = 380,
  kErrPrinter482 = 482,
  kErrPrinter483 = 483,
  kErrPrinter484 = 484,
  kErrCancel = 32755,
};

// The standard description of an error number ("Overflow", "Subscript out of range", ...).
std::string ErrorDescription(int number);

class VbError : public std::runtime_error {
 public:
  explicit VbError(int number);
  VbError(int number, std::string description);
  int number() const noexcept { return number_; }
  const std::string& description() const noexcept { return description_; }

 private:
  int number_;
  std::string description_;
};

// An expected condition, such as a folder that cannot be written: its description is a plain
// message for the user under `title`, shown as it stands where the error is handled in place
// of the unexpected-error report.
class NoticeError : public VbError {
 public:
  NoticeError(int number, std::string message, std::string title)
      : VbError(number, std::move(message)), title_(std::move(title)) {}
  const std::string& title() const noexcept { return title_; }

 private:
  std::string title_;
};

[[noreturn]] void RaiseError(int number);
[[noreturn]] void RaiseError(int number, const std::string& description);

// The number and description of the error being handled: a run-time error's own, 7 for
// memory, 5 with the message for any other exception, 5 with its standard text for anything
// else thrown. Call it inside a catch block only.
struct CaughtError {
  int number = 0;
  std::string description;
  std::string noticeTitle;  // a NoticeError's title: the description is told as it stands
};
CaughtError CurrentError();

}  // namespace vantaro
