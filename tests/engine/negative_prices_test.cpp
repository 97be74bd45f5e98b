// Series below zero (back-adjusted futures) through the whole engine, and the tables of
// series above zero pinned bit for bit, so that reading a price of 0 alone as "none" changed
// nothing for them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/indicators.h"
#include "engine/signal_run.h"
#include "engine_fixture.h"
#include "literal_walks.h"

namespace vantaro::testing {
namespace {

const std::pair<int, const char*> kEverySwitch[] = {
    {PPVZQShortsInc, "1"},          {PPVZQFInc, "1"},
    {PPVZQBLInc, "1"},              {PPVZQAOInc, "1"},
    {PPVZQACInc, "1"},              {PPVZQZInc, "1"},
    {PPVZQPLVCautiousExitInc, "1"}, {PPVZQPLCautiousExitInc, "1"},
    {PPVZQPLRConfidentExitInc, "1"},
};

// FNV-1a over every cell of the table, row by row.
uint64_t TableDigest(const SignalTable& t) {
  uint64_t h = 1469598103934665603ull;
  for (int32_t r = 1; r <= t.Rows(); ++r)
    for (int c = 0; c < kSignalColumns; ++c) {
      const auto v = static_cast<uint32_t>(t.at(r, c));
      for (int b = 0; b < 4; ++b) {
        h ^= (v >> (8 * b)) & 0xFF;
        h *= 1099511628211ull;
      }
    }
  return h;
}

// The random series of the engine tests moved down by `by`, so that they cross zero.
PriceSeries Lowered(PriceSeries s, int32_t by) {
  for (int32_t i = 1; i <= s.BarCount(); ++i) {
    s.O[i] -= by;
    s.H[i] -= by;
    s.L[i] -= by;
    s.C[i] -= by;
  }
  return s;
}

void Calculate(ChartEngine& e, const PriceSeries& bars, bool everySwitch) {
  PPV request = Request();
  RunFirstCalculation(e, request, bars);
  if (everySwitch)
    for (const auto& [index, value] : kEverySwitch) e.ppv[index] = value;
  e.RecreateSignalTable();
  e.Sys_ZQ_CalcTrades();
}

// Tables of series above zero as the run gave them before a price below zero could enter or
// leave a position: one digest over four shapes and four seeds for each set of switches.
TEST(PricesBelowZero, TablesOfSeriesAboveZeroKeepTheirBits) {
  FreshSettings settings;
  struct Case {
    bool everySwitch;
    uint64_t digest;
  } cases[] = {{false, 1155858270507081808ull}, {true, 2413588438320167562ull}};
  for (const auto& c : cases) {
    uint64_t h = 0;
    for (int shape = 0; shape < 4; ++shape)
      for (uint32_t seed = 1; seed <= 4; ++seed) {
        ChartEngine e;
        Calculate(e, RandomBars(700, seed * 131 + static_cast<uint32_t>(shape), shape), c.everySwitch);
        h = h * 31 + TableDigest(e.signalTable);
      }
    EXPECT_EQ(h, c.digest) << "every switch " << c.everySwitch;
  }
}

// Random series that cross zero: the indexed walks still give the literal table, no level
// at or below zero is placed, and entries and exits below zero are taken.
TEST(PricesBelowZero, SeriesCrossingZeroRunTheWholeEngine) {
  FreshSettings settings;
  int fillsBelowZero = 0, exitsBelowZero = 0;
  for (int shape = 0; shape < 4; ++shape)
    for (uint32_t seed = 1; seed <= 3; ++seed) {
      const PriceSeries bars = Lowered(RandomBars(900, seed * 17 + static_cast<uint32_t>(shape), shape), 2100);
      ChartEngine e;
      ErrorLog errors;
      Calculate(e, bars, true);
      const std::string what = "shape " + std::to_string(shape) + " seed " + std::to_string(seed);
      ASSERT_TRUE(errors.entries.empty()) << what;
      const SignalTable& t = e.signalTable;
      ASSERT_EQ(t.at(bars.BarCount(), kSigComputed), -1) << what;

      ChartEngine literal;
      literal.ppv.CopyFrom(e.ppv);
      literal.bars = e.bars;
      literal.AO = e.AO;
      literal.AC = e.AC;
      literal.BLLong = e.BLLong;
      literal.BLMedium = e.BLMedium;
      literal.BLShort = e.BLShort;
      literal.Ticksize = e.Ticksize;
      literal.signalTable.Redim(e.BarCount());
      LiteralFractals(literal.bars, bars.BarCount(), literal.FracUp, literal.FracDn);
      LiteralWalks walks(literal);
      int32_t row = 0;
      RunSignalRows(literal, walks, bars.BarCount(), RunSwitches::From(literal.ppv), e.EffectiveTick(), row);

      const int32_t tick = e.EffectiveTick();
      for (int32_t r = 1; r <= t.Rows(); ++r) {
        for (int c = 0; c < kSignalColumns; ++c) ASSERT_EQ(t.at(r, c), literal.signalTable.at(r, c)) << what << " row " << r;
        // A level lies a tick beyond a price of its row or an earlier one; one that would lie
        // at or below zero is not placed (its sign would read as greyed).
        const int32_t h = e.bars.H[r], l = e.bars.L[r];
        if (h + tick <= 0) {
          for (int c : {kSigAOPlus, kSigACPlus}) EXPECT_EQ(t.at(r, c), 0) << what << " row " << r;
        }
        if (l - tick <= 0) {
          for (int c : {kSigAOMinus, kSigACMinus}) EXPECT_EQ(t.at(r, c), 0) << what << " row " << r;
        }
        for (int c = kSigBuyF; c <= kSigSellZone; ++c) fillsBelowZero += t.at(r, c) < 0;
        exitsBelowZero += t.at(r, kSigLongExit) < 0 || t.at(r, kSigShortExit) < 0;
      }
    }
  EXPECT_GT(fillsBelowZero, 0);
  EXPECT_GT(exitsBelowZero, 0);
}

}  // namespace
}  // namespace vantaro::testing
