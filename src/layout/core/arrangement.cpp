/*
 * Turns a chart window's size into rectangles in two stages that keep no state between calls. The
 * background stage fixes the area in twips, converts its inside to pixels and places the bottom
 * row there, with the radar strip filling the gap between the two tool bars. The pane stage works
 * in pixels: it has the date strip drawn first, because the strip's height decides what is left
 * for the panes, then walks the display positions from the top, each pane starting where the one
 * before it ended. Results are stored by kind, not by position.
 */
#include "layout/core/arrangement.h"

#include <algorithm>
#include <cmath>

#include "common/vb.h"
#include "common/vb_error.h"

namespace vantaro {

namespace {

// Whole twips divided by 15 never land exactly on a half, so the rounding of ties plays no part:
// 1000 twips give 67 pixels.
int32_t TwipsToPixels(int32_t twips) { return CLng(static_cast<double>(twips) / kTwipsPerPixel); }

// The radar test reads the switch strictly; a value that is no switch at all gives the
// radar layout, as the stage ignores a type mismatch there.
bool RadarWanted(const Variant& v) {
  // "True" and "False" are switches too (the default and the View menu's texts).
  const std::string text = LCase(Trim(v.Text()));
  // Both words are settled before `Number()` is tried, so "false" cannot end in the mismatch
  // branch below, which answers true.
  if (text == "true") return true;
  if (text == "false") return false;
  try {
    return v.Number() != 0;
  } catch (const VbError& e) {
    if (e.number() == kErrTypeMismatch) return true;
    throw;
  }
}

// Rounding down keeps the panes from outgrowing the available height. With 500 pixels the
// single-precision 0.45 gives 224, not 225, and the six default shares add up to 499;
// `HeightErrorAdjust` supplies the missing pixel.
int32_t FloorShare(float share, int32_t a) {
  return static_cast<int32_t>(std::floor(static_cast<double>(share) * a));
}

}  // namespace

BackgroundLayout ArrangeCHTBackground(const BackgroundInput& in, const PPV& ppv) {
  BackgroundLayout out;
  out.areaTwips.left = 0;
  out.areaTwips.top = 0;
  out.areaTwips.width = std::max(0, in.windowWidthTwips - 115);
  const int32_t h = in.windowHeightTwips - 410;
  if (h > 0) {
    out.areaTwips.height = h;
    out.areaVisible = true;
  } else {
    // The hidden area keeps its height, so the pixel sizes below are still derived from a real
    // value instead of a negative one.
    out.areaTwips.height = in.currentAreaHeightTwips;
    out.areaVisible = false;
  }
  out.scaleWidth = TwipsToPixels(out.areaTwips.width);
  out.scaleHeight = TwipsToPixels(out.areaTwips.height);

  // The offsets leave 4 pixels to the right of the bar and 5 below it: in an area of 600 by 400 a
  // bar of 143 by 19 lands at 453, 376.
  out.rightToolBar = {out.scaleWidth - in.rightToolBarWidth - 7 + 3, out.scaleHeight - in.rightToolBarHeight - 8 + 3,
                      in.rightToolBarWidth, in.rightToolBarHeight};
  out.leftToolBar = {7, out.rightToolBar.top, in.leftToolBarWidth, in.leftToolBarHeight};
  out.radar = {0, 0, in.currentRadarWidth, 0};

  const bool tall = out.areaTwips.height > 1000;
  if (tall && out.areaTwips.width > 3350 && RadarWanted(ppv[PPVShowRadar])) {
    // The width must be copied before the radar's left edge is derived from it. With 600 pixels
    // and bars of 143 the radar starts at 7 + 143 + 8 = 158 and is 453 - 8 - 158 = 287 wide.
    out.leftToolBar.width = out.rightToolBar.width;
    out.leftToolBarVisible = true;
    out.radar.top = out.leftToolBar.top;
    out.radar.left = out.leftToolBar.left + out.leftToolBar.width + 8;
    const int32_t width = out.rightToolBar.left - 8 - out.radar.left;
    if (width >= 0) out.radar.width = width;  // a negative width is simply not applied
    out.radar.height = out.rightToolBar.height - 1;
    out.radarVisible = true;
    out.rightToolBarVisible = true;
  } else if (tall) {
    out.rightToolBarVisible = true;
    out.leftToolBarVisible = true;
  }
  return out;
}

bool DateStripShown(const PPV& ppv, int32_t areaHeightTwips) {
  return areaHeightTwips > 2500 && ppv[PPVShowDate].IsSet();
}

PaneArrangement ArrangeCharts(const ArrangeInput& in, const PPV& ppv, const PaneTable& panes,
                              const DrawDatesFn& drawDates) {
  PaneArrangement out;
  if (in.minimised) return out;
  out.arranged = true;
  // The smaller of the setting and the table's size is used, so positions 1..n stay inside
  // `IWDisplayOrder`.
  const int32_t n = std::min<int32_t>(ppv[PPVInnerWindowCount].Long(), panes.Count());
  out.panes.assign(static_cast<size_t>(std::max(n, 0)) + 1, PanePlace{});

  out.tb = in.rightToolBarVisible ? 25 : 0;
  // This value is subtracted below, so -2 hands two more pixels to the panes when there is no
  // radar.
  out.rd = in.radarVisible ? 0 : -2;
  out.dateStripShown = DateStripShown(ppv, in.areaHeightTwips);

  const bool leftScale = ppv[PPVLeftScaleShow].IsSet();
  const bool rightScale = ppv[PPVRightScaleShow].IsSet();
  out.dateStrip.left = leftScale ? 60 : 8;
  // Each value scale takes 52 pixels from the strip, and the left one also moves its edge from 8
  // to 60. With both scales 600 pixels leave 481.
  out.dateStrip.width = in.scaleWidth - 8 - 7 - (leftScale ? 52 : 0) - (rightScale ? 52 : 0);
  int32_t ds = 0;
  // The callback receives the left edge and width set above, and its answer is needed before the
  // pane heights. Without a callback the strip's height stays 0.
  if (out.dateStripShown && drawDates) {
    ds = drawDates(out.dateStrip);
    out.dateStrip.height = ds;
  }

  const bool splitters = ppv[PPVShowSplitters].IsSet();
  const bool titleBars = ppv[PPVShowTitleBars].IsSet();
  const int32_t S = in.scaleHeight;
  int32_t a;
  if (splitters) {
    a = S - 8 - out.tb - (out.dateStripShown ? ds : 0) - out.rd - 4;
    // The minimum grows with the number of panes, so the height to be shared stays positive in a
    // very low area.
    a = std::max(a, n + 2);
  } else {
    a = S - 8 - out.tb - (out.dateStripShown ? ds : 0) - out.rd - 8;
    a = std::max(a, 0);
  }
  out.available = a;
  // With splitters and a date strip together, the pixels lost by rounding down are not handed to
  // the price pane.
  const bool remainderUsed = !(splitters && out.dateStripShown);
  const int32_t paneWidth = in.scaleWidth - 15;

  for (int32_t i = 1; i <= n; ++i) {
    const int32_t k = panes.IWDisplayOrder[static_cast<size_t>(i)];
    if (k < 1 || k > n) RaiseError(kErrSubscript);
    PanePlace& place = out.panes[static_cast<size_t>(k)];
    const bool visible = panes.Visible(k);
    place.window.left = 8;
    place.window.width = paneWidth;
    place.titleBar = {8, 0, paneWidth, 17};

    int32_t t = 8;
    if (i > 1) {
      const int32_t p = panes.IWDisplayOrder[static_cast<size_t>(i - 1)];
      const PanePlace& prev = out.panes[static_cast<size_t>(p)];
      // The previous position is already final because the loop runs in display order. A hidden
      // pane passes its top on unchanged. With a title bar, top and height have moved by 17 in
      // opposite directions, so their sum is still the pane's lower edge.
      t = prev.window.top;
      if (panes.Visible(p)) {
        t += prev.window.height;
        if (splitters) {
          // The splitter gap is added only when this pane or a later one is visible, so there is
          // one gap between two visible panes and none after the last.
          bool anyLater = false;
          for (int32_t j = i; j <= n; ++j)
            if (panes.Visible(panes.IWDisplayOrder[static_cast<size_t>(j)])) anyLater = true;
          if (anyLater) t += 4;
        }
      }
      if (splitters && t < 0) t = 0;
    }

    int32_t h;
    if (splitters) {
      // The gap of 4 comes out of the pane's own share: 0.45 of 345 pixels is 155, which leaves
      // 151.
      h = visible ? FloorShare(panes.Share(k), a) - 4 : 0;
      if (h < 0) h = 0;
      if (t > a + 4) t = a + 4;
    } else {
      h = FloorShare(panes.Share(k), a);
    }
    if (k == IWPrice && remainderUsed) h = CLng(h + static_cast<double>(HeightErrorAdjust(panes, n, a)));

    if (splitters) {
      // A title bar needs more than twice its own 17 pixels, so at least 18 remain for the chart
      // below it.
      if (h > 34 && titleBars && visible) {
        place.titleBar.top = t;
        place.titleBarVisible = true;
        place.window.top = t + 17;
        place.window.height = h - 17;
      } else {
        place.window.top = t;
        place.window.height = h;
      }
    } else {
      place.window.top = t;
      // A negative stored share must not give a window a negative height.
      place.window.height = visible ? std::max(h, 0) : 0;
    }
    place.visible = visible;
    if (!visible) place.titleBarVisible = false;
  }

  if (out.dateStripShown && n >= 1) {
    const int32_t l = panes.IWDisplayOrder[static_cast<size_t>(n)];
    const PanePlace& last = out.panes[static_cast<size_t>(l)];
    // The strip follows the last display position, which may be hidden and then adds no height.
    out.dateStrip.top = last.window.top + (panes.Visible(l) ? last.window.height : 0);
  }
  return out;
}

}  // namespace vantaro
