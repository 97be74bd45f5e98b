// Mouse gestures over the panes and the date strip: the zoom box, the sideways scroll and
// zoom drags, the up-down pan and stretch drags, and the right-click pop-up menus.
#include <algorithm>
#include <cmath>

#include "chart/chart_window.h"
#include "chart/core/navigation.h"
#include "chart/core/trapped.h"
#include "chart/nav_engine_link.h"
#include "common/services.h"
#include "render/pane_renderer.h"
#include "shell/core/shell_globals.h"

namespace vantaro {

namespace {

// A name the form does not have is passed over silently, so it must match a holder built in
// BuildChartMenus.
void ShowPopup(Form& form, const char* name) {
  if (MenuItem* m = form.FindMenu(name)) form.PopupMenu(*m);
}

}  // namespace

// The pen inverts pixels, so drawing the same box twice restores the picture. Callers erase an
// outline by drawing it again with the same corners.
void Chart::DrawZoomBoxOutline(PictureBox& pane, double x1, double y1, double x2, double y2) {
  const bool autoRedraw = pane.AutoRedraw();
  // With AutoRedraw off the outline goes to the screen only and stays out of the pane's stored
  // picture. Errors from Line are swallowed so that the pen mode and the AutoRedraw setting are
  // put back in either case.
  pane.SetAutoRedraw(false);
  pane.SetDrawWidth(1);
  pane.SetDrawMode(vbXorPen);
  try {
    pane.Line(x1, y1, x2, y2, vbWhite, LineKind::Box);
  } catch (...) {
  }
  pane.SetDrawMode(vbCopyPen);
  pane.SetAutoRedraw(autoRedraw);
}

// Reads the value range the engine holds. Index 0, the date strip, and indexes beyond the table
// give 0.
float Chart::PaneYMax(int index) const {
  const chartwin::EngineView v = chartwin::ViewOf(*engine_);
  return index >= 1 && static_cast<size_t>(index) < v.IWYMax->size() ? (*v.IWYMax)[static_cast<size_t>(index)] : 0;
}

float Chart::PaneYMin(int index) const {
  const chartwin::EngineView v = chartwin::ViewOf(*engine_);
  return index >= 1 && static_cast<size_t>(index) < v.IWYMin->size() ? (*v.IWYMin)[static_cast<size_t>(index)] : 0;
}

// Records where a gesture starts; DragSteps and ZoomBoxRubberBand then work from these values
// until InnerWindow_MouseUp clears them. Zoom box mode excludes both drags, while the sideways and
// the up-down drag may start with one press.
void Chart::InnerWindow_MouseDown(int index, int button, int shift, double x, double y) {
  try {
    // While a Fibonacci point is awaited the press starts nothing; the release offers its position
    // to FiboTakePoint.
    if (button == 1 && FiboPointAwaited()) return;
    PictureBox& pane = *inner_.at(static_cast<size_t>(index));
    const PPV& ppv = core_.ppv;
    const double z1 = ppv[PPVZoomStart].Number(), z2 = ppv[PPVZoomEnd].Number();
    const double margin = ppv[PPVRightMargin].Number();

    if (button == 1 && index >= 1 && Globals::ZoomBoxMode) {
      if (Globals::CrossHairsMode) RemoveCrossHairs();
      // The box may reach half a bar past the shown bars: with bars 100 to 200 a press at x = 90
      // becomes 99.5.
      const double xc = std::clamp(x, z1 - 0.5, z2 + 0.5);
      pane.SetMousePointer(vbCrosshair);
      zoomBoxPane_ = index;
      ZoomBoxX1 = ZoomBoxX2 = xc;
      ZoomBoxY1 = ZoomBoxY2 = y;
      // Says that no outline is on the screen yet. Without it the first mouse move would try to
      // erase a box that was never drawn, and the inverting pen would leave it visible.
      ZoomBoxStarting = true;
    }

    HorzDragging = false;
    // Index 0 is allowed here, so the date strip can be dragged sideways as well.
    if (button == 1 && !Globals::ZoomBoxMode && z1 + 0.5 <= x && x <= z2 - 0.5) {
      // Shift, Ctrl or Alt turns a scroll into a zoom and a pan into a stretch. The choice is made
      // at the press and holds for the whole drag.
      DragModifier = shift != 0;
      if (Globals::CrossHairsMode) RemoveCrossHairs();
      DragStartX = x;
      // The span includes the right margin: bars 100 to 200 with a margin of 5 give 105.
      DragSpan = static_cast<int32_t>(std::lround(z2 + margin - z1));
      HorzDragging = true;
    }

    VertDragging = false;
    if (button == 1 && index >= 1 && !Globals::ZoomBoxMode) {
      DragModifier = shift != 0;
      if (Globals::CrossHairsMode) RemoveCrossHairs();
      DragStartY = static_cast<float>(y);
      // The scale at the press is kept because the steps of the drag change the pane's own scale.
      // The fraction tells how far down the pane the press was: y = 100 in a scale from 0 with
      // height 400 is 0.25.
      DragScaleTop = static_cast<float>(pane.ScaleTop());
      DragScaleHeight = static_cast<float>(pane.ScaleHeight());
      DragStartFractionY = (DragStartY - DragScaleTop) / DragScaleHeight;
      DragYMax = PaneYMax(index);
      DragValueSpan = DragYMax - PaneYMin(index);
      // A pan is always allowed. A stretch must first pass StretchAllowed for the point pressed.
      VertDragging = !DragModifier || nav::StretchAllowed(DragStartFractionY, DragValueSpan, DragScaleHeight);
    }

    if (HorzDragging && VertDragging) pane.SetMousePointer(vbSizeAll);
    else if (VertDragging) pane.SetMousePointer(vbSizeNS);
    else if (HorzDragging) pane.SetMousePointer(vbSizeWE);

    if (button == 2) {
      if (index == 0) {
        ShowPopup(form_, "MnuPUDate");
      } else if (x < z1 - 0.5 || x > z2 + margin + 0.5) {
        ShowPopup(form_, "MnuPUVertical");
      } else {
        ClickedIW = static_cast<int16_t>(index);
        // Rounds to the nearest bar, halves upwards: 12.4 gives 12 and 12.5 gives 13.
        ClickedBar = static_cast<int32_t>(std::floor(x + 0.5));
        ShowPopup(form_, "MNUPUChart");
      }
    }
  } catch (...) {
    ReportUnexpectedError("Chart: InnerWindow_MouseDown", CurrentError().number);
  }
}

void Chart::ZoomBoxRubberBand(int index, int button, double x, double y) {
  // Only the pane on which the box was started draws it; moves over other panes are ignored.
  if (!(button == 1 && index >= 1 && Globals::ZoomBoxMode && zoomBoxPane_ == index)) return;
  PictureBox& pane = *inner_.at(static_cast<size_t>(index));
  const double z1 = core_.ppv[PPVZoomStart].Number(), z2 = core_.ppv[PPVZoomEnd].Number();
  const double xc = std::clamp(x, z1 - 0.5, z2 + 0.5);
  // The size of one pixel in scale units: 100 bars across 800 pixels give 0.125. The floor of 1
  // avoids dividing by zero, and the absolute value allows for a scale that runs backwards.
  const double pxw = std::abs(pane.ScaleWidth() / std::max(1, pane.DeviceWidth()));
  const double pxh = std::abs(pane.ScaleHeight() / std::max(1, pane.DeviceHeight()));
  // The box must be more than 1.5 pixels wide and high. A move that makes it thinner leaves the
  // previous outline and corner as they were.
  if (!(std::abs(ZoomBoxX1 - xc) > 1.5 * pxw && std::abs(ZoomBoxY1 - y) > 1.5 * pxh)) return;
  // The old outline has to go before the new corner is stored, because erasing needs the old
  // coordinates.
  if (!ZoomBoxStarting) DrawZoomBoxOutline(pane, ZoomBoxX1, ZoomBoxY2, ZoomBoxX2, ZoomBoxY1);
  ZoomBoxStarting = false;
  ZoomBoxX2 = xc;
  ZoomBoxY2 = y;
  DrawZoomBoxOutline(pane, ZoomBoxX1, ZoomBoxY1, ZoomBoxX2, ZoomBoxY2);
}

// A scroll passes both ends. A zoom drag passes only the first bar, so the last one stays and
// Launch_NewZoomSelection is not called.
void Chart::ApplyDragBarWindow(int32_t first, std::optional<int32_t> last) {
  core_.ppv[PPVZoomStart] = first;
  if (last) {
    core_.ppv[PPVZoomEnd] = *last;
    Launch_NewZoomSelection();
  }
  for (size_t i = 0; i < core_.IWRedraw.size(); ++i) core_.IWRedraw[i] = true;
  core_.RedrawRadarBox = true;
  core_.AbortDrawing = true;
  Form_Resize();
}

// The range is written to the chart core and to the engine, since PaneYMax and PaneYMin read it
// back from the engine. Without a minimum, as in a stretch, the lower end stays. Only this pane is
// marked for redrawing.
void Chart::ApplyDragValueRange(int index, float max, std::optional<float> min) {
  const auto k = static_cast<size_t>(index);
  if (k < core_.IWYMax.size()) core_.IWYMax[k] = max;
  if (min && k < core_.IWYMin.size()) core_.IWYMin[k] = *min;
  chartwin::SetValueRange(*engine_, index, max, min);
  if (k < core_.IWRedraw.size()) core_.IWRedraw[k] = true;
  core_.RedrawRadarBox = true;
  core_.AbortDrawing = true;
  Form_Resize();
}

// Carries out one mouse move of a running drag and returns the pointer shape to show, which is the
// caller's own when nothing is dragged.
int Chart::DragSteps(int index, int button, int, double x, double y, int pointer) {
  // A move without the left button ends both drags, even if the release never reached the pane.
  if (button != 1) {
    HorzDragging = false;
    VertDragging = false;
  }
  PictureBox& pane = *inner_.at(static_cast<size_t>(index));
  // The inputs are gathered at each call, not once at the top, so a step sees the zoom and scale
  // that the step before it has just changed.
  const auto scroll = [&] {
    nav::ScrollDragInputs in;
    in.x = x;
    in.scaleLeft = pane.ScaleLeft();
    in.scaleWidth = pane.ScaleWidth();
    in.startFraction = index == 0 ? DateStartFraction : renderer_->state.IWStartFraction;
    in.endFraction = index == 0 ? DateEndFraction : renderer_->state.IWEndFraction;
    in.dragStartX = DragStartX;
    in.dragSpan = DragSpan;
    in.margin = static_cast<int32_t>(std::lround(core_.ppv[PPVRightMargin].Number()));
    in.zoomEnd = static_cast<int32_t>(std::lround(core_.ppv[PPVZoomEnd].Number()));
    in.barCount = core_.BarCount();
    return in;
  };
  const auto vert = [&] {
    nav::VertDragInputs in;
    in.y = static_cast<float>(y);
    in.scaleTop = static_cast<float>(pane.ScaleTop());
    in.scaleHeight = static_cast<float>(pane.ScaleHeight());
    in.dragStartY = DragStartY;
    in.dragScaleTop = DragScaleTop;
    in.dragScaleHeight = DragScaleHeight;
    in.dragYMax = DragYMax;
    in.dragValueSpan = DragValueSpan;
    return in;
  };
  const auto zoomStart = [&] { return core_.ppv[PPVZoomStart].Number(); };

  if (HorzDragging && !DragModifier) {
    const nav::BarWindow w = nav::ScrollDrag(scroll());
    // Most small moves stay within the same bar; comparing the start spares a full redraw for each
    // of them.
    if (w.start != zoomStart())
      ApplyDragBarWindow(static_cast<int32_t>(w.start), static_cast<int32_t>(w.end));
  }
  if (VertDragging && !DragModifier && index >= 1) {
    const nav::ValueRange r = nav::PanDrag(vert());
    // A result that is not finite is dropped before it can reach the stored range.
    if (std::isfinite(r.max) && nav::RangeMoved(PaneYMax(index), r.max, DragScaleHeight))
      ApplyDragValueRange(index, r.max, r.min);
  }
  if (HorzDragging && DragModifier) {
    // An empty result leaves the chart as it is.
    if (auto first = nav::ZoomDrag(scroll()); first && *first != zoomStart()) ApplyDragBarWindow(*first, std::nullopt);
  }
  if (VertDragging && DragModifier && index >= 1) {
    if (auto top = nav::StretchDrag(vert()); top && nav::RangeMoved(PaneYMax(index), *top, DragScaleHeight))
      ApplyDragValueRange(index, *top, std::nullopt);
  }
  if (HorzDragging && VertDragging) return vbSizeAll;
  if (VertDragging) return vbSizeNS;
  if (HorzDragging) return vbSizeWE;
  return pointer;
}

void Chart::InnerWindow_MouseUp(int index, int button, int, double x, double) {
  try {
    PictureBox& pane = *inner_.at(static_cast<size_t>(index));
    RadarDragging = false;
    VertDragging = false;
    HorzDragging = false;
    pane.SetMousePointer(vbDefault);
    // A release taken as a Fibonacci point ends here, after the drag flags are cleared.
    if (button == 1 && FiboTakePoint(x)) return;
    if (button == 1 && Globals::ZoomBoxMode) {
      // The outline lives on the pane the box was started on (it keeps the mouse).
      PictureBox* boxPane = zoomBoxPane_ >= 1 ? inner_.at(static_cast<size_t>(zoomBoxPane_)) : nullptr;
      // Erases the last outline, if one was drawn, before the chart is redrawn with the new zoom.
      if (ZoomBoxX1 != ZoomBoxX2 && boxPane && !ZoomBoxStarting)
        DrawZoomBoxOutline(*boxPane, ZoomBoxX1, ZoomBoxY2, ZoomBoxX2, ZoomBoxY1);
      const nav::ZoomBoxResult r = nav::ZoomBoxRelease(ZoomBoxX1, ZoomBoxX2, static_cast<float>(ZoomBoxY1),
                                                       static_cast<float>(ZoomBoxY2), core_.BarCount());
      if (r.apply && boxPane) {
        // The bar numbers are narrowed to single precision before they are stored.
        core_.ppv[PPVZoomStart] = static_cast<double>(static_cast<float>(r.x1));
        core_.ppv[PPVZoomEnd] = static_cast<double>(static_cast<float>(r.x2));
        pane.SetMousePointer(vbHourglass);
        // Marks the date strip and the panes in use: with 4 inner windows the flags 0 to 4 are
        // set, limited by the size of the array.
        const size_t last = std::min<size_t>(core_.IWRedraw.size(), static_cast<size_t>(core_.InnerWindowCount()) + 1);
        for (size_t i = 0; i < last; ++i) core_.IWRedraw[i] = true;
        core_.RedrawRadarBox = true;
        Sys_ZQ_NewZoomSelection();
        // The trades are calculated only when the last row of the new zoom has not been computed
        // yet.
        if (!chartwin::RowComputed(*engine_, r.x2)) Sys_ZQ_CalcTradesforNewZoom();
        pane.SetMousePointer(vbArrow);
      }
      ZoomBoxX1 = 0;
      ZoomBoxX2 = 0;
      ZoomBoxStarting = false;
      // With no pane noted, later mouse moves cannot draw an outline until a new box is started.
      zoomBoxPane_ = -1;
    }
    pane.SetMousePointer(vbArrow);
  } catch (...) {
    ReportUnexpectedError("Chart: InnerWindow_MouseUp", CurrentError().number);
  }
}

void Chart::InnerWindow_DblClick(int index) {
  if (index >= 0 && static_cast<size_t>(index) < inner_.size()) inner_[static_cast<size_t>(index)]->SetMousePointer(vbArrow);
}

void Chart::InnerWindow_LostFocus(int) { RemoveCrossHairs(); }

}  // namespace vantaro
