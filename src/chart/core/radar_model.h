#pragma once
// The radar overview's arithmetic: the price range of the whole history, the radar's scale,
// the counter of shown and loaded bars, and the visible window a rubber band on the radar
// asks for. No window.
#include <cstdint>
#include <string>

#include "common/price_series.h"

namespace vantaro {

// `CalcRadarHighLow`: the highest high and lowest low of all bars; a flat history spans one
// unit either side, and no bars give 0 .. 1.
struct RadarRange {
  float high = 1, low = 0;
};
RadarRange CalcRadarHighLow(const PriceSeries& bars);

// The radar's user scale: x from 0.5 over N + 0.15 (bar k centred at k), y a price growing
// upwards with 6 % of the range as margin above and below.
struct RadarScale {
  double left = 0.5, width = 1, top = 1, height = -1;
};
RadarScale RadarScaleFor(int32_t barCount, const RadarRange& range);

// `UpdateBarCountPanel`'s text: " 120/2500 ".
std::string BarCountText(int32_t zoomStart, int32_t zoomEnd, int32_t barCount);

// A press position limited to the bars' slots, 0.5 .. N + 0.5.
double ClampRadarX(double x, int32_t barCount);

// `Radar_MouseUp` steps 3 and 4 over the rubber band's corners: the bars to show, or
// nothing when its ends are 2 bars apart or less.
struct RadarZoom {
  bool apply = false;
  int32_t start = 0, end = 0;
  float yLow = 0, yHigh = 0;  // the band's ordered vertical extent (made distinct)
};
RadarZoom RadarRelease(double x1, double y1, double x2, double y2, int32_t barCount);

// Is the pointer more than 1.5 pixels from the band's starting corner in both directions
// (pixelX, pixelY: one pixel in the radar's units)?
bool RubberBandMoved(double x1, double y1, double xc, double y, double pixelX, double pixelY);

}  // namespace vantaro
