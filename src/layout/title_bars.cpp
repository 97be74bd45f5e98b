/*
 * Paints a pane's title bar on its own surface. DrawTitleBar clears the surface and draws the edge
 * lines, then adds the glyph, one or two buttons and the caption. The glyph and caption sit at
 * fixed distances from the left, the buttons at fixed distances from the right edge, so they
 * follow the bar's width. The caption is shortened by measuring it on the same surface that prints
 * it.
 */
#include "layout/title_bars.h"

#include <cmath>

#include "common/services.h"
#include "common/vb.h"
#include "common/vb_error.h"

namespace vantaro {

namespace {

void Fill(Surface& s, double x1, double y1, double x2, double y2, OleColor c) { s.Line(x1, y1, x2, y2, c, LineKind::BoxFill); }

void DrawButton(Surface& s, const std::string& kind, int32_t x, int32_t y) {
  Fill(s, x + 1, y + 1, x + 10, y + 10, vbButtonFace);
  s.Line(x + 11, y, x, y, vb3DHighlight);
  s.Line(x, y, x, y + 10, vb3DHighlight);
  s.Line(x, y + 10, x + 12, y + 10, vb3DDKShadow);
  s.Line(x + 1, y + 9, x + 11, y + 9, kMidGrey);
  // The end pixel of a line is left out, so the line runs up to y - 1 to set row y as well.
  s.Line(x + 12, y + 9, x + 12, y - 1, vb3DDKShadow);
  s.Line(x + 11, y + 9, x + 11, y, kMidGrey);
  const std::string k = LCase(kind);
  if (k == "expand") {
    Fill(s, x + 5, y + 2, x + 9, y + 6, vbBlack);
    Fill(s, x + 6, y + 3, x + 8, y + 5, kLightGrey);
    Fill(s, x + 3, y + 4, x + 7, y + 8, vbBlack);
    Fill(s, x + 4, y + 5, x + 6, y + 7, kLightGrey);
  } else if (k == "max") {
    s.Line(x + 3, y + 2, x + 9, y + 7, vbBlack, LineKind::Box);
    s.Line(x + 4, y + 3, x + 9, y + 3, vbBlack);
  } else if (k == "min") {
    s.Line(x + 3, y + 7, x + 9, y + 7, vbBlack);
    s.Line(x + 3, y + 6, x + 9, y + 6, vbBlack);
  }
}

}  // namespace

void drawW95Btn(Surface& s, const std::string& kind, int32_t x, int32_t y) {
  // A failure ends this button under its own name; the title bar goes on with the rest.
  try {
    DrawButton(s, kind, x, y);
  } catch (const VbError& e) {
    ReportUnexpectedError("Chart: drawW95Btn", e.number());
  }
}

void DrawTitleBarGlyph(Surface& s, int32_t x, int32_t y) {
  s.Line(x + 1, y + 1, x + 12, y + 1, kLightGrey);
  s.Line(x, y, x + 12, y, vbBlack);
  // Each LineTo starts where the line before it ended, so these must directly follow the top edge.
  s.LineTo(x + 12, y + 9, vbBlack);
  s.LineTo(x, y + 9, vbBlack);
  s.LineTo(x, y, vbBlack);
  s.Line(x + 1, y + 2, x + 11, y + 2, vbBlack);
  Fill(s, x + 1, y + 3, x + 11, y + 8, vbWhite);
}

std::string FitTitleBarCaption(const Surface& s, const std::string& text, double width) {
  // A bar 300 wide leaves 241.6 pixels. Below 58.4 the room is negative, nothing fits, and the
  // loop stops at one character.
  const double room = width - 32 - 26.4;
  std::string t = text;
  bool cut = false;
  while (t.size() > 1 && std::abs(s.TextWidth(t + "...")) > room) {
    t.pop_back();
    cut = true;
  }
  return cut ? Trim(t) + "..." : t;
}

void DrawTitleBarCaption(Surface& s, const std::string& text) {
  s.SetForeColor(vbTitleBarText);
  const std::string shown = FitTitleBarCaption(s, text, s.ScaleWidth());
  s.SetCurrentX(21);
  s.SetCurrentY(std::floor((s.ScaleHeight() - std::abs(s.TextHeight(text))) / 2));
  s.Print(shown, false);
}

void DrawTitleBar(Surface& s, int32_t visiblePanes, const std::string& caption) {
  s.Cls();
  const double W = s.ScaleWidth();
  s.Line(0, 0, W, 0, vb3DLight);
  s.Line(0, 1, 0, 15, vb3DLight);
  s.Line(W - 1, 1, W - 1, 15, vb3DLight);
  s.Line(0, 14, W - 1, 14, vb3DLight);
  s.Line(0, 15, W - 1, 15, vbButtonShadow);
  s.Line(0, 16, W - 1, 16, vb3DDKShadow);
  DrawTitleBarGlyph(s, 3, 3);
  // A button is 13 columns wide: with W = 200, "Min" covers 171 to 183 and "Max" 185 to 197, one
  // column apart.
  if (visiblePanes <= 1) {
    drawW95Btn(s, "Expand", static_cast<int32_t>(W - 15), 2);
  } else {
    drawW95Btn(s, "Max", static_cast<int32_t>(W - 15), 2);
    drawW95Btn(s, "Min", static_cast<int32_t>(W - 29), 2);
  }
  DrawTitleBarCaption(s, caption);
}

}  // namespace vantaro
