/*
 * Reads the tips file into a list and steps through it, keeping the place in the settings as a
 * number counted from 1. Form_Load asks the start-up switch first; LoadTips then fills the list
 * and calls DoNextTip, which moves on, saves the place and displays the tip.
 */
#include "shell/core/tips.h"

#include <cmath>

#include "common/files.h"
#include "common/settings.h"
#include "common/vb.h"

namespace vantaro::shell {

std::string TipsFileMissingText() {
  return std::string("That the ") + kTipsFileName + " file was not found? " + "\r\n" + "\r\n" +
         "Create a text file named " + kTipsFileName + " using NotePad with 1 tip per line. " +
         "Then place it in the same directory as the application. ";
}

bool ShowTipsAtStartup() {
  const std::string t = Trim(Settings().GetSetting("Tips", "Show Tips at Startup", "1"));
  // Val reads a word as 0, so "True" must be matched before the number; "False" falls through and
  // reads as off.
  if (IEquals(t, "True")) return true;
  const double v = Val(t);
  return std::isfinite(v) ? v != 0 : true;
}

bool TipController::Form_Load(const std::string& appFolder) {
  if (!ShowTipsAtStartup()) return false;
  if (h_.setCheck) h_.setCheck(1);
  const auto file = FindNoCase(appFolder, kTipsFileName);
  if (!LoadTips(file ? *file : std::string())) {
    if (h_.setTipText) h_.setTipText(TipsFileMissingText());
  }
  return true;
}

bool TipController::LoadTips(const std::string& sFile) {
  if (sFile.empty() || !FileExists(sFile)) return false;
  const auto text = ReadFileText(sFile, kMaxTipsFileBytes);
  if (!text) return false;
  // Line by line as a text file is read: CR LF, LF or CR end a line; the end of the file
  // after a line break adds no tip.
  std::string line;
  bool open = false;
  for (size_t i = 0; i < text->size(); ++i) {
    const char c = (*text)[i];
    if (c == '\r' || c == '\n') {
      tips_.push_back(line);
      line.clear();
      open = false;
      // The LF of a pair is skipped, so "a", CR, LF, "b" gives two tips with no blank one between.
      if (c == '\r' && i + 1 < text->size() && (*text)[i + 1] == '\n') ++i;
    } else {
      line += c;
      open = true;
    }
  }
  if (open) tips_.push_back(line);
  DoNextTip();
  return true;
}

void TipController::DoNextTip() {
  // A stored place that is no usable number starts again at the first tip.
  const double stored = Val(Settings().GetSetting("Tips", "CurrentTip", "0"));
  long long next = 1;
  // The range is checked before the cast, because converting a double that does not fit is
  // undefined. A stored 2 leads to tip 3; with only two tips the next line wraps to 1.
  if (std::isfinite(stored) && stored >= 0 && stored < 2147483647.0) next = static_cast<long long>(RoundHalfEven(stored)) + 1;
  if (next < 1 || static_cast<long long>(tips_.size()) < next) next = 1;
  current_ = static_cast<int>(next);
  Settings().SaveSetting("Tips", "CurrentTip", std::to_string(current_));
  DisplayCurrentTip();
}

void TipController::DisplayCurrentTip() {
  // An empty file leaves current_ at 1 with nothing to index, so no text is set.
  if (!tips_.empty() && h_.setTipText) h_.setTipText(tips_.at(current_ - 1));
}

void TipController::chkLoadTipsAtStartup_Click(int value) {
  Settings().SaveSetting("Tips", "Show Tips at Startup", value ? "1" : "0");
}

}  // namespace vantaro::shell
