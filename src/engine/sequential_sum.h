#pragma once
// Newest-first single-precision sums over a sliding window, bit for bit what adding the terms
// one at a time gives, without adding every term of every window.
//
// Terms are halves (a median is (H + L) / 2) and never negative. Below 2^23 every partial sum
// is exact, so a stretch of adds is a prefix-sum difference. Within one binade [2^e, 2^(e+1))
// every add rounds the term to a multiple of the binade's ulp u; only a term ending in exactly
// u/2 (a tie) depends on the running sum, through its parity, and after a tie the sum is an
// even multiple of u. So each stretch is a prefix sum plus the tie corrections, which are fixed
// per tie except for the stretch's first one; the one add that leaves the binade is done as
// written. Each window crosses about log2(q) binades. The next bar's window starts one term
// later and leaves each binade about one term later too, so each binade's stretch is carried
// from bar to bar, a few terms moved at its two ends.
#include <cstdint>
#include <vector>

namespace vantaro {

// For every bar i in from..to and every count c in `counts` (ascending, each >= 1):
// outs[k][i - from] = the sum, from 0.0f, of terms i, i - 1, ..., i - counts[k] + 1 in that
// order, rounded to single after every add (terms given doubled, exact, in `twice`, whose
// element 0 is index lo; every index read is within lo..to). False, with nothing written, when
// a term is negative or a sum could reach 2^51, where the double add of the written form rounds.
// Each bar's sums are carried on from the bar before's; bars where that moves more than
// `termsPerBar` terms a bar on average are summed by a table of each binade instead.
bool NewestFirstSums(const std::vector<int64_t>& twice, int32_t lo, int32_t from, int32_t to,
                     const std::vector<int32_t>& counts, const std::vector<float*>& outs,
                     int64_t termsPerBar = 96);

}  // namespace vantaro
