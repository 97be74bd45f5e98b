/*
 * Provides number, text and date functions with Visual Basic semantics: half-to-even rounding,
 * 1-based string positions and dates held as a double counting days from 1899-12-30. Text becomes
 * a number either leniently through Val, which reads a leading number, or strictly through the
 * parser behind IsNumeric and CDbl. Date functions mostly split a serial with SplitDate, work on
 * the calendar fields, and go back through DaysFromCivil and FromLinear. Bad arguments and
 * overflow are reported through RaiseError, whereas IsNumeric and ParseDate return false. The only
 * shared data are constant tables.
 */
#include "common/vb.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>
#include <algorithm>

#include "common/vb_error.h"

namespace vantaro {

// ---- numbers ---------------------------------------------------------------------------

namespace {
bool IsValBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
}  // namespace

// Fast path for plain decimals that hands anything unusual to ValLiteral, which starts again from
// the full text. For "-12.50" the loop collects whole = 1250 and decimals = 2, and 1250 / 100
// gives 12.5, negated at the end.
double Val(std::string_view text) {
  // Plain decimals of up to 15 digits (nearly every price and volume in a text file): the
  // digits as a whole number, exact below 2^53, divided once by an exact power of ten, is
  // the correctly rounded value, as the C library's conversion gives it.
  static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const size_t n = text.size();
  size_t i = 0;
  while (i < n && IsValBlank(text[i])) ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  uint64_t whole = 0;
  int digits = 0, decimals = 0;
  bool point = false;
  for (; i < n; ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      // Leading zeros count as digits too, so a long zero-padded number merely takes the slower
      // path. The limit also keeps decimals at 15 or less, the last index of kPow10.
      if (digits == 15) return ValLiteral(text);
      whole = whole * 10 + static_cast<uint64_t>(c - '0');
      ++digits;
      decimals += point;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  // Blanks inside a number, exponents, hex and octal and texts without a digit take the
  // general path.
  if (digits == 0) return ValLiteral(text);
  if (i < n) {
    const char c = text[i];
    if (IsValBlank(c) || c == 'e' || c == 'E' || c == 'd' || c == 'D') return ValLiteral(text);
  }
  const double v = decimals > 0 ? static_cast<double>(whole) / kPow10[decimals] : static_cast<double>(whole);
  return negative ? -v : v;
}

// Builds a cleaned copy of the number, without blanks and with a plain "e" exponent, and lets
// strtod convert it. Parsing stops at the first character that does not fit, so "12abc" gives 12
// and "abc" gives 0.
double ValLiteral(std::string_view text) {
  // Blanks are skipped anywhere in the number, as the classic function does.
  std::string digits;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && IsValBlank(text[i])) ++i;
  if (i + 1 < n && text[i] == '&' && (text[i + 1] == 'H' || text[i + 1] == 'h' || text[i + 1] == 'O' ||
                                      text[i + 1] == 'o')) {
    const int base = (text[i + 1] == 'H' || text[i + 1] == 'h') ? 16 : 8;
    i += 2;
    int64_t v = 0;
    bool any = false;
    for (; i < n; ++i) {
      const char c = text[i];
      int d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else break;
      if (d >= base) break;
      any = true;
      v = v * base + d;
      // Stopping once the value passes 32 bits keeps v far from overflowing int64_t, however many
      // digits follow.
      if (v > 0xFFFFFFFFLL) break;
    }
    if (!any) return 0;
    // Up to four hex digits read as a 16-bit value, longer ones as 32-bit.
    if (v <= 0xFFFF) return static_cast<double>(static_cast<int16_t>(static_cast<uint16_t>(v)));
    return static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(v)));
  }
  auto skip = [&] { while (i < n && IsValBlank(text[i])) ++i; };
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') digits.push_back('-');
    ++i;
  }
  bool anyDigit = false, point = false;
  for (;; ++i) {
    skip();
    if (i >= n) break;
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits.push_back(c);
      anyDigit = true;
    } else if (c == '.' && !point) {
      digits.push_back('.');
      point = true;
    } else {
      break;
    }
  }
  // A lone sign or point has put characters into the buffer but is no number, so it counts as 0.
  if (!anyDigit) return 0;
  skip();
  if (i < n && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
    // The exponent is read with its own index and buffer, so that an "e" without digits after it
    // leaves the number as it was: "5e" is 5. A "d" marker is rewritten as "e", which strtod
    // understands, so "1.5D3" gives 1500.
    size_t j = i + 1;
    while (j < n && IsValBlank(text[j])) ++j;
    std::string exp = "e";
    if (j < n && (text[j] == '+' || text[j] == '-')) {
      exp.push_back(text[j]);
      ++j;
    }
    bool anyExp = false;
    for (; j < n; ++j) {
      if (IsValBlank(text[j])) continue;
      if (text[j] < '0' || text[j] > '9') break;
      exp.push_back(text[j]);
      anyExp = true;
    }
    if (anyExp) digits += exp;
  }
  const double v = std::strtod(digits.c_str(), nullptr);
  // strtod returns infinity for a value beyond the range of double, such as "1e400"; that is
  // raised as an overflow instead of being passed on.
  if (std::isinf(v)) RaiseError(kErrOverflow);
  return v;
}

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. CLng, CInt and CByte all round
// through here.
double RoundHalfEven(double x) {
  // The default floating-point rounding mode is round-half-to-even; the program never changes it.
  return std::nearbyint(x);
}

int32_t CLng(double x) {
  const double r = RoundHalfEven(x);
  // The range is tested after rounding and before the cast, because casting an out-of-range double
  // to an integer is undefined. Written as a negated "in range" test, it also catches NaN, for
  // which each comparison is false.
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) RaiseError(kErrOverflow);
  return static_cast<int32_t>(r);
}

int16_t CInt(double x) {
  const double r = RoundHalfEven(x);
  // Rounding comes first, so 32767.4 is accepted as 32767, while 32767.5 rounds to 32768 and
  // overflows.
  if (!(r >= -32768.0 && r <= 32767.0)) RaiseError(kErrOverflow);
  return static_cast<int16_t>(r);
}

uint8_t CByte(double x) {
  const double r = RoundHalfEven(x);
  // A small negative value can still pass: -0.5 rounds to negative zero, which is not below 0, and
  // gives 0.
  if (!(r >= 0.0 && r <= 255.0)) RaiseError(kErrOverflow);
  return static_cast<uint8_t>(r);
}

float CSng(double x) {
  if (std::isnan(x)) RaiseError(kErrOverflow);
  // Only finite values too large for a float overflow here; an infinity that is already in x is
  // carried through unchanged.
  if (std::isfinite(x) && std::fabs(x) > static_cast<double>(FLT_MAX)) RaiseError(kErrOverflow);
  return static_cast<float>(x);
}

double Int(double x) { return std::floor(x); }
double Fix(double x) { return std::trunc(x); }

int32_t DivL(int32_t a, int32_t b) {
  if (b == 0) RaiseError(kErrDivisionByZero);
  // The quotient 2147483648 does not fit in int32_t, and the division would be undefined
  // behaviour.
  if (a == std::numeric_limits<int32_t>::min() && b == -1) RaiseError(kErrOverflow);
  return a / b;
}
int32_t ModL(int32_t a, int32_t b) {
  if (b == 0) RaiseError(kErrDivisionByZero);
  // The remainder by -1 is 0 for any a; returning early avoids the undefined case of the smallest
  // int32_t. Otherwise the sign follows a, so -7 and 3 give -1.
  if (b == -1) return 0;
  return a % b;
}

namespace {
// Parses a whole number text (surrounding blanks allowed); false when it is not one.
bool ParseStrictNumber(std::string_view text, double& out) {
  std::string t = Trim(text);
  while (!t.empty() && (t.back() == '\t')) t.pop_back();
  if (t.empty()) return false;
  if (t.size() > 2 && t[0] == '&' && (t[1] == 'H' || t[1] == 'h')) {
    for (size_t k = 2; k < t.size(); ++k)
      if (!std::isxdigit(static_cast<unsigned char>(t[k]))) return false;
    // Val applies its own width rule to the hex digits, so "&HFFFF" is numeric with the value -1.
    out = Val(t);
    return true;
  }
  size_t i = 0;
  if (t[i] == '+' || t[i] == '-') ++i;
  bool any = false, point = false;
  for (; i < t.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(t[i]))) any = true;
    else if (t[i] == '.' && !point) point = true;
    else break;
  }
  if (!any) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    bool anyExp = false;
    for (; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i) anyExp = true;
    // An exponent marker must be followed by digits: "5e" is not a number here, although Val reads
    // it as 5.
    if (!anyExp) return false;
  }
  if (i != t.size()) return false;
  out = std::strtod(t.c_str(), nullptr);
  // A text of the right shape but beyond the range of double, such as "1e400", is refused as well,
  // so CDbl reports it as a type mismatch rather than an overflow.
  return std::isfinite(out);
}
}  // namespace

bool IsNumeric(std::string_view text) {
  double d;
  return ParseStrictNumber(text, d);
}

double CDbl(std::string_view text) {
  double d;
  if (!ParseStrictNumber(text, d)) RaiseError(kErrTypeMismatch);
  return d;
}

std::string FormatNumber(double x) {
  // Negative zero equals 0 as well, so it prints as "0" and not as "-0".
  if (x == 0) return "0";
  char buf[64];
  // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 prints as "0.3".
  std::snprintf(buf, sizeof buf, "%.15G", x);
  std::string s = buf;
  // "%G" already drops trailing zeros; the exponent keeps at least two digits ("1E+15").
  return s;
}

// Rounds in decimal before printing, so that printf has no tie left to decide. For 1.005 and two
// decimals the product is slightly below 100.5; the nudge lifts it over, std::round gives 101 and
// the text is "1.01".
std::string FormatFixed(double x, int decimals) {
  if (decimals < 0) decimals = 0;
  const double p = std::pow(10.0, decimals);
  double scaled = x * p;
  // Halves away from zero, with a nudge for values that are a half in decimal but not in binary.
  scaled = std::round(scaled + (scaled >= 0 ? 1e-9 : -1e-9));
  double r = scaled / p;
  if (r == 0) r = 0;  // no "-0.00"
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, r);
  return buf;
}

// ---- text ------------------------------------------------------------------------------

std::string LCase(std::string_view s) {
  std::string r(s);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes above 127 have where char is signed.
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}
std::string UCase(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}
std::string LTrim(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return std::string(s.substr(i));
}
std::string RTrim(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return std::string(s.substr(0, n));
}
// Only the space character is removed; tabs and line breaks stay.
std::string Trim(std::string_view s) { return RTrim(LTrim(s)); }

bool IEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}
bool IStartsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && IEquals(s.substr(0, prefix.size()), prefix);
}

// Returns a 1-based position, or 0 when nothing is found: looking for "c" in "abc" gives 3. A
// start one past the end is still accepted, and there an empty search text is found at start
// itself.
int InStr(std::string_view s, std::string_view what, int start, bool ignoreCase) {
  if (start < 1) RaiseError(kErrInvalidCall);
  if (static_cast<size_t>(start) > s.size() + 1) return 0;
  if (what.empty()) return start;
  for (size_t i = static_cast<size_t>(start - 1); i + what.size() <= s.size(); ++i) {
    const std::string_view part = s.substr(i, what.size());
    if (ignoreCase ? IEquals(part, what) : part == what) return static_cast<int>(i + 1);
  }
  return 0;
}

std::string Left(std::string_view s, int n) {
  if (n < 0) RaiseError(kErrInvalidCall);
  // substr cuts an oversized count down to the text length, so asking for too many characters
  // returns the whole text.
  return std::string(s.substr(0, static_cast<size_t>(n)));
}
std::string Right(std::string_view s, int n) {
  if (n < 0) RaiseError(kErrInvalidCall);
  if (static_cast<size_t>(n) >= s.size()) return std::string(s);
  return std::string(s.substr(s.size() - static_cast<size_t>(n)));
}
std::string Mid(std::string_view s, int start1, int n) {
  if (start1 < 1) RaiseError(kErrInvalidCall);
  // Must come before substr, which throws when the starting position lies beyond the end.
  if (static_cast<size_t>(start1) > s.size()) return {};
  const auto from = static_cast<size_t>(start1 - 1);
  // A negative count means everything up to the end of the text.
  if (n < 0) return std::string(s.substr(from));
  return std::string(s.substr(from, static_cast<size_t>(n)));
}

// ---- dates -----------------------------------------------------------------------------

namespace {
constexpr int64_t kEpochOffset = 25569;  // days from 1899-12-30 to 1970-01-01

// Counts days from 1970-01-01 in the Gregorian calendar, with years that start in March so that
// the leap day falls at the year's end. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306
// and doe 135080; 4 * 146097 + 135080 - 719468 is 0. The day should belong to the month, as the
// caller ensures.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Reverses DaysFromCivil. The month index mp counts from March = 0, so 10 and 11 are January and
// February, and the year is raised by one for them at the end.
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

// Date values below 0 keep the time of day as a positive fraction after the day: turn them
// into a straight time line and back.
double ToLinear(double date) {
  // Adding a quarter day to a negative serial must move forward in time, which the stored form
  // does not do. -1.25 means day -1 at 06:00 and becomes -0.75 here; FromLinear takes the floor -1
  // and the time 0.25 and gives -1.25 back.
  if (date >= 0) return date;
  const double day = std::trunc(date);
  return day + std::fabs(date - day);
}
double FromLinear(double linear) {
  const double day = std::floor(linear);
  const double time = linear - day;
  if (day >= 0) return day + time;
  return day - time;
}

constexpr double kMinDate = -657434.0;  // 1 Jan 100
constexpr double kMaxDate = 2958465.99999999;  // 31 Dec 9999

// Entry 0 is empty in these tables so that month numbers and Weekday results, which start at 1,
// can be used as the index directly.
const char* const kMonthShort[] = {"", "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kMonthLong[] = {"", "January", "February", "March", "April", "May", "June",
                                  "July", "August", "September", "October", "November", "December"};
const char* const kDayShort[] = {"", "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kDayLong[] = {"", "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
}  // namespace

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // An impossible month has 0 days, and the table is never read out of bounds.
  if (month < 1 || month > 12) return 0;
  if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
  return kDays[month - 1];
}

// Accepts months and days outside their usual range and rolls them over. Years 0 to 29 mean 2000
// to 2029, and 30 to 99 mean 1930 to 1999.
double DateSerial(int year, int month, int day) {
  if (year >= 0 && year < 30) year += 2000;
  else if (year >= 30 && year < 100) year += 1900;
  int64_t y = year;
  int64_t m = static_cast<int64_t>(month) - 1;
  // Floor division carries whole years out of the month. Month 14 of 2023 has m = 13, which gives
  // February 2024; month 0 has m = -1, which gives December of the year before.
  y += (m >= 0 ? m / 12 : (m - 11) / 12);
  m = ((m % 12) + 12) % 12;
  // The day is added to the first of the month as a plain offset, so day 0 of March 2024 is 29
  // February 2024.
  const int64_t days = DaysFromCivil(y, static_cast<unsigned>(m + 1), 1) + kEpochOffset + (int64_t{day} - 1);
  const double d = static_cast<double>(days);
  if (!(d >= kMinDate && d <= kMaxDate)) RaiseError(kErrInvalidCall);
  return d;
}

double TimeSerial(int hour, int minute, int second) {
  // The parts are summed without range checks: 90 minutes give 5400 / 86400 = 0.0625, that is
  // 01:30.
  const double secs = static_cast<double>(hour) * 3600.0 + static_cast<double>(minute) * 60.0 + second;
  return FromLinear(secs / 86400.0);
}

// Splits a serial into a whole day on the linear time line and a second from 0 to 86399. For
// infinity or NaN it returns false and leaves both outputs untouched.
bool SplitDay(double date, double& day, int& seconds) {
  if (!std::isfinite(date)) return false;
  double linear = ToLinear(date);
  day = std::floor(linear);
  double secs = std::round((linear - day) * 86400.0);
  // Rounding can reach a full day: 0.999999 is 86399.9 seconds and rounds to 86400. Without the
  // carry, SplitDate would report hour 24 instead of midnight of the next day.
  if (secs >= 86400.0) {
    day += 1;
    secs -= 86400.0;
  }
  seconds = static_cast<int>(secs);
  return true;
}

DateParts SplitDate(double date) {
  DateParts p;
  double day = 0;
  int s = 0;
  if (!SplitDay(date, day, s)) return p;
  CivilFromDays(static_cast<int64_t>(day) - kEpochOffset, p.year, p.month, p.day);
  p.hour = s / 3600;
  p.minute = (s / 60) % 60;
  p.second = s % 60;
  return p;
}

int Year(double date) { return SplitDate(date).year; }
int Month(double date) { return SplitDate(date).month; }
int Day(double date) { return SplitDate(date).day; }
int Hour(double date) { return SplitDate(date).hour; }
int Minute(double date) { return SplitDate(date).minute; }
int Second(double date) { return SplitDate(date).second; }

int Weekday(double date) {
  const DateParts p = SplitDate(date);
  const int64_t days = DaysFromCivil(p.year, static_cast<unsigned>(p.month), static_cast<unsigned>(p.day));
  // 1970-01-01 was a Thursday (5).
  int64_t w = (days + 4) % 7;
  // The remainder is negative before 1970: day -5 gives -1, which becomes 6 and so returns 7, a
  // Saturday.
  if (w < 0) w += 7;
  return static_cast<int>(w) + 1;
}

// Goes through SplitDate instead of cutting off the fraction, so a moment within half a second
// before midnight counts as the next day, in step with TimeOnly and the formatted text.
double DateOnly(double date) {
  const DateParts p = SplitDate(date);
  return static_cast<double>(DaysFromCivil(p.year, static_cast<unsigned>(p.month), static_cast<unsigned>(p.day)) +
                             kEpochOffset);
}
double TimeOnly(double date) {
  const DateParts p = SplitDate(date);
  return (p.hour * 3600.0 + p.minute * 60.0 + p.second) / 86400.0;
}

bool IsValidDateValue(double date) { return std::isfinite(date) && date >= kMinDate && date < kMaxDate + 1; }

double DateAdd(std::string_view interval, double number, double date) {
  const std::string iv = LCase(interval);
  // Fractions of an interval are dropped toward zero: adding 1.9 days adds one.
  const double n = std::trunc(number);
  if (iv == "yyyy" || iv == "q" || iv == "m") {
    const double months = iv == "yyyy" ? n * 12 : iv == "q" ? n * 3 : n;
    if (std::fabs(months) > 120000) RaiseError(kErrInvalidCall);
    const DateParts p = SplitDate(date);
    // Months are counted on one running scale, so year changes need no special case. 31 January
    // 2024 plus one month gives 24289, which splits into y = 2024 and m = 2.
    const int64_t total = int64_t{p.year} * 12 + (p.month - 1) + static_cast<int64_t>(months);
    const int y = static_cast<int>(total >= 0 ? total / 12 : (total - 11) / 12);
    const int m = static_cast<int>(total - int64_t{y} * 12) + 1;
    if (y < 100 || y > 9999) RaiseError(kErrInvalidCall);
    // The day is cut to the length of the target month, so 31 January 2024 plus one month is 29
    // February and does not spill into March.
    const int d = std::min(p.day, DaysInMonth(y, m));
    const double day = static_cast<double>(DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)) + kEpochOffset);
    const double time = (p.hour * 3600.0 + p.minute * 60.0 + p.second) / 86400.0;
    return FromLinear(day + time);
  }
  double addDays;
  if (iv == "y" || iv == "d" || iv == "w") addDays = n;
  else if (iv == "ww") addDays = n * 7;
  else if (iv == "h") addDays = n / 24.0;
  else if (iv == "n") addDays = n / 1440.0;
  else if (iv == "s") addDays = n / 86400.0;
  else RaiseError(kErrInvalidCall);
  // The sum is made on the linear time line because the fraction of a negative serial runs the
  // other way.
  const double r = FromLinear(ToLinear(date) + addDays);
  if (!(r >= kMinDate && r < kMaxDate + 1)) RaiseError(kErrInvalidCall);
  return r;
}

// Counts the calendar boundaries crossed, not the elapsed time, except for "w", which counts full
// weeks. From 31 December to 1 January is one "yyyy"; from a Saturday to the Sunday after it "ww"
// gives 1 and "w" gives 0. The result is negative when date2 is earlier.
int64_t DateDiff(std::string_view interval, double date1, double date2) {
  const std::string iv = LCase(interval);
  const DateParts a = SplitDate(date1), b = SplitDate(date2);
  if (iv == "yyyy") return int64_t{b.year} - a.year;
  if (iv == "q") return (int64_t{b.year} * 4 + (b.month - 1) / 3) - (int64_t{a.year} * 4 + (a.month - 1) / 3);
  if (iv == "m") return (int64_t{b.year} * 12 + b.month) - (int64_t{a.year} * 12 + a.month);
  const auto dayOf = [](const DateParts& p) {
    return DaysFromCivil(p.year, static_cast<unsigned>(p.month), static_cast<unsigned>(p.day));
  };
  const int64_t d1 = dayOf(a), d2 = dayOf(b);
  if (iv == "d" || iv == "y") return d2 - d1;
  if (iv == "w") return (d2 - d1) / 7;
  if (iv == "ww") {
    // Sundays on or before each day: the week boundaries crossed.
    auto sunday = [](int64_t d) {
      int64_t w = (d + 4) % 7;  // 0 = Sunday
      if (w < 0) w += 7;
      return d - w;
    };
    return (sunday(d2) - sunday(d1)) / 7;
  }
  const int64_t s1 = d1 * 86400 + a.hour * 3600 + a.minute * 60 + a.second;
  const int64_t s2 = d2 * 86400 + b.hour * 3600 + b.minute * 60 + b.second;
  // Plain division truncates toward zero and would merge the hours on both sides of 1970 into one.
  // For -1 and 3600 this gives -1, not 0.
  auto floorDiv = [](int64_t x, int64_t y) { return x >= 0 ? x / y : -((-x + y - 1) / y); };
  if (iv == "h") return floorDiv(s2, 3600) - floorDiv(s1, 3600);
  if (iv == "n") return floorDiv(s2, 60) - floorDiv(s1, 60);
  if (iv == "s") return s2 - s1;
  RaiseError(kErrInvalidCall);
}

std::string_view MonthShortName(int month) { return (month >= 1 && month <= 12) ? kMonthShort[month] : ""; }
std::string_view MonthLongName(int month) { return (month >= 1 && month <= 12) ? kMonthLong[month] : ""; }

std::string FormatDateDMY(double date) { return FormatDate(date, "dd-mmm-yyyy"); }

// Walks the pattern and treats a run of the same letter, in either case, as one field whose length
// picks the form: for 5 March, "d" gives 5, "dd" 05, and "mmm" Mar. Other characters are copied as
// they are.
std::string FormatDate(double date, std::string_view pat) {
  const DateParts p = SplitDate(date);
  const int wd = Weekday(date);
  std::string out;
  char buf[16];
  auto two = [&](int v) {
    std::snprintf(buf, sizeof buf, "%02d", v);
    out += buf;
  };
  bool afterHour = false;  // "m" after "h" means minutes
  size_t i = 0;
  auto run = [&](char c) {
    size_t j = i;
    while (j < pat.size() && std::tolower(static_cast<unsigned char>(pat[j])) == c) ++j;
    return j - i;
  };
  // Looked up in advance because the hour is usually written before the walk reaches the marker.
  const bool twelveHour = InStr(pat, "am/pm", 1, true) > 0;
  while (i < pat.size()) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(pat[i])));
    if (c == 'a' && IStartsWith(pat.substr(i), "am/pm")) {
      const bool upper = pat[i] == 'A';
      out += p.hour < 12 ? (upper ? "AM" : "am") : (upper ? "PM" : "pm");
      i += 5;
      continue;
    }
    size_t k = run(c);
    switch (c) {
      case 'd':
        if (k == 1) out += std::to_string(p.day);
        else if (k == 2) two(p.day);
        else if (k == 3) out += kDayShort[wd];
        else out += kDayLong[wd];
        afterHour = false;
        break;
      case 'm':
        // Separators leave afterHour set, so "hh:mm" prints minutes; a run of three or more is
        // still a month name.
        if (afterHour && k <= 2) {
          if (k == 1) out += std::to_string(p.minute);
          else two(p.minute);
        } else if (k == 1) out += std::to_string(p.month);
        else if (k == 2) two(p.month);
        else if (k == 3) out += kMonthShort[p.month];
        else out += kMonthLong[p.month];
        afterHour = false;
        break;
      case 'n':
        if (k == 1) out += std::to_string(p.minute);
        else two(p.minute);
        break;
      case 'y':
        if (k <= 2) two(p.year % 100);
        else out += std::to_string(p.year);
        break;
      case 'h': {
        int h = p.hour;
        if (twelveHour) {
          // Hours 0 and 12 both become 0 here and are then shown as 12.
          h %= 12;
          if (h == 0) h = 12;
        }
        if (k == 1) out += std::to_string(h);
        else two(h);
        afterHour = true;
        break;
      }
      case 's':
        if (k == 1) out += std::to_string(p.second);
        else two(p.second);
        break;
      default:
        out.push_back(pat[i]);
        k = 1;
        break;
    }
    i += k;
  }
  return out;
}

std::string FormatGeneralDate(double date) {
  const DateParts p = SplitDate(date);
  const bool hasTime = p.hour || p.minute || p.second;
  std::string dayText = std::to_string(p.month) + "/" + std::to_string(p.day) + "/" + std::to_string(p.year);
  if (!hasTime) return dayText;
  std::string t = FormatDate(date, "h:nn:ss AM/PM");
  // Day 0 stands for a time without a date, so 0.5 prints as "12:00:00 PM" alone, while 45292.5
  // prints as "1/1/2024 12:00:00 PM".
  if (DateOnly(date) == 0) return t;
  return dayText + " " + t;
}

namespace {
int MonthFromName(std::string_view s) {
  // Three letters are the least that tell the months apart, since "ma" and "ju" fit several.
  // Longer beginnings such as "sept" match too; 0 means no month.
  if (s.size() < 3) return 0;
  for (int m = 1; m <= 12; ++m)
    if (IStartsWith(kMonthLong[m], s) || (s.size() >= 3 && IStartsWith(s, kMonthShort[m]) &&
                                          IStartsWith(kMonthLong[m], s.substr(0, std::min<size_t>(s.size(), 9)))))
      return m;
  return 0;
}

struct Tok {
  bool number;
  std::string text;
  // The number itself, or for a word its month from 1 to 12, with 0 for a word that is no month.
  int value;
};
}  // namespace

// Accepts a date, a time or both, in either order. Failure is reported by returning false, and out
// is written only on success.
bool ParseDate(std::string_view text, double& out) {
  // Split into numbers and words; separators are / - . , blank and ':' for the time part.
  std::vector<Tok> toks;
  std::vector<int> timeParts;
  bool pm = false, am = false;
  std::string t = Trim(text);
  size_t i = 0;
  bool inTime = false;
  while (i < t.size()) {
    const char c = t[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      size_t j = i;
      while (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j]))) ++j;
      // Nine digits are the most that surely fit in an int.
      if (j - i > 9) return false;
      const int v = std::atoi(std::string(t.substr(i, j - i)).c_str());
      // A number belongs to the time if a colon follows it or came before it. In "10:30", the
      // colon marks 10, and inTime carries over to 30; no colon follows that one, so the next
      // number is a date part again.
      if ((j < t.size() && t[j] == ':') || inTime) {
        inTime = true;
        timeParts.push_back(v);
      } else {
        toks.push_back({true, std::string(t.substr(i, j - i)), v});
      }
      i = j;
      if (i < t.size() && t[i] == ':') ++i;
      else inTime = false;
    } else if (std::isalpha(static_cast<unsigned char>(c))) {
      size_t j = i;
      while (j < t.size() && std::isalpha(static_cast<unsigned char>(t[j]))) ++j;
      std::string w = LCase(t.substr(i, j - i));
      if (w == "am" || w == "a") am = true;
      else if (w == "pm" || w == "p") pm = true;
      else toks.push_back({false, w, MonthFromName(w)});
      i = j;
    } else if (c == '/' || c == '-' || c == '.' || c == ',' || c == ' ' || c == '\t') {
      ++i;
    } else {
      return false;
    }
  }
  int y = 0, m = 0, d = 0;
  bool haveDate = false;
  if (toks.size() == 3) {
    const Tok &a = toks[0], &b = toks[1], &c = toks[2];
    if (a.number && b.number && c.number) {
      // Four digits in front mean the year comes first; otherwise the month does, so "5/6/2024" is
      // 6 May.
      if (a.text.size() == 4) { y = a.value; m = b.value; d = c.value; }  // yyyy-mm-dd
      else { m = a.value; d = b.value; y = c.value; }                   // m/d/yyyy
    } else if (a.number && !b.number && c.number) {
      d = a.value; m = b.value; y = c.value;  // d-mmm-yyyy
    } else if (!a.number && b.number && c.number) {
      m = a.value; d = b.value; y = c.value;  // mmm d, yyyy
    } else {
      return false;
    }
    // Rejects a word that MonthFromName did not recognise, as well as a month written as 0.
    if (m == 0) return false;
    // Follows the same window as DateSerial: "1/2/29" is in 2029 and "1/2/30" in 1930. After a
    // four-digit first number the last one is the day, so the year is left alone.
    if (c.number && c.text.size() <= 2 && !(a.number && a.text.size() == 4)) y = y < 30 ? 2000 + y : 1900 + y;
    haveDate = true;
  } else if (!toks.empty()) {
    return false;
  }
  if (haveDate) {
    // Has to run before DateSerial, which would turn 31 February into a day in March, or raise an
    // error for a year out of range, instead of failing here.
    if (m < 1 || m > 12 || d < 1 || y < 100 || y > 9999 || d > DaysInMonth(y, m)) return false;
  }
  double time = 0;
  if (!timeParts.empty()) {
    if (timeParts.size() > 3) return false;
    int h = timeParts[0], mi = timeParts.size() > 1 ? timeParts[1] : 0, s = timeParts.size() > 2 ? timeParts[2] : 0;
    // 12 pm stays 12 and 12 am becomes 0; the other pm hours move up by 12.
    if (pm && h < 12) h += 12;
    if (am && h == 12) h = 0;
    if (h > 23 || mi > 59 || s > 59) return false;
    time = (h * 3600.0 + mi * 60.0 + s) / 86400.0;
  } else if (!haveDate) {
    return false;
  }
  double day = haveDate ? DateSerial(y, m, d) : 0;
  // Before the epoch the time must be folded into the stored form: 29 December 1899 at 06:00 is -1
  // + 0.25 = -0.75 and is returned as -1.25.
  out = FromLinear(day + time);
  return true;
}

}  // namespace vantaro
