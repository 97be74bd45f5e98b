/*
 * Edits the pane table in place for the pane menu and the title bars, and works out which command
 * a click stands for without running it. `MaximisePane` keeps a copy of shares and visibility in
 * the table; `HasSavedLayout` tests for that copy and `RestorePanes` writes it back, leaving it in
 * place for another restore. Minimising keeps the sum of the visible shares, while `ChangeOrder`
 * touches the display order alone.
 */
#include "layout/core/pane_commands.h"

#include <algorithm>

namespace vantaro {

namespace {

// Both limits count, because `n` comes from the caller and may exceed the slots the table has
// prepared.
bool IsKind(int32_t k, int32_t n, const PaneTable& panes) { return k >= 1 && k <= n && k <= panes.Count(); }

}  // namespace

bool MinimisePane(PaneTable& panes, int32_t c, int32_t n) {
  // Counted while `c` is still visible, so the divisor below is the number of the other visible
  // panes and at least 1.
  const int32_t visible = panes.countVisibleIW();
  if (visible < 2 || !IsKind(c, n, panes) || !panes.Visible(c)) return false;
  const float share = panes.IWHeight[static_cast<size_t>(c)];
  // With three visible panes, hiding one of share 0.3 gives the other two 0.15 each. Hidden panes
  // get nothing, and `c` keeps its own number in the table.
  for (int32_t k = 1; k <= n && k <= panes.Count(); ++k)
    if (k != c && panes.Visible(k)) panes.IWHeight[static_cast<size_t>(k)] += share / static_cast<float>(visible - 1);
  panes.IWVisible[static_cast<size_t>(c)] = 0;
  return true;
}

bool MaximisePane(PaneTable& panes, int32_t c, int32_t n) {
  const int32_t p = std::min(n, panes.Count());
  panes.IWSavedHeight.assign(static_cast<size_t>(std::max(p, 0)) + 1, 0.0f);
  panes.IWSavedVisible.assign(static_cast<size_t>(std::max(p, 0)) + 1, 0);
  for (int32_t k = 1; k <= p; ++k) {
    panes.IWSavedHeight[static_cast<size_t>(k)] = panes.IWHeight[static_cast<size_t>(k)];
    panes.IWSavedVisible[static_cast<size_t>(k)] = panes.IWVisible[static_cast<size_t>(k)];
  }
  // Set after `assign`, which cleared the marker to 0 along with the rest.
  panes.IWSavedHeight[0] = -1;
  // The copy has already been taken here, so even a call that returns false replaces the saved
  // layout.
  if (panes.countVisibleIW() < 2 || !IsKind(c, n, panes)) return false;
  for (int32_t k = 1; k <= p; ++k)
    if (k != c && panes.Visible(k)) panes.IWVisible[static_cast<size_t>(k)] = 0;
  // The other panes keep their old shares while hidden; only this one is set to the full height.
  panes.IWHeight[static_cast<size_t>(c)] = 1;
  // A maximised pane is shown even when it was hidden before.
  panes.IWVisible[static_cast<size_t>(c)] = -1;
  return true;
}

bool HasSavedLayout(const PaneTable& panes) { return !panes.IWSavedHeight.empty() && panes.IWSavedHeight[0] != 0; }

bool RestorePanes(PaneTable& panes, int32_t n) {
  const int32_t p = std::min(n, panes.Count());
  // `LoadInnerWindow` cuts the saved shares down to element 0, so this size test also refuses a
  // restore before the first maximise.
  if (static_cast<int32_t>(panes.IWSavedHeight.size()) <= p || static_cast<int32_t>(panes.IWSavedVisible.size()) <= p ||
      p < 1)
    return false;
  // The display order is not part of the copy, so a reordering made since the maximise survives
  // the restore.
  for (int32_t k = 1; k <= p; ++k) {
    panes.IWHeight[static_cast<size_t>(k)] = panes.IWSavedHeight[static_cast<size_t>(k)];
    panes.IWVisible[static_cast<size_t>(k)] = panes.IWSavedVisible[static_cast<size_t>(k)];
  }
  return true;
}

void ShowAllPanes(PaneTable& panes) { panes.ResetInnerWindowLayout(); }

PanePopupState PanePopupEnabling(const PaneTable& panes, bool brokerWindowOpen) {
  PanePopupState s;
  const bool one = panes.countVisibleIW() == 1;
  s.minimise = !one;
  s.maximise = !one;
  s.restore = one;
  s.brokerItems = brokerWindowOpen;
  return s;
}

bool TitleBarDragsAt(int32_t visiblePanes, double x, double width) {
  // On a bar 200 wide with two visible panes, the click zone starts at 171. With a single pane it
  // starts at 185, since only one button is then in use.
  return visiblePanes >= 2 ? x < width - 29 : x < width - 15;
}

TitleBarAction TitleBarClick(const PaneTable& panes, int button, double x, double width) {
  if (button != 1) return TitleBarAction::None;
  if (panes.countVisibleIW() < 2) return HasSavedLayout(panes) ? TitleBarAction::RestoreSaved : TitleBarAction::ShowAll;
  // Only the border between the two buttons is tested here; the left end of the button zone is
  // known to `TitleBarDragsAt` alone.
  return x < width - 15 ? TitleBarAction::Minimise : TitleBarAction::Maximise;
}

bool ChangeOrder(PaneTable& panes, int32_t target, int32_t d, int32_t n) {
  const int32_t P = std::min(n, panes.Count());
  if (target < 1 || target > P || d < 1 || d > P || d == target) return false;
  auto& order = panes.IWDisplayOrder;
  int32_t p = 0, q = 0;
  for (int32_t i = 1; i <= P; ++i) {
    if (order[static_cast<size_t>(i)] == d) p = i;
    if (order[static_cast<size_t>(i)] == target) q = i;
  }
  if (p == 0 || q == 0) return false;
  // From order 1, 2, 3, 4, dragging 1 onto 3 gives 2, 3, 1, 4, and dragging 4 onto 2 gives 1, 4,
  // 2, 3. Each loop starts at the gap left by the dragged kind, so no entry is overwritten before
  // it has been copied.
  if (p < q) {
    for (int32_t i = p; i < q; ++i) order[static_cast<size_t>(i)] = order[static_cast<size_t>(i + 1)];
  } else {
    for (int32_t i = p; i > q; --i) order[static_cast<size_t>(i)] = order[static_cast<size_t>(i - 1)];
  }
  order[static_cast<size_t>(q)] = d;
  return true;
}

}  // namespace vantaro
