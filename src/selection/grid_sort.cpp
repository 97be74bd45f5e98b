/*
 * Reorders the grid's rows by one column and carries the chosen order from one session to the
 * next. A header click picks column and direction, sorts through SortGrid and saves both numbers;
 * RestoreGridSort reads them back and calls the same SortGrid. Restoring does not touch the
 * sorter's direction flag, so the next click flips whatever the flag held before.
 */
#include "selection/grid_sort.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "common/vb.h"

namespace vantaro {

namespace {

std::optional<double> LeadingNumber(const std::string& cell) {
  const std::string t = Trim(cell);
  if (t.empty()) return std::nullopt;
  const char c = t[0];
  // The first character decides whether there is a number at all, so that text is told apart from
  // a real 0.
  const bool starts = std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.';
  if (!starts) return std::nullopt;
  const double v = ValOrZero(t);
  // A NaN key would break the strict ordering that std::stable_sort requires.
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace

bool SortGrid(GridModel& grid, int column, int sortType) {
  if (column < 0 || column >= kGridColumns) return false;
  if (sortType < kSortNumericAscending || sortType > kSortTextDescending) return false;
  auto& rows = grid.rows();
  const size_t col = static_cast<size_t>(column);
  const bool descending = sortType == kSortNumericDescending || sortType == kSortTextDescending;
  if (sortType == kSortNumericAscending || sortType == kSortNumericDescending) {
    // Keys computed once; a missing number ranks below every number.
    std::vector<std::pair<std::optional<double>, size_t>> keys;
    keys.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) keys.emplace_back(LeadingNumber(rows[i][col]), i);
    auto less = [](const std::optional<double>& a, const std::optional<double>& b) {
      if (!a) return b.has_value();
      if (!b) return false;
      return *a < *b;
    };
    // Descending swaps the arguments instead of negating the result, so equal keys compare false
    // both ways and keep their order. Cells "7", "", "3" give row order 1, 2, 0 ascending and 0,
    // 2, 1 descending.
    std::stable_sort(keys.begin(), keys.end(), [&](const auto& x, const auto& y) {
      return descending ? less(y.first, x.first) : less(x.first, y.first);
    });
    std::vector<GridRow> sorted;
    sorted.reserve(rows.size());
    // Each index occurs once in the keys, so no row is moved from twice.
    for (const auto& k : keys) sorted.push_back(std::move(rows[k.second]));
    rows = std::move(sorted);
  } else {
    std::vector<std::pair<std::string, size_t>> keys;
    keys.reserve(rows.size());
    // Digits compare as characters here: "10" sorts before "9".
    for (size_t i = 0; i < rows.size(); ++i) keys.emplace_back(LCase(rows[i][col]), i);
    std::stable_sort(keys.begin(), keys.end(), [&](const auto& x, const auto& y) {
      return descending ? y.first < x.first : x.first < y.first;
    });
    std::vector<GridRow> sorted;
    sorted.reserve(rows.size());
    for (const auto& k : keys) sorted.push_back(std::move(rows[k.second]));
    rows = std::move(sorted);
  }
  return true;
}

std::optional<SortChoice> GridSorter::HeaderClick(GridModel& grid, int clickedColumn, SettingsStore& settings) {
  // Tested before the flip, so a refused click leaves the direction of the next one unchanged.
  if (grid.RowCount() < 1 || clickedColumn < 0 || clickedColumn >= kGridColumns) return std::nullopt;
  sortDescending_ = !sortDescending_;
  SortChoice choice;
  if (clickedColumn == kColStartDate || clickedColumn == kColEndDate) {
    choice.column = clickedColumn == kColStartDate ? kColJDS : kColJDE;
    choice.sortType = sortDescending_ ? kSortNumericDescending : kSortNumericAscending;
  } else {
    choice.column = clickedColumn;
    choice.sortType = sortDescending_ ? kSortTextDescending : kSortTextAscending;
  }
  SortGrid(grid, choice.column, choice.sortType);
  // The column actually sorted is saved, JDS or JDE for a date header, so restoring needs no
  // mapping.
  settings.SaveSetting("File", "GridSortCol", std::to_string(choice.column));
  settings.SaveSetting("File", "GridSortType", std::to_string(choice.sortType));
  return choice;
}

bool RestoreGridSort(GridModel& grid, const SettingsStore& settings) {
  const std::string colText = Trim(settings.GetSetting("File", "GridSortCol", "0"));
  const std::string typeText = Trim(settings.GetSetting("File", "GridSortType", "5"));
  if (!IsNumeric(colText) || !IsNumeric(typeText)) return false;
  const double col = RoundHalfEven(ValOrZero(colText));
  const double type = RoundHalfEven(ValOrZero(typeText));
  // Ranges are tested on the doubles, before the casts to int. Types 0 to 2 pass these tests and
  // are refused by SortGrid.
  if (col < 0 || type < 0) return false;
  if (col >= kGridColumns || type > static_cast<double>(kSortTextDescending)) return false;
  return SortGrid(grid, static_cast<int>(col), static_cast<int>(type));
}

}  // namespace vantaro
