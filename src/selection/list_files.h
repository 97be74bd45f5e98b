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
// Larger list files are refused unread, and nothing larger is ever written, so a list file
// bounds the memory of its reading. Every row of a file under the bound is read.
inline constexpr uint64_t kMaxListFileBytes = uint64_t{32} << 20;
// No security needs a longer field (a path holds at most 4,095 bytes here); a row with a
// longer one is refused, as showing megabytes in one cell would exhaust the display.
inline constexpr size_t kMaxListFieldBytes = 4096;
// Only a damaged file of near-empty bare fields holds more rows under the size bound: every
// line the program writes is quoted, 43 bytes at the least.
inline constexpr size_t kMaxListRows = 1000000;

// "Favor" + n + ".txt".
std::string FavoritesListName(int32_t folderNumber);
// The path of a list file in the program folder; an existing file whose name differs only
// in letter case is used, so every writer of these files meets the same one.
std::string ListFilePath(std::string_view name);

// A cell as it may stand between quotes: blanks trimmed, and double quotes and line breaks
// removed, since the line format has no escape for them.
std::string ListFieldText(std::string_view cell);
// Can a list line hold the row's path and file name exactly? Not with a double quote or a
// line break in them: the line would name another file when it is read back. Nor a row
// with a field longer than kMaxListFieldBytes, which the reading refuses.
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
  // The next field; nullopt past the end. With `overlong` given, a field longer than
  // kMaxListFieldBytes is passed over uncopied: it reads as "" and *overlong is set.
  std::optional<std::string> Next(bool* overlong = nullptr);
  size_t Position() const { return pos_; }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

struct ListReadResult {
  std::vector<GridRow> rows;  // in file order
  bool readable = true;       // false: the file exists but could not be read (or is too big)
  bool tooBig = false;        // larger than kMaxListFileBytes: not read at all
  bool incomplete = false;    // the last group held fewer than 14 fields (error 62)
  int refused = 0;            // rows left out for a field longer than kMaxListFieldBytes
  int firstRefusedLine = 0;   // the line of the file where the first of them begins
  bool truncated = false;     // more than the row bound: the rest was not read
  // Only a list read whole may be rewritten from its rows: anything else would lose lines.
  bool Whole() const { return readable && !incomplete && refused == 0 && !truncated; }
};
// Parses the text of a list file into rows (fields 1..14 = columns 0..13), at most `maxRows`.
ListReadResult ParseListText(std::string_view text, size_t maxRows = kMaxListRows);
// Reads a list file, creating it empty when it is missing (as the grid's reading does).
ListReadResult ReadListFile(const std::string& path);
// What the user is told of a list that is too big or has rows left out; empty otherwise
// (a file that cannot be read or ends short is reported as an error by the caller).
std::string ListReadNotice(const std::string& path, const ListReadResult& read);
// Why rows cannot be removed from a list that was not read whole.
std::string ListNotRewrittenText(const std::string& path);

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

// Why the put-first of `lines` must not be written to a list that keeps all its lines (a
// favourites folder): it would push older lines out past `readLimit`, or grow the file past
// kMaxListFileBytes. Empty when it may be written (or the file cannot be read: the update
// itself fails then).
std::string PutFirstRefusal(const std::string& listFile, const std::vector<std::string>& lines, int readLimit,
                            const std::string& listName);

// The put-first update of "RL.txt" in the program folder with its limit of 201 lines read.
// A failure is told once until an update succeeds again.
bool PutRecentListLineFirst(const std::string& line);
// The put-first update of "RL.txt" for a grid row; a row whose path the list cannot hold is
// refused with a message.
bool PutRecentFirst(const GridRow& row);

// Writes rows as a list file, S kept from each row. False, with the file untouched, also
// when the text would be larger than kMaxListFileBytes (it could not be read back).
bool WriteListFile(const std::string& path, const std::vector<GridRow>& rows);

// Removing the highlighted rows from the list on show ("Remove Selected Files").
enum class RemoveOutcome {
  ListDeleted,  // every row (or no row) was highlighted: the file is deleted, list the folder
  Rewritten,    // the file now holds the remaining rows
  WriteFailed,  // the rows are gone from the grid, the file (or what stands at its name) stays
  TooBig,       // as WriteFailed: the rows written out would exceed kMaxListFileBytes
};
struct RemoveResult {
  RemoveOutcome outcome;
  int remaining = 0;
};
RemoveResult RemoveHighlightedRows(GridModel& grid, const std::string& listFile);
// The message for a rewrite refused because the list would grow past kMaxListFileBytes.
std::string ListTooBigToWriteText(const std::string& path);

// ---- "Favor.txt" ------------------------------------------------------------------------
struct FavoritesFolder {
  std::string name;
  int32_t number = 0;
  bool operator==(const FavoritesFolder&) const = default;
};
struct FoldersReadResult {
  std::vector<FavoritesFolder> folders;  // the complete entries read, in file order
  bool readable = true;                  // false: the file could not be read, or was damaged
  bool tooBig = false;                   // larger than kMaxListFileBytes: not read
};
// More than `maxFolders` entries count as damage, as the list would be cut short.
FoldersReadResult ParseFoldersText(std::string_view text, size_t maxFolders = kMaxListRows);
// Reads "Favor.txt", creating it empty when it is missing.
FoldersReadResult ReadFoldersFile(const std::string& path);
// `0,"Favorites"` lines.
std::string FoldersFileText(const std::vector<FavoritesFolder>& folders);

}  // namespace vantaro
