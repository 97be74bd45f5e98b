/*
 * Estimates the bars per calendar period by dividing the visible span by the period boundaries
 * crossed, with errors turned into a width of 0.
 */
#include "dateaxis/interval_width.h"

#include "common/vb.h"
#include "common/vb_error.h"

namespace vantaro::dateaxis {

float DGXXXWidth(std::string_view code, int32_t n, const PPV& ppv, const std::vector<double>& d) noexcept {
  try {
    const double zoomStart = ppv[PPVZoomStart].Number();
    const double zoomEnd = ppv[PPVZoomEnd].Number();
    // Only the subscripts use the whole-number bars; the width below keeps the zoom values as they
    // are.
    const int32_t a = CLng(zoomStart), b = CLng(zoomEnd);
    if (a < 0 || b < 0 || static_cast<size_t>(a) >= d.size() || static_cast<size_t>(b) >= d.size()) {
      RaiseError(kErrSubscript);
    }
    const int64_t count = DateDiff(code, d[static_cast<size_t>(a)], d[static_cast<size_t>(b)]);
    if (count == 0) return kWholeWindowWidth;
    // 100 bars across 500 minute boundaries give 100 / 500 * 5 = 1 bar per five minutes.
    return static_cast<float>((zoomEnd - zoomStart) / static_cast<double>(count) * n);
  } catch (...) {
    return 0.0f;
  }
}

IntervalWidths ComputeIntervalWidths(const PPV& ppv, const std::vector<double>& d) noexcept {
  IntervalWidths w;
  w.minute = DGXXXWidth("n", 1, ppv, d);
  w.fiveMinute = DGXXXWidth("n", 5, ppv, d);
  w.fifteenMinute = DGXXXWidth("n", 15, ppv, d);
  w.hour = DGXXXWidth("h", 1, ppv, d);
  w.day = DGXXXWidth("d", 1, ppv, d);
  w.week = DGXXXWidth("ww", 1, ppv, d);
  w.month = DGXXXWidth("m", 1, ppv, d);
  w.quarter = DGXXXWidth("q", 1, ppv, d);
  w.year = DGXXXWidth("yyyy", 1, ppv, d);
  // Decade and century scale the count of year boundaries; within a single year all three widths
  // are kWholeWindowWidth.
  w.decade = DGXXXWidth("yyyy", 10, ppv, d);
  w.century = DGXXXWidth("yyyy", 100, ppv, d);
  return w;
}

}  // namespace vantaro::dateaxis
