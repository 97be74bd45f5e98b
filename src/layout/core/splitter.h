#pragma once
// The splitter between two stacked panes: which two panes a press between them concerns,
// where the drag line may go, and how the release moves height share from one to the other.
// Positions are pixels of the background area as the last arrangement left the panes.
#include <cstdint>
#include <vector>

#include "layout/core/pane_table.h"

namespace vantaro {

// One display position of the stack.
struct StackPane {
  int32_t kind = 0;
  bool visible = false;
  double top = 0, height = 0;  // the pane window (height 0 when hidden)
  double head = 0;             // the title bar's top when it is shown, else top
  double bottom() const { return top + height; }
};
// Positions 1..P of the stack (element 0 unused), read from the pane table and the windows.
using StackGeometry = std::vector<StackPane>;

struct SplitterPanes {
  int32_t upper = 0;  // a: the last visible position before `lower`; 0 when there is none
  int32_t lower = 0;  // j
};
// The panes of a drag that started at y = `startY`.
SplitterPanes FindSplitterPanes(const StackGeometry& stack, double startY);

// Does a pointer at (x, y) without a button arm the splitter: 8 < x < width - 7, y > 8 and
// above the bottom of the stack.
bool SplitterZone(const StackGeometry& stack, double width, double x, double y);

// The drag position limited to the two panes: at most 2 above the lower pane's bottom, at
// least 1 above the upper pane's head, and (while dragging, not at the release) at least 8.
double ClampSplitterY(const StackGeometry& stack, const SplitterPanes& sp, double y, bool dragging);

// `CHTBackGround_MouseUp` steps 2 to 8: moves the share, or hides a pane pushed below six
// pixels of an area `areaHeight` pixels high. False (nothing changed) when the press found
// no upper pane or the stack has no height.
bool ApplySplitterRelease(PaneTable& panes, const StackGeometry& stack, double startY, double y, double areaHeight);

}  // namespace vantaro
