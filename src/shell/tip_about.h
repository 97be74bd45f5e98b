#pragma once
// The tip window frmTip and the about box helpAbout, both shown modally.
#include <memory>

#include "platform/controls.h"
#include "shell/core/tips.h"

namespace vantaro::shell {

class TipWindow {
 public:
  TipWindow();
  // Form_Load: false when tips are off (the window closed itself and is not shown).
  bool Form_Load();
  Form& form() { return form_; }
  TipController& controller() { return *controller_; }

 private:
  void DrawBulb();
  Form form_{"frmTip"};
  PictureBox* picture_ = nullptr;
  Label* tipText_ = nullptr;
  CheckBox* check_ = nullptr;
  CommandButton *next_ = nullptr, *ok_ = nullptr;
  std::unique_ptr<TipController> controller_;
  bool loading_ = false;
};

// Shows the tip window modally (nothing when tips are off).
void ShowTipWindow();

class AboutBox {
 public:
  AboutBox();
  // Form_Load: place over the frame, texts, theme picture.
  void Form_Load();
  Form& form() { return form_; }

 private:
  Form form_{"helpAbout"};
  PictureBox* back_ = nullptr;
  ImageBox* image_ = nullptr;
  Label *title_ = nullptr, *version_ = nullptr, *credits_ = nullptr;
  CommandButton *ok_ = nullptr, *sysInfo_ = nullptr;
  Picture theme_;
};

// Main.MMnuAbout_Click: the about box, modally.
void ShowAboutBox();
// Stops watching the system-information programs started (end of the program).
void ReleaseSystemInfoWatch();

}  // namespace vantaro::shell
