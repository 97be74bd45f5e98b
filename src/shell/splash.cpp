/*
 * Builds the start-up window in code and passes its click, key, unload and timer events to a
 * SplashController. The controller acts back only through the hooks made here, which reach the
 * picture, the timer, this form and the main frame. Constructing the window wires all this up;
 * LoadAndShow then fills the labels, runs the controller's load step and shows the form.
 */
#include "shell/splash.h"

#include "common/services.h"
#include "common/vb_error.h"
#include "shell/error_window.h"
#include "shell/main_frame.h"
#include "shell/shell_app.h"

namespace vantaro::shell {

namespace {
constexpr double kWidth = 5496, kHeight = 3312;
// The labels share one right edge, so each starts at 5000 - 4200 = 800.
constexpr double kLabelRight = 5000, kLabelWidth = 4200;
constexpr OleColor kDarkBlue = 0x800000;  // red 0, green 0, blue 128
}  // namespace

SplashWindow::SplashWindow() {
  // No title bar, no control box: a plain frame around the picture.
  form_.SetBorderStyle(0);
  // Lets the form see a key press before the control that has the focus.
  form_.KeyPreview = true;
  form_.Move((ScreenWidth() - kWidth) / 2, (ScreenHeight() - kHeight) / 2, kWidth, kHeight);
  image_ = &form_.Add<ImageBox>(nullptr, "Image1");
  image_->SetStretch(true);
  image_->Move(0, 0, kWidth, kHeight);
  panel_ = &form_.Add<PictureBox>(nullptr, "Picture1");
  panel_->SetBorderStyle(0);
  panel_->Move(0, 0, kWidth, kHeight);
  name_ = &form_.Add<Label>(nullptr, "lblProductName");
  edition_ = &form_.Add<Label>(nullptr, "lblProductName2");
  version_ = &form_.Add<Label>(nullptr, "lblVersion");
  for (Label* l : {name_, edition_, version_}) {
    l->SetBackStyle(0);
    l->SetAlignment(1);
    l->SetForeColor(kDarkBlue);
  }
  image_->onClick = [this] { controller_->Image1_Click(); };
  form_.onKeyPress = [this](int& key) { controller_->Form_KeyPress(key); };
  form_.onUnload = [this](int&) { controller_->Form_Unload(); };
  timer_.onTimer = [this] { controller_->Timer1_Timer(); };
  // The handlers above look up controller_ only when they run, so none may fire before this line.
  // They and the hooks hold this window's address, so it must outlive them and stay in place.
  controller_ = std::make_unique<SplashController>(Hooks());
}

void SplashWindow::LayOutLabels() {
  name_->SetFont("Arial", 22, true);
  name_->SetCaption(kProductName);
  name_->Move(kLabelRight - kLabelWidth, 780, kLabelWidth, 600);
  edition_->SetFont("Arial", 10, true);
  edition_->SetCaption("Quillmere");
  // Sits right under the name: 780 + 600 = 1380, ending at 1650, just above the version at 1680.
  edition_->Move(kLabelRight - kLabelWidth, name_->Top() + name_->Height(), kLabelWidth, 270);
  version_->SetFont("MS Sans Serif", 8.25, true);
  version_->SetCaption(std::string("Version ") + kVersionText);
  version_->Move(kLabelRight - kLabelWidth, 1680, kLabelWidth, 240);
}

SplashHooks SplashWindow::Hooks() {
  SplashHooks h;
  h.otherInstanceRunning = [] { return OtherInstanceRunning(); };
  h.appFolder = [] { return AppPath(); };
  h.loadPicture = [this](const std::string& path) {
    theme_ = LoadPicture(path);
    image_->SetPicture(theme_);
  };
  h.setTimerInterval = [this](int ms) { timer_.SetInterval(ms); };
  h.enableTimer = [this](bool on) { timer_.SetEnabled(on); };
  h.showFrame = [] { MainFrame::Main(); };
  h.focusSplash = [this] {
    form_.Show();
    if (MainFrame::activateWindow) MainFrame::activateWindow(form_);
    // A refused focus is ignored, so that start-up goes on without it.
    try {
      form_.SetFocus();
    } catch (...) {
    }
  };
  h.focusFrame = [] {
    Form& f = MainFrame::Main().form();
    f.Show();
    if (MainFrame::activateWindow) MainFrame::activateWindow(f);
    try {
      f.SetFocus();
    } catch (...) {
    }
  };
  h.hideSplash = [this] { form_.Hide(); };
  h.closeSplash = [this] { form_.Unload(); };
  h.setPointers = [this](int p) {
    form_.SetMousePointer(p);
    MainFrame::Main().form().SetMousePointer(p);
  };
  h.setScreenPointer = [](int p) { SetScreenMousePointer(p); };
  return h;
}

void SplashWindow::LoadAndShow() {
  try {
    LayOutLabels();
    controller_->Form_Load();
    // The panel covers the same area as the picture and goes only after the load step has returned
    // without an exception.
    panel_->SetVisible(false);
  } catch (const VbError& e) {
    vantaro::ReportUnexpectedError("Splash Screen: Form_Load", e.number());
    EndProgramNow(0);
  } catch (const std::exception&) {
    // A standard exception carries no VB error number, so a fixed one is reported.
    vantaro::ReportUnexpectedError("Splash Screen: Form_Load", kErrInvalidCall);
    EndProgramNow(0);
  }
  form_.Show();
}

}  // namespace vantaro::shell
