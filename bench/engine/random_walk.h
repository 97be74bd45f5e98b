/*
 * Builds bars 1 to n from a seeded generator, each close being the base of the next open.
 */
#pragma once
// A reproducible random-walk series for the engine's benchmarks and fuzz seeds.
#include <cstdint>
#include <random>

#include "common/price_series.h"

namespace vantaro {

inline PriceSeries RandomWalkSeries(int32_t n, uint32_t seed, int32_t startPrice = 500000, int32_t step = 250) {
  PriceSeries s;
  s.Resize(n);
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int32_t> move(-4, 4), range(0, 8), vol(1000, 100000);
  int32_t close = startPrice;
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t open = close + move(rng) * step / 4;
    close = open + move(rng) * step;
    // An open lies at most 4 * step / 4, one step, below the previous close, so this floor keeps
    // the next open from going negative.
    if (close < step) close = step;
    const int32_t hi = std::max(open, close) + range(rng) * step / 2;
    const int32_t lo = std::max(1, std::min(open, close) - range(rng) * step / 2);
    s.D[i] = 40000 + i;
    s.O[i] = open;
    s.H[i] = hi;
    s.L[i] = lo;
    s.C[i] = close;
    s.V[i] = vol(rng);
  }
  s.D[0] = 40000;
  return s;
}

}  // namespace vantaro
