// The staged redraw: every request only sets flags; each tick of the redraw timer performs
// the most urgent pending stage and nothing else.
#include <algorithm>

#include "chart/core/chart_core.h"
#include "chart/core/line_width.h"
#include "chart/core/trapped.h"
#include "common/services.h"

namespace vantaro {

const char* RedrawStageName(RedrawStage stage) {
  switch (stage) {
    case RedrawStage::NotRun: return "NotRun";
    case RedrawStage::DateStrip: return "DateStrip";
    case RedrawStage::Background: return "Background";
    case RedrawStage::RadarFrame: return "RadarFrame";
    case RedrawStage::Arrange: return "Arrange";
    case RedrawStage::Borders: return "Borders";
    case RedrawStage::Pane: return "Pane";
    case RedrawStage::Radar: return "Radar";
    case RedrawStage::RadarBox: return "RadarBox";
    case RedrawStage::Idle: return "Idle";
    case RedrawStage::Close: return "Close";
  }
  return "";
}

bool ChartCore::IsMinimised() const { return host_.GetWindowState() == WindowState::Minimised; }

void ChartCore::ReportOnce(const char* where, int number, const std::string& description, int32_t pane) {
  const auto key = std::make_pair(std::string(where), pane);
  auto it = latchedErrors_.find(key);
  // Out of memory is always reported: the reporter ends the program then.
  if (it != latchedErrors_.end() && it->second == number && number != kErrOutOfMemory) return;
  latchedErrors_[key] = number;
  ReportUnexpectedError(where, number, description);
}

bool ChartCore::RunStage(const char* where, const std::function<void()>& body, int32_t pane) {
  try {
    body();
    latchedErrors_.erase(std::make_pair(std::string(where), pane));
    return true;
  } catch (...) {
    const CaughtError e = CurrentError();
    ReportOnce(where, e.number, e.description, pane);
    return false;
  }
}

void ChartCore::DateStripDrawn() {
  IWRepaint[0] = false;
  IWRedraw[0] = false;
}

RedrawStage ChartCore::Tick() {
  if (inTick_ || unloaded_ || redrawHeld_ || !RedrawTimerEnabled()) return RedrawStage::NotRun;
  if (IsMinimised() || !panes.HasDisplayPosition()) return RedrawStage::NotRun;
  inTick_ = true;
  timerEnabled_ = false;
  bool close = false;
  RedrawStage stage = RedrawStage::Idle;
  try {
    stage = RunOneStage(close);
  } catch (...) {
    // An error outside the stage procedures: reported once, and the timer runs on.
    const CaughtError e = CurrentError();
    ReportOnce("Chart: RedrawTimer_Timer", e.number, e.description);
  }
  inTick_ = false;
  if (unloaded_) return stage;
  timerEnabled_ = true;
  if (close) {
    host_.CloseWindow();  // last: the window may go away with the core after this
    return RedrawStage::Close;
  }
  return stage;
}

RedrawStage ChartCore::RunOneStage(bool& close) {
  const int32_t n = InnerWindowCount();
  const int32_t lastPane = std::min<int32_t>(n, static_cast<int32_t>(IWRedraw.size()) - 1);

  // Date strip first; when it is redrawn the whole layout follows again.
  if (host_.DateStripVisible() && ppv[PPVShowDate].IsSet()) {
    if (IWRepaint[0] || IWRedraw[0]) {
      RedrawBackground = true;
      RedrawRadarFrame = true;
      RedrawArrange = true;
      RedrawBorders = true;
      FlagAllPanes();
      RunStage("Chart: DrawDates", [&] { host_.DrawDates(); });
      DateStripDrawn();
      return RedrawStage::DateStrip;
    }
  } else {
    host_.HideDateStrip();
  }

  // Layout stages: the flag is cleared before the stage runs.
  if (RedrawBackground) {
    RedrawBackground = false;
    RunStage("Chart: ArrangeCHTBackground", [&] { host_.ArrangeCHTBackground(); });
    return RedrawStage::Background;
  }
  if (RedrawRadarFrame) {
    RedrawRadarFrame = false;
    RunStage("Chart: DrawRadarFrame", [&] { host_.DrawRadarFrame(); });
    return RedrawStage::RadarFrame;
  }
  if (RedrawArrange) {
    RedrawArrange = false;
    if (RunStage("Chart: arrangeCharts", [&] { host_.arrangeCharts(); }) && host_.DateStripVisible()) DateStripDrawn();
    return RedrawStage::Arrange;
  }
  if (RedrawBorders) {
    RedrawBorders = false;
    RunStage("Chart: DrawChart3DBoarders", [&] { host_.DrawChart3DBoarders(); });
    return RedrawStage::Borders;
  }

  // Line width, on every tick that gets this far.
  int32_t level = 1;
  RunStage("Chart: RedrawTimer_Timer", [&] { level = ComputeLineWidthLevel(ppv, host_.DateStripWidthPixels()); });
  if (level != LineWidthLevel) {
    FlagAllPanes();
    LineWidthLevel = level;
  }

  // Panes: the first flagged one in pane order, one per tick.
  for (int32_t i = 1; i <= lastPane; ++i) {
    const auto at = static_cast<size_t>(i);
    if (!IWRepaint[at] && !IWRedraw[at]) continue;
    AbortDrawing = false;
    lastPane_ = i;
    RunStage("Chart: RemoveCrossHairs", [&] { host_.RemoveCrossHairs(); });
    // The renderer clears the flags of a pane it drew (and keeps those set while it drew). A
    // stage that failed around it is not run again on every tick; the next request redraws it.
    if (!RunStage("Chart: Sys_ZQ_DrawInnerWindows", [&] { host_.RedrawInnerWindows(i); }, i) && at < IWRedraw.size()) {
      IWRepaint[at] = false;
      IWRedraw[at] = false;
    }
    return RedrawStage::Pane;
  }

  if (RedrawRadar) {
    RunStage("Chart: DrawRadar", [&] { host_.DrawRadar(); });
    RedrawRadar = false;
    return RedrawStage::Radar;
  }
  if (RedrawRadarBox) {
    RunStage("Chart: drawRadarBox", [&] { host_.drawRadarBox(); });
    RedrawRadarBox = false;
    return RedrawStage::RadarBox;
  }
  close = CloseRequested;
  return RedrawStage::Idle;
}

bool ChartCore::ChartBusy() const {
  if (IsMinimised()) return false;
  // A stage in progress is drawing too, even when its own flag is already cleared.
  if (inTick_) return true;
  if (RedrawBackground || RedrawRadarFrame || RedrawArrange || RedrawBorders) return true;
  const int32_t n = InnerWindowCount();
  // Before the panes are laid out there is nothing to wait for.
  if (n < 1 || static_cast<int32_t>(IWRedraw.size()) - 1 < n) return false;
  for (int32_t i = 1; i <= n; ++i)
    if (IWRedraw[static_cast<size_t>(i)]) return true;
  return RedrawRadar || RedrawRadarBox;
}

void ChartCore::InnerWindow_Paint(int32_t index) {
  if (index < 0) return;
  const auto at = static_cast<size_t>(index);
  if (at < IWCrossHair.size() && IWCrossHair[at][0] != 0) {
    IWCrossHair[at][0] = 0;
    if (at < IWRedraw.size()) IWRedraw[at] = true;
  }
  if (at < IWRepaint.size()) IWRepaint[at] = true;
  AbortDrawing = true;
}

void ChartCore::CHTBackGround_Paint() {
  if (IsMinimised()) return;
  RedrawRadarFrame = true;
  RedrawBorders = true;
}

void ChartCore::Radar_Paint() { RedrawRadarBox = true; }

}  // namespace vantaro
