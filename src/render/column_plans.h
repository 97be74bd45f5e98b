#pragma once
// A long series' device columns worked out ahead of their drawing, side by side on the helper
// threads (common/side_by_side.h): a column's plan reads only arrays that nothing writes while
// a pane is drawn, and comes out the same whichever thread makes it and however many there
// are; the drawing thread then draws the columns in their order, taking its steps as before.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/surface.h"

namespace vantaro::render {

struct OhlcArrays;

// Items from..end of one series, those of device column x.
struct ColumnRun {
  int64_t from, end;
  int x;
};

// The next columns of a series, planned together: few enough that a stopped drawing waits on
// their plans no longer than on a few drawing steps.
class ColumnBatch {
 public:
  static constexpr int kParts = 16;
  // The columns from item `from` (<= last) on: at most 256, ending once they hold 2^18 items.
  // Item i lies at user x i + offset.
  void Take(const DeviceScale& s, int64_t from, int64_t last, double offset = 0);
  size_t Size() const { return runs_.size(); }
  const ColumnRun& operator[](size_t k) const { return runs_[k]; }
  // How many parts Plan makes.
  int Parts() const;
  // Runs plan(k, part) for every column k: the columns of one part after one another in their
  // order, parts side by side when the columns hold many items. part < kParts; what plan keeps
  // for a part is used by one thread at a time.
  void Plan(const std::function<void(size_t, int)>& plan) const;
  // How many batch parts were planned on a helper thread since the program started (for a
  // look at whether the helpers take a share).
  static int64_t PartsPlannedAside();

 private:
  std::vector<ColumnRun> runs_;
  int64_t items_ = 0;
};

// For the one-pixel drawing of OHLC bars whose reads cannot fail: the bars of each column of a
// batch whose lines leave pixels there (the later ones of the column cover the others), last
// first, with their rows; or that a price of the column has a row the rounding cannot place.
class BarPlans {
 public:
  struct Shown {
    int64_t bar;
    int a, b;  // the line's rows
  };
  BarPlans(const DeviceScale& s, const OhlcArrays& arrays);
  ~BarPlans();
  void Make(const ColumnBatch& batch);
  bool Fits(size_t k) const { return columns_[k].fits; }
  // Column k's shown bars, the last first.
  const Shown* Begin(size_t k) const;
  const Shown* End(size_t k) const;

 private:
  struct Part;
  struct Column {
    int part = 0;
    size_t begin = 0, end = 0;
    bool fits = false;
  };
  const DeviceScale& s_;
  const OhlcArrays& arrays_;
  bool everyInt_;
  std::vector<std::unique_ptr<Part>> parts_;
  std::vector<Column> columns_;
};

}  // namespace vantaro::render
