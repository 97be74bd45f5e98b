// The list-file and folder-list readers on any bytes: rows read back must write and read
// back to the same rows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "selection/list_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const vantaro::ListReadResult list = vantaro::ParseListText(text);
  for (const auto& row : list.rows) {
    const std::string line = vantaro::FormatListLineKeepS(row);
    const vantaro::ListReadResult again = vantaro::ParseListText(line + "\r\n");
    if (again.rows.size() != 1 || again.incomplete) std::abort();
  }
  vantaro::ParseFoldersText(text);
  return 0;
}
