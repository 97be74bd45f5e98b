#pragma once
// The window-free decisions of a reload: the visible window kept by its dates, the period
// codes of the time-period menu, and the price-file watch's change test.
#include <array>
#include <cstdint>
#include <string>

#include "common/ppv.h"
#include "common/price_series.h"

namespace vantaro::reload {

// One item of the time-period pop-up: caption, code stored in PPVTimePeriod, button letter.
struct PeriodItem {
  const char* caption;
  const char* code;
  char letter;
};
inline constexpr std::array<PeriodItem, 7> kPeriods{{{"Mi&nute", "n", 'N'},
                                                     {"&Hour", "h", 'H'},
                                                     {"&Day", "d", 'D'},
                                                     {"&Week", "w", 'W'},
                                                     {"&Month", "m", 'M'},
                                                     {"&Quarter", "q", 'Q'},
                                                     {"&Year", "yyyy", 'Y'}}};
// The item whose code equals `code` (any letter case), -1 for none.
int PeriodIndexOf(const std::string& code);
// The first character of the code in upper case ("" for an empty code).
std::string PeriodLetter(const std::string& code);

// The visible window by its dates, taken from the bars before a reload.
struct WindowDates {
  double start = 0, end = 0;
  bool wasAtStart = false, wasAtEnd = false;
};
WindowDates TakeWindowDates(const PPV& ppv, const PriceSeries& bars);

// PPVZoomStart and PPVZoomEnd for the new bars (at least 3 of them).
struct NewWindow {
  int32_t zoomStart = 1, zoomEnd = 1;
};
NewWindow PlaceWindow(const WindowDates& w, const PriceSeries& bars);

// A reload needs more than 2 closes.
inline bool EnoughBars(const PriceSeries& bars) { return bars.BarCount() > 2; }

// The watch's test: a changed date-time or length.
struct FileState {
  int64_t length = 0;
  double date = 0;
};
inline bool SourceFileChanged(const FileState& recorded, const FileState& now) {
  return now.date != recorded.date || now.length != recorded.length;
}

}  // namespace vantaro::reload
