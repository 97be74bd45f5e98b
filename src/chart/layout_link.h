#pragma once
// The pane arrangement as the chart window calls it. The layout core's geometry header and
// the platform's window header both name the twips-per-pixel constant, so the window
// reaches the geometry through these plain types.
#include <cstdint>
#include <functional>
#include <vector>

#include "common/ppv.h"
#include "layout/core/pane_table.h"

namespace vantaro::chartwin {

struct Box {
  int32_t left = 0, top = 0, width = 0, height = 0;
};

struct BackgroundPlaces {
  Box area;  // twips in the window
  bool areaVisible = false;
  Box rightToolBar, leftToolBar, radar;  // pixels of the area
  bool rightToolBarVisible = false, leftToolBarVisible = false, radarVisible = false;
};
struct BackgroundSizes {
  int32_t windowWidthTwips = 0, windowHeightTwips = 0, currentAreaHeightTwips = 0;
  int32_t rightToolBarWidth = 143, rightToolBarHeight = 19, leftToolBarWidth = 143, leftToolBarHeight = 19;
  int32_t currentRadarWidth = 0;
};
BackgroundPlaces PlaceBackground(const BackgroundSizes& in, const PPV& ppv);

struct PanePlaces {
  bool arranged = false;
  bool dateStripShown = false;
  Box dateStrip;
  struct Pane {
    Box window, titleBar;
    bool visible = false, titleBarVisible = false;
  };
  std::vector<Pane> panes;  // by kind, element 0 unused
};
struct AreaSizes {
  bool minimised = false;
  int32_t scaleWidth = 0, scaleHeight = 0, areaHeightTwips = 0;
  bool rightToolBarVisible = false, radarVisible = false;
};
// `drawDates` draws the strip at the given left edge and width and returns its height.
PanePlaces PlacePanes(const AreaSizes& in, const PPV& ppv, const PaneTable& panes,
                      const std::function<int32_t(const Box&)>& drawDates);
bool DateStripWanted(const PPV& ppv, int32_t areaHeightTwips);

}  // namespace vantaro::chartwin
