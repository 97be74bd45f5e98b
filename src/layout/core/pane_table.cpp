/*
 * Holds the shares, visibility and stacking order of a chart's panes and brings them from the
 * settings store into a usable state. `OpenDefaultInnerWindows` first prepares each slot through
 * `LoadInnerWindow`, then either writes the built-in layout to the store or reads the stored one,
 * and finally checks what was read. After that the order is a permutation of 1..n and the visible
 * shares add up to about 1, which the height calculation relies on. The arrays grow together, so
 * one upper bound serves them all.
 */
#include "layout/core/pane_table.h"

#include <cmath>
#include <cstdio>

#include "common/services.h"
#include "common/variant.h"
#include "common/vb.h"
#include "common/vb_error.h"

namespace vantaro {

namespace {

// Indexed by kind with element 0 unused; the six shares add up to 1.
constexpr float kDefaultShares[7] = {0.0f, 0.45f, 0.1f, 0.1f, 0.1f, 0.15f, 0.1f};
// The accepted range of the visible-share sum; both ends belong to it.
constexpr float kShareSumLow = 0.98f;
constexpr float kShareSumHigh = 1.02f;

// A stored value taken as a number; a text that is none is told once and `absent` used.
double StoredNumber(const SettingsStore& store, const std::string& key, const std::string& absent) {
  return Variant(GetNumericSetting(store, kLayoutSection, key, absent)).Number();
}

// A display order is usable only as a permutation of 1..n; a repeated kind would leave
// another kind without a place.
bool IsPermutation(const std::vector<int32_t>& order, int32_t n) {
  // Needs at least n + 1 elements in `order`. With n entries all in range and none repeated, every
  // kind must occur.
  std::vector<bool> seen(static_cast<size_t>(n) + 1, false);
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t k = order[static_cast<size_t>(i)];
    if (k < 1 || k > n || seen[static_cast<size_t>(k)]) return false;
    seen[static_cast<size_t>(k)] = true;
  }
  return true;
}

}  // namespace

int16_t InnerWindowKinds() { return 6; }

std::string InnerWindowTitle(int32_t kind) {
  switch (kind) {
    case IWVolume: return "Vol";
    case IWAO: return "AO";
    case IWAC: return "AC";
    case IWGator: return "Gator";
    case IWEO: return "EO";
    default: return {};
  }
}

std::string FormatShare(float share) {
  char buf[48];
  // Seven significant digits drop the noise of single precision: 0.45f is really 0.44999999, yet
  // comes out as 0.45. Parsing the text again lets `FormatNumber` settle the final form.
  std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(share));
  return FormatNumber(std::strtod(buf, nullptr));
}

std::string LayoutKey(const char* name, int index) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%03d", index);
  return std::string(name) + buf;
}

float PaneTable::Share(int32_t kind) const {
  // Element 0 exists but stands for no pane, so it is refused like an index past the end.
  if (kind < 1 || kind >= static_cast<int32_t>(IWHeight.size())) RaiseError(kErrSubscript);
  return IWHeight[static_cast<size_t>(kind)];
}

bool PaneTable::Visible(int32_t kind) const {
  if (kind < 1 || kind >= static_cast<int32_t>(IWVisible.size())) RaiseError(kErrSubscript);
  return IWVisible[static_cast<size_t>(kind)] != 0;
}

void PaneTable::LoadInnerWindow(int32_t p, int32_t n) {
  if (p < 1) RaiseError(kErrSubscript);
  const auto size = static_cast<size_t>(p) + 1;
  // The arrays only grow, so preparing a slot again keeps its share, while its order and
  // visibility are set afresh.
  if (IWHeight.size() < size) IWHeight.resize(size, 0.0f);
  if (IWDisplayOrder.size() < size) IWDisplayOrder.resize(size, 0);
  IWDisplayOrder[static_cast<size_t>(p)] = p;
  if (IWVisible.size() < size) IWVisible.resize(size, 0);
  IWVisible[static_cast<size_t>(p)] = -1;
  // A single 0 means that no layout is saved, so preparing any slot discards the copy made by a
  // maximise.
  IWSavedHeight.assign(1, 0.0f);
  // Only the last slot sets the flag, so the slots have to be prepared in ascending order for it
  // to mean that all are ready.
  if (p == n && n != 0) PanesLoaded = true;
}

void PaneTable::SetDefaultIWHeights() {
  // Bounded by both the six built-in shares and the table's size; a kind above 6 keeps the share
  // it had.
  for (int k = 1; k <= 6 && k < static_cast<int>(IWHeight.size()); ++k) IWHeight[static_cast<size_t>(k)] = kDefaultShares[k];
}

void PaneTable::ResetInnerWindowLayout() {
  SetDefaultIWHeights();
  for (int32_t k = 1; k <= Count(); ++k) IWVisible[static_cast<size_t>(k)] = IWHeight[static_cast<size_t>(k)] > 0 ? -1 : 0;
}

int32_t PaneTable::countVisibleIW() const {
  int32_t count = 0;
  for (int32_t k = 1; k <= Count(); ++k)
    if (IWVisible[static_cast<size_t>(k)] != 0) ++count;
  return count;
}

void PaneTable::OpenDefaultInnerWindows(SettingsStore& store, int32_t n) {
  if (n < 1) return;
  const float equal = 1.0f / static_cast<float>(n);
  for (int32_t p = 1; p <= n; ++p) {
    LoadInnerWindow(p, n);
    IWHeight[static_cast<size_t>(p)] = equal;
  }

  // Cleared only once the built-in layout has been written completely. An error on the way leaves
  // it set, so the checks below run.
  bool repair = true;
  try {
    // A missing count reads as 0, which differs from any n of 1 or more, so an empty store takes
    // the built-in branch.
    const int32_t stored = CInt(StoredNumber(store, "CHTInnerWindowCount", "0"));
    if (stored != n) {
      ResetInnerWindowLayout();
      for (int32_t i = 1; i <= n; ++i) {
        store.SaveSetting(kLayoutSection, LayoutKey("IWHeight", i), FormatShare(IWHeight[static_cast<size_t>(i)]));
        store.SaveSetting(kLayoutSection, LayoutKey("IWDisplayOrder", i), std::to_string(IWDisplayOrder[static_cast<size_t>(i)]));
        store.SaveSetting(kLayoutSection, LayoutKey("IWVisible", i), IWVisible[static_cast<size_t>(i)] != 0 ? "-1" : "0");
      }
      // Written last: if a save above fails, the old count stays and the next start goes through
      // this branch again.
      store.SaveSetting(kLayoutSection, "CHTInnerWindowCount", std::to_string(n));
      repair = false;
    } else {
      const std::string equalText = FormatShare(equal);
      // A missing entry falls back to an equal share, the pane's own number as position, and
      // visible.
      for (int32_t i = 1; i <= n; ++i) {
        const auto at = static_cast<size_t>(i);
        IWHeight[at] = CSng(StoredNumber(store, LayoutKey("IWHeight", i), equalText));
        IWDisplayOrder[at] = CLng(StoredNumber(store, LayoutKey("IWDisplayOrder", i), std::to_string(i)));
        IWVisible[at] = CLng(StoredNumber(store, LayoutKey("IWVisible", i), "-1"));
      }
    }
  } catch (const VbError& e) {
    // The values read so far stay; the repairs below still run on them, so a damaged store
    // can never leave an order that names a pane that does not exist.
    ReportUnexpectedError("Chart: OpenDefaultInnerWindows", e.number());
  }
  if (!repair) return;

  float sum = 0.0f;
  for (int32_t k = 1; k <= n; ++k)
    if (IWVisible[static_cast<size_t>(k)] != 0) sum += IWHeight[static_cast<size_t>(k)];
  // The negated test also catches a sum that is not a number. Visible shares of 0.5 and 0.3 add up
  // to 0.8, so every pane becomes visible with an equal share, as also happens when all are hidden
  // and the sum is 0.
  if (!(sum >= kShareSumLow && sum <= kShareSumHigh)) {
    for (int32_t k = 1; k <= n; ++k) {
      IWHeight[static_cast<size_t>(k)] = equal;
      IWVisible[static_cast<size_t>(k)] = -1;
    }
  }
  // The order is repaired independently of the shares, so a damaged order does not cost the user
  // the stored heights.
  if (!IsPermutation(IWDisplayOrder, n))
    for (int32_t i = 1; i <= n; ++i) IWDisplayOrder[static_cast<size_t>(i)] = i;
}

float HeightErrorAdjust(const PaneTable& panes, int32_t n, double total) {
  float sum = 0.0f;
  for (int32_t k = 1; k <= n && k < static_cast<int32_t>(panes.IWHeight.size()); ++k) {
    // Must round down just as the pane heights do, or the remainder would not match the pixels
    // they lost. For a total of 345 the default shares give whole parts of 155, 34, 34, 34, 51 and
    // 34, together 342, and the fractions add up to the missing 3.
    const double product = static_cast<double>(panes.IWHeight[static_cast<size_t>(k)]) * total;
    sum = static_cast<float>(static_cast<double>(sum) + (product - std::floor(product)));
  }
  return sum;
}

}  // namespace vantaro
