#pragma once
// The part of newest-first sums that stays within one binade, for a stretch of terms whose two
// ends move: see sequential_sum.h for the rounding it models.
#include <cstdint>
#include <vector>

namespace vantaro {

// The terms one binade adds while a sum stays in it, held for a stretch x..e of positions that
// slides as the bars go on: the bar after starts one term later, and each of its sums leaves
// each binade about one term later too, so moving the ends costs a few terms a binade.
// A stretch's units are the terms rounded to the ulp (ties down) plus one for each tie that
// rounds up: the newest tie follows the parity of the sum it meets, every older one the
// parity of the terms between it and the tie before it, which the stretch keeps.
// Positions k name the terms t[k - 1] (doubled, never negative); the ulp is 2^s of them, and
// shift 0 is the exact range, where nothing rounds.
class Stretch {
 public:
  // Binade s, holding nothing, its newest end at e.
  void Start(int s, int32_t e) {
    shift_ = s;
    mask_ = (int64_t{1} << s) - 1;
    half_ = s == 0 ? 1 : int64_t{1} << (s - 1);  // never met at shift 0
    Empty(e);
  }
  void Empty(int32_t e) {
    x_ = e + 1;
    e_ = e;
    units_ = 0;
    newestParity_ = 0;
    olderParity_ = 0;
    tied_ = 0;
    head_ = 0;
    ties_ = 0;
  }
  int shift() const { return shift_; }
  int32_t x() const { return x_; }
  int32_t e() const { return e_; }
  int32_t size() const { return e_ - x_ + 1; }
  bool Tie(int64_t v) const { return (v & mask_) == half_; }
  int64_t Rounded(int64_t v) const { return (v >> shift_) + ((v & mask_) > half_ ? 1 : 0); }
  // The sum after the stretch in ulps, for a sum of `a` ulps entering at e.
  int64_t After(int64_t a) const { return a + units_ + ((a + newestParity_) & tied_); }

  // Each end moved by one term: the term after e taken in or e left out, and the same at x.
  void AddNewer(const int64_t* t) {
    const int32_t k = ++e_;
    const int64_t v = t[k - 1], r = Rounded(v);
    units_ += r;
    if (!Tie(v)) {
      (ties_ != 0 ? newestParity_ : olderParity_) ^= r & 1;
      return;
    }
    if (ties_ != 0) {  // the newest tie so far now follows this one
      up_[head_] = static_cast<uint8_t>(newestParity_);
      units_ += newestParity_;
    }
    Grow();
    head_ = (head_ - 1) & (capacity_ - 1);
    pos_[head_] = k;
    ++ties_;
    tied_ = 1;
    newestParity_ = r & 1;
  }
  void DropNewest(const int64_t* t) {
    const int32_t k = e_--;
    const int64_t v = t[k - 1], r = Rounded(v);
    units_ -= r;
    if (!Tie(v)) {
      (ties_ != 0 ? newestParity_ : olderParity_) ^= r & 1;
      return;
    }
    head_ = (head_ + 1) & (capacity_ - 1);
    if (--ties_ != 0) {
      newestParity_ = up_[head_];
      units_ -= newestParity_;
    } else {
      tied_ = 0;
    }
  }
  // An older term that is not a tie, rounded.
  void AddOlderPlain(int64_t r) {
    --x_;
    units_ += r;
    olderParity_ ^= r & 1;
  }
  void AddOlder(const int64_t* t) {
    const int64_t v = t[x_ - 2], r = Rounded(v);
    if (!Tie(v)) return AddOlderPlain(r);
    const int32_t k = --x_;
    units_ += r;
    const int64_t up = olderParity_ ^ (r & 1);
    Grow();
    const uint32_t at = (head_ + ties_) & (capacity_ - 1);
    pos_[at] = k;
    if (ties_ != 0) {
      up_[at] = static_cast<uint8_t>(up);
      units_ += up;
    } else {
      newestParity_ = up;
      tied_ = 1;
    }
    ++ties_;
    olderParity_ = 0;
  }
  void DropOldest(const int64_t* t) {
    const int32_t k = x_++;
    const int64_t v = t[k - 1], r = Rounded(v);
    units_ -= r;
    if (!Tie(v)) {
      olderParity_ ^= r & 1;
      return;
    }
    if (--ties_ != 0) {
      const int64_t up = up_[(head_ + ties_) & (capacity_ - 1)];
      units_ -= up;
      olderParity_ = up ^ (r & 1);
    } else {
      olderParity_ = newestParity_ ^ (r & 1);
      tied_ = 0;
    }
  }

 private:
  void Grow() {
    if (ties_ < capacity_) return;
    const uint32_t bigger = capacity_ == 0 ? 64 : capacity_ * 2;
    std::vector<int32_t> pos(bigger);
    std::vector<uint8_t> up(bigger);
    for (uint32_t k = 0; k < ties_; ++k) {
      pos[k] = pos_[(head_ + k) & (capacity_ - 1)];
      up[k] = up_[(head_ + k) & (capacity_ - 1)];
    }
    pos_.swap(pos);
    up_.swap(up);
    head_ = 0;
    capacity_ = bigger;
  }

  int shift_ = 0;
  int64_t mask_ = 0, half_ = 1;
  int32_t x_ = 1, e_ = 0;
  int64_t units_ = 0;         // rounded terms, and the ties other than the newest that round up
  int64_t newestParity_ = 0;  // parity of the rounded terms from the newest tie to e
  int64_t olderParity_ = 0;   // parity of those from x to the oldest tie (to e with no tie)
  int64_t tied_ = 0;          // 1 when the stretch holds a tie
  // The ties of the stretch, newest first, each with whether it rounds up after the one before.
  std::vector<int32_t> pos_;
  std::vector<uint8_t> up_;
  uint32_t head_ = 0, ties_ = 0, capacity_ = 0;
};

}  // namespace vantaro
