#pragma once
// The file list of a folder scan: text cells in columns 0..14, rows 1..n.
#include <array>
#include <string>
#include <vector>

#include "common/vb_error.h"

namespace vantaro {

inline constexpr int kFileListColumns = 15;
using FileListRow = std::array<std::string, kFileListColumns>;

class FileList {
 public:
  int RowCount() const { return static_cast<int>(rows_.size()); }
  // Rows are 1-based; an index outside 1..RowCount raises error 9.
  FileListRow& Row(int row) {
    if (row < 1 || row > RowCount()) RaiseError(kErrSubscript);
    return rows_[static_cast<size_t>(row - 1)];
  }
  const FileListRow& Row(int row) const {
    if (row < 1 || row > RowCount()) RaiseError(kErrSubscript);
    return rows_[static_cast<size_t>(row - 1)];
  }
  FileListRow& AddRow() { return rows_.emplace_back(); }
  void Clear() { rows_.clear(); }
  std::vector<FileListRow>& rows() { return rows_; }
  const std::vector<FileListRow>& rows() const { return rows_; }

 private:
  std::vector<FileListRow> rows_;
};

}  // namespace vantaro
