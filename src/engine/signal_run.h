#pragma once
// The rows of one signal run (Sys_ZQ_CalcTrades after its bar colours): levels, greying,
// zones, entries, exits and the position. The walks back over the history come from a
// `Walks` object (WalkIndex in the program; the tests plug in the bar-by-bar walks to prove
// both give the same table). Arithmetic is checked 32-bit: an overflow raises VbError 6.
#include <cstdint>

#include "common/services.h"
#include "common/signal_table.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "engine/chart_engine.h"
#include "engine/indicators.h"

namespace vantaro {

// The switches of a run, read once at its start (a switch is on only when it equals 1).
struct RunSwitches {
  bool shorts = false, f = false, bl = false, ao = false, ac = false, zone = false;
  bool fiveBars = false, opposite = false, greenLine = false;
  static RunSwitches From(const PPV& ppv) {
    RunSwitches s;
    s.shorts = ppv[PPVZQShortsInc].EqualsOne();
    s.f = ppv[PPVZQFInc].EqualsOne();
    s.bl = ppv[PPVZQBLInc].EqualsOne();
    s.ao = ppv[PPVZQAOInc].EqualsOne();
    s.ac = ppv[PPVZQACInc].EqualsOne();
    s.zone = ppv[PPVZQZInc].EqualsOne();
    s.fiveBars = ppv[PPVZQPLVCautiousExitInc].EqualsOne();
    s.opposite = ppv[PPVZQPLCautiousExitInc].EqualsOne();
    s.greenLine = ppv[PPVZQPLRConfidentExitInc].EqualsOne();
    return s;
  }
};

namespace signal_detail {

// Pending events run at the first row of a run and then whenever 15 ms have passed since the
// last pump began, as asking the event queue at every row costs more than many rows do. The
// clock is read every few rows only.
class RowYield {
 public:
  void operator()() {
    if (rows_++ % 16 != 0) return;
    const double now = ClockMs();
    if (rows_ > 1 && now < next_) return;
    next_ = now + 15;
    DoEvents();
  }

 private:
  uint32_t rows_ = 0;
  double next_ = 0;
};

inline double D(float v) { return static_cast<double>(v); }
inline double D(int32_t v) { return static_cast<double>(v); }
inline int32_t AbsL(int32_t v) {
  if (v == INT32_MIN) RaiseError(kErrOverflow);
  return v < 0 ? -v : v;
}
inline float At(const std::vector<float>& s, int32_t i) {
  return static_cast<size_t>(i) < s.size() ? s[static_cast<size_t>(i)] : 0.0f;
}

inline int32_t MomCode(const std::vector<float>& ac, int32_t i) {
  if (i <= 40) return 0;
  const float a = At(ac, i), a1 = At(ac, i - 1), a2 = At(ac, i - 2);
  int32_t z = 0, d = 0;
  if (a < 0)
    z = a1 < 0 ? 1 : 3;
  else if (a > 0)
    z = a1 > 0 ? 2 : 4;
  if (a > a1)
    d = a2 < a1 ? 10 : 30;
  else if (a < a1)
    d = a2 > a1 ? 20 : 40;
  return z + d;
}

}  // namespace signal_detail

// Rows 7..z of the run. `row` tells the caller which row was being processed when an error
// ended the run. A run may start at a later row `first` when every row before it is computed
// and `startUnits` is the position after row first - 1: walking computed rows again changes
// nothing but the position (their end-of-row steps only clear hit flags that start clear).
// `unitsAfter`, when given, receives the position after every row walked.
template <class Walks>
void RunSignalRows(ChartEngine& e, Walks& w, int32_t z, const RunSwitches& sw, int32_t tick, int32_t& row,
                   int32_t first = 7, int32_t startUnits = 0, int32_t* unitsAfter = nullptr) {
  using namespace signal_detail;
  SignalTable& T = e.signalTable;
  const auto &H = e.bars.H, &L = e.bars.L, &O = e.bars.O, &C = e.bars.C;
  const auto &AO = e.AO, &AC = e.AC;
  auto blL = [&](int32_t i) { return D(At(e.BLLong, i)); };
  auto blM = [&](int32_t i) { return D(At(e.BLMedium, i)); };
  auto blS = [&](int32_t i) { return D(At(e.BLShort, i)); };
  auto gr = [&](int32_t a) { return GreenRedCode(AO, AC, a); };

  RowYield yield;
  bool longStopHit = false, shortStopHit = false;
  int32_t blPlusHitBar = 0, blMinusHitBar = 0, units = first > 7 ? startUnits : 0;

  for (int32_t i = first > 7 ? first : 7; i <= z; ++i) {
    row = i;
    int32_t* r = T.Row(i);
    const int32_t* p = T.Row(i - 1);
    if (r[kSigComputed] == 0) {
      // Fractal levels.
      if (sw.f) {
        yield();
        r[kSigFPlus] = w.FPlus(i, tick);
        if (sw.shorts) r[kSigFMinus] = w.FMinus(i, tick);
      }
      // Balance-line levels.
      if (sw.bl && i > 7) {
        {
          if (p[kSigBLPlus] != 0 && AddL(H[i], tick) >= p[kSigBLPlus]) blPlusHitBar = i;
          int32_t result = 0;
          const int32_t piv = w.PivotPlus(i);
          if (piv != 0) {
            const bool a = blL(piv + 1) >= D(H[piv + 1]) && blL(piv) >= D(H[piv]);
            const int32_t q = w.OlderHigherHigh(piv, 18);
            if (a) {
              if (q > 18) {
                int32_t t = q;
                if (gr(i) == -1) {
                  const int32_t s = w.OlderHigherHigh(q, 17);
                  t = blL(s) >= D(H[s]) ? w.OlderHigherHigh(s, 16) : s;
                }
                const int32_t level = AddL(H[t], tick);
                if (H[i] < level && t >= blPlusHitBar) result = level;
              }
            } else if (gr(i) == -1) {
              if (q > 18) {
                const int32_t level = AddL(H[q], tick);
                if (!w.AnyBLPlusBelow(q + 1, piv, level) && H[i] < level && q >= blPlusHitBar) result = level;
              }
            } else {
              const int32_t level = AddL(H[piv], tick);
              if (H[i] < level && piv >= blPlusHitBar) result = level;
            }
          }
          r[kSigBLPlus] = result;
        }
        if (sw.shorts) {
          if (p[kSigBLMinus] != 0 && p[kSigBLMinus] >= SubL(L[i], tick)) blMinusHitBar = i;
          int32_t result = 0;
          const int32_t piv = w.PivotMinus(i);
          if (piv != 0) {
            const bool a = blL(piv + 1) <= D(L[piv + 1]) && blL(piv) <= D(L[piv]);
            const int32_t q = w.OlderLowerLow(piv, 18);
            if (a) {
              if (q > 18) {
                int32_t t = q;
                if (gr(i) == 1) {
                  const int32_t s = w.OlderLowerLow(q, 17);
                  t = blL(s) <= D(L[s]) ? w.OlderLowerLow(s, 16) : s;
                }
                const int32_t level = SubL(L[t], tick);
                if (level < L[i] && t >= blMinusHitBar) result = level;
              }
            } else if (gr(i) == 1) {
              if (q > 18) {
                const int32_t level = SubL(L[q], tick);
                if (!w.AnyBLMinusAbove(q + 1, piv, level) && level < L[i] && q >= blMinusHitBar) result = level;
              }
            } else {
              const int32_t level = SubL(L[piv], tick);
              if (level < L[i] && piv >= blMinusHitBar) result = level;
            }
          }
          r[kSigBLMinus] = result;
        }
      }
      // Oscillator levels; AC cells are written only when a pattern is found.
      if (sw.ao) {
        r[kSigAOPlus] = w.AOPlus(i) ? AddL(H[i], tick) : 0;
        if (sw.shorts) r[kSigAOMinus] = w.AOMinus(i) ? SubL(L[i], tick) : 0;
      }
      if (sw.ac) {
        if (w.ACPlus(i)) r[kSigACPlus] = AddL(H[i], tick);
        if (sw.shorts && w.ACMinus(i)) r[kSigACMinus] = SubL(L[i], tick);
      }
      r[kSigMOM] = MomCode(AC, i);
      // The table tells a greyed level by its sign, so it cannot hold a level at or below
      // zero (back-adjusted prices reach there): no such level is placed.
      for (int col : {kSigFPlus, kSigBLPlus, kSigAOPlus, kSigACPlus, kSigACMinus, kSigAOMinus, kSigBLMinus, kSigFMinus})
        if (r[col] < 0) r[col] = 0;

      // Greying against the balance lines of the next bar.
      {
        const double s1 = blS(i + 1), m1 = blM(i + 1), l1 = blL(i + 1);
        auto grey = [&](int col, bool active) {
          if (r[col] > 0 && !active) r[col] = -r[col];
        };
        if (r[kSigFPlus] > 0) grey(kSigFPlus, !(m1 > D(r[kSigFPlus])));
        for (int col : {kSigBLPlus, kSigAOPlus, kSigACPlus})
          if (r[col] > 0) grey(col, s1 <= D(r[col]) && m1 <= D(r[col]) && l1 <= D(r[col]));
        if (r[kSigFMinus] > 0) grey(kSigFMinus, !(m1 < D(r[kSigFMinus])));
        for (int col : {kSigBLMinus, kSigAOMinus, kSigACMinus})
          if (r[col] > 0) grey(col, s1 >= D(r[col]) && m1 >= D(r[col]) && l1 >= D(r[col]));
      }
      r[kSigComputed] = -1;

      // Hit flags, zone flags and zone greying.
      for (int col : {kSigFPlus, kSigBLPlus, kSigAOPlus, kSigACPlus})
        if (p[col] > 0 && H[i] >= p[col]) longStopHit = true;
      if (sw.shorts)
        for (int col : {kSigFMinus, kSigBLMinus, kSigAOMinus, kSigACMinus})
          if (p[col] > 0 && L[i] <= p[col]) shortStopHit = true;
      r[kSigZonePlus] = longStopHit ? -1 : 0;
      r[kSigZoneMinus] = shortStopHit ? -1 : 0;
      if (!longStopHit) {
        const int32_t f = r[kSigFPlus];
        const int32_t fa = f != 0 ? AbsL(f) : 0;
        for (int col : {kSigBLPlus, kSigAOPlus, kSigACPlus})
          if (r[col] > 0 && (f == 0 || r[col] < fa)) r[col] = -r[col];
      }
      if (!shortStopHit) {
        const int32_t fa = AbsL(r[kSigFMinus]);
        for (int col : {kSigBLMinus, kSigAOMinus, kSigACMinus})
          if (r[col] > 0 && (fa < 1 || r[col] > fa)) r[col] = -r[col];
      }
      w.RowFinal(i);

      // Executed entries.
      {
        const int cols[4] = {kSigFPlus, kSigBLPlus, kSigAOPlus, kSigACPlus};
        const int fills[4] = {kSigBuyF, kSigBuyBL, kSigBuyAO, kSigBuyAC};
        for (int k = 0; k < 4; ++k) {
          const int32_t level = p[cols[k]];
          if (level > 0 && H[i] >= level) r[fills[k]] = O[i] < level ? level : O[i];
        }
      }
      if (sw.zone && p[kSigZonePlus] == -1 && gr(i - 2) == 1 && gr(i - 1) == 1 && C[i - 2] < C[i - 1] &&
          C[i - 1] < C[i] && blL(i - 1) < D(C[i - 1]))
        r[kSigBuyZone] = C[i];
      if (sw.shorts) {
        const int cols[4] = {kSigFMinus, kSigBLMinus, kSigAOMinus, kSigACMinus};
        const int fills[4] = {kSigSellF, kSigSellBL, kSigSellAO, kSigSellAC};
        for (int k = 0; k < 4; ++k) {
          const int32_t level = p[cols[k]];
          if (level > 0 && L[i] <= level) r[fills[k]] = level < O[i] ? level : O[i];
        }
        if (sw.zone && p[kSigZoneMinus] == -1 && gr(i - 1) == -1 && gr(i) == -1 && C[i - 2] > C[i - 1] &&
            C[i - 1] > C[i] && blL(i - 1) > D(C[i]))
          r[kSigSellZone] = C[i];
      }

      // Long-exit candidate: the highest non-zero wins (a price may lie below zero).
      {
        int32_t exitPrice = r[kSigLongExit];
        auto candidate = [&exitPrice](int32_t c) {
          if (exitPrice == 0 || c > exitPrice) exitPrice = c;
        };
        if (blM(i - 1) >= D(C[i])) exitPrice = C[i];
        if (sw.fiveBars) {
          bool five = true;
          for (int32_t k = i - 5; k <= i - 1 && five; ++k) five = gr(k) == 1;
          const int32_t level = SubL(L[i - 1], tick);
          if (five && L[i] <= level) candidate(O[i] > level ? level : O[i]);
        }
        if (sw.opposite) {
          int32_t s = 0;
          if (p[kSigFMinus] < 0) s = AbsL(p[kSigFMinus]);
          if (p[kSigAOMinus] < 0 && AbsL(p[kSigAOMinus]) > s) s = AbsL(p[kSigAOMinus]);
          if (p[kSigACMinus] < 0 && AbsL(p[kSigACMinus]) > s) s = AbsL(p[kSigACMinus]);
          if (s >= L[i - 1]) s = SubL(L[i - 1], tick);
          if (s < L[i]) s = 0;
          if (s > 0) candidate(O[i] < s ? O[i] : s);
        }
        if (sw.greenLine) {
          if (blS(i) > blM(i)) {
            if (blS(i) >= D(C[i])) candidate(C[i]);
          } else if (blM(i) >= D(C[i])) {
            candidate(C[i]);
          }
        }
        if (blM(i) >= D(C[i])) candidate(C[i]);
        r[kSigLongExit] = exitPrice;
      }
      // Short-exit candidate: the lowest non-zero wins.
      {
        int32_t exitPrice = r[kSigShortExit];
        auto candidate = [&exitPrice](int32_t c) {
          if (exitPrice == 0 || c < exitPrice) exitPrice = c;
        };
        if (blM(i - 1) <= D(C[i])) exitPrice = C[i];
        if (sw.shorts) {
          if (sw.fiveBars) {
            bool five = true;
            for (int32_t k = i - 5; k <= i - 1 && five; ++k) five = gr(k) == -1;
            const int32_t level = AddL(H[i - 1], tick);
            if (five && H[i] >= level) candidate(O[i] < level ? level : O[i]);
          }
          if (sw.opposite) {
            int32_t s = 0;
            if (p[kSigFPlus] < 0) s = AbsL(p[kSigFPlus]);
            if (p[kSigAOPlus] < 0 && (AbsL(p[kSigAOPlus]) < s || s == 0)) s = AbsL(p[kSigAOPlus]);
            if (p[kSigACPlus] < 0 && (AbsL(p[kSigACPlus]) < s || s == 0)) s = AbsL(p[kSigACPlus]);
            if (s > 0 && s <= H[i - 1]) s = AddL(H[i - 1], tick);
            if (H[i] < s) s = 0;
            if (s > 0) candidate(s < O[i] ? O[i] : s);
          }
          if (sw.greenLine) {
            if (blS(i) < blM(i)) {
              if (D(C[i]) >= blS(i)) candidate(C[i]);
            } else if (D(C[i]) >= blM(i)) {
              candidate(C[i]);
            }
          }
          if (D(C[i]) >= blM(i)) candidate(C[i]);
        }
        r[kSigShortExit] = exitPrice;
      }
    }

    // End of every row: an exit ends the zone of its side.
    if (r[kSigLongExit] != 0) longStopHit = false;
    if (r[kSigShortExit] != 0) shortStopHit = false;

    // Position step. A fill is any non-zero cell: a fill below zero is a real price.
    bool keepLong = false, keepShort = false;
    int32_t pl = p[kSigProfit];
    if (units != 0) pl = AddL(pl, MulL(SubL(O[i], C[i - 1]), units));
    static constexpr int kBuys[5] = {kSigBuyF, kSigBuyBL, kSigBuyAO, kSigBuyAC, kSigBuyZone};
    static constexpr int kSells[5] = {kSigSellF, kSigSellBL, kSigSellAO, kSigSellAC, kSigSellZone};
    auto clear = [&](const int (&cols)[5], int exitCol) {
      for (int c : cols) r[c] = 0;
      r[exitCol] = 0;
    };
    if (units < 0) {
      clear(kBuys, kSigLongExit);
      if (r[kSigShortExit] != 0) {
        const int32_t x = r[kSigShortExit];
        pl = AddL(pl, MulL(SubL(x, O[i]), units));
        for (int c : kSells)
          if (r[c] != 0) pl = SubL(pl, SubL(x, r[c]));
        keepShort = true;
        units = 0;
      } else {
        pl = AddL(pl, MulL(SubL(C[i], O[i]), units));
        for (int c : kSells)
          if (r[c] != 0) {
            pl = SubL(pl, SubL(C[i], r[c]));
            units = SubL(units, 1);
          }
      }
    } else if (units == 0) {
      bool anyBuy = false, anySell = false;
      for (int c : kBuys) anyBuy = anyBuy || r[c] != 0;
      for (int c : kSells) anySell = anySell || r[c] != 0;
      if (!anyBuy && anySell) {
        r[kSigLongExit] = 0;
        if (r[kSigShortExit] != 0) {
          for (int c : kSells)
            if (r[c] != 0) pl = SubL(pl, SubL(r[kSigShortExit], r[c]));
          keepShort = true;
        } else {
          for (int c : kSells)
            if (r[c] != 0) {
              pl = SubL(pl, SubL(C[i], r[c]));
              units = SubL(units, 1);
            }
        }
      } else if (anyBuy) {
        clear(kSells, kSigShortExit);
        if (r[kSigLongExit] != 0) {
          for (int c : kBuys)
            if (r[c] != 0) pl = AddL(pl, SubL(r[kSigLongExit], r[c]));
          keepLong = true;
        } else {
          for (int c : kBuys)
            if (r[c] != 0) {
              pl = AddL(pl, SubL(C[i], r[c]));
              units = AddL(units, 1);
            }
        }
      }
    } else {
      clear(kSells, kSigShortExit);
      if (r[kSigLongExit] != 0) {
        const int32_t x = r[kSigLongExit];
        pl = AddL(pl, MulL(SubL(x, O[i]), units));
        keepLong = true;
        for (int c : kBuys)
          if (r[c] != 0) pl = AddL(pl, SubL(x, r[c]));
        units = 0;
      } else {
        pl = AddL(pl, MulL(SubL(C[i], O[i]), units));
        for (int c : kBuys)
          if (r[c] != 0) {
            pl = AddL(pl, SubL(C[i], r[c]));
            units = AddL(units, 1);
          }
      }
    }
    r[kSigProfit] = pl;
    if (!keepLong) r[kSigLongExit] = 0;
    if (!keepShort) r[kSigShortExit] = 0;
    if (unitsAfter) unitsAfter[i] = units;
  }
  row = 0;
}

}  // namespace vantaro
