/*
 * Plans the date axis for the screen strip and for the printed band. Both routes take boundary
 * lists, measure the surface, compute interval widths, choose a layout, raise it to the minimum of
 * the bar period and let PlanLayout fill the plan. The screen route keeps its lists in a cache,
 * stores the grid list and turns exceptions into an outcome; the paper route rebuilds its own
 * lists on each call and lets errors pass to the caller.
 */
#include "dateaxis/date_axis.h"

#include <exception>

#include "common/services.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "dateaxis/interval_width.h"
#include "dateaxis/layout_choice.h"

namespace vantaro::dateaxis {

bool StripErrorLatch::Report(const std::string& where, int number) {
  if (latched_) return false;
  latched_ = true;
  ReportUnexpectedError(where, number);
  return true;
}

namespace {
DatePlan PlanScreen(const DateBoundarySet& lists, const PPV& ppv, const std::vector<double>& d,
                    const StripGeometry& g, TextMeasurer& font) {
  const double zoomStart = ppv[PPVZoomStart].Number();
  const double zoomEnd = ppv[PPVZoomEnd].Number();
  const double margin = ppv[PPVRightMargin].Number();
  // The window counts both end bars: zoomStart 10, zoomEnd 109 and margin 5 give 105 bars, with
  // the left edge at 9.5, half a bar before the first centre.
  const double span = zoomEnd - zoomStart + 1 + margin;
  const double left = zoomStart - 0.5;
  // A scale width of 0 is refused as the strip's scale would refuse it.
  if (span == 0) RaiseError(kErrInvalidProperty);

  const DateMeasures m = MeasureStrip(span, g.widthPixels, font);
  const IntervalWidths w = ComputeIntervalWidths(ppv, d);
  const int layout = ApplyPeriodMinimum(ChooseDateLayout(w, m), ppv[PPVTimePeriod].Text());

  DatePlan plan;
  // The inputs hold pointers to locals and arguments, so they are valid only during the PlanLayout
  // call.
  LayoutInputs in;
  in.layout = layout;
  in.measures = &m;
  in.widths = &w;
  in.lists = &lists;
  in.dates = &d;
  in.zoomEnd = zoomEnd;
  in.rightMargin = margin;
  in.scaleLeft = left;
  in.scaleWidth = span;
  PlanLayout(in, font, plan);
  // With the 105 bars above, the fractions are 0.5 / 105 and 104.5 / 105.
  plan.dateStartFraction = static_cast<float>((zoomStart - left) / span);
  plan.dateEndFraction = static_cast<float>((zoomEnd + margin - left) / span);
  return plan;
}
}  // namespace

StripOutcome DateAxis::PlanStrip(const PPV& ppv, const std::vector<double>& d, const StripGeometry& g,
                                 TextMeasurer& font) {
  StripOutcome out;
  int number = 0;
  try {
    // Refresh must come first, because PlanScreen reads the cached lists.
    cache_.Refresh(ppv, d);
    out.plan = PlanScreen(cache_.Set(), ppv, d, g, font);
    // A layout without a grid list skips this, so the grid stored earlier stays in place.
    if (out.plan.handsGridList) grid_.Store(out.plan.gridList, ppv);
    out.ok = true;
    out.clearRedrawRequests = true;
    return out;
  } catch (const std::exception&) {
    number = CurrentError().number;
  }
  out.errorNumber = number;
  out.reported = latch_.Report("Chart: DrawDates", number);
  // The first failure keeps the requests, so the strip is tried again; a repeat finds the latch
  // set and clears them. The latch is not released here, since the chart must still draw the plan.
  out.clearRedrawRequests = !out.reported;
  return out;
}

DatePlan DateAxis::PlanPaperBand(const PPV& ppv, const std::vector<double>& d, const PaperGeometry& g,
                                 TextMeasurer& dateFont, TextMeasurer& rowFont) {
  // Emptied first, so that a failed build does not leave the lists of an earlier print behind.
  print_ = DateBoundarySet{};
  print_ = BuildDateBoundaries(ppv, d, BoundaryTarget::Paper);

  DatePlan plan;
  plan.surface = Surface::Paper;
  if (!g.stripShown) return plan;  // no band: layout -1, height and share 0

  // Both are divisors: the twips just below, the scale height in bandShare.
  if (g.pageHeightTwips == 0 || g.pageScaleHeight == 0) RaiseError(kErrDivisionByZero);
  const double pixelsPer10Twips = g.pageScaleHeight / g.pageHeightTwips * 10;
  const DateMeasures m = MeasurePaper(g.scaleWidth, g.widthPixels, pixelsPer10Twips, dateFont, rowFont);
  const IntervalWidths w = ComputeIntervalWidths(ppv, d);
  const int layout = ApplyPeriodMinimum(ChooseDateLayout(w, m), ppv[PPVTimePeriod].Text());

  LayoutInputs in;
  in.layout = layout;
  in.measures = &m;
  in.widths = &w;
  in.lists = &print_;
  in.dates = &d;
  in.zoomEnd = ppv[PPVZoomEnd].Number();
  in.rightMargin = ppv[PPVRightMargin].Number();
  in.scaleLeft = g.scaleLeft;
  in.scaleWidth = g.scaleWidth;
  PlanLayout(in, dateFont, plan);
  // A band 132 pixels high on a page of 6600 takes a share of 0.02.
  plan.bandShare = static_cast<float>(plan.layoutHeight / g.pageScaleHeight);
  return plan;
}

}  // namespace vantaro::dateaxis
