/*
 * Supplies the favorites folders with their initial selection, builds reload requests from rows,
 * and reorders the entries inside a folder file. Moving and sorting both read the file into lines,
 * reorder those, write the whole file back and only then change the caller's names, so a failed
 * read or write leaves the names as they were. Both rely on names holding one item per non-blank
 * line, in file order, counted from the top.
 */
#include "selection/next_favorite_list.h"

#include <algorithm>
#include <string_view>

#include "common/files.h"
#include "common/vb.h"

namespace vantaro {

NextFavoriteFolders LoadNextFavoriteFolders(const std::string& foldersFile, const std::string& savedIndex) {
  NextFavoriteFolders r;
  const FoldersReadResult read = ReadFoldersFile(foldersFile);
  if (read.readable && !read.folders.empty()) {
    r.folders = read.folders;
    // The saved index counts positions in this sorted order, not in the file. Names that differ
    // only in case keep their file order.
    std::stable_sort(r.folders.begin(), r.folders.end(),
                     [](const FavoritesFolder& a, const FavoritesFolder& b) { return UCase(a.name) < UCase(b.name); });
    const double v = ValOrZero(savedIndex);
    // The size test comes first, so the cast to int stays in range; the last test rejects
    // fractions. With three folders "2" selects the last one, while "3" or "1.5" falls through to
    // the single "Favorites" entry, dropping the folders read above.
    if (v >= 0 && v < static_cast<double>(r.folders.size()) && v == static_cast<int>(v)) {
      r.selected = static_cast<int>(v);
      return r;
    }
  }
  r.folders = {FavoritesFolder{"Favorites", 0}};
  r.selected = 0;
  return r;
}

ListReadResult ReadNextFavoriteEntries(const std::string& folderFile) { return ReadListFile(folderFile); }

// Cells are copied as they stand, without the trimming FillLoadRequest does, and the date range,
// period and display entries are not set here.
PPV NextFavoriteReloadRequest(const GridRow& row) {
  PPV p;
  p[PPVSecurity] = row[kColSecurity];
  p[PPVExpiry] = row[kColExpiry];
  p[PPVSymbol] = row[kColSymbol];
  p[PPVFilePath] = row[kColFilePath];
  p[PPVFormat] = row[kColFormat];
  p[PPVFilename] = row[kColFilename];
  p[PPVRL] = row[kColRL];
  p[PPVE] = row[kColE];
  return p;
}

// Splits off the first count non-blank lines and keeps everything after them as raw text, so that
// writing back does not alter the tail. For count 2, "a\r\n\r\nb\nc\n" gives the lines "a" and "b"
// and the rest "c\n"; the blank line between them is lost. A file with fewer entries than asked
// yields nothing, which callers report as Failed.
std::optional<FolderLines> ReadFolderLines(const std::string& folderFile, int count) {
  const auto bytes = ReadFileBytes(folderFile, kMaxListFileBytes);
  if (!bytes) return std::nullopt;
  const std::string text(bytes->begin(), bytes->end());
  FolderLines out;
  size_t pos = 0;
  while (static_cast<int>(out.lines.size()) < count && pos < text.size()) {
    size_t end = text.find('\n', pos);
    const size_t next = end == std::string::npos ? text.size() : end + 1;
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    pos = next;
    if (Trim(line).empty()) continue;  // blank lines hold no entry
    out.lines.push_back(std::move(line));
  }
  if (static_cast<int>(out.lines.size()) < count) return std::nullopt;
  out.rest = text.substr(pos);
  return out;
}

bool WriteFolderLines(const std::string& folderFile, const FolderLines& lines) {
  return WriteFileAtomic(folderFile, ListFileText(lines.lines) + lines.rest);
}

MoveOutcome MoveFolderEntry(const std::string& folderFile, std::vector<std::string>& names, int index, bool up) {
  const int count = static_cast<int>(names.size());
  if (count <= 1 || index < 0 || index >= count) return MoveOutcome::Nothing;
  // The first entry moved up gives -1 and the last moved down gives count; both end as Nothing
  // before the file is read.
  const int other = up ? index - 1 : index + 1;
  if (other < 0 || other >= count) return MoveOutcome::Nothing;
  auto lines = ReadFolderLines(folderFile, count);
  if (!lines) return MoveOutcome::Failed;
  std::swap(lines->lines[static_cast<size_t>(index)], lines->lines[static_cast<size_t>(other)]);
  if (!WriteFolderLines(folderFile, *lines)) return MoveOutcome::Failed;
  std::swap(names[static_cast<size_t>(index)], names[static_cast<size_t>(other)]);
  return MoveOutcome::Moved;
}

namespace {
std::string FirstField(const std::string& line) {
  ListFieldReader r(line);
  auto f = r.Next();
  return f ? *f : std::string();
}
}  // namespace

MoveOutcome SortFolderEntries(const std::string& folderFile, std::vector<std::string>& names, bool ascending) {
  const size_t count = names.size();
  if (count <= 1) return MoveOutcome::Nothing;
  auto lines = ReadFolderLines(folderFile, static_cast<int>(count));
  if (!lines) return MoveOutcome::Failed;
  std::vector<std::string> sorted = names;
  std::vector<std::string> keys;
  for (const auto& l : lines->lines) keys.push_back(FirstField(l));
  auto after = [ascending](const std::string& a, const std::string& b) { return ascending ? a > b : a < b; };
  // Names and lines go through the same exchange sort side by side, the lines ordered by their
  // first field. While each name equals that field, both make identical swaps and stay matched.
  // The comparison is by character code, so ascending puts "Zinc" before "apple".
  for (size_t i = 0; i + 1 < count; ++i)
    for (size_t j = i + 1; j < count; ++j) {
      if (after(sorted[i], sorted[j])) std::swap(sorted[i], sorted[j]);
      if (after(keys[i], keys[j])) {
        std::swap(keys[i], keys[j]);
        std::swap(lines->lines[i], lines->lines[j]);
      }
    }
  if (!WriteFolderLines(folderFile, *lines)) return MoveOutcome::Failed;
  names = std::move(sorted);
  return MoveOutcome::Moved;
}

ListKeyAction NextFavoriteListKey(int keyCode, int shift, bool listBusy) {
  // Tested before any key code, so a busy list swallows every key.
  if (listBusy) return ListKeyAction::Swallow;
  if (keyCode == 189 || keyCode == 109) return ListKeyAction::SelectUp;
  if (keyCode == 187 || keyCode == 107) return ListKeyAction::SelectDown;
  // Codes 38 and 40 count only with a nonzero shift; without it they fall through to None.
  if (keyCode == 38 && shift != 0) return ListKeyAction::MoveUp;
  if (keyCode == 40 && shift != 0) return ListKeyAction::MoveDown;
  return ListKeyAction::None;
}

}  // namespace vantaro
