#pragma once
// The sunken three-dimensional frame of a chart drawn on its background area: the bevels
// around the panes (one per visible pane with splitters, one around the stack without),
// the bevel joining the last pane with the date strip, and the frame of the radar strip.
// Lines go onto the background in its pixels, in the system colours of the moment.
#include <cstdint>
#include <vector>

#include "common/ppv.h"
#include "platform/surface.h"

namespace vantaro {

// A control's place on the background: right and bottom are the first column and row
// outside it.
struct FrameBox {
  double left = 0, top = 0, width = 0, height = 0;
  double right() const { return left + width; }
  double bottom() const { return top + height; }
};

// What the borders stage reads of the arranged chart.
struct PaneFrameInput {
  struct Pane {
    int32_t kind = 0;
    FrameBox box;                  // InnerWindow(kind)
    bool visible = false;          // IWVisible(kind)
    bool titleBarVisible = false;  // TitleBar(kind) shown: the bevel starts 17 higher
  };
  std::vector<Pane> byPosition;    // display positions 1..n (element 0 unused)
  bool splitters = false;          // PPVShowSplitters
  bool dateStripShown = false;     // PPVShowDate and an area taller than 2500 twips
  FrameBox dateStrip;              // InnerWindow(0)
  bool leftScale = false, rightScale = false;  // PPVLeftScaleShow, PPVRightScaleShow
};

// `DrawChart3DBoarders` steps 3 and 4: the pane bevels, and with the date strip shown the
// bottom bevel through `DrawBottom3DwithDates`.
void DrawPaneBevels(Surface& background, const PaneFrameInput& in);

// `DrawBottom3DwithDates`: the bevel from the last pane `pane` (shown or not) down around
// the date strip `strip`, stepping in where a value scale narrows the strip. A failure ends
// it and is reported as "Chart: DrawBottom3DwithDates".
void DrawBottom3DwithDates(Surface& background, const FrameBox& pane, bool paneShown, const FrameBox& strip,
                           bool leftScale, bool rightScale);

// Is the radar shown: the area taller than 1000 and wider than 3350 twips and
// `PPVShowRadar` set ("True", "1", "-1").
bool RadarFrameWanted(const PPV& ppv, double areaHeightTwips, double areaWidthTwips);
// `DrawRadarFrame`'s lines around the radar strip.
void DrawRadarFrame(Surface& background, const FrameBox& radar);

}  // namespace vantaro
