#include "engine/chart_engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <new>
#include <utility>

#include "common/services.h"
#include "common/settings.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "engine/indicators.h"
#include "engine/signal_run.h"
#include "common/side_by_side.h"
#include "engine/walk_index.h"
#include "engine/on_code_path.h"

namespace vantaro {

namespace {

// Runs one procedure body; an error is reported under the procedure's text. Returns false
// when the body failed.
template <class F>
bool Trap(const char* where, F&& body) {
  try {
    body();
    return true;
  } catch (const VbError& e) {
    ReportUnexpectedError(where, e.number());
  } catch (const std::bad_alloc&) {
    ReportUnexpectedError(where, kErrOutOfMemory);
  }
  return false;
}

// From this many visible bars on, ranges come from block extremes instead of a scan.
constexpr int32_t kLongWindow = 4096;

float SeriesAt(const std::vector<float>& s, int32_t i) {
  return i >= 0 && static_cast<size_t>(i) < s.size() ? s[static_cast<size_t>(i)] : 0.0f;
}

// Largest and smallest of elements a..b of a series (within the array; zeros skipped when
// asked). A range taken bar by bar, each accepted value rounded, ends at the rounded extreme,
// as rounding keeps the order: the extremes alone give the same range.
struct Extremes {
  float max = 0, min = 0;
  bool any = false;
};
Extremes SeriesExtremes(const std::vector<float>& s, int32_t a, int32_t b, bool skipZero) {
  Extremes e;
  if (a < 0) a = 0;
  if (b > static_cast<int32_t>(s.size()) - 1) b = static_cast<int32_t>(s.size()) - 1;
  float mx = -std::numeric_limits<float>::infinity(), mn = std::numeric_limits<float>::infinity();
  const float* v = s.data();
  for (int32_t i = a; i <= b; ++i) {
    const float x = v[i];
    const bool ok = !skipZero || x != 0.0f;
    mx = (ok && x > mx) ? x : mx;
    mn = (ok && x < mn) ? x : mn;
  }
  e.any = mx >= mn;
  e.max = mx;
  e.min = mn;
  return e;
}

// The largest and smallest of elements a..b (kept within the array) for a range that always
// holds 0: which of two equal zeros is kept does not matter there, so the scan runs side by side.
[[gnu::always_inline]] inline Extremes SpreadExtremesLoop(const std::vector<float>& s, int32_t a, int32_t b) {
  typedef float F16 __attribute__((vector_size(64)));
  if (a < 0) a = 0;
  if (b > static_cast<int32_t>(s.size()) - 1) b = static_cast<int32_t>(s.size()) - 1;
  const float inf = std::numeric_limits<float>::infinity();
  F16 mx, mn;
  for (int l = 0; l < 16; ++l) mx[l] = -inf, mn[l] = inf;
  const float* v = s.data();
  int32_t i = a;
  for (; i + 15 <= b; i += 16) {
    F16 x;
    std::memcpy(&x, v + i, sizeof x);
    mx = x > mx ? x : mx;
    mn = x < mn ? x : mn;
  }
  Extremes e{-inf, inf, false};
  for (int l = 0; l < 16; ++l) {
    e.max = mx[l] > e.max ? mx[l] : e.max;
    e.min = mn[l] < e.min ? mn[l] : e.min;
  }
  for (; i <= b; ++i) {
    e.max = v[i] > e.max ? v[i] : e.max;
    e.min = v[i] < e.min ? v[i] : e.min;
  }
  e.any = e.max >= e.min;
  return e;
}
Extremes SpreadExtremes(const std::vector<float>& s, int32_t a, int32_t b) {
  return code_path::OnActivePath([&]() VANTARO_INLINE_BODY { return SpreadExtremesLoop(s, a, b); });
}

}  // namespace

// From this many bars the block extremes of the series are built side by side.
constexpr int32_t kBlocksSideBySide = 50000;

ChartEngine::ChartEngine() : walks_(std::make_unique<WalkIndex>()) {}
ChartEngine::~ChartEngine() = default;

WalkIndex& ChartEngine::Walks() { return *walks_; }

const ChartEngine::PriceBlocks& ChartEngine::Prices() {
  if (priceBlocks_.generation != dataGeneration_) {
    const int32_t size = static_cast<int32_t>(bars.C.size());
    priceBlocks_.generation = 0;  // counts only once all three are in
    SideBySide({[&] { priceBlocks_.H.Build(bars.H.data(), size, false); },
                [&] { priceBlocks_.L.Build(bars.L.data(), size, false); },
                [&] { priceBlocks_.V.Build(bars.V.data(), size, false); }},
               size >= kBlocksSideBySide);
    priceBlocks_.generation = dataGeneration_;
  }
  return priceBlocks_;
}

const ChartEngine::SeriesBlocks& ChartEngine::Series() {
  auto& b = seriesBlocks_;
  if (b.generation != seriesGeneration_) {
    auto build = [](BlockExtremes<float>& x, const std::vector<float>& v, bool skipZero) {
      x.Build(v.data(), static_cast<int32_t>(v.size()), skipZero);
    };
    b.generation = 0;  // counts only once all seven are in
    SideBySide({[&] { build(b.blLong, BLLong, true); }, [&] { build(b.blMedium, BLMedium, true); },
                [&] { build(b.blShort, BLShort, true); }, [&] { build(b.ao, AO, false); },
                [&] { build(b.ac, AC, false); }, [&] { build(b.aligUp, AligUp, false); },
                [&] { build(b.aligDn, AligDn, false); }},
               BLLong.size() >= static_cast<size_t>(kBlocksSideBySide));
    b.generation = seriesGeneration_;
  }
  return b;
}

int32_t ChartEngine::EffectiveTick() const { return Ticksize == kTickNotFound ? 1 : Ticksize; }

// The window entries as whole bar numbers, kept within the bars so that no series is read
// beyond its end whatever a caller stored.
int32_t ChartEngine::ZoomEnd() const {
  const int32_t n = BarCount();
  int32_t z = CLng(ppv[PPVZoomEnd].Number());
  if (z > n) z = n;
  if (z < 0) z = 0;
  return z;
}

int32_t ChartEngine::ZoomStart() const {
  const int32_t z = ZoomEnd();
  int32_t s = CLng(ppv[PPVZoomStart].Number());
  if (s > z) s = z;
  if (s < 1) s = 1;
  return s;
}

// ---- median-price indicators ---------------------------------------------------------------

void ChartEngine::Sys_ZQ_CalcAO() {
  ++dataGeneration_;
  ++seriesGeneration_;
  aoComplete_ = Trap("Chart: Sys_ZQ_CalcAO", [&] { CalcAOSeries(bars, AO); });
}

void ChartEngine::Sys_ZQ_CalcAC() {
  ++dataGeneration_;
  ++seriesGeneration_;
  const int32_t n = BarCount();
  AC.assign(static_cast<size_t>(n < 0 ? 0 : n) + 1, 0.0f);
  if (n <= 34) return;
  Trap("Chart: Sys_ZQ_CalcAC", [&] {
    std::vector<float> localAO;  // its own AO values, as the procedure does not read the member
    CalcAOSeries(bars, localAO);
    CalcACFromAO(localAO, n, AC);
  });
}

void ChartEngine::sys_ZQ_CalcBL() {
  ++seriesGeneration_;
  Trap("Chart: sys_ZQ_CalcBL", [&] { CalcBalanceLines(bars, BLLong, BLMedium, BLShort); });
}

void ChartEngine::sys_ZQ_calcAlig() {
  ++seriesGeneration_;
  Trap("Chart: sys_ZQ_calcAlig", [&] { CalcAligSeries(BLLong, BLMedium, BLShort, AligUp, AligDn); });
}

int32_t ChartEngine::Sys_ZQ_GreenRed(int32_t a) const {
  int32_t code = 0;
  Trap("Chart: Sys_ZQ_GreenRed", [&] { code = GreenRedCode(AO, AC, a); });
  return code;
}

// ---- fractals and EO --------------------------------------------------------------------------

void ChartEngine::Sys_ZQ_CalcFractal() {
  Trap("Chart: Sys_ZQ_CalcFractal", [&] {
    if (fractalsGeneration_ != dataGeneration_) {
      fractals_.Build(bars);
      fractalsGeneration_ = dataGeneration_;
    }
    fractals_.MarksAsOf(ZoomEnd(), FracUp, FracDn);
  });
}

bool ChartEngine::Usable(const WindowSumSet& w) const {
  return w.generation == dataGeneration_ && w.count >= 1 && w.from <= w.to &&
         w.s.size() == static_cast<size_t>(BarCount()) + 1;
}

// The window sums of q medians at bars a..b (a > q): kept ones, ones derived from a count one
// away, or new ones, in a set other than `keep`.
ChartEngine::WindowSumSet* ChartEngine::EOSums(int32_t q, int32_t a, int32_t b, const WindowSumSet* keep) {
  const int32_t n = BarCount();
  const auto& m = eoCache_.m;
  const float* singles = eoCache_.Singles();
  auto fill = [&](WindowSumSet& w, int32_t from, int32_t to) {
    if (from <= to) WindowSums(m, singles, w.count, from, to, w.s.data() + from);
  };
  // Brings a set of count q to cover a..b; far from what it holds, it starts again.
  auto extend = [&](WindowSumSet& w) {
    if (b < w.from - 1 || a > w.to + 1 || (w.from - a) + (b - w.to) > b - a + 1) {
      fill(w, a, b);
      w.from = a;
      w.to = b;
    } else {
      if (a < w.from) fill(w, a, w.from - 1), w.from = a;
      if (b > w.to) fill(w, w.to + 1, b), w.to = b;
    }
    w.used = ++eoSumsClock_;
    return &w;
  };
  for (auto& w : eoSums_)
    if (Usable(w) && w.count == q) return extend(w);
  WindowSumSet* v = nullptr;
  for (auto& w : eoSums_)
    if (&w != keep && (!v || w.used < v->used)) v = &w;
  v->count = 0;  // holds nothing usable until its sums are in
  v->s.resize(static_cast<size_t>(n) + 1);
  v->generation = dataGeneration_;
  for (auto& w : eoSums_) {
    if (&w == v || !Usable(w) || (w.count != q - 1 && w.count != q + 1)) continue;
    const int32_t lo = std::max(a, w.from), hi = std::min(b, w.to);
    if (lo > hi) continue;
    if (w.count == q - 1) {
      SumsOneLonger(w.s.data(), m.data(), q, lo, hi, v->s.data());
    } else {
      std::vector<int32_t> odd;
      SumsOneShorter(w.s.data(), m.data(), q, lo, hi, v->s.data(), odd, singles);
      // The few bars with two candidates are summed as written, unless that costs more than
      // summing every window again.
      if (static_cast<double>(odd.size()) * q > 40.0 * (hi - lo + 1) + 1e6) continue;
      WindowSumsAt(m, singles, q, odd, v->s.data(), 0);
    }
    v->count = q;
    v->from = lo;
    v->to = hi;
    return extend(*v);
  }
  v->count = q;
  v->from = a;
  v->to = a - 1;
  return extend(*v);
}

void ChartEngine::Sys_ZQ_CalcEO() {
  Trap("Chart: Sys_ZQ_CalcEO", [&] {
    const int32_t n = BarCount();
    auto& cache = eoCache_;
    const auto &H = bars.H, &L = bars.L, &C = bars.C;
    // The medians, kept while the bars are the same.
    auto& m = cache.m;
    if (cache.mGeneration != dataGeneration_ || m.size() != static_cast<size_t>(n < 0 ? 0 : n) + 1) {
      m.assign(static_cast<size_t>(n < 0 ? 0 : n) + 1, 0.0);
      cache.firstFailed = n + 1;
      for (int32_t j = n; j >= 1; --j) {
        const int64_t sum = static_cast<int64_t>(H[j]) + L[j];
        const bool ok = sum <= INT32_MAX && sum >= INT32_MIN;
        m[j] = ok ? static_cast<double>(sum) / 2.0 : 0.0;
        if (!ok) cache.firstFailed = j;
      }
      cache.singles.clear();
      if (SingleMedians(m, 1, n)) {
        cache.singles.resize(m.size());
        for (size_t j = 0; j < m.size(); ++j) cache.singles[j] = static_cast<float>(m[j]);
      }
      cache.singles.shrink_to_fit();
      cache.mGeneration = dataGeneration_;
    }
    // The means of bars from..to for the period of `kBits`, as sums and a finishing step.
    struct Means {
      uint32_t kBits = 0;
      double p5 = 0, p34 = 0;
      int32_t q5 = 0, q34 = 0;
      const float *fast = nullptr, *slow = nullptr;
    } means;
    // EO holds values at elements from..to only: the elements the last computation wrote. When
    // those came from the same means, only the elements that enter or leave are written.
    auto write = [&](int32_t from, int32_t to) {
      const bool sized = EO.size() == static_cast<size_t>(n < 0 ? 0 : n) + 1;
      const bool same = sized && eoWrittenGeneration_ == dataGeneration_ && eoWrittenK_ == means.kBits;
      auto clear = [&](int32_t a, int32_t b) {
        if (a <= b) std::fill(EO.begin() + a, EO.begin() + b + 1, 0.0f);
      };
      auto put = [&](int32_t a, int32_t b) {
        const MeanOfSum slow(means.p34 >= 1.0 ? means.p34 : 1.0), fast(means.p5 >= 1.0 ? means.p5 : 1.0);
        const double* md = m.data();
        const int32_t q5 = means.q5, q34 = means.q34;
        float* eo = EO.data();
        if (q5 >= 1 && q34 >= 1)
          return cache.singles.empty()
                     ? MeanDifferences(means.fast, means.slow, md, q5, q34, means.p5, means.p34, a, b, eo)
                     : MeanDifferences(means.fast, means.slow, cache.singles.data(), q5, q34, means.p5, means.p34, a,
                                       b, eo);
        for (int32_t i = a; i <= b; ++i) {
          const float f = q5 >= 1 ? fast(means.fast[i], md[i - q5]) : static_cast<float>(md[i]);
          const float s = q34 >= 1 ? slow(means.slow[i], md[i - q34]) : static_cast<float>(md[i]);
          eo[i] = static_cast<float>(static_cast<double>(f) - static_cast<double>(s));
        }
      };
      const int32_t oldFrom = eoWrittenFrom_, oldTo = eoWrittenTo_;
      if (!sized) {
        EO.assign(static_cast<size_t>(n < 0 ? 0 : n) + 1, 0.0f);
        put(from, to);
      } else if (!same || from > to || oldFrom > oldTo || to < oldFrom || from > oldTo) {
        clear(oldFrom, oldTo);
        put(from, to);
      } else {
        clear(oldFrom, from - 1);
        clear(to + 1, oldTo);
        put(from, oldFrom - 1);
        put(oldTo + 1, to);
      }
      eoWrittenFrom_ = from;
      eoWrittenTo_ = to;
      eoWrittenGeneration_ = dataGeneration_;
      eoWrittenK_ = means.kBits;
    };
    const int32_t z = ZoomEnd(), s = ZoomStart();
    if (z < 1) return write(1, 0);
    int32_t high = 0, low = 0;
    if (ElliottBegBar != 0 && ElliottEndBar != 0 && ElliottEndBar >= ElliottBegBar && ElliottBegBar <= z &&
        ElliottEndBar <= z && ElliottBegBar >= 1) {
      if (C[ElliottBegBar] < C[ElliottEndBar]) {
        low = ElliottBegBar;
        high = ElliottEndBar;
      } else {
        high = ElliottBegBar;
        low = ElliottEndBar;
      }
    } else if (z - s + 1 >= kLongWindow) {
      // The newest highest high and the oldest lowest low, as the scan below finds them.
      const auto& p = Prices();
      high = p.H.LastOfMax(H.data(), s, z, p.H.Query(H.data(), s, z).max);
      low = p.L.FirstOfMin(L.data(), s, z, p.L.Query(L.data(), s, z).min);
    } else {
      high = low = s;
      for (int32_t i = s; i <= z; ++i) {
        if (H[i] >= H[high]) high = i;
        if (L[i] < L[low]) low = i;
      }
    }
    if (low == high) return write(1, 0);
    if (high < low) {
      while (high != s && high != 1 && H[high - 1] == H[high]) --high;
      while (low != z && L[low + 1] == L[low]) ++low;
    }
    const int32_t start = low < high ? low : high, end = low < high ? high : low;
    const float k = static_cast<float>(static_cast<double>(end - start + 1) / 120.0);
    means.p5 = 5.0 * static_cast<double>(k);
    means.p34 = 34.0 * static_cast<double>(k);
    means.q5 = static_cast<int32_t>(std::floor(means.p5));
    means.q34 = static_cast<int32_t>(std::floor(means.p34));
    std::memcpy(&means.kBits, &k, sizeof means.kBits);
    const int32_t first = std::max(means.q34 + 1, start);  // the first element EO is written at
    if (first <= z) {
      // Sums of each count are kept for the bars EO was wanted at, and the bars a later window
      // needs are added; both new ones come from one pass.
      const int32_t q5 = means.q5, q34 = means.q34;
      auto known = [&](int32_t q) {
        for (const auto& w : eoSums_)
          if (Usable(w) && w.count >= q - 1 && w.count <= q + 1) return true;
        return false;
      };
      if (q5 >= 1 && q34 > q5 && !known(q5) && !known(q34)) {
        WindowSumSet* sets[2] = {nullptr, nullptr};
        for (auto& w : eoSums_) {
          if (!sets[0] || w.used < sets[0]->used) sets[1] = sets[0], sets[0] = &w;
          else if (!sets[1] || w.used < sets[1]->used) sets[1] = &w;
        }
        for (auto* w : sets) {
          w->count = 0;  // holds nothing usable until its sums are in
          w->s.resize(static_cast<size_t>(n) + 1);
        }
        WindowSumsPair(m, cache.Singles(), q5, q34, first, z, sets[0]->s.data() + first, sets[1]->s.data() + first);
        for (int c = 0; c < 2; ++c) {
          auto& w = *sets[c];
          w.generation = dataGeneration_;
          w.count = c == 0 ? q5 : q34;
          w.from = first;
          w.to = z;
          w.used = ++eoSumsClock_;
        }
        means.fast = sets[0]->s.data();
        means.slow = sets[1]->s.data();
      } else {
        const WindowSumSet* slow = q34 >= 1 ? EOSums(q34, first, z, nullptr) : nullptr;
        const WindowSumSet* fast = q5 >= 1 ? EOSums(q5, first, z, slow) : nullptr;
        means.slow = slow ? slow->s.data() : nullptr;
        means.fast = fast ? fast->s.data() : nullptr;
      }
      write(first, z);
    } else {
      write(1, 0);
    }
    EOStartBar = start;
    EOEndBar = end;
    // A median whose sum overflowed adds nothing; the failure is reported once.
    if (z >= means.q5 + 1 && cache.firstFailed <= z) ReportUnexpectedError("Chart: Sys_ZQ_CalcEO", kErrOverflow);
  });
}

// ---- tick size -----------------------------------------------------------------------------------

void ChartEngine::CalcTickSize_Gen(int32_t lastBar) {
  Ticksize = kTickNotFound;
  if (!Trap("Chart: CalcTickSize_Gen", [&] { Ticksize = EstimateTickSize(bars, lastBar); })) Ticksize = 0;
}

void ChartEngine::ChooseTickSize() {
  double saved = 0;
  const bool ok = Trap("Chart: Sys_ZQ_NewZoomSelection", [&] {
    const std::string key = Trim(ppv[PPVSecurity].Text() + "-" + ppv[PPVSymbol].Text());
    saved = Variant(GetNumericSetting(Settings(), "Ticksize", key, "0")).Number();
    if (saved > 0) Ticksize = CLng(saved * ppv[PPVPriceDivisor].Number());
  });
  // A saved value that is no number, does not fit or is not above 0 counts as no saved value.
  if (!ok || !(saved > 0)) CalcTickSize_Gen(0);
}

// ---- bar colours ---------------------------------------------------------------------------------

namespace {

void FillBarColor(ChartEngine& e, int32_t bullish, int32_t neutral, int32_t bearish, int32_t squat, bool squatOn) {
  const int32_t n = e.BarCount();
  e.BarColor.assign(static_cast<size_t>(n < 0 ? 0 : n) + 1, 0);
  for (int32_t k = 1; k <= n && k <= 38; ++k) e.BarColor[k] = neutral;
  for (int32_t k = 39; k <= n; ++k) {
    const float ac = SeriesAt(e.AC, k), ac1 = SeriesAt(e.AC, k - 1);
    const float ao = SeriesAt(e.AO, k), ao1 = SeriesAt(e.AO, k - 1);
    e.BarColor[k] = (ac > ac1 && ao > ao1) ? bullish : (ac < ac1 && ao < ao1) ? bearish : neutral;
  }
  if (!squatOn) return;
  const auto &H = e.bars.H, &L = e.bars.L, &V = e.bars.V;
  for (int32_t k = 2; k <= n; ++k) {
    if (!(V[k] > V[k - 1] && V[k] != 0 && V[k - 1] != 0)) continue;
    const double before = static_cast<double>(SubL(H[k - 1], L[k - 1])) / V[k - 1];
    const double now = static_cast<double>(SubL(H[k], L[k])) / V[k];
    if (before > now) e.BarColor[k] = squat;
  }
}

}  // namespace

void ChartEngine::FillBarColors() {
  // The colours follow from the bars, AO, AC and the colour entries: kept while those stay.
  const BarColorKey key{dataGeneration_,
                        CLng(ppv[PPVZQOHLCBullish].Number()),
                        CLng(ppv[PPVZQOHLCNeutral].Number()),
                        CLng(ppv[PPVZQOHLCBearish].Number()),
                        CLng(ppv[PPVZQOHLCSquatColor].Number()),
                        ppv[PPVZQOHLCSquatEnabled].EqualsOne()};
  if (key == barColorKey_ && BarColor.size() == static_cast<size_t>(BarCount() < 0 ? 0 : BarCount()) + 1) return;
  barColorKey_ = BarColorKey{};  // a fill that fails part-way is made again by the next
  FillBarColor(*this, key.bullish, key.neutral, key.bearish, key.squat, key.squatOn);
  barColorKey_ = key;
}

// ---- the signal run --------------------------------------------------------------------------------

void ChartEngine::CalcTradesImpl() {
  // The rows the run wrote have their mark bits worked out once it is over, however it ends.
  struct RunFlag {
    bool& f;
    SignalTable& table;
    RunFlag(bool& flag, SignalTable& t) : f(flag), table(t) { f = true; }
    ~RunFlag() {
      f = false;
      table.SettleMarks();
    }
  } flag(inRun_, signalTable);
  const SignalTable& table = signalTable;
  int32_t row = 0;
  try {
    FillBarColors();
    int32_t z = ZoomEnd();
    if (z > signalTable.Rows()) z = signalTable.Rows();
    const RunSwitches sw = RunSwitches::From(ppv);
    walks_->BeginRun(*this, z);
    // Rows 7..computedTo_ were computed and walked by earlier runs (a re-created table shows
    // as row 7 uncomputed); the run goes on from the first row after them.
    const int32_t rows = signalTable.Rows();
    if (unitsAfter_.size() != static_cast<size_t>(rows) + 1) {
      unitsAfter_.assign(static_cast<size_t>(rows) + 1, 0);
      computedTo_ = 6;
    }
    if (computedTo_ > rows || computedTo_ < 6) computedTo_ = 6;
    if (rows < 7 || table.Row(7)[kSigComputed] == 0 ||
        (computedTo_ >= 7 && table.Row(computedTo_)[kSigComputed] == 0))
      computedTo_ = 6;
    int32_t first = computedTo_ + 1;
    while (first <= z && table.Row(first)[kSigComputed] != 0) ++first;
    if (first > z) first = z + 1;
    walks_->PrepareRows(first, z, EffectiveTick(), sw.f, sw.ao, sw.ac, sw.shorts);
    struct Dropped {
      WalkIndex& w;
      ~Dropped() { w.DropPrepared(); }
    } dropped{*walks_};
    RunSignalRows(*this, *walks_, z, sw, EffectiveTick(), row, first, first > 7 ? unitsAfter_[first - 1] : 0,
                  unitsAfter_.data());
    if (first - 1 > computedTo_) computedTo_ = first - 1;
    if (z > computedTo_) computedTo_ = z;
  } catch (const VbError& e) {
    // The row that failed part-way is left uncomputed, so that no half row counts as done.
    if (row >= 1 && row <= signalTable.Rows()) {
      std::memset(signalTable.Row(row), 0, sizeof(int32_t) * kSignalColumns);
      walks_->RowFinal(row);
      if (computedTo_ >= row) computedTo_ = row - 1;
    }
    ReportUnexpectedError("Chart: Sys_ZQ_CalcTrades", e.number());
  } catch (const std::bad_alloc&) {
    ReportUnexpectedError("Chart: Sys_ZQ_CalcTrades", kErrOutOfMemory);
  }
}

// ---- value ranges ------------------------------------------------------------------------------------

void ChartEngine::CalcValueRanges() {
  const int32_t z = ZoomEnd();
  if (z < 1) return;
  const int32_t s = ZoomStart();
  const auto &H = bars.H, &L = bars.L, &V = bars.V;
  const double margin = ppv[PPVRightMargin].Number();
  const bool longOn = ppv[PPVZQBLLongShow].EqualsOne(), mediumOn = ppv[PPVZQBLMediumShow].EqualsOne(),
             shortOn = ppv[PPVZQBLShortShow].EqualsOne(), callsOn = ppv[PPVZQCallsShow].EqualsOne();
  auto rounded = [](double v) { return RoundHalfEven(v); };
  const bool longWindow = z - s + 1 >= kLongWindow;
  const SeriesBlocks* blocks = longWindow ? &Series() : nullptr;
  auto extremes = [&](const BlockExtremes<float>* b, const std::vector<float>& v, int32_t a, int32_t e, bool skipZero) {
    if (!b) return SeriesExtremes(v, a, e, skipZero);
    const auto r = b->Query(v.data(), a, e);
    return Extremes{r.max, r.min, r.any};
  };

  // Price.
  double top = H[s], bottom = L[s];
  auto line = [&](const std::vector<float>& ln, int32_t i) {
    const double v = SeriesAt(ln, i);
    if (v == 0) return;
    if (v > top) top = rounded(v);
    if (v < bottom) bottom = rounded(v);
  };
  {
    int32_t hi = H[s], lo = L[s];
    if (longWindow) {
      const auto& p = Prices();
      hi = p.H.Query(H.data(), s, z).max;
      lo = p.L.Query(L.data(), s, z).min;
    } else {
      for (int32_t i = s + 1; i <= z; ++i) {
        hi = H[i] > hi ? H[i] : hi;
        lo = L[i] < lo ? L[i] : lo;
      }
    }
    top = hi;
    bottom = lo;
    // Prices and line values only ever widen the range, so the prices first and then each
    // line's extremes give what taking them bar by bar gives.
    const std::pair<const std::vector<float>*, const BlockExtremes<float>*> lines[] = {
        {longOn ? &BLLong : nullptr, blocks ? &blocks->blLong : nullptr},
        {mediumOn ? &BLMedium : nullptr, blocks ? &blocks->blMedium : nullptr},
        {shortOn ? &BLShort : nullptr, blocks ? &blocks->blShort : nullptr}};
    for (const auto& [ln, lb] : lines) {
      if (!ln) continue;
      const Extremes ex = extremes(lb, *ln, s + 1, z, true);
      if (!ex.any) continue;
      for (const double v : {static_cast<double>(ex.max), static_cast<double>(ex.min)}) {
        if (v > top) top = rounded(v);
        if (v < bottom) bottom = rounded(v);
      }
    }
  }
  if (margin > 0) {
    for (int32_t i = z + 1; i <= z + std::min(margin, 8.0); ++i) {
      if (longOn) line(BLLong, i);
      if (mediumOn && i <= z + 5) line(BLMedium, i);
      if (shortOn && i <= z + 3) line(BLShort, i);
    }
  }
  if (callsOn && z <= signalTable.Rows()) {
    const int32_t* r = std::as_const(signalTable).Row(z);
    for (int col : {kSigFPlus, kSigFMinus, kSigBLPlus, kSigBLMinus, kSigAOPlus, kSigAOMinus, kSigACPlus, kSigACMinus}) {
      if (r[col] == 0) continue;
      const double v = std::fabs(static_cast<double>(r[col]));
      const bool buy = col <= kSigACPlus;
      if (buy && v > top) top = v;
      if (!buy && v < bottom) bottom = v;
    }
  }
  if (top == bottom) {
    top += 1;
    bottom -= 1;
  }
  IWYMax[IWPrice] = static_cast<float>(top);
  IWYMin[IWPrice] = static_cast<float>(bottom);

  // The oscillators: ranges that always hold 0.
  auto oscillator = [&](const std::vector<float>& series, const BlockExtremes<float>* b, int32_t from, int kind) {
    double hi = 0, lo = 0;
    const Extremes ex = b ? extremes(b, series, from, z, false) : SpreadExtremes(series, from, z);
    if (ex.any) {
      if (ex.max > hi) hi = rounded(ex.max);
      if (ex.min < lo) lo = rounded(ex.min);
    }
    if (hi == lo) {
      hi += 1;
      lo -= 1;
    }
    IWYMax[kind] = static_cast<float>(hi);
    IWYMin[kind] = static_cast<float>(lo);
  };
  oscillator(AO, blocks ? &blocks->ao : nullptr, s, IWAO);
  oscillator(AC, blocks ? &blocks->ac : nullptr, s, IWAC);
  oscillator(EO, nullptr, std::max(s, EOStartBar), IWEO);

  // Gator.
  double up = 0, down = 0;
  auto gator = [&](int32_t i, bool withDown) {
    const double u = SeriesAt(AligUp, i), d = SeriesAt(AligDn, i);
    if (u > up) up = rounded(u);
    if (withDown && d > down) down = rounded(d);
  };
  {
    const Extremes u = extremes(blocks ? &blocks->aligUp : nullptr, AligUp, s, z, false),
                   d = extremes(blocks ? &blocks->aligDn : nullptr, AligDn, s, z, false);
    if (u.any && u.max > up) up = rounded(u.max);
    if (d.any && d.max > down) down = rounded(d.max);
  }
  if (margin > 0)
    for (int32_t i = z + 1; i <= z + std::min(margin, 5.0); ++i) gator(i, i <= z + 3);
  if (up == 0) up = 1;
  if (down == 0) down = 1;
  IWYMax[IWGator] = static_cast<float>(up);
  IWYMin[IWGator] = static_cast<float>(-down);

  // Volume.
  double vtop = 1;
  if (longWindow) {
    const int32_t most = Prices().V.Query(V.data(), s, z).max;
    if (most > vtop) vtop = most;
  } else {
    for (int32_t i = s; i <= z; ++i)
      if (V[i] > vtop) vtop = V[i];
  }
  IWYMax[IWVolume] = static_cast<float>(vtop);
  IWYMin[IWVolume] = -1.0f;
}

// ---- the recalculations --------------------------------------------------------------------------------

void ChartEngine::NewZoomSelectionImpl() {
  Trap("Chart: Sys_ZQ_NewZoomSelection", [&] {
    if (IndicatorsComputed != -1) {
      ChooseTickSize();
      Sys_ZQ_CalcAO();
      if (aoComplete_) {
        // The AO just computed from these bars is the local copy the AC procedure would make.
        ++dataGeneration_;
        ++seriesGeneration_;
        const int32_t n = BarCount();
        Trap("Chart: Sys_ZQ_CalcAC", [&] { CalcACFromAO(AO, n, AC); });
      } else {
        Sys_ZQ_CalcAC();
      }
      sys_ZQ_CalcBL();
      sys_ZQ_calcAlig();
      RedimTable();
      IndicatorsComputed = -1;
    }
    Sys_ZQ_CalcFractal();
    Sys_ZQ_CalcEO();
    const int32_t z = ZoomEnd();
    if (z >= 1 && std::as_const(signalTable).at(z, kSigComputed) == 0) CalcTradesImpl();
    CalcValueRanges();
  });
}

void ChartEngine::CalcTradesforNewZoomImpl() {
  Trap("Chart: Sys_ZQ_CalcTradesforNewZoom", [&] {
    Sys_ZQ_CalcFractal();
    Sys_ZQ_CalcEO();
    const int32_t z = ZoomEnd();
    if (z >= 1 && std::as_const(signalTable).at(z, kSigComputed) == 0) CalcTradesImpl();
  });
}

void ChartEngine::LaunchImpl() {
  NewZoomSelectionImpl();
  ppv[PPVZoomStart] = Int(ppv[PPVZoomStart].Number());
  ppv[PPVZoomEnd] = Int(ppv[PPVZoomEnd].Number());
}

// A recalculation asked for while another is under way (from the events its run lets
// through, or from a modal error report) waits until that one is over.
bool ChartEngine::Defer(unsigned what) {
  if (depth_ == 0) return false;
  pending_ |= what;
  return true;
}

void ChartEngine::Drain() {
  ++depth_;
  while (pending_ != 0) {
    const unsigned todo = pending_;
    pending_ = 0;
    if (todo & kPendBars) {
      bars = std::move(pendingBars_);
      pendingBars_ = PriceSeries{};
      IndicatorsComputed = 0;
      ++dataGeneration_;
      ++seriesGeneration_;
    }
    if (todo & kPendTable) RedimTable();
    if (todo & kPendLaunch) {
      Trap("Chart: Launch_NewZoomSelection", [&] { LaunchImpl(); });
    } else if (todo & kPendZoom) {
      NewZoomSelectionImpl();
    } else if (todo & kPendTradesZoom) {
      CalcTradesforNewZoomImpl();
    }
    if (todo & kPendTrades) CalcTradesImpl();
  }
  --depth_;
}

namespace {
struct Depth {
  int& d;
  explicit Depth(int& depth) : d(depth) { ++d; }
  ~Depth() { --d; }
};
}  // namespace

void ChartEngine::Launch_NewZoomSelection() {
  if (Defer(kPendLaunch)) return;
  std::exception_ptr error;
  {
    Depth depth(depth_);
    try {
      LaunchImpl();
    } catch (...) {
      error = std::current_exception();
    }
  }
  if (depth_ == 0) Drain();
  if (error) std::rethrow_exception(error);  // no report of its own: the calling command's
}

void ChartEngine::Sys_ZQ_NewZoomSelection() {
  if (Defer(kPendZoom)) return;
  {
    Depth depth(depth_);
    NewZoomSelectionImpl();
  }
  if (depth_ == 0) Drain();
}

void ChartEngine::Sys_ZQ_CalcTradesforNewZoom() {
  if (Defer(kPendTradesZoom)) return;
  {
    Depth depth(depth_);
    CalcTradesforNewZoomImpl();
  }
  if (depth_ == 0) Drain();
}

void ChartEngine::Sys_ZQ_CalcTrades() {
  if (Defer(kPendTrades)) return;
  {
    Depth depth(depth_);
    CalcTradesImpl();
  }
  if (depth_ == 0) Drain();
}

void ChartEngine::RecreateSignalTable() {
  if (Defer(kPendTable)) return;
  RedimTable();
}

void ChartEngine::RedimTable() {
  ++tableGeneration_;
  signalTable.Redim(BarCount());
}

void ChartEngine::ReplaceBars(const PriceSeries& newBars) { ReplaceBars(PriceSeries(newBars)); }

void ChartEngine::ReplaceBars(PriceSeries&& newBars) {
  if (depth_ != 0) {
    // The run reads `bars` between its yields: they stay until it is over.
    pendingBars_ = std::move(newBars);
    pending_ |= kPendBars;
    return;
  }
  bars = std::move(newBars);
  IndicatorsComputed = 0;
  ++dataGeneration_;
  ++seriesGeneration_;
}

// ---- first calculation -----------------------------------------------------------------------------------

void LoadEngineDefaultProperties(PPV& ppv) {
  auto& store = Settings();
  ppv[PPVRightMargin] = GetNumericSetting(store, "CHTProperties", "RightMargin", "8");
  ppv[PPVInnerWindowCount] = 6;
  struct Entry {
    int index;
    const char* value;
  };
  static constexpr Entry kIndicators[] = {
      {PPVZQCallsShow, "1"},        {PPVZQBLShortShow, "1"},        {PPVZQBLMediumShow, "1"},
      {PPVZQBLLongShow, "1"},       {PPVZQOHLCBullish, "65280"},    {PPVZQOHLCNeutral, "8421504"},
      {PPVZQOHLCBearish, "255"},    {PPVZQOHLCSquatColor, "16711680"}, {PPVZQOHLCSquatEnabled, "0"},
      {PPVZQShortsInc, "1"},        {PPVZQFInc, "1"},               {PPVZQBLInc, "1"},
      {PPVZQAOInc, "1"},            {PPVZQACInc, "1"},              {PPVZQZInc, "1"},
      {PPVZQPLVCautiousExitInc, "0"}, {PPVZQPLCautiousExitInc, "0"}, {PPVZQPLRConfidentExitInc, "0"},
  };
  for (const auto& e : kIndicators) ppv[e.index] = GetNumericSetting(store, "Indicators", PPVName(e.index), e.value);
}

void RunFirstCalculation(ChartEngine& engine, const PPV& request, const PriceSeries& bars) {
  engine.ppv.CopyFrom(request);
  LoadEngineDefaultProperties(engine.ppv);
  engine.ReplaceBars(bars);
  engine.ElliottBegBar = engine.ElliottEndBar = 0;
  engine.ppv[PPVZoomStart] = 1;
  engine.ppv[PPVZoomEnd] = bars.BarCount();
  try {
    engine.Launch_NewZoomSelection();
  } catch (const VbError& e) {
    ReportUnexpectedError("Chart: InitChartData", e.number());
  }
}

}  // namespace vantaro
