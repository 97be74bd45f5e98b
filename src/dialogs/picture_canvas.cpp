/*
 * Carries out the canvas calls that take several surface calls or a choice of line kind.
 */
#include "dialogs/picture_canvas.h"

namespace vantaro::dialogs {

void SurfaceCanvas::Clear(uint32_t back) {
  s_.SetBackColor(back);
  s_.Cls();
}
void SurfaceCanvas::Line(double x1, double y1, double x2, double y2, uint32_t colour) {
  s_.Line(x1, y1, x2, y2, colour);
}
void SurfaceCanvas::Box(double x1, double y1, double x2, double y2, uint32_t colour, bool fill) {
  s_.Line(x1, y1, x2, y2, colour, fill ? LineKind::BoxFill : LineKind::Box);
}
void SurfaceCanvas::SetFontPlain() {
  s_.SetFontBold(false);
  s_.SetFontItalic(false);
}
// The surface's text colour is put back after the print, so later prints keep theirs; the print
// position is not restored.
void SurfaceCanvas::PrintAt(double x, double y, const std::string& text, uint32_t colour) {
  s_.SetCurrentX(x);
  s_.SetCurrentY(y);
  const OleColor old = s_.ForeColor();
  s_.SetForeColor(colour);
  s_.Print(text, false);
  s_.SetForeColor(old);
}

}  // namespace vantaro::dialogs
