// The signal table built by hand on small series: the indicator series, fractal marks and
// balance lines are set directly, so each case shows one rule of the run.
#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace vantaro::testing {
namespace {

// Flat bars at 100 (open, high, low, close), volume 1000, every series 0, every switch off
// except those a case turns on, tick 1.
struct Rows {
  ChartEngine e;
  int32_t n;
  explicit Rows(int32_t bars) : n(bars) {
    FreshSettings settings;
    e.ReplaceBars(ConstantBars(n, 100));
    for (int32_t i = 1; i <= n; ++i) e.bars.O[i] = e.bars.C[i] = 100;
    e.AO.assign(static_cast<size_t>(n) + 1, 0.0f);
    e.AC.assign(static_cast<size_t>(n) + 1, 0.0f);
    for (auto* s : {&e.BLLong, &e.BLMedium, &e.BLShort}) s->assign(static_cast<size_t>(n) + 9, 0.0f);
    e.FracUp.assign(static_cast<size_t>(n) + 1, 0);
    e.FracDn.assign(static_cast<size_t>(n) + 1, 0);
    LoadEngineDefaultProperties(e.ppv);
    for (int k = PPVZQShortsInc; k <= PPVZQPLRConfidentExitInc; ++k) e.ppv[k] = "0";
    e.Ticksize = 1;
    e.signalTable.Redim(n);
  }
  void On(int entry) { e.ppv[entry] = "1"; }
  void Bar(int32_t i, int32_t o, int32_t h, int32_t l, int32_t c) {
    e.bars.O[i] = o, e.bars.H[i] = h, e.bars.L[i] = l, e.bars.C[i] = c;
  }
  // The fractal pair used by several cases: a down mark at bar 8 (low 80) under an up mark
  // at bar 10 (high 120), so F+ is 121 from row 12 on.
  void FractalPair() {
    Bar(8, 100, 100, 80, 100);
    Bar(10, 100, 120, 100, 100);
    e.FracDn[8] = 1;
    e.FracUp[10] = 1;
  }
  void Run(int32_t z = 0) {
    e.ppv[PPVZoomEnd] = z ? z : n;
    e.Sys_ZQ_CalcTrades();
  }
  int32_t operator()(int32_t row, int col) const { return e.signalTable.at(row, col); }
};

TEST(StopLevels, FractalBuyStopAndItsFills) {
  struct Case {
    int32_t open;  // of the bar that reaches the stop
    int32_t fill;
  } cases[] = {{100, 121}, {123, 123}};  // at the level, or at an open above it
  for (const auto& c : cases) {
    Rows t(30);
    t.On(PPVZQFInc);
    t.FractalPair();
    t.Bar(20, c.open, 125, 100, 124);
    t.Run();
    for (int32_t i = 1; i <= 11; ++i) EXPECT_EQ(t(i, kSigFPlus), 0) << i;
    for (int32_t i = 12; i <= 19; ++i) EXPECT_EQ(t(i, kSigFPlus), 121) << i;
    EXPECT_EQ(t(20, kSigFPlus), 0);  // the current bar went above the fractal's high
    EXPECT_EQ(t(20, kSigBuyF), c.fill);
    EXPECT_EQ(t(20, kSigZonePlus), -1);
    EXPECT_EQ(t(19, kSigZonePlus), 0);
    EXPECT_EQ(t(30, kSigZonePlus), -1);  // no exit: the zone stays
    EXPECT_EQ(t(20, kSigProfit), 124 - c.fill);
    EXPECT_EQ(t(21, kSigProfit), 124 - c.fill + (100 - 124));  // the open position at the close
    for (int32_t i = 1; i <= 6; ++i) EXPECT_EQ(t(i, kSigComputed), 0);
    EXPECT_EQ(t(7, kSigComputed), -1);
    for (int col : {15, 16})
      for (int32_t i = 1; i <= 30; ++i) EXPECT_EQ(t(i, col), 0);
  }
}

TEST(StopLevels, FractalSellStopGreyingAndFills) {
  struct Case {
    float redLine;  // BLMedium everywhere
    int32_t open;
    int32_t level, fill;
  } cases[] = {
      {0, 90, -79, 0},     // no red line yet: every sell level is greyed and never fills
      {200, 90, 79, 79},   // at the level
      {200, 75, 79, 75},   // at an open below it
  };
  for (const auto& c : cases) {
    Rows t(30);
    t.On(PPVZQFInc);
    t.On(PPVZQShortsInc);
    t.FractalPair();
    t.Bar(6, 100, 105, 100, 100);
    t.e.FracUp[6] = 1;
    for (auto& v : t.e.BLMedium) v = c.redLine;
    t.Bar(22, c.open, 100, 70, 75);
    t.Run();
    EXPECT_EQ(t(9, kSigFMinus), 0);
    EXPECT_EQ(t(10, kSigFMinus), c.level);
    EXPECT_EQ(t(21, kSigFMinus), c.level);
    EXPECT_EQ(t(22, kSigFMinus), 0);  // the bar went below the fractal's low
    EXPECT_EQ(t(22, kSigSellF), c.fill);
    // F+ under a red line above it is greyed.
    EXPECT_EQ(t(15, kSigFPlus), c.redLine > 121 ? -121 : 121);
    if (c.fill) {
      EXPECT_EQ(t(22, kSigZoneMinus), -1);
      EXPECT_EQ(t(22, kSigProfit), -(75 - c.fill));
      EXPECT_EQ(t(23, kSigProfit), -(75 - c.fill) - (100 - 75));
    }
  }
}

TEST(StopLevels, OscillatorLevelGreyedByZoneAndBalanceLines) {
  // AO crosses above zero at bar 40: AO+ of row 40 is the high plus a tick.
  struct Case {
    bool hit;        // bar 40 reaches the F+ of row 39, so no zone greying
    float shortAt41, mediumAt41;
    int32_t want;
  } cases[] = {
      {false, 0, 0, -101},  // no zone: greyed, since F+ is 0
      {true, 0, 0, 126},
      {true, 130, 0, -126},  // the green line of the next bar above the level
      {true, 0, 126, 126},   // equal lines leave it active
  };
  for (const auto& c : cases) {
    Rows t(45);
    t.On(PPVZQFInc);
    t.On(PPVZQAOInc);
    if (c.hit) {
      t.FractalPair();
      t.Bar(40, 100, 125, 100, 100);
    }
    t.e.AO[39] = -1;
    t.e.AO[40] = 1;
    t.e.BLShort[41] = c.shortAt41;
    t.e.BLMedium[41] = c.mediumAt41;
    t.Run();
    EXPECT_EQ(t(40, kSigAOPlus), c.want);
    EXPECT_EQ(t(41, kSigAOPlus), 0);  // AO fell after the cross: not clean
    EXPECT_EQ(t(40, kSigZonePlus), c.hit ? -1 : 0);
  }
}

TEST(StopLevels, SellSideOfTheBalanceLineAndAOLevels) {
  Rows t(45);
  t.On(PPVZQShortsInc);
  t.On(PPVZQBLInc);
  t.On(PPVZQAOInc);
  t.Bar(21, 100, 100, 85, 100);  // the older lower low
  t.Bar(25, 100, 100, 90, 100);  // the pivot: its low below the next bar's
  t.e.AO[39] = 1;
  t.e.AO[40] = -1;  // AO crosses below zero
  t.Run();
  for (int32_t i = 7; i <= 25; ++i) EXPECT_EQ(t(i, kSigBLMinus), 0) << i;
  // Price above the long line (0 here): the older lower low less a tick, greyed as no line
  // of the next bar lies under it; a greyed level never makes a hit bar, so it stays.
  EXPECT_EQ(t(26, kSigBLMinus), -84);
  EXPECT_EQ(t(30, kSigBLMinus), -84);
  EXPECT_EQ(t(40, kSigAOMinus), -99);
  EXPECT_EQ(t(41, kSigAOMinus), 0);
  EXPECT_EQ(t(40, kSigAOPlus), 0);
}

TEST(StopLevels, ACLevels) {
  // AC+: a cross above zero two bars after a strict trough (row 45); AC falls on the next bar,
  // so row 46 has no clean pattern and its cell stays 0.
  Rows buy(50);
  buy.On(PPVZQACInc);
  const float up[] = {-1, -3, -2, 1, 0.5f};
  for (int k = 0; k < 5; ++k) buy.e.AC[42 + k] = up[k];
  buy.Run();
  EXPECT_EQ(buy(44, kSigACPlus), 0);
  EXPECT_EQ(buy(45, kSigACPlus), -101);  // zone greying: no F+, no zone
  EXPECT_EQ(buy(46, kSigACPlus), 0);
  // AC-: two falls after a peak below zero (row 43), greyed while no line lies under it.
  Rows sell(50);
  sell.On(PPVZQACInc);
  sell.On(PPVZQShortsInc);
  const float down[] = {-3, -1, -2, -2.5f};
  for (int k = 0; k < 4; ++k) sell.e.AC[40 + k] = down[k];
  sell.Run();
  EXPECT_EQ(sell(43, kSigACMinus), -99);
  EXPECT_EQ(sell(42, kSigACMinus), 0);
  for (auto* line : {&sell.e.BLLong, &sell.e.BLMedium, &sell.e.BLShort}) (*line)[44] = 150;
  sell.e.RecreateSignalTable();
  sell.Run();
  EXPECT_EQ(sell(43, kSigACMinus), -99);  // lines above it now, but no F- and no zone: |F-| < 1 greys
}

TEST(StopLevels, BalanceLineBuyStop) {
  struct Case {
    float longLine;  // BLLong at bars 25 and 26
    int32_t want;
  } cases[] = {
      {0, 111},    // price above the long line: the pivot's high
      {110, 116},  // pivot under the long line: the older higher high at bar 21
  };
  for (const auto& c : cases) {
    Rows t(40);
    t.On(PPVZQFInc);
    t.On(PPVZQBLInc);
    t.FractalPair();
    t.Bar(13, 100, 121, 100, 100);  // reaches F+: the long zone is on, no zone greying
    t.Bar(21, 100, 115, 100, 100);
    t.Bar(25, 100, 110, 100, 100);
    t.e.BLLong[25] = t.e.BLLong[26] = c.longLine;
    t.Run(30);
    for (int32_t i = 7; i <= 19; ++i) EXPECT_EQ(t(i, kSigBLPlus), 0) << i;
    EXPECT_EQ(t(22, kSigBLPlus), 116);  // pivot bar 21, the newest high above the next bar's
    EXPECT_EQ(t(26, kSigBLPlus), c.want);
  }
  // A greyed level makes the next row the hit bar: older pivots no longer give a level.
  Rows t(40);
  t.On(PPVZQBLInc);
  t.Bar(25, 100, 110, 100, 100);
  t.Run();
  EXPECT_EQ(t(26, kSigBLPlus), -111);  // zone greying: no F+ and no zone
  EXPECT_EQ(t(27, kSigBLPlus), 0);
  EXPECT_EQ(t(25, kSigBLPlus), 0);
}

// The three AO searches of a row, on flat bars with AO set by hand (bars from 34 on): each row
// below is found only by the search its name gives. A found level is the bar's high plus a
// tick (a sell: its low less a tick), greyed here as no fractal level or zone backs it.
TEST(StopLevels, AOSearchesAsWritten) {
  struct Case {
    const char* what;
    bool buy;
    int32_t row;
    std::vector<float> ao;  // AO of bars 34, 35, ...
    bool found;
    int32_t higherHighAt = 0;  // a bar whose high rises above the bar before it
  } cases[] = {
      {"pullback above zero: a strict trough at 36", true, 37, {1, 3, 2, 2.5f}, true},
      {"the same below zero: AO- searches it from row 38 only", false, 37, {-1, -3, -2, -2.5f}, false},
      {"pullback below zero at row 38", false, 38, {-1, -3, -2, -2.5f, -2.7f}, true},
      {"the newest trough is not clean: no older one is tried", true, 38, {1, 3, 2, 2.5f, 2.4f}, false},
      {"two troughs below zero, the second (bar 42) higher", true, 45,
       {-1, -1, -2, -6, -8, -5, -3, -4, -5, -4, -3, -2}, true},
      {"two troughs that round to the same whole number", true, 45,
       {-1, -1, -2, -5, -5.4f, -5, -3, -4, -5.2f, -4, -3, -2}, false},
      {"two troughs: -4.5 rounds to -4, halves to even, above the -5", true, 45,
       {-1, -1, -2, -4.8f, -5, -3.5f, -3, -4, -4.5f, -4, -3, -2}, true},
      {"two peaks above zero, the second lower", false, 45, {1, 1, 2, 6, 8, 5, 3, 4, 5, 4, 3, 2}, true},
      {"a cross above zero, then an equal AO", true, 41, {0, 0, 0, 0, 0, -1, 1, 1}, true},
      {"a cross above zero, then a higher high", true, 41, {0, 0, 0, 0, 0, -1, 1, 1}, false, 41},
  };
  for (const auto& c : cases) {
    Rows t(50);
    t.On(PPVZQAOInc);
    t.On(PPVZQShortsInc);
    for (size_t k = 0; k < c.ao.size(); ++k) t.e.AO[34 + k] = c.ao[k];
    if (c.higherHighAt) t.Bar(c.higherHighAt, 100, 101, 100, 100);
    t.Run(c.row);
    const int32_t want = !c.found ? 0 : c.buy ? -101 : -99;
    EXPECT_EQ(t(c.row, c.buy ? kSigAOPlus : kSigAOMinus), want) << c.what;
  }
}

// Each AC search starts at its own row: A at 48, B at 43 for AC+ and 42 for AC-.
TEST(StopLevels, ACSearchesStartAtTheirRows) {
  struct Case {
    const char* what;
    bool buy;
    int32_t row, first;     // the row computed last; the bar of the first AC value set
    std::vector<float> ac;
    bool found;
  } cases[] = {
      {"three rises below zero after a trough at 44, seen at row 47", true, 47, 43, {-3, -5, -4, -3, -2}, false},
      {"the same pattern found by search A at row 48", true, 48, 43, {-3, -5, -4, -3, -2, -1}, true},
      {"AC- search B: two falls after a peak below zero at 40", false, 42, 39, {-3, -1, -2, -2.5f}, true},
      {"the mirror for AC+ at row 42: search B starts at 43", true, 42, 39, {3, 1, 2, 2.5f}, false},
      {"AC+ search B at row 43, the pattern one bar back", true, 43, 39, {3, 1, 2, 2.5f, 3}, true},
      {"an AC equal to the one before keeps the run clean", true, 44, 39, {3, 1, 2, 2.5f, 3, 3}, true},
  };
  for (const auto& c : cases) {
    Rows t(50);
    t.On(PPVZQACInc);
    t.On(PPVZQShortsInc);
    for (size_t k = 0; k < c.ac.size(); ++k) t.e.AC[static_cast<size_t>(c.first) + k] = c.ac[k];
    t.Run(c.row);
    const int32_t want = !c.found ? 0 : c.buy ? -101 : -99;
    EXPECT_EQ(t(c.row, c.buy ? kSigACPlus : kSigACMinus), want) << c.what;
  }
}

TEST(StopLevels, FractalLevelsOfRowSevenAndALaterLowerUpFractal) {
  // Row 7 walks bars 5 down to 3: bar 5 carries both marks and gives both levels.
  Rows first(10);
  first.On(PPVZQFInc);
  first.On(PPVZQShortsInc);
  first.Bar(5, 100, 110, 90, 100);
  first.e.FracUp[5] = first.e.FracDn[5] = 1;
  first.Run();
  EXPECT_EQ(first(6, kSigFPlus), 0);
  EXPECT_EQ(first(7, kSigFPlus), 111);
  EXPECT_EQ(first(7, kSigFMinus), -89);  // no red line yet under it: greyed

  // The pair 8/10 gives 121; a later, lower up fractal at 14 (high 115) takes over from row
  // 16, whose own walk starts at it and fails containment over the higher bar 10. A bar above
  // 115 ends the candidate with 0 although the 120 of bar 10 was never reached.
  Rows t(30);
  t.On(PPVZQFInc);
  t.FractalPair();
  t.Bar(14, 100, 115, 100, 100);
  t.e.FracUp[14] = 1;
  t.Bar(20, 100, 117, 100, 100);
  t.Run();
  for (int32_t i = 12; i <= 15; ++i) EXPECT_EQ(t(i, kSigFPlus), 121) << i;
  for (int32_t i = 16; i <= 19; ++i) EXPECT_EQ(t(i, kSigFPlus), 116) << i;
  EXPECT_EQ(t(20, kSigFPlus), 0);
  EXPECT_EQ(t(20, kSigBuyF), 116);
}

// F- counts back over down marks only. Bar 12 (a down mark, low 90) with the up mark at 6 fails
// containment over the low of bar 8; the candidate that counts bar 12 finds the pair 8/6 and
// then moves on to the later, higher down mark 12. Counting the up marks at 14 to 20 too would
// leave every candidate on bar 12.
TEST(StopLevels, FractalSellStopCountsDownMarksOnly) {
  Rows t(32);
  t.On(PPVZQFInc);
  t.On(PPVZQShortsInc);
  t.Bar(6, 100, 105, 100, 100);
  t.Bar(8, 100, 100, 80, 100);
  t.Bar(12, 100, 100, 90, 100);
  t.e.FracUp[6] = t.e.FracDn[8] = t.e.FracDn[12] = 1;
  for (int32_t b : {14, 16, 18, 20}) {
    t.Bar(b, 100, 110, 100, 100);
    t.e.FracUp[b] = 1;
  }
  t.Run();
  EXPECT_EQ(t(30, kSigFMinus), -89);  // greyed: no red line under it
}

TEST(StopLevels, BalanceLineLevelsFromPivotBarNineteen) {
  // Pivots at bars 18 and 19: no row up to 19 has a BL level; row 20 takes pivot 19.
  Rows t(25);
  t.On(PPVZQBLInc);
  t.On(PPVZQShortsInc);
  t.Bar(18, 100, 115, 85, 100);
  t.Bar(19, 100, 110, 90, 100);
  t.Run();
  for (int32_t i = 7; i <= 19; ++i) {
    EXPECT_EQ(t(i, kSigBLPlus), 0) << i;
    EXPECT_EQ(t(i, kSigBLMinus), 0) << i;
  }
  EXPECT_EQ(t(20, kSigBLPlus), -111);  // greyed: no fractal level or zone backs it
  // With no long line the lows stand above it, so BL- wants an older lower low beyond bar 18:
  // there is none. A long line over bars 19 and 20 gives pivot 19's own low less a tick.
  EXPECT_EQ(t(20, kSigBLMinus), 0);
  t.e.BLLong[19] = t.e.BLLong[20] = 200;
  t.e.RecreateSignalTable();
  t.Run();
  EXPECT_EQ(t(19, kSigBLMinus), 0);
  EXPECT_EQ(t(20, kSigBLMinus), -89);
}

TEST(Positions, ZoneBuyAddsAUnitOnTheClose) {
  Rows t(50);
  t.On(PPVZQFInc);
  t.On(PPVZQZInc);
  t.FractalPair();
  t.Bar(13, 100, 121, 100, 100);  // long one unit at 121; the buy zone stays on
  for (int32_t k = 40; k <= 47; ++k) t.e.AO[k] = t.e.AC[k] = static_cast<float>(k - 39);
  t.Bar(45, 101, 101, 101, 101);
  t.Bar(46, 102, 102, 102, 102);  // two green bars before, rising closes above the long line
  for (int32_t i = 47; i <= 50; ++i) t.Bar(i, 103, 103, 103, 103);
  t.Run();
  EXPECT_EQ(t(45, kSigBuyZone), 0);  // the close of bar 44 did not rise
  EXPECT_EQ(t(46, kSigBuyZone), 102);
  EXPECT_EQ(t(45, kSigProfit), -20);
  EXPECT_EQ(t(46, kSigProfit), -19);
  EXPECT_EQ(t(47, kSigProfit), -17);  // two units from here on
  t.e.ppv[PPVZQZInc] = "0";
  t.e.RecreateSignalTable();
  t.Run();
  EXPECT_EQ(t(46, kSigBuyZone), 0);
  EXPECT_EQ(t(47, kSigProfit), -18);
}

// A zone sell takes the colour codes of this bar and the one before it, and compares the long
// line of the bar before with this bar's close (a zone buy looks one bar further back).
TEST(Positions, ZoneSellTakesTheColoursOfThisBarAndTheOneBefore) {
  struct Case {
    const char* what;
    float ao43, ao44, ao45, ao46;  // AO and AC alike: a fall gives the code -1
    float longLine45;
    int32_t want;
  } cases[] = {
      {"bars 45 and 46 red, long line 97 between the closes 98 and 96", 5, 5, 4, 3, 97, 96},
      {"bars 44 and 45 red but 46 not", 6, 5, 4, 4, 99, 0},
      {"long line of bar 45 at the close of bar 46", 5, 5, 4, 3, 96, 0},
  };
  for (const auto& c : cases) {
    Rows t(50);
    t.On(PPVZQFInc);
    t.On(PPVZQShortsInc);
    t.On(PPVZQZInc);
    t.FractalPair();
    t.Bar(6, 100, 105, 100, 100);
    t.e.FracUp[6] = 1;
    for (auto& v : t.e.BLMedium) v = 200;  // F- 79 active, no short exit
    t.Bar(20, 100, 100, 70, 75);           // short one unit at 79: the sell zone is on
    const float codes[] = {c.ao43, c.ao44, c.ao45, c.ao46, c.ao46};
    for (int32_t k = 0; k < 5; ++k) t.e.AO[43 + k] = t.e.AC[43 + k] = codes[k];
    t.Bar(45, 98, 98, 98, 98);
    t.Bar(46, 96, 96, 96, 96);
    t.e.BLLong[45] = c.longLine45;
    t.Run();
    EXPECT_EQ(t(20, kSigSellF), 79) << c.what;
    EXPECT_EQ(t(45, kSigZoneMinus), -1) << c.what;
    EXPECT_EQ(t(45, kSigSellZone), 0) << c.what;
    EXPECT_EQ(t(46, kSigSellZone), c.want) << c.what;
    EXPECT_EQ(t(46, kSigProfit), -17) << c.what;  // the gaps of 45 and 46 each gained 2
    EXPECT_EQ(t(47, kSigProfit), c.want ? -25 : -21) << c.what;  // two units short, or one
  }
}

TEST(Exits, EachLongExitCandidateAndTheHighestWins) {
  // Long one unit from bar 13 (F+ 121); bar 46 opens 100, falls to 70, closes 90.
  struct Case {
    bool fiveBars, opposite, greenLine;
    float medium45, medium46, short46;
    int32_t want;
  } cases[] = {
      {false, false, false, 95, 0, 0, 90},   // red line of the previous bar: the close
      {false, false, false, 0, 91, 0, 90},   // red line of this bar
      {false, true, false, 0, 0, 0, 79},     // below the greyed F- of the previous row
      {true, false, false, 0, 0, 0, 99},     // five rising bars: a tick under the last low
      {false, false, true, 0, 40, 92, 90},   // green line above the red line
      {false, true, false, 95, 0, 0, 90},    // 90 beats 79
      {true, true, true, 95, 91, 92, 99},
      {false, false, false, 0, 0, 0, 0},     // no candidate: the position stays
  };
  for (const auto& c : cases) {
    Rows t(50);
    t.On(PPVZQFInc);
    t.On(PPVZQShortsInc);
    if (c.fiveBars) t.On(PPVZQPLVCautiousExitInc);
    if (c.opposite) t.On(PPVZQPLCautiousExitInc);
    if (c.greenLine) t.On(PPVZQPLRConfidentExitInc);
    t.FractalPair();
    t.Bar(6, 100, 105, 100, 100);
    t.e.FracUp[6] = 1;  // with the down mark at 8: F- 79, greyed (no red line)
    t.Bar(13, 100, 121, 100, 100);
    for (int32_t k = 40; k <= 45; ++k) t.e.AO[k] = t.e.AC[k] = static_cast<float>(k - 39);
    t.e.BLMedium[45] = c.medium45;
    t.e.BLMedium[46] = c.medium46;
    t.e.BLShort[46] = c.short46;
    t.Bar(46, 100, 100, 70, 90);
    t.Run();
    EXPECT_EQ(t(13, kSigBuyF), 121);
    EXPECT_EQ(t(45, kSigProfit), -21);
    EXPECT_EQ(t(46, kSigLongExit), c.want);
    EXPECT_EQ(t(46, kSigSellF), 0);  // a long position is not reversed on its exit bar
    if (c.want) {
      EXPECT_EQ(t(46, kSigProfit), -21 + (c.want - 100));
      EXPECT_EQ(t(47, kSigProfit), -21 + (c.want - 100));  // flat afterwards
      EXPECT_EQ(t(47, kSigZonePlus), 0);                   // the exit ended the zone
    } else {
      EXPECT_EQ(t(46, kSigProfit), -21 - 10);
    }
  }
}

TEST(Exits, ShortRoundTripAndShortExitCandidates) {
  Rows t(40);
  t.On(PPVZQFInc);
  t.On(PPVZQShortsInc);
  t.FractalPair();
  t.Bar(6, 100, 105, 100, 100);
  t.e.FracUp[6] = 1;
  for (auto& v : t.e.BLMedium) v = 200;  // sell levels active, no red-line exit
  t.Bar(20, 100, 100, 70, 75);
  t.e.BLMedium[24] = 90;  // row 24: the close is at or above this bar's red line
  t.Run();
  EXPECT_EQ(t(20, kSigSellF), 79);
  EXPECT_EQ(t(20, kSigProfit), 4);
  EXPECT_EQ(t(21, kSigProfit), 4 - 25);
  EXPECT_EQ(t(23, kSigShortExit), 0);
  EXPECT_EQ(t(24, kSigShortExit), 100);
  EXPECT_EQ(t(24, kSigProfit), -21);
  EXPECT_EQ(t(25, kSigShortExit), 0);  // the previous bar's red line, but nothing to close
  EXPECT_EQ(t(25, kSigProfit), -21);
  EXPECT_EQ(t(24, kSigLongExit), 0);
  EXPECT_EQ(t(25, kSigZoneMinus), 0);  // the exit ended the sell zone
}

TEST(Positions, BuyAndSellOnOneFlatBarAndSameBarExit) {
  Rows t(30);
  t.On(PPVZQFInc);
  t.On(PPVZQShortsInc);
  t.FractalPair();
  t.Bar(6, 100, 105, 100, 100);
  t.e.FracUp[6] = 1;
  for (auto& v : t.e.BLMedium) v = 100;  // F+ 121 and F- 79 both active
  t.Bar(20, 100, 125, 70, 90);
  t.Run();
  EXPECT_EQ(t(19, kSigFPlus), 121);
  EXPECT_EQ(t(19, kSigFMinus), 79);
  EXPECT_EQ(t(20, kSigBuyF), 121);
  EXPECT_EQ(t(20, kSigSellF), 0);      // the buy wins
  EXPECT_EQ(t(20, kSigLongExit), 90);  // and closes on the red line at once
  EXPECT_EQ(t(20, kSigProfit), 90 - 121);
  EXPECT_EQ(t(21, kSigProfit), 90 - 121);
}

TEST(Positions, NoEntryMeansNoExitAndNoProfit) {
  for (bool shorts : {false, true}) {
    Rows t(60);
    if (shorts) t.On(PPVZQShortsInc);
    for (auto& v : t.e.BLMedium) v = 100;  // the red-line conditions hold on every bar
    t.Run();
    for (int32_t i = 1; i <= 60; ++i) {
      EXPECT_EQ(t(i, kSigLongExit), 0);
      EXPECT_EQ(t(i, kSigShortExit), 0);
      EXPECT_EQ(t(i, kSigProfit), 0);
    }
  }
}

// Back-adjusted prices below zero. The table tells a greyed level by its sign, so a level at
// or below zero is not placed; fills and exits below zero are real prices (0 alone is none).
TEST(PricesBelowZero, LevelsAtOrBelowZeroAreNotPlaced) {
  struct Case {
    int32_t shift;  // added to every price of the fractal pair and the flat bars
    int32_t fPlus, fMinus;
  } cases[] = {{0, 121, 79}, {-110, 11, 0}, {-121, 0, 0}, {-200, 0, 0}};
  for (const auto& c : cases) {
    Rows t(30);
    t.On(PPVZQFInc);
    t.On(PPVZQShortsInc);
    const int32_t b = 100 + c.shift;
    for (int32_t i = 1; i <= 30; ++i) t.Bar(i, b, b, b, b);
    t.Bar(6, b, b + 5, b, b);
    t.Bar(8, b, b, b - 20, b);
    t.Bar(10, b, b + 20, b, b);
    t.e.FracUp[6] = t.e.FracUp[10] = t.e.FracDn[8] = 1;
    for (auto& v : t.e.BLMedium) v = static_cast<float>(b);  // both levels active where placed
    t.Run();
    for (int32_t i = 12; i <= 30; ++i) EXPECT_EQ(t(i, kSigFPlus), c.fPlus) << c.shift << " row " << i;
    for (int32_t i = 10; i <= 30; ++i) EXPECT_EQ(t(i, kSigFMinus), c.fMinus) << c.shift << " row " << i;
  }
}

TEST(PricesBelowZero, ASellOpenedBelowZeroIsAUnitAndItsExitClosesIt) {
  Rows t(30);
  t.On(PPVZQFInc);
  t.On(PPVZQShortsInc);
  t.FractalPair();
  t.Bar(6, 100, 105, 100, 100);
  t.e.FracUp[6] = 1;
  for (auto& v : t.e.BLMedium) v = 200;  // F- 79 active
  t.Bar(22, -5, -5, -10, -8);            // gaps below zero: filled at the open
  t.Bar(23, -9, -7, -12, -10);
  t.e.BLMedium[23] = -20;  // the close of bar 23 at or above its red line
  t.Run();
  EXPECT_EQ(t(22, kSigSellF), -5);
  EXPECT_EQ(t(22, kSigProfit), 3);          // short one unit: -(-8 - -5)
  EXPECT_EQ(t(23, kSigShortExit), -10);
  EXPECT_EQ(t(23, kSigProfit), 3 + 1 + 1);  // the gap to -9, then -9 to the exit at -10
  EXPECT_EQ(t(24, kSigProfit), 5);          // flat
}

TEST(PricesBelowZero, LongExitCandidatesBelowZeroAndTheHighestWins) {
  // Long one unit from bar 13 (F+ 121); bars 41 to 45 at -10 with five rising AO and AC
  // values; bar 46 opens -10, falls to -20 and closes -15.
  struct Case {
    bool fiveBars;
    float medium45;  // the red line everywhere else lies far below the prices
    int32_t want;
  } cases[] = {
      {true, -500, -11},   // five bars: a tick under the last low
      {false, -14, -15},   // the red line of the previous bar: the close
      {true, -14, -11},    // -11 beats -15
      {false, -500, 0},    // no candidate
  };
  for (const auto& c : cases) {
    Rows t(50);
    t.On(PPVZQFInc);
    if (c.fiveBars) t.On(PPVZQPLVCautiousExitInc);
    t.FractalPair();
    t.Bar(13, 100, 121, 100, 100);
    for (int32_t k = 40; k <= 45; ++k) t.e.AO[k] = t.e.AC[k] = static_cast<float>(k - 39);
    for (int32_t k = 41; k <= 45; ++k) t.Bar(k, -10, -10, -10, -10);
    for (auto& v : t.e.BLMedium) v = -500;
    t.e.BLMedium[45] = c.medium45;
    t.Bar(46, -10, -10, -20, -15);
    t.Run();
    EXPECT_EQ(t(13, kSigBuyF), 121);
    EXPECT_EQ(t(46, kSigLongExit), c.want) << c.fiveBars << " " << c.medium45;
    if (c.want) {
      EXPECT_EQ(t(47, kSigProfit), t(46, kSigProfit));  // flat afterwards
    }
    EXPECT_EQ(t(46, kSigProfit), c.want ? -21 + (-10 - 100) + (c.want - -10) : -21 + (-10 - 100) + (-15 - -10));
  }
}

TEST(BarColours, ColoursAndSquatBars) {
  for (bool squat : {false, true}) {
    Rows t(46);
    t.e.ppv[PPVZQOHLCBullish] = "1";
    t.e.ppv[PPVZQOHLCNeutral] = "2";
    t.e.ppv[PPVZQOHLCBearish] = "3";
    t.e.ppv[PPVZQOHLCSquatColor] = "4";
    t.e.ppv[PPVZQOHLCSquatEnabled] = squat ? "1" : "0";
    t.e.AO[38] = 2, t.e.AO[39] = 3, t.e.AC[39] = 1;  // 39: both rose (AC of 38 is 0)
    t.e.AO[40] = 2, t.e.AC[40] = 0.5f;               // 40: both fell
    for (int32_t k = 41; k <= 46; ++k) t.e.AO[k] = 2, t.e.AC[k] = 1;  // 41 on: unchanged
    for (int32_t i = 1; i <= 46; ++i) t.Bar(i, 100, 105, 95, 100);
    t.e.bars.V[42] = 2000;  // volume up, range per unit down: squat
    t.e.bars.V[43] = 0;     // no volume
    t.e.bars.V[44] = 5000;  // after a bar without volume
    t.e.bars.V[45] = 5000;  // volume not up
    t.Run(5);                // colours cover every bar whatever Z is
    for (int32_t i = 1; i <= 38; ++i) EXPECT_EQ(t.e.BarColor[i], 2) << i;
    EXPECT_EQ(t.e.BarColor[39], 1);
    EXPECT_EQ(t.e.BarColor[40], 3);
    EXPECT_EQ(t.e.BarColor[41], 2);
    EXPECT_EQ(t.e.BarColor[42], squat ? 4 : 2);
    EXPECT_EQ(t.e.BarColor[43], 2);
    EXPECT_EQ(t.e.BarColor[44], 2);
    EXPECT_EQ(t.e.BarColor[45], 2);
    EXPECT_EQ(t(7, kSigComputed), 0);  // Z below 7: no row
  }
}

TEST(Momentum, Codes) {
  struct Case {
    float a2, a1, a;
    int32_t want;
  } cases[] = {
      {-1, -2, -3, 21}, {1, 2, -1, 43}, {1, 2, 3, 12}, {-3, -2, 1, 14}, {-1, -2, 1, 34},
      {0, 0, 0, 0},     {5, 0, 0, 0},   {3, 2, 2.5f, 32}, {1, 3, 2, 42},  {3, 2, 1, 22},
  };
  for (const auto& c : cases) {
    Rows t(52);
    t.e.AC[48] = c.a2, t.e.AC[49] = c.a1, t.e.AC[50] = c.a;
    t.Run();
    EXPECT_EQ(t(50, kSigMOM), c.want) << c.a2 << " " << c.a1 << " " << c.a;
  }
  Rows t(52);
  for (int32_t i = 1; i <= 52; ++i) t.e.AC[i] = static_cast<float>(i % 5) - 2;
  t.Run();
  for (int32_t i = 7; i <= 40; ++i) EXPECT_EQ(t(i, kSigMOM), 0) << i;
}

TEST(Failures, ProfitOverflowIsReportedAndTheRowLeftUncomputed) {
  ErrorLog log;
  Rows t(40);
  t.On(PPVZQFInc);
  t.On(PPVZQBLInc);
  t.FractalPair();
  t.Bar(13, 100, 121, 100, 100);  // first unit at 121
  t.Bar(25, 100, 110, 100, 100);
  t.Bar(35, 100, 112, 100, 100);  // second unit at the BL+ of 111
  t.Bar(36, 100, 1200000000, 100, 1200000000);
  t.Run();
  EXPECT_EQ(t(35, kSigBuyBL), 111);
  EXPECT_EQ(log.Count("Chart: Sys_ZQ_CalcTrades"), 1);
  EXPECT_EQ(log.entries.at(0).number, 6);
  EXPECT_EQ(t(35, kSigComputed), -1);
  for (int c = 0; c < kSignalColumns; ++c) EXPECT_EQ(t(36, c), 0) << c;  // not left half done
  EXPECT_EQ(t(37, kSigComputed), 0);
  // The next run tries the row again and reports again; nothing wraps.
  t.Run();
  EXPECT_EQ(log.Count("Chart: Sys_ZQ_CalcTrades"), 2);
  EXPECT_EQ(t(36, kSigComputed), 0);
}

}  // namespace
}  // namespace vantaro::testing
