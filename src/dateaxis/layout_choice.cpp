/*
 * Picks the layout number from bar widths and label sizes, limits it by the bar period, and gives
 * the rows and height that go with it. Higher numbers mean coarser periods, which is why a minimum
 * can be applied with a plain comparison.
 */
#include "dateaxis/layout_choice.h"

#include "common/vb.h"

namespace vantaro::dateaxis {

int ChooseDateLayout(const IntervalWidths& w, const DateMeasures& m) {
  // The tests run from fine to coarse and the first match wins, so their order must stay. A width
  // of kWholeWindowWidth passes easily.
  if (w.hour >= m.hourLabel) return 5;
  // An hour width of 4 with a label of 10 fails the test above but passes here, as 3 * 4 = 12.
  if (3 * w.hour >= m.hourLabel) return 6;
  if (w.day >= m.dayLabel && w.hour >= m.pixelWidth) return 7;
  if (w.day >= m.dayLabel) return 8;
  if (w.week >= m.weekLabel && w.day >= m.tickGap) return 9;
  if (w.week >= m.weekLabel) return 10;
  if (w.month >= m.monthLabel && w.week >= m.tickGap) return 11;
  if (w.month >= m.monthLabel) return 12;
  if (w.quarter >= m.monthLabel && w.month >= m.tickGap) return 13;
  if (w.quarter >= m.monthLabel) return 14;
  if (w.year >= m.yearLabel && w.quarter >= m.tickGap) return 15;
  if (w.year >= m.yearLabel) return 16;
  if (w.decade >= m.yearLabel && w.year >= m.tickGap) return 17;
  if (w.decade >= m.yearLabel) return 18;
  if (w.century >= m.yearLabel && w.decade >= m.tickGap) return 19;
  if (w.century >= m.yearLabel) return 20;
  return 21;
}

// Each minimum is the first layout that draws nothing finer than the period: "d" turns 5 into 8,
// past the layouts with hour labels or ticks, but leaves 12 alone. Other periods change nothing.
int ApplyPeriodMinimum(int layout, std::string_view period) {
  const auto raise = [&](int minimum) {
    if (layout < minimum) layout = minimum;
  };
  const bool firstW = !period.empty() && (period[0] == 'w' || period[0] == 'W');
  const bool firstY = !period.empty() && (period[0] == 'y' || period[0] == 'Y');
  if (IEquals(period, "h")) raise(6);
  if (IEquals(period, "d")) raise(8);
  if (firstW) raise(10);
  if (IEquals(period, "m")) raise(12);
  if (IEquals(period, "q")) raise(14);
  if (firstY) raise(16);
  return layout;
}

LayoutFrame DateLayoutFrame(int layout) {
  switch (layout) {
    case 5: return {3, true};
    case 6: return {3, false};
    case 7:
    case 8:
    case 9: return {2, true};
    case 10: return {2, false};
    case 11:
    case 13:
    case 15:
    case 17:
    case 19: return {1, true};
    default: return {1, false};
  }
}

int32_t LayoutHeight(int layout, const DateMeasures& m) {
  const LayoutFrame f = DateLayoutFrame(layout);
  // Screen heights are whole pixels: layout 7 with rows of 13 gives 2 * 13 + 4 = 30. Paper adds
  // its measured, possibly fractional band before rounding.
  if (m.surface == Surface::Screen) return f.rows * m.rowHeight + (f.tickBand ? 4 : 0);
  const float h = static_cast<float>(f.rows) * static_cast<float>(m.rowHeight) + (f.tickBand ? m.tickBand : 0.0f);
  return CLng(h);
}

}  // namespace vantaro::dateaxis
