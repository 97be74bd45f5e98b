#include "data/ascii_layouts.h"

#include <cstdio>
#include <filesystem>

#include "common/app_folder.h"
#include "common/files.h"
#include "common/services.h"
#include "common/settings.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "data/load_routines.h"

namespace vantaro {

namespace {
// Larger files are no layout file (a layout line is about a hundred bytes); refusing them
// keeps memory bounded.
constexpr uint64_t kMaxASCIIDefBytes = 1u << 20;
constexpr int kMaxLayouts = 10000;

// Reads the file, creating it empty when missing (never truncating one that exists).
std::string ReadOrCreate(const std::string& path) {
  const PathKind kind = KindOfPath(path);
  // A FIFO, folder or broken link in the file's place is the user's to look at, not ours to
  // replace.
  if (kind == PathKind::Other) RaiseError(kErrPathFileAccess, NotAFileText(path));
  if (kind == PathKind::Missing) {
    // No file and an empty one both mean no layout: a folder where it cannot be made still
    // lists, and the user hears once that the folder cannot be written. (An empty file is made
    // even on a full disk, so its making proves nothing of the folder.)
    if (!WriteFileAtomic(path, "")) NoteAppFolderWriteFailed();
    return {};
  }
  if (FileLen(path) > static_cast<int64_t>(kMaxASCIIDefBytes)) RaiseError(kErrSubscript);
  auto text = ReadFileText(path, kMaxASCIIDefBytes);
  if (!text) RaiseError(kErrPathFileAccess);
  return *text;
}
}  // namespace

std::string NotAFileText(const std::string& path) {
  return "Path/File access error: " + path + " is not a regular file (a folder, FIFO or broken link)";
}

std::string ASCIIDefPath() {
  const std::string folder = AppPath();
  if (auto found = FindNoCase(folder, kASCIIDefFile)) return *found;
  return JoinPath(folder, kASCIIDefFile);
}

std::vector<std::string> ParseASCIIDefValues(std::string_view text, int& lines) {
  std::vector<std::string> values;
  lines = 0;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    ++lines;
    size_t end = text.find('\n', i);
    if (end == std::string_view::npos) end = n;
    std::string_view line = text.substr(i, end - i);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    i = end + 1;
    if (Trim(line).empty()) continue;
    size_t p = 0;
    for (;;) {
      while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
      std::string value;
      if (p < line.size() && line[p] == '"') {
        const size_t close = line.find('"', p + 1);
        const size_t stop = close == std::string_view::npos ? line.size() : close;
        value = std::string(line.substr(p + 1, stop - p - 1));
        p = close == std::string_view::npos ? line.size() : close + 1;
        while (p < line.size() && line[p] != ',') ++p;
      } else {
        const size_t comma = line.find(',', p);
        const size_t stop = comma == std::string_view::npos ? line.size() : comma;
        value = Trim(line.substr(p, stop - p));
        p = stop;
      }
      values.push_back(std::move(value));
      if (p >= line.size()) break;
      ++p;  // the comma
    }
  }
  return values;
}

std::string FormatASCIIDefLine(const ASCIITypeRow& row) {
  std::string line;
  for (int f = 0; f < kASCIITypeFields; ++f) {
    if (f) line += ',';
    line += '"';
    line += row[static_cast<size_t>(f)];
    line += '"';
  }
  line += "\r\n";
  return line;
}

namespace LoadRoutines {

void InitASCIIType() {
  try {
    int lines = 0;
    const std::vector<std::string> values = ParseASCIIDefValues(ReadOrCreate(ASCIIDefPath()), lines);
    if (lines > kMaxLayouts) RaiseError(kErrSubscript);
    if (lines == 0) {
      ASCIITypeTable.assign(1, ASCIITypeRow{});
      return;
    }
    ASCIITypeTable.assign(static_cast<size_t>(lines), ASCIITypeRow{});
    // Values are counted, not lines: a short line shifts later values into the next rows.
    for (size_t v = 0; v < values.size(); ++v) {
      const size_t row = v / kASCIITypeFields;
      if (row >= ASCIITypeTable.size()) RaiseError(kErrSubscript);
      ASCIITypeTable[row][v % kASCIITypeFields] = values[v];
    }
  } catch (const VbError& e) {
    ReportUnexpectedError("LoadRoutines: InitASCIIType: ", e.number(), e.description());
  }
}

}  // namespace LoadRoutines

namespace ASCIIDefine {

int ReadASCIITypefile(ASCIIType& table, std::vector<std::string>& names) {
  try {
    int lines = 0;
    const std::vector<std::string> values = ParseASCIIDefValues(ReadOrCreate(ASCIIDefPath()), lines);
    if (lines > kMaxLayouts) RaiseError(kErrSubscript);
    if (lines == 0) return -2;
    table.assign(static_cast<size_t>(lines), ASCIITypeRow{});
    names.clear();
    for (size_t v = 0; v < values.size(); ++v) {
      const size_t row = v / kASCIITypeFields, field = v % kASCIITypeFields;
      if (row >= table.size()) RaiseError(kErrSubscript);
      if (field == 0) names.push_back(values[v]);
      else table[row][field] = values[v];
    }
  } catch (const VbError& e) {
    ReportUnexpectedError("ASCIIDefine: ReadASCIITypefile: ", e.number(), e.description());
  }
  const double k = Val(Settings().GetSetting("File", "ComboType.ListIndex", "0"));
  int index = (k >= -1 && k <= 1e6) ? static_cast<int>(RoundHalfEven(k)) : 0;
  if (index > static_cast<int>(names.size()) - 1) index = 0;
  return index;
}

bool WriteASCIITypeFile(const ASCIIType& table, const std::vector<std::string>& names, int selected) {
  const std::string path = ASCIIDefPath();
  const PathKind kind = KindOfPath(path);
  if (kind == PathKind::Other) {
    ReportUnexpectedError("ASCIIDefine: WriteASCIITypeFile: ", kErrPathFileAccess, NotAFileText(path));
    return false;
  }
  if (names.empty()) {
    // A file that stays would bring the deleted layouts back at the next start.
    std::error_code ec;
    if (kind == PathKind::Regular && !std::filesystem::remove(path, ec)) {
      MsgBox(SaveFailedText("The text layouts could not be saved", path), vbOKOnly | vbExclamation, "Warning:");
      return false;
    }
    Settings().SaveSetting("File", "ComboType.ListIndex", "-1");
    return true;
  }
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    ASCIITypeRow row = i < table.size() ? table[i] : ASCIITypeRow{};
    row[0] = names[i];
    // A double quote or a line break would shift every later field and layout when read back.
    for (const auto& field : row)
      if (field.find_first_of("\"\r\n") != std::string::npos) {
        MsgBox("The folder or value " + field + " of the layout " + names[i] +
                   " has a double quote or a line break, which the layout file cannot store. Please choose another "
                   "folder.",
               vbOKOnly | vbExclamation, "ASCII Format Error:");
        return false;
      }
    text += FormatASCIIDefLine(row);
  }
  if (!WriteFileAtomic(path, text)) {
    MsgBox(SaveFailedText("The text layouts could not be saved", path), vbOKOnly | vbExclamation, "Warning:");
    return false;
  }
  Settings().SaveSetting("File", "ComboType.ListIndex", std::to_string(selected < 0 ? -1 : selected));
  return true;
}

}  // namespace ASCIIDefine
}  // namespace vantaro
