#pragma once
// Per chart: signed 32-bit cells, rows 1..N and columns 0..26 (see the column constants).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "common/vb_error.h"

namespace vantaro {

enum SignalColumn : int {
  kSigComputed = 0,   // -1 once the row is computed
  kSigFPlus = 1,      // buy-stop levels
  kSigBLPlus = 2,
  kSigAOPlus = 3,
  kSigACPlus = 4,
  kSigMOM = 5,        // momentum code
  kSigACMinus = 6,    // sell-stop levels
  kSigAOMinus = 7,
  kSigBLMinus = 8,
  kSigFMinus = 9,
  kSigBuyF = 10,      // fill prices of executed buys
  kSigBuyBL = 11,
  kSigBuyAO = 12,
  kSigBuyAC = 13,
  kSigBuyZone = 14,
  kSigSellF = 17,     // fill prices of executed sells
  kSigSellBL = 18,
  kSigSellAO = 19,
  kSigSellAC = 20,
  kSigSellZone = 21,
  kSigLongExit = 22,
  kSigShortExit = 23,
  kSigProfit = 24,    // running profit or loss
  kSigZonePlus = 25,
  kSigZoneMinus = 26,
};

inline constexpr int kSignalColumns = 27;

// A table's cells: those made by a resize are left as they are, as the table clears a long
// history's cells itself, in parts side by side.
template <class T>
struct TableAllocator {
  using value_type = T;
  static constexpr size_t kLarge = size_t{8} << 20;  // bytes from which the clearing is in parts
  TableAllocator() = default;
  template <class U>
  TableAllocator(const TableAllocator<U>&) {}
  T* allocate(size_t n) { return static_cast<T*>(::operator new(n * sizeof(T))); }
  void deallocate(T* p, size_t) { ::operator delete(p); }
  template <class U>
  void construct(U* p) {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... A>
  void construct(U* p, A&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(args)...);
  }
  template <class U>
  bool operator==(const TableAllocator<U>&) const { return true; }
};

class SignalTable {
 public:
  SignalTable() = default;
  explicit SignalTable(int32_t rows) { Redim(rows); }
  // Re-created with rows 1..rows, every cell 0.
  void Redim(int32_t rows);
  int32_t Rows() const { return rows_; }
  // Checked access: a row outside 1..Rows or a column outside 0..26 raises error 9.
  int32_t& at(int32_t row, int col) {
    Check(row, col);
    Unsettle(row);
    return cells_[static_cast<size_t>(row) * kSignalColumns + static_cast<size_t>(col)];
  }
  int32_t at(int32_t row, int col) const {
    Check(row, col);
    return cells_[static_cast<size_t>(row) * kSignalColumns + static_cast<size_t>(col)];
  }
  // Unchecked access for hot loops whose bounds were checked once.
  int32_t* Row(int32_t row) {
    Unsettle(row);
    return &cells_[static_cast<size_t>(row) * kSignalColumns];
  }
  const int32_t* Row(int32_t row) const { return &cells_[static_cast<size_t>(row) * kSignalColumns]; }
  bool operator==(const SignalTable& o) const { return rows_ == o.rows_ && cells_ == o.cells_; }

  // Which rows may hold a fill or an exit (a cell kSigBuyF..kSigShortExit not 0), a bit a row,
  // so that the marks of a long history are drawn without reading every row. A row handed out
  // for writing (at, Row) since the last SettleMarks counts as marked until then.
  static constexpr int kFirstMarkColumn = kSigBuyF, kLastMarkColumn = kSigShortExit;
  // Works out the bits of the rows handed out for writing. Only where no writer is under way:
  // one that keeps a row's address and writes later would leave its bit stale.
  void SettleMarks();
  // Which of row i's cells kFirstMarkColumn.. kLastMarkColumn are not 0 (bit c for column
  // kFirstMarkColumn + c), four cells at a time without a branch for each.
  uint32_t MarkCells(int32_t i) const {
    typedef int32_t Four __attribute__((vector_size(16)));
    static_assert(kFirstMarkColumn + 16 <= kSignalColumns);
    const int32_t* r = &cells_[static_cast<size_t>(i) * kSignalColumns + kFirstMarkColumn];
    Four a, b, c, d;
    std::memcpy(&a, r, sizeof a);
    std::memcpy(&b, r + 4, sizeof b);
    std::memcpy(&c, r + 8, sizeof c);
    std::memcpy(&d, r + 12, sizeof d);
    const Four wa = {1, 2, 4, 8}, wb = wa << 4, wc = wa << 8, wd = wa << 12;
    const Four set = ((a != 0) & wa) | ((b != 0) & wb) | ((c != 0) & wc) | ((d != 0) & wd);
    constexpr uint32_t kMarkCells = (1u << (kLastMarkColumn - kFirstMarkColumn + 1)) - 1;
    return static_cast<uint32_t>(set[0] | set[1] | set[2] | set[3]) & kMarkCells;
  }
  // The mark columns in groups, each of one side's entries or one exit: a group's lowest and
  // highest cell of a word of rows, so that a drawing passes the words whose marks it has
  // covered without reading their rows.
  static constexpr int kMarkGroups = 4;
  static constexpr int MarkGroup(int col) {
    return col < kSigSellF ? 0 : col <= kSigSellZone ? 1 : col == kSigLongExit ? 2 : 3;
  }
  struct MarkRange {
    int32_t lo, hi;  // lo > hi where the group holds no mark in the word
  };
  // Group g's range in rows 64w .. 64w + 63 at [g], as SettleMarks found it; null where one of
  // those rows was handed out for writing since.
  const MarkRange* MarkRanges(int32_t w) const {
    const int64_t first = int64_t{w} * 64, last = first + 63;
    if (unsettledLow_ <= last && unsettledHigh_ >= first) return nullptr;
    return &ranges_[static_cast<size_t>(w) * kMarkGroups];
  }
  // Asks memory for row i's mark cells ahead of reading them.
  void Prefetch(int32_t i) const {
    const int32_t* r = &cells_[static_cast<size_t>(i) * kSignalColumns + kFirstMarkColumn];
    __builtin_prefetch(r);
    __builtin_prefetch(r + 13);
  }
  // The bits of rows 64w .. 64w + 63 (bit k for row 64w + k): 0 where the row holds no mark.
  uint64_t MarkWord(int32_t w) const {
    uint64_t bits = marks_[static_cast<size_t>(w)];
    const int64_t first = int64_t{w} * 64, last = first + 63;
    if (unsettledLow_ <= last && unsettledHigh_ >= first) {
      const int64_t a = std::max<int64_t>(unsettledLow_, first) - first, b = std::min<int64_t>(unsettledHigh_, last) - first;
      bits |= (~uint64_t{0} >> (63 - (b - a))) << a;
    }
    return bits;
  }

 private:
  void Check(int32_t row, int col) const {
    if (row < 1 || row > rows_ || col < 0 || col >= kSignalColumns) RaiseError(kErrSubscript);
  }
  void Unsettle(int32_t row) {
    unsettledLow_ = std::min(unsettledLow_, row);
    unsettledHigh_ = std::max(unsettledHigh_, row);
  }
  int32_t rows_ = 0;
  std::vector<int32_t, TableAllocator<int32_t>> cells_ = std::vector<int32_t, TableAllocator<int32_t>>(kSignalColumns, 0);
  std::vector<uint64_t> marks_ = std::vector<uint64_t>(1, 0);  // rows 0..rows_, a bit each
  std::vector<MarkRange> ranges_ = std::vector<MarkRange>(kMarkGroups, kNoRange);  // by word and group
  static constexpr MarkRange kNoRange = {INT32_MAX, INT32_MIN};
  int32_t unsettledLow_ = INT32_MAX, unsettledHigh_ = INT32_MIN;  // rows handed out since the last SettleMarks
};

}  // namespace vantaro
