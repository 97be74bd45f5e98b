/*
 * Checks the small decoders that turn stored numbers and texts into prices, dates and times, then
 * how a data file is opened. Stored four-byte numbers become singles, a single becomes its display
 * text, and that text becomes a date or time. A direct path from single to date must give the same
 * answer as the path through text. The date and time tests share a fixture whose recorder must
 * stay free of errors even when a text is nonsense.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "common/vb.h"
#include "data/load_routines.h"
#include "data/readers/reader_frame.h"
#include "fixtures.h"
#include "test_support.h"

namespace vantaro {
namespace {

using LoadRoutines::MBFToSingle;

// With the sign bit aside, the value is (1 + low 23 bits / 2^23) * 2^(last byte - 129). For 00 00
// 40 82 the fraction is 0.5 and the power is 130 - 129 = 1, so 1.5 * 2 = 3.
TEST(MBFToSingle, DecodesTheTableOfBytes) {
  struct Case {
    uint8_t b[4];
    double want;
  } cases[] = {
      {{0x00, 0x00, 0x00, 0x81}, 1},
      {{0x00, 0x00, 0x00, 0x82}, 2},
      {{0x00, 0x00, 0x40, 0x82}, 3},
      {{0x00, 0x00, 0xC0, 0x82}, -3},          // the sign bit counts: back-adjusted futures
      {{0xCD, 0x0C, 0x99, 0x8A}, -612.2},      // a lumber series' low
      {{0x00, 0x00, 0x00, 0xA0}, 0},           // 2^31 is past the limit
      {{0x00, 0x00, 0x80, 0xA0}, -2147483648.0},  // -2^31 still fits
      {{0x01, 0x00, 0x80, 0xA0}, 0},           // beyond it does not
      {{0x00, 0x00, 0x00, 0x80}, 0.5},
      {{0x00, 0x00, 0x20, 0x84}, 10},          // 8 * 1.25
      {{0xFF, 0xFF, 0x7F, 0x9F}, 2147483520},  // the largest value below 2^31
  };
  for (const auto& c : cases) EXPECT_EQ(MBFToSingle(c.b), static_cast<float>(c.want)) << c.want;
}

TEST(MBFToSingle, ZeroBytesGiveATinyPositiveValueThatActsAsZero) {
  const uint8_t zero[4] = {0, 0, 0, 0};
  const float x = MBFToSingle(zero);
  EXPECT_GT(x, 0.0f);
  EXPECT_NEAR(x, 1.469e-39, 1e-41);
  // The leftover is 2^-129, so scaling a price by 10000 still rounds to 0, and its text gives the
  // zero date rather than a real day.
  EXPECT_EQ(CLng(static_cast<double>(x * 10000.0f)), 0);
  EXPECT_EQ(LoadRoutines::YYMMDDToDate(readers::FormatSingle(x)), 0);
}

// Negative values only: the sign bit is set in every case, so the limit that matters is -2^31,
// which is itself kept while anything below it becomes 0.
TEST(MBFToSingle, EveryExponentByteFollowsTheFormula) {
  for (int b4 = 0; b4 < 256; ++b4)
    for (uint32_t bits : {0u, 1u, 0x400000u, 0x7FFFFFu, 0x123456u}) {
      const uint8_t b[4] = {static_cast<uint8_t>(bits & 0xFF), static_cast<uint8_t>((bits >> 8) & 0xFF),
                            static_cast<uint8_t>(((bits >> 16) & 0x7F) | 0x80), static_cast<uint8_t>(b4)};
      const auto x = -static_cast<float>(std::ldexp(1.0 + bits / 8388608.0, b4 - 129));  // sign bit set
      const float want = static_cast<double>(x) < -2147483648.0 ? 0.0f : x;
      EXPECT_EQ(MBFToSingle(b), want) << b4 << " " << bits;
    }
}

// Equality is exact because both formats hold 24 significant bits, so no value here may lose a
// digit on the way.
TEST(MBFToSingle, RoundTripsTheFixtureEncoder) {
  for (float x : {0.0001f, 0.5f, 1.0f, 12.3456f, 3.2767f, 990105.0f, 1e9f, 1234567.0f, 0.015625f, -3.0f,
                  -612.2f, -0.0001f, 9999.75f, 1120315.0f}) {
    const auto b = fixtures::SingleToMBF(x);
    EXPECT_EQ(MBFToSingle(b.data()), x) << x;
  }
}

// At most seven significant digits are kept. 10000000 turns to exponent form, which the date
// decoder then sees as text, not as eight digits.
TEST(FormatSingle, WritesTheDisplayTextOfASingle) {
  struct Case {
    float x;
    const char* text;
  } cases[] = {{990105, "990105"}, {90105, "90105"}, {1000105, "1000105"}, {10000000, "1E+07"},
               {12345678, "1.234568E+07"}, {0.5f, "0.5"}, {12.3456f, "12.3456"}, {0, "0"}};
  for (const auto& c : cases) EXPECT_EQ(readers::FormatSingle(c.x), c.text);
}

class DecoderTest : public ::testing::Test {
 protected:
  vantaro::testing::Recorder rec;
};

// Out-of-range parts carry as in DateSerial: month 13 of 1999 is January 2000, and day 0 of
// January is 31 December. An empty text reads as year 2000, month 0, day 0, hence 30 November
// 1999. In "A05-Jan-1999" the month counts as 0, which gives December 1998.
TEST_F(DecoderTest, YYMMDDTextsAndTheirCarries) {
  struct Case {
    const char* text;
    int y, m, d;  // 0 for the zero date
  } cases[] = {
      {"990105", 1999, 1, 5},   {"050105", 2005, 1, 5},   {"90105", 2009, 1, 5},
      {"1000105", 2000, 1, 5},  {"1120315", 2012, 3, 15}, {"0990105", 1999, 1, 5},
      {"1991301", 2100, 1, 1},  {"10001.5", 0, 0, 0},     {"11203150", 0, 0, 0},
      {"991301", 2000, 1, 1},   {"990100", 1998, 12, 31},
      {"990230", 1999, 3, 2},   {"A05/12/98", 1998, 12, 5}, {"A05-12-98", 1998, 12, 5},
      {"A05-Jan-1999", 1998, 12, 5}, {"a5/12/98", 1998, 12, 5}, {"A0512", 0, 0, 0},
      {"290101", 2029, 1, 1},   {"300101", 1930, 1, 1},   {"", 1999, 11, 30},
      {"105", 2000, 1, 5},      {"1229", 2000, 12, 29},   {"0105", 2000, 1, 5},
  };
  for (const auto& c : cases) {
    const double want = c.y == 0 ? 0.0 : DateSerial(c.y, c.m, c.d);
    EXPECT_EQ(LoadRoutines::YYMMDDToDate(c.text), want) << c.text;
  }
  EXPECT_TRUE(rec.errors.empty());
}

// Years below the pivot fall in the 2000s and the rest in the 1900s, so with 50 the year 45 is
// 2045 and 50 is 1950.
TEST_F(DecoderTest, YYMMDDFollowsTheYearPivotSetting) {
  Settings().SaveSetting("File", "y2k", "50");
  EXPECT_EQ(LoadRoutines::YYMMDDToDate("450105"), DateSerial(2045, 1, 5));
  EXPECT_EQ(LoadRoutines::YYMMDDToDate("500105"), DateSerial(1950, 1, 5));
}

// The last two digits are seconds and are dropped: "0930" is 00:09:30 and gives 0:09, not 9:30.
// Hour 25 carries into one day and 1:00.
TEST_F(DecoderTest, TimeTexts) {
  struct Case {
    const char* text;
    int h, m, days;
  } cases[] = {{"93000", 9, 30, 0}, {"0930", 0, 9, 0}, {"235959", 23, 59, 0}, {"160000", 16, 0, 0},
               {"250000", 1, 0, 1}, {"", 0, 0, 0}};
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(LoadRoutines::TimeDataToVariant(c.text), c.days + TimeSerial(c.h, c.m, 0)) << c.text;
  EXPECT_TRUE(rec.errors.empty());
}

TEST_F(DecoderTest, StoredNumbersGiveTheSameDateAsTheirText) {
  // The readers decode whole five- and six-digit numbers without the text; both must agree.
  const int32_t pivot = readers::YearPivot();
  // Steps of 97 reach impossible months and days too, so both paths must carry alike. Below
  // 1000000 the text has at most six digits and the cut to six changes nothing.
  for (int v = 0; v < 10000000; v += 97) {
    const auto f = static_cast<float>(v);
    const std::string text = readers::FormatSingle(f);
    EXPECT_EQ(readers::MBFNumberToDate(f, pivot, false), LoadRoutines::YYMMDDToDate(text)) << v;
    // Seven whole digits are read whole even where other texts are cut to six.
    EXPECT_EQ(readers::MBFNumberToDate(f, pivot, true), LoadRoutines::YYMMDDToDate(v < 1000000 ? text.substr(0, 6) : text)) << v;
    EXPECT_EQ(readers::MBFNumberToTime(f), LoadRoutines::TimeDataToVariant(text)) << v;
  }
  // Fractions, exponents and signs are not whole dates, and here the cut matters: "10115.5"
  // becomes "10115." before it is decoded.
  for (float f : {10115.5f, 0.25f, 1e9f, -1050105.0f}) {
    const std::string text = readers::FormatSingle(f);
    EXPECT_EQ(readers::MBFNumberToDate(f, pivot, false), LoadRoutines::YYMMDDToDate(text)) << f;
    EXPECT_EQ(readers::MBFNumberToDate(f, pivot, true), LoadRoutines::YYMMDDToDate(text.substr(0, 6))) << f;
    EXPECT_EQ(readers::MBFNumberToTime(f), LoadRoutines::TimeDataToVariant(text)) << f;
  }
}

// Only two-digit years get a century. 100 and 1998 come back unchanged, and a negative year gives
// 2000.
TEST_F(DecoderTest, CenturyYearWithTheDefaultPivot) {
  struct Case {
    int32_t yy, year;
  } cases[] = {{29, 2029}, {30, 1930}, {99, 1999}, {-5, 2000}, {1998, 1998}, {0, 2000}, {100, 100}};
  for (const auto& c : cases) EXPECT_EQ(LoadRoutines::CenturyYear(c.yy), c.year) << c.yy;
}

// Only a normal file (or a link to one) opens; a FIFO is refused at once, never waited for.
TEST(ByteFile, OpensNormalFilesOnly) {
  const auto dir = std::filesystem::temp_directory_path() / ("vantaro_bytefile_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "Sub");
  std::ofstream(dir / "F1.DAT") << "abc";
  std::filesystem::create_symlink("F1.DAT", dir / "link");
  // Nothing ever writes to this FIFO, so an open that waited for a writer would hang the test
  // instead of failing it.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  struct Case {
    const char* name;
    int error;  // 0: opens
  } cases[] = {{"F1.DAT", 0}, {"link", 0}, {"absent", kErrFileNotFound}, {"F1.DAT/x", kErrFileNotFound},
               {"Sub", kErrPathFileAccess}, {"fifo", kErrPathFileAccess}};
  // A path that goes through a file, "F1.DAT/x", counts as not found, while a folder or FIFO that
  // exists is an access error. After a refusal the object must not report itself open.
  for (const Case& c : cases) {
    readers::ByteFile f;
    int error = 0;
    try {
      f.Open((dir / c.name).string());
    } catch (const VbError& e) {
      error = e.number();
    }
    EXPECT_EQ(error, c.error) << c.name;
    EXPECT_EQ(f.IsOpen(), c.error == 0) << c.name;
    if (c.error == 0) {
      uint8_t b[3] = {};
      EXPECT_TRUE(f.Read(0, b, 3)) << c.name;
      EXPECT_EQ(b[2], 'c') << c.name;
    }
  }
  std::filesystem::remove_all(dir);
}

// The path is changed in place as well as returned, so both are checked. An empty path becomes
// "/".
TEST(AddBackslash, AppendsTheSeparatorOnce) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"/data/ms", "/data/ms/"}, {"/data/ms/", "/data/ms/"}, {"", "/"}};
  for (const auto& c : cases) {
    std::string path = c.in;
    EXPECT_EQ(LoadRoutines::AddBackslash(path), c.out);
    EXPECT_EQ(path, c.out);
  }
}

}  // namespace
}  // namespace vantaro
