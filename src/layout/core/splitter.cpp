/*
 * Turns a splitter drag into new pane shares. `FindSplitterPanes` picks the panes above and below
 * the starting point, `ClampSplitterY` keeps the pointer between their outer edges, and
 * `ApplySplitterRelease` repeats both steps before it changes the table, so nothing is remembered
 * here between press and release.
 */
#include "layout/core/splitter.h"

namespace vantaro {

namespace {
// An empty stack gives -1, which the `P < 1` tests turn away.
int32_t Last(const StackGeometry& s) { return static_cast<int32_t>(s.size()) - 1; }
}  // namespace

SplitterPanes FindSplitterPanes(const StackGeometry& stack, double startY) {
  SplitterPanes sp;
  const int32_t P = Last(stack);
  if (P < 1) return sp;
  int32_t i = 1, a = 0;
  // `a` trails behind as the last visible position passed. With visible panes at tops 8, 108 and
  // 208, a start at 106 stops at position 2 and gives the pair 1 and 2; a start at 206 runs on to
  // the last position and gives 2 and 3.
  for (;;) {
    if (stack[static_cast<size_t>(i)].visible) a = i;
    ++i;
    if (i >= P) break;
    const StackPane& next = stack[static_cast<size_t>(i)];
    if (next.visible && next.top > startY) break;
  }
  if (i > P) i = P;
  sp.lower = i;
  // An upper pane of 0 means there is no pair to resize, as in a stack of one pane; the callers
  // test for it.
  sp.upper = a == i ? 0 : a;
  return sp;
}

bool SplitterZone(const StackGeometry& stack, double width, double x, double y) {
  const int32_t P = Last(stack);
  if (P < 1) return false;
  const StackPane& last = stack[static_cast<size_t>(P)];
  const double bottom = last.top + (last.visible ? last.height : 0);
  return x > 8 && x < width - 7 && y > 8 && y < bottom;
}

double ClampSplitterY(const StackGeometry& stack, const SplitterPanes& sp, double y, bool dragging) {
  if (sp.upper < 1 || sp.lower < 1) return y;
  const StackPane& j = stack[static_cast<size_t>(sp.lower)];
  const StackPane& a = stack[static_cast<size_t>(sp.upper)];
  if (y > j.bottom() - 2) y = j.bottom() - 2;
  // Applied after the lower limit, so the upper pane's head wins if the two conflict.
  if (y < a.head - 1) y = a.head - 1;
  if (dragging && y < 8) y = 8;
  return y;
}

bool ApplySplitterRelease(PaneTable& panes, const StackGeometry& stack, double startY, double y, double areaHeight) {
  const SplitterPanes sp = FindSplitterPanes(stack, startY);
  const int32_t P = Last(stack);
  if (sp.upper < 1 || sp.lower < 1 || areaHeight <= 0) return false;
  y = ClampSplitterY(stack, sp, y, false);
  const StackPane& first = stack[1];
  const StackPane& last = stack[static_cast<size_t>(P)];
  const double span = last.bottom() - first.head;
  if (span <= 0) return false;
  const auto ka = static_cast<size_t>(stack[static_cast<size_t>(sp.upper)].kind);
  const auto kj = static_cast<size_t>(stack[static_cast<size_t>(sp.lower)].kind);
  // A negative kind becomes a huge unsigned number and fails the same size test.
  if (ka >= panes.IWHeight.size() || kj >= panes.IWHeight.size() || ka == 0 || kj == 0) return false;
  // The upper pane's new share is its height down to the pointer over the whole stack: a head at
  // 108, a pointer at 208 and a span of 400 give 0.25.
  const float r = static_cast<float>((y - stack[static_cast<size_t>(sp.upper)].head) / span);
  const float H = r - panes.IWHeight[ka];
  const float m = static_cast<float>(6.0 / areaHeight);
  // The left side is 6 pixels as a share, 0.02 for a height of 300; the right side equals the new
  // share `r`. A pane left smaller than that is hidden and its neighbour takes its whole old
  // share.
  if (m > panes.IWHeight[ka] + H) {
    panes.IWVisible[ka] = 0;
    panes.IWHeight[kj] = panes.IWHeight[kj] + panes.IWHeight[ka];
  } else if (m > panes.IWHeight[kj] - H) {
    panes.IWVisible[kj] = 0;
    panes.IWHeight[ka] = panes.IWHeight[ka] + panes.IWHeight[kj];
  } else {
    // What one pane gains the other loses, so the sum stays: 0.3 and 0.2 with `r` at 0.35 become
    // 0.35 and 0.15.
    panes.IWHeight[ka] = panes.IWHeight[ka] + H;
    panes.IWHeight[kj] = panes.IWHeight[kj] - H;
  }
  return true;
}

}  // namespace vantaro
