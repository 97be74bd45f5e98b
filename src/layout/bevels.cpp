/*
 * Draws the sunken borders around chart panes, the date strip and the radar box as single lines,
 * dark on the left and top and light on the right and bottom. DrawPaneBevels either frames each
 * visible pane or puts one frame around the whole stack, and leaves the bottom edge to
 * DrawBottom3DwithDates when a date strip is shown. Lines lie one or two units outside the boxes
 * on the left and top, and later lines paint over earlier ones where they cross.
 */
#include "layout/bevels.h"

#include "common/services.h"
#include "common/vb_error.h"

namespace vantaro {

namespace {

void L(Surface& s, double x1, double y1, double x2, double y2, OleColor c) { s.Line(x1, y1, x2, y2, c); }

bool Flag(const Variant& v) { return v.IsSet(); }

// P is the last pane and S the date strip below it. A scale on a side makes the strip's edge there
// separate from the pane's, so the border needs a ledge between the two; without a scale one
// straight line can run down both.
void BottomBevelLines(Surface& s, const FrameBox& P, bool shown, const FrameBox& S, bool leftScale,
                      bool rightScale) {
  L(s, S.left - 2, S.bottom() + 1, S.right() + 2, S.bottom() + 1, vb3DHighlight);
  if (leftScale && shown) {
    L(s, P.left - 2, P.top - 2, P.left - 2, P.bottom() + 2, vbButtonShadow);
    L(s, P.left - 1, P.top - 1, P.left - 1, P.bottom(), vb3DDKShadow);
    // The ledge under the left scale, from the pane's outer edge to the strip's.
    L(s, P.left - 2, P.bottom() + 1, S.left - 2, P.bottom() + 1, vb3DHighlight);
    L(s, S.left - 2, S.top + 2, S.left - 2, S.bottom() + 1, vbButtonShadow);
    L(s, S.left - 1, S.top, S.left - 1, S.bottom(), vb3DDKShadow);
  } else if (leftScale) {
    L(s, S.left - 2, S.top + 2, S.left - 2, S.bottom() + 1, vbButtonShadow);
    L(s, S.left - 1, S.top, S.left - 1, S.bottom(), vb3DDKShadow);
  } else if (shown) {
    // No scale on this side, so the line starts at the pane's top and runs through to the strip's
    // bottom.
    L(s, P.left - 2, P.top - 2, P.left - 2, S.bottom() + 1, vbButtonShadow);
    L(s, P.left - 1, P.top - 1, P.left - 1, S.bottom(), vb3DDKShadow);
  } else {
    L(s, S.left - 2, S.top, S.left - 2, S.bottom() + 1, vbButtonShadow);
    L(s, S.left - 1, S.top, S.left - 1, S.bottom(), vb3DDKShadow);
  }
  if (rightScale && shown) {
    L(s, P.right() + 1, P.top - 2, P.right() + 1, P.bottom() + 2, vb3DHighlight);
    L(s, S.right() + 1, P.bottom() + 1, P.right() + 2, P.bottom() + 1, vb3DHighlight);
    L(s, S.right() + 1, S.top + 1, S.right() + 1, S.bottom() + 2, vb3DHighlight);
  } else if (rightScale) {
    L(s, S.right(), S.top, S.right(), S.bottom() + 1, vbButtonFace);
    L(s, S.right() + 1, S.top + 1, S.right() + 1, S.bottom() + 2, vb3DHighlight);
  } else {
    L(s, P.right(), P.top - 2, P.right(), S.bottom() + 1, vbButtonFace);
    L(s, P.right() + 1, P.top - 2, P.right() + 1, S.bottom() + 2, vb3DHighlight);
  }
}

}  // namespace

void DrawBottom3DwithDates(Surface& s, const FrameBox& pane, bool paneShown, const FrameBox& strip, bool leftScale,
                           bool rightScale) {
  // A failure ends the bottom bevel under its own name (the lines drawn stay); the rest of the
  // frame is drawn all the same.
  try {
    BottomBevelLines(s, pane, paneShown, strip, leftScale, rightScale);
  } catch (const VbError& e) {
    // Only VbError is handled here; an exception of another type goes on to the caller and ends
    // the frame.
    ReportUnexpectedError("Chart: DrawBottom3DwithDates", e.number());
  }
}

void DrawPaneBevels(Surface& s, const PaneFrameInput& in) {
  // Positions count from 1 and slot 0 is not used, so an empty list gives -1, a list with slot 0
  // alone gives 0, and both draw nothing.
  const auto n = static_cast<int32_t>(in.byPosition.size()) - 1;
  if (n < 1) return;
  const PaneFrameInput::Pane& first = in.byPosition[1];
  const PaneFrameInput::Pane& lastPane = in.byPosition[static_cast<size_t>(n)];
  if (in.splitters) {
    for (int32_t i = 1; i <= n; ++i) {
      const PaneFrameInput::Pane& p = in.byPosition[static_cast<size_t>(i)];
      if (!p.visible) continue;
      const FrameBox& b = p.box;
      // A visible title bar sits above the box, so the frame has to start higher: with a top of
      // 100, T is 83 and the outer line lies at 81.
      const double t = p.titleBarVisible ? 17 : 0;
      const double T = b.top - t, B = b.bottom(), Lf = b.left, R = b.right();
      L(s, Lf - 2, T - 2, Lf - 2, B + 2, vbButtonShadow);
      L(s, Lf - 1, T - 1, Lf - 1, B, vb3DDKShadow);
      L(s, Lf - 2, T - 2, R + 2, T - 2, vbButtonShadow);
      L(s, Lf - 1, T - 1, R + 1, T - 1, vb3DDKShadow);
      L(s, R + 1, T - 2, R + 1, B + 2, vb3DHighlight);
      L(s, R, T - 1, R, B + 1, vb3DLight);
      // The last pane gets no bottom line when the date strip is shown, because the strip's own
      // bevel closes the frame further down.
      if (!in.dateStripShown || i < n) L(s, Lf - 2, B + 1, R + 2, B + 1, vb3DHighlight);
    }
    if (in.dateStripShown) {
      const FrameBox& b = lastPane.box;
      // A last pane of height 1 counts as having none, so these side lines stop 2 below its top.
      // The box handed on to the strip's bevel keeps its height of 1.
      const double h = b.height == 1 ? 0 : b.height;
      const double Bp = b.top + h;
      L(s, b.left - 2, b.top - 2, b.left - 2, Bp + 2, vbButtonShadow);
      L(s, b.left - 1, b.top - 1, b.left - 1, Bp, vb3DDKShadow);
      L(s, b.right() + 1, b.top - 2, b.right() + 1, Bp + 2, vb3DHighlight);
      DrawBottom3DwithDates(s, b, lastPane.visible, in.dateStrip, in.leftScale, in.rightScale);
    }
    // One line down the whole stack closes the gaps that the separate pane frames leave on the
    // left.
    L(s, first.box.left - 2, first.box.top, first.box.left - 2, lastPane.box.bottom(), vbButtonShadow);
    return;
  }
  // Without splitters the stack is framed as one box: left, top and right come from the first pane
  // and the bottom from the last.
  const double L1 = first.box.left, T1 = first.box.top, R1 = first.box.right(), Bn = lastPane.box.bottom();
  L(s, L1 - 2, T1 - 2, L1 - 2, Bn + 2, vbButtonShadow);
  L(s, L1 - 1, T1 - 1, L1 - 1, Bn, vb3DDKShadow);
  L(s, R1 + 1, T1 - 2, R1 + 1, Bn + 2, vb3DHighlight);
  L(s, R1, in.dateStripShown ? T1 - 2 : T1 - 1, R1, Bn + 2, vb3DLight);
  // Drawn after the right-hand lines, so the dark top edge covers the light line's start at T1 -
  // 2.
  L(s, L1 - 2, T1 - 2, R1 + 1, T1 - 2, vbButtonShadow);
  L(s, L1 - 1, T1 - 1, R1, T1 - 1, vb3DDKShadow);
  if (in.dateStripShown)
    DrawBottom3DwithDates(s, lastPane.box, lastPane.visible, in.dateStrip, in.leftScale, in.rightScale);
  else
    L(s, L1 - 2, Bn + 1, R1 + 2, Bn + 1, vb3DHighlight);
}

// Both limits are exclusive: an area exactly 1000 twips high or 3350 wide gets no radar frame,
// whatever the setting says.
bool RadarFrameWanted(const PPV& ppv, double areaHeightTwips, double areaWidthTwips) {
  return areaHeightTwips > 1000 && areaWidthTwips > 3350 && Flag(ppv[PPVShowRadar]);
}

// For a box with left 10, the outer shadow lies at 8 and the darker inner one at 9. The top lines
// come after the vertical ones and the bottom highlight last, which settles the colours at the
// corners.
void DrawRadarFrame(Surface& s, const FrameBox& r) {
  L(s, r.left - 2, r.top - 2, r.left - 2, r.bottom() + 2, vbButtonShadow);
  L(s, r.left - 1, r.top - 1, r.left - 1, r.bottom(), vb3DDKShadow);
  L(s, r.right() + 1, r.top - 2, r.right() + 1, r.bottom() + 2, vb3DHighlight);
  L(s, r.right(), r.top - 1, r.right(), r.bottom() + 2, vb3DLight);
  L(s, r.left - 2, r.top - 2, r.right() + 1, r.top - 2, vbButtonShadow);
  L(s, r.left - 1, r.top - 1, r.right(), r.top - 1, vb3DDKShadow);
  L(s, r.left - 2, r.bottom() + 1, r.right() + 2, r.bottom() + 1, vb3DHighlight);
}

}  // namespace vantaro
