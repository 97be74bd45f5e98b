#pragma once
// The printed series over more bars than the page has device columns. A page is drawn with
// opaque ink, and the page's coordinates are device pixels (the surface rounds every point to
// one): a line whose ink a later line of the same device column covers entirely leaves nothing
// of its own to see, on the printed sheet as on any raster of it, however the printer fills its
// pen (a later line of the same pen in the same column, running the same way over all of its
// rows, covers the earlier one's ink; a line of no length, over any such later line's rows).
// Such lines are left out; every other drawing is made through the surface's own calls in its
// order, with the colour and pen the literal loop gives it.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/surface.h"

namespace vantaro::print {

class HiddenLines {
 public:
  // `active`: leave hidden lines out; otherwise every line is drawn at once.
  HiddenLines(Surface& p, bool active);
  HiddenLines(const HiddenLines&) = delete;
  HiddenLines& operator=(const HiddenLines&) = delete;
  ~HiddenLines();

  // The surface's Line(x1, y1, x2, y2[, colour][, kind]) in the fore colour and pen width set
  // last; boxes are always drawn.
  void Line(double x1, double y1, double x2, double y2, std::optional<OleColor> colour = {},
            LineKind kind = LineKind::Line);
  void SetForeColor(OleColor c);
  void SetDrawWidth(int w);
  // Draws what waits; the surface is left with the fore colour and pen width set last.
  void Flush();

 private:
  struct Item {
    double x1, y1, x2, y2;
    OleColor colour;
    LineKind kind;
    int width;
    bool vertical;  // within one device column
    int top, bottom, way;  // its device rows and direction (-1, 0 for no length, 1)
    bool hidden = false;
  };
  void Settle();
  void Emit();

  Surface& p_;
  bool active_;
  DeviceScale d_;
  OleColor fore_;
  int width_;
  int column_ = 0;
  double lastX_ = 0, lastY_ = 0;  // where the last line asked for ends
  bool any_ = false;
  bool haveColumn_ = false;
  std::vector<Item> items_;
  size_t settled_ = 0;  // items before this one have their hidden flag decided
};

}  // namespace vantaro::print
