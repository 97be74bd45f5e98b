/*
 * Runs the splash window through hooks: the load prepares line breaks, picture and timer, the
 * first tick shows the frame, and the second hides and closes the splash. A click or key closes it
 * early. The unload tries for the TeleChart object, shows the frame and then opens the tip window.
 */
#include "shell/core/splash_logic.h"

#include "common/files.h"
#include "common/services.h"
#include "common/vb.h"
#include "shell/core/globals_routines.h"
#include "shell/core/neighbours.h"
#include "shell/core/shell_globals.h"

namespace vantaro::shell {

bool FirstStartWipe(const std::string& appFolder) {
  const auto marker = FindNoCase(appFolder, kFirstStartMarker);
  if (!marker) return false;
  const auto text = ReadFileText(*marker, 256);
  // The first line alone decides: "1" followed by more lines wipes, while "0" or an empty file
  // does not.
  if (!text || Trim(text->substr(0, text->find_first_of("\r\n"))) != "1") return false;
  // The marker is turned first: one that cannot be written must not wipe the settings at
  // every start.
  if (!WriteFileAtomic(*marker, "0\r\n")) return false;
  Globals::DeleteAllSettings();
  return true;
}

void SplashController::Form_Load() {
  Globals::InitLineBreaks();
  if (h_.otherInstanceRunning && h_.otherInstanceRunning())
    MsgBox(kSecondInstanceSplashText, vbOKOnly, kFatalErrorTitle);
  const std::string folder = h_.appFolder ? h_.appFolder() : AppPath();
  if (!folder.empty() && (folder[0] == 'A' || folder[0] == 'a' || folder[0] == 'B' || folder[0] == 'b'))
    MsgBox(kFloppyText, vbOKOnly, kFatalErrorTitle);
  if (const auto theme = FindNoCase(folder, "VQTheme.gif"); theme && h_.loadPicture) h_.loadPicture(*theme);
  h_.setTimerInterval(kSplashFirstInterval);
  h_.enableTimer(true);
  FirstStartWipe(folder);
}

void SplashController::Timer1_Timer() {
  if (closed_) return;
  try {
    if (!frameShown_) {
      // Set before showFrame, so a click handled during the frame's load focuses the frame instead
      // of showing it again.
      frameShown_ = true;
      h_.setTimerInterval(kSplashSecondInterval);
      h_.showFrame();
      // Such a click has already handed over to the frame, so the focus is not pulled back.
      if (!pictureClicked_) h_.focusSplash();
    } else {
      h_.hideSplash();
      h_.focusFrame();
      Close();
    }
  } catch (...) {
  }
}

void SplashController::Image1_Click() {
  if (closed_) return;
  pictureClicked_ = true;
  try {
    if (frameShown_) h_.focusFrame();
    else h_.showFrame();
  } catch (...) {
  }
  try {
    Close();
  } catch (...) {
  }
}

void SplashController::Form_KeyPress(int keyAscii) {
  if (closed_ || keyAscii == 0) return;
  try {
    Close();
  } catch (...) {
  }
}

void SplashController::Close() {
  if (closed_) return;
  // Set before the hooks run, so that a tick, click or key arriving during the unload finds the
  // splash closed.
  closed_ = true;
  h_.enableTimer(false);
  h_.closeSplash();
}

void SplashController::Form_Unload() {
  try {
    h_.setPointers(11);
    auto& n = AppNeighbours();
    if (!n.tc2000Available()) {
      if (n.createTC2000Object()) n.setTC2000Available(true);
    }
    h_.setPointers(0);
    h_.setScreenPointer(0);
    // The unload addresses the frame, which loads and shows itself when the splash closed
    // before the first tick.
    h_.showFrame();
    n.showTipWindow();
  } catch (...) {
  }
}

}  // namespace vantaro::shell
