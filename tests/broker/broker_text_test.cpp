/*
 * Checks the broker instruction text built for one chart bar by comparing exact sentences, prices,
 * headings and error numbers. Each text test fills a Chart from the fixture, changes single cells,
 * bars or switches, and calls Build, which takes an optional bar. The order of work matters
 * because a Chart keeps its changes between builds, so later steps in a test start from what
 * earlier ones left. The line exit prices are also tested directly against a plain stepping loop
 * that serves as the reference result.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "fixture.h"

using namespace vantaro;
using vantaro::test::Chart;
using vantaro::test::Lines;

namespace {

// Ends without a line break because what follows differs: a full body starts after two breaks,
// while a heading alone is closed by a space and two breaks.
const char* kHeading = "ACME Corp - ACM\r\nProduced: Wednesday, January 13, 2016\r\n\r\nbar 10 summary";

// Every switch on, shorts included, and a bar that writes every kind of sentence.
Chart FullChart() {
  Chart c;
  for (int i : {PPVZQShortsInc, PPVZQZInc, PPVZQPLVCautiousExitInc, PPVZQPLCautiousExitInc, PPVZQPLRConfidentExitInc})
    c.On(i);
  // -1 is a flag here. In the level cells below, the sign carries meaning instead: 1100 is a live
  // order printed as 11, and -1200 is a greyed signal that gives no order but can still set an
  // exit.
  c.Cell(kSigZonePlus) = -1;
  // Bars 6 to 10 are exactly five, the shortest run that the five-bar exit accepts.
  for (int i = 6; i <= 10; ++i) c.greenRed[static_cast<size_t>(i)] = 1;
  c.blLong[10] = 990;
  c.Cell(kSigFPlus) = 1100;
  c.Cell(kSigBLPlus) = 1150;
  c.Cell(kSigAOPlus) = 1100;
  c.Cell(kSigACPlus) = -1200;
  c.Cell(kSigFMinus) = -900;
  c.Cell(kSigAOMinus) = -980;
  c.Cell(kSigBLMinus) = 940;
  // For bar 10 the two balance line exits read row 11. blShort is the green line and blMedium the
  // red one; 1040.5 lies between ticks, so the long exit has to step past it to 1040, printed as
  // 10.4.
  c.blShort[11] = 1040.5f;
  c.blMedium[11] = 1030;
  return c;
}

// The stepping as written: one tick (1.005 for fractions) at a time.
double Stepped(double x, float line, int32_t tick, bool fractional, int dir) {
  // The comparison is made in float, as the line is a float. Near 1e8 floats are 8 apart, so
  // 99999996 still rounds to 1e8 and 99999995 is the first value that stops the loop.
  while (dir < 0 ? static_cast<float>(x) > line : static_cast<float>(x) < line) {
    x += dir * static_cast<double>(tick);
    if (fractional) x += dir * 0.005 * tick;
  }
  return x;
}

}  // namespace

TEST(BrokerText, HeadingOnlyWhenTheLastVisibleRowIsNotComputed) {
  Chart c = FullChart();
  c.Cell(kSigComputed) = 0;
  const BrokerInstructions b = c.Build();
  ASSERT_TRUE(b.built);
  EXPECT_EQ(b.caption, "Suggested Broker Instructions for ACME Corp");
  EXPECT_EQ(b.text, std::string(kHeading) + " \r\n\r\n");
  EXPECT_EQ(b.bar, 10);
  EXPECT_EQ(b.longEntryColor, 2410753);
  EXPECT_EQ(b.longExitColor, 16711680);  // the whole part
  EXPECT_EQ(b.shortEntryColor, 255);
  EXPECT_EQ(b.shortExitColor, 16711935);
}

// Levels of 1100 for F+ and AO+ merge into one order for 2 units, and BL+ at 1150 follows. The
// greyed AO- at 980 wins over F- at 900, yet its exit prints 9.59, the same price as the five-bar
// exit. The green short exit uses the red 1030 because it is below 1040.5.
TEST(BrokerText, FullBodyHasTheExactSentences) {
  const BrokerInstructions b = FullChart().Build();
  ASSERT_TRUE(b.built);
  const std::string expected =
      std::string(kHeading) +
      "\r\n\r\n"
      "Place a buy stop to buy 1 unit on close if close is 10.21 or higher. (Zone+)\r\n"
      "Place a buy stop to buy 2 units if price rises to 11 or higher. (F+ AO+)\r\n"
      "Place a buy stop to buy 1 unit if price rises to 11.5 or higher. (BL+)\r\n"
      "Long Five Consecutive Bars Exit Strategy: Close all long positions if price falls to 9.59 or lower. "
      "(There have been 5 or more consecutive Green bars.)\r\n"
      "Opposite Direction Long Exit Strategy: Close all long positions if price falls to 9.59 or lower.(Take the "
      "highest of any greyed sell signals, except BL-. ie. AO-)\r\n"
      "Green Line Long Exit Strategy: Close all long positions on close if price falls to 10.4 or lower. (Below the "
      "Green Balance Line)\r\n"
      "Red Line Long Exit Strategy: Close all long positions on close if close is 10.3 or lower. (Below the Red "
      "Balance Line.)\r\n"
      "Place a sell stop to sell 1 unit if price falls to 9.4 or lower. (BL-)\r\n"
      "Opposite Direction Short Exit Strategy: Close all short positions if price rises to 12 or higher.(Take the "
      "lowest of any greyed buy signals, except BL+. ie. AC+)\r\n"
      "Green Line Short Exit Strategy: Close all short positions on close if price rises to 10.3 or higher. (Above "
      "the Green Balance Line. Take the Red Balance Line here because it is below the Green Balance Line.)\r\n"
      "Red Line Short Exit Strategy: Close all short positions on close if price rises to 10.3 or higher. (Above "
      "the Red Balance Line.) \r\n\r\n";
  EXPECT_EQ(b.text, expected);
}

TEST(BrokerText, MirroredShortPartZoneAndFiveBars) {
  Chart c = FullChart();
  for (int i = 6; i <= 10; ++i) c.greenRed[static_cast<size_t>(i)] = -1;
  c.Cell(kSigZoneMinus) = -1;
  // The sell price is one price step below this close: 1000 becomes 999, printed as 9.99.
  c.bars.C[10] = 1000;  // below the close before and below the long line
  c.blLong[10] = 1010;
  const std::string text = c.Build().text;
  EXPECT_NE(text.find("Place a sell stop to sell 1 unit on close if close is 9.99 or lower. (Zone-)\r\n"
                      "Place a sell stop to sell 1 unit if price falls to 9.4 or lower. (BL-)\r\n"
                      " Short Five Consecutive Bars Exit Strategy:  Close all short positions if price rises to "
                      "10.61 or higher. (There have been 5 or more consecutive Red bars.)\r\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("Long Five"), std::string::npos);
  // FullChart leaves kSigZonePlus at -1, so this shows that the flag alone does not produce the
  // buy sentence.
  EXPECT_EQ(text.find("(Zone+)"), std::string::npos);
}

// Buy orders run from the lowest price up and sell orders from the highest down, one unit per
// level. Equal prices share a sentence that names them in the order F, BL, AO, AC. Zero and
// negative levels give no order: 1300, 0, 1200, -1000 leaves AO+ at 12, then F+ at 13.
TEST(BrokerText, StopOrdersSortedAndGroupedByEqualPrice) {
  struct Case {
    int32_t f, bl, ao, ac;  // the side's levels F, BL, AO, AC
    bool shortSide;
    std::vector<std::string> sentences;
  } cases[] = {
      {1100, 1100, 1100, 1100, false, {"Place a buy stop to buy 4 units if price rises to 11 or higher. (F+ BL+ AO+ AC+)"}},
      {1300, 0, 1200, -1000, false,
       {"Place a buy stop to buy 1 unit if price rises to 12 or higher. (AO+)",
        "Place a buy stop to buy 1 unit if price rises to 13 or higher. (F+)"}},
      {0, 0, 0, 1234, false, {"Place a buy stop to buy 1 unit if price rises to 12.34 or higher. (AC+)"}},
      {-1100, -1100, 0, 0, false, {"(No Long orders.)"}},
      {900, 950, 900, 0, true,
       {"Place a sell stop to sell 1 unit if price falls to 9.5 or lower. (BL-)",
        "Place a sell stop to sell 2 units if price falls to 9 or lower. (F- AO-)"}},
      {800, 0, 0, 850, true,
       {"Place a sell stop to sell 1 unit if price falls to 8.5 or lower. (AC-)",
        "Place a sell stop to sell 1 unit if price falls to 8 or lower. (F-)"}},
      {700, 700, 700, 700, true, {"Place a sell stop to sell 4 units if price falls to 7 or lower. (F- BL- AO- AC-)"}},
      {-900, 0, -950, 0, true, {"(No Short orders.)"}},
  };
  for (const auto& k : cases) {
    Chart c;
    c.On(PPVZQShortsInc);
    c.Cell(k.shortSide ? kSigFMinus : kSigFPlus) = k.f;
    c.Cell(k.shortSide ? kSigBLMinus : kSigBLPlus) = k.bl;
    c.Cell(k.shortSide ? kSigAOMinus : kSigAOPlus) = k.ao;
    c.Cell(k.shortSide ? kSigACMinus : kSigACPlus) = k.ac;
    // Long levels with names that must not leak into the short sentences.
    if (k.shortSide) c.Cell(kSigACPlus) = 2000;
    const auto lines = Lines(c.Build().text);
    const std::string first = k.shortSide ? "Place a sell" : "Place a buy";
    // Stops at the side's first order line, or at the first expected sentence itself, since a
    // no-orders line does not begin with the order words.
    size_t at = 0;
    while (at < lines.size() && lines[at].rfind(first, 0) != 0 && lines[at] != k.sentences[0]) ++at;
    // Strictly less, so that a line remains after the expected block for the last check of this
    // loop to read.
    ASSERT_LT(at + k.sentences.size(), lines.size()) << k.sentences[0];
    for (size_t i = 0; i < k.sentences.size(); ++i) EXPECT_EQ(lines[at + i], k.sentences[i]);
    // The line after the block must not be another order of this side, which would mean a level
    // was listed twice or wrongly.
    EXPECT_EQ(lines[at + k.sentences.size()].rfind(first, 0), std::string::npos) << k.sentences[0];
  }
}

// A bar outside 3 to 8 becomes the last visible bar, even when it lies before the first: 2 gives
// 8, not 3. Both ends count as visible.
TEST(BrokerText, BarForcedIntoTheVisibleBars) {
  Chart c;
  c.ppv[PPVZoomStart] = 3;
  c.ppv[PPVZoomEnd] = "8";
  // The last visible row decides whether a body is written, so the new last row 8 needs the mark.
  c.Cell(kSigComputed, 8) = -1;
  for (const auto& [cp, bar] : {std::pair{0, 8}, std::pair{2, 8}, std::pair{9, 8}, std::pair{5, 5}, std::pair{3, 3}}) {
    const BrokerInstructions b = c.Build(cp);
    ASSERT_TRUE(b.built);
    EXPECT_EQ(b.bar, bar);
    EXPECT_EQ(Lines(b.text)[3], "bar " + std::to_string(bar) + " summary") << cp;
  }
}

TEST(BrokerText, HeadingVariants) {
  Chart c;
  c.Cell(kSigComputed) = 0;
  // With no symbol, the separator before it goes too, leaving the name alone.
  c.ppv[PPVSymbol] = "";
  // The time of day is now in the date, but the heading shows it just for the periods tried in the
  // loop below.
  c.bars.D[10] += TimeSerial(9, 30, 0);
  EXPECT_EQ(Lines(c.Build().text)[0], "ACME Corp");
  EXPECT_EQ(Lines(c.Build().text)[1], "Produced: Wednesday, January 13, 2016");
  for (const char* period : {"n", "H"}) {
    c.ppv[PPVTimePeriod] = period;
    EXPECT_EQ(Lines(c.Build().text)[1], "Produced: Wednesday, January 13, 2016 at 09:30");
  }
}

TEST(BrokerText, ExitRulesAndSwitches) {
  // Equal lines: both green-line exits take the red line and say so.
  Chart c = FullChart();
  c.blShort[11] = 1030;
  std::string text = c.Build().text;
  EXPECT_NE(text.find("or lower. (Below the Green Balance Line. Take the Red Balance Line here because it is above"),
            std::string::npos);
  EXPECT_NE(text.find("or higher. (Above the Green Balance Line. Take the Red Balance Line here because it is below"),
            std::string::npos);
  // Green-line exits off: the red-line exits stay.
  c.ppv[PPVZQPLRConfidentExitInc] = 0;
  text = c.Build().text;
  EXPECT_EQ(text.find("Green Line"), std::string::npos);
  EXPECT_NE(text.find("Red Line Long Exit Strategy"), std::string::npos);
  EXPECT_NE(text.find("Red Line Short Exit Strategy"), std::string::npos);
  // Shorts off: no short sentence at all, not even the no-orders line.
  c.ppv[PPVZQShortsInc] = "0";
  text = c.Build().text;
  EXPECT_EQ(text.find("short"), std::string::npos);
  EXPECT_EQ(text.find("Short"), std::string::npos);
  // The last sentence left is the red-line long exit, so the text closes with its bracket, the
  // space and the two breaks.
  EXPECT_EQ(text.substr(text.size() - 7), ".) \r\n\r\n");
  // A greyed BL- alone gives no opposite-direction exit; the greyed F- gives its own price.
  c = FullChart();
  c.Cell(kSigFMinus) = 0;
  c.Cell(kSigAOMinus) = 0;
  c.Cell(kSigBLMinus) = -1000;
  EXPECT_EQ(c.Build().text.find("Opposite Direction Long"), std::string::npos);
  // BL- is still greyed at 1000, higher than this 900, yet the exit must print 9 because BL- is
  // passed over.
  c.Cell(kSigFMinus) = -900;
  EXPECT_NE(c.Build().text.find("falls to 9 or lower.(Take the highest of any greyed sell signals, except BL-. ie. F-)"),
            std::string::npos);
}

TEST(BrokerText, FiveBarExitsNeedBarSeven) {
  Chart c = FullChart();
  // Bars 2 to 6 already form five green bars, so the missing exit at bar 6 comes from the bar
  // number and not from the colours.
  for (int i = 1; i <= 10; ++i) c.greenRed[static_cast<size_t>(i)] = 1;
  EXPECT_EQ(c.Build(6).text.find("Five Consecutive"), std::string::npos);
  EXPECT_NE(c.Build(7).text.find("Long Five Consecutive Bars Exit Strategy"), std::string::npos);
  // A bar among the first six holds no levels: the no-orders line of each part.
  const auto lines = Lines(c.Build(3).text);
  // Entries 0 to 3 are the heading and 4 is the blank line, so 5 is the first line of the body.
  EXPECT_EQ(lines[5], "(No Long orders.)");
}

// The price is the first step at or past the line: 1060 by 7 goes 1053, 1046, 1039 for a line of
// 1040.5. A start already on the line does not move. With fractions a tick of 125 moves 125.625,
// so four steps take 12000 to 11497.5.
TEST(BrokerText, LineExitPricesDecimalAndFraction) {
  struct Case {
    double start;
    float line;
    int32_t tick;
    bool fractional;
    int dir;
    double price;
  } cases[] = {
      {1060, 1040.5f, 1, false, -1, 1040},  {1060, 1040.5f, 7, false, -1, 1039}, {1060, 1060, 1, false, -1, 1060},
      {960, 1030.2f, 1, false, +1, 1031},   {960, 1030, 25, false, +1, 1035},    {12000, 11500, 125, true, -1, 11497.5},
      {11000, 11500, 125, true, +1, 11502.5}, {1e8, 99999990.3f, 1, false, -1, 99999995},
      {5000, 0, 1, false, -1, 0},            // a line without a value steps down to 0
      {1060, 1040.5f, 0, false, -1, 1040.5}, // no tick: the line itself
      {960, 1030, -5, true, +1, 1030},
  };
  for (const auto& k : cases) {
    const double got = k.dir < 0 ? LongLineExitPrice(k.start, k.line, k.tick, k.fractional)
                                 : ShortLineExitPrice(k.start, k.line, k.tick, k.fractional);
    EXPECT_DOUBLE_EQ(got, k.price) << k.start << " " << k.line << " " << k.tick;
    // The reference loop would not end with a tick of zero and would walk away from the line with
    // a negative one.
    if (k.tick > 0) {
      EXPECT_DOUBLE_EQ(got, Stepped(k.start, k.line, k.tick, k.fractional, k.dir));
    }
  }
  // Long runs give the stepped result too (whole ticks are exact, so a jump may be taken).
  for (const double start : {3e6, 3e7}) {
    EXPECT_DOUBLE_EQ(LongLineExitPrice(start, 1234.5f, 3, false), Stepped(start, 1234.5f, 3, false, -1));
    EXPECT_DOUBLE_EQ(ShortLineExitPrice(-start, 1234.5f, 3, false), Stepped(-start, 1234.5f, 3, false, +1));
  }
  // A fractional step of 1.005 has no exact binary form, so rounding builds up over the nearly two
  // million additions and the result must still match the loop.
  EXPECT_DOUBLE_EQ(LongLineExitPrice(2e6, 10.f, 1, true), Stepped(2e6, 10.f, 1, true, -1));

  // In the text: a fractional security prints the stepped price in eighths.
  Chart c = FullChart();
  c.ppv[PPVPriceDivisor] = 1000;
  c.ppv[PPVNonDecimal] = "8";
  c.tick = 125;
  // The long exits step down from this high. They reach 11497.5, which is 11.4975 after the
  // divisor and prints as 11^4, four eighths. The red line at 11500 is above the green at 11400,
  // so both long exits use it.
  c.bars.H[10] = 12000;
  c.blMedium[11] = 11500;
  c.blShort[11] = 11400;
  const std::string text = c.Build().text;
  EXPECT_NE(text.find("Red Line Long Exit Strategy: Close all long positions on close if close is 11^4 or lower."),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Green Line Long Exit Strategy: Close all long positions on close if price falls to 11^4 or "
                      "lower. (Below the Green Balance Line. Take the Red"),
            std::string::npos);
}

TEST(BrokerText, TickOfZeroEndsAndOverflowIsReported) {
  Chart c = FullChart();
  c.tick = 0;
  BrokerInstructions b = c.Build();
  ASSERT_TRUE(b.built);
  EXPECT_NE(b.text.find("if close is 10.3 or lower. (Below the Red"), std::string::npos);
  EXPECT_NE(b.text.find("rises to 10.3 or higher. (Above the Red"), std::string::npos);

  // No price step found: a price plus one tick overflows and nothing is built; the caller can tell.
  c.tick = 2147483647;
  // The caption is still filled in when the build fails, so a caller has to test built before
  // using the text.
  b = c.Build();
  EXPECT_FALSE(b.built);
  EXPECT_EQ(b.errorNumber, kErrOverflow);
  EXPECT_TRUE(b.text.empty());
  EXPECT_EQ(b.caption, "Suggested Broker Instructions for ACME Corp");

  // Inputs that do not fit (the last visible bar beyond the table, no callback) fail the same way.
  c = Chart();
  c.ppv[PPVZoomEnd] = 20;
  // Bar 0 is replaced by the last visible bar, here 20, which leads to the subscript error.
  b = c.Build(0);
  EXPECT_FALSE(b.built);
  EXPECT_EQ(b.errorNumber, kErrSubscript);
  c = Chart();
  BrokerInput in = c.Input();
  in.titleBarString = nullptr;
  EXPECT_FALSE(BuildBrokerInstructions(in, 10).built);
}
