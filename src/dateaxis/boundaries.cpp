#include "dateaxis/boundaries.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "common/vb.h"
#include "common/vb_error.h"

namespace vantaro::dateaxis {

BoundaryList BoundaryList::FromArray(std::span<const int32_t> array) {
  BoundaryList l;
  if (array.empty()) return l;
  int64_t n = array[0];
  if (n < 0) n = 0;
  if (n > static_cast<int64_t>(array.size()) - 1) n = static_cast<int64_t>(array.size()) - 1;
  l.a_.assign(array.begin(), array.begin() + n + 1);
  l.a_[0] = static_cast<int32_t>(n);
  return l;
}

int32_t BoundaryList::operator[](int32_t i) const {
  if (i < 1 || i > Count()) RaiseError(kErrSubscript);
  return a_[static_cast<size_t>(i)];
}

namespace {
using L = DateLevel;
constexpr DateLevel kAll[] = {L::Minute, L::FiveMinute, L::FifteenMinute, L::Hour, L::Day,   L::Week,
                              L::Month,  L::Quarter,    L::Year,          L::Decade, L::Century};

// Seconds of a non-negative day fraction times 86400, rounded half away from zero as SplitDay
// rounds them (the fraction after the truncation is exact).
inline int RoundedSeconds(double x) {
  const auto t = static_cast<int>(x);
  return t + (x - t >= 0.5 ? 1 : 0);
}

// The whole day SplitDay gives a date of 0 or more; no number for any other date, so that the
// bar after it takes the full split.
double ClockDay(double date) {
  double day = 0;
  int s = 0;
  if (!(date >= 0) || !SplitDay(date, day, s)) return std::numeric_limits<double>::quiet_NaN();
  return day;
}
}  // namespace

std::span<const DateLevel> ScannedLevels(std::string_view periodCode, BoundaryTarget target) {
  const std::span<const DateLevel> all(kAll);
  if (periodCode.empty()) return {};
  const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(periodCode[0])));
  switch (c) {
    case 'y': return all.subspan(8);
    case 'q': return all.subspan(7);
    case 'm': return all.subspan(6);
    case 'w': return all.subspan(5);
    case 'd': return all.subspan(4);
    case 'h': return all.subspan(3);
    case 'n': return all;
    case 't': return target == BoundaryTarget::Screen ? all : std::span<const DateLevel>{};
    default: return {};
  }
}

DateBoundarySet BuildDateBoundaries(const PPV& ppv, const std::vector<double>& d, BoundaryTarget target) {
  const std::string period = ppv[PPVTimePeriod].Text();
  const int32_t zoomStart = ppv[PPVZoomStart].Long();
  const int32_t last = ppv[PPVZoomEnd].Long();
  const int32_t first = (target == BoundaryTarget::Screen && zoomStart == 1) ? 2 : zoomStart;
  const auto levels = ScannedLevels(period, target);

  DateBoundarySet set;
  if (levels.empty() || first > last) return set;
  const int64_t barCount = static_cast<int64_t>(d.size()) - 1;
  if (first < 1 || last > barCount) RaiseError(kErrSubscript);

  // The finest level may begin a period at every bar; the coarser ones grow as they fill and
  // give back what they did not use, so a long history keeps only the boundaries it has.
  set[levels.front()].Reserve(static_cast<size_t>(int64_t{last} - first + 1));

  // Within one calendar day only the levels of the time of day can begin a period.
  size_t timeLevels = 0;
  while (timeLevels < levels.size() && levels[timeLevels] <= DateLevel::Hour) ++timeLevels;
  const std::span<const DateLevel> timeOfDay = levels.first(timeLevels);
  // The lists of those levels, or none where a level is not scanned.
  const auto scanned = [&](DateLevel l) {
    return std::find(timeOfDay.begin(), timeOfDay.end(), l) != timeOfDay.end() ? &set[l] : nullptr;
  };
  BoundaryList *const minutes = scanned(L::Minute), *const fives = scanned(L::FiveMinute),
                      *const fifteens = scanned(L::FifteenMinute), *const hours = scanned(L::Hour);
  DateFieldsInOrder fields;
  CalendarFields prev = fields.Of(d[static_cast<size_t>(first - 1)]);
  double dayStart = ClockDay(d[static_cast<size_t>(first - 1)]);
  for (int32_t i = first; i <= last; ++i) {
    const double date = d[static_cast<size_t>(i)];
    // A bar on the day of the bar before it splits its time of day without the calendar.
    if (date >= dayStart && date < dayStart + 1) {
      const int s = RoundedSeconds((date - dayStart) * 86400.0);
      if (s < 86400) {
        const int ofDay = s / 60, hour = ofDay / 60, minute = ofDay - 60 * hour;
        if (minute != prev.minute) {
          if (minutes) minutes->Add(i);
          if (fives && minute / 5 != prev.minute / 5) fives->Add(i);
          if (fifteens && minute / 15 != prev.minute / 15) fifteens->Add(i);
        }
        if (hours && hour != prev.hour) hours->Add(i);
        prev.hour = hour;
        prev.minute = minute;
        continue;
      }
    }
    dayStart = ClockDay(date);
    const CalendarFields cur = fields.Of(date);
    const bool sameDay = cur.day == prev.day && cur.week == prev.week && cur.month == prev.month &&
                         cur.quarter == prev.quarter && cur.year == prev.year;
    for (DateLevel l : sameDay ? timeOfDay : levels) {
      if (LevelValue(prev, l) != LevelValue(cur, l)) set[l].Add(i);
    }
    prev = cur;
  }
  for (DateLevel l : levels) set[l].ShrinkToFit();
  return set;
}

bool SameValue(const Variant& a, const Variant& b) {
  using K = Variant::Kind;
  const K ka = a.kind(), kb = b.kind();
  const auto numeric = [](K k) { return k == K::Number || k == K::Date; };
  if (ka == K::Empty && kb == K::Empty) return true;
  if (ka == K::Text && kb == K::Text) return IEquals(a.Text(), b.Text());
  if (numeric(ka) && numeric(kb)) return a.Number() == b.Number();
  // An empty entry reads as 0 against a number and as "" against a text.
  if (ka == K::Empty) return numeric(kb) ? b.Number() == 0 : b.Text().empty();
  if (kb == K::Empty) return numeric(ka) ? a.Number() == 0 : a.Text().empty();
  return false;
}

bool DateBoundaryCache::Refresh(const PPV& ppv, const std::vector<double>& d) {
  bool changed = false;
  if (ready_) {
    for (int i = 1; i <= kPPVSize; ++i) {
      if (!SameValue(ppv[i], lastPPV_[i])) {
        changed = true;
        break;
      }
    }
  } else {
    ready_ = true;
    changed = true;
    lastPPV_ = PPV{};
  }
  const bool rebuild = changed || ppv[PPVZoomStart].Number() != lastZoomStart_ ||
                       ppv[PPVZoomEnd].Number() != lastZoomEnd_ || ppv[PPVRightMargin].Number() != lastRightMargin_;
  if (!rebuild) return false;

  lastZoomStart_ = ppv[PPVZoomStart].Long();
  lastZoomEnd_ = ppv[PPVZoomEnd].Long();
  lastRightMargin_ = ppv[PPVRightMargin].Long();
  lastPPV_.CopyFrom(ppv);
  ++builds_;
  try {
    set_ = BuildDateBoundaries(ppv, d, BoundaryTarget::Screen);
  } catch (...) {
    set_ = DateBoundarySet{};
    ready_ = false;
    throw;
  }
  return true;
}

}  // namespace vantaro::dateaxis
