/*
 * Shows errors in a modal window with a title, a locked text box and one button, and the
 * saved-settings notice in a form that a timer also closes. ScreenErrorPort builds the error
 * window when a message is set, shows it and destroys it once it closes. Pointer changes, plain
 * message boxes and the program's end pass through the same port.
 */
#include "shell/error_window.h"

#include <algorithm>

#include <cstdio>
#include <cstdlib>

#include "common/files.h"
#include "common/services.h"
#include "platform/system.h"
#include "platform/timer.h"
#include "shell/main_frame.h"

namespace vantaro::shell {

ErrorWindow::ErrorWindow() {
  form_.SetBorderStyle(3);
  form_.SetCaption("");
  const double w = 4980, h = 3852;
  form_.Move((ScreenWidth() - w) / 2, (ScreenHeight() - h) / 2, w, h);
  form_.SetMousePointer(vbArrow);
  title_ = &form_.Add<Label>(nullptr, "TitleMsg");
  title_->SetAlignment(2);
  title_->SetWordWrap(true);
  title_->SetFont("MS Sans Serif", 12, true);
  title_->Move(120, 120, w - 360, 400);
  message_ = &form_.Add<TextBox>(nullptr, "ErrMsg", -1, true);
  message_->SetLocked(true);
  message_->Move(120, 600, w - 360, h - 1700);
  continue_ = &form_.Add<CommandButton>(nullptr, "Btn");
  continue_->SetCaption("&Continue");
  // As default and cancel button it answers both Enter and Escape.
  continue_->SetDefault(true);
  continue_->SetCancel(true);
  continue_->Move((w - 1500) / 2, h - 1000, 1500, 420);
  continue_->onClick = [this] { form_.Unload(); };
  form_.onUnload = [this](int&) { showing_ = false; };
}

void ErrorWindow::SetMessage(const std::string& title, const std::string& message) {
  title_->SetCaption(title);
  message_->SetText(message);
}

void ErrorWindow::ShowModal() {
  // Set before the form appears, so a message set meanwhile goes into this window.
  showing_ = true;
  try {
    // A failure to reset the frame's pointer must not keep the error from being shown.
    if (MainFrame* f = MainFrame::IfLoaded()) f->form().SetMousePointer(vbArrow);
  } catch (...) {
  }
  Beep();
  form_.Show(true);
  showing_ = false;
}

void ShowConfirmation(Form* frame) {
  Form f("Confirmation");
  f.SetBorderStyle(1);
  const std::string text = "Your selection has been successfully saved as the Default Setting.";
  double w = 3144;
  const double h = 1224;
  f.KeyPreview = true;
  // It takes the frame's icon.
  if (frame)
    if (const auto icon = FindNoCase(AppPath(), "VQ.ico")) f.SetIcon(*icon);
  auto& panel = f.Add<Frame>(nullptr, "SSPanel1");
  auto& label = f.Add<Label>(&panel, "Label1");
  label.SetCaption(text);
  label.SetAlignment(2);
  // The label holds two lines above the button: in a wider font the notice widens rather
  // than cut off its last words (a fifth more than half the line, for the word breaks).
  const double oneLine = label.ContentWidth();
  // A line of 6000 gives 3600 + 360 = 3960, which leaves the label 3600, more than half the text.
  // A line of 4000 gives 2760, so the width stays 3144.
  w = std::max(w, oneLine * 0.6 + 360);
  label.SetWordWrap(true);
  f.Move((ScreenWidth() - w) / 2, (ScreenHeight() - h) / 2, w, h);
  panel.Move(0, 0, w, h);
  label.Move(120, 90, w - 360, 480);
  auto& ok = f.Add<CommandButton>(&panel, "BtnOK");
  ok.SetCaption("&OK");
  ok.SetDefault(true);
  ok.SetCancel(true);
  ok.Move((w - 900) / 2, 600, 900, 330);
  Timer timer("Timer1", 2000, true);
  // The handlers capture the local form by reference; the modal Show below keeps form and timer
  // alive until the notice closes.
  auto close = [&f] { f.Unload(); };
  ok.onClick = close;
  // Any key closes it, also one that types no character (an arrow, a function key).
  f.onKeyDown = [&f](int& keyCode, int) {
    keyCode = 0;
    f.Unload();
  };
  timer.onTimer = close;
  f.Show(true);
}

void ScreenErrorPort::SetErrorMessage(const std::string& title, const std::string& message) {
  // A window on screen gets the new text instead of being replaced, since replacing it would
  // destroy a form whose modal call is still running.
  if (!window_ || !window_->Showing()) window_ = std::make_unique<ErrorWindow>();
  window_->SetMessage(title, message);
}

void ScreenErrorPort::SetFrameArrow() {
  if (MainFrame* f = MainFrame::IfLoaded()) f->form().SetMousePointer(vbArrow);
}

int ScreenErrorPort::ScreenPointer() const { return ScreenMousePointer(); }
void ScreenErrorPort::SetScreenPointer(int pointer) { SetScreenMousePointer(pointer); }

void ScreenErrorPort::ShowErrorWindowModal() {
  if (!window_) window_ = std::make_unique<ErrorWindow>();
  window_->ShowModal();
  window_.reset();
}

void ScreenErrorPort::MessageBox(const std::string& text, const std::string& title) {
  MsgBox(text, vbOKOnly, title);
}

void ScreenErrorPort::EndProgram() { EndProgramNow(0); }

void EndProgramNow(int code) {
  // _Exit runs no destructors or exit handlers and need not flush open streams, so buffered output
  // is written out first.
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace vantaro::shell
