#include <gtest/gtest.h>

#include "common/price_text.h"
#include "engine/broker/data_window_text.h"
#include "fixture.h"

using namespace vantaro;
using vantaro::test::Chart;

namespace {

struct Series {
  std::vector<float> ao = std::vector<float>(Chart::N + 1, 0.f), ac = ao, eo = ao;
  std::vector<float> aligUp = std::vector<float>(Chart::N + 9, 0.f), aligDn = aligUp;
  std::vector<int32_t> fracUp = std::vector<int32_t>(Chart::N + 1, 0), fracDn = fracUp;
};

DataWindowInput Input(const Chart& c, const Series& s, int32_t mouseIW = 1) {
  return DataWindowInput{c.ppv,     c.bars,    c.signals,  s.ao,       s.ac,       s.eo,     c.blLong,
                         c.blMedium, c.blShort, s.aligUp, s.aligDn, s.fracUp, s.fracDn, c.tick, mouseIW};
}

enum Row { XAxis, Date, Time, YAxis, Open, High, Low, Close, Volume, FracUp, FracDn, BLLong, BLMedium, BLShort,
           AO, AC, EO, AligUp, AligDn, FrPlus, BLPlus, AOPlus, ACPlus, ACMinus, AOMinus, BLMinus, FrMinus, Ticksize };

}  // namespace

TEST(DataWindow, CaptionsInOrder) {
  EXPECT_STREQ(kDataWindowCaptions[XAxis], " X_Axis");
  EXPECT_STREQ(kDataWindowCaptions[YAxis], " Y-Axis");
  EXPECT_STREQ(kDataWindowCaptions[BLMedium], " BL Medium");
  EXPECT_STREQ(kDataWindowCaptions[FrPlus], " Fr+");
  EXPECT_STREQ(kDataWindowCaptions[ACMinus], " AC-");
  EXPECT_STREQ(kDataWindowCaptions[FrMinus], " FR-");
  EXPECT_STREQ(kDataWindowCaptions[Ticksize], " Ticksize");
}

TEST(DataWindow, ValuesOfABar) {
  Chart c;
  Series s;
  c.tick = 5;
  c.blLong[4] = 1234;
  c.blShort[4] = 999;
  s.ao[4] = 100;  // exactly 1 after the divisor
  s.ac[4] = 12.345f;
  s.eo[4] = -250;
  s.aligUp[4] = 50;
  s.fracUp[4] = -1;
  c.Cell(kSigComputed, 4) = -1;
  c.Cell(kSigFPlus, 4) = 12345;
  c.Cell(kSigFMinus, 4) = -12345;
  c.bars.D[4] += TimeSerial(14, 5, 0);
  const auto v = DataWindowValueTexts(Input(c, s), 4, 1234.5f);
  ASSERT_EQ(v.errorNumber, 0);
  ASSERT_EQ(v.rows, kDataWindowRows);
  const std::pair<int, const char*> expected[] = {
      {XAxis, "4"},      {Date, "07-Jan-2016"}, {Time, ""},        {YAxis, "12.345"}, {Open, "10.04"},
      {High, "10.54"},   {Low, "9.54"},         {Close, "10.08"},  {Volume, "5004"},  {FracUp, "True"},
      {FracDn, ""},      {BLLong, "12.34"},     {BLMedium, "50"},  {BLShort, "9.99"}, {AO, "1."},
      {AC, "0.1235"},    {EO, "-2.5"},          {AligUp, "0.5"},    {AligDn, ""},      {FrPlus, "123.45"},
      {BLPlus, ""},      {FrMinus, "[123.45]"}, {Ticksize, ".05"},
  };
  for (auto [row, text] : expected)
    EXPECT_EQ(v.text[static_cast<size_t>(row)], text) << kDataWindowCaptions[static_cast<size_t>(row)];
  // Minute and hour bars show the time; another pane's value is divided by the divisor.
  c.ppv[PPVTimePeriod] = "n";
  EXPECT_EQ(DataWindowValueTexts(Input(c, s, 3), 4, 1234.5f).text[Time], "14:05");
  EXPECT_EQ(DataWindowValueTexts(Input(c, s, 3), 4, 1234.5f).text[YAxis], "12.345");
  EXPECT_EQ(DataWindowValueTexts(Input(c, s, 3), 4, 0.5f).text[YAxis], "0.005");
  // The value at the mouse shows the seven digits a single holds, never the float's binary
  // tail that the narrow value column would cut off; a balance line is a price like any other,
  // written whole.
  c.blLong[4] = 1234.5678f;
  c.ppv[PPVTimePeriod] = "d";
  const auto f = DataWindowValueTexts(Input(c, s), 4, 1234.5678f);
  EXPECT_EQ(f.text[YAxis], "12.34568");
  EXPECT_EQ(f.text[BLLong], Globals::FormatNonDecimal(c.ppv, static_cast<double>(1234.5678f)));
  EXPECT_EQ(f.text[BLLong].rfind("12.345677", 0), 0u) << f.text[BLLong];
  // Nor the tail of a quotient by a divisor that is no power of ten: the value at the mouse
  // reads as the status bar shows it.
  c.ppv[PPVPriceDivisor] = 90;
  EXPECT_EQ(DataWindowValueTexts(Input(c, s), 4, 5269.844f).text[YAxis], "58.55382");
  c.ppv[PPVPriceDivisor] = 100;
  EXPECT_EQ(DataWindowValueTexts(Input(c, s, 2), 4, 123456792.f).text[YAxis], "1234568");
  EXPECT_EQ(DataWindowValueTexts(Input(c, s, 3), 4, -0.3f).text[YAxis], "-0.003");
  EXPECT_EQ(DataWindowValueTexts(Input(c, s, 3), 4, 1e-7f).text[YAxis], "1E-09");
  // A row that is not computed shows no levels.
  c.Cell(kSigComputed, 4) = 0;
  const auto u = DataWindowValueTexts(Input(c, s), 4, 0);
  for (int row = FrPlus; row <= FrMinus; ++row) EXPECT_EQ(u.text[static_cast<size_t>(row)], "");
}

TEST(DataWindow, BarZeroAndTheRightMargin) {
  Chart c;
  Series s;
  EXPECT_TRUE(DataWindowValueTexts(Input(c, s), 0, 5).blank);

  c.ppv[PPVZoomEnd] = 7;  // scrolled back: bars 8 and on are right margin though loaded
  c.ppv[PPVNonDecimal] = 32;
  for (auto* line : {&c.blLong, &c.blMedium, &c.blShort}) (*line)[10] = 1000;
  s.aligUp[10] = s.aligDn[10] = 100;
  c.Cell(kSigComputed, 10) = -1;
  c.Cell(kSigFPlus, 10) = 1000;
  const auto v = DataWindowValueTexts(Input(c, s), 10, 0);
  ASSERT_EQ(v.rows, kDataWindowRows);
  EXPECT_EQ(v.text[XAxis], "+3");
  for (int row : {Date, Time, Open, High, Low, Close, Volume, FracUp, FracDn, AO, AC, EO, FrPlus})
    EXPECT_EQ(v.text[static_cast<size_t>(row)], "") << kDataWindowCaptions[static_cast<size_t>(row)];
  EXPECT_EQ(v.text[BLLong], "10^00");   // within 8 bars
  EXPECT_EQ(v.text[BLMedium], "10^00");  // within 5
  EXPECT_EQ(v.text[BLShort], "10^00");   // within 3
  EXPECT_EQ(v.text[AligUp], "1.");       // within 5
  EXPECT_EQ(v.text[AligDn], "1.");       // within 3
  EXPECT_EQ(v.text[Ticksize], "0^00 (32nds)");  // one cent in 32nds of a dollar rounds to none
  // Four bars out the short line and the down histogram are blank too.
  c.ppv[PPVZoomEnd] = 6;
  const auto w = DataWindowValueTexts(Input(c, s), 10, 0);
  EXPECT_EQ(w.text[BLShort], "");
  EXPECT_EQ(w.text[AligDn], "");
  EXPECT_EQ(w.text[BLMedium], "10^00");
}

TEST(DataWindow, NumberFormatsAndFractionNames) {
  const std::pair<double, const char*> oscillator[] = {
      {1, "1."}, {12, "12."}, {0.12345, "0.1235"}, {-2.5, "-2.5"}, {1234567.8912, "1234567.8912"}, {0.00004, "0."}};
  for (auto [value, text] : oscillator) EXPECT_EQ(FormatOscillator(value), text) << value;
  const std::pair<double, const char*> names[] = {{2, " (1/2's)"}, {4, " (1/4's)"}, {8, " (8ths)"}, {16, " (16ths)"},
                                                  {32, " (32nds)"}, {64, " (64ths)"}, {0, ""}, {3, ""}};
  for (auto [denominator, text] : names) EXPECT_EQ(TickFractionName(denominator), text) << denominator;
}

TEST(DataWindow, ErrorStopsTheRemainingRows) {
  Chart c;
  Series s;
  c.ppv[PPVPriceDivisor] = 0;
  const auto v = DataWindowValueTexts(Input(c, s, 2), 4, 5);  // another pane divides by 0
  EXPECT_EQ(v.errorNumber, kErrDivisionByZero);
  EXPECT_EQ(v.rows, 3);
  EXPECT_EQ(v.text[XAxis], "4");
  // A bar beyond the arrays is an error, not a crash.
  Chart d;
  const auto w = DataWindowValueTexts(Input(d, s), -3, 0);
  EXPECT_EQ(w.errorNumber, kErrSubscript);
}
