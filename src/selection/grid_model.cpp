/*
 * Turns folder-scan rows into grid rows and keeps them, with column widths passing to and from the
 * settings. Every cell is text, so dates get extra day-number cells and the selection flag is read
 * back through SelectionIsSet. Row numbers start at 1 while the vector starts at 0; Row checks the
 * range and converts, and the other methods that take a row number rely on it.
 */
#include "selection/grid_model.h"

#include <cmath>

#include "common/settings.h"
#include "common/vb.h"
#include "common/vb_error.h"

namespace vantaro {

bool SaveGridColumnWidths(SettingsStore& settings, const std::vector<int>& w) {
  if (w.size() < static_cast<size_t>(kSavedWidthColumns)) return false;
  if (w[0] == w[1] || w[0] == w[2]) return false;
  for (int c = 0; c < kSavedWidthColumns; ++c)
    settings.SaveSetting("File", "Grid1ColWidth" + std::to_string(c), std::to_string(w[static_cast<size_t>(c)]));
  return true;
}

std::vector<int> RestoreGridColumnWidths(const SettingsStore& settings, std::vector<int> widths) {
  for (int c = 0; c < kSavedWidthColumns && c < static_cast<int>(widths.size()); ++c) {
    const double v = ValOrZero(settings.GetSetting("File", "Grid1ColWidth" + std::to_string(c), "0"));
    // The upper bound keeps the conversion to int in range; a fraction is cut off, so "1200.7"
    // gives 1200.
    if (v > 0 && v <= 1e7) widths[static_cast<size_t>(c)] = static_cast<int>(v);
  }
  return widths;
}

long long DayNumberFrom1700(double date) {
  return static_cast<long long>(DateDiff("d", DateSerial(1700, 1, 1), date));
}

std::string DayNumberText(std::string_view dateText) {
  const std::string t = Trim(dateText);
  if (t.empty()) return {};
  double d = 0;
  if (!ParseDate(t, d) || !IsValidDateValue(d)) return {};
  return std::to_string(DayNumberFrom1700(d));
}

GridRow BuildGridRow(const FileListRow& f) {
  GridRow r;
  // Scan fields count from 1 and grid columns from 0: field 1 goes to column 0, field 11 to column
  // 10.
  for (int c = 0; c <= kColE; ++c) r[static_cast<size_t>(c)] = f[static_cast<size_t>(c + 1)];
  r[kColJDS] = DayNumberText(f[5]);
  r[kColJDE] = DayNumberText(f[6]);
  r[kColS].push_back('0');
  return r;
}

std::string FileListCountText(int count) {
  return " File List contains " + std::to_string(count) + (count == 1 ? " entry" : " entries");
}

double ValOrZero(std::string_view text) {
  try {
    return Val(text);
  } catch (const VbError&) {
    return 0;
  }
}

bool SelectionIsSet(std::string_view s) {
  const std::string t = Trim(s);
  // Tested before the number, because Val finds no digits in "True" and would give 0.
  if (IEquals(t, "True")) return true;
  return ValOrZero(t) != 0;
}

GridRow& GridModel::Row(int row) {
  if (row < 1 || row > RowCount()) RaiseError(kErrSubscript);
  return rows_[static_cast<size_t>(row - 1)];
}

const GridRow& GridModel::Row(int row) const {
  if (row < 1 || row > RowCount()) RaiseError(kErrSubscript);
  return rows_[static_cast<size_t>(row - 1)];
}

void GridModel::RemoveRow(int row) {
  // Must come before the erase, which has undefined behaviour for a row outside the vector.
  Row(row);  // range check
  rows_.erase(rows_.begin() + (row - 1));
}

int GridModel::AppendFileList(const FileList& list, const std::function<void(int)>& progress) {
  int added = 0;
  for (int i = 1; i <= list.RowCount(); ++i) {
    const FileListRow& f = list.Row(i);
    if (f[1].empty()) break;  // a row without a name ends the list
    rows_.push_back(BuildGridRow(f));
    ++added;
    // Called after the row is stored. The number is the position in the scan, not in a grid that
    // already held rows.
    if (progress) progress(i);
  }
  return added;
}

bool GridModel::TakeSelection(int row) {
  std::string& s = Row(row)[kColS];
  if (s.empty()) s.push_back('0');
  return SelectionIsSet(s);
}

// Writes "-1" for on and "0" for off, replacing whatever the cell held.
void GridModel::SetHighlighted(int row, bool on) {
  std::string& s = Row(row)[kColS];
  s.clear();
  if (on) s.push_back('-');
  s.push_back(on ? '1' : '0');
}

// The numbers are positions at the time of the call: after removing row 2, the former row 5 is row
// 4, so removals from this list must run from the last to the first.
std::vector<int> GridModel::TakeHighlightedRows() {
  std::vector<int> out;
  for (int r = 1; r <= RowCount(); ++r)
    if (TakeSelection(r)) out.push_back(r);
  return out;
}

}  // namespace vantaro
