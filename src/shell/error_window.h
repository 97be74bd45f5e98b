#pragma once
// The error window z_Error and the notice Confirmation, and the screen side of the error
// reporter.
#include <memory>

#include "platform/controls.h"
#include "shell/core/error_report.h"

namespace vantaro::shell {

// The modal error window: title label, message box and "&Continue".
class ErrorWindow {
 public:
  ErrorWindow();
  void SetMessage(const std::string& title, const std::string& message);
  void ShowModal();
  bool Showing() const { return showing_; }
  Form& form() { return form_; }

 private:
  Form form_{"z_Error"};
  Label* title_ = nullptr;
  TextBox* message_ = nullptr;
  CommandButton* continue_ = nullptr;
  bool showing_ = false;
};

// The self-closing notice after a default was saved.
void ShowConfirmation(Form* frame);

// The reporter's port over the windows: the error window is loaded afresh for each report.
class ScreenErrorPort : public ErrorWindowPort {
 public:
  bool ErrorWindowOpen() const override { return window_ && window_->Showing(); }
  void SetErrorMessage(const std::string& title, const std::string& message) override;
  void SetFrameArrow() override;
  int ScreenPointer() const override;
  void SetScreenPointer(int pointer) override;
  void ShowErrorWindowModal() override;
  void MessageBox(const std::string& text, const std::string& title) override;
  void EndProgram() override;

 private:
  std::unique_ptr<ErrorWindow> window_;
};

// Ends the program at once, without unloading anything (the settings are already on disk).
[[noreturn]] void EndProgramNow(int code = 0);

}  // namespace vantaro::shell
