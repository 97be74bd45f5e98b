#pragma once
// Calendar fields of a bar date as the date axis compares them: weeks begin on Sunday and
// week 1 of a year is the week that holds 1 January (not ISO weeks).
#include <cstdint>

namespace vantaro::dateaxis {

// The eleven calendar levels in the order a boundary set keeps them (quarter after decade).
enum class DateLevel : int {
  Minute = 1,
  FiveMinute = 2,
  FifteenMinute = 3,
  Hour = 4,
  Day = 5,
  Week = 6,
  Month = 7,
  Year = 8,
  Decade = 9,
  Quarter = 10,
  Century = 11,
};
inline constexpr int kLevelCount = 11;

struct CalendarFields {
  int minute = 0;   // 0..59
  int hour = 0;     // 0..23
  int day = 30;     // 1..31
  int week = 53;    // 1..54
  int month = 12;   // 1..12
  int quarter = 4;  // 1..4
  int year = 1899;
};

// Week of the year, 1..54: weeks begin on Sunday, week 1 holds 1 January.
int WeekOfYear(int year, int month, int day);
// All fields of a date value (rounded to whole seconds like the date formatting).
CalendarFields DateFields(double date);
// The value a level compares between neighbouring bars.
int LevelValue(const CalendarFields& f, DateLevel level);

// DateFields of dates taken one after another: the fields of the calendar day are worked out
// again only when the day changes, the hour and minute for each date.
class DateFieldsInOrder {
 public:
  CalendarFields Of(double date);

 private:
  bool known_ = false;
  double day_ = 0;
  CalendarFields last_;
};

}  // namespace vantaro::dateaxis
