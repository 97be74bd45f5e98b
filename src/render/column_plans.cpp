#include "render/column_plans.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "common/side_by_side.h"
#include "render/column_series.h"

namespace vantaro::render {

namespace {
std::atomic<int64_t> partsAside{0};
}  // namespace

int64_t ColumnBatch::PartsPlannedAside() { return partsAside.load(std::memory_order_relaxed); }

void ColumnBatch::Take(const DeviceScale& s, int64_t from, int64_t last, double offset) {
  runs_.clear();
  items_ = 0;
  for (int64_t i = from; i <= last && runs_.size() < 256 && items_ < (int64_t{1} << 18);) {
    const int x = s.FastX(static_cast<double>(i) + offset);
    const int64_t end = LastInColumn(s, i, last, x, offset);
    runs_.push_back({i, end, x});
    items_ += end - i + 1;
    i = end + 1;
  }
}

int ColumnBatch::Parts() const {
  // Below a few thousand items waking the helpers costs more than the plans.
  return items_ < 4096 ? 1 : static_cast<int>(std::min<size_t>(kParts, runs_.size()));
}

void ColumnBatch::Plan(const std::function<void(size_t, int)>& plan) const {
  const size_t n = runs_.size();
  const int parts = Parts();
  // Consecutive columns of about as many items each.
  size_t bounds[kParts + 1] = {};
  size_t k = 0;
  int64_t seen = 0;
  for (int p = 1; p < parts; ++p) {
    const int64_t target = items_ * p / parts;
    for (; k < n && seen + (runs_[k].end - runs_[k].from + 1) <= target; ++k) seen += runs_[k].end - runs_[k].from + 1;
    bounds[p] = k;
  }
  bounds[parts] = n;
  const std::thread::id caller = std::this_thread::get_id();
  ShareOut(parts, [&](int32_t p) {
    for (size_t j = bounds[p]; j < bounds[p + 1]; ++j) plan(j, p);
    if (std::this_thread::get_id() != caller) partsAside.fetch_add(1, std::memory_order_relaxed);
  });
}

struct BarPlans::Part {
  explicit Part(const DeviceScale& s) : rows(s) {}
  KnownRows rows;
  std::vector<Shown> shown;
};

BarPlans::BarPlans(const DeviceScale& s, const OhlcArrays& arrays)
    : s_(s), arrays_(arrays), parts_(ColumnBatch::kParts) {
  const RowBand band(s);
  // Where a row step holds more than 16 units, every 32-bit price has a row that fits.
  everyInt_ = band.Holds(INT32_MIN) && band.Holds(INT32_MAX);
}

BarPlans::~BarPlans() = default;

const BarPlans::Shown* BarPlans::Begin(size_t k) const {
  return parts_[static_cast<size_t>(columns_[k].part)]->shown.data() + columns_[k].begin;
}

const BarPlans::Shown* BarPlans::End(size_t k) const {
  return parts_[static_cast<size_t>(columns_[k].part)]->shown.data() + columns_[k].end;
}

void BarPlans::Make(const ColumnBatch& batch) {
  columns_.assign(batch.Size(), Column{});
  for (auto& p : parts_)
    if (p) p->shown.clear();
  // Made here, with room for the bars a column shows: the helper threads allocate nothing
  // that outlives the drawing in memory of their own.
  for (int part = 0; part < batch.Parts(); ++part) {
    std::unique_ptr<Part>& w = parts_[static_cast<size_t>(part)];
    if (w) continue;
    w = std::make_unique<Part>(s_);
    w->shown.reserve(512);
  }
  const RowBand band(s_);
  batch.Plan([&](size_t k, int part) {
    const std::unique_ptr<Part>& w = parts_[static_cast<size_t>(part)];
    KnownRows& rows = w->rows;
    std::vector<Shown>& shown = w->shown;
    Column& c = columns_[k];
    c.part = part;
    c.begin = c.end = shown.size();
    const int64_t from = batch[k].from, end = batch[k].end;
    const int32_t *O = arrays_.O, *H = arrays_.H, *L = arrays_.L, *C = arrays_.C;
    // The column's values in their order first (which also brings them near for the pass
    // last first): when they all share one row, no bar draws a line of any length.
    int32_t low = INT32_MAX, high = INT32_MIN;
    if (everyInt_) {
      for (int64_t j = from; j <= end; ++j) {
        low = std::min(low, std::min(H[j], L[j]));
        high = std::max(high, std::max(H[j], L[j]));
      }
    } else {
      // The ticks' prices too: a column with one the rounding cannot place is drawn bar by bar.
      int32_t lowTick = INT32_MAX, highTick = INT32_MIN;
      for (int64_t j = from; j <= end; ++j) {
        low = std::min(low, std::min(H[j], L[j]));
        high = std::max(high, std::max(H[j], L[j]));
        lowTick = std::min(lowTick, std::min(O[j], C[j]));
        highTick = std::max(highTick, std::max(O[j], C[j]));
      }
      if (!band.Holds(std::min(low, lowTick)) || !band.Holds(std::max(high, highTick))) return;
    }
    c.fits = true;
    if (rows.Row(low) == rows.Row(high)) return;
    ColumnCover cover;
    // Bars within the cover, and bars whose high and low share one known row (a line of no
    // length), are passed by integer comparisons alone.
    HiddenBars hidden;
    for (int64_t j = hidden.LastShown(H, L, from, end); j >= from; j = hidden.LastShown(H, L, from, j - 1)) {
      const double h = H[j], l = L[j];
      const int yh = rows.Row(h), yl = rows.Row(l);
      int a, b;
      VerticalRows(yh, yl, a, b);
      if (a > b) {
        double rowLow, rowHigh;
        if (rows.Known(yh, rowLow, rowHigh)) hidden.Row(rowHigh, rowLow);
        continue;
      }
      if (cover.Covers(a, b)) continue;
      shown.push_back({j, a, b});
      cover.Add(a, b);
      cover.Note(h, yh);
      cover.Note(l, yl);
      hidden.Cover(cover.High(), cover.LowPast());
    }
    c.end = shown.size();
  });
}

}  // namespace vantaro::render
