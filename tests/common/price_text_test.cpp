#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/price_text.h"

using namespace vantaro;

namespace {
PPV Prices(Variant divisor, Variant denominator) {
  PPV ppv;
  ppv[PPVPriceDivisor] = divisor;
  ppv[PPVNonDecimal] = denominator;
  return ppv;
}
}  // namespace

TEST(FormatNonDecimal, DecimalAndFractionTable) {
  struct Case {
    Variant divisor, denominator;
    double value;
    const char* text;
  } cases[] = {
      // decimal: no zero before the point, sign before the magnitude; a stored -1 is a price too
      {10000, 0, 12345, "1.2345"}, {10000, 0, 5000, ".5"}, {10000, 0, -12345, "-1.2345"}, {10000, 0, -5000, "-.5"},
      {10000, 0, -1, "-.0001"}, {100, 0, -1, "-.01"}, {1, 0, -1, "-1"}, {100, 8, -1, "-0^0"}, {0, 0, -1, "0"},
      {10000, 0, 0, "0"}, {100, 0, 12345.5, "123.455"},
      {100, 0, 2000000, "20000"}, {100000, 0, 1, "1E-05"},
      // each denominator; halves of the numerator go up
      {10000, 2, 15000, "1^1"}, {10000, 4, 17500, "1^3"}, {10000, 8, 12500, "1^2"}, {10000, 16, 10625, "1^01"},
      {10000, 32, 10312, "1^01"}, {10000, 32, 15000, "1^16"}, {10000, 32, 10000, "1^00"}, {100000, 64, 115625, "1^10"},
      {10000, 8, 10625, "1^1"},
      // carry when the numerator reaches the denominator
      {10000, 8, 19999, "2^0"}, {10000, 64, 19999, "2^00"}, {10000, 2, 17500, "2^0"},
      // negatives and texts read as numbers
      {10000, 8, -12500, "-1^2"}, {"100", "4", 1225, "12^1"}, {Variant(), 0, 5, "0"},
      // failures give "0"
      {0, 0, 12345, "0"}, {0, 8, 12345, "0"}, {"abc", 0, 100, "0"}, {100, "x", 100, "0"},
      {100, 0, std::numeric_limits<double>::infinity(), "0"}, {100, 8, std::nan(""), "0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Globals::FormatNonDecimal(Prices(c.divisor, c.denominator), c.value), c.text)
        << c.divisor.Text() << " " << c.denominator.Text() << " " << c.value;
  }
}

TEST(CommaToPoint, FirstCommaOnlyInTheCallersText) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"1,234,5", "1.234,5"}, {"12.5", "12.5"}, {"", ""}, {",", "."}};
  for (const auto& c : cases) {
    std::string text = c.in;
    EXPECT_EQ(Globals::CommaToPoint(text), c.out);
    EXPECT_EQ(text, c.out);
  }
}
