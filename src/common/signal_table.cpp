#include "common/signal_table.h"

#include "common/side_by_side.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace vantaro {

void SignalTable::Redim(int32_t rows) {
  const int32_t newRows = rows < 0 ? 0 : rows;
  const size_t count = static_cast<size_t>(newRows + 1) * kSignalColumns;
  unsettledLow_ = INT32_MAX;
  unsettledHigh_ = INT32_MIN;
  const auto empty = [this] {
    cells_.assign(kSignalColumns, 0);  // an empty table, whole, as a new one is
    marks_.assign(1, 0);
    ranges_.assign(kMarkGroups, kNoRange);
    rows_ = 0;
  };
  try {
    marks_.assign(static_cast<size_t>(newRows) / 64 + 1, 0);
    ranges_.assign(marks_.size() * kMarkGroups, kNoRange);
    if (count * sizeof(int32_t) < TableAllocator<int32_t>::kLarge) {
      cells_.assign(count, 0);
      rows_ = newRows;
      return;
    }
    // A long history's table is cleared in parts side by side: clearing new memory is mostly
    // the system mapping its pages, which runs on every core at once.
    cells_.clear();
    cells_.resize(count);
  } catch (...) {
    empty();
    throw;
  }
  constexpr int32_t kParts = 8;
  const size_t part = (count + kParts - 1) / static_cast<size_t>(kParts);
  int32_t* cells = cells_.data();
  auto clear = [cells, part, count](size_t k) {
    const size_t a = std::min(count, k * part), b = std::min(count, a + part);
    std::memset(cells + a, 0, (b - a) * sizeof(int32_t));
  };
  InParts(kParts, [&clear](int32_t k) { clear(static_cast<size_t>(k)); });
  rows_ = newRows;
}

void SignalTable::SettleMarks() {
  const int32_t first = std::max(unsettledLow_, 1), last = std::min(unsettledHigh_, rows_);
  unsettledLow_ = INT32_MAX;
  unsettledHigh_ = INT32_MIN;
  if (first > last) return;
  // Whole words: a group's range is of all the rows of its word.
  for (int32_t w = first / 64; w <= last / 64; ++w) {
    uint64_t word = 0;
    MarkRange* range = &ranges_[static_cast<size_t>(w) * kMarkGroups];
    std::fill(range, range + kMarkGroups, kNoRange);
    for (int32_t i = std::max(w * 64, 1); i <= std::min(w * 64 + 63, rows_); ++i) {
      const int32_t* r = &cells_[static_cast<size_t>(i) * kSignalColumns];
      uint32_t set = MarkCells(i);
      if (set != 0) word |= uint64_t{1} << (i % 64);
      for (; set != 0; set &= set - 1) {
        const int col = kFirstMarkColumn + std::countr_zero(set);
        MarkRange& g = range[MarkGroup(col)];
        g.lo = std::min(g.lo, r[col]);
        g.hi = std::max(g.hi, r[col]);
      }
    }
    marks_[static_cast<size_t>(w)] = word;
  }
}

}  // namespace vantaro
