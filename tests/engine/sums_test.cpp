// The binade sums against adding every term one at a time, as written, on series made to
// reach every rounding case: random walks, trends, flat series, halves, missing medians, and
// price levels just below and above 2^23 stored units and far above it.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "engine/sequential_sum.h"

namespace vantaro::testing {
namespace {

// Newest first from 0.0f, each add in double rounded to single, as the indicator is written.
float LiteralSum(const std::vector<int64_t>& twice, int32_t lo, int32_t i, int32_t count) {
  float s = 0.0f;
  for (int32_t j = i; j >= i - count + 1; --j)
    s = static_cast<float>(static_cast<double>(s) + static_cast<double>(twice[static_cast<size_t>(j - lo)]) / 2.0);
  return s;
}

uint32_t Bits(float v) {
  uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

enum Shape { kWalk, kTrend, kFlat, kHalves, kGaps, kSawtooth };

// Doubled medians (H + L) of n bars around `level` stored units.
std::vector<int64_t> Series(Shape shape, int64_t level, int32_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int64_t> step(-40, 40), spread(0, 9), coin(0, 1);
  std::vector<int64_t> out(static_cast<size_t>(n));
  int64_t price = level;
  for (int32_t k = 0; k < n; ++k) {
    int64_t h = price, l = price;
    switch (shape) {
      case kWalk: price += step(rng); h = price + spread(rng); l = price - spread(rng); break;
      case kTrend: price += 7 + coin(rng); h = price + 3; l = price - 2; break;
      case kFlat: break;
      case kHalves: h = price + 1; break;  // every median ends in a half
      case kGaps: price += step(rng); h = price + coin(rng); l = price; break;
      case kSawtooth: h = level + (k % 17) * 3 + (k % 2); l = level; break;
    }
    if (l < 0) l = 0;
    if (h < l) h = l;
    out[static_cast<size_t>(k)] = h + l;
  }
  if (shape == kGaps)  // medians whose sum overflowed add nothing
    for (int32_t k = 3; k < n; k += 11) out[static_cast<size_t>(k)] = 0;
  return out;
}

TEST(BinadeSums, EqualTheTermByTermSumBitForBit) {
  const int64_t kLevels[] = {0, 3, 500, 500000, (1 << 23) - 4000, (1 << 23) - 40, (1 << 23), (1 << 23) + 40,
                             (1 << 23) + 4000, (1 << 24) + 1, 300000001, (1 << 30) - 1000};
  const Shape kShapes[] = {kWalk, kTrend, kFlat, kHalves, kGaps, kSawtooth};
  const std::vector<std::vector<int32_t>> kCounts = {{1}, {2, 3}, {5, 34}, {41, 283}, {700}, {1, 1500}};
  uint32_t seed = 1;
  for (const int64_t level : kLevels)
    for (const Shape shape : kShapes)
      for (const auto& counts : kCounts) {
        const int32_t lo = 1, n = 2200, from = counts.back() + 5;
        const auto twice = Series(shape, level, n, seed++);
        std::vector<std::vector<float>> got(counts.size(), std::vector<float>(static_cast<size_t>(n - from + 1)));
        std::vector<float*> outs;
        for (auto& g : got) outs.push_back(g.data());
        ASSERT_TRUE(NewestFirstSums(twice, lo, from, n, counts, outs));
        for (size_t c = 0; c < counts.size(); ++c)
          for (int32_t i = from; i <= n; ++i)
            ASSERT_EQ(Bits(got[c][static_cast<size_t>(i - from)]), Bits(LiteralSum(twice, lo, i, counts[c])))
                << "level " << level << " shape " << shape << " count " << counts[c] << " bar " << i;
      }
}

// One long window over a million terms of a half-ending series above 2^23: about twenty
// binades, every one of them full of ties; a sample of bars checked.
TEST(BinadeSums, LongWindowsOverManyBinades) {
  const int32_t n = 1000000, lo = 1;
  const std::vector<int32_t> counts = {41666, 283333};
  const auto twice = Series(kHalves, (1 << 23) + 12345, n, 99);
  const auto walk = Series(kWalk, 6000000, n, 98);
  for (const auto* terms : {&twice, &walk}) {
    const int32_t from = n - 2000;
    std::vector<float> fast(static_cast<size_t>(n - from + 1)), slow(fast.size());
    ASSERT_TRUE(NewestFirstSums(*terms, lo, from, n, counts, {fast.data(), slow.data()}));
    for (int32_t i = from; i <= n; i += 97) {
      ASSERT_EQ(Bits(fast[static_cast<size_t>(i - from)]), Bits(LiteralSum(*terms, lo, i, counts[0]))) << i;
      ASSERT_EQ(Bits(slow[static_cast<size_t>(i - from)]), Bits(LiteralSum(*terms, lo, i, counts[1]))) << i;
    }
  }
}

// Hundreds of thousands of bars at once, as a long chart's first calculation asks: the bars
// of each binade are shared among threads.
TEST(BinadeSums, ManyBarsAtOnce) {
  const int32_t n = 300000, lo = 1, from = 300;
  const std::vector<int32_t> counts = {41, 283};
  const auto twice = Series(kWalk, (1 << 23) + 999, n, 7);
  std::vector<float> fast(static_cast<size_t>(n - from + 1)), slow(fast.size());
  ASSERT_TRUE(NewestFirstSums(twice, lo, from, n, counts, {fast.data(), slow.data()}));
  for (int32_t i = from; i <= n; i += 7) {
    ASSERT_EQ(Bits(fast[static_cast<size_t>(i - from)]), Bits(LiteralSum(twice, lo, i, counts[0]))) << i;
    ASSERT_EQ(Bits(slow[static_cast<size_t>(i - from)]), Bits(LiteralSum(twice, lo, i, counts[1]))) << i;
  }
}

TEST(BinadeSums, DeclineWhatTheyCannotModel) {
  std::vector<int64_t> negative(100, 1000);
  negative[50] = -1;
  std::vector<float> out(51);
  EXPECT_FALSE(NewestFirstSums(negative, 1, 50, 100, {10}, {out.data()}));
  // A sum that could reach 2^51, where the written double add itself rounds.
  std::vector<int64_t> huge(5000, int64_t{1} << 41);
  std::vector<float> big(1);
  EXPECT_FALSE(NewestFirstSums(huge, 1, 5000, 5000, {4096}, {big.data()}));
}

}  // namespace
}  // namespace vantaro::testing
