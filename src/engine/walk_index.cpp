/*
 * Answers backward searches over bars and table rows from bit indexes, nearest-bar tables and
 * block extremes, so that a question costs a few lookups instead of a loop over the history.
 * BeginRun has to come first: it rebuilds the price and oscillator indexes when the engine's data
 * changed, and the fractal marks for every run. PrepareRows may then fill a cache of answers in
 * parallel, and the public queries read that cache or fall back to the matching Walk method.
 * RowFinal feeds finished rows into the blocks that later rows search. Bar 0 stands for "nothing
 * found" when searching back.
 */
#include "engine/walk_index.h"

#include <algorithm>
#include <climits>
#include <functional>

#include "common/vb.h"
#include "engine/chart_engine.h"
#include "common/side_by_side.h"

namespace vantaro {

// ---- CellBlocks ------------------------------------------------------------------------------

void CellBlocks::Start(int32_t rows, bool minPositive) {
  min_ = minPositive;
  // The neutral value for Better: cells that are empty or not positive hold it, never win a
  // comparison, and make a query over nothing but such cells return it.
  none_ = min_ ? INT32_MAX : INT32_MIN;
  cells_.assign(static_cast<size_t>(rows) + 1, none_);
  small_.assign(static_cast<size_t>(rows / kSmall) + 1, none_);
  large_.assign(static_cast<size_t>(rows / kLarge) + 1, none_);
}

// Start has to precede Put, because Put writes into the sized arrays and compares with the neutral
// value already in them.
void CellBlocks::BuildPair(const SignalTable& table, CellBlocks& a, int colA, bool minA, CellBlocks& b, int colB,
                           bool minB) {
  const int32_t rows = table.Rows();
  a.Start(rows, minA);
  b.Start(rows, minB);
  for (int32_t r = 1; r <= rows; ++r) {
    const int32_t* row = table.Row(r);
    a.Put(r, row[colA]);
    b.Put(r, row[colB]);
  }
}

// Needed when a cell got worse, since the stored extreme may have been that very cell. The small
// block comes first because the large one is taken from small blocks, not from cells: row 5000
// rereads cells 4992..5055, then small blocks 64..127.
void CellBlocks::Refresh(int32_t row) {
  const int32_t sb = row / kSmall, lb = row / kLarge;
  int32_t best = none_;
  for (int32_t r = sb * kSmall; r < (sb + 1) * kSmall && r < static_cast<int32_t>(cells_.size()); ++r)
    best = Better(best, cells_[r]);
  small_[sb] = best;
  best = none_;
  for (int32_t b = lb * (kLarge / kSmall); b < (lb + 1) * (kLarge / kSmall) && b < static_cast<int32_t>(small_.size()); ++b)
    best = Better(best, small_[b]);
  large_[lb] = best;
}

void CellBlocks::Set(int32_t row, int32_t value) {
  // Row 0 and rows past the table are dropped silently.
  if (row < 1 || static_cast<size_t>(row) >= cells_.size()) return;
  const int32_t old = cells_[row], k = Key(value);
  cells_[row] = k;
  if (Better(k, old) == k) {  // the block extremes can only improve
    small_[row / kSmall] = Better(small_[row / kSmall], k);
    large_[row / kLarge] = Better(large_[row / kLarge], k);
  } else {
    Refresh(row);
  }
}

// Covers a..b with the largest aligned blocks that fit and single cells at the ragged ends. For
// 60..200 it reads cells 60..63, small blocks 1 and 2 (rows 64..191), then cells 192..200. The
// caller keeps a and b inside the table; a > b gives the neutral value.
int32_t CellBlocks::Query(int32_t a, int32_t b) const {
  int32_t best = none_;
  int32_t r = a;
  while (r <= b) {
    if (r % kLarge == 0 && r + kLarge - 1 <= b) {
      best = Better(best, large_[r / kLarge]);
      r += kLarge;
    } else if (r % kSmall == 0 && r + kSmall - 1 <= b) {
      best = Better(best, small_[r / kSmall]);
      r += kSmall;
    } else {
      best = Better(best, cells_[r]);
      ++r;
    }
  }
  return best;
}

// ---- static indexes ------------------------------------------------------------------------

namespace {

using Vec = std::vector<int32_t>;

// Every operand evaluated, so that the index loops run without data-dependent branches.
template <class... B>
inline bool All(B... b) { return (static_cast<unsigned>(b) & ...) != 0; }
// As nothing short-circuits in All or Any, the lower bound given to BuildLast must keep every
// index an operand uses in range, even where another operand already decides the result.
template <class... B>
inline bool Any(B... b) { return (static_cast<unsigned>(b) | ...) != 0; }

}  // namespace

// Marks are set where a bar-by-bar walk would stop, so reading a BarBits at i gives the bar at
// which a walk back from i ends. The oscillator copies are filled before the tasks start, because
// the tasks read them by reference.
void WalkIndex::BuildStatic(const ChartEngine& e) {
  const int32_t n = e.BarCount();
  const auto &H = e.bars.H, &L = e.bars.L;
  // Nearest strictly higher high / lower low on each side (0 and n + 1 when none).
  // Each answer follows the answers of the bars it passes, so the walks stay short.
  auto before = [n](const Vec& P, bool higher) {
    Vec out(static_cast<size_t>(n) + 2, 0);
    for (int32_t r = 2; r <= n; ++r) {
      // With highs 5, 3, 4 in bars 1..3, bar 3 passes bar 2, jumps to out[2] = 1 and stops there,
      // as 5 is above 4. Equal values are passed too, which makes the answer strict.
      int32_t j = r - 1;
      if (higher)
        while (j > 0 && P[j] <= P[r]) j = out[j];
      else
        while (j > 0 && P[j] >= P[r]) j = out[j];
      out[r] = j;
    }
    return out;
  };
  auto after = [n](const Vec& P, bool higher) {
    Vec out(static_cast<size_t>(n) + 2, n + 1);
    // Runs from the newest bar down, because each jump through out[j] needs the finished answer of
    // a later bar.
    for (int32_t r = n - 1; r >= 1; --r) {
      int32_t j = r + 1;
      if (higher)
        while (j <= n && P[j] <= P[r]) j = out[j];
      else
        while (j <= n && P[j] >= P[r]) j = out[j];
      out[r] = j;
    }
    return out;
  };
  // Oscillators, read with 0 outside their arrays.
  auto osc = [n](const std::vector<float>& s) {
    // The slots 0 and n + 1 stay 0; the tests that compare a bar with the next one read slot n + 1
    // when they reach bar n.
    std::vector<float> v(static_cast<size_t>(n) + 2, 0.0f);
    for (int32_t j = 1; j <= n && static_cast<size_t>(j) < s.size(); ++j) v[j] = s[j];
    return v;
  };
  ao_ = osc(e.AO);
  ac_ = osc(e.AC);
  const std::vector<float>& ao = ao_;
  const std::vector<float>& ac = ac_;
  // Both neighbours are read whatever the range tests say, so callers start at b = 3, which keeps
  // t - 1 at 1 or more.
  auto trough = [&ao, n](int32_t t) { return All(t >= 2, t + 1 <= n, ao[t] < ao[t + 1], ao[t] < ao[t - 1]); };
  auto peak = [&ao, n](int32_t t) { return All(t >= 2, t + 1 <= n, ao[t] > ao[t + 1], ao[t] > ao[t - 1]); };
  // Each task writes its own indexes only; on long histories they run side by side.
  const std::vector<std::function<void()>> tasks = {
      [&] { pge_ = before(H, true); },
      [&] { nge_ = after(H, true); },
      [&] { ple_ = before(L, false); },
      [&] { nle_ = after(L, false); },
      [&] {
        // Marks a bar whose predecessor has a higher high. With highs 9, 5, 6, 7 in bars 20..23,
        // the lookup at 23 gives 21, and PivotPlus steps one further back to bar 20.
        upRunStart_.BuildLast(n, 1, [&](int32_t d) { return d == 1 || H[d - 1] > H[d]; });
        dnRunStart_.BuildLast(n, 1, [&](int32_t d) { return d == 1 || L[d - 1] < L[d]; });
        // Marks the bars that spoil a buy pattern: a rising high or a falling oscillator. A later
        // test cleanBuyAO_[i] <= b says that none of the bars b + 1..i is marked; a mark on b
        // itself does no harm.
        cleanBuyAO_.BuildLast(n, 2, [&](int32_t x) { return Any(H[x] > H[x - 1], ao[x] < ao[x - 1]); });
        cleanSellAO_.BuildLast(n, 2, [&](int32_t x) { return Any(L[x] < L[x - 1], ao[x] > ao[x - 1]); });
        cleanBuyAC_.BuildLast(n, 2, [&](int32_t x) { return Any(H[x] > H[x - 1], ac[x] < ac[x - 1]); });
        cleanSellAC_.BuildLast(n, 2, [&](int32_t x) { return Any(L[x] < L[x - 1], ac[x] > ac[x - 1]); });
      },
      [&] {
        // A stop has two possible reasons, a value not above 0 or a trough at b - 1, so AOPlusWalk
        // looks at the three values again to tell them apart.
        aoPullPlus_.BuildLast(n, 3, [&](int32_t b) { return Any(!All(ao[b] > 0, ao[b - 1] > 0, ao[b - 2] > 0), trough(b - 1)); });
        aoPullMinus_.BuildLast(n, 3, [&](int32_t b) { return Any(!All(ao[b] < 0, ao[b - 1] < 0, ao[b - 2] < 0), peak(b - 1)); });
        // Bar 3 is marked in any case, so from there on the lookup gives at least 3 and AOTwo can
        // read back to b - 2.
        aoTwoPlus_.BuildLast(n, 3, [&](int32_t b) { return Any(b == 3, !(ao[b] < 0), trough(b - 1)); });
        aoTwoMinus_.BuildLast(n, 3, [&](int32_t b) { return Any(b == 3, !(ao[b] > 0), peak(b - 1)); });
        aoXPlus_.BuildLast(n, 1, [&](int32_t x) { return Any(ao[x] >= 0, ao[x] < ao[x + 1]); });
        aoXMinus_.BuildLast(n, 1, [&](int32_t x) { return Any(ao[x] <= 0, ao[x] > ao[x + 1]); });
      },
      [&] {
        // Stops at the first value above its newer neighbour, which makes y + 1 the bottom of the
        // older trough.
        aoYPlus_.BuildLast(n, 1, [&](int32_t y) { return Any(ao[y] >= 0, ao[y] > ao[y + 1]); });
        aoYMinus_.BuildLast(n, 1, [&](int32_t y) { return Any(ao[y] <= 0, ao[y] < ao[y + 1]); });
        // A cross needs strict signs on neighbouring bars: -2, 3 is marked, while -2, 0, 3 is not.
        aoCrossUp_.BuildLast(n, 2, [&](int32_t b) { return All(ao[b] > 0, ao[b - 1] < 0); });
        aoCrossDn_.BuildLast(n, 2, [&](int32_t b) { return All(ao[b] < 0, ao[b - 1] > 0); });
        acNonNeg_.BuildLast(n, 1, [&](int32_t b) { return ac[b] >= 0; });
        acNeg_.BuildLast(n, 1, [&](int32_t b) { return ac[b] < 0; });
        acNonPos_.BuildLast(n, 1, [&](int32_t b) { return ac[b] <= 0; });
        acPos_.BuildLast(n, 1, [&](int32_t b) { return ac[b] > 0; });
      },
      [&] {
        // Three rises in a row below 0 after a fall, such as -5, -9, -7, -4, -2 for b - 4..b.
        // Starting at 5 keeps b - 4 on a real bar.
        acPlusA_.BuildLast(n, 5, [&](int32_t b) {
          return All(ac[b] < 0, ac[b - 1] < ac[b], ac[b - 2] < ac[b - 1], ac[b - 3] < ac[b - 2], ac[b - 4] > ac[b - 3]);
        });
        // A dip above 0 followed by two rises, such as 6, 3, 4, 5 for b - 3..b.
        acPlusB_.BuildLast(n, 5, [&](int32_t b) {
          return All(ac[b - 2] > 0, ac[b - 3] > ac[b - 2], ac[b - 1] > ac[b - 2], ac[b] > ac[b - 1]);
        });
        acPlusC_.BuildLast(n, 5, [&](int32_t b) {
          // A turn below 0 that ends above it: -2, -5, -1, 3 fits the first form, where bar b
          // crosses, and -2, -5, 1, 3 the second, where b - 1 already has.
          return Any(All(ac[b] > 0, ac[b - 1] <= 0, ac[b - 2] < ac[b - 1], ac[b - 3] > ac[b - 2]),
                     All(ac[b] > 0, ac[b - 1] > 0, ac[b - 1] < ac[b], ac[b - 2] < 0, ac[b - 3] > ac[b - 2]));
        });
        acMinusA_.BuildLast(n, 5, [&](int32_t b) {
          return All(ac[b] > 0, ac[b - 1] > ac[b], ac[b - 2] > ac[b - 1], ac[b - 3] > ac[b - 2], ac[b - 4] < ac[b - 3]);
        });
        acMinusB_.BuildLast(n, 5, [&](int32_t b) {
          return All(ac[b - 2] < 0, ac[b - 3] < ac[b - 2], ac[b - 1] < ac[b - 2], ac[b] < ac[b - 1]);
        });
        acMinusC_.BuildLast(n, 5, [&](int32_t b) {
          return Any(All(ac[b] < 0, ac[b - 1] >= 0, ac[b - 2] > ac[b - 1], ac[b - 3] < ac[b - 2]),
                     All(ac[b] < 0, ac[b - 1] < 0, ac[b - 1] > ac[b], ac[b - 2] > 0, ac[b - 3] < ac[b - 2]));
        });
      },
  };
  SideBySide(tasks, n >= 50000);
  // Only indexes built whole count as built.
  n_ = n;
  generation_ = e.DataGeneration();
}

void WalkIndex::BeginRun(const ChartEngine& e, int32_t z) {
  DropPrepared();
  e_ = &e;
  // A fresh object has n_ = -1, which no bar count equals, so its first run builds the indexes.
  if (generation_ != e.DataGeneration() || n_ != e.BarCount()) BuildStatic(e);
  z_ = z;
  // Marks beyond the arrays (a run whose zoom end outgrew the last fractal pass) count as 0.
  const int32_t upEnd = static_cast<int32_t>(std::min<size_t>(e.FracUp.size(), static_cast<size_t>(z < 0 ? 0 : z) + 1));
  const int32_t dnEnd = static_cast<int32_t>(std::min<size_t>(e.FracDn.size(), static_cast<size_t>(z < 0 ? 0 : z) + 1));
  const int32_t* fu = e.FracUp.data();
  const int32_t* fd = e.FracDn.data();
  auto up = [&](int32_t j) { return j < upEnd && fu[j] == 1; };
  auto dn = [&](int32_t j) { return j < dnEnd && fd[j] == 1; };
  const int32_t top = z < 0 ? 1 : z + 2;  // the highest index a walk asks about
  // The next-mark indexes come first because the three backward ones copy their bits. A search
  // that finds nothing gives z + 1, which ends the loops in the fractal walks, as those go no
  // further than i - 2.
  upNext_.BuildNext(top, 1, up, z + 1);
  dnNext_.BuildNext(top, 1, dn, z + 1);
  upPrev_.BuildLastOf(upNext_, nullptr, 3);
  dnPrev_.BuildLastOf(dnNext_, nullptr, 3);
  markPrev_.BuildLastOf(upNext_, &dnNext_, 3);
  // The row blocks are built at the first scan of earlier rows, which few runs need, and then
  // follow every final row until the table is re-created.
  if (blocksTable_ != e.TableGeneration() || blocksRows_ != e.signalTable.Rows()) {
    blocksBuilt_ = false;
    blocksTable_ = e.TableGeneration();
    blocksRows_ = e.signalTable.Rows();
  }
}

void WalkIndex::BuildBlocks() const {
  // BL+ is kept as a minimum and BL- as a maximum, matching the questions "is one below t" and "is
  // one above t". The walks that PrepareRows runs in parallel do not come here, so they do not
  // touch this lazily built state.
  CellBlocks::BuildPair(e_->signalTable, blPlus_, kSigBLPlus, true, blMinus_, kSigBLMinus, false);
  blocksBuilt_ = true;
}

void WalkIndex::RowFinal(int32_t i) {
  // Before the blocks exist nothing is lost by returning: BuildBlocks later reads the whole table,
  // including rows finished by then.
  if (!blocksBuilt_) return;
  const int32_t* r = e_->signalTable.Row(i);
  blPlus_.Set(i, r[kSigBLPlus]);
  blMinus_.Set(i, r[kSigBLMinus]);
}

// ---- prepared rows -------------------------------------------------------------------------

namespace {
// One part, plus one for every full 20000 rows, so the limit of 8 is reached at 140000 rows.
constexpr int32_t kPrepareMinRows = 64, kRowsPerPart = 20000, kMostParts = 8;
}  // namespace

void WalkIndex::DropPrepared() {
  // A range that ends before it starts makes Prepared return nullptr for every row, whatever the
  // other prepared fields still hold.
  prepFrom_ = 1;
  prepTo_ = 0;
  prepEnd_.clear();
  // Swapping with an empty vector gives the memory back, which clear would keep.
  std::vector<PreparedRow>().swap(prepared_);
}

void WalkIndex::PrepareRows(int32_t first, int32_t z, int32_t tick, bool fractals, bool ao, bool ac, bool shorts) {
  DropPrepared();
  if (first < 7) first = 7;
  const int32_t rows = z - first + 1;
  if (rows < kPrepareMinRows || !(fractals || ao || ac)) return;
  prepared_.resize(static_cast<size_t>(rows));
  const int32_t parts = std::min(kMostParts, 1 + rows / kRowsPerPart);
  // Rounded up so that the parts cover every row: 50000 rows make 3 parts of 16667, 16667 and
  // 16666.
  prepChunk_ = (rows + parts - 1) / parts;
  // An end before the first row means that a part holds no answers until its task has stored its
  // own end.
  prepEnd_.assign(static_cast<size_t>(parts), first - 1);
  prepTick_ = tick;
  prepFractals_ = fractals, prepAO_ = ao, prepAC_ = ac, prepShorts_ = shorts;
  std::vector<std::function<void()>> tasks;
  for (int32_t k = 0; k < parts; ++k)
    tasks.emplace_back([this, k, first, z] {
      const int32_t a = first + k * prepChunk_, b = std::min(z, a + prepChunk_ - 1);
      int32_t end = a - 1;
      for (int32_t i = a; i <= b; ++i) {
        PreparedRow& r = prepared_[static_cast<size_t>(i - first)];
        try {
          r.fPlus = prepFractals_ ? FPlusWalk(i, prepTick_) : 0;
          r.fMinus = prepFractals_ && prepShorts_ ? FMinusWalk(i, prepTick_) : 0;
          uint8_t f = 0;
          if (prepAO_ && AOPlusWalk(i)) f |= 1;
          if (prepAO_ && prepShorts_ && AOMinusWalk(i)) f |= 2;
          if (prepAC_ && ACPlusWalk(i)) f |= 4;
          if (prepAC_ && prepShorts_ && ACMinusWalk(i)) f |= 8;
          r.flags = f;
        } catch (...) {
          break;  // this row and the rest of the part are walked as they come
        }
        // Moves only after all fields of the row are stored, so an error midway leaves that row
        // outside the answers.
        end = i;
      }
      prepEnd_[static_cast<size_t>(k)] = end;
    });
  SideBySide(tasks, parts > 1);
  // The range opens only after all parts have returned; until then queries would walk directly.
  prepFrom_ = first;
  prepTo_ = z;
}

int32_t WalkIndex::FPlus(int32_t i, int32_t tick) const {
  // A kind that was not prepared has 0 stored in the row, which must not be taken for "no level";
  // hence the flag tests before the lookup here and in the queries below.
  const PreparedRow* p = prepFractals_ && tick == prepTick_ ? Prepared(i) : nullptr;
  return p ? p->fPlus : FPlusWalk(i, tick);
}
int32_t WalkIndex::FMinus(int32_t i, int32_t tick) const {
  const PreparedRow* p = prepFractals_ && prepShorts_ && tick == prepTick_ ? Prepared(i) : nullptr;
  return p ? p->fMinus : FMinusWalk(i, tick);
}
bool WalkIndex::AOPlus(int32_t i) const {
  const PreparedRow* p = prepAO_ ? Prepared(i) : nullptr;
  return p ? (p->flags & 1) != 0 : AOPlusWalk(i);
}
bool WalkIndex::AOMinus(int32_t i) const {
  const PreparedRow* p = prepAO_ && prepShorts_ ? Prepared(i) : nullptr;
  return p ? (p->flags & 2) != 0 : AOMinusWalk(i);
}
bool WalkIndex::ACPlus(int32_t i) const {
  const PreparedRow* p = prepAC_ ? Prepared(i) : nullptr;
  return p ? (p->flags & 4) != 0 : ACPlusWalk(i);
}
bool WalkIndex::ACMinus(int32_t i) const {
  const PreparedRow* p = prepAC_ && prepShorts_ ? Prepared(i) : nullptr;
  return p ? (p->flags & 8) != 0 : ACMinusWalk(i);
}

// ---- fractal levels --------------------------------------------------------------------------

int32_t WalkIndex::FPlusWalk(int32_t i, int32_t tick) const {
  const auto& H = e_->bars.H;
  // Where the search of each candidate starts: after counting k marks back from i - 2.
  int32_t start[5];
  // Candidates begin at i - 2, and each further one begins just before the next older mark of
  // either kind. A start of 0 means that the marks ran out.
  start[0] = i - 2;
  for (int k = 1; k <= 4; ++k) {
    const int32_t j = start[k - 1];
    const int32_t m = j >= 3 ? markPrev_[j] : 0;
    start[k] = m == 0 ? 0 : m - 1;
  }
  int32_t result = 0, lastU = -1, lastD = -1;
  // Goes from the oldest candidate to the newest, so a newer valid pair replaces the level of an
  // older one, while a pair that fails containment leaves it standing.
  for (int k = 4; k >= 0; --k) {
    const int32_t j = start[k];
    if (j < 3) continue;
    int32_t u = upPrev_[j];
    if (u == 0) continue;
    const int32_t d = dnPrev_[u];
    if (d == 0) continue;
    // The same pair as the candidate just before gives the same outcome.
    if (u == lastU && d == lastD) continue;
    // Stored before the loop below moves u on, since the next candidate is compared with the pair
    // as it was looked up.
    lastU = u, lastD = d;
    // Containment: no higher high in d..u before u, no lower low after d up to u.
    if (pge_[u] >= d || nle_[d] <= u) continue;
    int32_t level = AddL(H[u], tick);
    // A higher high by bar i has used up the level, and this also wipes out what an older
    // candidate left in result.
    if (nge_[u] <= i) {
      result = 0;
      continue;
    }
    bool ended = false;
    // Later up marks with a lower high pull the level down. For i = 50, a tick of 1 and u = 43
    // with high 1200, an unbroken mark at 46 with high 1150 turns 1201 into 1151; a high of 1160
    // at bar 49 would end it with 0.
    for (int32_t x = upNext_.Next(u + 1); x <= i - 2; x = upNext_.Next(x + 1)) {
      if (H[x] < H[u]) {
        u = x;
        level = AddL(H[x], tick);
        if (nge_[x] <= i) {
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

// Mirror of FPlusWalk: a down mark with the newest up mark at or before it, and later down marks
// with higher lows raise the level. Stepping back to older candidates counts down marks only,
// whereas FPlusWalk counts both kinds.
int32_t WalkIndex::FMinusWalk(int32_t i, int32_t tick) const {
  const auto& L = e_->bars.L;
  int32_t start[5];
  start[0] = i - 2;
  for (int k = 1; k <= 4; ++k) {
    const int32_t j = start[k - 1];
    const int32_t m = j >= 3 ? dnPrev_[j] : 0;
    start[k] = m == 0 ? 0 : m - 1;
  }
  int32_t result = 0, lastU = -1, lastD = -1;
  for (int k = 4; k >= 0; --k) {
    const int32_t j = start[k];
    if (j < 3) continue;
    int32_t d = dnPrev_[j];
    if (d == 0) continue;
    const int32_t u = upPrev_[d];
    if (u == 0) continue;
    if (u == lastU && d == lastD) continue;
    lastU = u, lastD = d;
    if (nge_[u] <= d || ple_[d] >= u) continue;
    int32_t level = SubL(L[d], tick);
    if (nle_[d] <= i) {
      result = 0;
      continue;
    }
    bool ended = false;
    for (int32_t x = dnNext_.Next(d + 1); x <= i - 2; x = dnNext_.Next(x + 1)) {
      if (L[x] > L[d]) {
        d = x;
        level = SubL(L[x], tick);
        if (nle_[x] <= i) {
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
  // The smallest answer other than 0 is 19, when the run starts at bar 20.
  return (i > 19 && upRunStart_[i] > 19) ? upRunStart_[i] - 1 : 0;
}
int32_t WalkIndex::PivotMinus(int32_t i) const {
  return (i > 19 && dnRunStart_[i] > 19) ? dnRunStart_[i] - 1 : 0;
}
// The nearest older bar with a strictly higher high, but not older than limit. With r = 30 and
// limit = 20, a higher high at 25 gives 25 and one at 12 gives 20. When r - 1 is already at or
// below limit, r - 1 itself is the answer.
int32_t WalkIndex::OlderHigherHigh(int32_t r, int32_t limit) const {
  if (r - 1 <= limit) return r - 1;
  return pge_[r] > limit ? pge_[r] : limit;
}
int32_t WalkIndex::OlderLowerLow(int32_t r, int32_t limit) const {
  if (r - 1 <= limit) return r - 1;
  return ple_[r] > limit ? ple_[r] : limit;
}
bool WalkIndex::AnyBLPlusBelow(int32_t a, int32_t b, int32_t t) const {
  if (a > b) return false;
  if (!blocksBuilt_) BuildBlocks();
  // Without a positive cell in a..b the minimum is INT32_MAX, which is below no t.
  return blPlus_.Query(a, b) < t;
}
bool WalkIndex::AnyBLMinusAbove(int32_t a, int32_t b, int32_t t) const {
  if (a > b) return false;
  if (!blocksBuilt_) BuildBlocks();
  const int32_t best = blMinus_.Query(a, b);
  return best > 0 && best > t;
}

// ---- oscillator levels -----------------------------------------------------------------------

bool WalkIndex::AOTwo(int32_t i, bool buy) const {
  const auto& ao = ao_;
  const int32_t b = (buy ? aoTwoPlus_ : aoTwoMinus_)[i];
  auto trough = [&](int32_t t) { return ao[t] < ao[t + 1] && ao[t] < ao[t - 1]; };
  auto peak = [&](int32_t t) { return ao[t] > ao[t + 1] && ao[t] > ao[t - 1]; };
  // The stop may also be bar 3 or a change of sign; only a trough (for a sell, a peak) on the
  // right side of 0 goes on.
  if (buy ? !(ao[b] < 0 && trough(b - 1)) : !(ao[b] > 0 && peak(b - 1))) return false;
  const int32_t second = CLng(ao[b - 1]);
  if (b - 3 < 1) return false;
  // Finds the older extreme in two steps: x is where the values start to rise towards the newer
  // trough's shoulder, y + 1 the bottom before it. With -5, -9, -6, -2, -4, -3 in bars 1..6, b is
  // 6, x is 3, y is 1, and -9 is compared with -4. Selling mirrors this.
  const int32_t x = (buy ? aoXPlus_ : aoXMinus_)[b - 3];
  if (x < 1 || (buy ? ao[x] >= 0 : ao[x] <= 0)) return false;
  const int32_t y = x - 1 >= 1 ? (buy ? aoYPlus_ : aoYMinus_)[x - 1] : 0;
  // The extremes are compared as whole numbers, so two that convert to the same one do not form
  // the pattern. Without a y stop, bar 1 is read.
  const int32_t first = CLng(ao[y + 1]);
  if (buy ? !(first < second) : !(second < first)) return false;
  return (buy ? cleanBuyAO_ : cleanSellAO_)[i] <= b;
}

bool WalkIndex::AOPlusWalk(int32_t i) const {
  const auto& ao = ao_;
  if (i >= 37) {
    const int32_t b = aoPullPlus_[i];
    if (b >= 37) {
      // Three values above 0 prove that the stop was a trough. With b = 55 and i = 60, a spoiling
      // mark at 57 rejects it and one at 55 does not.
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

// Tries the same three patterns as AOPlusWalk with the signs turned, but the pullback test begins
// at i = 38 here and at 37 there.
bool WalkIndex::AOMinusWalk(int32_t i) const {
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

bool WalkIndex::ACFound(int32_t i, int32_t minB, const BarBits& lastStop, const BarBits& lastMatch,
                        const BarBits& viol) const {
  // The walk tests every b from i down to the first one that ends it; the newest match in
  // that stretch is the only one that can be clean (a clean run since an older bar is one
  // since every newer bar too).
  const int32_t stop = lastStop[i] > minB ? lastStop[i] : minB;
  const int32_t m = lastMatch[i];
  // With a stop at 50 and the newest match at 54, a last spoiling bar of 52 gives true and one of
  // 56 false; a match at 48 lies behind the stop and is not reached.
  return m >= stop && m >= 1 && viol[i] <= m;
}

// The first pattern lives below 0, so its walk ends at a value of 0 or more; the other two end
// above 0, so theirs end at a negative one.
bool WalkIndex::ACPlusWalk(int32_t i) const {
  if (i >= 48 && ACFound(i, 8, acNonNeg_, acPlusA_, cleanBuyAC_)) return true;
  if (i >= 43 && ACFound(i, 5, acNeg_, acPlusB_, cleanBuyAC_)) return true;
  if (i >= 43 && ACFound(i, 5, acNeg_, acPlusC_, cleanBuyAC_)) return true;
  return false;
}

// Signs are turned against ACPlusWalk, and two limits differ: the first search goes back to bar 9
// instead of 8, and the second begins at i = 42 instead of 43.
bool WalkIndex::ACMinusWalk(int32_t i) const {
  if (i >= 48 && ACFound(i, 9, acNonPos_, acMinusA_, cleanSellAC_)) return true;
  if (i >= 42 && ACFound(i, 5, acPos_, acMinusB_, cleanSellAC_)) return true;
  if (i >= 43 && ACFound(i, 5, acPos_, acMinusC_, cleanSellAC_)) return true;
  return false;
}

}  // namespace vantaro
