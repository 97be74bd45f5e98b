#pragma once
// The pane table of one chart: which pane kinds are visible, in which order they are
// stacked from the top and which share of the height each kind gets; the saved default
// layout in section "CHTProperties" and the built-in layout.
#include <cstdint>
#include <string>
#include <vector>

#include "common/settings.h"

namespace vantaro {

// Pane kinds; the date strip is pane 0.
inline constexpr int IWDates = 0;
inline constexpr int IWPrice = 1;
inline constexpr int IWVolume = 2;
inline constexpr int IWAO = 3;
inline constexpr int IWAC = 4;
inline constexpr int IWGator = 5;
inline constexpr int IWEO = 6;

// The number of pane kinds, 6.
int16_t InnerWindowKinds();
inline int16_t GetInnerWindowKinds() { return InnerWindowKinds(); }
// Title of a kind: "Vol", "AO", "AC", "Gator", "EO"; kind 1 and anything outside 2..6 give "".
std::string InnerWindowTitle(int32_t kind);
inline std::string GetInnerWindowTitle(int32_t kind) { return InnerWindowTitle(kind); }

// A height share as the settings hold it: the single-precision value in its shortest
// general text ("0.45", "0.1666667").
std::string FormatShare(float share);

// The settings keys of the saved layout.
inline constexpr const char* kLayoutSection = "CHTProperties";
std::string LayoutKey(const char* name, int index);  // "IWHeight" + "001"

struct PaneTable {
  // Indexed by kind (IWHeight, IWVisible) or position (IWDisplayOrder), 1..n; element 0 unused.
  std::vector<float> IWHeight{0.0f};
  std::vector<int32_t> IWVisible{0};
  std::vector<int32_t> IWDisplayOrder{0};
  // The layout saved by the maximise command; element 0 is -1 while one exists.
  std::vector<float> IWSavedHeight{0.0f};
  std::vector<int32_t> IWSavedVisible{0};
  bool PanesLoaded = false;

  // Number of prepared pane slots (the upper bound of the per-pane arrays).
  int32_t Count() const { return static_cast<int32_t>(IWDisplayOrder.size()) - 1; }
  // Does the layout have a display position yet (IWDisplayOrder has element 1)?
  bool HasDisplayPosition() const { return Count() >= 1; }
  float Share(int32_t kind) const;
  bool Visible(int32_t kind) const;

  // Prepares slot p (1 <= p): grows the arrays to p, order(p) = p, visible, no saved layout;
  // `n` is the number of kinds, whose slot sets PanesLoaded.
  void LoadInnerWindow(int32_t p, int32_t n);
  // Prepares the slots 1..n and loads the saved layout, or writes and uses the built-in one.
  // Unreadable stored values are reported as "Chart: OpenDefaultInnerWindows".
  void OpenDefaultInnerWindows(SettingsStore& store, int32_t n);
  // The default shares and the visibility derived from them; the order stays.
  void ResetInnerWindowLayout();
  void SetDefaultIWHeights();
  // Kinds 1..Count() whose IWVisible is not 0.
  int32_t countVisibleIW() const;
};

// The rounding remainder of the pane heights for an available height `total`: the sum of
// the fractional parts of share x total over every kind, hidden ones included.
float HeightErrorAdjust(const PaneTable& panes, int32_t n, double total);

}  // namespace vantaro
