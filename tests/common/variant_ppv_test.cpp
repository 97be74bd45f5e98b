#include <gtest/gtest.h>

#include "common/ppv.h"
#include "common/signal_table.h"

using namespace vantaro;

TEST(Variant, SwitchRules) {
  struct Case { Variant v; bool set; bool one; } cases[] = {
      {Variant("1"), true, true},   {Variant(1), true, true},     {Variant("-1"), true, false},
      {Variant("True"), true, false}, {Variant("true"), true, false}, {Variant("0"), false, false},
      {Variant("False"), false, false}, {Variant(), false, false},  {Variant(0), false, false},
      {Variant(" 1 "), true, true}, {Variant("yes"), false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.v.IsSet(), c.set) << c.v.Text();
    EXPECT_EQ(c.v.EqualsOne(), c.one) << c.v.Text();
  }
}

TEST(Variant, Conversions) {
  EXPECT_EQ(Variant("255").Long(), 255);
  EXPECT_EQ(Variant(2.5).Long(), 2);
  EXPECT_EQ(Variant("12abc").ValOf(), 12);
  EXPECT_THROW(Variant("12abc").Number(), VbError);
  EXPECT_EQ(Variant(100).Text(), "100");
  EXPECT_EQ(Variant().Text(), "");
  EXPECT_TRUE(Variant::Date(42000).IsDateLike());
  EXPECT_FALSE(Variant("x").IsDateLike());
}

TEST(PPV, IndexConstantsAndCopies) {
  EXPECT_EQ(PPVPriceDivisor, 15);
  EXPECT_EQ(PPVZoomEnd, 45);
  EXPECT_EQ(PPVZQAOIncColor, 85);
  EXPECT_EQ(PPVZQHitsSExitCol, 119);
  EXPECT_STREQ(PPVName(PPVShowRadar), "PPVShowRadar");
  EXPECT_STREQ(PPVName(17), "");
  PPV a, b;
  for (int i = 1; i <= kPPVSize; ++i) a[i] = i;
  b.CopyDisplayFrom(a);
  EXPECT_TRUE(b[17].IsEmpty());
  EXPECT_EQ(b[18].Long(), 18);
  EXPECT_EQ(b[120].Long(), 120);
  EXPECT_THROW(a[0], VbError);
  EXPECT_THROW(a[121], VbError);
}

TEST(SignalTable, BoundsAreChecked) {
  SignalTable t(10);
  t.at(10, kSigZoneMinus) = -1;
  EXPECT_EQ(t.at(10, 26), -1);
  EXPECT_THROW(t.at(0, 0), VbError);
  EXPECT_THROW(t.at(11, 0), VbError);
  EXPECT_THROW(t.at(1, 27), VbError);
  t.Redim(3);
  EXPECT_EQ(t.Rows(), 3);
  EXPECT_EQ(t.at(3, 26), 0);
}

// A long history's table is cleared in parts: every cell of a re-created table is 0, whether
// it reuses the memory of one just as long, grows, or shrinks, and a part's edge loses nothing.
TEST(SignalTable, ReCreatedLongTablesAreWhollyClear) {
  SignalTable t;
  for (int32_t rows : {200000, 200000, 200001, 90000, 77673, 5, 120000}) {
    t.Redim(rows);
    ASSERT_EQ(t.Rows(), rows);
    int64_t nonZero = 0;
    for (int32_t r = 1; r <= rows; ++r)
      for (int c = 0; c < kSignalColumns; ++c) nonZero += t.at(r, c) != 0;
    EXPECT_EQ(nonZero, 0) << rows;
    EXPECT_EQ(t.Row(0)[0], 0);
    for (int32_t r = 1; r <= rows; ++r)
      for (int c = 0; c < kSignalColumns; ++c) t.at(r, c) = r * 31 + c + 1;  // for the next round
  }
  const SignalTable copy = t;
  EXPECT_EQ(copy, t);
  EXPECT_EQ(copy.at(120000, 26), 120000 * 31 + 27);
}

// The mark bits: a row with a fill or an exit never reads as without one, however it was
// written (checked access or a row's address, in a mark cell or another) and whether or not
// the bits were worked out since; once worked out they tell exactly the rows with a mark, and
// each word of rows the lowest and highest mark of each group of mark columns.
TEST(SignalTable, MarkBitsNeverMissAMark) {
  SignalTable t(1000);
  uint32_t seed = 12345;
  const auto next = [&](uint32_t m) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int32_t>((seed >> 8) % m);
  };
  const SignalTable& read = t;
  const auto marked = [&](int32_t row) {
    for (int c = kSigBuyF; c <= kSigShortExit; ++c)
      if (read.Row(row)[c] != 0) return true;
    return false;
  };
  const auto bit = [&](int32_t row) { return (read.MarkWord(row / 64) >> (row % 64) & 1) != 0; };
  // Where a word's group ranges are told, they hold every mark of their groups (exactly the
  // lowest and highest when `exact`); the number of words told.
  const auto rangesHold = [&](bool exact) {
    int32_t told = 0;
    for (int32_t w = 0; w <= read.Rows() / 64; ++w) {
      const SignalTable::MarkRange* g = read.MarkRanges(w);
      if (!g) continue;
      ++told;
      SignalTable::MarkRange seen[SignalTable::kMarkGroups];
      for (auto& r : seen) r = {INT32_MAX, INT32_MIN};
      for (int32_t i = std::max(w * 64, 1); i <= std::min(w * 64 + 63, read.Rows()); ++i)
        for (int c = kSigBuyF; c <= kSigShortExit; ++c) {
          const int32_t v = read.Row(i)[c];
          if (v == 0) continue;
          SignalTable::MarkRange& r = seen[SignalTable::MarkGroup(c)];
          r = {std::min(r.lo, v), std::max(r.hi, v)};
        }
      for (int k = 0; k < SignalTable::kMarkGroups; ++k) {
        if (seen[k].lo > seen[k].hi && !exact) continue;
        const bool holds = exact ? seen[k].lo == g[k].lo && seen[k].hi == g[k].hi
                                 : g[k].lo <= seen[k].lo && g[k].hi >= seen[k].hi;
        if (!holds) {
          ADD_FAILURE() << "word " << w << ", group " << k;
          return told;
        }
      }
    }
    return told;
  };
  for (int round = 0; round < 400; ++round) {
    if (round == 200) t.Redim(700);  // shorter, all clear
    const int32_t row = 1 + next(t.Rows());
    const int col = next(kSignalColumns);
    const int32_t v = next(3) == 0 ? 0 : next(1000) - 500;
    if (round % 2)
      t.at(row, col) = v;
    else
      t.Row(row)[col] = v;
    if (next(8) == 0) t.SettleMarks();
    for (int32_t i = 1; i <= t.Rows(); ++i)
      if (marked(i)) {
        ASSERT_TRUE(bit(i)) << "row " << i << " in round " << round;
      }
    rangesHold(false);
  }
  t.SettleMarks();
  // Marks taken off again, as a later run does: their rows lose their bits once worked out.
  int32_t marks = 0, cleared = 0;
  for (int32_t i = 1; i <= t.Rows(); ++i) {
    if (!marked(i) || ++marks % 3 != 0) continue;
    for (int c = kSigBuyF; c <= kSigShortExit; ++c) t.Row(i)[c] = 0;
    ++cleared;
  }
  t.SettleMarks();
  for (int32_t i = 1; i <= t.Rows(); ++i) EXPECT_EQ(bit(i), marked(i)) << "row " << i;
  EXPECT_GT(cleared, 10);
  EXPECT_EQ(rangesHold(true), t.Rows() / 64 + 1) << "every word told once worked out";
  // A table equals another of the same cells, however their bits stand.
  SignalTable copy = t;
  copy.at(5, kSigBuyF) = copy.at(5, kSigBuyF);
  EXPECT_EQ(copy, t);
}
