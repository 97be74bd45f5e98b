#include "engine/walk_index.h"

#include <algorithm>
#include <climits>

#include "common/vb.h"
#include "engine/chart_engine.h"

namespace vantaro {

// ---- RangeExtreme ------------------------------------------------------------------------

void RangeExtreme::Build(const std::vector<int32_t>& values, bool wantMax) {
  max_ = wantMax;
  v_ = &values;
  const size_t blocks = (values.size() + kBlock - 1) / kBlock;
  table_.clear();
  std::vector<int32_t> level(blocks);
  for (size_t b = 0; b < blocks; ++b) {
    int32_t best = values[b * kBlock];
    for (size_t k = b * kBlock + 1; k < values.size() && k < (b + 1) * kBlock; ++k) best = Better(best, values[k]);
    level[b] = best;
  }
  table_.push_back(std::move(level));
  for (size_t span = 2; span <= blocks; span *= 2) {
    const auto& prev = table_.back();
    std::vector<int32_t> next(blocks - span + 1);
    for (size_t b = 0; b + span <= blocks; ++b) next[b] = Better(prev[b], prev[b + span / 2]);
    table_.push_back(std::move(next));
  }
}

int32_t RangeExtreme::Scan(int32_t a, int32_t b) const {
  const auto& v = *v_;
  int32_t best = v[a];
  for (int32_t k = a + 1; k <= b; ++k) best = Better(best, v[k]);
  return best;
}

int32_t RangeExtreme::Query(int32_t a, int32_t b) const {
  if (b - a < 2 * kBlock) return Scan(a, b);
  const int32_t firstFull = (a + kBlock - 1) / kBlock;  // whole blocks firstFull..lastFull
  const int32_t lastFull = (b + 1) / kBlock - 1;
  int32_t best = (*v_)[a];
  if (a < firstFull * kBlock) best = Better(best, Scan(a, firstFull * kBlock - 1));
  if ((lastFull + 1) * kBlock <= b) best = Better(best, Scan((lastFull + 1) * kBlock, b));
  const int32_t count = lastFull - firstFull + 1;
  int lg = 0;
  while ((2 << lg) <= count) ++lg;
  const auto& row = table_[static_cast<size_t>(lg)];
  best = Better(best, row[static_cast<size_t>(firstFull)]);
  best = Better(best, row[static_cast<size_t>(lastFull - (1 << lg) + 1)]);
  return best;
}

// ---- CellTree ------------------------------------------------------------------------------

int32_t CellTree::Key(int32_t v) const { return v > 0 ? v : none_; }

void CellTree::Build(const SignalTable& table, int col, bool minPositive) {
  min_ = minPositive;
  none_ = min_ ? INT32_MAX : INT32_MIN;
  const int32_t rows = table.Rows();
  size_ = 1;
  while (size_ < static_cast<size_t>(rows) + 1) size_ *= 2;
  t_.assign(2 * size_, none_);
  for (int32_t r = 1; r <= rows; ++r) t_[size_ + static_cast<size_t>(r)] = Key(table.Row(r)[col]);
  for (size_t k = size_ - 1; k >= 1; --k)
    t_[k] = min_ ? std::min(t_[2 * k], t_[2 * k + 1]) : std::max(t_[2 * k], t_[2 * k + 1]);
}

void CellTree::Set(int32_t row, int32_t value) {
  size_t k = size_ + static_cast<size_t>(row);
  if (k >= t_.size()) return;
  t_[k] = Key(value);
  for (k /= 2; k >= 1; k /= 2) t_[k] = min_ ? std::min(t_[2 * k], t_[2 * k + 1]) : std::max(t_[2 * k], t_[2 * k + 1]);
}

int32_t CellTree::Query(int32_t a, int32_t b) const {
  int32_t best = none_;
  size_t lo = size_ + static_cast<size_t>(a), hi = size_ + static_cast<size_t>(b) + 1;
  while (lo < hi) {
    if (lo & 1) best = min_ ? std::min(best, t_[lo]) : std::max(best, t_[lo]), ++lo;
    if (hi & 1) --hi, best = min_ ? std::min(best, t_[hi]) : std::max(best, t_[hi]);
    lo /= 2;
    hi /= 2;
  }
  return best;
}

// ---- static indexes ------------------------------------------------------------------------

namespace {

using Vec = std::vector<int32_t>;

// last[j] = the largest k <= j (k >= lo) for which cond(k) holds, 0 when none.
template <class F>
Vec LastWhere(int32_t n, int32_t lo, F cond) {
  Vec last(static_cast<size_t>(n) + 1, 0);
  for (int32_t j = 1; j <= n; ++j) last[j] = (j >= lo && cond(j)) ? j : last[j - 1];
  return last;
}

}  // namespace

void WalkIndex::BuildStatic(const ChartEngine& e) {
  const int32_t n = e.BarCount();
  const auto &H = e.bars.H, &L = e.bars.L;
  n_ = n;
  generation_ = e.DataGeneration();
  maxH_.Build(H, true);
  minL_.Build(L, false);
  pge_.assign(static_cast<size_t>(n) + 1, 0);
  ple_.assign(static_cast<size_t>(n) + 1, 0);
  {
    Vec stack;
    for (int32_t r = 1; r <= n; ++r) {
      while (!stack.empty() && H[stack.back()] <= H[r]) stack.pop_back();
      pge_[r] = stack.empty() ? 0 : stack.back();
      stack.push_back(r);
    }
    stack.clear();
    for (int32_t r = 1; r <= n; ++r) {
      while (!stack.empty() && L[stack.back()] >= L[r]) stack.pop_back();
      ple_[r] = stack.empty() ? 0 : stack.back();
      stack.push_back(r);
    }
  }
  upRunStart_.assign(static_cast<size_t>(n) + 1, 1);
  dnRunStart_.assign(static_cast<size_t>(n) + 1, 1);
  for (int32_t d = 2; d <= n; ++d) {
    upRunStart_[d] = H[d - 1] <= H[d] ? upRunStart_[d - 1] : d;
    dnRunStart_[d] = L[d - 1] >= L[d] ? dnRunStart_[d - 1] : d;
  }

  // Oscillators, read with 0 outside their arrays.
  auto osc = [n](const std::vector<float>& s) {
    std::vector<float> v(static_cast<size_t>(n) + 2, 0.0f);
    for (int32_t j = 1; j <= n && static_cast<size_t>(j) < s.size(); ++j) v[j] = s[j];
    return v;
  };
  ao_ = osc(e.AO);
  ac_ = osc(e.AC);
  const std::vector<float>& ao = ao_;
  const std::vector<float>& ac = ac_;
  auto trough = [&ao, n](int32_t t) { return t >= 2 && t + 1 <= n && ao[t] < ao[t + 1] && ao[t] < ao[t - 1]; };
  auto peak = [&ao, n](int32_t t) { return t >= 2 && t + 1 <= n && ao[t] > ao[t + 1] && ao[t] > ao[t - 1]; };
  aoPullPlus_ = LastWhere(n, 3, [&](int32_t b) { return !(ao[b] > 0 && ao[b - 1] > 0 && ao[b - 2] > 0) || trough(b - 1); });
  aoPullMinus_ = LastWhere(n, 3, [&](int32_t b) { return !(ao[b] < 0 && ao[b - 1] < 0 && ao[b - 2] < 0) || peak(b - 1); });
  aoTwoPlus_ = LastWhere(n, 3, [&](int32_t b) { return b == 3 || !(ao[b] < 0) || trough(b - 1); });
  aoTwoMinus_ = LastWhere(n, 3, [&](int32_t b) { return b == 3 || !(ao[b] > 0) || peak(b - 1); });
  aoXPlus_ = LastWhere(n, 1, [&](int32_t x) { return ao[x] >= 0 || ao[x] < ao[x + 1]; });
  aoXMinus_ = LastWhere(n, 1, [&](int32_t x) { return ao[x] <= 0 || ao[x] > ao[x + 1]; });
  aoYPlus_ = LastWhere(n, 1, [&](int32_t y) { return ao[y] >= 0 || ao[y] > ao[y + 1]; });
  aoYMinus_ = LastWhere(n, 1, [&](int32_t y) { return ao[y] <= 0 || ao[y] < ao[y + 1]; });
  aoCrossUp_ = LastWhere(n, 2, [&](int32_t b) { return ao[b] > 0 && ao[b - 1] < 0; });
  aoCrossDn_ = LastWhere(n, 2, [&](int32_t b) { return ao[b] < 0 && ao[b - 1] > 0; });
  cleanBuyAO_ = LastWhere(n, 2, [&](int32_t x) { return H[x] > H[x - 1] || ao[x] < ao[x - 1]; });
  cleanSellAO_ = LastWhere(n, 2, [&](int32_t x) { return L[x] < L[x - 1] || ao[x] > ao[x - 1]; });

  acNonNeg_ = LastWhere(n, 1, [&](int32_t b) { return ac[b] >= 0; });
  acNeg_ = LastWhere(n, 1, [&](int32_t b) { return ac[b] < 0; });
  acNonPos_ = LastWhere(n, 1, [&](int32_t b) { return ac[b] <= 0; });
  acPos_ = LastWhere(n, 1, [&](int32_t b) { return ac[b] > 0; });
  acPlusA_ = LastWhere(n, 5, [&](int32_t b) {
    return ac[b] < 0 && ac[b - 1] < ac[b] && ac[b - 2] < ac[b - 1] && ac[b - 3] < ac[b - 2] && ac[b - 4] > ac[b - 3];
  });
  acPlusB_ = LastWhere(n, 5, [&](int32_t b) {
    return ac[b - 2] > 0 && ac[b - 3] > ac[b - 2] && ac[b - 1] > ac[b - 2] && ac[b] > ac[b - 1];
  });
  acPlusC_ = LastWhere(n, 5, [&](int32_t b) {
    return (ac[b] > 0 && ac[b - 1] <= 0 && ac[b - 2] < ac[b - 1] && ac[b - 3] > ac[b - 2]) ||
           (ac[b] > 0 && ac[b - 1] > 0 && ac[b - 1] < ac[b] && ac[b - 2] < 0 && ac[b - 3] > ac[b - 2]);
  });
  acMinusA_ = LastWhere(n, 5, [&](int32_t b) {
    return ac[b] > 0 && ac[b - 1] > ac[b] && ac[b - 2] > ac[b - 1] && ac[b - 3] > ac[b - 2] && ac[b - 4] < ac[b - 3];
  });
  acMinusB_ = LastWhere(n, 5, [&](int32_t b) {
    return ac[b - 2] < 0 && ac[b - 3] < ac[b - 2] && ac[b - 1] < ac[b - 2] && ac[b] < ac[b - 1];
  });
  acMinusC_ = LastWhere(n, 5, [&](int32_t b) {
    return (ac[b] < 0 && ac[b - 1] >= 0 && ac[b - 2] > ac[b - 1] && ac[b - 3] < ac[b - 2]) ||
           (ac[b] < 0 && ac[b - 1] < 0 && ac[b - 1] > ac[b] && ac[b - 2] > 0 && ac[b - 3] < ac[b - 2]);
  });
  cleanBuyAC_ = LastWhere(n, 2, [&](int32_t x) { return H[x] > H[x - 1] || ac[x] < ac[x - 1]; });
  cleanSellAC_ = LastWhere(n, 2, [&](int32_t x) { return L[x] < L[x - 1] || ac[x] > ac[x - 1]; });
}

void WalkIndex::BeginRun(const ChartEngine& e, int32_t z) {
  e_ = &e;
  if (generation_ != e.DataGeneration() || n_ != e.BarCount()) BuildStatic(e);
  z_ = z;
  const size_t size = static_cast<size_t>(z < 0 ? 0 : z) + 2;
  markPrev_.assign(size, 0);
  upPrev_.assign(size, 0);
  dnPrev_.assign(size, 0);
  upNext_.assign(size + 1, z + 1);
  dnNext_.assign(size + 1, z + 1);
  auto up = [&](int32_t j) { return static_cast<size_t>(j) < e.FracUp.size() && e.FracUp[j] == 1; };
  auto dn = [&](int32_t j) { return static_cast<size_t>(j) < e.FracDn.size() && e.FracDn[j] == 1; };
  for (int32_t j = 1; j <= z; ++j) {
    const bool u = j >= 3 && up(j), d = j >= 3 && dn(j);
    markPrev_[j] = (u || d) ? j : markPrev_[j - 1];
    upPrev_[j] = u ? j : upPrev_[j - 1];
    dnPrev_[j] = d ? j : dnPrev_[j - 1];
  }
  for (int32_t j = z; j >= 1; --j) {
    upNext_[j] = up(j) ? j : upNext_[j + 1];
    dnNext_[j] = dn(j) ? j : dnNext_[j + 1];
  }
  blPlus_.Build(e.signalTable, kSigBLPlus, true);
  blMinus_.Build(e.signalTable, kSigBLMinus, false);
}

void WalkIndex::RowFinal(int32_t i) {
  const int32_t* r = e_->signalTable.Row(i);
  blPlus_.Set(i, r[kSigBLPlus]);
  blMinus_.Set(i, r[kSigBLMinus]);
}

// ---- fractal levels --------------------------------------------------------------------------

int32_t WalkIndex::FPlus(int32_t i, int32_t tick) const {
  const auto& H = e_->bars.H;
  const auto& L = e_->bars.L;
  int32_t result = 0;
  for (int k = 4; k >= 0; --k) {
    int32_t j = i - 2;
    bool found = j >= 3;
    for (int c = 0; c < k && found; ++c) {
      const int32_t m = j >= 3 ? markPrev_[j] : 0;
      if (m == 0) found = false;
      j = m - 1;
    }
    if (!found || j < 3) continue;
    int32_t u = upPrev_[j];
    if (u == 0) continue;
    const int32_t d = dnPrev_[u];
    if (d == 0) continue;
    if (MaxH(d, u) > H[u] || MinL(d, u) < L[d]) continue;
    int32_t level = AddL(H[u], tick);
    if (MaxH(u + 1, i) > H[u]) {
      result = 0;
      continue;
    }
    bool ended = false;
    for (int32_t x = upNext_[u + 1]; x <= i - 2; x = upNext_[x + 1]) {
      if (H[x] < H[u]) {
        u = x;
        level = AddL(H[x], tick);
        if (MaxH(x + 1, i) > H[x]) {
          result = 0;
          ended = true;
          break;
        }
      }
    }
    if (!ended) result = level;
  }
  return result;
}

int32_t WalkIndex::FMinus(int32_t i, int32_t tick) const {
  const auto& H = e_->bars.H;
  const auto& L = e_->bars.L;
  int32_t result = 0;
  for (int k = 4; k >= 0; --k) {
    int32_t j = i - 2;
    bool found = j >= 3;
    for (int c = 0; c < k && found; ++c) {
      const int32_t m = j >= 3 ? dnPrev_[j] : 0;
      if (m == 0) found = false;
      j = m - 1;
    }
    if (!found || j < 3) continue;
    int32_t d = dnPrev_[j];
    if (d == 0) continue;
    const int32_t u = upPrev_[d];
    if (u == 0) continue;
    if (MaxH(u, d) > H[u] || MinL(u, d) < L[d]) continue;
    int32_t level = SubL(L[d], tick);
    if (MinL(d + 1, i) < L[d]) {
      result = 0;
      continue;
    }
    bool ended = false;
    for (int32_t x = dnNext_[d + 1]; x <= i - 2; x = dnNext_[x + 1]) {
      if (L[x] > L[d]) {
        d = x;
        level = SubL(L[x], tick);
        if (MinL(x + 1, i) < L[x]) {
          result = 0;
          ended = true;
          break;
        }
      }
    }
    if (!ended) result = level;
  }
  return result;
}

// ---- balance-line walks ----------------------------------------------------------------------

int32_t WalkIndex::PivotPlus(int32_t i) const {
  return (i > 19 && upRunStart_[i] > 19) ? upRunStart_[i] - 1 : 0;
}
int32_t WalkIndex::PivotMinus(int32_t i) const {
  return (i > 19 && dnRunStart_[i] > 19) ? dnRunStart_[i] - 1 : 0;
}
int32_t WalkIndex::OlderHigherHigh(int32_t r, int32_t limit) const {
  if (r - 1 <= limit) return r - 1;
  return pge_[r] > limit ? pge_[r] : limit;
}
int32_t WalkIndex::OlderLowerLow(int32_t r, int32_t limit) const {
  if (r - 1 <= limit) return r - 1;
  return ple_[r] > limit ? ple_[r] : limit;
}
bool WalkIndex::AnyBLPlusBelow(int32_t a, int32_t b, int32_t t) const { return a <= b && blPlus_.Query(a, b) < t; }
bool WalkIndex::AnyBLMinusAbove(int32_t a, int32_t b, int32_t t) const {
  if (a > b) return false;
  const int32_t best = blMinus_.Query(a, b);
  return best > 0 && best > t;
}

// ---- oscillator levels -----------------------------------------------------------------------

bool WalkIndex::AOTwo(int32_t i, bool buy) const {
  const auto& ao = ao_;
  const int32_t b = (buy ? aoTwoPlus_ : aoTwoMinus_)[i];
  auto trough = [&](int32_t t) { return ao[t] < ao[t + 1] && ao[t] < ao[t - 1]; };
  auto peak = [&](int32_t t) { return ao[t] > ao[t + 1] && ao[t] > ao[t - 1]; };
  if (buy ? !(ao[b] < 0 && trough(b - 1)) : !(ao[b] > 0 && peak(b - 1))) return false;
  const int32_t second = CLng(ao[b - 1]);
  if (b - 3 < 1) return false;
  const int32_t x = (buy ? aoXPlus_ : aoXMinus_)[b - 3];
  if (x < 1 || (buy ? ao[x] >= 0 : ao[x] <= 0)) return false;
  const int32_t y = x - 1 >= 1 ? (buy ? aoYPlus_ : aoYMinus_)[x - 1] : 0;
  const int32_t first = CLng(ao[y + 1]);
  if (buy ? !(first < second) : !(second < first)) return false;
  return (buy ? cleanBuyAO_ : cleanSellAO_)[i] <= b;
}

bool WalkIndex::AOPlus(int32_t i) const {
  const auto& ao = ao_;
  if (i >= 37) {
    const int32_t b = aoPullPlus_[i];
    if (b >= 37) {
      if (ao[b] > 0 && ao[b - 1] > 0 && ao[b - 2] > 0 && cleanBuyAO_[i] <= b) return true;
    }
    if (ao[i] < 0 && ao[i - 1] < 0 && ao[i - 2] < 0 && AOTwo(i, true)) return true;
  }
  if (i >= 36) {
    const int32_t b = aoCrossUp_[i];
    if (b >= 2 && cleanBuyAO_[i] <= b) return true;
  }
  return false;
}

bool WalkIndex::AOMinus(int32_t i) const {
  const auto& ao = ao_;
  if (i >= 38) {
    const int32_t b = aoPullMinus_[i];
    if (b >= 37) {
      if (ao[b] < 0 && ao[b - 1] < 0 && ao[b - 2] < 0 && cleanSellAO_[i] <= b) return true;
    }
  }
  if (i >= 37 && ao[i] > 0 && ao[i - 1] > 0 && ao[i - 2] > 0 && AOTwo(i, false)) return true;
  if (i >= 36) {
    const int32_t b = aoCrossDn_[i];
    if (b >= 2 && cleanSellAO_[i] <= b) return true;
  }
  return false;
}

bool WalkIndex::ACFound(int32_t i, int32_t minB, const std::vector<int32_t>& lastStop,
                        const std::vector<int32_t>& lastMatch, const std::vector<int32_t>& viol) const {
  // The walk tests every b from i down to the first one that ends it; the newest match in
  // that stretch is the only one that can be clean (a clean run since an older bar is one
  // since every newer bar too).
  const int32_t stop = lastStop[i] > minB ? lastStop[i] : minB;
  const int32_t m = lastMatch[i];
  return m >= stop && m >= 1 && viol[i] <= m;
}

bool WalkIndex::ACPlus(int32_t i) const {
  if (i >= 48 && ACFound(i, 8, acNonNeg_, acPlusA_, cleanBuyAC_)) return true;
  if (i >= 43 && ACFound(i, 5, acNeg_, acPlusB_, cleanBuyAC_)) return true;
  if (i >= 43 && ACFound(i, 5, acNeg_, acPlusC_, cleanBuyAC_)) return true;
  return false;
}

bool WalkIndex::ACMinus(int32_t i) const {
  if (i >= 48 && ACFound(i, 9, acNonPos_, acMinusA_, cleanSellAC_)) return true;
  if (i >= 42 && ACFound(i, 5, acPos_, acMinusB_, cleanSellAC_)) return true;
  if (i >= 43 && ACFound(i, 5, acPos_, acMinusC_, cleanSellAC_)) return true;
  return false;
}

}  // namespace vantaro
