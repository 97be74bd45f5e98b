/*
 * Turns a date value into the fields the axis levels compare, and spares the calendar arithmetic
 * while successive dates fall on one day.
 */
#include "dateaxis/calendar.h"

#include "common/vb.h"

namespace vantaro::dateaxis {

namespace {
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Weekday of 1 January, 0 = Sunday (Gauss's rule for the Gregorian calendar).
int Jan1Weekday(int year) {
  const int y = year - 1;
  // 1 January 2000: y = 1999 gives 1 + 15 + 396 + 2394 = 2806, and 2806 % 7 = 6, a Saturday.
  int w = (1 + 5 * (y % 4) + 4 * (y % 100) + 6 * (y % 400)) % 7;
  // % keeps the dividend's sign, so years of 0 or less can give a negative remainder.
  if (w < 0) w += 7;
  return w;
}

int DayOfYear(int year, int month, int day) {
  static const int kBefore[] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  if (month < 1 || month > 12) return day;
  return kBefore[month] + day + (month > 2 && IsLeap(year) ? 1 : 0);
}
}  // namespace

int WeekOfYear(int year, int month, int day) {
  // 31 December 2000 is day 366 of a year begun on Saturday: (365 + 6) / 7 + 1 = 54.
  return (DayOfYear(year, month, day) - 1 + Jan1Weekday(year)) / 7 + 1;
}

CalendarFields DateFields(double date) {
  const DateParts p = SplitDate(date);
  CalendarFields f;
  f.minute = p.minute;
  f.hour = p.hour;
  f.day = p.day;
  f.week = WeekOfYear(p.year, p.month, p.day);
  f.month = p.month;
  f.quarter = (p.month - 1) / 3 + 1;
  f.year = p.year;
  return f;
}

CalendarFields DateFieldsInOrder::Of(double date) {
  double day = 0;
  int s = 0;
  // A date that cannot be split this way takes the full route and leaves the remembered day
  // untouched.
  if (!SplitDay(date, day, s)) return DateFields(date);
  if (!known_ || day != day_) {
    last_ = DateFields(date);
    day_ = day;
    known_ = true;
    return last_;
  }
  // last_ holds the time of the day's first date, so hour and minute are replaced: s = 34200 gives
  // 9 and 30.
  CalendarFields f = last_;
  f.hour = s / 3600;
  f.minute = (s / 60) % 60;
  return f;
}

}  // namespace vantaro::dateaxis
