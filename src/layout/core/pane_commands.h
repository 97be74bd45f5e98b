#pragma once
// The commands that change the pane table: minimise, maximise, restore and show all panes,
// the pane pop-up's enabled items, the title bars' click zones and the reordering by a
// dropped title bar. Plain table edits; the window asks for a new layout afterwards.
#include <cstdint>

#include "layout/core/pane_table.h"

namespace vantaro {

// `MnuHIW_Click`: spreads the share of `clicked` in equal parts over the other visible
// panes and hides it. Nothing (false) with fewer than two visible panes, or when `clicked`
// is no visible pane kind 1..n.
bool MinimisePane(PaneTable& panes, int32_t clicked, int32_t n);
// `MnuMiw_Click`: saves the shares and visibility (a saved layout replaces the last one),
// then, with two or more visible panes, hides every other pane and gives `clicked` the share
// 1. True when the table changed beyond the saved copy.
bool MaximisePane(PaneTable& panes, int32_t clicked, int32_t n);
// `MnuNormalize_Click`: copies the saved layout back (it stays saved). False when none was
// saved since the panes were loaded; the command then shows all panes.
bool RestorePanes(PaneTable& panes, int32_t n);
// `MnuFAIW_Click`: the default shares, every pane with a share above 0 visible; the order stays.
void ShowAllPanes(PaneTable& panes);
// Has the maximise command saved a layout (`IWSavedHeight(0)` not 0)?
bool HasSavedLayout(const PaneTable& panes);

// `MNUPUChart_Click`: which items of the pane pop-up are enabled.
struct PanePopupState {
  bool minimise = false, maximise = false, restore = false;
  bool brokerItems = false;  // copy, print and font of the broker window
};
PanePopupState PanePopupEnabling(const PaneTable& panes, bool brokerWindowOpen);

// ---- title bars ----
// Drag mode at a pointer x on a bar `width` pixels wide: true (automatic, a press starts a
// reorder drag) left of the button zone, false (manual, the press is a click) inside it.
bool TitleBarDragsAt(int32_t visiblePanes, double x, double width);

enum class TitleBarAction { None, RestoreSaved, ShowAll, Minimise, Maximise };
// `TitleBar_MouseDown`: what a press of `button` at x does.
TitleBarAction TitleBarClick(const PaneTable& panes, int button, double x, double width);

// `IWChangeOrder`: moves kind `dragged` to the display position of kind `target`, the kinds
// between shifting by one. False (nothing changed) for the date strip (0), a kind outside
// 1..n, or a drop on its own pane.
bool ChangeOrder(PaneTable& panes, int32_t target, int32_t dragged, int32_t n);

}  // namespace vantaro
