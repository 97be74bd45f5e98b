#pragma once
// The date axis of one chart: the screen boundary lists with their rebuild test, the printed
// lists, the stored grid list and the error latch, and the two entry points that turn the
// chart's PPV and dates into a plan for the screen strip or the printed band.
#include <cstdint>
#include <string>
#include <vector>

#include "common/ppv.h"
#include "dateaxis/boundaries.h"
#include "dateaxis/date_plan.h"
#include "dateaxis/measures.h"
#include "dateaxis/vertical_grid.h"

namespace vantaro::dateaxis {

// Reports an error of the date strip once: a strip that fails on every redraw tick shows the
// error window the first time only, until a drawing succeeds again.
class StripErrorLatch {
 public:
  // Reports through ReportUnexpectedError unless an error was reported since the last
  // Clear(); true when it reported.
  bool Report(const std::string& where, int number);
  void Clear() { latched_ = false; }
  bool Latched() const { return latched_; }

 private:
  bool latched_ = false;
};

struct StripGeometry {
  double widthPixels = 0;  // the strip's width W in pixels, set by the pane arrangement
};

struct StripOutcome {
  bool ok = false;
  int errorNumber = 0;   // when not ok
  bool reported = false;  // the error window was shown for this error
  // Clear IWRepaint(0) and IWRedraw(0): after a good plan, and after an error that was already
  // reported, so that a failing strip is retried once and the redraw moves on to the panes.
  bool clearRedrawRequests = false;
  DatePlan plan;
};

struct PaperGeometry {
  bool stripShown = false;     // InnerWindow(0) visible when the print starts
  double scaleLeft = 0;        // the page's bar scale
  double scaleWidth = 0;
  double widthPixels = 0;      // page width in printer pixels
  double pageScaleHeight = 0;  // page height in printer pixels (the scale height)
  double pageHeightTwips = 0;  // page height in twips
};

// How the chart drives it (one DateAxis per chart, kept for the chart's lifetime):
//   Chart.DrawDates:  out = axis.PlanStrip(PPV, D, {strip width in pixels}, stripFont);
//     ok:     set the strip's height to out.plan.stripHeight, its scale to scaleLeft/scaleWidth
//             by stripHeight pixels, draw plan.ticks, plan.labels and plan.lines in the fore
//             colour, store the fractions, then axis.StripDrawn() and clear the requests.
//     not ok: restore the strip's visibility; clear the requests when clearRedrawRequests.
//   Chart.DrawVerticalGrid(1..6): a dotted line across the pane at each of
//     axis.Grid().BarsToDraw(PPV); pane 0 with an outside array: axis.Grid().Store(array, PPV).
//   The printed band: plan = axis.PlanPaperBand(PPV, D, page geometry, dateFont, rowFont);
//     layout -1 means no band; otherwise the band is plan.stripHeight high, the printed grid
//     takes plan.gridList and plan.bandShare when plan.handsGridList.
class DateAxis {
 public:
  // The window-free part of Chart.DrawDates: rebuild test, measures, interval widths, layout
  // choice and walks. On success the grid list is stored (unless the layout is 21 or the grid
  // is off). Errors are caught and reported as "Chart: DrawDates" through the latch.
  StripOutcome PlanStrip(const PPV& ppv, const std::vector<double>& d, const StripGeometry& g, TextMeasurer& font);
  // The chart replayed the plan without error: the next error reports again.
  void StripDrawn() { latch_.Clear(); }
  // An error of the chart's own replay of the plan, reported through the same latch.
  bool ReportStripError(int number) { return latch_.Report("Chart: DrawDates", number); }

  // The printed band: builds PrintDateBoundaries (always), then, when the strip is shown,
  // measures with the printer's fonts and plans the band. Errors propagate as VbError to the
  // print's own error handling.
  DatePlan PlanPaperBand(const PPV& ppv, const std::vector<double>& d, const PaperGeometry& g, TextMeasurer& dateFont,
                         TextMeasurer& rowFont);

  const DateBoundarySet& DateBoundaries() const { return cache_.Set(); }
  const DateBoundarySet& PrintDateBoundaries() const { return print_; }
  VerticalGrid& Grid() { return grid_; }
  const VerticalGrid& Grid() const { return grid_; }
  StripErrorLatch& Latch() { return latch_; }
  // How often the screen lists were built (the rebuild test at work).
  int BuildCount() const { return cache_.BuildCount(); }

 private:
  DateBoundaryCache cache_;
  DateBoundarySet print_;
  VerticalGrid grid_;
  StripErrorLatch latch_;
};

}  // namespace vantaro::dateaxis
