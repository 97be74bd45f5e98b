#pragma once
// Per chart: signed 32-bit cells, rows 1..N and columns 0..26 (see the column constants).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>
#if defined(__linux__)
#include <sys/mman.h>
#endif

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

// Memory for a long history's table with its pages mapped in one request where the system
// offers it: a new chart's table is written whole at once, and a fault at every page costs
// more than the writing does.
template <class T>
struct TableAllocator {
  using value_type = T;
  static constexpr size_t kPage = 4096, kLarge = size_t{8} << 20;
  TableAllocator() = default;
  template <class U>
  TableAllocator(const TableAllocator<U>&) {}
  T* allocate(size_t n) {
    const size_t bytes = n * sizeof(T);
    if (bytes < kLarge) return static_cast<T*>(::operator new(bytes));
    const size_t size = (bytes + kPage - 1) / kPage * kPage;
    void* p = std::aligned_alloc(kPage, size);
    if (!p) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    madvise(p, size, MADV_POPULATE_WRITE);  // only a request: faulting page by page works the same
#endif
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t n) {
    if (n * sizeof(T) < kLarge)
      ::operator delete(p);
    else
      std::free(p);
  }
  template <class U>
  bool operator==(const TableAllocator<U>&) const { return true; }
};

class SignalTable {
 public:
  SignalTable() = default;
  explicit SignalTable(int32_t rows) { Redim(rows); }
  // Re-created with rows 1..rows, every cell 0.
  void Redim(int32_t rows) {
    rows_ = rows < 0 ? 0 : rows;
    cells_.assign(static_cast<size_t>(rows_ + 1) * kSignalColumns, 0);
  }
  int32_t Rows() const { return rows_; }
  // Checked access: a row outside 1..Rows or a column outside 0..26 raises error 9.
  int32_t& at(int32_t row, int col) {
    Check(row, col);
    return cells_[static_cast<size_t>(row) * kSignalColumns + static_cast<size_t>(col)];
  }
  int32_t at(int32_t row, int col) const {
    Check(row, col);
    return cells_[static_cast<size_t>(row) * kSignalColumns + static_cast<size_t>(col)];
  }
  // Unchecked access for hot loops whose bounds were checked once.
  int32_t* Row(int32_t row) { return &cells_[static_cast<size_t>(row) * kSignalColumns]; }
  const int32_t* Row(int32_t row) const { return &cells_[static_cast<size_t>(row) * kSignalColumns]; }
  bool operator==(const SignalTable&) const = default;

 private:
  void Check(int32_t row, int col) const {
    if (row < 1 || row > rows_ || col < 0 || col >= kSignalColumns) RaiseError(kErrSubscript);
  }
  int32_t rows_ = 0;
  std::vector<int32_t, TableAllocator<int32_t>> cells_ = std::vector<int32_t, TableAllocator<int32_t>>(kSignalColumns, 0);
};

}  // namespace vantaro
