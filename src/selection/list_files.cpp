#include "selection/list_files.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <limits>
#include <unordered_map>

#include "common/app_folder.h"
#include "common/files.h"
#include "common/services.h"
#include "common/vb.h"

namespace vantaro {

namespace {

// Double quotes and line breaks would split a field or a line when the file is read back.
std::string StripBreakers(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s)
    if (c != '"' && c != '\r' && c != '\n') out.push_back(c);
  return out;
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The lines of a text, split at CR LF, CR or LF; a final line end adds no empty line.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0, i = 0;
  while (i < text.size()) {
    if (IsLineEnd(text[i])) {
      lines.push_back(text.substr(start, i - start));
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::string_view WithoutBom(std::string_view text) {
  if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
      static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
    text.remove_prefix(3);
  return text;
}

// Reads a list file that may be missing: nullopt when it exists but cannot be read; a
// missing file is created empty, as opening it for appending would.
std::optional<std::string> ReadOrCreate(const std::string& path, ReadStatus* status) {
  switch (KindOfPath(path)) {
    case PathKind::Missing:
      // A list that cannot be made is still an empty list; the user hears once that the
      // folder cannot be written. (An empty file is made even on a full disk, so its making
      // proves nothing of the folder.)
      if (!WriteFileAtomic(path, "")) NoteAppFolderWriteFailed();
      return std::string();
    case PathKind::Other: return std::nullopt;  // a folder, FIFO or broken link is never read nor replaced
    case PathKind::Regular: break;
  }
  return ReadFileText(path, kMaxListFileBytes, status);
}

}  // namespace

std::string FavoritesListName(int32_t folderNumber) { return "Favor" + std::to_string(folderNumber) + ".txt"; }

std::string ListFilePath(std::string_view name) {
  const std::string folder = AppPath();
  if (auto found = FindNoCase(folder, name)) return *found;
  return JoinPath(folder, name);
}

std::string ListFieldText(std::string_view cell) { return StripBreakers(Trim(StripBreakers(cell))); }

namespace {
bool PathCanBeStored(const GridRow& row) {
  for (int c : {kColFilePath, kColFilename})
    if (row[static_cast<size_t>(c)].find_first_of("\"\r\n") != std::string::npos) return false;
  return true;
}
bool FieldsFit(const GridRow& row) {
  for (int c = 0; c < kGridColumns; ++c) {
    const std::string& cell = row[static_cast<size_t>(c)];
    if (cell.size() > kMaxListFieldBytes && ListFieldText(cell).size() > kMaxListFieldBytes) return false;
  }
  return true;
}
std::string Thousands(uint64_t n) {
  std::string digits = std::to_string(n), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}
}  // namespace

bool ListLineCanHold(const GridRow& row) { return PathCanBeStored(row) && FieldsFit(row); }

std::string ListLineRefusedText(const GridRow& row, std::string_view list) {
  const std::string file = JoinPath(row[kColFilePath], row[kColFilename]);
  if (!PathCanBeStored(row))
    return "The file " + file + " has a double quote or a line break in its path, which " + std::string(list) +
           " cannot store. It was not added to the list.";
  return "The file " + file + " has an entry longer than " + Thousands(kMaxListFieldBytes) + " characters, which " +
         std::string(list) + " cannot store. It was not added to the list.";
}

std::string FormatListLine(const GridRow& row, std::string_view selection) {
  std::string line;
  for (int c = 0; c <= kColJDE; ++c) {
    if (c == kColEndDate) {
      line += "\"\",";  // the end date is never stored: it changes as the price file grows
      continue;
    }
    line += '"';
    // The path and file name are stored exactly: a blank at either end is part of the name.
    const std::string& cell = row[static_cast<size_t>(c)];
    line += (c == kColFilePath || c == kColFilename) ? StripBreakers(cell) : ListFieldText(cell);
    line += "\",";
  }
  line += '"';
  line += ListFieldText(selection);
  line += '"';
  return line;
}

std::string FormatListLineKeepS(const GridRow& row) { return FormatListLine(row, row[kColS]); }

bool ListFieldReader::AtEnd() {
  while (pos_ < text_.size() && (IsBlank(text_[pos_]) || IsLineEnd(text_[pos_]))) ++pos_;
  return pos_ >= text_.size();
}

std::optional<std::string> ListFieldReader::Next(bool* overlong) {
  while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
  if (pos_ >= text_.size()) return std::nullopt;
  std::string field;
  auto take = [&](std::string_view f) {
    if (overlong && f.size() > kMaxListFieldBytes) *overlong = true;
    else field.assign(f);
  };
  if (text_[pos_] == '"') {
    const size_t close = text_.find('"', pos_ + 1);
    const size_t end = close == std::string_view::npos ? text_.size() : close;
    take(text_.substr(pos_ + 1, end - pos_ - 1));
    pos_ = end == text_.size() ? end : end + 1;
    // Anything between the closing quote and the next separator is not part of any field.
    while (pos_ < text_.size() && text_[pos_] != ',' && !IsLineEnd(text_[pos_])) ++pos_;
  } else {
    const size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != ',' && !IsLineEnd(text_[pos_])) ++pos_;
    take(text_.substr(start, pos_ - start));
  }
  if (pos_ < text_.size()) {  // eat the separator: a comma or one line end
    if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
    ++pos_;
  }
  return field;
}

ListReadResult ParseListText(std::string_view text, size_t maxRows) {
  ListReadResult result;
  const std::string_view body = WithoutBom(text);
  ListFieldReader reader(body);
  while (!reader.AtEnd()) {
    if (result.rows.size() >= maxRows) {
      result.truncated = true;
      return result;
    }
    const size_t start = reader.Position();
    GridRow row;
    bool overlong = false;
    for (int f = 0; f < kGridColumns; ++f) {
      auto field = reader.Next(&overlong);
      if (!field) {
        result.incomplete = true;
        return result;
      }
      row[static_cast<size_t>(f)] = std::move(*field);
    }
    if (overlong) {
      if (result.refused++ == 0)
        result.firstRefusedLine = 1 + static_cast<int>(std::count(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(start), '\n'));
      continue;
    }
    result.rows.push_back(std::move(row));
  }
  return result;
}

ListReadResult ReadListFile(const std::string& path) {
  ReadStatus status = ReadStatus::Ok;
  const auto text = ReadOrCreate(path, &status);
  if (!text) {
    ListReadResult r;
    r.readable = false;
    r.tooBig = status == ReadStatus::TooBig;
    return r;
  }
  return ParseListText(*text);
}

std::string ListReadNotice(const std::string& path, const ListReadResult& read) {
  if (read.tooBig)
    return "The list file " + path + " is larger than " + Thousands(kMaxListFileBytes >> 20) +
           " MB, more than a list of securities can hold, so it was not read. It was left as it is.";
  if (read.truncated)
    return "The list file " + path + " holds more than " + Thousands(read.rows.size()) +
           " entries, more than a list of securities can show; the first " + Thousands(read.rows.size()) +
           " are shown, and the file was left as it is.";
  if (read.refused == 0) return {};
  const std::string lines = read.refused == 1 ? "1 entry" : Thousands(static_cast<uint64_t>(read.refused)) + " entries";
  return "The list file " + path + " holds " + lines + " with a field longer than " + Thousands(kMaxListFieldBytes) +
         " characters (" + (read.refused == 1 ? "at" : "the first at") + " line " +
         std::to_string(read.firstRefusedLine) + "), more than any security needs. " +
         (read.refused == 1 ? "It is" : "They are") + " not shown, and the file was left as it is.";
}

std::string ListNotRewrittenText(const std::string& path) {
  return "The list file " + path +
         " was not read whole, so no rows are removed from it: the entries not shown would be lost. The file was "
         "left as it is.";
}

std::string ListTooBigToWriteText(const std::string& path) {
  return "The list file " + path + " would grow larger than " + Thousands(kMaxListFileBytes >> 20) +
         " MB, which could not be read back, so it was left as it is.";
}

std::string ListFileText(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) {
    text += l;
    text += "\r\n";
  }
  return text;
}

namespace {

// The text of a list file about to be replaced: empty when there is none yet, nothing when
// the name holds no regular file or the file could not be read (a list is never replaced
// then).
std::optional<std::string> ListTextToReplace(const std::string& listFile) {
  const PathKind kind = KindOfPath(listFile);
  if (kind == PathKind::Other) return std::nullopt;
  if (kind == PathKind::Missing) return std::string();
  return ReadFileText(listFile, kMaxListFileBytes);
}

// One put-first step on the lines of a file (as read back from its text).
std::vector<std::string> PutFirstStep(std::string_view text, const std::string& line, int readLimit) {
  std::vector<std::string> out{line};
  int read = 0;
  for (std::string_view l : SplitLines(WithoutBom(text))) {
    if (read >= readLimit) break;
    ++read;
    if (Trim(l).empty() || IEquals(l, line)) continue;
    out.emplace_back(l);
  }
  return out;
}

// A line that reads back as itself when written as a line of the file, and is never dropped
// as blank: the steps after the first then work on the lines alone.
bool PlainLine(const std::string& line) {
  if (Trim(line).empty()) return false;
  if (line.size() >= 3 && WithoutBom(line).size() != line.size()) return false;
  for (char c : line)
    if (IsLineEnd(c)) return false;
  return true;
}

std::string CaseKey(std::string_view s) {
  std::string k(s);
  for (char& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return k;
}

}  // namespace

std::vector<std::string> ListLinesPutFirst(std::string_view oldText, const std::vector<std::string>& lines,
                                           int readLimit) {
  if (lines.empty()) {
    std::vector<std::string> same;
    for (std::string_view l : SplitLines(WithoutBom(oldText))) same.emplace_back(l);
    return same;
  }
  std::vector<std::string> first = PutFirstStep(oldText, lines[0], readLimit);
  const bool plain = std::all_of(lines.begin(), lines.end(), [](const std::string& l) { return PlainLine(l); });
  if (!plain) {
    // A line with a line break or a byte-order mark reads back otherwise: step by step.
    for (size_t i = 1; i < lines.size(); ++i) first = PutFirstStep(ListFileText(first), lines[i], readLimit);
    return first;
  }
  // From the second step on every line of the file is plain and none is blank: a step keeps
  // the first readLimit lines, drops the copies of the new line and puts it first. A linked
  // list with the lines' positions by letter-case key does each step in constant time.
  struct Node {
    std::string text;
    int prev = -1, next = -1;
    bool alive = true;
  };
  std::vector<Node> nodes;
  nodes.reserve(first.size() + lines.size());
  std::unordered_map<std::string, std::vector<int>> byKey;
  int head = -1, tail = -1, size = 0;
  auto pushBack = [&](std::string text) {
    const int id = static_cast<int>(nodes.size());
    byKey[CaseKey(text)].push_back(id);
    nodes.push_back({std::move(text), tail, -1, true});
    if (tail >= 0) nodes[static_cast<size_t>(tail)].next = id;
    else head = id;
    tail = id;
    ++size;
  };
  auto unlink = [&](int id) {
    Node& n = nodes[static_cast<size_t>(id)];
    n.alive = false;
    if (n.prev >= 0) nodes[static_cast<size_t>(n.prev)].next = n.next;
    else head = n.next;
    if (n.next >= 0) nodes[static_cast<size_t>(n.next)].prev = n.prev;
    else tail = n.prev;
    --size;
  };
  for (auto& l : first) pushBack(std::move(l));
  const int keep = std::max(readLimit, 0);
  for (size_t i = 1; i < lines.size(); ++i) {
    while (size > keep) unlink(tail);
    std::vector<int>& same = byKey[CaseKey(lines[i])];
    for (int id : same)
      if (nodes[static_cast<size_t>(id)].alive) unlink(id);
    same.clear();
    const int id = static_cast<int>(nodes.size());
    same.push_back(id);
    nodes.push_back({lines[i], -1, head, true});
    if (head >= 0) nodes[static_cast<size_t>(head)].prev = id;
    else tail = id;
    head = id;
    ++size;
  }
  std::vector<std::string> out;
  out.reserve(static_cast<size_t>(size));
  for (int id = head; id >= 0; id = nodes[static_cast<size_t>(id)].next) out.push_back(std::move(nodes[static_cast<size_t>(id)].text));
  return out;
}

namespace {
// A list is written only when it can be read back: never above the size the reading takes.
bool WriteListText(const std::string& listFile, const std::string& text) {
  return text.size() <= kMaxListFileBytes && WriteFileAtomic(listFile, text);
}
}  // namespace

bool PutListLineFirst(const std::string& listFile, const std::string& line, int readLimit) {
  const auto old = ListTextToReplace(listFile);
  return old && WriteListText(listFile, ListFileText(PutFirstStep(*old, line, readLimit)));
}

bool PutListLinesFirst(const std::string& listFile, const std::vector<std::string>& lines, int readLimit) {
  if (lines.empty()) return true;
  const auto old = ListTextToReplace(listFile);
  return old && WriteListText(listFile, ListFileText(ListLinesPutFirst(*old, lines, readLimit)));
}

std::string PutFirstRefusal(const std::string& listFile, const std::vector<std::string>& lines, int readLimit,
                            const std::string& listName) {
  if (lines.empty()) return {};
  const auto old = ListTextToReplace(listFile);
  if (!old) return {};
  const std::vector<std::string> kept = ListLinesPutFirst(*old, lines, readLimit);
  const size_t all = ListLinesPutFirst(*old, lines, std::numeric_limits<int>::max()).size();
  if (kept.size() < all) {
    const size_t out = all - kept.size();
    return listName + " can hold at most " + Thousands(static_cast<uint64_t>(readLimit) + 1) +
           " securities, and adding the highlighted ones would push out " +
           (out == 1 ? std::string("its oldest entry") : "its " + Thousands(out) + " oldest entries") +
           ". Nothing was added; remove some entries from it first.";
  }
  if (ListFileText(kept).size() > kMaxListFileBytes) return ListTooBigToWriteText(listFile);
  return {};
}

bool PutRecentListLineFirst(const std::string& line) {
  const std::string path = ListFilePath(kRecentListFile);
  const bool ok = PutListLineFirst(path, line, kRecentReadLimit);
  // Told once per run of failures: a batch of opens does not repeat it for every chart.
  // A folder that cannot be written is told once for every list, not here for each open.
  static bool told = false;
  if (ok) {
    told = false;
    NoteAppFolderWriteOk();
  } else if (!NoteAppFolderWriteFailed() && !told) {
    told = true;
    std::error_code ec;
    const bool tooBig = KindOfPath(path) == PathKind::Regular && std::filesystem::file_size(path, ec) > kMaxListFileBytes;
    MsgBox("The recently opened list " + path +
               (tooBig ? " is larger than " + Thousands(kMaxListFileBytes >> 20) +
                             " MB, more than a list of securities can hold, so it was not updated. It was left as it is."
                       : std::string(" could not be updated.")),
           vbOKOnly | vbExclamation, "Warning:");
  }
  return ok;
}

bool PutRecentFirst(const GridRow& row) {
  if (!ListLineCanHold(row)) {
    MsgBox(ListLineRefusedText(row, kRecentListFile), vbOKOnly | vbExclamation, "Warning:");
    return false;
  }
  return PutRecentListLineFirst(FormatListLine(row));
}

namespace {
std::string RowsText(const std::vector<GridRow>& rows) {
  std::string text;
  for (const auto& r : rows) {
    text += FormatListLineKeepS(r);
    text += "\r\n";
  }
  return text;
}
}  // namespace

bool WriteListFile(const std::string& path, const std::vector<GridRow>& rows) {
  return WriteListText(path, RowsText(rows));
}

RemoveResult RemoveHighlightedRows(GridModel& grid, const std::string& listFile) {
  const std::vector<int> highlighted = grid.TakeHighlightedRows();
  if (grid.RowCount() == 0 || static_cast<int>(highlighted.size()) == grid.RowCount()) {
    grid.Clear();
    // A file that stays would bring the rows back at the next listing. A file already gone is
    // no failure; a folder, FIFO or broken link at the list's name is not ours to remove.
    const PathKind kind = KindOfPath(listFile);
    std::error_code ec;
    if (kind == PathKind::Other || (kind == PathKind::Regular && !std::filesystem::remove(listFile, ec)))
      return {RemoveOutcome::WriteFailed, 0};
    return {RemoveOutcome::ListDeleted, 0};
  }
  for (auto it = highlighted.rbegin(); it != highlighted.rend(); ++it) grid.RemoveRow(*it);
  // Bare fields come back quoted, so the rows of a file near the bound can outgrow it.
  const std::string text = RowsText(grid.rows());
  if (text.size() > kMaxListFileBytes) return {RemoveOutcome::TooBig, grid.RowCount()};
  const bool ok = WriteListText(listFile, text);
  return {ok ? RemoveOutcome::Rewritten : RemoveOutcome::WriteFailed, grid.RowCount()};
}

FoldersReadResult ParseFoldersText(std::string_view text, size_t maxFolders) {
  FoldersReadResult result;
  ListFieldReader reader(WithoutBom(text));
  while (!reader.AtEnd()) {
    if (result.folders.size() >= maxFolders) {
      result.readable = false;
      return result;
    }
    bool overlong = false;
    auto number = reader.Next(&overlong);
    auto name = number ? reader.Next(&overlong) : std::nullopt;
    if (!name || overlong) {
      result.readable = false;  // a damaged file is kept as it is, see SaveFavoritesList
      return result;
    }
    const double n = RoundHalfEven(ValOrZero(*number));
    const int32_t folder = (std::isfinite(n) && n >= INT32_MIN && n <= INT32_MAX) ? static_cast<int32_t>(n) : 0;
    result.folders.push_back({std::move(*name), folder});
  }
  return result;
}

FoldersReadResult ReadFoldersFile(const std::string& path) {
  ReadStatus status = ReadStatus::Ok;
  const auto text = ReadOrCreate(path, &status);
  if (!text) {
    FoldersReadResult r;
    r.readable = false;
    r.tooBig = status == ReadStatus::TooBig;
    return r;
  }
  return ParseFoldersText(*text);
}

std::string FoldersFileText(const std::vector<FavoritesFolder>& folders) {
  std::string text;
  for (const auto& f : folders) text += std::to_string(f.number) + ",\"" + StripBreakers(f.name) + "\"\r\n";
  return text;
}

}  // namespace vantaro
