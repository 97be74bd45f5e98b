#pragma once
// The rows of the Open window's data-file grid: 14 text cells per row (Security .. S), the
// header, the day numbers that let dates sort numerically, and the list the grid shows.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_list.h"

namespace vantaro {

inline constexpr int kGridColumns = 14;
enum GridColumn : int {
  kColSecurity = 0, kColType = 1, kColExpiry = 2, kColSymbol = 3, kColStartDate = 4, kColEndDate = 5,
  kColFilePath = 6, kColFormat = 7, kColFilename = 8, kColRL = 9, kColE = 10, kColJDS = 11, kColJDE = 12,
  kColS = 13,
};
using GridRow = std::array<std::string, kGridColumns>;

// The header of a freshly reset grid; the trailing blanks give each column its first width.
inline constexpr const char* kGridHeaderFormat =
    "<Security                                 |<Type|<Expiry |<Symbol |<Start Date       |<End Date          "
    "|<File Path                                                                     |<Format|<Filename        "
    "                                 |<RL|<E|<JDS|<JDE|<S";
// Columns 0..10 keep saved widths ("File" "Grid1ColWidth" + n); 11..13 keep the header's.
inline constexpr int kSavedWidthColumns = 11;

// Column widths in twips ("File" "Grid1ColWidth0" .. "Grid1ColWidth10"). Nothing is saved
// while column 0 is exactly as wide as column 1 or column 2 (a grid just reset); a saved
// width of 0 or less, or one that is no number, leaves the column as the header made it.
class SettingsStore;
bool SaveGridColumnWidths(SettingsStore& settings, const std::vector<int>& widths);
std::vector<int> RestoreGridColumnWidths(const SettingsStore& settings, std::vector<int> widths);

// Whole days from 1 January 1700 to a date value (negative before it).
long long DayNumberFrom1700(double date);
// The day number of a date text ("dd-mmm-yyyy" and the other common forms) as decimal text;
// empty when the text is empty or holds no valid date.
std::string DayNumberText(std::string_view dateText);

// A grid row from a folder-scan row: fields 1..11, the two day numbers, S "0".
GridRow BuildGridRow(const FileListRow& fileRow);

// " File List contains 3 entries" / " File List contains 1 entry".
std::string FileListCountText(int count);

// The leading number of a text (Val) where a number too large for a double reads as 0
// instead of raising error 6: cells and settings come from files the user can edit.
double ValOrZero(std::string_view text);

// Is a selection cell true? "-1" (and any other non-zero number, or "True") is true; empty
// and "0" are false.
bool SelectionIsSet(std::string_view s);

class GridModel {
 public:
  int RowCount() const { return static_cast<int>(rows_.size()); }
  // Data rows are 1-based; an index outside 1..RowCount raises error 9.
  GridRow& Row(int row);
  const GridRow& Row(int row) const;
  void Clear() { rows_.clear(); }
  void AddRow(GridRow row) { rows_.push_back(std::move(row)); }
  void RemoveRow(int row);
  std::vector<GridRow>& rows() { return rows_; }
  const std::vector<GridRow>& rows() const { return rows_; }

  // Appends the rows of a folder scan, stopping at the first row without a name; returns the
  // number appended. `progress`, when set, is told each row number as it is added.
  int AppendFileList(const FileList& list, const std::function<void(int)>& progress = {});

  // Reads S of a row, first turning an empty S into "0", as every command does.
  bool TakeSelection(int row);
  bool IsHighlighted(int row) const { return SelectionIsSet(Row(row)[kColS]); }
  void SetHighlighted(int row, bool on);
  // Rows whose S is true, in grid order (empty S cells become "0" on the way).
  std::vector<int> TakeHighlightedRows();

 private:
  std::vector<GridRow> rows_;
};

}  // namespace vantaro
