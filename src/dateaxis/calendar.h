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
inline int LevelValue(const CalendarFields& f, DateLevel level) {
  switch (level) {
    case DateLevel::Minute: return f.minute;
    case DateLevel::FiveMinute: return f.minute / 5;
    case DateLevel::FifteenMinute: return f.minute / 15;
    case DateLevel::Hour: return f.hour;
    case DateLevel::Day: return f.day;
    case DateLevel::Week: return f.week;
    case DateLevel::Month: return f.month;
    case DateLevel::Year: return f.year;
    case DateLevel::Decade: return f.year / 10;
    case DateLevel::Quarter: return f.quarter;
    case DateLevel::Century: return f.year / 100;
  }
  return 0;
}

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
