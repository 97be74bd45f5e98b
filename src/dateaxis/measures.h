#pragma once
// The date-axis measures taken from the strip's (or printer's) font: pixel width, row height,
// tick band, tick gap and the label widths of the layout choice, all horizontal ones in bars.
#include <cstdint>
#include <string_view>

namespace vantaro::dateaxis {

// What the date axis needs of a drawing surface's font. The chart passes an adapter over its
// strip or printer; tests pass a fixed-width fake.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  // Width and height of a text in the current font, in device pixels (screen pixels for the
  // strip, printer pixels for the printed band).
  virtual double TextWidth(std::string_view text) = 0;
  virtual double TextHeight(std::string_view text) = 0;
};

enum class Surface { Screen, Paper };

struct DateMeasures {
  Surface surface = Surface::Screen;
  float pixelWidth = 0;      // one device pixel in bars (p on screen, u on paper)
  int32_t rowHeight = 0;     // whole device pixels (R, RP)
  float tickBand = 4;        // depth of the tick band: 4 pixels, on paper 0.1 RP
  float fiveMinuteTick = 3;  // layout 5's five-minute ticks: 3 pixels, on paper 0.07 RP
  float tickGap = 0;         // 3.5 pixel widths
  float hourLabel = 0, dayLabel = 0, weekLabel = 0, monthLabel = 0, yearLabel = 0;
  float timeLabel = 0, timeTick = 0;
};

// The strip: scale width `span` bars over `widthPixels` pixels, row height from "X" + 2.
// A strip 0 pixels wide raises error 11, a negative width error 380.
DateMeasures MeasureStrip(double span, double widthPixels, TextMeasurer& font);

// The printed band: the page's scale width over its width in printer pixels; the row height
// is "XAjygpI" in `rowFont` (the date font one point larger) plus 10 twips
// (`pixelsPer10Twips` printer pixels); the label widths come from `dateFont`.
DateMeasures MeasurePaper(double scaleWidth, double widthPixels, double pixelsPer10Twips, TextMeasurer& dateFont,
                          TextMeasurer& rowFont);

}  // namespace vantaro::dateaxis
