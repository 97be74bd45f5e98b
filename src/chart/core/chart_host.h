#pragma once
// What the chart core asks of its window: window state and size, the date strip, the stage
// drawers of the staged redraw, the background picture holder and the calls into the
// engine and the rest of the chart window. The Qt chart window implements it; tests log.
// Every operation may raise a VbError; the core reports it with the procedure's text.
#include <cstdint>
#include <string>

#include "chart/core/chart_properties.h"
#include "render/pane_draw_result.h"

namespace vantaro {

class ChartHost {
 public:
  virtual ~ChartHost() = default;

  // ---- window ----
  virtual WindowState GetWindowState() const { return WindowState::Normal; }
  virtual void SetWindowState(WindowState) {}
  virtual int32_t FrameWidthTwips() const { return 15000; }  // Main.Width
  virtual int32_t WindowWidthTwips() const { return 15000; }
  virtual void SetWindowWidthTwips(int32_t) {}
  // A window that opens in the normal state gets the size and place of a new document
  // window of the frame (a step down from the last one), not its bare title bar.
  virtual void PlaceNormalWindow() {}
  // Closes the window (runs the query and, when allowed, the unload). Called as the very
  // last step of a tick: the window may delete the core once the tick has returned.
  virtual void CloseWindow() {}
  virtual void HideBackgroundArea() {}      // hide and refresh CHTBackGround
  virtual void ClearStatusPanels() {}       // panels 3, 4 and 2 of the frame
  virtual void ShowBarStatus(int32_t) {}    // panel 3 = BarStatusText(bar)

  // ---- date strip InnerWindow(0) ----
  virtual bool DateStripVisible() const { return false; }
  virtual void HideDateStrip() {}
  virtual int32_t DateStripWidthPixels() const { return 0; }
  virtual int32_t DateStripHeightPixels() const { return 0; }
  // `DrawDates(PPV, D)`; the core clears IWRepaint(0) and IWRedraw(0) afterwards.
  virtual void DrawDates() {}

  // ---- stages, one per tick ----
  virtual void ArrangeCHTBackground() {}
  virtual void DrawRadarFrame() {}
  virtual void arrangeCharts() {}
  virtual void DrawChart3DBoarders() {}
  virtual void RemoveCrossHairs() {}
  // Caption and the drawing of one pane (`RedrawInnerWindows`, pane chosen by the core). As
  // the pane renderer does, it clears the pane's flags when it drew it, keeps them when it was
  // stopped, and leaves set those a request set while it drew.
  virtual PaneDrawResult RedrawInnerWindows(int32_t) { return PaneDrawResult::Finished; }
  virtual void DrawRadar() {}      // asks for the radar box itself when it finishes
  virtual void drawRadarBox() {}

  // ---- background picture holder BGPic ----
  virtual void LoadBackgroundPicture(const std::string&) {}
  virtual void ClearBackgroundPicture() {}

  // ---- engine, radar and period menu ----
  virtual void Launch_NewZoomSelection() {}
  virtual void CalcRadarHighLow() {}
  virtual void UpdateTimePeriodMenu() {}
  // Re-create the signal table (rows 1..BarCount, all 0) and run the signal calculation.
  virtual void RecomputeSignalTable() {}
};

}  // namespace vantaro
