#pragma once
// The boundary lists of the date axis: for each of the eleven calendar levels the ascending
// visible bars at which a new period of that level begins, and the rebuild test that keeps
// the screen set between redraws.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "common/ppv.h"
#include "dateaxis/calendar.h"

namespace vantaro::dateaxis {

// One boundary list in its array form: element 0 holds the count, elements 1..count the bars.
// The array always ends at its count, so no reader can walk past it.
class BoundaryList {
 public:
  BoundaryList() = default;
  // From an array in list form; a count that claims more elements than the array holds (or a
  // negative one) is cut to what is there.
  static BoundaryList FromArray(std::span<const int32_t> array);

  int32_t Count() const { return static_cast<int32_t>(a_.size()) - 1; }
  bool Empty() const { return Count() == 0; }
  // Element i, 1..Count(); any other index raises error 9.
  int32_t operator[](int32_t i) const;
  // Elements 1..Count().
  std::span<const int32_t> Bars() const { return std::span<const int32_t>(a_).subspan(1); }
  // Elements 0..Count(), element 0 being the count.
  const std::vector<int32_t>& Array() const { return a_; }

  void Add(int32_t bar) {
    a_.push_back(bar);
    a_[0] = Count();
  }
  void Reserve(size_t n) { a_.reserve(n + 1); }
  void ShrinkToFit() { a_.shrink_to_fit(); }
  bool operator==(const BoundaryList&) const = default;

 private:
  std::vector<int32_t> a_{0};
};

// Eleven lists, addressed by level.
class DateBoundarySet {
 public:
  BoundaryList& operator[](DateLevel level) { return lists_[static_cast<size_t>(level) - 1]; }
  const BoundaryList& operator[](DateLevel level) const { return lists_[static_cast<size_t>(level) - 1]; }
  bool operator==(const DateBoundarySet&) const = default;

 private:
  std::array<BoundaryList, kLevelCount> lists_{};
};

// The screen set skips the comparison of bar 1 with element 0 of the dates and knows the
// period letter "t"; the printed set does neither.
enum class BoundaryTarget { Screen, Paper };

// The levels a period code scans, finest first (empty for an unknown code).
std::span<const DateLevel> ScannedLevels(std::string_view periodCode, BoundaryTarget target);

// Builds one set from PPVTimePeriod, PPVZoomStart and PPVZoomEnd over the dates d (element 0
// one period before bar 1). A visible bar outside d raises error 9 before anything is built.
DateBoundarySet BuildDateBoundaries(const PPV& ppv, const std::vector<double>& d, BoundaryTarget target);

// Property values compared as the rebuild test does: numbers as numbers, texts without
// regard to case, a number and a text always differing.
bool SameValue(const Variant& a, const Variant& b);

// The screen set with its rebuild state (DateAxisReady, LastPPV, LastZoomStart, LastZoomEnd,
// LastRightMargin).
class DateBoundaryCache {
 public:
  // Runs the rebuild test and builds the set again when it asks; true when it built. A failed
  // build leaves an empty set and clears the ready flag, so the next drawing builds again
  // instead of drawing from half-built lists.
  bool Refresh(const PPV& ppv, const std::vector<double>& d);
  const DateBoundarySet& Set() const { return set_; }
  bool Ready() const { return ready_; }
  int BuildCount() const { return builds_; }

 private:
  bool ready_ = false;
  PPV lastPPV_;
  int32_t lastZoomStart_ = 0, lastZoomEnd_ = 0, lastRightMargin_ = 0;
  DateBoundarySet set_;
  int builds_ = 0;
};

}  // namespace vantaro::dateaxis
