#include "common/signal_table.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <thread>

namespace vantaro {

void SignalTable::Redim(int32_t rows) {
  const int32_t newRows = rows < 0 ? 0 : rows;
  const size_t count = static_cast<size_t>(newRows + 1) * kSignalColumns;
  if (count * sizeof(int32_t) < TableAllocator<int32_t>::kLarge) {
    cells_.assign(count, 0);
    rows_ = newRows;
    return;
  }
  // A long history's table is cleared in parts side by side: clearing new memory is mostly the
  // system mapping its pages, which runs on every core at once.
  cells_.clear();
  try {
    cells_.resize(count);
  } catch (...) {
    cells_.assign(kSignalColumns, 0);  // an empty table, whole, as a new one is
    rows_ = 0;
    throw;
  }
  constexpr size_t kParts = 8;
  const size_t part = (count + kParts - 1) / kParts;
  int32_t* cells = cells_.data();
  auto clear = [cells, part, count](size_t k) {
    const size_t a = std::min(count, k * part), b = std::min(count, a + part);
    std::memset(cells + a, 0, (b - a) * sizeof(int32_t));
  };
  std::thread pool[kParts - 1];
  size_t started = 0;
  for (; started < kParts - 1; ++started) {
    try {
      pool[started] = std::thread(clear, started + 1);
    } catch (const std::system_error&) {
      break;
    }
  }
  clear(0);
  for (size_t k = started + 1; k < kParts; ++k) clear(k);
  for (size_t k = 0; k < started; ++k) pool[k].join();
  rows_ = newRows;
}

}  // namespace vantaro
