#pragma once
// Where everything inside a chart window goes: the background area (twips in the window),
// and, in its pixels, the bottom tool bars, the radar strip, the stacked panes with their
// splitter gaps and title bars, and the date strip under the last pane. Pure geometry: the
// window applies the rectangles.
#include <cstdint>
#include <functional>
#include <vector>

#include "common/ppv.h"
#include "layout/core/pane_table.h"

namespace vantaro {

inline constexpr int32_t kTwipsPerPixel = 15;

struct Rect {
  int32_t left = 0, top = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

// ---- background stage ------------------------------------------------------------------

struct BackgroundInput {
  int32_t windowWidthTwips = 0;
  int32_t windowHeightTwips = 0;
  // The area's current height, kept when the window is too low to give it one.
  int32_t currentAreaHeightTwips = 0;
  // Sizes of the bottom tool bars as laid out (the left bar's width stays unless the radar
  // layout copies the right bar's) and the radar's current width (kept when the computed
  // width is negative).
  int32_t rightToolBarWidth = 143, rightToolBarHeight = 19;
  int32_t leftToolBarWidth = 143, leftToolBarHeight = 19;
  int32_t currentRadarWidth = 0;
};

struct BackgroundLayout {
  Rect areaTwips;                // CHTBackGround within the window
  bool areaVisible = false;
  int32_t scaleWidth = 0;        // the area's inside in pixels
  int32_t scaleHeight = 0;
  Rect rightToolBar, leftToolBar, radar;  // pixels of the area
  bool rightToolBarVisible = false, leftToolBarVisible = false, radarVisible = false;
};

// `ArrangeCHTBackground`: reads `PPVShowRadar` (a value that is no switch counts as set).
BackgroundLayout ArrangeCHTBackground(const BackgroundInput& in, const PPV& ppv);

// ---- arrangement stage -----------------------------------------------------------------

struct ArrangeInput {
  bool minimised = false;
  int32_t scaleWidth = 0;          // CHTBackGround's inside, pixels
  int32_t scaleHeight = 0;
  int32_t areaHeightTwips = 0;     // CHTBackGround's height, for the date-strip test
  bool rightToolBarVisible = false;
  bool radarVisible = false;
};

struct PanePlace {
  Rect window;          // InnerWindow(k)
  bool visible = false;
  Rect titleBar;        // TitleBar(k)
  bool titleBarVisible = false;
};

struct PaneArrangement {
  bool arranged = false;     // false: minimised, nothing changes
  int32_t tb = 0, rd = 0;    // room of the tool-bar row and of the radar
  int32_t available = 0;     // a, the height shared by the panes
  bool dateStripShown = false;
  Rect dateStrip;            // InnerWindow(0); top and height only when shown
  std::vector<PanePlace> panes;  // by kind, 1..n (element 0 unused)
};

// Draws the date strip at the given left edge and width and returns the height it chose
// (`DrawDates`); called only when the strip is shown.
using DrawDatesFn = std::function<int32_t(const Rect& strip)>;

// `arrangeCharts`.
PaneArrangement ArrangeCharts(const ArrangeInput& in, const PPV& ppv, const PaneTable& panes,
                              const DrawDatesFn& drawDates);

// Is the date strip shown: `PPVShowDate` set and the area taller than 2500 twips.
bool DateStripShown(const PPV& ppv, int32_t areaHeightTwips);

}  // namespace vantaro
