/*
 * Passes the chart window's sizes to the layout core and copies the answers into plain boxes,
 * keeping nothing between calls. The background step places the drawing area, tool bars and radar;
 * the pane step then divides the area among the date strip and the panes.
 */
#include "chart/layout_link.h"

#include "layout/core/arrangement.h"

namespace vantaro::chartwin {

namespace {
Box BoxOf(const Rect& r) { return {r.left, r.top, r.width, r.height}; }
}  // namespace

BackgroundPlaces PlaceBackground(const BackgroundSizes& s, const PPV& ppv) {
  BackgroundInput in;
  in.windowWidthTwips = s.windowWidthTwips;
  in.windowHeightTwips = s.windowHeightTwips;
  in.currentAreaHeightTwips = s.currentAreaHeightTwips;
  in.rightToolBarWidth = s.rightToolBarWidth;
  in.rightToolBarHeight = s.rightToolBarHeight;
  in.leftToolBarWidth = s.leftToolBarWidth;
  in.leftToolBarHeight = s.leftToolBarHeight;
  in.currentRadarWidth = s.currentRadarWidth;
  const BackgroundLayout out = ArrangeCHTBackground(in, ppv);
  BackgroundPlaces p;
  p.area = BoxOf(out.areaTwips);
  p.areaVisible = out.areaVisible;
  p.rightToolBar = BoxOf(out.rightToolBar);
  p.leftToolBar = BoxOf(out.leftToolBar);
  p.radar = BoxOf(out.radar);
  p.rightToolBarVisible = out.rightToolBarVisible;
  p.leftToolBarVisible = out.leftToolBarVisible;
  p.radarVisible = out.radarVisible;
  return p;
}

PanePlaces PlacePanes(const AreaSizes& s, const PPV& ppv, const PaneTable& panes,
                      const std::function<int32_t(const Box&)>& drawDates) {
  ArrangeInput in;
  in.minimised = s.minimised;
  in.scaleWidth = s.scaleWidth;
  in.scaleHeight = s.scaleHeight;
  in.areaHeightTwips = s.areaHeightTwips;
  in.rightToolBarVisible = s.rightToolBarVisible;
  in.radarVisible = s.radarVisible;
  // The core asks for the strip's height while it arranges, so the dates are drawn in the middle
  // of this call. Without a drawing function the height counts as 0.
  const PaneArrangement out =
      ArrangeCharts(in, ppv, panes, [&](const Rect& r) { return drawDates ? drawDates(BoxOf(r)) : 0; });
  PanePlaces p;
  p.arranged = out.arranged;
  p.dateStripShown = out.dateStripShown;
  p.dateStrip = BoxOf(out.dateStrip);
  // The order is kept, so an index into the result means the same pane as in the core's list.
  for (const PanePlace& place : out.panes)
    p.panes.push_back({BoxOf(place.window), BoxOf(place.titleBar), place.visible, place.titleBarVisible});
  return p;
}

// Lets the window ask whether the strip is to be shown without arranging any panes.
bool DateStripWanted(const PPV& ppv, int32_t areaHeightTwips) { return DateStripShown(ppv, areaHeightTwips); }

}  // namespace vantaro::chartwin
