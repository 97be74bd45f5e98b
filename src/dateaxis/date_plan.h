#pragma once
// The plan of one drawing of the date strip or the printed date band: everything the chart
// draws, as plain data. Chart.DrawDates and the printed band replay it on their surface.
#include <cstdint>
#include <string>
#include <vector>

#include "dateaxis/boundaries.h"
#include "dateaxis/interval_width.h"
#include "dateaxis/label_forms.h"
#include "dateaxis/measures.h"

namespace vantaro::dateaxis {

// x in bars (bar b's centre at x = b), y in device pixels down from the top edge of the strip
// or band. Drawn in the surface's fore colour, one pixel wide, solid.
struct PlanLine {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool operator==(const PlanLine&) const = default;
};

// A text with its top-left corner at (x, y), background not painted.
struct PlanLabel {
  std::string text;
  float x = 0, y = 0;
  int row = 1;  // text row, 1 at the top
  DateLevel level = DateLevel::Day;
  bool operator==(const PlanLabel&) const = default;
};

struct DatePlan {
  Surface surface = Surface::Screen;
  int layout = -1;  // DateLayout 5..21; -1: no printed band (date strip hidden)
  int rows = 0;
  bool tickBand = false;
  // The height the layout is drawn in (full-height ticks end here), and the height the strip
  // is left with: on screen lower when the lower rows hold no boundary. Device pixels.
  int32_t layoutHeight = 0;
  int32_t stripHeight = 0;
  // The horizontal scale: left edge and width in bars.
  double scaleLeft = 0, scaleWidth = 0;
  DateMeasures measures;
  IntervalWidths widths;

  std::vector<PlanLine> ticks;    // in walk order
  std::vector<PlanLabel> labels;  // in walk order
  std::vector<PlanLine> lines;    // the top line, then the row separators

  // The grid list (bars of the vertical grid). On screen every layout but 21 hands it to the
  // grid store; on paper layouts 5..18 hand it to the printed grid with bandShare.
  bool handsGridList = false;
  DateLevel gridLevel = DateLevel::Century;
  BoundaryList gridList;

  // Screen: the first visible bar and the end of the right margin as shares of the scale
  // width (read by the drags on the strip).
  float dateStartFraction = 0, dateEndFraction = 0;
  // Paper: the band height as a share of the page's scale height.
  float bandShare = 0;
};

// What a layout draws from.
struct LayoutInputs {
  int layout = 21;
  const DateMeasures* measures = nullptr;
  const IntervalWidths* widths = nullptr;
  const DateBoundarySet* lists = nullptr;
  const std::vector<double>* dates = nullptr;
  double zoomEnd = 0, rightMargin = 0;
  double scaleLeft = 0, scaleWidth = 0;
};

// Fills layout, rows, heights, ticks, labels, lines and the grid list of `plan` for one layout
// (Surface taken from the measures). Text widths are measured with `font`.
void PlanLayout(const LayoutInputs& in, TextMeasurer& font, DatePlan& plan);

}  // namespace vantaro::dateaxis
