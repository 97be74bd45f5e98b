#pragma once
// The list files of the program folder: "RL.txt" (recently opened) and "Favor" + n + ".txt"
// (one favourites folder), one line of 14 quoted fields per security, and "Favor.txt", one
// line per favourites folder. Every rewrite goes through a new file and a rename, so a
// failure leaves the old list as it was.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "selection/grid_model.h"

namespace vantaro {

inline constexpr const char* kRecentListFile = "RL.txt";
inline constexpr const char* kFavoritesFoldersFile = "Favor.txt";
inline constexpr int kRecentReadLimit = 201;
inline constexpr int kFavoritesReadLimit = 10001;
// Larger list files are refused, and reading stops after this many rows, so a damaged
// file never fills the memory (the longest list kept is a folder of 10,002 lines).
inline constexpr uint64_t kMaxListFileBytes = uint64_t{32} << 20;
inline constexpr size_t kMaxListRows = 100000;

// "Favor" + n + ".txt".
std::string FavoritesListName(int32_t folderNumber);
// The path of a list file in the program folder; an existing file whose name differs only
// in letter case is used, so every writer of these files meets the same one.
std::string ListFilePath(std::string_view name);

// A cell as it may stand between quotes: blanks trimmed, and double quotes and line breaks
// removed, since the line format has no escape for them.
std::string ListFieldText(std::string_view cell);
// Can a list line hold the row's path and file name exactly? Not with a double quote or a
// line break in them: the line would name another file when it is read back.
bool ListLineCanHold(const GridRow& row);
// The message for a row whose path a list cannot hold.
std::string ListLineRefusedText(const GridRow& row, std::string_view list);
// The line of a grid row: columns 0..12 quoted (path and file name exactly, the others trimmed), End Date always "", then S as
// `selection` ("0" for the put-first update, the row's own trimmed S when a list is rewritten).
std::string FormatListLine(const GridRow& row, std::string_view selection = "0");
// The line of a grid row for a rewrite: S is the row's own trimmed cell.
std::string FormatListLineKeepS(const GridRow& row);

// Reads fields as the list files hold them: quoted text (commas inside belong to it) or bare
// text up to the next comma or line end, leading blanks skipped; a line end separates fields
// like a comma. Blank lines between groups are skipped.
class ListFieldReader {
 public:
  explicit ListFieldReader(std::string_view text) : text_(text) {}
  // Skips blanks and line ends; true when the text is used up.
  bool AtEnd();
  // The next field; nullopt past the end.
  std::optional<std::string> Next();

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

struct ListReadResult {
  std::vector<GridRow> rows;  // in file order
  bool readable = true;       // false: the file exists but could not be read (or is too big)
  bool incomplete = false;    // the last group held fewer than 14 fields (error 62)
  bool truncated = false;     // more than kMaxListRows rows: the rest was not read
};
// Parses the text of a list file into rows (fields 1..14 = columns 0..13).
ListReadResult ParseListText(std::string_view text);
// Reads a list file, creating it empty when it is missing (as the grid's reading does).
ListReadResult ReadListFile(const std::string& path);

// The text of a list file: one line per row, each ended by CR LF.
std::string ListFileText(const std::vector<std::string>& lines);

// Makes `line` the first line of the list file and drops its older copies (compared without
// regard to letter case): the new file holds `line`, then the lines among the first
// `readLimit` of the old file that differ from it, in their old order. Blank lines are
// dropped. A missing file is created. False, with the old file untouched, when the old file
// cannot be read or the new one cannot be written.
bool PutListLineFirst(const std::string& listFile, const std::string& line, int readLimit);

// The lines of the list file after PutListLineFirst of each of `lines` in turn on a file
// holding `oldText`, worked out in one pass (the same lines as the one-by-one updates).
std::vector<std::string> ListLinesPutFirst(std::string_view oldText, const std::vector<std::string>& lines,
                                           int readLimit);
// PutListLineFirst of each of `lines` in turn, with a single write of the file. Nothing to
// put leaves the file as it is.
bool PutListLinesFirst(const std::string& listFile, const std::vector<std::string>& lines, int readLimit);

// The put-first update of "RL.txt" in the program folder with its limit of 201 lines read.
// A failure is told once until an update succeeds again.
bool PutRecentListLineFirst(const std::string& line);
// The put-first update of "RL.txt" for a grid row; a row whose path the list cannot hold is
// refused with a message.
bool PutRecentFirst(const GridRow& row);

// Writes rows as a list file, S kept from each row.
bool WriteListFile(const std::string& path, const std::vector<GridRow>& rows);

// Removing the highlighted rows from the list on show ("Remove Selected Files").
enum class RemoveOutcome {
  ListDeleted,  // every row (or no row) was highlighted: the file is deleted, list the folder
  Rewritten,    // the file now holds the remaining rows
  WriteFailed,  // the rows are gone from the grid, the file (or what stands at its name) stays
};
struct RemoveResult {
  RemoveOutcome outcome;
  int remaining = 0;
};
RemoveResult RemoveHighlightedRows(GridModel& grid, const std::string& listFile);

// ---- "Favor.txt" ------------------------------------------------------------------------
struct FavoritesFolder {
  std::string name;
  int32_t number = 0;
  bool operator==(const FavoritesFolder&) const = default;
};
struct FoldersReadResult {
  std::vector<FavoritesFolder> folders;  // the complete entries read, in file order
  bool readable = true;                  // false: the file could not be read, or was damaged
};
FoldersReadResult ParseFoldersText(std::string_view text);
// Reads "Favor.txt", creating it empty when it is missing.
FoldersReadResult ReadFoldersFile(const std::string& path);
// `0,"Favorites"` lines.
std::string FoldersFileText(const std::vector<FavoritesFolder>& folders);

}  // namespace vantaro
