#include <gtest/gtest.h>

#include "dateaxis/interval_width.h"
#include "fixtures.h"

namespace vantaro::dateaxis {
namespace {
using namespace test;

// First visible bar on Friday 31 Dec 1999, last on Monday 3 Jan 2000, End - Start = 2.
TEST(DGXXXWidth, CountsBoundariesNotElapsedTime) {
  const std::vector<double> d = {At(1999, 12, 30), At(1999, 12, 31), At(2000, 1, 1), At(2000, 1, 3)};
  const PPV ppv = MakePPV("d", 1, 3);
  struct Case { const char* code; int n; float width; } cases[] = {
      {"yyyy", 1, 2.0f},   {"yyyy", 10, 20.0f},  {"yyyy", 100, 200.0f},
      {"q", 1, 2.0f},      {"m", 1, 2.0f},       {"ww", 1, 2.0f},  // one Sunday: 2 January
      {"d", 1, static_cast<float>(2.0 / 3)},     {"h", 1, static_cast<float>(2.0 / 72)},
      {"n", 1, static_cast<float>(2.0 / 4320)},  {"n", 5, static_cast<float>(2.0 / 4320 * 5)},
      {"n", 15, static_cast<float>(2.0 / 4320 * 15)},
  };
  for (const auto& c : cases) EXPECT_EQ(DGXXXWidth(c.code, c.n, ppv, d), c.width) << c.code << " " << c.n;

  const IntervalWidths w = ComputeIntervalWidths(ppv, d);
  EXPECT_EQ(w.year, 2.0f);
  EXPECT_EQ(w.decade, 20.0f);
  EXPECT_EQ(w.century, 200.0f);
}

// Weeks count the Sundays after the first date up to and including the last one.
TEST(DGXXXWidth, WeeksCountTheSundaysAfterTheFirstDate) {
  struct Case { double from, to; float width; } cases[] = {
      {At(2000, 1, 2), At(2000, 1, 9), 1.0f},             // Sunday to Sunday: one
      {At(2000, 1, 2), At(2000, 1, 8, 23, 59), kWholeWindowWidth},  // Sunday to Saturday: none
      {At(2000, 1, 1, 23, 59), At(2000, 1, 2), 1.0f},     // Saturday night to Sunday midnight
      {At(1899, 12, 30), At(1900, 1, 14), static_cast<float>(1.0 / 3)},  // Saturday to Sunday: three, over 1900
  };
  for (const auto& c : cases) {
    const std::vector<double> d = {c.from - 1, c.from, c.to};
    EXPECT_EQ(DGXXXWidth("ww", 1, MakePPV("d", 1, 2), d), c.width) << c.from << " to " << c.to;
  }
}

TEST(DGXXXWidth, OnePeriodIsTwoToThe31AndErrorsAreZero) {
  const std::vector<double> d = {At(2020, 5, 4, 9), At(2020, 5, 4, 10), At(2020, 5, 4, 10, 20), At(2020, 5, 4, 10, 40)};
  const PPV inHour = MakePPV("n", 1, 3);
  for (const char* code : {"h", "d", "ww", "m", "q", "yyyy"}) EXPECT_EQ(DGXXXWidth(code, 1, inHour, d), kWholeWindowWidth) << code;
  EXPECT_EQ(DGXXXWidth("yyyy", 100, inHour, d), 2147483648.0f);
  EXPECT_EQ(DGXXXWidth("n", 1, inHour, d), static_cast<float>(2.0 / 40));

  struct Bad { const char* why; PPV ppv; const char* code; } bad[] = {
      {"last bar beyond the dates", MakePPV("n", 1, 4), "d"},
      {"first bar below element 0", MakePPV("n", -1, 2), "d"},
      {"unknown code", MakePPV("n", 1, 3), "x"},
      {"zoom not a number", MakePPV("n", "abc", 3), "d"},
  };
  for (const auto& b : bad) EXPECT_EQ(DGXXXWidth(b.code, 1, b.ppv, d), 0.0f) << b.why;
}

}  // namespace
}  // namespace vantaro::dateaxis
