/*
 * Fills the engine's signal table in place from the bars, oscillators and lines the engine already
 * holds. Run goes forward through the rows, since entries, exits and profit read the row before.
 * ComputeRow writes levels, flags, entries and exits of a row not yet computed; Position then
 * clears those that don't fit the open position and books the profit. Hit flags, BL hit bars and
 * the unit count are carried from row to row in members, so rows can't be worked out singly or out
 * of order. In a level cell a positive number is live, a negative one is the same price greyed,
 * and zero means no level.
 */
#pragma once
// The rows of a signal run written out apart from the engine's row code, step by step in the
// order the method gives them: levels, greying, zone flags, entries, exits, the end of each
// row and the position. The walks back over the history (fractals, pivots, older highs and
// lows, oscillator patterns) are the bar-by-bar ones of literal_walks.h; the rules that use
// them are spelled out here. Sums are checked in 64 bits: a
// result past 32 bits throws, as the engine's overflow ends its run.
#include <cstdint>
#include <stdexcept>

#include "engine/chart_engine.h"
#include "engine/indicators.h"
#include "literal_walks.h"

namespace vantaro::testing {

// Keeps a reference to the engine and writes into its table, so the engine must outlive this
// object.
class LiteralRows {
 public:
  // `e` holds the bars, the oscillators, the lines, the fractal marks as of z and the table.
  LiteralRows(ChartEngine& e, int32_t tick) : e_(e), walks_(e), tick_(tick) {
    // The switches are read once here; a change to the engine's table afterwards has no effect on
    // this object.
    auto on = [&](int entry) { return e.ppv[entry].EqualsOne(); };
    shorts_ = on(PPVZQShortsInc);
    fInc_ = on(PPVZQFInc);
    blInc_ = on(PPVZQBLInc);
    aoInc_ = on(PPVZQAOInc);
    acInc_ = on(PPVZQACInc);
    zoneInc_ = on(PPVZQZInc);
    fiveBars_ = on(PPVZQPLVCautiousExitInc);
    opposite_ = on(PPVZQPLCautiousExitInc);
    greenLine_ = on(PPVZQPLRConfidentExitInc);
  }

  // One run: rows 7 to z, the uncomputed ones computed, every one walked for its position.
  void Run(int32_t z) {
    // The position is replayed from row 7 on every call, so the state carried between rows starts
    // afresh, while the profit starts from whatever row 6 holds.
    longHit_ = shortHit_ = false;
    blPlusHitBar_ = blMinusHitBar_ = 0;
    units_ = 0;
    for (int32_t i = 7; i <= z; ++i) {
      if (Cell(i, kSigComputed) == 0) ComputeRow(i);
      // The hit flags must look at the exits before Position runs, because Position zeroes an exit
      // that closes nothing.
      if (Cell(i, kSigLongExit) != 0) longHit_ = false;
      if (Cell(i, kSigShortExit) != 0) shortHit_ = false;
      Position(i);
    }
  }

 private:
  // Narrows a 64-bit result or throws. Callers widen one operand first, so the sum itself can't
  // wrap before it is checked.
  static int32_t Fit(int64_t v) {
    if (v > INT32_MAX || v < INT32_MIN) throw std::overflow_error("32 bits");
    return static_cast<int32_t>(v);
  }
  // Returns a reference into the table, so an assignment to Cell(...) changes the engine's row
  // directly.
  int32_t& Cell(int32_t row, int col) { return e_.signalTable.Row(row)[col]; }
  int32_t H(int32_t j) const { return e_.bars.H[j]; }
  int32_t L(int32_t j) const { return e_.bars.L[j]; }
  int32_t O(int32_t j) const { return e_.bars.O[j]; }
  int32_t C(int32_t j) const { return e_.bars.C[j]; }
  // An index outside the vector reads as 0.0. That matters for the lines of bar i + 1, which may
  // lie past the end; there a line counts as below every positive level.
  static double Line(const std::vector<float>& v, int32_t j) {
    return j >= 0 && static_cast<size_t>(j) < v.size() ? static_cast<double>(v[static_cast<size_t>(j)]) : 0.0;
  }
  double Long(int32_t j) const { return Line(e_.BLLong, j); }
  double Medium(int32_t j) const { return Line(e_.BLMedium, j); }
  double Short(int32_t j) const { return Line(e_.BLShort, j); }
  int32_t GreenRed(int32_t a) const { return GreenRedCode(e_.AO, e_.AC, a); }
  float Ac(int32_t j) const { return j >= 0 && static_cast<size_t>(j) < e_.AC.size() ? e_.AC[static_cast<size_t>(j)] : 0.0f; }
  int32_t Above(int32_t price) const { return Fit(int64_t{price} + tick_); }
  int32_t Below(int32_t price) const { return Fit(int64_t{price} - tick_); }
  // Negates in 64 bits because the smallest 32-bit number has no positive counterpart; that one
  // value throws.
  static int32_t Abs(int32_t v) { return Fit(v < 0 ? -int64_t{v} : int64_t{v}); }

  void ComputeRow(int32_t i) {
    // Levels.
    if (fInc_) {
      // Sell levels are worked out only with shorts on; otherwise their cells keep what they held.
      Cell(i, kSigFPlus) = walks_.FPlus(i, tick_);
      if (shorts_) Cell(i, kSigFMinus) = walks_.FMinus(i, tick_);
    }
    if (blInc_ && i > 7) {
      Cell(i, kSigBLPlus) = BLPlus(i);
      if (shorts_) Cell(i, kSigBLMinus) = BLMinus(i);
    }
    if (aoInc_) {
      Cell(i, kSigAOPlus) = walks_.AOPlus(i) ? Above(H(i)) : 0;
      if (shorts_) Cell(i, kSigAOMinus) = walks_.AOMinus(i) ? Below(L(i)) : 0;
    }
    if (acInc_) {
      if (walks_.ACPlus(i)) Cell(i, kSigACPlus) = Above(H(i));
      if (shorts_ && walks_.ACMinus(i)) Cell(i, kSigACMinus) = Below(L(i));
    }
    Cell(i, kSigMOM) = Mom(i);
    // A level at or below zero would read as greyed: none is placed.
    for (int col : {1, 2, 3, 4, 6, 7, 8, 9})
      if (Cell(i, col) < 0) Cell(i, col) = 0;
    // Greying against the lines of the next bar.
    const double s1 = Short(i + 1), m1 = Medium(i + 1), l1 = Long(i + 1);
    // Greying flips the sign and keeps the price: a live 105 becomes -105. Only positive cells are
    // touched, so a level can't be flipped back.
    auto grey = [&](int col, bool stays) {
      if (Cell(i, col) > 0 && !stays) Cell(i, col) = -Cell(i, col);
    };
    // The F levels are held against the Medium line alone, the other levels against all three
    // lines. A buy level of 105 with lines at 103, 104 and 106 is greyed, because one line lies
    // above it.
    grey(kSigFPlus, !(m1 > Cell(i, kSigFPlus)));
    for (int col : {kSigBLPlus, kSigAOPlus, kSigACPlus}) {
      const double v = Cell(i, col);
      grey(col, s1 <= v && m1 <= v && l1 <= v);
    }
    grey(kSigFMinus, !(m1 < Cell(i, kSigFMinus)));
    for (int col : {kSigBLMinus, kSigAOMinus, kSigACMinus}) {
      const double v = Cell(i, col);
      grey(col, s1 >= v && m1 >= v && l1 >= v);
    }
    // Marks the row as done, so a later Run skips the computation and only walks the position
    // again.
    Cell(i, kSigComputed) = -1;
    // Hit flags, zone flags, zone greying.
    for (int col : {kSigFPlus, kSigBLPlus, kSigAOPlus, kSigACPlus})
      if (Cell(i - 1, col) > 0 && H(i) >= Cell(i - 1, col)) longHit_ = true;
    if (shorts_)
      for (int col : {kSigFMinus, kSigBLMinus, kSigAOMinus, kSigACMinus})
        if (Cell(i - 1, col) > 0 && L(i) <= Cell(i - 1, col)) shortHit_ = true;
    // The flag stays set on later rows until Run meets an exit, so it tells that a level was hit
    // since the last exit, not that it was hit on this bar.
    Cell(i, kSigZonePlus) = longHit_ ? -1 : 0;
    Cell(i, kSigZoneMinus) = shortHit_ ? -1 : 0;
    // Before a first long hit the other buy levels count only from the F level upward, greyed or
    // not. With F at -110, an AO level of 108 turns to -108 and one of 110 stays; with no F level
    // all three are greyed.
    if (!longHit_) {
      const int32_t f = Cell(i, kSigFPlus);
      for (int col : {kSigBLPlus, kSigAOPlus, kSigACPlus})
        if (Cell(i, col) > 0 && (f == 0 || Cell(i, col) < Abs(f))) Cell(i, col) = -Cell(i, col);
    }
    // The mirror for sells: levels above the F level are greyed, and so are all three when there
    // is none.
    if (!shortHit_) {
      const int32_t f = Abs(Cell(i, kSigFMinus));
      for (int col : {kSigBLMinus, kSigAOMinus, kSigACMinus})
        if (Cell(i, col) > 0 && (f < 1 || Cell(i, col) > f)) Cell(i, col) = -Cell(i, col);
    }
    // Entries and exits come last, but they read the levels of row i - 1, so the greying just done
    // takes effect on the next row.
    Entries(i);
    LongExit(i);
    ShortExit(i);
  }

  // Finds the pivot p, the nearest bar back with a higher high than the bar after it, then chooses
  // which high to place the level above: p itself, or an older, higher one when the bars lie under
  // the Long line or GreenRed is -1. The result is 0 unless the level is above the present high
  // and its source bar is no older than the last hit bar.
  int32_t BLPlus(int32_t i) {
    // Reaching the old high is enough to count as a hit. With a tick of 1 and a level of 101
    // placed over a high of 100, a new high of 100 gives 101 >= 101. Earlier source bars are then
    // ruled out.
    if (Cell(i - 1, kSigBLPlus) != 0 && int64_t{H(i)} + tick_ >= Cell(i - 1, kSigBLPlus)) blPlusHitBar_ = i;
    const int32_t p = walks_.PivotPlus(i);
    if (p == 0) return 0;
    const bool under = Long(p + 1) >= H(p + 1) && Long(p) >= H(p);
    const int32_t q = walks_.OlderHigherHigh(p, 18);
    if (under) {
      // OlderHigherHigh stops at its limit when it finds nothing, so 18 or less means no older
      // higher high.
      if (q <= 18) return 0;
      int32_t t = q;
      if (GreenRed(i) == -1) {
        // Each further search has a limit one lower than the last, as it may start from the row
        // just above the previous limit. Row numbers therefore never fall below 16.
        const int32_t s = walks_.OlderHigherHigh(q, 17);
        t = Long(s) >= H(s) ? walks_.OlderHigherHigh(s, 16) : s;
      }
      return H(i) < Above(H(t)) && t >= blPlusHitBar_ ? Above(H(t)) : 0;
    }
    if (GreenRed(i) == -1) {
      if (q <= 18) return 0;
      // Gives way to a live level already placed between q and the pivot if it is lower than the
      // new one; greyed levels are negative and don't count.
      for (int32_t x = q + 1; x <= p; ++x)
        if (Cell(x, kSigBLPlus) > 0 && Cell(x, kSigBLPlus) < Above(H(q))) return 0;
      return H(i) < Above(H(q)) && q >= blPlusHitBar_ ? Above(H(q)) : 0;
    }
    return H(i) < Above(H(p)) && p >= blPlusHitBar_ ? Above(H(p)) : 0;
  }

  // Turns BLPlus over: lows for highs, the tick taken off, and GreenRed 1 in place of -1. The
  // level must lie below the present low.
  int32_t BLMinus(int32_t i) {
    if (Cell(i - 1, kSigBLMinus) != 0 && Cell(i - 1, kSigBLMinus) >= int64_t{L(i)} - tick_) blMinusHitBar_ = i;
    const int32_t p = walks_.PivotMinus(i);
    if (p == 0) return 0;
    const bool over = Long(p + 1) <= L(p + 1) && Long(p) <= L(p);
    const int32_t q = walks_.OlderLowerLow(p, 18);
    if (over) {
      if (q <= 18) return 0;
      int32_t t = q;
      if (GreenRed(i) == 1) {
        const int32_t s = walks_.OlderLowerLow(q, 17);
        t = Long(s) <= L(s) ? walks_.OlderLowerLow(s, 16) : s;
      }
      return Below(L(t)) < L(i) && t >= blMinusHitBar_ ? Below(L(t)) : 0;
    }
    if (GreenRed(i) == 1) {
      if (q <= 18) return 0;
      for (int32_t x = q + 1; x <= p; ++x)
        if (Cell(x, kSigBLMinus) > 0 && Cell(x, kSigBLMinus) > Below(L(q))) return 0;
      return Below(L(q)) < L(i) && q >= blMinusHitBar_ ? Below(L(q)) : 0;
    }
    return Below(L(p)) < L(i) && p >= blMinusHitBar_ ? Below(L(p)) : 0;
  }

  // Joins two digits. The units digit gives the side of zero and whether it was just reached, the
  // tens digit the direction and whether it was just turned. AC values 0.1, 0.2, 0.4 give 2 + 10 =
  // 12; 0.1, 0.2, -0.1 give 3 + 40 = 43. A zero value or no change gives 0 in its digit.
  int32_t Mom(int32_t i) const {
    if (i <= 40) return 0;
    const float a = Ac(i), a1 = Ac(i - 1), a2 = Ac(i - 2);
    const int32_t z = a < 0 ? (a1 < 0 ? 1 : 3) : a > 0 ? (a1 > 0 ? 2 : 4) : 0;
    const int32_t d = a > a1 ? (a2 < a1 ? 10 : 30) : a < a1 ? (a2 > a1 ? 20 : 40) : 0;
    return z + d;
  }

  void Entries(int32_t i) {
    const int levels[4] = {kSigFPlus, kSigBLPlus, kSigAOPlus, kSigACPlus};
    const int buys[4] = {kSigBuyF, kSigBuyBL, kSigBuyAO, kSigBuyAC};
    for (int k = 0; k < 4; ++k) {
      const int32_t v = Cell(i - 1, levels[k]);
      // A bar that opens past the level fills at the open, not at the level. For a level of 105,
      // an open of 103 with a high of 106 buys at 105, and an open of 107 buys at 107.
      if (v > 0 && H(i) >= v) Cell(i, buys[k]) = O(i) < v ? v : O(i);
    }
    // The zone entry needs the flag of the row before, so the first hit has to come on an earlier
    // bar; it fills at the close.
    if (zoneInc_ && Cell(i - 1, kSigZonePlus) == -1 && GreenRed(i - 2) == 1 && GreenRed(i - 1) == 1 &&
        C(i - 2) < C(i - 1) && C(i - 1) < C(i) && Long(i - 1) < C(i - 1))
      Cell(i, kSigBuyZone) = C(i);
    if (!shorts_) return;
    const int sellLevels[4] = {kSigFMinus, kSigBLMinus, kSigAOMinus, kSigACMinus};
    const int sells[4] = {kSigSellF, kSigSellBL, kSigSellAO, kSigSellAC};
    for (int k = 0; k < 4; ++k) {
      const int32_t v = Cell(i - 1, sellLevels[k]);
      if (v > 0 && L(i) <= v) Cell(i, sells[k]) = v < O(i) ? v : O(i);
    }
    if (zoneInc_ && Cell(i - 1, kSigZoneMinus) == -1 && GreenRed(i - 1) == -1 && GreenRed(i) == -1 &&
        C(i - 2) > C(i - 1) && C(i - 1) > C(i) && Long(i - 1) > C(i))
      Cell(i, kSigSellZone) = C(i);
  }

  // The highest candidate wins; the first one is simply assigned.
  void LongExit(int32_t i) {
    int32_t& cell = Cell(i, kSigLongExit);
    auto offer = [&](int32_t c) {
      if (cell == 0 || c > cell) cell = c;
    };
    // This test against the previous bar's Medium line and the last one against the present bar's
    // apply whatever the switches say.
    if (Medium(i - 1) >= C(i)) cell = C(i);
    if (fiveBars_) {
      bool five = true;
      for (int32_t k = i - 5; k <= i - 1; ++k) five = five && GreenRed(k) == 1;
      // Falling a full tick under the previous low triggers the exit, at the open if the bar
      // opened lower still. With a low of 100 and a tick of 1 the price is 99, or 98 for an open
      // of 98.
      if (five && L(i) <= Below(L(i - 1))) offer(O(i) > Below(L(i - 1)) ? Below(L(i - 1)) : O(i));
    }
    if (opposite_) {
      // Takes the highest greyed sell level of the previous row, leaving out BL. A level not below
      // the previous low is moved to one tick under it, and one the bar didn't reach is dropped.
      int32_t s = 0;
      if (Cell(i - 1, kSigFMinus) < 0) s = Abs(Cell(i - 1, kSigFMinus));
      for (int col : {kSigAOMinus, kSigACMinus})
        if (Cell(i - 1, col) < 0 && Abs(Cell(i - 1, col)) > s) s = Abs(Cell(i - 1, col));
      if (s >= L(i - 1)) s = Below(L(i - 1));
      if (s < L(i)) s = 0;
      if (s > 0) offer(O(i) < s ? O(i) : s);
    }
    if (greenLine_) {
      if (Short(i) > Medium(i)) {
        if (Short(i) >= C(i)) offer(C(i));
      } else if (Medium(i) >= C(i)) {
        offer(C(i));
      }
    }
    if (Medium(i) >= C(i)) offer(C(i));
  }

  // The lowest non-zero candidate wins.
  void ShortExit(int32_t i) {
    int32_t& cell = Cell(i, kSigShortExit);
    auto offer = [&](int32_t c) {
      if (cell == 0 || c < cell) cell = c;
    };
    // Written before the shorts test, so the cell can be filled with shorts off too; Position
    // clears it again unless a short is closed.
    if (Medium(i - 1) <= C(i)) cell = C(i);
    if (!shorts_) return;
    if (fiveBars_) {
      bool five = true;
      for (int32_t k = i - 5; k <= i - 1; ++k) five = five && GreenRed(k) == -1;
      if (five && H(i) >= Above(H(i - 1))) offer(O(i) < Above(H(i - 1)) ? Above(H(i - 1)) : O(i));
    }
    if (opposite_) {
      int32_t s = 0;
      if (Cell(i - 1, kSigFPlus) < 0) s = Abs(Cell(i - 1, kSigFPlus));
      // Looks for the lowest level, where zero would win every comparison, so s == 0 has to be
      // taken as none found yet.
      for (int col : {kSigAOPlus, kSigACPlus})
        if (Cell(i - 1, col) < 0 && (Abs(Cell(i - 1, col)) < s || s == 0)) s = Abs(Cell(i - 1, col));
      if (s > 0 && s <= H(i - 1)) s = Above(H(i - 1));
      if (H(i) < s) s = 0;
      if (s > 0) offer(s < O(i) ? O(i) : s);
    }
    if (greenLine_) {
      if (Short(i) < Medium(i)) {
        if (C(i) >= Short(i)) offer(C(i));
      } else if (C(i) >= Medium(i)) {
        offer(C(i));
      }
    }
    if (C(i) >= Medium(i)) offer(C(i));
  }

  // Books the row in parts: the gap from the last close to this open, then open to close or to the
  // exit for units already held, then each new entry from its own price. Two units with closes of
  // 100 then 105 and an open of 102 gain 4 + 6; a further buy at 103 adds 2 and makes three units.
  void Position(int32_t i) {
    static constexpr int kBuys[5] = {kSigBuyF, kSigBuyBL, kSigBuyAO, kSigBuyAC, kSigBuyZone};
    static constexpr int kSells[5] = {kSigSellF, kSigSellBL, kSigSellAO, kSigSellAC, kSigSellZone};
    bool keepLong = false, keepShort = false;
    int64_t p = Cell(i - 1, kSigProfit);
    // The price difference is fitted to 32 bits before the product with the 32-bit unit count, so
    // the product can't overflow 64 bits.
    if (units_ != 0) p = Fit(p + Fit(int64_t{O(i)} - C(i - 1)) * int64_t{units_});
    auto clearAll = [&](const int (&cols)[5], int exitCol) {
      for (int c : cols) Cell(i, c) = 0;
      Cell(i, exitCol) = 0;
    };
    auto any = [&](const int (&cols)[5]) {
      for (int c : cols)
        if (Cell(i, c) != 0) return true;
      return false;
    };
    const int32_t longExit = Cell(i, kSigLongExit), shortExit = Cell(i, kSigShortExit);
    if (units_ < 0) {
      clearAll(kBuys, kSigLongExit);
      if (shortExit != 0) {
        p = Fit(p + Fit(int64_t{shortExit} - O(i)) * int64_t{units_});
        for (int c : kSells)
          if (Cell(i, c) != 0) p = Fit(p - Fit(int64_t{shortExit} - Cell(i, c)));
        keepShort = true;
        units_ = 0;
      } else {
        // The units held at the open are booked before the loop changes units_; otherwise new
        // entries would also be paid for the move from the open.
        p = Fit(p + Fit(int64_t{C(i)} - O(i)) * int64_t{units_});
        for (int c : kSells)
          if (Cell(i, c) != 0) {
            p = Fit(p - Fit(int64_t{C(i)} - Cell(i, c)));
            units_ = Fit(int64_t{units_} - 1);
          }
      }
    } else if (units_ == 0) {
      if (!any(kBuys) && any(kSells)) {
        Cell(i, kSigLongExit) = 0;
        if (shortExit != 0) {
          for (int c : kSells)
            if (Cell(i, c) != 0) p = Fit(p - Fit(int64_t{shortExit} - Cell(i, c)));
          keepShort = true;
        } else {
          for (int c : kSells)
            if (Cell(i, c) != 0) {
              p = Fit(p - Fit(int64_t{C(i)} - Cell(i, c)));
              units_ = Fit(int64_t{units_} - 1);
            }
        }
      } else if (any(kBuys)) {
        clearAll(kSells, kSigShortExit);
        if (longExit != 0) {
          // An entry and an exit on the same row are both booked, and the position stays flat.
          for (int c : kBuys)
            if (Cell(i, c) != 0) p = Fit(p + Fit(int64_t{longExit} - Cell(i, c)));
          keepLong = true;
        } else {
          for (int c : kBuys)
            if (Cell(i, c) != 0) {
              p = Fit(p + Fit(int64_t{C(i)} - Cell(i, c)));
              units_ = Fit(int64_t{units_} + 1);
            }
        }
      }
    } else {
      clearAll(kSells, kSigShortExit);
      if (longExit != 0) {
        p = Fit(p + Fit(int64_t{longExit} - O(i)) * int64_t{units_});
        keepLong = true;
        for (int c : kBuys)
          if (Cell(i, c) != 0) p = Fit(p + Fit(int64_t{longExit} - Cell(i, c)));
        units_ = 0;
      } else {
        p = Fit(p + Fit(int64_t{C(i)} - O(i)) * int64_t{units_});
        for (int c : kBuys)
          if (Cell(i, c) != 0) {
            p = Fit(p + Fit(int64_t{C(i)} - Cell(i, c)));
            units_ = Fit(int64_t{units_} + 1);
          }
      }
    }
    Cell(i, kSigProfit) = Fit(p);
    // An exit stays in the table only if it closed something on this row.
    if (!keepLong) Cell(i, kSigLongExit) = 0;
    if (!keepShort) Cell(i, kSigShortExit) = 0;
  }

  ChartEngine& e_;
  LiteralWalks walks_;
  int32_t tick_;
  bool shorts_ = false, fInc_ = false, blInc_ = false, aoInc_ = false, acInc_ = false, zoneInc_ = false;
  bool fiveBars_ = false, opposite_ = false, greenLine_ = false;
  bool longHit_ = false, shortHit_ = false;
  // units_ is positive for a long position, negative for a short one and zero when flat.
  int32_t blPlusHitBar_ = 0, blMinusHitBar_ = 0, units_ = 0;
};

}  // namespace vantaro::testing
