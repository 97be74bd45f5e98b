#include "engine/indicators.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "common/side_by_side.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "engine/sequential_sum.h"
#include "engine/on_code_path.h"

namespace vantaro {

double MedianHL(const PriceSeries& bars, int32_t i) {
  return static_cast<double>(AddL(bars.H[i], bars.L[i])) / 2.0;
}

namespace {

// Medians 1..n with the index of the first one whose 32-bit sum overflows (n + 1 if none).
int32_t Medians(const PriceSeries& bars, int32_t n, std::vector<double>& m) {
  m.assign(static_cast<size_t>(n) + 1, 0.0);
  for (int32_t j = 1; j <= n; ++j) {
    const int64_t s = static_cast<int64_t>(bars.H[j]) + bars.L[j];
    if (s > INT32_MAX || s < INT32_MIN) return j;
    m[j] = static_cast<double>(s) / 2.0;
  }
  return n + 1;
}

}  // namespace

namespace {

// Sums of the `count` medians ending at bars i..i+kBlock-1, oldest first, one lane a bar. A
// single add of two singles is the double add rounded to single (double has more than twice
// the bits), so medians that are exact singles are added as singles.
constexpr int kBlock = 64;
template <bool kSingle>
inline void OldestFirst(const double* m, const float* mf, int32_t i, int count, float* acc) {
  for (int b = 0; b < kBlock; ++b) acc[b] = 0.0f;
  for (int32_t j = i - count + 1; j <= i; ++j) {
    if constexpr (kSingle) {
      const float* t = mf + j;
      for (int b = 0; b < kBlock; ++b) acc[b] += t[b];
    } else {
      const double* t = m + j;
      for (int b = 0; b < kBlock; ++b) acc[b] = static_cast<float>(static_cast<double>(acc[b]) + t[b]);
    }
  }
}

template <bool kSingle>
void AOBars(const double* m, const float* mf, int32_t from, int32_t stop, float* out) {
  int32_t i = from;
  alignas(64) float fast[kBlock], slow[kBlock];
  for (; i + kBlock <= stop; i += kBlock) {
    OldestFirst<kSingle>(m, mf, i, 5, fast);
    OldestFirst<kSingle>(m, mf, i, 34, slow);
    for (int b = 0; b < kBlock; ++b) {
      const float f = static_cast<float>(static_cast<double>(fast[b]) / 5.0);
      const float s = static_cast<float>(static_cast<double>(slow[b]) / 34.0);
      out[i + b] = static_cast<float>(static_cast<double>(f) - static_cast<double>(s));
    }
  }
  for (; i < stop; ++i) {
    float fast = 0.0f;
    for (int32_t j = i - 4; j <= i; ++j) fast = static_cast<float>(static_cast<double>(fast) + m[j]);
    const float f = static_cast<float>(static_cast<double>(fast) / 5.0);
    float slow = 0.0f;
    for (int32_t j = i - 33; j <= i; ++j) slow = static_cast<float>(static_cast<double>(slow) + m[j]);
    const float s = static_cast<float>(static_cast<double>(slow) / 34.0);
    out[i] = static_cast<float>(static_cast<double>(f) - static_cast<double>(s));
  }
}

}  // namespace

void CalcAOSeries(const PriceSeries& bars, std::vector<float>& out) {
  const int32_t n = bars.BarCount();
  out.assign(static_cast<size_t>(n < 0 ? 0 : n) + 1, 0.0f);
  if (n <= 34) return;
  std::vector<double> m;
  const int32_t firstBad = Medians(bars, n, m);
  // The first bar whose windows reach a failed median is where the literal loop stops.
  const int32_t stop = firstBad > n ? n + 1 : (firstBad < 34 ? 34 : firstBad);
  bool single = true;
  std::vector<float> mf(m.size());
  for (size_t j = 0; j < m.size(); ++j) {
    mf[j] = static_cast<float>(m[j]);
    single = single && static_cast<double>(mf[j]) == m[j];
  }
  if (single)
    AOBars<true>(m.data(), mf.data(), 34, stop, out.data());
  else
    AOBars<false>(m.data(), mf.data(), 34, stop, out.data());
  if (stop <= n) RaiseError(kErrOverflow);
}

void CalcACFromAO(const std::vector<float>& ao, int32_t n, std::vector<float>& out) {
  out.assign(static_cast<size_t>(n < 0 ? 0 : n) + 1, 0.0f);
  if (n <= 34) return;
  const float* a = ao.data();
  int32_t i = 39;
  alignas(64) float sum[kBlock];
  for (; i + kBlock <= n + 1; i += kBlock) {
    for (int b = 0; b < kBlock; ++b) sum[b] = 0.0f;
    for (int32_t j = i - 4; j <= i; ++j)
      for (int b = 0; b < kBlock; ++b) sum[b] += a[j + b];  // singles: as the double add rounded
    for (int b = 0; b < kBlock; ++b)
      out[i + b] = static_cast<float>(static_cast<double>(a[i + b]) - static_cast<double>(sum[b]) / 5.0);
  }
  for (; i <= n; ++i) {
    float sum = 0.0f;
    for (int32_t j = i - 4; j <= i; ++j) sum = static_cast<float>(static_cast<double>(sum) + ao[j]);
    out[i] = static_cast<float>(static_cast<double>(ao[i]) - static_cast<double>(sum) / 5.0);
  }
}

void CalcBalanceLine(const PriceSeries& bars, int period, int shift, std::vector<float>& out) {
  const int32_t n = bars.BarCount();
  if (out.size() != static_cast<size_t>(n < 0 ? 0 : n) + 9) out.assign(static_cast<size_t>(n < 0 ? 0 : n) + 9, 0.0f);
  if (n <= period) return;
  auto median = [&](int32_t i) {
    return static_cast<double>(bars.L[i]) + static_cast<double>(SubL(bars.H[i], bars.L[i])) / 2.0;
  };
  float acc = 0.0f;
  for (int32_t i = 1; i <= period; ++i) acc = static_cast<float>(static_cast<double>(acc) + median(i));
  float sum = acc;
  float avg = static_cast<float>(static_cast<double>(acc) / period);
  for (int32_t j = period + 1; j <= n; ++j) {
    sum = static_cast<float>((static_cast<double>(sum) - static_cast<double>(avg)) + median(j));
    avg = static_cast<float>(static_cast<double>(sum) / period);
    out[static_cast<size_t>(j + shift)] = avg;
  }
}

void CalcBalanceLines(const PriceSeries& bars, std::vector<float>& blLong, std::vector<float>& blMedium,
                      std::vector<float>& blShort) {
  const int32_t n = bars.BarCount();
  const size_t size = static_cast<size_t>(n < 0 ? 0 : n) + 9;
  blLong.assign(size, 0.0f);
  blMedium.assign(size, 0.0f);
  blShort.assign(size, 0.0f);
  const int32_t *H = bars.H.data(), *L = bars.L.data();
  bool spreadsFit = true;
  for (int32_t i = 1; i <= n; ++i) {
    const int64_t d = static_cast<int64_t>(H[i]) - L[i];
    spreadsFit = spreadsFit && d >= INT32_MIN && d <= INT32_MAX;
  }
  // A spread that overflows ends the long line there and leaves the others empty, as the
  // lines taken one after another do.
  if (!spreadsFit || n <= 13) {
    CalcBalanceLine(bars, 13, 8, blLong);
    CalcBalanceLine(bars, 8, 5, blMedium);
    CalcBalanceLine(bars, 5, 3, blShort);
    return;
  }
  auto median = [&](int32_t i) {
    return static_cast<double>(L[i]) + static_cast<double>(H[i] - L[i]) / 2.0;
  };
  // The three chains are independent: one loop lets their divisions overlap.
  struct Line {
    int period, shift;
    float* out;
    float sum = 0.0f, avg = 0.0f;
  } lines[3] = {{13, 8, blLong.data()}, {8, 5, blMedium.data()}, {5, 3, blShort.data()}};
  for (auto& ln : lines) {
    float acc = 0.0f;
    for (int32_t i = 1; i <= ln.period; ++i) acc = static_cast<float>(static_cast<double>(acc) + median(i));
    ln.sum = acc;
    ln.avg = static_cast<float>(static_cast<double>(acc) / ln.period);
    for (int32_t j = ln.period + 1; j <= 13; ++j) {
      ln.sum = static_cast<float>((static_cast<double>(ln.sum) - static_cast<double>(ln.avg)) + median(j));
      ln.avg = static_cast<float>(static_cast<double>(ln.sum) / ln.period);
      ln.out[j + ln.shift] = ln.avg;
    }
  }
  float s13 = lines[0].sum, a13 = lines[0].avg, s8 = lines[1].sum, a8 = lines[1].avg, s5 = lines[2].sum,
        a5 = lines[2].avg;
  float *o13 = blLong.data() + 8, *o8 = blMedium.data() + 5, *o5 = blShort.data() + 3;
  for (int32_t j = 14; j <= n; ++j) {
    const double md = median(j);
    s13 = static_cast<float>((static_cast<double>(s13) - static_cast<double>(a13)) + md);
    s8 = static_cast<float>((static_cast<double>(s8) - static_cast<double>(a8)) + md);
    s5 = static_cast<float>((static_cast<double>(s5) - static_cast<double>(a5)) + md);
    a13 = static_cast<float>(static_cast<double>(s13) / 13);
    a8 = static_cast<float>(static_cast<double>(s8) / 8);
    a5 = static_cast<float>(static_cast<double>(s5) / 5);
    o13[j] = a13;
    o8[j] = a8;
    o5[j] = a5;
  }
}

void CalcAligSeries(const std::vector<float>& blLong, const std::vector<float>& blMedium,
                    const std::vector<float>& blShort, std::vector<float>& up, std::vector<float>& dn) {
  const size_t size = blLong.size();
  up.assign(size, 0.0f);
  dn.assign(size, 0.0f);
  for (size_t i = 1; i < size; ++i) {
    if (blLong[i] == 0.0f) continue;
    if (i < blMedium.size() && blMedium[i] != 0.0f)
      up[i] = static_cast<float>(std::fabs(static_cast<double>(blLong[i]) - blMedium[i]));
    if (i < blShort.size() && blShort[i] != 0.0f)
      dn[i] = static_cast<float>(std::fabs(static_cast<double>(blLong[i]) - blShort[i]));
  }
}

int32_t GreenRedCode(const std::vector<float>& ao, const std::vector<float>& ac, int32_t a) {
  if (a <= 39) return 0;
  if (static_cast<size_t>(a) >= ao.size() || static_cast<size_t>(a) >= ac.size()) RaiseError(kErrSubscript);
  if (ao[a - 1] > ao[a] && ac[a - 1] > ac[a]) return -1;
  if (ao[a - 1] < ao[a] && ac[a - 1] < ac[a]) return 1;
  return 0;
}

namespace {

// One side of the fractal test on a price array P: a walk from `from` in direction `dir`
// for the next bar that is "better" than ref (lower high, or higher low), passing bars
// equal to ref and failing at a worse one. `skip` jumps over a run of equal prices at once.
template <bool kUp>
int32_t FractalWalk(const std::vector<int32_t>& P, const std::vector<int32_t>& skip, int32_t from, int dir,
                    int32_t ref, int32_t z) {
  int32_t j = from + dir;
  while (j >= 1 && j <= z) {
    const int32_t v = P[j];
    if (kUp ? v < ref : v > ref) return j;
    if (kUp ? v > ref : v < ref) return 0;
    j = skip[j];  // v == ref: the next bar in this direction with another price
  }
  return 0;
}

// Marks bars 3..n-2 of P as of the last bar n, with the bar whose walk confirmed each mark
// (the second better bar to the right): (confirming bar, marked bar), oldest first.
template <bool kUp>
void MarkFractals(const std::vector<int32_t>& P, int32_t n, std::vector<std::pair<int32_t, int32_t>>& marks) {
  // Nearest bar to the left / right whose price differs from this bar's (0 or n + 1 if none).
  std::vector<int32_t> leftNE(static_cast<size_t>(n) + 2), rightNE(static_cast<size_t>(n) + 2);
  leftNE[1] = 0;
  for (int32_t j = 2; j <= n; ++j) leftNE[j] = P[j - 1] != P[j] ? j - 1 : leftNE[j - 1];
  rightNE[n] = n + 1;
  for (int32_t j = n - 1; j >= 1; --j) rightNE[j] = P[j + 1] != P[j] ? j + 1 : rightNE[j + 1];
  marks.clear();
  for (int32_t i = 3; i <= n - 2; ++i) {
    const int32_t ref = P[i];
    // A worse neighbour ends a walk at once, and an equal next bar is never marked.
    if (kUp ? (P[i - 1] > ref || P[i + 1] >= ref) : (P[i - 1] < ref || P[i + 1] <= ref)) continue;
    const int32_t l1 = FractalWalk<kUp>(P, leftNE, i, -1, ref, n);
    if (l1 == 0 || FractalWalk<kUp>(P, leftNE, l1, -1, ref, n) == 0) continue;
    const int32_t r1 = FractalWalk<kUp>(P, rightNE, i, +1, ref, n);
    if (r1 == 0) continue;
    const int32_t r2 = FractalWalk<kUp>(P, rightNE, r1, +1, ref, n);
    if (r2 != 0) marks.emplace_back(r2, i);
  }
  std::sort(marks.begin(), marks.end());
  marks.shrink_to_fit();  // kept for the chart's life: no room for more
}

// Brings marks as of zoom end `from` to marks as of zoom end z: only the marks confirmed
// between the two change.
void MoveMarks(const std::vector<std::pair<int32_t, int32_t>>& marks, int32_t from, int32_t z, std::vector<int32_t>& out) {
  auto at = [&](int32_t c) {
    return std::lower_bound(marks.begin(), marks.end(), std::pair<int32_t, int32_t>{c, 0}) - marks.begin();
  };
  if (from < 5 || out.size() != static_cast<size_t>(from) + 1) {
    out.assign(static_cast<size_t>(z) + 1, 0);
    for (auto k = at(0), e = at(z + 1); k < e; ++k) out[static_cast<size_t>(marks[k].second)] = 1;
    return;
  }
  if (z >= from) {
    out.resize(static_cast<size_t>(z) + 1, 0);
    for (auto k = at(from + 1), e = at(z + 1); k < e; ++k) out[static_cast<size_t>(marks[k].second)] = 1;
  } else {
    for (auto k = at(z + 1), e = at(from + 1); k < e; ++k)
      if (marks[k].second <= z) out[static_cast<size_t>(marks[k].second)] = 0;
    out.resize(static_cast<size_t>(z) + 1);
  }
}

}  // namespace

// A bar's marks as of zoom end z are its marks as of the last bar when the walk that
// confirmed them ended at or before z: the walks see the same bars up to there, and a walk
// that reaches beyond z finds nothing.
void FractalMarks::Build(const PriceSeries& bars) {
  n_ = bars.BarCount();
  z_ = -1;
  MarkFractals<true>(bars.H, n_, up_);
  MarkFractals<false>(bars.L, n_, dn_);
}

void FractalMarks::MarksAsOf(int32_t z, std::vector<int32_t>& up, std::vector<int32_t>& dn) {
  if (z < 5 || z > n_) {
    up.assign(static_cast<size_t>(z < 0 ? 0 : z) + 1, 0);
    dn.assign(up.size(), 0);
    z_ = -1;
    if (z >= 5) RaiseError(kErrSubscript);
    return;
  }
  // Arrays not as this object left them are filled afresh.
  const int32_t from = (z_ >= 5 && up.size() == static_cast<size_t>(z_) + 1 && dn.size() == up.size()) ? z_ : -1;
  MoveMarks(up_, from, z, up);
  MoveMarks(dn_, from, z, dn);
  z_ = z;
}

void CalcFractalMarks(const PriceSeries& bars, int32_t z, std::vector<int32_t>& up, std::vector<int32_t>& dn) {
  FractalMarks marks;
  marks.Build(bars);
  marks.MarksAsOf(z, up, dn);
}

namespace {

// The smallest non-zero difference of the price pairs of bars first..last, and in `bad`
// whether some difference does not fit 32 bits or is -2^31 (whose magnitude does not): the
// outcome is the same whichever pair comes first, so the bars are taken side by side.
[[gnu::always_inline]] inline int64_t SmallestStepLoop(const int32_t* H, const int32_t* L, const int32_t* C, int32_t first, int32_t last, bool& bad) {
  int64_t tick = kTickNotFound;
  int64_t out = 0;
  for (int32_t i = first; i <= last; ++i) {
    auto pair = [&](int64_t a, int64_t b) {
      const int64_t d = a - b, m = d < 0 ? -d : d;
      out |= (d > INT32_MAX) | (d <= INT32_MIN);
      tick = (m < tick && a != b) ? m : tick;
    };
    pair(H[i], C[i]);
    pair(L[i], C[i]);
    for (int32_t k = i + 1; k <= i + 2; ++k) {
      pair(C[i], H[k]);
      pair(C[i], L[k]);
      pair(H[i], H[k]);
      pair(L[i], L[k]);
      pair(H[i], L[k]);
      pair(L[i], H[k]);
      pair(C[i], C[k]);
    }
  }
  bad = out != 0;
  return tick;
}
int64_t SmallestStep(const int32_t* H, const int32_t* L, const int32_t* C, int32_t first, int32_t last, bool& bad) {
  return code_path::OnActivePath([&]() VANTARO_INLINE_BODY { return SmallestStepLoop(H, L, C, first, last, bad); });
}

}  // namespace

int32_t EstimateTickSize(const PriceSeries& bars, int32_t lastBar) {
  const int32_t n = bars.BarCount();
  int32_t first = 1, last = n - 2;
  if (lastBar > 100) {
    first = lastBar - 100;
    last = lastBar - 2;
    if (lastBar > n) RaiseError(kErrSubscript);
  }
  bool bad = false;
  const int64_t tick = SmallestStep(bars.H.data(), bars.L.data(), bars.C.data(), first, last, bad);
  if (bad) RaiseError(kErrOverflow);
  return static_cast<int32_t>(tick);
}

namespace {

constexpr int kLanes = 128;  // bars summed side by side: independent chains hide the add latency

// sums[b - from] = newest-first single-precision sum of the q medians ending at bar b, for
// bars from..to. Vectors of W lanes, each lane a stretch of `stride` consecutive bars, over a
// transposed copy of the medians, so every load is one aligned row; the additions are the
// same IEEE single additions, in the same order, as the bar-by-bar loop.
#define VANTARO_SUMS(NAME, W, TARGET)                                                         \
  TARGET void NAME(const float* mf, int32_t lo, int32_t from, int32_t to, int32_t q, float* sums,   \
                   int32_t qSnap, float* snaps) {                                             \
    typedef float V __attribute__((vector_size(4 * W), may_alias));                          \
    constexpr int32_t kRows = 8;                                                              \
    const int32_t count = to - from + 1;                                                      \
    int32_t stride = (count + W - 1) / W;                                                     \
    stride = (stride + kRows - 1) / kRows * kRows;                                            \
    const int32_t height = stride + q;                                                        \
    std::vector<float> buffer(static_cast<size_t>(height) * W + W);                           \
    float* rows = buffer.data();                                                              \
    while (reinterpret_cast<uintptr_t>(rows) % sizeof(V) != 0) ++rows;                        \
    for (int32_t k = 0; k < height; ++k)                                                      \
      for (int l = 0; l < W; ++l) {                                                           \
        const int32_t j = from + l * stride + k - q;                                          \
        rows[static_cast<size_t>(k) * W + l] = (j >= lo && j <= to) ? mf[j - lo] : 0.0f;      \
      }                                                                                       \
    for (int32_t r0 = 0; r0 < stride; r0 += kRows) {                                          \
      V acc[kRows];                                                                           \
      for (auto& a : acc) a = V{};                                                            \
      const V* base = reinterpret_cast<const V*>(rows) + r0 + q;                              \
      int32_t t = 0;                                                                          \
      if (snaps) {                                                                            \
        for (; t < qSnap; ++t) {                                                              \
          const V* p = base - t;                                                              \
          for (int r = 0; r < kRows; ++r) acc[r] += p[r];                                     \
        }                                                                                     \
        for (int r = 0; r < kRows; ++r)                                                       \
          for (int l = 0; l < W; ++l) {                                                       \
            const int32_t off = l * stride + r0 + r;                                          \
            if (off < count) snaps[off] = acc[r][l];                                          \
          }                                                                                   \
      }                                                                                       \
      for (; t < q; ++t) {                                                                    \
        const V* p = base - t;                                                                \
        for (int r = 0; r < kRows; ++r) acc[r] += p[r];                                       \
      }                                                                                       \
      for (int r = 0; r < kRows; ++r)                                                         \
        for (int l = 0; l < W; ++l) {                                                         \
          const int32_t off = l * stride + r0 + r;                                            \
          if (off < count) sums[off] = acc[r][l];                                             \
        }                                                                                     \
    }                                                                                         \
  }

VANTARO_SUMS(SumsFloat4, 4, )
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
VANTARO_SUMS(SumsFloat1, 1, __attribute__((optimize("no-tree-vectorize", "no-tree-slp-vectorize"))))
VANTARO_SUMS(SumsFloat8, 8, __attribute__((target("avx2"))))
VANTARO_SUMS(SumsFloat16, 16, __attribute__((target("avx512f"))))
#endif

using SumsFn = void (*)(const float*, int32_t, int32_t, int32_t, int32_t, float*, int32_t, float*);

// The lanes of the active code path: one at a time on the scalar path.
SumsFn PickSums() {
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
  switch (ActiveCodePath()) {
    case CodePath::kAvx512: return SumsFloat16;
    case CodePath::kAvx2: return SumsFloat8;
    case CodePath::kSse: return SumsFloat4;
    case CodePath::kScalar: return SumsFloat1;
  }
#endif
  return SumsFloat4;
}

void SumBlockDouble(const double* mz, int32_t i0, int32_t q, float* s) {
  for (int l = 0; l < kLanes; ++l) s[l] = 0.0f;
  for (int32_t t = 0; t < q; ++t) {
    const double* base = mz + (i0 - t);
    for (int l = 0; l < kLanes; ++l) s[l] = static_cast<float>(static_cast<double>(s[l]) + base[l]);
  }
}

// Whether summing by binades beats adding every term, from rough costs in nanoseconds: a
// table pass per binade over the terms plus a few lookups per bar and binade, against one
// add per term (side by side in single precision when every median is an exact single).
bool PreferBinades(int32_t bars, int32_t q, bool singles) {
  const double binades = 60.0 * (static_cast<double>(bars) + q) + 400.0 * bars;
  const double literal = static_cast<double>(bars) * q * (singles ? 0.1 : 0.4);
  return q >= 64 && binades < literal;
}

// The window sums by binades over the medians; false when the medians are outside what they
// model.
bool BinadeSums(const std::vector<double>& m, int32_t from, int32_t to, const std::vector<int32_t>& counts,
                const std::vector<float*>& outs) {
  const int32_t lo = from - counts.back() + 1;
  std::vector<int64_t> twice(static_cast<size_t>(to - lo) + 1);
  for (int32_t j = lo; j <= to; ++j) twice[static_cast<size_t>(j - lo)] = static_cast<int64_t>(m[j] * 2.0);
  return NewestFirstSums(twice, lo, from, to, counts, outs);
}

typedef float F8 __attribute__((vector_size(32)));
typedef double D8 __attribute__((vector_size(64)));

// G groups of eight chains side by side, lane l of group g the window of bar first[g] + l: one
// load a group and term, and every add of a chain waits only for its own last add. With the
// medians as exact singles each add is a single add (the double add rounded to single).
template <int G>
[[gnu::always_inline]] inline void ChainGroupsLoop(const double* m, const float* singles, int32_t q, const int32_t* first, F8* sums) {
  F8 acc[G];
  for (int g = 0; g < G; ++g) acc[g] = F8{};
  if (singles) {
    for (int32_t t = 0; t < q; ++t)
      for (int g = 0; g < G; ++g) {
        F8 v;
        std::memcpy(&v, singles + first[g] - t, sizeof v);
        acc[g] += v;
      }
  } else {
    for (int32_t t = 0; t < q; ++t)
      for (int g = 0; g < G; ++g) {
        D8 v;
        std::memcpy(&v, m + first[g] - t, sizeof v);
        acc[g] = __builtin_convertvector(__builtin_convertvector(acc[g], D8) + v, F8);
      }
  }
  for (int g = 0; g < G; ++g) sums[g] = acc[g];
}
template <int G>
void ChainGroups(const double* m, const float* singles, int32_t q, const int32_t* first, F8* sums) {
  return code_path::OnActivePath([&]() VANTARO_INLINE_BODY { return ChainGroupsLoop<G>(m, singles, q, first, sums); });
}

// Up to sixteen groups in one pass.
void ChainBatch(const double* m, const float* singles, int32_t q, const int32_t* first, int groups, F8* sums) {
  int32_t padded[16];
  for (int g = 0; g < 16; ++g) padded[g] = first[g < groups ? g : groups - 1];
  if (groups == 1) return ChainGroups<1>(m, singles, q, padded, sums);
  if (groups == 2) return ChainGroups<2>(m, singles, q, padded, sums);
  if (groups <= 4) return ChainGroups<4>(m, singles, q, padded, sums);
  if (groups <= 8) return ChainGroups<8>(m, singles, q, padded, sums);
  ChainGroups<16>(m, singles, q, padded, sums);
}

}  // namespace

namespace {

// A doubled median as an integer (it is a 32-bit sum, well below 2^51): added to 1.5 * 2^52 it
// is the low bits of the result, a conversion done side by side where a cast is not.
inline int64_t Doubled(double median) {
  constexpr double kShift = 6755399441055744.0;
  return std::bit_cast<int64_t>(median * 2.0 + kShift) - std::bit_cast<int64_t>(kShift);
}

// Stretches of 64 medians newest first from m[j], none older than m[oldest], each taken while
// it holds no tie and no negative median and its medians rounded to multiples of 2^shift (in
// doubled terms) fit in `room` such units: `units` grows by them. Gives the newest median
// not taken.
template <class M>
[[gnu::always_inline]] inline int32_t CleanStretchesLoop(const M* m, int32_t j, int32_t oldest, int shift, int64_t room, int64_t& units) {
  const int64_t spacing = int64_t{1} << shift, half = spacing >> 1;
  while (j - oldest + 1 >= 64) {
    const M* t = m + j - 63;
    int64_t sum = 0, flags = 0;
    for (int k = 0; k < 64; ++k) {
      const int64_t tw = Doubled(static_cast<double>(t[k]));
      flags |= ((tw & (spacing - 1)) == half) | (tw < 0);
      sum += (tw + half) >> shift;
    }
    if (flags != 0 || sum >= room) break;
    room -= sum;
    units += sum;
    j -= 64;
  }
  return j;
}
template <class M>
int32_t CleanStretches(const M* m, int32_t j, int32_t oldest, int shift, int64_t room, int64_t& units) {
  return code_path::OnActivePath([&]() VANTARO_INLINE_BODY { return CleanStretchesLoop(m, j, oldest, shift, room, units); });
}

constexpr int32_t kAloneFrom = 2048;
// The newest-first sum of the q medians ending at bar i, as written, for one long window: a
// chain of adds waits on each add, so stretches of 64 medians are taken at once where that is
// exact. Within the binade [2^(e-1), 2^e) of a sum of at least 2^24 every add of a non-negative
// median rounds the median alone to a multiple of the binade's spacing u, unless the median
// ends in exactly u/2 (a tie, which depends on the sum): when a stretch holds no tie and the
// sum plus the rounded medians stays below 2^e, that is the sum after the stretch. Any other
// stretch is added as written.
template <class M>
float LongWindowSum(const M* m, int32_t i, int32_t q) {
  constexpr int32_t kStretch = 64;
  float s = 0.0f;
  const int32_t oldest = i - q + 1;
  int32_t j = i;
  while (j >= oldest) {
    if (s >= 16777216.0f && s < 1125899906842624.0f && j - oldest + 1 >= kStretch) {
      int e = 0;
      std::frexp(s, &e);
      const int shift = e - 23;  // the spacing in doubled medians is 2^shift
      // s is a multiple of the spacing u = 2^(e - 24) below 2^e = 2^24 u.
      const int64_t held = static_cast<int64_t>(std::ldexp(static_cast<double>(s), 24 - e));
      int64_t units = 0;
      const int32_t next = CleanStretches(m, j, oldest, shift, (int64_t{1} << 24) - held, units);
      if (next != j) {
        s = static_cast<float>(std::ldexp(static_cast<double>(held + units), e - 24));  // exact: below 2^e
        j = next;
      }
    }
    for (const int32_t stop = std::max(oldest, j - kStretch + 1); j >= stop; --j)
      s = static_cast<float>(static_cast<double>(s) + static_cast<double>(m[j]));
  }
  return s;
}

}  // namespace

bool SingleMedians(const std::vector<double>& m, int32_t lo, int32_t to) {
  for (int32_t j = lo; j <= to; ++j)
    if (static_cast<double>(static_cast<float>(m[j])) != m[j]) return false;
  return true;
}

namespace {

// Passes over more bars than this, and sums of more medians than this at a few bars, are
// shared out among the helper threads: below them waking the helpers costs more than it saves.
constexpr int64_t kBarsShared = int64_t{1} << 18;
constexpr int64_t kTermsShared = int64_t{1} << 20;
constexpr int32_t kBarsAChunk = 1 << 15;

// pass(c, a, b) for the c-th chunk a..b of lo..hi, shared out when the pass is long.
template <class F>
void OverBars(int32_t lo, int32_t hi, F&& pass) {
  if (lo > hi) return;
  const int64_t n = int64_t{hi} - lo + 1;
  if (n < kBarsShared) return pass(0, lo, hi);
  ShareOut(static_cast<int32_t>((n + kBarsAChunk - 1) / kBarsAChunk), [&](int32_t c) {
    const int32_t a = lo + c * kBarsAChunk;
    pass(c, a, std::min(hi, a + (kBarsAChunk - 1)));
  });
}

void WindowSumsAtInOrder(const std::vector<double>& m, const float* singles, int32_t q,
                         const std::vector<int32_t>& bars, float* out, int32_t base) {
  if (bars.empty() || q < 1) return;
  const int32_t n = static_cast<int32_t>(m.size()) - 1;
  // Groups of eight consecutive bars from the oldest bar not yet summed, kept within the bars.
  std::vector<int32_t> first;
  for (size_t k = 0; k < bars.size();) {
    int32_t g = std::min(bars[k], n - 7);
    if (g < q) {  // too few bars for a group: this one as written
      float s = 0.0f;
      for (int32_t j = bars[k]; j > bars[k] - q; --j) s = static_cast<float>(static_cast<double>(s) + m[j]);
      out[bars[k] - base] = s;
      ++k;
      continue;
    }
    size_t e = k;
    while (e < bars.size() && bars[e] <= g + 7) ++e;
    // A long window at few bars of a group: each alone by stretches is quicker than the chains.
    if (q >= kAloneFrom && (!singles || e - k <= 2)) {
      for (; k < e; ++k)
        out[bars[k] - base] = singles ? LongWindowSum(singles, bars[k], q) : LongWindowSum(m.data(), bars[k], q);
      continue;
    }
    first.push_back(g);
    k = e;
  }
  size_t k = 0;
  for (size_t b = 0; b < first.size(); b += 16) {
    const int groups = static_cast<int>(std::min<size_t>(16, first.size() - b));
    F8 sums[16];
    ChainBatch(m.data(), singles, q, first.data() + b, groups, sums);
    for (int g = 0; g < groups; ++g) {
      const int32_t g0 = first[b + static_cast<size_t>(g)];
      while (k < bars.size() && bars[k] < g0) ++k;  // summed as written above
      for (; k < bars.size() && bars[k] <= g0 + 7; ++k) out[bars[k] - base] = sums[g][bars[k] - g0];
    }
  }
}

}  // namespace

void WindowSumsAt(const std::vector<double>& m, const float* singles, int32_t q, const std::vector<int32_t>& bars,
                  float* out, int32_t base) {
  if (bars.empty() || q < 1) return;
  // Every bar's sum is its own: long windows at several bars are shared out by bars.
  const int32_t count = static_cast<int32_t>(bars.size());
  if (count < 2 || int64_t{count} * q < kTermsShared) return WindowSumsAtInOrder(m, singles, q, bars, out, base);
  const int32_t each = (count + 7) / 8;
  ShareOut((count + each - 1) / each, [&](int32_t c) {
    const auto from = bars.begin() + c * each;
    const std::vector<int32_t> some(from, from + std::min(each, count - c * each));
    WindowSumsAtInOrder(m, singles, q, some, out, base);
  });
}

void WindowSums(const std::vector<double>& m, const float* singles, int32_t q, int32_t from, int32_t to, float* sums) {
  if (to < from || q < 1) return;
  const int32_t bars = to - from + 1;
  if (bars <= 64) {  // a few bars (a zoom end moved on): their chains side by side
    std::vector<int32_t> at(static_cast<size_t>(bars));
    for (int32_t i = from; i <= to; ++i) at[static_cast<size_t>(i - from)] = i;
    WindowSumsAt(m, singles, q, at, sums, from);
    return;
  }
  if (q >= 64 && PreferBinades(bars, q, singles != nullptr) && BinadeSums(m, from, to, {q}, {sums})) return;
  const int32_t lo = from - q + 1;  // oldest median read
  // A single-precision add of two exact singles equals the double add rounded to single.
  if (singles) {
    PickSums()(singles + lo, lo, from, to, q, sums, 0, nullptr);
    return;
  }
  std::vector<double> mz(static_cast<size_t>(to - lo) + 1 + kLanes);
  for (int32_t j = lo; j <= to; ++j) mz[static_cast<size_t>(j - lo)] = m[j];
  float s[kLanes];
  int32_t i = from;
  for (; i + kLanes - 1 <= to; i += kLanes) {
    SumBlockDouble(mz.data(), i - lo, q, s);
    for (int l = 0; l < kLanes; ++l) sums[i + l - from] = s[l];
  }
  for (; i <= to; ++i) {
    float acc = 0.0f;
    for (int32_t j = i; j >= i - q + 1; --j) acc = static_cast<float>(static_cast<double>(acc) + mz[static_cast<size_t>(j - lo)]);
    sums[i - from] = acc;
  }
}

void WindowSumsPair(const std::vector<double>& m, const float* singles, int32_t qFast, int32_t qSlow, int32_t from,
                    int32_t to, float* fast, float* slow) {
  if (to < from) return;
  // Both sums of a bar start from its own median and go back bar by bar: the fast one is the
  // slow one's chain after its first qFast terms, so one pass gives both.
  if (qFast >= 1 && qFast < qSlow && to - from + 1 > 64) {
    const int32_t lo = from - qSlow + 1;
    if (qSlow >= 64 && PreferBinades(to - from + 1, qSlow, singles != nullptr) &&
        BinadeSums(m, from, to, {qFast, qSlow}, {fast, slow}))
      return;
    if (singles) {
      PickSums()(singles + lo, lo, from, to, qSlow, slow, qFast, fast);
      return;
    }
  }
  WindowSums(m, singles, qFast, from, to, fast);
  WindowSums(m, singles, qSlow, from, to, slow);
}

namespace {

[[gnu::always_inline]] inline void OneLongerStretchLoop(const float* shorter, const double* m, int32_t q, int32_t lo, int32_t hi, float* out) {
  for (int32_t i = lo; i <= hi; ++i) out[i] = static_cast<float>(static_cast<double>(shorter[i]) + m[i - q + 1]);
}
void OneLongerStretch(const float* shorter, const double* m, int32_t q, int32_t lo, int32_t hi, float* out) {
  return code_path::OnActivePath([&]() VANTARO_INLINE_BODY { return OneLongerStretchLoop(shorter, m, q, lo, hi, out); });
}

}  // namespace

void SumsOneLonger(const float* shorter, const double* m, int32_t q, int32_t lo, int32_t hi, float* out) {
  OverBars(lo, hi, [&](int32_t, int32_t a, int32_t b) { OneLongerStretch(shorter, m, q, a, b, out); });
}

namespace {

// The medians are read as singles where every one is exact: half the bytes of this long pass.
template <class M>
[[gnu::always_inline]] inline void OneShorterCandidatesLoop(const float* longer, const M* m, int32_t q, int32_t lo, int32_t hi, float* out,
                          uint8_t* unsure) {
  for (int32_t i = lo; i <= hi; ++i) {
    const float s = longer[i];
    const double t = static_cast<double>(m[i - q]);
    const float x = static_cast<float>(static_cast<double>(s) - t);
    const uint32_t bits = std::bit_cast<uint32_t>(x);
    const float down = std::bit_cast<float>(bits - 1), up = std::bit_cast<float>(bits + 1);
    // The values whose add gives s are consecutive singles: x alone when its neighbours don't.
    const bool one = (x > 0.0f) & (x < std::numeric_limits<float>::max()) &
                     (static_cast<float>(static_cast<double>(x) + t) == s) &
                     (static_cast<float>(static_cast<double>(down) + t) != s) &
                     (static_cast<float>(static_cast<double>(up) + t) != s);
    out[i] = x;
    unsure[i - lo] = !one;
  }
}
template <class M>
void OneShorterCandidates(const float* longer, const M* m, int32_t q, int32_t lo, int32_t hi, float* out,
                          uint8_t* unsure) {
  return code_path::OnActivePath([&]() VANTARO_INLINE_BODY { return OneShorterCandidatesLoop(longer, m, q, lo, hi, out, unsure); });
}

}  // namespace

namespace {

// The terms j0..j1 (none negative) up to the first that ends in exactly half the spacing
// 2^shift / 2 (in doubled terms): adds the others rounded to that spacing, in its units, to
// `rounded` and gives the tie's index, j1 + 1 if none, or -1 at a negative term.
template <class M>
[[gnu::always_inline]] inline int32_t RoundedUntilTieLoop(const M* m, int32_t j0, int32_t j1, int shift, int64_t& rounded) {
  const int64_t spacing = int64_t{1} << shift, half = spacing >> 1;
  for (int32_t j = j0; j <= j1; j += 64) {
    const int32_t e = std::min(j1, j + 63);
    int64_t sum = 0, flags = 0;
    for (int32_t k = j; k <= e; ++k) {
      const int64_t tw = Doubled(static_cast<double>(m[k]));
      flags |= ((tw & (spacing - 1)) == half) | (tw < 0);
      sum += (tw + half) >> shift;
    }
    if (flags == 0) {
      rounded += sum;
      continue;
    }
    for (int32_t k = j; k <= e; ++k) {
      const int64_t tw = Doubled(static_cast<double>(m[k]));
      if (tw < 0) return -1;
      if ((tw & (spacing - 1)) == half) return k;
      rounded += (tw + half) >> shift;
    }
  }
  return j1 + 1;
}
template <class M>
int32_t RoundedUntilTie(const M* m, int32_t j0, int32_t j1, int shift, int64_t& rounded) {
  return code_path::OnActivePath([&]() VANTARO_INLINE_BODY { return RoundedUntilTieLoop(m, j0, j1, shift, rounded); });
}

// The shorter sum at bar i when its last add (of m[i - q]) gave `longer` from either of two
// adjacent singles: decided by the parity the written sum must have, or false. Within one
// binade of spacing u a sum is a multiple of u and every add of a non-negative term is exact
// after the term is rounded to a multiple of u; only a term ending in exactly u/2 (a tie)
// depends on the sum, and leaves it an even multiple of u. So from the last tie back from the
// oldest term, the sum is that even multiple plus the rounded terms after it: of the two
// candidates, the one for which this is even. Only taken where the sum before the tie is
// surely within the candidates' binade.
template <class M>
bool ShorterByParity(float longer, const M* m, int32_t q, int32_t i, float& out) {
  const double t = static_cast<double>(m[i - q]);
  if (!(t >= 0.0) || !(longer > 0.0f) || !std::isfinite(longer)) return false;
  const float x = static_cast<float>(static_cast<double>(longer) - t);
  const uint32_t bits = std::bit_cast<uint32_t>(x);
  float c[2];
  int found = 0;
  for (const uint32_t b : {bits - 1, bits, bits + 1}) {
    const float v = std::bit_cast<float>(b);
    if (std::isfinite(v) && v > 0.0f && static_cast<float>(static_cast<double>(v) + t) == longer) {
      if (found == 2) return false;
      c[found++] = v;
    }
  }
  if (found != 2) return false;
  int e0 = 0, e1 = 0;
  std::frexp(c[0], &e0);
  std::frexp(c[1], &e1);
  if (e0 != e1 || e0 > 50) return false;  // one binade, and every double here exact
  if (e0 < 24) return false;  // a spacing below one: no term ends in half of it
  const double edge = std::ldexp(1.0, e0 - 1), u = std::ldexp(1.0, e0 - 24);
  const int shift = e0 - 23;  // the spacing in doubled terms is 2^shift
  const double lowest = std::min<double>(c[0], c[1]);
  const int32_t last = std::min(i, i - q + std::max<int32_t>(q / 2, 1));  // further on the written sum is as cheap
  constexpr int32_t kPiece = 4096;
  int64_t rounded = 0;  // the terms after the tie rounded to multiples of u, in units of u
  for (int32_t j = i - q + 1; j <= last; j += kPiece) {
    const int32_t end = std::min(last, j + kPiece - 1), tie = RoundedUntilTie(m, j, end, shift, rounded);
    if (tie < 0) return false;
    const double after = static_cast<double>(rounded) * u;
    if (tie <= end) {
      // The sum before the tie is at least the state after it less the term and u.
      if (lowest - after - static_cast<double>(m[tie]) - u < edge) return false;
      for (const float cand : c) {
        const double y = (static_cast<double>(cand) - after) / u;
        if (std::fmod(y, 2.0) == 0.0) {
          out = cand;
          return true;
        }
      }
      return false;
    }
    if (lowest - after < edge) return false;  // the sum was below the binade there
  }
  return false;
}

}  // namespace

void SumsOneShorter(const float* longer, const double* m, int32_t q, int32_t lo, int32_t hi, float* out,
                    std::vector<int32_t>& odd, const float* singles) {
  if (lo > hi) return;
  // The bars are apart from one another: candidates by chunks of bars, then the unsure bars,
  // each of which reads up to half its window, one by one.
  std::vector<std::vector<int32_t>> found(static_cast<size_t>((int64_t{hi} - lo) / kBarsAChunk + 1));
  OverBars(lo, hi, [&](int32_t c, int32_t a, int32_t b) {
    std::vector<uint8_t> unsure(static_cast<size_t>(b - a) + 1 + 8, 0);
    if (singles)
      OneShorterCandidates(longer, singles, q, a, b, out, unsure.data());
    else
      OneShorterCandidates(longer, m, q, a, b, out, unsure.data());
    auto& mine = found[static_cast<size_t>(c)];
    for (int32_t i = a; i <= b;) {
      uint64_t eight;
      std::memcpy(&eight, unsure.data() + (i - a), sizeof eight);
      if (eight == 0) {
        i += 8;
        continue;
      }
      if (unsure[static_cast<size_t>(i - a)]) mine.push_back(i);
      ++i;
    }
  });
  std::vector<int32_t> doubtful;
  for (const auto& f : found) doubtful.insert(doubtful.end(), f.begin(), f.end());
  const int32_t count = static_cast<int32_t>(doubtful.size());
  std::vector<uint8_t> settled(doubtful.size(), 0);
  auto settle = [&](int32_t x) {
    const int32_t i = doubtful[static_cast<size_t>(x)];
    settled[static_cast<size_t>(x)] =
        singles ? ShorterByParity(longer[i], singles, q, i, out[i]) : ShorterByParity(longer[i], m, q, i, out[i]);
  };
  if (count >= 2 && int64_t{count} * (q / 2 + 1) >= kTermsShared)
    ShareOut(count, settle);
  else
    for (int32_t x = 0; x < count; ++x) settle(x);
  for (int32_t x = 0; x < count; ++x)
    if (!settled[static_cast<size_t>(x)]) odd.push_back(doubtful[static_cast<size_t>(x)]);
}

namespace {

// Whether a double lies within 16 units of its last place of a point halfway between two
// singles (its 29 bits below a single's last place near 2^28).
inline uint64_t NearHalfway(double y) {
  const uint64_t low = std::bit_cast<uint64_t>(y) & ((uint64_t{1} << 29) - 1);
  return low - ((uint64_t{1} << 28) - 16) <= 32 ? 1 : 0;
}

// The two means as MeanOfSum gives them, each division s / p done as s times 1 / p: that
// product is within 2.5 units in the last place of the double quotient, so where it is more
// than 16 units from any halfway point between singles both round to the same single. The
// rare bars nearer to one are divided as written. True when every bar was settled so.
template <class M>
[[gnu::always_inline]] inline bool ReciprocalDifferencesLoop(const float* fastSums, const float* slowSums, const M* m, int32_t qFast,
                           int32_t qSlow, const MeanOfSum& fast, const MeanOfSum& slow, int32_t a, int32_t b,
                           float* out) {
  const double rFast = 1.0 / fast.Period(), rSlow = 1.0 / slow.Period();
  uint64_t near = 0;
  for (int32_t i = a; i <= b; ++i) {
    const double yf = static_cast<double>(fast.Extended(fastSums[i], static_cast<double>(m[i - qFast]))) * rFast;
    const double ys = static_cast<double>(slow.Extended(slowSums[i], static_cast<double>(m[i - qSlow]))) * rSlow;
    near |= NearHalfway(yf) | NearHalfway(ys);
    out[i] = static_cast<float>(static_cast<double>(static_cast<float>(yf)) - static_cast<double>(static_cast<float>(ys)));
  }
  return near == 0;
}
template <class M>
bool ReciprocalDifferences(const float* fastSums, const float* slowSums, const M* m, int32_t qFast,
                           int32_t qSlow, const MeanOfSum& fast, const MeanOfSum& slow, int32_t a, int32_t b,
                           float* out) {
  return code_path::OnActivePath([&]() VANTARO_INLINE_BODY { return ReciprocalDifferencesLoop(fastSums, slowSums, m, qFast, qSlow, fast, slow, a, b, out); });
}

template <class M>
void DifferencesInOrder(const float* fastSums, const float* slowSums, const M* m, int32_t qFast, int32_t qSlow,
                        const MeanOfSum& fast, const MeanOfSum& slow, int32_t a, int32_t b, float* out) {
  constexpr int32_t kStretch = 4096;  // a bar near a halfway point is written again with its stretch
  for (int32_t c = a; c <= b; c += kStretch) {
    const int32_t e = b - c < kStretch ? b : c + kStretch - 1;
    if (ReciprocalDifferences(fastSums, slowSums, m, qFast, qSlow, fast, slow, c, e, out)) continue;
    for (int32_t i = c; i <= e; ++i) {
      const float f = fast(fastSums[i], static_cast<double>(m[i - qFast]));
      const float s = slow(slowSums[i], static_cast<double>(m[i - qSlow]));
      out[i] = static_cast<float>(static_cast<double>(f) - static_cast<double>(s));
    }
  }
}

// Each bar's difference is its own, so chunks shared out give the bits of one pass.
template <class M>
void Differences(const float* fastSums, const float* slowSums, const M* m, int32_t qFast, int32_t qSlow, double pFast,
                 double pSlow, int32_t a, int32_t b, float* out) {
  const MeanOfSum fast(pFast), slow(pSlow);
  OverBars(a, b, [&](int32_t, int32_t c, int32_t e) {
    DifferencesInOrder(fastSums, slowSums, m, qFast, qSlow, fast, slow, c, e, out);
  });
}

}  // namespace

void MeanDifferences(const float* fastSums, const float* slowSums, const double* m, int32_t qFast, int32_t qSlow,
                     double pFast, double pSlow, int32_t a, int32_t b, float* out) {
  Differences(fastSums, slowSums, m, qFast, qSlow, pFast, pSlow, a, b, out);
}

void MeanDifferences(const float* fastSums, const float* slowSums, const float* singles, int32_t qFast,
                     int32_t qSlow, double pFast, double pSlow, int32_t a, int32_t b, float* out) {
  Differences(fastSums, slowSums, singles, qFast, qSlow, pFast, pSlow, a, b, out);
}

}  // namespace vantaro
