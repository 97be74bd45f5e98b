#pragma once
// The bars of one security as six parallel arrays. D runs 0..N (element 0 one period before
// the first bar); O, H, L, C, V run 1..N (element 0 unused). The empty series holds index 0
// only in every array.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vantaro {

struct PriceSeries {
  std::vector<double> D{0.0};
  std::vector<int32_t> O{0}, H{0}, L{0}, C{0}, V{0};

  int32_t BarCount() const { return static_cast<int32_t>(C.size()) - 1; }
  // Upper bound of C, which callers test after a load.
  int32_t UBoundC() const { return BarCount(); }
  bool Empty() const { return BarCount() <= 0; }
  // Back to the empty series (all six arrays hold only index 0).
  void Clear() { Resize(0); }
  // Arrays sized for n bars, keeping what fits (ReDim Preserve).
  void Resize(int32_t n) {
    const auto size = static_cast<size_t>(n < 0 ? 0 : n) + 1;
    D.resize(size, 0.0);
    O.resize(size, 0);
    H.resize(size, 0);
    L.resize(size, 0);
    C.resize(size, 0);
    V.resize(size, 0);
  }
  void Reserve(int32_t n) {
    const auto size = static_cast<size_t>(n < 0 ? 0 : n) + 1;
    D.reserve(size);
    O.reserve(size);
    H.reserve(size);
    L.reserve(size);
    C.reserve(size);
    V.reserve(size);
  }
  bool operator==(const PriceSeries&) const = default;
};

}  // namespace vantaro
