#include "engine/sequential_sum.h"

#include "engine/on_code_path.h"
#include "engine/sum_stretch.h"

#include "common/side_by_side.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <thread>

namespace vantaro {

namespace {

// The terms as one binade sees them, indexed k = index - lo + 1 (k = 0 is the empty prefix).
// The ulp is 2^shift halves; shift 0 is the exact range below 2^23, where nothing rounds.
struct Binade {
  int shift = 0;
  std::vector<int64_t> rounded;   // prefix sums of the terms rounded to the ulp, ties down
  std::vector<int32_t> lastTie;   // newest tie at or before k, 0 when none
  std::vector<int32_t> tiesUp;    // tiesUp[k]: ties newer than k that round up after a newer tie

  // With `parts` above 1 the terms are shared among that many threads: each part's sums and
  // ties are taken locally, then moved by what the parts before (or after) it hold.
  void Build(const int64_t* t, int32_t len, int s, int32_t parts) {
    shift = s;
    rounded.resize(static_cast<size_t>(len) + 1);
    lastTie.resize(static_cast<size_t>(len) + 1);
    tiesUp.resize(static_cast<size_t>(len) + 1);
    rounded[0] = 0;
    lastTie[0] = 0;
    tiesUp[len] = 0;
    const int64_t mask = (int64_t{1} << s) - 1;
    const int64_t half = s == 0 ? mask + 1 : int64_t{1} << (s - 1);  // never met at shift 0
    if (parts < 1 || len < parts) parts = 1;
    const int32_t size = (len + parts - 1) / parts;
    auto first = [&](int32_t p) { return p * size + 1; };
    auto last = [&](int32_t p) { return std::min(len, (p + 1) * size); };
    auto each = [&](auto&& body) { InParts(parts, body); };
    std::vector<int64_t> total(static_cast<size_t>(parts), 0), base(total.size(), 0), boundary(total.size(), 0);
    std::vector<int32_t> newest(total.size(), 0), oldest(total.size(), 0), before(total.size(), 0),
        after(total.size(), 0), up(total.size(), 0), upAfter(total.size(), 0);
    // Sums and newest ties within each part.
    each([&](int32_t p) {
      int64_t r = 0;
      int32_t tie = 0, firstTie = 0;
      for (int32_t k = first(p), e = last(p); k <= e; ++k) {
        const int64_t v = t[k - 1], f = v & mask;
        r += (v >> s) + (f > half ? 1 : 0);
        rounded[k] = r;
        if (f == half) {
          tie = k;
          if (firstTie == 0) firstTie = k;
        }
        lastTie[k] = tie;
      }
      total[p] = r;
      newest[p] = tie;
      oldest[p] = firstTie;
    });
    for (int32_t p = 0, tie = 0; p < parts; ++p) {
      base[p] = p == 0 ? 0 : base[p - 1] + total[p - 1];
      before[p] = tie;
      if (newest[p] != 0) tie = newest[p];
    }
    // The tie newer than each part's newest one, and the whole sum before it.
    for (int32_t p = parts - 1, tie = 0; p >= 0; --p) {
      after[p] = tie;
      if (after[p] != 0) {
        int32_t q = p + 1;
        while (last(q) < after[p] - 1) ++q;
        const int32_t k = after[p] - 1;
        boundary[p] = (k >= first(q) ? rounded[k] + base[q] : rounded[k] + base[p]);
      }
      if (oldest[p] != 0) tie = oldest[p];
    }
    // A tie rounds up when the sum before it is an odd multiple of the ulp. The sum after the
    // previous tie (the next newer one, as the adds run newest first) is an even multiple, so
    // the parity is that of the rounded terms between the two.
    each([&](int32_t p) {
      const int32_t a = first(p), e = last(p);
      for (int32_t k = a; k <= e; ++k) {
        rounded[k] += base[p];
        if (lastTie[k] == 0) lastTie[k] = before[p];
      }
      int32_t newer = after[p], count = 0;
      for (int32_t k = e; k >= a; --k) {
        if (lastTie[k] == k) {
          if (newer != 0) {
            // Sums outside the part as the serial steps took them (the other parts move theirs).
            const int64_t sumBefore = newer - 1 > e ? boundary[p] : rounded[newer - 1];
            const int64_t older = k - 1 < a ? base[p] : rounded[k - 1];
            count += static_cast<int32_t>((sumBefore - older) & 1);
          }
          newer = k;
        }
        tiesUp[k - 1] = count;
      }
      up[p] = count;
    });
    for (int32_t p = parts - 1, sum = 0; p >= 0; --p) {
      upAfter[p] = sum;
      sum += up[p];
    }
    if (parts > 1)
      each([&](int32_t p) {
        for (int32_t k = first(p), e = last(p); k <= e; ++k) tiesUp[k - 1] += upAfter[p];
      });
  }

  // The running sum `sum` (halves, a multiple of the ulp) after adding the c terms hi, hi - 1,
  // ..., hi - c + 1, every partial sum staying within the binade.
  int64_t After(int64_t sum, int32_t hi, int32_t c) const {
    if (c == 0) return sum;
    const int32_t lo = hi - c + 1;
    int64_t units = rounded[hi] - rounded[lo - 1];
    const int32_t f = lastTie[hi];
    if (f >= lo) {
      // The newest tie in the stretch follows the parity of the sum it meets; the older ones
      // each follow the tie before them.
      const int64_t parity = (sum >> shift) + rounded[hi] - rounded[f - 1];
      units += (parity & 1) + tiesUp[lo - 1] - tiesUp[f - 1];
    }
    return sum + (units << shift);
  }
};

// The largest c in 0..cmax with ok(c), ok(0) being true and ok falling once it falls; the
// search starts from a guess (the count of the bar before) and widens in steps that double.
template <class F>
int32_t LastTrue(F ok, int32_t guess, int32_t cmax) {
  if (guess > cmax) guess = cmax;
  if (guess < 0) guess = 0;
  int64_t good, bad;
  if (ok(guess)) {
    good = guess;
    bad = static_cast<int64_t>(cmax) + 1;
    for (int64_t step = 1; good + step < bad; step *= 2) {
      if (!ok(static_cast<int32_t>(good + step))) {
        bad = good + step;
        break;
      }
      good += step;
    }
  } else {
    bad = guess;
    good = 0;
    for (int64_t step = 1; bad - step > good; step *= 2) {
      if (ok(static_cast<int32_t>(bad - step))) {
        good = bad - step;
        break;
      }
      bad -= step;
    }
  }
  while (bad - good > 1) {
    const int64_t mid = good + (bad - good) / 2;
    if (ok(static_cast<int32_t>(mid)))
      good = mid;
    else
      bad = mid;
  }
  return static_cast<int32_t>(good);
}

constexpr uint8_t kDone = 255;

// The sums of bars from..to by a table of each binade in turn (terms checked by the caller).
void ByBinadeTables(const int64_t* t, int32_t lo, int32_t from, int32_t to, const std::vector<int32_t>& counts,
                    const std::vector<float*>& outs) {
  const int32_t bars = to - from + 1;
  const int32_t len = to - lo + 1;
  std::vector<int64_t> sum(static_cast<size_t>(bars), 0);
  std::vector<int32_t> pos(static_cast<size_t>(bars));   // k of the next term to add
  std::vector<uint8_t> level(static_cast<size_t>(bars), 0), target(static_cast<size_t>(bars), 0);
  for (int32_t b = 0; b < bars; ++b) pos[b] = from + b - lo + 1;
  const int nc = static_cast<int>(counts.size());
  Binade binade;
  int highest = 0;
  // The bars of one binade, b0..b1; returns the highest binade they reach next.
  auto run = [&](int s, int32_t b0, int32_t b1) {
    const int64_t limit = int64_t{1} << (s + 24);  // 2^(e+1) in halves, e = s + 22 (s = 0: 2^23)
    std::vector<int32_t> guess(counts.size(), 0);
    int reached = 0;
    for (int32_t b = b0; b < b1; ++b) {
      if (level[b] != s) continue;
      const int32_t kBar = from + b - lo + 1;
      int64_t acc = sum[b];
      int32_t p = pos[b];
      int kx = target[b];
      for (;;) {
        const int32_t cmax = counts[kx] - (kBar - p);
        const int32_t c = LastTrue([&](int32_t n) { return binade.After(acc, p, n) < limit; }, guess[kx], cmax);
        guess[kx] = c;
        acc = binade.After(acc, p, c);
        p -= c;
        if (c == cmax) {
          outs[kx][b] = static_cast<float>(static_cast<double>(acc) * 0.5);
          if (++kx == nc) break;
          continue;
        }
        // The add that leaves the binade, as written.
        const float r = static_cast<float>(static_cast<double>(static_cast<float>(static_cast<double>(acc) * 0.5)) +
                                           static_cast<double>(t[p - 1]) * 0.5);
        acc = static_cast<int64_t>(static_cast<double>(r) * 2.0);
        --p;
        if (kBar - p == counts[kx]) {
          outs[kx][b] = r;
          if (++kx == nc) break;
        }
        break;
      }
      sum[b] = acc;
      pos[b] = p;
      target[b] = static_cast<uint8_t>(kx);
      if (kx == nc) {
        level[b] = kDone;
      } else {
        const int next = std::bit_width(static_cast<uint64_t>(acc)) - 24;  // acc >= limit: next > s
        level[b] = static_cast<uint8_t>(next);
        reached = next > reached ? next : reached;
      }
    }
    return reached;
  };
  // Long series share each binade's bars among a few threads: every bar is its own chain.
  const unsigned cores = std::thread::hardware_concurrency();
  const int32_t threads = bars < (1 << 15) ? 1 : static_cast<int32_t>(cores < 2 ? 1 : cores > 4 ? 4 : cores);
  for (int s = 0; s <= highest; ++s) {
    bool any = false;
    for (int32_t b = 0; b < bars && !any; ++b) any = level[b] == s;
    if (!any) continue;
    binade.Build(t, len, s, len >= (1 << 16) ? threads : 1);
    if (threads == 1) {
      highest = std::max(highest, run(s, 0, bars));
      continue;
    }
    std::vector<int> reached(static_cast<size_t>(threads), 0);
    const int32_t chunk = (bars + threads - 1) / threads;
    InParts(threads, [&](int32_t k) { reached[k] = run(s, k * chunk, std::min(bars, (k + 1) * chunk)); });
    for (const int r : reached) highest = std::max(highest, r);
  }
}

// Terms of each bar added as written, side by side: at most this many singles, or doubles.
constexpr int32_t kLead = 2048, kLeadDoubles = 256;
constexpr int kBinades = 32;               // sums stay below 2^52 halves: binades 0..28
constexpr int64_t kUlps = int64_t{1} << 24;  // a binade's end in its ulps

// `v` (halves, below 2^52) rounded to single precision, ties to even.
inline int64_t ToSingle(int64_t v) {
  const int sh = std::max(0, static_cast<int>(std::bit_width(static_cast<uint64_t>(v))) - 24);
  if (sh == 0) return v;
  // Past half, or at half with q odd, carries into q.
  const int64_t q = v >> sh, rest = v & ((int64_t{1} << sh) - 1), half = int64_t{1} << (sh - 1);
  return (q + ((rest + half - 1 + (q & 1)) >> sh)) << sh;
}

// The sums of bars from..to, bar after bar, each binade's stretch moved on from the bar
// before, one binade a step.
class BarRun {
 public:
  // With `lead` above 0, leads[i - from] is the sum of the first `lead` terms of bar i.
  BarRun(const int64_t* t, int32_t lo, int32_t from, int32_t to, const std::vector<int32_t>& counts,
         const std::vector<float*>& outs, const float* leads, int32_t lead)
      : t_(t), lo_(lo), from_(from), to_(to), counts_(counts), outs_(outs), nc_(static_cast<int>(counts.size())),
        leads_(leads), lead_(lead), binades_(kBinades), shorter_(counts.size()) {
    for (int s = 0; s < kBinades; ++s) binades_[s].Start(s, 0);
    for (auto& st : shorter_) st.Start(kBinades, 0);  // no binade yet
    Begin(from);
  }
  bool Done() const { return i_ > to_; }
  int32_t bar() const { return i_; }
  int64_t moved() const { return moved_; }

  // One binade of the bar; true when that ends the bar.
  bool Step() {
    const int64_t* t = t_;
    Stretch& st = binades_[s_];
    Place(st, e_);
    while (st.x() < last_) st.DropOldest(t), ++moved_;
    // The longest stretch whose sum stays in the binade.
    const int64_t a = a_;
    int64_t units = st.After(a);
    if (units >= kUlps) {
      do st.DropOldest(t), ++moved_, units = st.After(a);
      while (units >= kUlps);
    } else {
      while (st.x() > last_) {
        const int64_t v = t[st.x() - 2];
        ++moved_;
        if (!st.Tie(v)) {
          const int64_t r = st.Rounded(v);
          if (units + r >= kUlps) break;
          st.AddOlderPlain(r);
          units += r;
          continue;
        }
        st.AddOlder(t);
        const int64_t more = st.After(a);
        if (more >= kUlps) {
          st.DropOldest(t);
          break;
        }
        units = more;
      }
    }
    const int s = s_;
    const int64_t sum = units << s;
    const size_t at = static_cast<size_t>(i_ - from_);
    // Shorter counts that end within the stretch.
    for (; kx_ < nc_ - 1 && kBar_ - counts_[kx_] + 1 >= st.x(); ++kx_) {
      const int32_t end = kBar_ - counts_[kx_] + 1;
      Stretch& part = shorter_[kx_];
      if (part.shift() != s) part.Start(s, e_);
      Place(part, e_);
      moved_ += part.x() > end ? part.x() - end : end - part.x();
      while (part.x() > end) part.AddOlder(t);
      while (part.x() < end) part.DropOldest(t);
      outs_[kx_][at] = static_cast<float>(static_cast<double>(part.After(a) << s) * 0.5);
    }
    if (st.x() == last_) {
      outs_[nc_ - 1][at] = static_cast<float>(static_cast<double>(sum) * 0.5);
      Begin(i_ + 1);
      return true;
    }
    // The add that leaves the binade, as written: in double exact, then rounded to single.
    const int32_t k = st.x() - 1;
    const int64_t acc = ToSingle(sum + t[k - 1]);
    for (; kx_ < nc_ && kBar_ - counts_[kx_] + 1 == k; ++kx_) outs_[kx_][at] = static_cast<float>(static_cast<double>(acc) * 0.5);
    if (k == last_) {
      Begin(i_ + 1);
      return true;
    }
    s_ = static_cast<int>(std::bit_width(static_cast<uint64_t>(acc))) - 24;  // at or past the binade's end: s grows
    a_ = acc >> s_;
    e_ = k - 1;
    return false;
  }

 private:
  void Begin(int32_t i) {
    i_ = i;
    kBar_ = i - lo_ + 1;
    last_ = kBar_ - counts_.back() + 1;
    s_ = 0;
    a_ = 0;
    e_ = kBar_;
    kx_ = 0;
    if (lead_ > 0 && i <= to_) {
      const int64_t acc = static_cast<int64_t>(static_cast<double>(leads_[i - from_]) * 2.0);
      s_ = std::max(0, static_cast<int>(std::bit_width(static_cast<uint64_t>(acc))) - 24);
      a_ = acc >> s_;
      e_ = kBar_ - lead_;
    }
  }
  // Moves a stretch's newest end to e, or starts it again there when that is shorter.
  [[gnu::always_inline]] void Place(Stretch& st, int32_t e) {
    if (e == st.e() + 1) return ++moved_, st.AddNewer(t_);  // the usual step
    const int32_t slide = e > st.e() ? e - st.e() : st.e() - e;
    if (e < st.x() - 1 || 2 * slide > st.size() + 16) return st.Empty(e);
    moved_ += slide;
    while (st.e() < e) st.AddNewer(t_);
    while (st.e() > e) st.DropNewest(t_);
  }

  const int64_t* t_;
  int32_t lo_, from_, to_;
  const std::vector<int32_t>& counts_;
  const std::vector<float*>& outs_;
  int nc_;
  const float* leads_;
  int32_t lead_;
  std::vector<Stretch> binades_, shorter_;
  int64_t moved_ = 0;
  // The bar in progress: its position, its last term, the binade it is in, the sum entering
  // it (in its ulps) and the newest term of its stretch, and the next count whose sum is wanted.
  int32_t i_ = 0, kBar_ = 0, last_ = 0;
  int s_ = 0;
  int64_t a_ = 0;
  int32_t e_ = 0;
  int kx_ = 0;
};

// out[b] for b in 0..n-1: d[b + q - 1], d[b + q - 2], ..., d[b] added one at a time from 0.0f,
// newest first, each add in double rounded to single; d holds n + q - 1 + kBlock values. Terms
// that are singles are added in single precision: for singles the double add rounded to single
// is the single add.
constexpr int32_t kBlock = 128;
[[gnu::always_inline]] inline void LeadingSumsLoop(const double* d, int32_t n, int32_t q, float* out) {
  for (int32_t b0 = 0; b0 < n; b0 += kBlock) {
    float acc[kBlock] = {};
    for (int32_t j = q - 1; j >= 0; --j) {
      const double* row = d + b0 + j;
      for (int32_t l = 0; l < kBlock; ++l) acc[l] = static_cast<float>(static_cast<double>(acc[l]) + row[l]);
    }
    for (int32_t l = 0; l < kBlock && b0 + l < n; ++l) out[b0 + l] = acc[l];
  }
}
// The same for singles, eight vectors of sixteen bars each adding their own chains.
typedef float Singles16 __attribute__((vector_size(64)));
[[gnu::always_inline]] inline void LeadingSumsLoop(const float* d, int32_t n, int32_t q, float* out) {
  constexpr int kVectors = kBlock / 16;
  for (int32_t b0 = 0; b0 < n; b0 += kBlock) {
    Singles16 acc[kVectors];
    for (auto& v : acc) v = Singles16{};
    for (int32_t j = q - 1; j >= 0; --j) {
      const float* row = d + b0 + j;
      for (int v = 0; v < kVectors; ++v) {
        Singles16 x;
        std::memcpy(&x, row + 16 * v, sizeof x);
        acc[v] += x;
      }
    }
    for (int32_t l = 0; l < kBlock && b0 + l < n; ++l) out[b0 + l] = acc[l / 16][l % 16];
  }
}

// The sums of bars from..to carried from bar to bar, the first terms of each (up to `lead`)
// added as written side by side; false when the stretches moved more than `perBar` terms a bar
// (after the first bar's), with the bars from `stopped` on left to do.
bool Carried(const int64_t* t, int32_t lo, int32_t from, int32_t to, const std::vector<int32_t>& counts,
             const std::vector<float*>& outs, int32_t lead, int64_t perBar, int32_t& stopped) {
  std::vector<float> leads;
  if (lead > 0) {
    const int32_t n = to - from + 1;
    bool singles = true;  // every doubled term below 2^24: its half is a single
    for (int32_t k = from - lo + 1 - lead; k < to - lo + 1 && singles; ++k) singles = t[k] < (int64_t{1} << 24);
    if (!singles) lead = std::min(lead, kLeadDoubles);
    const int32_t oldest = from - lo + 1 - lead;  // bar from's oldest leading term is t[oldest]
    leads.resize(static_cast<size_t>(n));
    auto run = [&](auto zero) {
      using T = decltype(zero);
      std::vector<T> d(static_cast<size_t>(n + lead - 1 + kBlock), T{});
      for (int32_t u = 0; u < n + lead - 1; ++u) d[static_cast<size_t>(u)] = static_cast<T>(static_cast<double>(t[oldest + u]) * 0.5);
      code_path::OnActivePath([&]() VANTARO_INLINE_BODY { LeadingSumsLoop(d.data(), n, lead, leads.data()); });
    };
    if (singles)
      run(0.0f);
    else
      run(0.0);
  }
  BarRun run(t, lo, from, to, counts, outs, leads.data(), lead);
  const int64_t start = 4 * int64_t{counts.back()};  // the first bar fills every stretch
  while (!run.Done())
    if (run.Step() && !run.Done() && run.moved() > start + perBar * (run.bar() - from)) {
      stopped = run.bar();
      return false;
    }
  return true;
}

}  // namespace

bool NewestFirstSums(const std::vector<int64_t>& twice, int32_t lo, int32_t from, int32_t to,
                     const std::vector<int32_t>& counts, const std::vector<float*>& outs, int64_t termsPerBar) {
  const int32_t bars = to - from + 1;
  if (bars <= 0 || counts.empty()) return true;
  const int32_t len = to - lo + 1;
  const int64_t* t = twice.data();
  int64_t most = 0;
  for (int32_t k = 0; k < len; ++k) {
    if (t[k] < 0) return false;
    most = t[k] > most ? t[k] : most;
  }
  // Below 2^52 halves every written add (a single-precision sum plus a half-integer median in
  // double) is exact, so its one rounding to single is what the binades model.
  const int64_t longest = counts.back();
  if (most != 0 && longest > ((int64_t{1} << 52) - 1) / most) return false;
  // Runs of bars side by side, each starting its stretches afresh (about `longest`
  // terms). Bars whose stretches move far more than a few terms a bar and binade (terms of
  // wildly different sizes) are summed by the tables after.
  // A long chart's first show all sums about a million bars here while the user waits: up to
  // one part a core, each of at least 2^15 bars.
  const int32_t cores = static_cast<int32_t>(std::thread::hardware_concurrency());
  const int32_t parts = bars < (1 << 14) ? 1 : std::clamp<int32_t>(bars / (1 << 15), 1, std::clamp(cores, 1, 8));
  const int32_t size = (bars + parts - 1) / parts;
  const int32_t lead = counts.front() >= 4 * kLeadDoubles ? std::min(kLead, static_cast<int32_t>(std::bit_floor(static_cast<uint32_t>(counts.front()) / 4))) : 0;
  auto outsFrom = [&](int32_t a) {  // the outputs of bars from a on
    std::vector<float*> o(outs.size());
    for (size_t k = 0; k < outs.size(); ++k) o[k] = outs[k] + (a - from);
    return o;
  };
  std::vector<std::pair<int32_t, int32_t>> left(static_cast<size_t>(parts), {1, 0});
  InParts(parts, [&](int32_t p) {
    const int32_t a = from + p * size, b = std::min(to, a + size - 1);
    int32_t stopped = 0;
    if (!Carried(t, lo, a, b, counts, outsFrom(a), lead, termsPerBar, stopped)) left[static_cast<size_t>(p)] = {stopped, b};
  });
  for (const auto& [a, b] : left) {
    if (a > b) continue;
    const int32_t first = a - longest + 1;
    ByBinadeTables(t + (first - lo), first, a, b, counts, outsFrom(a));
  }
  return true;
}

}  // namespace vantaro
