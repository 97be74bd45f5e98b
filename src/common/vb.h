#pragma once
// Number, text and date helpers with the semantics the rest of the program leans on:
// reading numbers from text, half-to-even rounding with overflow errors, date serials
// counted from 30 December 1899, and the fixed text formats.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/vb_error.h"

namespace vantaro {

// ---- numbers ---------------------------------------------------------------------------

// The number at the start of a text: blanks and tabs skipped, an optional sign, digits with
// one "." as decimal point whatever the locale, an optional exponent; the first other
// character ends it; a text without a number reads as 0. "&H" and "&O" prefixes read hex
// and octal as the classic function does.
double Val(std::string_view text);
// Val by its general path: the number's characters gathered and converted by the C library.
// Val takes a shortcut for plain decimals of up to 15 digits that gives the same bits.
double ValLiteral(std::string_view text);

// Half-to-even rounding to a whole number (banker's rounding), no range check.
double RoundHalfEven(double x);

// Whole-number conversions: nearest whole number, halves to even; out of range raises
// error 6 (Overflow); a NaN raises error 6 too.
int32_t CLng(double x);
int16_t CInt(double x);
uint8_t CByte(double x);
// Single precision with overflow error 6 when the value is finite but outside float range.
float CSng(double x);
// Truncation toward minus infinity / toward zero, as Int and Fix.
double Int(double x);
double Fix(double x);

// Checked 32-bit arithmetic: error 6 on overflow, error 11 on division by zero.
// Inline, as the signal run does several of them for every row.
inline int32_t AddL(int32_t a, int32_t b) {
  int32_t r;
  if (__builtin_add_overflow(a, b, &r)) [[unlikely]] RaiseError(kErrOverflow);
  return r;
}
inline int32_t SubL(int32_t a, int32_t b) {
  int32_t r;
  if (__builtin_sub_overflow(a, b, &r)) [[unlikely]] RaiseError(kErrOverflow);
  return r;
}
inline int32_t MulL(int32_t a, int32_t b) {
  int32_t r;
  if (__builtin_mul_overflow(a, b, &r)) [[unlikely]] RaiseError(kErrOverflow);
  return r;
}
int32_t DivL(int32_t a, int32_t b);  // integer division "\" (truncates)
int32_t ModL(int32_t a, int32_t b);

// Is the text a number as the strict conversion would accept it (IsNumeric)?
bool IsNumeric(std::string_view text);
// Strict conversion of a whole text to a number; raises error 13 when it is not one.
double CDbl(std::string_view text);

// General number format (as Str/CStr without the leading blank): up to 15 significant
// digits, no trailing zeros, a point as decimal separator, exponent form for very large or
// small values ("1E+16", "1.5E-07").
std::string FormatNumber(double x);
// Format(x, "0.00...") with a fixed number of decimals, halves rounded away from zero as
// the classic Format does.
std::string FormatFixed(double x, int decimals);

// ---- text ------------------------------------------------------------------------------
std::string LCase(std::string_view s);
std::string UCase(std::string_view s);
std::string Trim(std::string_view s);   // blanks only, as the classic Trim
std::string LTrim(std::string_view s);
std::string RTrim(std::string_view s);
bool IEquals(std::string_view a, std::string_view b);  // ignoring letter case (ASCII)
bool IStartsWith(std::string_view s, std::string_view prefix);
// InStr, 1-based; 0 when not found. Start is 1-based.
int InStr(std::string_view s, std::string_view what, int start = 1, bool ignoreCase = false);
std::string Left(std::string_view s, int n);
std::string Right(std::string_view s, int n);
std::string Mid(std::string_view s, int start1, int n = -1);

// ---- dates -----------------------------------------------------------------------------
// A date value counts days from 30 December 1899 (day 0); its fraction is the time of day.
// For negative values the fraction still counts forward from the day's midnight, as the
// classic representation does (-1.25 is 29 Dec 1899 06:00).

struct DateParts {
  int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
};

// Years 100..9999 are valid date values; outside them DateSerial raises error 5.
// Months and days carry over (month 13 is January of the next year, day 0 the last day of
// the month before). Two-digit years 0..29 mean 2000..2029, 30..99 mean 1930..1999.
double DateSerial(int year, int month, int day);
// Time of day as a fraction; hours, minutes and seconds carry (25:00 is 1 day 1 hour).
double TimeSerial(int hour, int minute, int second);
// Year, month, day, hour, minute and second of a date value (rounded to whole seconds).
DateParts SplitDate(double date);
// The day (a whole number, in the linear count SplitDate splits) and the seconds into it of a
// date value, rounded as SplitDate rounds them; false for what is no number.
bool SplitDay(double date, double& day, int& seconds);
int Year(double date);
int Month(double date);
int Day(double date);
int Hour(double date);
int Minute(double date);
int Second(double date);
// 1 = Sunday .. 7 = Saturday.
int Weekday(double date);
// The whole day of a date value (its midnight), as DateValue of the classic runtime.
double DateOnly(double date);
double TimeOnly(double date);
// Days in a month (1..12) of a year.
int DaysInMonth(int year, int month);
bool IsValidDateValue(double date);

// DateAdd and DateDiff for the intervals "yyyy", "q", "m", "y", "d", "w", "ww", "h", "n",
// "s" (compared without regard to case). DateAdd keeps the day within the target month
// (31 Jan + 1 month = 28/29 Feb). DateDiff counts boundaries crossed, weeks ("ww") starting
// on Sunday; "w" counts whole seven-day spans. An unknown interval raises error 5.
double DateAdd(std::string_view interval, double number, double date);
int64_t DateDiff(std::string_view interval, double date1, double date2);

// "dd-mmm-yyyy" with English month names: "04-Jan-2016".
std::string FormatDateDMY(double date);
// Format a date with a small pattern language: d, dd, ddd, dddd, m, mm, mmm, mmmm, yy, yyyy,
// h, hh, n, nn, s, ss, AM/PM, am/pm, and literal characters.
std::string FormatDate(double date, std::string_view pattern);
// The general date text of the classic runtime for this program's fixed locale:
// "m/d/yyyy", plus " h:nn:ss AM" when there is a time of day; "h:nn:ss AM" alone for day 0.
std::string FormatGeneralDate(double date);
// Reads a date text in the common forms (m/d/yyyy, yyyy-mm-dd, d-mmm-yyyy, "mmm d, yyyy",
// with an optional time); false when it is not a date.
bool ParseDate(std::string_view text, double& out);

// English month names for the fixed label texts: index 1..12.
std::string_view MonthShortName(int month);  // "Jan"
std::string_view MonthLongName(int month);   // "January"

}  // namespace vantaro
