/*
 * Holds the frame's menu and caption tables, the rules for its saved place, and the order of its
 * load and unload. Loading reads the geometry from the settings, brings it onto the screen and
 * passes it to the window through the hooks; unloading takes the current geometry from a hook and
 * stores it. Globals::TourActive decides what is saved: during a guided tour the frame and
 * tool-bar state are not written, because the tour's snapshots hold the settings to keep.
 */
#include "shell/core/frame_logic.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "common/files.h"
#include "common/services.h"
#include "common/settings.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "shell/core/guided_tour.h"
#include "shell/core/neighbours.h"
#include "shell/core/shell_globals.h"
#include "shell/core/toolbar.h"

namespace vantaro::shell {

const std::vector<MenuRow>& FrameMenuTable() {
  static const std::vector<MenuRow> rows = [] {
    std::vector<MenuRow> r = {
        {"MMnuFile", "&File", "MMnuOpenEOD", "&Open..."},
        {"MMnuFile", "&File", "MnuExit", "E&xit"},
        {"MMnuEdit", "&Edit", "mnuSelectTSVersion", "Set TradeStation &Data Version..."},
        {"MMnuEdit", "&Edit", "MMnuy2k", "Set &Y2k Time Slice..."},
        {"MMnuView", "&View", "MMnuShowTips", "&Show Tips"},
        {"MMnuTools", "&Tools", "MMnuResettAll", "&Restore Factory Defaults"},
    };
    static const char* parts[] = {"Part &1", "Part &2", "Part &3", "Part &4",
                                  "Part &5", "Part &6", "Part &7", "Part &8"};
    // Only part 1 starts visible. The index stays 1-based, as MmnuGTPart_Click expects it, while
    // parts is read at i - 1.
    for (int i = 1; i <= 8; ++i) r.push_back({"MMnuGuidedTour", "&Guided Tour", "MmnuGTPart", parts[i - 1], i, i == 1});
    r.push_back({"MMnuGuidedTour", "&Guided Tour", "MmnuGTSep", "-"});
    r.push_back({"MMnuGuidedTour", "&Guided Tour", "MmnuGTClose", "&Close"});
    r.push_back({"MMnuHelp", "&Help", "MMnuUsingHelp", "&Using Help"});
    r.push_back({"MMnuHelp", "&Help", "MMnuHelpSep1", "-"});
    r.push_back({"MMnuHelp", "&Help", "MMnuContents", "&Contents"});
    r.push_back({"MMnuHelp", "&Help", "MMnuTSLink", "TradeStation Link"});
    r.push_back({"MMnuHelp", "&Help", "MMnuHelpSep2", "-"});
    r.push_back({"MMnuHelp", "&Help", "MMnuAbout", "&About"});
    return r;
  }();
  return rows;
}

const std::vector<std::string>& GuidedTourCaptions() {
  static const std::vector<std::string> c = {"&Introduction",      "&Placing Trades",          "&Words of Halvers",
                                             "&Loading Data Files", "&Chart Utilities",         "Customizing the &Display",
                                             "&Indicators Explained", "&Final Word"};
  return c;
}

const std::vector<std::string>& StatusPanelToolTips() {
  static const std::vector<std::string> t = {" Displayed/Total Data Points ",
                                             " Date, Time, Open, High, Low, Close, Volume ", " Y Axis Value ",
                                             " Current Time ", " Today's Date "};
  return t;
}

namespace {
double ReadNumber(const char* key, double deflt) {
  const std::string s = Settings().GetSetting("MainProperties", key, "");
  // An absent and an empty setting both give the default. Other text that is not a number raises,
  // and MDIForm_Load's handler then ends the load.
  if (s.empty()) return deflt;
  if (!IsNumeric(s)) RaiseError(kErrTypeMismatch);
  return Val(s);
}

std::string SingleText(double v) {
  // Single precision as the store keeps it: shortest text that reads back the same.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(static_cast<float>(v)));
  return buf;
}
}  // namespace

void BringOntoScreen(FrameGeometry& g, double sw, double sh) {
  if (!(sw > 0 && sh > 0)) return;
  // The negated test also catches NaN, for which every comparison is false. Sizes are settled
  // before the place, since the clamps below need screen minus size not to be negative.
  if (!(g.width > 0 && std::isfinite(g.width))) g.width = sw * 2 / 3;
  if (!(g.height > 0 && std::isfinite(g.height))) g.height = sh * 2 / 3;
  g.width = std::min(g.width, sw);
  g.height = std::min(g.height, sh);
  const bool titleInReach = std::isfinite(g.left) && std::isfinite(g.top) && g.top >= 0 &&
                            g.top + kTitleReach <= sh && g.left + g.width >= kTitleReach && g.left + kTitleReach <= sw;
  if (titleInReach) return;
  // On a screen 15360 wide, a frame 9000 wide saved at left 20000 moves to 15360 - 9000 = 6360,
  // and one saved at -9500 moves to 0. A place that is not finite is centred.
  g.left = std::isfinite(g.left) ? std::clamp(g.left, 0.0, sw - g.width) : (sw - g.width) / 2;
  g.top = std::isfinite(g.top) ? std::clamp(g.top, 0.0, sh - g.height) : (sh - g.height) / 2;
}

FrameGeometry RestoreFrameGeometry(double sw, double sh) {
  FrameGeometry g;
  // Width and height are read first because the default place is computed from them: on a screen
  // 15360 wide, width defaults to 10240 and left to 7680 - 5120 = 2560.
  g.width = ReadNumber("Width", sw * 2 / 3);
  g.height = ReadNumber("Height", sh * 2 / 3);
  g.left = ReadNumber("Left", sw / 2 - g.width / 2);
  g.top = ReadNumber("Top", sh / 2 - g.height / 2);
  const double state = ReadNumber("WindowState", 2);
  if (state != 0 && state != 1 && state != 2) RaiseError(kErrInvalidProperty);
  g.windowState = state == 1 ? 0 : static_cast<int>(state);
  BringOntoScreen(g, sw, sh);
  return g;
}

void SaveFrameGeometry(const FrameGeometry& g) {
  Settings().SaveSetting("MainProperties", "WindowState", std::to_string(g.windowState));
  // The size of a maximised or minimised frame would overwrite the normal one, so the stored size
  // and place keep their last normal values.
  if (g.windowState != 0) return;
  Settings().SaveSetting("MainProperties", "Left", SingleText(g.left));
  Settings().SaveSetting("MainProperties", "Top", SingleText(g.top));
  Settings().SaveSetting("MainProperties", "Width", SingleText(g.width));
  Settings().SaveSetting("MainProperties", "Height", SingleText(g.height));
}

double ResizedFrameWidth(int windowState, double width) {
  return windowState == 0 && width < kMinimumFrameWidth ? kMinimumFrameWidth : width;
}

void CreateSamplesFolder(const std::string& appFolder) {
  std::error_code ec;
  // The error-code form keeps a failed creation from raising; a folder that already exists is no
  // failure.
  std::filesystem::create_directory(std::filesystem::path(appFolder) / "Samples", ec);
}

// Returns false only for a second instance. An error skips the steps that are left, is reported,
// and still gives true.
bool FrameController::MDIForm_Load() {
  auto& n = AppNeighbours();
  try {
    n.resetChartCounters();
    n.setTC2000Available(false);
    CreateSamplesFolder(AppPath());
    // Asked before the saved place is read and the frame shown, so a second instance ends without
    // having put up a frame.
    if (h_.otherInstanceRunning && h_.otherInstanceRunning()) {
      MsgBox(kSecondInstanceFrameText, vbOKOnly | vbExclamation, "");
      h_.endProgram();
      return false;
    }
    h_.setPointer(11);
    DoEvents();
    h_.applyGeometry(RestoreFrameGeometry(h_.screenWidth(), h_.screenHeight()));
    // The inner try keeps a missing or unreadable icon from ending the load.
    try {
      if (const auto icon = FindNoCase(AppPath(), "VQ.ico")) h_.loadIcon(*icon);
    } catch (...) {
    }
    h_.layoutToolBar();
    h_.showFrame();
    h_.restoreToolBarModes();
    n.resetChartCounters();
    h_.setEnabled(true);
    h_.setPointer(0);
  } catch (const VbError& e) {
    // The enabled state and the pointer are put back before the report, which may wait in a modal
    // window.
    h_.setEnabled(true);
    h_.setPointer(0);
    ReportUnexpectedError("Mainform: formLoad", e.number());
  } catch (const std::exception&) {
    h_.setEnabled(true);
    h_.setPointer(0);
    ReportUnexpectedError("Mainform: formLoad", 5);
  }
  return true;
}

void FrameController::MDIForm_Unload() {
  auto& n = AppNeighbours();
  // The data window goes first, and a failure to close it must not keep the frame's state from
  // being saved.
  if (ToolWindowPort* w = n.dataWindow()) {
    try {
      w->Close();
    } catch (...) {
    }
  }
  // During a tour the frame has the tour's reduced place: the tour's end writes back what
  // was there before, and nothing of the tour's frame may stay behind where nothing was.
  if (!Globals::TourActive) {
    SaveFrameGeometry(h_.currentGeometry());
    SaveToolBarModes();
  }
  n.closeGuidedTour();
}

void FrameController::SaveStateWithoutWindows() {
  try {
    auto& n = AppNeighbours();
    if (Globals::DataWindowOpen && n.dataWindow)
      if (ToolWindowPort* w = n.dataWindow()) SaveDataWindowPlace(*w);
    if (!Globals::TourActive) {
      SaveFrameGeometry(h_.currentGeometry());
      SaveToolBarModes();
    }
    // The snapshots hold the settings from before the tour, so they are written back where a
    // normal end would store the current frame.
    if (Globals::TourActive) {
      WriteBackTourSnapshots();
      Globals::TourActive = false;
    }
  } catch (...) {
  }
}

}  // namespace vantaro::shell
