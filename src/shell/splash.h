#pragma once
// The splash window frmSplash: the first window of the program, from whose events the
// whole start-up runs.
#include <memory>

#include "platform/controls.h"
#include "platform/timer.h"
#include "shell/core/splash_logic.h"

namespace vantaro::shell {

class SplashWindow {
 public:
  SplashWindow();
  // Form_Load and showing the window centred; a load error is reported and ends the program.
  void LoadAndShow();
  Form& form() { return form_; }
  SplashController& controller() { return *controller_; }

 private:
  void LayOutLabels();
  SplashHooks Hooks();
  Form form_{"frmSplash"};
  ImageBox* image_ = nullptr;
  PictureBox* panel_ = nullptr;
  Label *name_ = nullptr, *edition_ = nullptr, *version_ = nullptr;
  Timer timer_{"Timer1", 1000, false};
  Picture theme_;
  std::unique_ptr<SplashController> controller_;
};

}  // namespace vantaro::shell
