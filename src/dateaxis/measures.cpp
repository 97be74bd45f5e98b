/*
 * Turns a scale and a font into the measures of the date axis. The bars-per-pixel figure is worked
 * out first, because the label widths, the tick gap and the tick widths are pixel counts
 * multiplied by it.
 */
#include "dateaxis/measures.h"

#include "common/vb.h"
#include "common/vb_error.h"

namespace vantaro::dateaxis {

namespace {
float PixelWidth(double scaleWidth, double widthPixels) {
  // Zero is tested first to get its own error. The negated comparison below also stops a NaN,
  // which a plain test for less than zero would let through.
  if (widthPixels == 0) RaiseError(kErrDivisionByZero);
  if (!(widthPixels > 0)) RaiseError(kErrInvalidProperty);
  return CSng(scaleWidth / widthPixels);
}

// m.pixelWidth must be set before the call. With p = 0.5 and "55" 12 pixels wide, dayLabel is 6 +
// 2 = 8 bars.
void LabelWidths(DateMeasures& m, TextMeasurer& font) {
  const float p = m.pixelWidth;
  const auto bars = [&](std::string_view text) { return static_cast<float>(font.TextWidth(text)) * p; };
  m.tickGap = 3.5f * p;
  m.hourLabel = bars("16") + 4 * p;
  m.dayLabel = bars("55") + 4 * p;
  m.weekLabel = bars("66") + 4 * p;
  m.monthLabel = bars("MM") + 4 * p;
  m.yearLabel = bars("55") + 4 * p;
  m.timeLabel = bars("12:25") + 4 * p;
  m.timeTick = bars("12:25") + 3 * p;
}
}  // namespace

DateMeasures MeasureStrip(double span, double widthPixels, TextMeasurer& font) {
  DateMeasures m;
  m.surface = Surface::Screen;
  m.pixelWidth = PixelWidth(span, widthPixels);
  m.rowHeight = CLng(font.TextHeight("X") + 2);
  m.tickBand = 4;
  m.fiveMinuteTick = 3;
  LabelWidths(m, font);
  return m;
}

DateMeasures MeasurePaper(double scaleWidth, double widthPixels, double pixelsPer10Twips, TextMeasurer& dateFont,
                          TextMeasurer& rowFont) {
  DateMeasures m;
  m.surface = Surface::Paper;
  m.pixelWidth = PixelWidth(scaleWidth, widthPixels);
  m.rowHeight = CLng(rowFont.TextHeight("XAjygpI") + pixelsPer10Twips);
  m.tickBand = 0.1f * static_cast<float>(m.rowHeight);
  m.fiveMinuteTick = 0.07f * static_cast<float>(m.rowHeight);
  LabelWidths(m, dateFont);
  return m;
}

}  // namespace vantaro::dateaxis
