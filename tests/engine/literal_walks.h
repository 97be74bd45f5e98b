/*
 * Answers questions about the bars before a given bar by stepping back through the engine's
 * history. LiteralWalks keeps no results and changes nothing: each call reads the bars, marks,
 * oscillators and table as they are at that moment. Fractal needs the marks already in the engine;
 * LiteralFractals works out marks of that kind from the bars and writes them to vectors the caller
 * supplies. Most searches serve a buy and a sell side, which differ in the direction of the
 * comparisons and at places in their row limits.
 */
#pragma once
// The walks of the signal run exactly as written: bar by bar back over the history. The
// engine answers them from indexes; these prove the answers are the same.
#include <cstdint>

#include "common/vb.h"
#include "engine/chart_engine.h"

namespace vantaro::testing {

// Holds only a reference, so the engine must outlive it.
class LiteralWalks {
 public:
  explicit LiteralWalks(const ChartEngine& e) : e_(e) {}

  // A negative index turns into a huge size_t and fails the bounds test, so it reads as no mark.
  bool Up(int32_t j) const { return static_cast<size_t>(j) < e_.FracUp.size() && e_.FracUp[j] == 1; }
  bool Dn(int32_t j) const { return static_cast<size_t>(j) < e_.FracDn.size() && e_.FracDn[j] == 1; }
  // Outside the vector the value is 0, which is neither positive nor negative and so ends a run on
  // either side of zero.
  float Ao(int32_t j) const { return j >= 0 && static_cast<size_t>(j) < e_.AO.size() ? e_.AO[j] : 0.0f; }
  float Ac(int32_t j) const { return j >= 0 && static_cast<size_t>(j) < e_.AC.size() ? e_.AC[j] : 0.0f; }
  int32_t H(int32_t j) const { return e_.bars.H[j]; }
  int32_t L(int32_t j) const { return e_.bars.L[j]; }

  int32_t FPlus(int32_t i, int32_t tick) const { return Fractal(i, tick, true); }
  int32_t FMinus(int32_t i, int32_t tick) const { return Fractal(i, tick, false); }

  // Tries five starting points, from four marks back to none, and lets the nearer ones overwrite
  // the older. For a buy it pairs the first up mark with the first down mark at or before it,
  // checks the bars between, and then moves the level along later, lower up marks. A sell does the
  // same with the marks swapped.
  int32_t Fractal(int32_t i, int32_t tick, bool plus) const {
    int32_t result = 0;
    // The order matters: k = 0 comes last and has the final word. A try without a usable pair
    // leaves the older result standing, while a broken pivot sets it to 0.
    for (int k = 4; k >= 0; --k) {
      int32_t u = 0, d = 0, count = 0;
      bool searching = k == 0;
      // Bar i - 2 is the newest that can have two bars after it by bar i, which a mark needs.
      for (int32_t j = i - 2; j >= 3; --j) {
        if (!searching) {
          if (plus ? (Up(j) || Dn(j)) : Dn(j)) searching = ++count == k;
          continue;
        }
        if (plus) {
          if (u == 0) {
            if (!Up(j)) continue;
            u = j;
          }
          // The bar that gave u is tested here too, so one bar carrying both marks can form the
          // pair alone.
          if (Dn(j)) {
            d = j;
            break;
          }
        } else {
          if (d == 0) {
            if (!Dn(j)) continue;
            d = j;
          }
          if (Up(j)) {
            u = j;
            break;
          }
        }
      }
      if (u == 0 || d == 0) continue;
      const int32_t a = plus ? d : u, b = plus ? u : d;
      bool contained = true;
      // No bar of the stretch may go outside the up mark's high or the down mark's low, or the
      // pair is passed over.
      for (int32_t x = a; x <= b; ++x)
        if (H(x) > H(u) || L(x) < L(d)) contained = false;
      if (!contained) continue;
      int32_t& pivot = plus ? u : d;
      int32_t level = plus ? AddL(H(u), tick) : SubL(L(d), tick);
      // Only a strictly higher high, or lower low, breaks a pivot; an equal one doesn't.
      auto beyond = [&](int32_t x) {
        for (int32_t y = x + 1; y <= i; ++y)
          if (plus ? H(y) > H(x) : L(y) < L(x)) return true;
        return false;
      };
      if (beyond(pivot)) {
        result = 0;
        continue;
      }
      bool ended = false;
      const int32_t first = pivot;
      // For a buy with a tick of 1, an up mark at 110 gives 111 and a later one at 107 brings it
      // down to 108. If a bar after that one reaches 108, the 107 pivot is broken and the result
      // is 0, though 110 still stands.
      for (int32_t x = first + 1; x <= i - 2 && !ended; ++x) {
        if (plus ? (Up(x) && H(x) < H(pivot)) : (Dn(x) && L(x) > L(pivot))) {
          pivot = x;
          level = plus ? AddL(H(x), tick) : SubL(L(x), tick);
          if (beyond(x)) {
            result = 0;
            ended = true;
          }
        }
      }
      if (!ended) result = level;
    }
    return result;
  }

  // Steps back while the highs don't rise going backward and returns the first bar that is higher
  // than the one after it. Highs of 50, 48, 49, 49 on bars 20 to 23 give bar 20 for i = 23. It
  // returns 0 if the walk gets down to bar 19, so a found pivot is 19 or more.
  int32_t PivotPlus(int32_t i) const {
    int32_t d = i;
    while (d > 19 && H(d - 1) <= H(d)) --d;
    return d <= 19 ? 0 : d - 1;
  }
  int32_t PivotMinus(int32_t i) const {
    int32_t d = i;
    while (d > 19 && L(d - 1) >= L(d)) --d;
    return d <= 19 ? 0 : d - 1;
  }
  // Equal highs are passed over. When nothing is higher the limit itself comes back, so the caller
  // has to compare the result with the limit.
  int32_t OlderHigherHigh(int32_t r, int32_t limit) const {
    int32_t x = r - 1;
    while (x > limit && H(x) <= H(r)) --x;
    return x;
  }
  int32_t OlderLowerLow(int32_t r, int32_t limit) const {
    int32_t x = r - 1;
    while (x > limit && L(x) >= L(r)) --x;
    return x;
  }
  // Both ends count. Empty and greyed levels are zero or negative and are ignored.
  bool AnyBLPlusBelow(int32_t a, int32_t b, int32_t t) const {
    for (int32_t x = a; x <= b; ++x) {
      const int32_t v = e_.signalTable.Row(x)[kSigBLPlus];
      if (0 < v && v < t) return true;
    }
    return false;
  }
  bool AnyBLMinusAbove(int32_t a, int32_t b, int32_t t) const {
    for (int32_t x = a; x <= b; ++x) {
      const int32_t v = e_.signalTable.Row(x)[kSigBLMinus];
      if (v > 0 && v > t) return true;
    }
    return false;
  }
  // Does nothing, as these walks keep no index that would need a finished row.
  void RowFinal(int32_t) {}

  // Clean since b, for a buy (highs not rising, oscillator not falling) or a sell.
  template <class X>
  bool Clean(int32_t b, int32_t i, bool buy, X x) const {
    // With b equal to i there is nothing to compare and the answer is true.
    for (int32_t k = b + 1; k <= i; ++k) {
      if (buy ? !(H(k) <= H(k - 1) && x(k) >= x(k - 1)) : !(L(k) >= L(k - 1) && x(k) <= x(k - 1))) return false;
    }
    return true;
  }

  bool AOPlus(int32_t i) const { return AOLevel(i, true); }
  bool AOMinus(int32_t i) const { return AOLevel(i, false); }

  // Tries three patterns in turn: a dip while above zero, two dips below zero with the newer one
  // shallower, and a crossing of zero. Each must also be clean from its last bar b to bar i.
  bool AOLevel(int32_t i, bool buy) const {
    auto ao = [this](int32_t j) { return Ao(j); };
    const float sg = buy ? 1.0f : -1.0f;  // the sell side is the mirror: every comparison turned
    auto pos = [&](int32_t j) { return sg * ao(j) > 0; };
    auto neg = [&](int32_t j) { return sg * ao(j) < 0; };
    auto dip = [&](int32_t t) { return buy ? (ao(t) < ao(t + 1) && ao(t) < ao(t - 1)) : (ao(t) > ao(t + 1) && ao(t) > ao(t - 1)); };
    if (i >= (buy ? 37 : 38)) {
      for (int32_t b = i; b >= 37; --b) {
        if (!(pos(b) && pos(b - 1) && pos(b - 2))) break;
        // Only the nearest dip is judged; if it isn't clean, the older ones aren't tried.
        if (dip(b - 1)) {
          if (Clean(b, i, buy, ao)) return true;
          break;
        }
      }
    }
    if (i >= 37 && neg(i) && neg(i - 1) && neg(i - 2)) {
      int32_t b = i;
      while (b != 3 && neg(b) && !dip(b - 1)) --b;
      if (neg(b) && dip(b - 1)) {
        // Both dips are rounded to whole numbers before they are compared, so -3.2 and -2.9 count
        // as equal and give no signal.
        const int32_t second = CLng(ao(b - 1));
        // Looks for the older dip in two steps: back to where the value is beyond that of the bar
        // after it, then on to the turning point y + 1. With -4, -6, -3, -4, -2 on bars 40 to 44
        // and i = 44, b is 44, x is 41 and y is 40, so first is -6, second is -4, and a buy
        // passes.
        int32_t x = b - 3;
        bool ok = false;
        while (true) {
          if (x < 1 || !neg(x)) break;
          if (buy ? ao(x) < ao(x + 1) : ao(x) > ao(x + 1)) {
            ok = true;
            break;
          }
          --x;
        }
        if (ok) {
          int32_t y = x - 1;
          while (!(y < 1 || !neg(y) || (buy ? ao(y) > ao(y + 1) : ao(y) < ao(y + 1)))) --y;
          const int32_t first = CLng(ao(y + 1));
          if ((buy ? first < second : second < first) && Clean(b, i, buy, ao)) return true;
        }
      }
    }
    if (i >= 36)
      for (int32_t b = i; b >= 2; --b)
        if (pos(b) && neg(b - 1) && Clean(b, i, buy, ao)) return true;
    return false;
  }

  template <class M, class K>
  bool ACSearch(int32_t i, int32_t minRow, int32_t minB, bool buy, M match, K cont) const {
    if (i < minRow) return false;
    auto ac = [this](int32_t j) { return Ac(j); };
    for (int32_t b = i;; --b) {
      if (match(b) && Clean(b, i, buy, ac)) return true;
      if (!(b > minB && cont(b))) return false;
    }
  }

  bool ACPlus(int32_t i) const {
    auto a = [this](int32_t j) { return Ac(j); };
    // The first search wants three rises in a row below zero after a fall, such as -0.2, -0.5,
    // -0.4, -0.3, -0.1. The second wants a dip above zero followed by two rises, the third a rise
    // through zero out of a dip.
    return ACSearch(i, 48, 8, true,
                    [&](int32_t b) { return a(b) < 0 && a(b - 1) < a(b) && a(b - 2) < a(b - 1) && a(b - 3) < a(b - 2) && a(b - 4) > a(b - 3); },
                    [&](int32_t b) { return a(b) < 0; }) ||
           ACSearch(i, 43, 5, true,
                    [&](int32_t b) { return a(b - 2) > 0 && a(b - 3) > a(b - 2) && a(b - 1) > a(b - 2) && a(b) > a(b - 1); },
                    [&](int32_t b) { return a(b) >= 0; }) ||
           ACSearch(i, 43, 5, true,
                    [&](int32_t b) {
                      return (a(b) > 0 && a(b - 1) <= 0 && a(b - 2) < a(b - 1) && a(b - 3) > a(b - 2)) ||
                             (a(b) > 0 && a(b - 1) > 0 && a(b - 1) < a(b) && a(b - 2) < 0 && a(b - 3) > a(b - 2));
                    },
                    [&](int32_t b) { return a(b) >= 0; });
  }

  bool ACMinus(int32_t i) const {
    auto a = [this](int32_t j) { return Ac(j); };
    // The comparisons mirror ACPlus but the row limits don't all match: the first search stops at
    // 9 instead of 8, and the second starts from row 42 instead of 43.
    return ACSearch(i, 48, 9, false,
                    [&](int32_t b) { return a(b) > 0 && a(b - 1) > a(b) && a(b - 2) > a(b - 1) && a(b - 3) > a(b - 2) && a(b - 4) < a(b - 3); },
                    [&](int32_t b) { return a(b) > 0; }) ||
           ACSearch(i, 42, 5, false,
                    [&](int32_t b) { return a(b - 2) < 0 && a(b - 3) < a(b - 2) && a(b - 1) < a(b - 2) && a(b) < a(b - 1); },
                    [&](int32_t b) { return a(b) <= 0; }) ||
           ACSearch(i, 43, 5, false,
                    [&](int32_t b) {
                      return (a(b) < 0 && a(b - 1) >= 0 && a(b - 2) > a(b - 1) && a(b - 3) < a(b - 2)) ||
                             (a(b) < 0 && a(b - 1) < 0 && a(b - 1) > a(b) && a(b - 2) > 0 && a(b - 3) < a(b - 2));
                    },
                    [&](int32_t b) { return a(b) <= 0; });
  }

 private:
  const ChartEngine& e_;
};

// Fractal marks with the walks taken bar by bar.
inline void LiteralFractals(const PriceSeries& bars, int32_t z, std::vector<int32_t>& up, std::vector<int32_t>& dn) {
  // Both vectors are cleared and sized to z + 1 before the early return, so a short history gives
  // zeros and not old marks.
  up.assign(static_cast<size_t>(z) + 1, 0);
  dn.assign(static_cast<size_t>(z) + 1, 0);
  if (z < 5) return;
  // Finds the next bar on one side that is strictly inside ref, stepping over equal ones, and
  // gives up at a bar beyond ref. Zero can mean none because bar 0 is never visited.
  auto walk = [&](const std::vector<int32_t>& P, bool high, int32_t from, int dir, int32_t ref) {
    for (int32_t j = from + dir; j >= 1 && j <= z; j += dir) {
      if (high ? P[j] < ref : P[j] > ref) return j;
      if (high ? P[j] > ref : P[j] < ref) return 0;
    }
    return 0;
  };
  for (int32_t i = 3; i <= z - 2; ++i)
    for (bool high : {true, false}) {
      const auto& P = high ? bars.H : bars.L;
      const int32_t l1 = walk(P, high, i, -1, P[i]);
      // The second bar is measured against bar i again, not against the first one found, so the
      // two needn't be in falling order.
      const bool left = l1 != 0 && walk(P, high, l1, -1, P[i]) != 0;
      const int32_t r1 = walk(P, high, i, +1, P[i]);
      const bool right = r1 != 0 && walk(P, high, r1, +1, P[i]) != 0;
      // Of neighbouring equal tops only the last is marked. Highs of 5, 6, 8, 8, 7, 6 mark the
      // second 8, as the first is followed by its equal.
      if (left && right && P[i + 1] != P[i]) (high ? up : dn)[i] = 1;
    }
}

}  // namespace vantaro::testing
