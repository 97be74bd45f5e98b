#pragma once
// Largest and smallest element of any range of a long series from extremes kept per block of
// 256 elements: a window over a million bars reads a few thousand numbers, not a million.
// Blocks are combined in index order with the same strict comparisons as a scan from the
// start of the range, so the answer is the scan's, down to which of two equal zeros it keeps.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace vantaro {

template <class T>
class BlockExtremes {
 public:
  static constexpr int32_t kShift = 8, kSize = 1 << kShift;
  struct Result {
    T max, min;
    bool any;
  };

  // skipZero: elements equal to 0 take no part.
  void Build(const T* v, int32_t size, bool skipZero) {
    skipZero_ = skipZero;
    size_ = size;
    const size_t blocks = static_cast<size_t>(size + kSize - 1) / kSize;
    max_.assign(blocks, Lowest());
    min_.assign(blocks, Highest());
    for (size_t k = 0; k < blocks; ++k) {
      const int32_t a = static_cast<int32_t>(k) * kSize;
      const int32_t b = a + kSize - 1 < size - 1 ? a + kSize - 1 : size - 1;
      Scan(v, a, b, max_[k], min_[k]);
    }
  }

  // Elements a..b (kept within the series) of v, the series built from.
  Result Query(const T* v, int32_t a, int32_t b) const {
    if (a < 0) a = 0;
    if (b > size_ - 1) b = size_ - 1;
    T mx = Lowest(), mn = Highest();
    int32_t i = a;
    const int32_t headEnd = ((a >> kShift) + 1) * kSize - 1;
    if (a > b) return {mx, mn, false};
    if ((a & (kSize - 1)) != 0 || b - a + 1 < kSize) {
      const int32_t e = headEnd < b ? headEnd : b;
      Scan(v, i, e, mx, mn);
      i = e + 1;
    }
    for (; i + kSize - 1 <= b; i += kSize) {
      const size_t k = static_cast<size_t>(i) >> kShift;
      mx = max_[k] > mx ? max_[k] : mx;
      mn = min_[k] < mn ? min_[k] : mn;
    }
    if (i <= b) Scan(v, i, b, mx, mn);
    return {mx, mn, mx >= mn};
  }

  // The newest index in a..b holding `value`, the largest element there (a..b within the
  // series); the oldest index in a..b holding `value`, the smallest element there.
  int32_t LastOfMax(const T* v, int32_t a, int32_t b, T value) const {
    int32_t i = b;
    while (i >= a) {
      if ((i & (kSize - 1)) == kSize - 1 && i - kSize + 1 >= a && max_[static_cast<size_t>(i) >> kShift] < value) {
        i -= kSize;
        continue;
      }
      if (v[i] == value) return i;
      --i;
    }
    return a;
  }
  int32_t FirstOfMin(const T* v, int32_t a, int32_t b, T value) const {
    int32_t i = a;
    while (i <= b) {
      if ((i & (kSize - 1)) == 0 && i + kSize - 1 <= b && min_[static_cast<size_t>(i) >> kShift] > value) {
        i += kSize;
        continue;
      }
      if (v[i] == value) return i;
      ++i;
    }
    return a;
  }

 private:
  static T Lowest() {
    return std::numeric_limits<T>::has_infinity ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::lowest();
  }
  static T Highest() {
    return std::numeric_limits<T>::has_infinity ? std::numeric_limits<T>::infinity() : std::numeric_limits<T>::max();
  }
  void Scan(const T* v, int32_t a, int32_t b, T& mx, T& mn) const {
    for (int32_t i = a; i <= b; ++i) {
      const T x = v[i];
      const bool ok = !skipZero_ || x != T{};
      mx = (ok && x > mx) ? x : mx;
      mn = (ok && x < mn) ? x : mn;
    }
  }

  bool skipZero_ = false;
  int32_t size_ = 0;
  std::vector<T> max_, min_;
};

}  // namespace vantaro
