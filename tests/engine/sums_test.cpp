// The binade sums against adding every term one at a time, as written, on series made to
// reach every rounding case: random walks, trends, flat series, halves, missing medians, and
// price levels just below and above 2^23 stored units and far above it.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "engine/indicators.h"
#include "engine/sequential_sum.h"
#include "engine/sum_stretch.h"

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

// Both ways of carrying the sums: from the bar before (the usual way), and by each binade's
// table (taken where carrying would move too many terms; a budget of none forces it).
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
        std::vector<std::vector<uint32_t>> want(counts.size());
        for (size_t c = 0; c < counts.size(); ++c)
          for (int32_t i = from; i <= n; ++i) want[c].push_back(Bits(LiteralSum(twice, lo, i, counts[c])));
        for (const int64_t termsPerBar : {int64_t{96}, int64_t{0}}) {
          std::vector<std::vector<float>> got(counts.size(), std::vector<float>(static_cast<size_t>(n - from + 1)));
          std::vector<float*> outs;
          for (auto& g : got) outs.push_back(g.data());
          ASSERT_TRUE(NewestFirstSums(twice, lo, from, n, counts, outs, termsPerBar));
          for (size_t c = 0; c < counts.size(); ++c)
            for (int32_t i = from; i <= n; ++i)
              ASSERT_EQ(Bits(got[c][static_cast<size_t>(i - from)]), want[c][static_cast<size_t>(i - from)])
                  << "level " << level << " shape " << shape << " count " << counts[c] << " bar " << i << " budget "
                  << termsPerBar;
        }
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
// of each binade are shared among threads; every bar is the written sum.
TEST(BinadeSums, ManyBarsAtOnce) {
  const int32_t n = 300000, lo = 1, from = 300;
  const std::vector<int32_t> counts = {41, 283};
  const auto twice = Series(kWalk, (1 << 23) + 999, n, 7);
  std::vector<float> fast(static_cast<size_t>(n - from + 1)), slow(fast.size());
  ASSERT_TRUE(NewestFirstSums(twice, lo, from, n, counts, {fast.data(), slow.data()}));
  for (int32_t i = from; i <= n; ++i) {
    ASSERT_EQ(Bits(fast[static_cast<size_t>(i - from)]), Bits(LiteralSum(twice, lo, i, counts[0]))) << i;
    ASSERT_EQ(Bits(slow[static_cast<size_t>(i - from)]), Bits(LiteralSum(twice, lo, i, counts[1]))) << i;
  }
}

// The medians by bar (element 0 unused) from doubled terms, and their copy as singles when
// every one is exact.
struct MedianBars {
  std::vector<double> m;
  std::vector<float> singles;
  const float* Singles() const { return singles.empty() ? nullptr : singles.data(); }
};
MedianBars Bars(const std::vector<int64_t>& twice) {
  MedianBars b;
  b.m.assign(twice.size() + 1, 0.0);
  for (size_t k = 0; k < twice.size(); ++k) b.m[k + 1] = static_cast<double>(twice[k]) / 2.0;
  if (SingleMedians(b.m, 1, static_cast<int32_t>(twice.size())))
    for (const double v : b.m) b.singles.push_back(static_cast<float>(v));
  return b;
}

// Window sums over a few bars, over many, by binades, at scattered bars and for two counts at
// once, on terms that are exact singles and on terms that are not.
TEST(WindowSums, EqualTheOneAtATimeSumBitForBit) {
  const int64_t kLevels[] = {500, 500000, (1 << 23) - 40, (1 << 23) + 40, (1 << 24) + 1, 300000001};
  const Shape kShapes[] = {kWalk, kTrend, kHalves, kGaps, kFlat};
  struct Range {
    int32_t q, from, to;
  } ranges[] = {{1, 1, 40}, {7, 7, 70}, {64, 200, 263}, {283, 300, 2200}, {700, 2190, 2200}, {1500, 1500, 2200}};
  uint32_t seed = 100;
  for (const int64_t level : kLevels)
    for (const Shape shape : kShapes) {
      const int32_t n = 2200;
      const auto twice = Series(shape, level, n, seed++);
      const MedianBars b = Bars(twice);
      for (const auto& r : ranges) {
        std::vector<float> got(static_cast<size_t>(r.to - r.from + 1));
        WindowSums(b.m, b.Singles(), r.q, r.from, r.to, got.data());
        for (int32_t i = r.from; i <= r.to; ++i)
          ASSERT_EQ(Bits(got[static_cast<size_t>(i - r.from)]), Bits(LiteralSum(twice, 1, i, r.q)))
              << "level " << level << " shape " << shape << " count " << r.q << " bar " << i;
      }
      // Scattered bars, some in runs, up to the last bar.
      const std::vector<int32_t> at = {290, 300, 301, 302, 309, 310, 777, 1500, 1501, 2000, 2193, 2195, 2199, 2200};
      for (const int32_t q : {1, 41, 283}) {
        std::vector<float> got(static_cast<size_t>(n) + 1, -1.0f);
        WindowSumsAt(b.m, b.Singles(), q, at, got.data(), 0);
        for (const int32_t i : at)
          ASSERT_EQ(Bits(got[static_cast<size_t>(i)]), Bits(LiteralSum(twice, 1, i, q)))
              << "level " << level << " shape " << shape << " count " << q << " bar " << i;
      }
      std::vector<float> fast(1800), slow(1800);
      WindowSumsPair(b.m, b.Singles(), 57, 390, 401, 2200, fast.data(), slow.data());
      for (int32_t i = 401; i <= 2200; ++i) {
        ASSERT_EQ(Bits(fast[static_cast<size_t>(i - 401)]), Bits(LiteralSum(twice, 1, i, 57))) << level << " " << i;
        ASSERT_EQ(Bits(slow[static_cast<size_t>(i - 401)]), Bits(LiteralSum(twice, 1, i, 390))) << level << " " << i;
      }
    }
  // Fewer bars than a group of chains holds.
  const auto twice = Series(kHalves, (1 << 23) + 5, 12, 3);
  const MedianBars b = Bars(twice);
  std::vector<float> got(13);
  WindowSumsAt(b.m, b.Singles(), 9, {9, 11, 12}, got.data(), 0);
  for (const int32_t i : {9, 11, 12}) EXPECT_EQ(Bits(got[static_cast<size_t>(i)]), Bits(LiteralSum(twice, 1, i, 9)));
}

// Whether two singles give `longer` when `term` is added to them.
bool TwoCandidates(float longer, double term) {
  int found = 0;
  const uint32_t bits = Bits(static_cast<float>(static_cast<double>(longer) - term));
  for (const uint32_t b : {bits - 1, bits, bits + 1})
    found += static_cast<float>(static_cast<double>(std::bit_cast<float>(b)) + term) == longer;
  return found == 2;
}

// Sums of one count from those of the next count up or down, where the sums cross powers of
// two: every bar is the one-at-a-time sum, or is listed when the shorter sum is not settled.
// Bars with two candidate shorter sums do occur, and many of them are settled by parity.
TEST(WindowSums, OneCountFromTheNext) {
  size_t listed = 0, settled = 0, unsettled = 0;
  uint32_t seed = 500;
  for (const int64_t level : {int64_t{3000}, int64_t{500000}, int64_t{(1 << 23) - 1}, int64_t{(1 << 23) + 1}})
    for (const Shape shape : {kTrend, kHalves, kWalk, kFlat}) {
      const int32_t n = 3000, from = 400;
      // A rising series whose window sums pass several powers of two.
      auto twice = Series(shape, level, n, seed++);
      for (int32_t k = 0; k < n; ++k) twice[static_cast<size_t>(k)] += twice[static_cast<size_t>(k)] * k / 300;
      const MedianBars b = Bars(twice);
      for (const int32_t q : {2, 40, 333}) {
        std::vector<float> shorter(static_cast<size_t>(n) + 1), longer(shorter.size()), derived(shorter.size());
        WindowSums(b.m, b.Singles(), q - 1, from, n, shorter.data() + from);
        WindowSums(b.m, b.Singles(), q + 1, from, n, longer.data() + from);
        SumsOneLonger(shorter.data(), b.m.data(), q, from, n, derived.data());
        for (int32_t i = from; i <= n; ++i)
          ASSERT_EQ(Bits(derived[static_cast<size_t>(i)]), Bits(LiteralSum(twice, 1, i, q))) << level << " up " << i;
        std::vector<int32_t> odd, oddFromSingles;
        SumsOneShorter(longer.data(), b.m.data(), q, from, n, derived.data(), odd);
        if (b.Singles()) {  // the medians read as singles give the same sums and the same list
          std::vector<float> fromSingles(derived.size());
          SumsOneShorter(longer.data(), b.m.data(), q, from, n, fromSingles.data(), oddFromSingles, b.Singles());
          ASSERT_EQ(oddFromSingles, odd) << level << " " << q;
          for (int32_t i = from; i <= n; ++i)
            ASSERT_EQ(Bits(fromSingles[static_cast<size_t>(i)]), Bits(derived[static_cast<size_t>(i)])) << level << " " << i;
        }
        listed += odd.size();
        for (int32_t i = from; i <= n; ++i) {
          const bool two = TwoCandidates(longer[static_cast<size_t>(i)], b.m[static_cast<size_t>(i - q)]);
          if (std::binary_search(odd.begin(), odd.end(), i)) {
            unsettled += two;
            continue;
          }
          settled += two;
          ASSERT_EQ(Bits(derived[static_cast<size_t>(i)]), Bits(LiteralSum(twice, 1, i, q))) << level << " down " << i;
        }
      }
    }
  EXPECT_GT(listed, 0u);
  EXPECT_GT(settled, 0u);
  EXPECT_GT(unsettled, 0u);
}

// Long work: chains of a long window at scattered bars (and at the last bars, where a group of
// chains is moved back within the series), and the sums of the next count down over a quarter
// of a million bars.
TEST(WindowSums, LongWindowsAndLongSeries) {
  for (const int64_t level : {int64_t{500000}, int64_t{(1 << 23) + 1}}) {
    const int32_t n = 250000;
    auto twice = Series(kHalves, level, n, 77);
    for (int32_t k = 0; k < n; ++k) twice[static_cast<size_t>(k)] += twice[static_cast<size_t>(k)] * k / 60000;
    const MedianBars b = Bars(twice);
    std::vector<int32_t> at;
    for (int32_t i = 40000; i <= n; i += 4111) at.push_back(i);
    for (int32_t i = n - 30; i <= n; i += 3) at.push_back(i);
    std::vector<float> got(static_cast<size_t>(n) + 1);
    WindowSumsAt(b.m, b.Singles(), 40000, at, got.data(), 0);
    for (const int32_t i : at) ASSERT_EQ(Bits(got[static_cast<size_t>(i)]), Bits(LiteralSum(twice, 1, i, 40000))) << level << " " << i;
    std::vector<float> longer(static_cast<size_t>(n) + 1), derived(longer.size());
    WindowSums(b.m, b.Singles(), 4, 10, n, longer.data() + 10);
    std::vector<int32_t> odd;
    SumsOneShorter(longer.data(), b.m.data(), 3, 10, n, derived.data(), odd);
    for (int32_t i = 10; i <= n; ++i) {
      if (std::binary_search(odd.begin(), odd.end(), i)) continue;
      ASSERT_EQ(Bits(derived[static_cast<size_t>(i)]), Bits(LiteralSum(twice, 1, i, 3))) << level << " " << i;
    }
  }
}

// A zoom step over a long chart: the next count down and up of a long window over more than a
// quarter of a million bars, its unsure bars and the bars left to sum, all shared out among the
// helper threads, give the sums of that count taken directly, bar for bar.
TEST(WindowSums, SharedOutPassesGiveTheBitsOfOnePass) {
  // Levels where the window sums wander about 2^35 and 2^39 (the second with medians in halves
  // that are no singles).
  for (const int64_t level : {int64_t{572650}, int64_t{9162000}}) {
    const int32_t n = 330000, q = 60001, from = q + 2;
    const auto twice = Series(kWalk, level, n, 91);
    const MedianBars b = Bars(twice);
    std::vector<float> longer(static_cast<size_t>(n) + 1), direct(longer.size()), derived(longer.size());
    WindowSums(b.m, b.Singles(), q + 1, from, n, longer.data() + from);
    WindowSums(b.m, b.Singles(), q, from, n, direct.data() + from);
    std::vector<int32_t> odd;
    SumsOneShorter(longer.data(), b.m.data(), q, from, n, derived.data(), odd, b.Singles());
    size_t two = 0;
    for (int32_t i = from; i <= n; ++i) {
      two += TwoCandidates(longer[static_cast<size_t>(i)], b.m[static_cast<size_t>(i - q)]);
      if (std::binary_search(odd.begin(), odd.end(), i)) continue;
      ASSERT_EQ(Bits(derived[static_cast<size_t>(i)]), Bits(direct[static_cast<size_t>(i)])) << level << " " << i;
    }
    EXPECT_GT(two, 40u) << level;  // enough unsure bars to be shared out
    ASSERT_TRUE(std::is_sorted(odd.begin(), odd.end()));
    WindowSumsAt(b.m, b.Singles(), q, odd, derived.data(), 0);
    for (const int32_t i : odd) ASSERT_EQ(Bits(derived[static_cast<size_t>(i)]), Bits(direct[static_cast<size_t>(i)])) << i;
    std::vector<float> up(longer.size());
    SumsOneLonger(direct.data(), b.m.data(), q + 1, from, n, up.data());
    for (int32_t i = from; i <= n; ++i)
      ASSERT_EQ(Bits(up[static_cast<size_t>(i)]), Bits(longer[static_cast<size_t>(i)])) << level << " " << i;
  }
}

// Long windows at a few bars, summed alone by stretches: the written sum on every shape, with
// medians ending in halves just above 2^23 (ties in the low binades), at the top of 32-bit sums,
// with failed medians (0) and with negative ones, for the shortest window taken so and a longer
// one, at lone bars and at bars close together.
TEST(WindowSums, LongWindowsAtFewBarsByStretches) {
  struct Case {
    int64_t level;
    int32_t negativeEvery;  // 0: none
  };
  for (const Case c : {Case{3000, 0}, Case{(1 << 23) - 1, 0}, Case{(1 << 23) + 1, 0}, Case{(int64_t{1} << 30) - 5000, 0},
                       Case{1 << 20, 997}, Case{(1 << 23) + 1, 5003}})
    for (const Shape shape : {kWalk, kTrend, kFlat, kHalves, kGaps, kSawtooth})
      for (const int32_t q : {2048, 9001}) {
        const int32_t n = 12000;
        auto twice = Series(shape, c.level, n, 2100 + static_cast<uint32_t>(q) + static_cast<uint32_t>(shape));
        if (c.negativeEvery > 0)
          for (int32_t k = 11; k < n; k += c.negativeEvery) twice[static_cast<size_t>(k)] = -twice[static_cast<size_t>(k)];
        const MedianBars b = Bars(twice);
        const std::vector<int32_t> at = {q, q + 1, 9500, 10003, 10004, 11990, n};
        std::vector<float> got(static_cast<size_t>(n) + 1);
        WindowSumsAt(b.m, b.Singles(), q, at, got.data(), 0);
        for (const int32_t i : at)
          ASSERT_EQ(Bits(got[static_cast<size_t>(i)]), Bits(LiteralSum(twice, 1, i, q)))
              << c.level << " " << c.negativeEvery << " " << shape << " " << q << " " << i;
      }
}

// A long count from the next one up, where the sums are far above 2^24 and many bars have two
// candidate shorter sums: those settled by parity are the one-at-a-time sums, on every shape,
// just below and above 2^23 stored units.
TEST(WindowSums, LongCountFromTheNextUp) {
  size_t settled = 0;
  uint32_t seed = 900;
  for (const int64_t level : {int64_t{2000}, int64_t{(1 << 23) - 3}, int64_t{(1 << 23) + 1}})
    for (const Shape shape : {kWalk, kTrend, kFlat, kHalves, kGaps, kSawtooth}) {
      const int32_t n = 14000, q = 3001, from = 3100;
      auto twice = Series(shape, level, n, seed++);
      for (int32_t k = 0; k < n; ++k) twice[static_cast<size_t>(k)] += twice[static_cast<size_t>(k)] * k / 2000;
      const MedianBars b = Bars(twice);
      std::vector<float> longer(static_cast<size_t>(n) + 1), derived(longer.size());
      WindowSums(b.m, b.Singles(), q + 1, from, n, longer.data() + from);
      std::vector<int32_t> odd;
      SumsOneShorter(longer.data(), b.m.data(), q, from, n, derived.data(), odd);
      for (int32_t i = from; i <= n; ++i) {
        if (std::binary_search(odd.begin(), odd.end(), i)) continue;
        settled += TwoCandidates(longer[static_cast<size_t>(i)], b.m[static_cast<size_t>(i - q)]);
        ASSERT_EQ(Bits(derived[static_cast<size_t>(i)]), Bits(LiteralSum(twice, 1, i, q))) << level << " " << shape << " " << i;
      }
    }
  EXPECT_GT(settled, 0u);
}

// The same at the edges of the doubled medians the parity reads as integers: sums of high and
// low at the top of 32 bits, and windows holding negative medians (which settle nothing).
TEST(WindowSums, LongCountFromTheNextUpAtTheIntegerEdges) {
  struct Case {
    int64_t level;
    int32_t negativeEvery;  // 0: none
  };
  for (const Case c : {Case{(int64_t{1} << 30) - 6000, 0}, Case{(int64_t{1} << 30) - 6000, 2500},
                       Case{1 << 20, 1700}, Case{(1 << 23) + 1, 4001}})
    for (const Shape shape : {kWalk, kHalves, kSawtooth}) {
      const int32_t n = 14000, q = 3001, from = 3100;
      auto twice = Series(shape, c.level, n, 1300 + static_cast<uint32_t>(shape));
      if (c.negativeEvery > 0)
        for (int32_t k = 7; k < n; k += c.negativeEvery) twice[static_cast<size_t>(k)] = -twice[static_cast<size_t>(k)];
      const MedianBars b = Bars(twice);
      std::vector<float> longer(static_cast<size_t>(n) + 1), derived(longer.size());
      WindowSums(b.m, b.Singles(), q + 1, from, n, longer.data() + from);
      std::vector<int32_t> odd;
      SumsOneShorter(longer.data(), b.m.data(), q, from, n, derived.data(), odd, b.Singles());
      for (int32_t i = from; i <= n; ++i) {
        if (std::binary_search(odd.begin(), odd.end(), i)) continue;
        ASSERT_EQ(Bits(derived[static_cast<size_t>(i)]), Bits(LiteralSum(twice, 1, i, q)))
            << c.level << " " << c.negativeEvery << " " << shape << " " << i;
      }
    }
}

// The means' difference with each division done through the reciprocal, against the written
// divisions: every single of one binade as a sum, and random sums and medians.
TEST(MeanDifferences, EqualTheWrittenDivisionsBitForBit) {
  const float kPeriods[] = {0.6f, 1.0f, 7.0f / 120.0f * 31.0f, 2.0f / 3.0f * 11.0f, 3513.0f / 120.0f};
  const int32_t count = 1 << 23, q = 3;
  std::vector<float> sums(static_cast<size_t>(count) + q), other(sums.size());
  std::vector<double> m(sums.size());
  std::mt19937 rng(5);
  std::uniform_int_distribution<int32_t> price(1, 1 << 30);
  for (int32_t i = 0; i < count + q; ++i) {
    const uint32_t bits = (uint32_t{150} << 23) | static_cast<uint32_t>(i % count);  // 2^23 .. 2^24
    std::memcpy(&sums[static_cast<size_t>(i)], &bits, sizeof bits);
    other[static_cast<size_t>(i)] = static_cast<float>(price(rng)) * 37.0f;
    m[static_cast<size_t>(i)] = price(rng) / 2.0;
  }
  // The medians as singles, and the same values as doubles.
  std::vector<float> singles(m.size());
  std::vector<double> exact(m.size());
  for (size_t u = 0; u < m.size(); ++u) exact[u] = singles[u] = static_cast<float>(m[u]);
  std::vector<float> got(sums.size());
  for (const float k : kPeriods) {
    const double pFast = 5.0 * k, pSlow = 34.0 * k;
    const int32_t qFast = static_cast<int32_t>(std::floor(pFast)), qSlow = static_cast<int32_t>(std::floor(pSlow));
    if (qFast < 1) continue;
    const int32_t lo = std::max(qFast, qSlow);
    const MeanOfSum fast(pFast), slow(pSlow);
    for (const bool asSingles : {false, true}) {
      if (asSingles)
        MeanDifferences(sums.data(), other.data(), singles.data(), qFast, qSlow, pFast, pSlow, lo, count + q - 1,
                        got.data());
      else
        MeanDifferences(sums.data(), other.data(), m.data(), qFast, qSlow, pFast, pSlow, lo, count + q - 1, got.data());
      const auto& older = asSingles ? exact : m;
      for (int32_t i = lo; i < count + q; ++i) {
        const size_t u = static_cast<size_t>(i);
        const float f = fast(sums[u], older[u - static_cast<size_t>(qFast)]);
        const float s = slow(other[u], older[u - static_cast<size_t>(qSlow)]);
        const float want = static_cast<float>(static_cast<double>(f) - static_cast<double>(s));
        ASSERT_EQ(Bits(got[u]), Bits(want)) << "period " << k << " element " << i << (asSingles ? " singles" : "");
      }
    }
  }
}

// Long windows over a series long enough that each binade's table is shared among threads:
// the windows cross the parts' edges, and ties on both sides of an edge round as one run.
TEST(BinadeSums, LongWindowsAcrossTheThreadsParts) {
  const int32_t n = 140000, lo = 1, from = 40005;
  const std::vector<int32_t> counts = {3000, 40000};
  uint32_t seed = 300;
  for (const Shape shape : {kHalves, kWalk, kSawtooth, kTrend}) {
    const auto twice = Series(shape, shape == kTrend ? 3000 : (1 << 23) + 777, n, seed++);
    std::vector<float> fast(static_cast<size_t>(n - from + 1)), slow(fast.size());
    ASSERT_TRUE(NewestFirstSums(twice, lo, from, n, counts, {fast.data(), slow.data()}));
    for (int32_t i = from; i <= n; i += 97) {
      ASSERT_EQ(Bits(fast[static_cast<size_t>(i - from)]), Bits(LiteralSum(twice, lo, i, counts[0]))) << shape << " " << i;
      ASSERT_EQ(Bits(slow[static_cast<size_t>(i - from)]), Bits(LiteralSum(twice, lo, i, counts[1]))) << shape << " " << i;
    }
  }
}

// Terms made to trouble sums carried from one bar to the next: sizes spread over the whole
// 32-bit range at random, rare spikes over a slow walk, runs of zeros and tiny terms, blocks
// whose level jumps by 2^10 either way, powers of two and their neighbours, ties of a random
// binade, and the top of the doubled 32-bit medians. Every bar's sum of every count is the
// one-at-a-time sum, over series long enough to be cut into parts, and for counts long enough
// that each bar's first terms are added side by side (as singles and as doubles).
TEST(BinadeSums, AdversarialTermsEqualTheTermByTermSum) {
  enum Kind { kSpread, kSpikes, kTiny, kJumps, kPowers, kTies, kSmallTies, kTop };
  struct Case {
    Kind kind;
    int32_t bars;
    std::vector<int32_t> counts;
  } cases[] = {
      {kSpread, 3000, {1, 7, 300}},     {kSpread, 40000, {64, 700}},   {kSpikes, 40000, {41, 1999}},
      {kTiny, 3000, {2, 64, 1500}},     {kJumps, 40000, {300, 2000}},  {kPowers, 3000, {3, 333}},
      {kPowers, 40000, {1000, 1001}},   {kTies, 3000, {5, 34, 999}},   {kTies, 40000, {257, 1500}},
      {kTop, 3000, {1, 4, 1000}},       {kTop, 40000, {511, 512}},     {kTiny, 3000, {8200, 9000}},
      {kSpread, 3000, {1100, 3000}},    {kTies, 3000, {4100, 5000}},   {kSmallTies, 6000, {2100, 8300}},
  };
  uint32_t seed = 4000;
  for (const Case& c : cases) {
    std::mt19937_64 rng(seed++);
    auto below = [&](int64_t n) { return static_cast<int64_t>(rng() % static_cast<uint64_t>(n)); };
    const int32_t n = c.bars + c.counts.back();
    std::vector<int64_t> twice(static_cast<size_t>(n));
    int64_t walk = 20000, level = 3;
    for (int32_t k = 0; k < n; ++k) {
      int64_t v = 0;
      switch (c.kind) {
        case kSpread: v = below(int64_t{1} << below(33)); break;
        case kSpikes:
          walk = std::max<int64_t>(0, walk + below(81) - 40);
          v = below(500) == 0 ? (int64_t{1} << 32) - 2 - below(1000) : walk;
          break;
        case kTiny: v = below(7) < 3 ? 0 : below(4); break;
        case kJumps:
          if (k % 700 == 0) level = std::clamp<int64_t>(level + (below(2) == 0 ? 10 : -10), 0, 31);
          v = (int64_t{1} << level) + below(int64_t{1} << std::max<int64_t>(0, level - 3));
          break;
        case kPowers: v = (int64_t{1} << below(32)) + below(3) - 1; break;
        case kTies: {
          const int64_t s = 1 + below(20);
          v = (int64_t{1} << (s - 1)) + (below(int64_t{1} << (31 - s)) << s);
          break;
        }
        case kSmallTies: {  // singles
          const int64_t s = 1 + below(12);
          v = (int64_t{1} << (s - 1)) + (below(int64_t{1} << (23 - s)) << s);
          break;
        }
        case kTop: v = (int64_t{1} << 32) - 2 - below(3) * (int64_t{1} << below(20)); break;
      }
      twice[static_cast<size_t>(k)] = std::max<int64_t>(0, v);
    }
    const int32_t lo = 1, from = c.counts.back(), to = n;
    std::vector<std::vector<uint32_t>> want(c.counts.size());
    for (size_t k = 0; k < c.counts.size(); ++k)
      for (int32_t i = from; i <= to; ++i) want[k].push_back(Bits(LiteralSum(twice, lo, i, c.counts[k])));
    for (const int64_t termsPerBar : {int64_t{96}, int64_t{0}}) {  // carried, and by the tables
      std::vector<std::vector<float>> got(c.counts.size(), std::vector<float>(static_cast<size_t>(to - from + 1)));
      std::vector<float*> outs;
      for (auto& g : got) outs.push_back(g.data());
      ASSERT_TRUE(NewestFirstSums(twice, lo, from, to, c.counts, outs, termsPerBar)) << c.kind;
      for (size_t k = 0; k < c.counts.size(); ++k)
        for (int32_t i = from; i <= to; ++i)
          ASSERT_EQ(Bits(got[k][static_cast<size_t>(i - from)]), want[k][static_cast<size_t>(i - from)])
              << "kind " << c.kind << " count " << c.counts[k] << " bar " << i << " budget " << termsPerBar;
    }
  }
}

// A stretch whose ends move at random, one term at a time either way, gives after every move
// the sum of its terms added one at a time to a sum entering it, in single precision, for
// entering sums of either parity; terms mostly ties of the binade, and some far from one.
TEST(SumStretch, EveryMoveGivesTheOneAtATimeSum) {
  std::mt19937_64 rng(17);
  for (int s = 0; s <= 6; ++s)
    for (int trial = 0; trial < 60; ++trial) {
      const int32_t n = 300;
      std::vector<int64_t> twice(static_cast<size_t>(n));
      for (auto& v : twice)
        v = rng() % 3 == 0 ? static_cast<int64_t>(rng() % (8u << s))
                           : (static_cast<int64_t>(rng() % 8) << s) + ((int64_t{1} << s) >> 1);
      Stretch st;
      st.Start(s, n / 2);
      for (int move = 0; move < 400; ++move) {
        switch (rng() % 4) {
          case 0: if (st.e() < n) st.AddNewer(twice.data()); break;
          case 1: if (st.size() > 0) st.DropNewest(twice.data()); break;
          case 2: if (st.x() > 1) st.AddOlder(twice.data()); break;
          default: if (st.size() > 0) st.DropOldest(twice.data()); break;
        }
        // Entering sums in the binade's lower part, so that no sum of at most 300 terms leaves it.
        for (const int64_t a : {(int64_t{1} << 23) + 6, (int64_t{1} << 23) + 7}) {
          const int64_t entering = s == 0 ? a - (int64_t{1} << 23) : a;
          float sum = static_cast<float>(std::ldexp(static_cast<double>(entering), s - 1));
          for (int32_t k = st.e(); k >= st.x(); --k)
            sum = static_cast<float>(static_cast<double>(sum) + static_cast<double>(twice[static_cast<size_t>(k - 1)]) / 2.0);
          ASSERT_EQ(std::ldexp(static_cast<double>(st.After(entering)), s - 1), static_cast<double>(sum))
              << "shift " << s << " trial " << trial << " move " << move << " stretch " << st.x() << ".." << st.e();
        }
      }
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
