#include "print/hidden_lines.h"

#include <algorithm>

namespace vantaro::print {

HiddenLines::HiddenLines(Surface& p, bool active)
    : p_(p),
      active_(active && p.DrawMode() == vbCopyPen && p.DrawStyle() == vbSolid),
      d_(p.Device()),
      fore_(p.ForeColor()),
      width_(p.DrawWidth()) {}

HiddenLines::~HiddenLines() = default;

void HiddenLines::SetForeColor(OleColor c) {
  fore_ = c;
  if (!active_) p_.SetForeColor(c);
}

void HiddenLines::SetDrawWidth(int w) {
  width_ = w;
  if (!active_) p_.SetDrawWidth(w);
}

void HiddenLines::Line(double x1, double y1, double x2, double y2, std::optional<OleColor> colour, LineKind kind) {
  if (!active_) {
    p_.Line(x1, y1, x2, y2, colour, kind);
    return;
  }
  lastX_ = x2;
  lastY_ = y2;
  any_ = true;
  // The device pixels the surface will round the ends to (it raises where it would).
  const int a = d_.X(x1), b = d_.Y(y1), c = d_.X(x2), e = d_.Y(y2);
  Item it{x1, y1, x2, y2, colour.value_or(fore_), kind, width_, kind == LineKind::Line && a == c,
          std::min(b, e), std::max(b, e), e > b ? 1 : e < b ? -1 : 0};
  if (it.vertical) {
    // A line of another column: the lines of the one before are all known now.
    if (haveColumn_ && a != column_) {
      Settle();
      Emit();
    }
    column_ = a;
    haveColumn_ = true;
  }
  items_.push_back(it);
}

void HiddenLines::Settle() {
  struct Cover {
    int width, way, top, bottom;
  };
  std::vector<Cover> later;  // lines of this column drawn later that no other of them covers
  for (size_t k = items_.size(); k-- > settled_;) {
    Item& it = items_[k];
    if (!it.vertical) continue;
    it.hidden = std::any_of(later.begin(), later.end(), [&](const Cover& c) {
      return c.width >= it.width && c.top <= it.top && it.bottom <= c.bottom &&
             (it.way == 0 || c.width > 1 || c.way == it.way);
    });
    if (it.hidden) continue;
    later.push_back({it.width, it.way, it.top, it.bottom});
    // A few of the longest are enough to find nearly every covered line.
    if (later.size() > 8) {
      const auto shortest = std::min_element(later.begin(), later.end(), [](const Cover& l, const Cover& r) {
        return l.bottom - l.top < r.bottom - r.top;
      });
      later.erase(shortest);
    }
  }
  settled_ = items_.size();
}

void HiddenLines::Emit() {
  for (const Item& it : items_) {
    if (it.hidden) continue;
    if (p_.DrawWidth() != it.width) p_.SetDrawWidth(it.width);
    p_.Line(it.x1, it.y1, it.x2, it.y2, it.colour, it.kind);
  }
  items_.clear();
  settled_ = 0;
}

void HiddenLines::Flush() {
  if (!active_) return;
  Settle();
  Emit();
  haveColumn_ = false;
  if (p_.DrawWidth() != width_) p_.SetDrawWidth(width_);
  p_.SetForeColor(fore_);
  if (any_) {
    p_.SetCurrentX(lastX_);
    p_.SetCurrentY(lastY_);
  }
}

}  // namespace vantaro::print
