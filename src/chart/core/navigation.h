#pragma once
// Window-free rules of moving and resizing a chart's bar window and of reading the cursor:
// the scroll arrows and keys, the zoom buttons, the "Next Favorite" placement, the status
// read-out texts, the data-window feed bar, and the pane drags and zoom box.
#include <cstdint>
#include <optional>
#include <string>

#include "common/ppv.h"

namespace vantaro::nav {

// A bar window: first and last visible bar.
struct BarWindow {
  double start = 0, end = 0;
  bool operator==(const BarWindow&) const = default;
};

// Scroll command 1..6 of the left tool bar on S..E of N bars; nullopt when the window
// stays (already at that end, or an unknown index).
std::optional<BarWindow> ScrollCommand(int index, double s, double e, int32_t n);
// Zoom out (right tool bar 3): nullopt with all bars shown. E may come back fractional.
std::optional<BarWindow> ZoomOutCommand(double s, double e, int32_t n);
// Zoom in (4): nullopt unless the span is above 2 (a span of 3 keeps S but still counts).
std::optional<BarWindow> ZoomInCommand(double s, double e);
// Zoom reset (2): nullopt with all bars shown.
std::optional<BarWindow> ZoomResetCommand(double s, double e, int32_t n);

// What a key does in the chart window.
enum class KeyAction { None, Scroll, BrokerFocus, FavoritePrevious, FavoriteNext };
struct KeyCommand {
  KeyAction action = KeyAction::None;
  int scrollIndex = 0;  // 1..6 for Scroll
};
// `shift`: 0 none, 1 Shift, 2 Ctrl; other combinations scroll nothing.
KeyCommand KeyDownCommand(int keyCode, int shift);
// The "FavoriteListIndex" to store before the "Next Favorite" window opens: the stored text
// as a whole number (not a number: -1) minus or plus 1, never below 0.
int32_t NextFavoriteIndex(const std::string& stored, bool next);

// Placement of the "Next Favorite" window, twips.
struct WindowPlace {
  double left = 0, top = 0, width = 0, height = 0;
  bool operator==(const WindowPlace&) const = default;
};
struct FavoritePlaceInputs {
  std::string storedHeight, storedWidth;  // "" when never stored
  double mainLeft = 0, mainTop = 0;
  double chartLeft = 0, chartTop = 0, chartWidth = 0, chartHeight = 0;
};
WindowPlace PlaceNextFavorite(const FavoritePlaceInputs& in);

// ---- cursor read-out ----

// The status-bar bar text's choice at x: a bar (BarStatusText of it), the "+n" count of
// places right of the last visible bar, or nothing. `dateStrip`: the half bar left of the
// first visible one reads as nothing.
struct BarReadout {
  enum Kind { Empty, Bar, Beyond } kind = Empty;
  int32_t value = 0;
};
BarReadout ReadBar(bool dateStrip, double x, double z1, double z2);
std::string BeyondText(int32_t places);
// "############.#####": integer digits without leading zeros, the point always, up to five
// fraction digits without trailing zeros.
std::string FormatHashValue(double v);
// Panel 4 for picture box `index` (0 date strip: empty).
std::string ValueText(const PPV& ppv, int index, double y);

// The bar fed to the data and broker windows at x, and the clamped x the later steps see;
// bar 0 outside Z1 - 0.5 .. Z2 + R + 0.5.
struct FeedBar {
  int32_t bar = 0;
  double x = 0;
  bool inside = false;
};
FeedBar FeedAt(double x, double z1, double z2, double margin);

// ---- drags ----

struct ScrollDragInputs {
  double x = 0, scaleLeft = 0, scaleWidth = 1;
  double startFraction = 0, endFraction = 1;  // IWStartFraction / IWEndFraction
  double dragStartX = 0;
  int32_t dragSpan = 0, margin = 0, zoomEnd = 0, barCount = 0;
};
// New first and last bar of a scroll drag (the bar grabbed stays under the cursor).
BarWindow ScrollDrag(const ScrollDragInputs& in);
// New first bar of a modifier drag sideways (the right margin's end stays); nullopt when
// the cursor is at or right of that end.
std::optional<int32_t> ZoomDrag(const ScrollDragInputs& in);

struct VertDragInputs {
  float y = 0, scaleTop = 0, scaleHeight = -1;  // current scale
  float dragStartY = 0, dragScaleTop = 0, dragScaleHeight = -1, dragYMax = 0, dragValueSpan = 0;
};
struct ValueRange {
  float max = 0, min = 0;
};
ValueRange PanDrag(const VertDragInputs& in);
// nullopt when the cursor is not above the bottom of the value range.
std::optional<float> StretchDrag(const VertDragInputs& in);
// Whether a new range top differs enough (half a percent of the pane's value height).
bool RangeMoved(float currentMax, float newMax, float dragScaleHeight);
// Does a modifier press at this height start a stretch?
bool StretchAllowed(float dragStartFractionY, float dragValueSpan, float dragScaleHeight);

// The zoom box at the release: the bar window it selects, or nullopt (three bars or fewer).
struct ZoomBoxResult {
  int32_t x1 = 0, x2 = 0;
  float y1 = 0, y2 = 0;
  bool apply = false;
};
ZoomBoxResult ZoomBoxRelease(double x1, double x2, float y1, float y2, int32_t n);

}  // namespace vantaro::nav
