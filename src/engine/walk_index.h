#pragma once
// Indexes that answer the signal run's walks back over the history (fractal candidates,
// older higher highs, pivots, zero crosses, troughs and oscillator patterns, scans of earlier
// rows) in constant or logarithmic time, with the results the bar-by-bar walk gives. The
// price and oscillator indexes are built once per data generation, the fractal and row
// indexes at the start of every run.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vantaro {

class ChartEngine;
class SignalTable;

// Signal-table cells of one column in blocks, for "is there a row in a..b whose positive
// value is below (or above) t" without scanning every row.
class CellBlocks {
 public:
  // The blocks of two columns, a of column colA and b of column colB, in one pass over the table.
  static void BuildPair(const SignalTable& table, CellBlocks& a, int colA, bool minA, CellBlocks& b, int colB,
                        bool minB);
  void Set(int32_t row, int32_t value);
  int32_t Query(int32_t a, int32_t b) const;  // min (or max) of the positive cells in a..b

 private:
  static constexpr int32_t kSmall = 64, kLarge = 4096;
  int32_t Key(int32_t v) const { return v > 0 ? v : none_; }
  int32_t Better(int32_t x, int32_t y) const { return min_ ? (x < y ? x : y) : (x > y ? x : y); }
  void Refresh(int32_t row);
  void Start(int32_t rows, bool minPositive);
  void Put(int32_t r, int32_t value) {
    const int32_t k = Key(value);
    cells_[static_cast<size_t>(r)] = k;
    small_[static_cast<size_t>(r / kSmall)] = Better(small_[static_cast<size_t>(r / kSmall)], k);
    large_[static_cast<size_t>(r / kLarge)] = Better(large_[static_cast<size_t>(r / kLarge)], k);
  }
  bool min_ = true;
  int32_t none_ = 0;
  std::vector<int32_t> cells_, small_, large_;
};

// For every index j: the newest k <= j where a condition held (0 when none), or with
// `Next`, the oldest k >= j (`none` when none); one bit a bar and one entry every 64 bars.
class BarBits {
 public:
  template <class F>
  void BuildLast(int32_t n, int32_t lo, F cond) {
    Fill(n, lo, cond);
    LastEdges();
  }
  // BuildLast for the indexes from lo on (lo < 64) set in a, or in a or b, of the same n.
  void BuildLastOf(const BarBits& a, const BarBits* b, int32_t lo) {
    bits_ = a.bits_;
    if (b)
      for (size_t w = 0; w < bits_.size() && w < b->bits_.size(); ++w) bits_[w] |= b->bits_[w];
    if (!bits_.empty() && lo > 0) bits_[0] &= ~uint64_t{0} << lo;
    edge_.assign(bits_.size(), 0);
    LastEdges();
  }
  template <class F>
  void BuildNext(int32_t n, int32_t lo, F cond, int32_t none) {
    Fill(n, lo, cond);
    int32_t next = none;
    for (size_t w = bits_.size(); w-- > 0;) {
      edge_[w] = next;
      if (bits_[w] != 0) next = static_cast<int32_t>(w * 64 + static_cast<size_t>(__builtin_ctzll(bits_[w])));
    }
  }
  // The newest set index at or before j (after BuildLast).
  int32_t operator[](int32_t j) const {
    const uint64_t w = bits_[static_cast<size_t>(j) >> 6] & (~uint64_t{0} >> (63 - (j & 63)));
    return w != 0 ? (j & ~63) + 63 - __builtin_clzll(w) : edge_[static_cast<size_t>(j) >> 6];
  }
  // The oldest set index at or after j (after BuildNext).
  int32_t Next(int32_t j) const {
    const uint64_t w = bits_[static_cast<size_t>(j) >> 6] & (~uint64_t{0} << (j & 63));
    return w != 0 ? (j & ~63) + __builtin_ctzll(w) : edge_[static_cast<size_t>(j) >> 6];
  }

 private:
  template <class F>
  void Fill(int32_t n, int32_t lo, F cond) {
    const size_t words = static_cast<size_t>(n < 0 ? 0 : n) / 64 + 1;
    bits_.resize(words);
    edge_.assign(words, 0);
    // A word at a time in a register, so that no bar waits for the store of the bar before.
    const int32_t first = lo < 1 ? 1 : lo;
    for (size_t w = 0; w < words; ++w) {
      const int32_t a = std::max(static_cast<int32_t>(w * 64), first), b = std::min(static_cast<int32_t>(w * 64) + 63, n);
      uint64_t word = 0;
      for (int32_t j = a; j <= b; ++j) word |= static_cast<uint64_t>(cond(j) ? 1 : 0) << (j & 63);
      bits_[w] = word;
    }
  }
  void LastEdges() {
    int32_t last = 0;
    for (size_t w = 0; w < bits_.size(); ++w) {
      edge_[w] = last;
      if (bits_[w] != 0) last = static_cast<int32_t>(w * 64 + 63 - static_cast<size_t>(__builtin_clzll(bits_[w])));
    }
  }
  std::vector<uint64_t> bits_;
  std::vector<int32_t> edge_;  // per word: the answer from the words before (after) it
};

struct PreparedRow {
  int32_t fPlus, fMinus;
  uint8_t flags;  // 1 AO+, 2 AO-, 4 AC+, 8 AC-
};

class WalkIndex {
 public:
  // Brings the indexes up to the engine's data and builds the per-run ones for zoom end z.
  void BeginRun(const ChartEngine& e, int32_t z);
  // Row i's level cells are final (BL+ and BL- enter the row trees).
  void RowFinal(int32_t i);

  // Works out the row-independent walks (fractal levels, oscillator patterns) of rows
  // first..z ahead of the run, side by side in parts on long runs. A row whose part ended in
  // an error, and any row outside, is answered as it comes, so errors arise where they did.
  void PrepareRows(int32_t first, int32_t z, int32_t tick, bool fractals, bool ao, bool ac, bool shorts);
  void DropPrepared();  // after the run: the answers are for its rows only

  int32_t FPlus(int32_t i, int32_t tick) const;
  int32_t FMinus(int32_t i, int32_t tick) const;
  int32_t PivotPlus(int32_t i) const;   // p of the BL+ pivot walk, 0 when it ends at bar 19 or before
  int32_t PivotMinus(int32_t i) const;
  int32_t OlderHigherHigh(int32_t r, int32_t limit) const;
  int32_t OlderLowerLow(int32_t r, int32_t limit) const;
  bool AnyBLPlusBelow(int32_t a, int32_t b, int32_t t) const;   // some row in a..b with 0 < BL+ < t
  bool AnyBLMinusAbove(int32_t a, int32_t b, int32_t t) const;  // some row in a..b with BL- > 0 and > t
  bool AOPlus(int32_t i) const;
  bool AOMinus(int32_t i) const;
  bool ACPlus(int32_t i) const;
  bool ACMinus(int32_t i) const;

 private:
  int32_t FPlusWalk(int32_t i, int32_t tick) const;
  int32_t FMinusWalk(int32_t i, int32_t tick) const;
  bool AOPlusWalk(int32_t i) const;
  bool AOMinusWalk(int32_t i) const;
  bool ACPlusWalk(int32_t i) const;
  bool ACMinusWalk(int32_t i) const;
  // The prepared row at i, or nullptr when row i is to be walked as it comes.
  const PreparedRow* Prepared(int32_t i) const {
    if (i < prepFrom_ || i > prepTo_) return nullptr;
    const size_t k = static_cast<size_t>(i - prepFrom_);
    return k / static_cast<size_t>(prepChunk_) < prepEnd_.size() && i <= prepEnd_[k / static_cast<size_t>(prepChunk_)]
               ? &prepared_[k]
               : nullptr;
  }

  void BuildStatic(const ChartEngine& e);
  bool AOTwo(int32_t i, bool buy) const;
  bool ACFound(int32_t i, int32_t minB, const BarBits& lastStop, const BarBits& lastMatch, const BarBits& viol) const;

  uint64_t generation_ = 0;
  int32_t n_ = -1;
  const ChartEngine* e_ = nullptr;
  // Nearest bar before / after with a strictly higher high, and with a strictly lower low.
  std::vector<int32_t> pge_, nge_, ple_, nle_;
  std::vector<float> ao_, ac_;                // AO and AC, 0 outside their arrays
  BarBits upRunStart_, dnRunStart_;  // start of the run of non-falling highs / non-rising lows
  // AO: pullback stops, two-trough walk stops, peak / trough stops, zero crosses, clean runs.
  BarBits aoPullPlus_, aoPullMinus_, aoTwoPlus_, aoTwoMinus_, aoXPlus_, aoXMinus_, aoYPlus_, aoYMinus_,
      aoCrossUp_, aoCrossDn_, cleanBuyAO_, cleanSellAO_;
  // AC: the last bar that ends each search's walk, its newest match, and the clean runs.
  BarBits acNonNeg_, acNeg_, acNonPos_, acPos_, acPlusA_, acPlusB_, acPlusC_, acMinusA_, acMinusB_, acMinusC_,
      cleanBuyAC_, cleanSellAC_;
  // Per run: newest marked bar at or before j (3 and later), and the next up / down mark.
  int32_t z_ = 0;
  BarBits markPrev_, upPrev_, dnPrev_, upNext_, dnNext_;
  // Per run: the prepared rows prepFrom_..prepTo_, in parts of prepChunk_ rows; part k holds
  // answers up to prepEnd_[k] (before its first error). Answers hold for prepTick_ only.
  std::vector<PreparedRow> prepared_;
  std::vector<int32_t> prepEnd_;
  int32_t prepFrom_ = 1, prepTo_ = 0, prepChunk_ = 1, prepTick_ = 0;
  bool prepFractals_ = false, prepAO_ = false, prepAC_ = false, prepShorts_ = false;
  mutable CellBlocks blPlus_, blMinus_;
  mutable bool blocksBuilt_ = false;
  uint64_t blocksTable_ = 0;  // the table generation and size the blocks follow
  int32_t blocksRows_ = -1;
  void BuildBlocks() const;
};

}  // namespace vantaro
