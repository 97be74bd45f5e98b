/*
 * Carries the visible window across a reload: its dates are taken from the old bars, then looked
 * up in the new ones, so TakeWindowDates must run before the bars are replaced. It also looks up
 * period codes.
 */
#include "chart/core/reload_plan.h"

#include <algorithm>
#include <cmath>

#include "common/vb.h"

namespace vantaro::reload {

int PeriodIndexOf(const std::string& code) {
  for (size_t i = 0; i < kPeriods.size(); ++i)
    if (IEquals(code, kPeriods[i].code)) return static_cast<int>(i);
  return -1;
}

std::string PeriodLetter(const std::string& code) { return UCase(Left(code, 1)); }

namespace {
// Dates are compared in whole minutes.
int64_t Minutes(double date) { return static_cast<int64_t>(std::floor(date * 1440.0 + 1e-6)); }

int32_t WholeEntry(const PPV& ppv, int index) {
  try {
    return static_cast<int32_t>(std::floor(ppv[index].Number()));
  } catch (...) {
    // An entry that cannot be read as a number counts as 0, which the date lookup then limits to
    // bar 1.
    return 0;
  }
}
}  // namespace

WindowDates TakeWindowDates(const PPV& ppv, const PriceSeries& bars) {
  WindowDates w;
  const int32_t n = bars.BarCount();
  if (n < 1) return w;
  const int32_t z1 = WholeEntry(ppv, PPVZoomStart), z2 = WholeEntry(ppv, PPVZoomEnd);
  const auto at = [&](int32_t k) { return bars.D[static_cast<size_t>(std::clamp(k, 1, n))]; };
  // A window that begins within the last 10 bars is searched again from the first bar.
  w.start = z1 > n - 10 ? at(1) : at(z1);
  w.end = z2 > n ? at(n) : at(z2);
  w.wasAtStart = z1 == 1;
  w.wasAtEnd = z2 == n;
  return w;
}

NewWindow PlaceWindow(const WindowDates& w, const PriceSeries& bars) {
  NewWindow out;
  const int32_t m = bars.BarCount();
  out.zoomEnd = m;
  if (m < 2) return out;
  const auto date = [&](int32_t k) { return Minutes(bars.D[static_cast<size_t>(k)]); };
  int32_t k = 1;
  while (k < m - 1 && date(k) < Minutes(w.start)) ++k;
  // No match before the last two bars means the old start is not usable, so the whole history is
  // shown.
  if (k >= m - 1) {
    out.zoomStart = 1;
    out.zoomEnd = m;
  } else {
    out.zoomStart = k;
    // Starting after k keeps the end behind the start.
    int32_t j = k + 1;
    while (j < m - 1 && date(j) < Minutes(w.end)) ++j;
    out.zoomEnd = j >= m - 1 ? m : j;
  }
  if (w.wasAtStart) out.zoomStart = 1;
  // A window that touched the last bar follows it: 2400..2500 of 2500 bars ends at 2510 after ten
  // more arrive.
  if (w.wasAtEnd) out.zoomEnd = m;
  if (out.zoomEnd > m) out.zoomEnd = m;
  return out;
}

}  // namespace vantaro::reload
