/*
 * Holds the number, rounding, formatting and date functions to Visual Basic's rules, largely
 * through tables of inputs and expected results. Failures go through ErrorOf, which turns a thrown
 * VbError into a number that can be compared like any other result. One test has no expected
 * values and instead sets two number parsers against each other on fixed and generated texts.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/vb.h"
#include "common/vb_error.h"

using namespace vantaro;

namespace {
// Returns 0 when nothing is thrown. Exceptions of other types are not caught here and so fail the
// test.
int ErrorOf(auto&& f) {
  try {
    f();
  } catch (const VbError& e) {
    return e.number();
  }
  return 0;
}
}  // namespace

TEST(Val, ReadsLeadingNumber) {
  // Blanks are skipped even between digits, so 1 2 3 gives 123, and reading stops at the first
  // character that cannot continue the number, as the comma in 12,5. An exponent without digits is
  // ignored. Four hex digits form a signed 16-bit value: &HFFFF is 65535 - 65536 = -1.
  struct Case { const char* text; double value; } cases[] = {
      {"", 0}, {"abc", 0}, {"  12.5xyz", 12.5}, {"\t-3", -3}, {"+7", 7}, {"1.2.3", 1.2},
      {"1e3", 1000}, {"2.5E-2", 0.025}, {"1e", 1}, {"1 2 3", 123}, {".5", 0.5}, {"-", 0},
      {"&HFF", 255}, {"&HFFFF", -1}, {"12,5", 12},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Val(c.text), c.value) << c.text;
}

// Val's shortcut for plain decimals gives the bits (and the errors) of the general path.
TEST(Val, ShortcutGivesTheBitsOfTheGeneralPath) {
  // Compares bytes because == would call 0 and -0 equal. When both calls throw, both results stay
  // 0, so the error numbers decide.
  const auto same = [](std::string_view t) {
    double fast = 0, literal = 0;
    const int e1 = ErrorOf([&] { fast = Val(t); }), e2 = ErrorOf([&] { literal = ValLiteral(t); });
    return e1 == e2 && std::memcmp(&fast, &literal, sizeof fast) == 0;
  };
  // Among these are texts at the edge of 15 and 16 digits, and 9007199254740993, which is 2^53 + 1
  // and has no exact double.
  const std::string adversarial[] = {
      "-0", "+0", "-0.0", "0.1", "0.3", "2.675", "1.005", "123456789012345", "1234567890123456",
      "999999999999999", "99999999999999.9", ".000000000000001", "0.0000000000000001", "000000000000000001.5",
      "9007199254740993", "214748.3647", "214748.36475", "-214748.3648", "3250.25", "12,5", "1.2.3",
      "5.", ".", "-.5", "- 5", "5 .5", "1e5", "1d2", "1E", "&H10", "  \t 42", "42 ", "42x", "0x10",
      "1." + std::string(14, '9'), std::string(15, '9') + ".5", "4503599627370497.5", "0.30000000000000004",
  };
  for (const std::string& t : adversarial) EXPECT_TRUE(same(t)) << t;
  // A fixed seed gives the same texts on every run, so a failure can be repeated. The shift drops
  // the low bits, the least random ones in this kind of generator.
  uint64_t r = 18;
  const auto next = [&] { return (r = r * 6364136223846793005ull + 1442695040888963407ull) >> 33; };
  const char alphabet[] = "0123456789012345678901234567890123456789....--++  \teEdD&Hx,";
  for (int k = 0; k < 200000; ++k) {
    std::string t(next() % 22, ' ');
    // The array's size counts the closing null character, hence the minus one.
    for (char& c : t) c = alphabet[next() % (sizeof alphabet - 1)];
    if (k % 2) {  // mostly plain decimals, as price files hold them
      t = std::to_string(next() % 100000000);
      // Puts the point 0 to 8 places from the end, but never before the start: 1234 becomes 12.34
      // for a draw of 2 and .1234 for a draw of 8.
      const size_t point = t.size() - std::min<size_t>(t.size(), next() % 9);
      t.insert(t.begin() + static_cast<std::ptrdiff_t>(point), '.');
      if (k % 3 == 0) t.insert(0, 1, '-');
    }
    ASSERT_TRUE(same(t)) << t;
  }
}

TEST(Rounding, HalfToEvenWithOverflow) {
  // The lowest value is written as a subtraction because 2147483648 does not fit an int before the
  // minus sign is applied.
  struct Case { double in; int32_t out; } cases[] = {
      {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4999, 2}, {2.5001, 3},
      {2147483647.0, 2147483647}, {-2147483648.0, -2147483647 - 1},
  };
  for (const auto& c : cases) EXPECT_EQ(CLng(c.in), c.out) << c.in;
  EXPECT_EQ(ErrorOf([] { CLng(2147483647.5); }), kErrOverflow);  // rounds to 2^31
  EXPECT_EQ(ErrorOf([] { CLng(-2147483649.0); }), kErrOverflow);
  // The tie goes to the even 32768, one above the largest CInt result, whereas 32766.5 goes down
  // to the even 32766.
  EXPECT_EQ(ErrorOf([] { CInt(32767.5); }), kErrOverflow);
  EXPECT_EQ(CInt(32766.5), 32766);
  EXPECT_EQ(ErrorOf([] { CSng(1e39); }), kErrOverflow);
  EXPECT_EQ(ErrorOf([] { CDbl("12a"); }), kErrTypeMismatch);
  EXPECT_EQ(ErrorOf([] { DivL(1, 0); }), kErrDivisionByZero);
  EXPECT_EQ(ErrorOf([] { AddL(2147483647, 1); }), kErrOverflow);
}

TEST(FormatNumber, GeneralForm) {
  // Fifteen significant digits are kept. The exponent form starts at 1E+15 on the large side, and
  // on the small side between 0.0001 and 0.00001.
  struct Case { double in; const char* out; } cases[] = {
      {0, "0"}, {1, "1"}, {-2.5, "-2.5"}, {0.1, "0.1"}, {123456789012345.0, "123456789012345"},
      {1e15, "1E+15"}, {0.0001, "0.0001"}, {0.00001, "1E-05"}, {1.0 / 3, "0.333333333333333"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.in), c.out) << c.in;
  EXPECT_EQ(FormatFixed(2.345, 2), "2.35");
  // A value that rounds to zero loses its minus sign.
  EXPECT_EQ(FormatFixed(-0.001, 2), "0.00");
}

TEST(Dates, SerialsAndCarries) {
  // Serials count days from 30 December 1899, so 1 January 1900 is 2.
  EXPECT_EQ(DateSerial(1899, 12, 30), 0);
  EXPECT_EQ(DateSerial(1900, 1, 1), 2);
  EXPECT_EQ(DateSerial(2000, 1, 1), 36526);
  EXPECT_EQ(DateSerial(2015, 13, 1), DateSerial(2016, 1, 1));   // month 13
  EXPECT_EQ(DateSerial(2016, 0, 15), DateSerial(2015, 12, 15));  // month 0
  EXPECT_EQ(DateSerial(2016, 3, 0), DateSerial(2016, 2, 29));    // day 0
  // Month 0 is December of the year before, so month -1 is November.
  EXPECT_EQ(DateSerial(2016, -1, 1), DateSerial(2015, 11, 1));
  EXPECT_EQ(DateSerial(98, 1, 1), DateSerial(1998, 1, 1));
  EXPECT_DOUBLE_EQ(TimeSerial(25, 0, 0), 1 + 1.0 / 24);
  const DateParts p = SplitDate(DateSerial(2016, 1, 4) + TimeSerial(13, 45, 0));
  EXPECT_EQ(p.year, 2016);
  EXPECT_EQ(p.month, 1);
  EXPECT_EQ(p.day, 4);
  EXPECT_EQ(p.hour, 13);
  EXPECT_EQ(p.minute, 45);
  EXPECT_EQ(Weekday(DateSerial(2016, 1, 3)), 1);  // a Sunday
  EXPECT_EQ(FormatDateDMY(0), "30-Dec-1899");
  EXPECT_EQ(FormatDateDMY(DateSerial(2016, 1, 4)), "04-Jan-2016");
}

TEST(Dates, AddAndDiff) {
  const double jan31 = DateSerial(2016, 1, 31);
  // A day that the target month lacks becomes that month's last day: 31 January plus a month is 29
  // February in 2016.
  EXPECT_EQ(DateAdd("m", 1, jan31), DateSerial(2016, 2, 29));
  EXPECT_EQ(DateAdd("yyyy", 1, DateSerial(2016, 2, 29)), DateSerial(2017, 2, 28));
  EXPECT_EQ(DateAdd("q", -1, jan31), DateSerial(2015, 10, 31));
  EXPECT_EQ(DateAdd("ww", 2, jan31), jan31 + 14);
  EXPECT_NEAR(DateAdd("n", 90, jan31), jan31 + 1.5 / 24, 1e-9);
  // Differences count boundaries crossed, not time elapsed: one minute from 0:59 to 1:00 is an
  // hour, and one day over New Year is a year. Here ww counts the Sundays reached after the start,
  // while w counts spans of seven days.
  struct Case { const char* iv; double a, b; int64_t diff; } cases[] = {
      {"d", DateSerial(1999, 12, 31), DateSerial(2000, 1, 3), 3},
      {"ww", DateSerial(1999, 12, 31), DateSerial(2000, 1, 3), 1},  // Sunday 2 Jan crossed
      {"ww", DateSerial(2016, 1, 3), DateSerial(2016, 1, 9), 0},    // Sunday to Saturday
      {"w", DateSerial(2016, 1, 3), DateSerial(2016, 1, 10), 1},
      {"m", DateSerial(1999, 12, 31), DateSerial(2000, 1, 1), 1},
      {"q", DateSerial(1999, 12, 31), DateSerial(2000, 1, 1), 1},
      {"yyyy", DateSerial(1999, 12, 31), DateSerial(2000, 1, 1), 1},
      {"h", DateSerial(2000, 1, 1) + TimeSerial(0, 59, 0), DateSerial(2000, 1, 1) + TimeSerial(1, 0, 0), 1},
      {"n", DateSerial(2000, 1, 1), DateSerial(2000, 1, 2), 1440},
      {"d", DateSerial(2000, 1, 2), DateSerial(2000, 1, 1), -1},
  };
  for (const auto& c : cases) EXPECT_EQ(DateDiff(c.iv, c.a, c.b), c.diff) << c.iv;
  EXPECT_EQ(ErrorOf([] { DateAdd("x", 1, 0); }), kErrInvalidCall);
}

TEST(Dates, ParseCommonForms) {
  double d = 0;
  // With slashes the month comes first, so this is 4 January.
  ASSERT_TRUE(ParseDate("1/4/2016", d));
  EXPECT_EQ(d, DateSerial(2016, 1, 4));
  ASSERT_TRUE(ParseDate("2016-01-04", d));
  EXPECT_EQ(d, DateSerial(2016, 1, 4));
  ASSERT_TRUE(ParseDate("04-Jan-2016", d));
  EXPECT_EQ(d, DateSerial(2016, 1, 4));
  ASSERT_TRUE(ParseDate("1/4/2016 1:30 PM", d));
  EXPECT_NEAR(d, DateSerial(2016, 1, 4) + TimeSerial(13, 30, 0), 1e-9);
  // Unlike DateSerial, which carries surplus days over, parsing refuses a day that the month does
  // not have.
  EXPECT_FALSE(ParseDate("2/30/2016", d));
  EXPECT_FALSE(ParseDate("hello", d));
  EXPECT_FALSE(ParseDate("", d));
}
