// The text-layout editor's logic: showing and copying a layout, adding and deleting layouts,
// the preview of a sample file, the save check, and the repair of the list files.
#include "data/ascii_define.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "common/files.h"
#include "common/services.h"
#include "common/settings.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "data/ascii_layouts.h"
#include "data/load_routines.h"
#include "data/readers/reader_frame.h"

namespace vantaro::ASCIIDefine {

namespace {

// Values in one list entry. RepairedListText reads index 7 as the entry's kind and index 10 as its
// layout row, so both must stay below this count.
constexpr int kListValues = 14;
constexpr uint64_t kMaxListFileBytes = uint64_t{64} << 20;
// A longer line is cut here in the preview; its remaining bytes are read and dropped up to the
// line feed.
constexpr size_t kMaxPreviewLineBytes = 4096;
constexpr const char* kLineBreak = "\r\n";
constexpr const char* kDeleteWarning =
    "Deleting a type will also delete any files using this type from your Favorites Folders and Recently Loaded "
    "list. Do ytou wish to continue?";

// A list's index from a table field; an index the list does not have is error 380.
int ListIndex(const std::string& field, int count) {
  const double v = Val(field);
  // With a count of 8, "7" passes while "8", "-1" and "2.5" raise the error. Writing the range
  // test as a negation makes a NaN fail it too.
  if (!(v >= 0 && v < count) || v != std::floor(v)) RaiseError(kErrInvalidProperty);
  return static_cast<int>(v);
}

// IsNumeric goes first because CDbl raises error 13 on other text; such a field just matches no
// kind. The kinds are positions in kColumnKinds, so 1 is Date and 6 is Close.
bool IsKind(const std::string& field, int kind) { return IsNumeric(field) && CDbl(field) == kind; }

void Report(const char* where, const VbError& e) { ReportUnexpectedError(where, e.number(), e.description()); }

// When no entry of that name is found, the joined path comes back all the same, so callers have to
// allow for a missing file.
std::string InAppFolder(const std::string& name) {
  if (auto found = FindNoCase(AppPath(), name)) return *found;
  return JoinPath(AppPath(), name);
}

// The first lines of a file, each followed by a line break; a read error ends the preview.
std::string FirstLines(const std::string& path, int count) {
  std::string out;
  try {
    readers::ByteFile f;
    f.Open(path);
    int64_t pos = 0;
    uint8_t buf[512];
    // Carries the unfinished line from one 512-byte block to the next, as a line may span several.
    std::string line;
    int lines = 0;
    while (lines < count && pos < f.Length()) {
      const size_t n = static_cast<size_t>(std::min<int64_t>(f.Length() - pos, sizeof buf));
      // A failed read leaves the loop, so the part of the line gathered so far is still added
      // below; an exception skips that step.
      if (!f.Read(pos, buf, n)) break;
      for (size_t i = 0; i < n && lines < count; ++i) {
        const char c = static_cast<char>(buf[i]);
        if (c == '\n') {
          if (!line.empty() && line.back() == '\r') line.pop_back();
          out += line + kLineBreak;
          line.clear();
          ++lines;
        } else if (line.size() < kMaxPreviewLineBytes) {
          line.push_back(c);
        }
      }
      pos += static_cast<int64_t>(n);
    }
    // A last line without a line feed still counts, unless the wanted number of lines is already
    // reached.
    if (lines < count && !line.empty()) {
      if (line.back() == '\r') line.pop_back();
      out += line + kLineBreak;
    }
  } catch (const VbError&) {
    // What was read so far stays in the preview.
  }
  return out;
}

}  // namespace

bool FileTypeFromAnswer(const std::string& answer, std::string& name) {
  std::string t = Trim(answer);
  if (t.empty()) t.assign(1, ' ');
  if (!t.empty() && t[0] == '.') t.erase(0, 1);
  t = LCase(t);
  if (t != " ") {
    for (char c : t) {
      // The text is in lower case by now, so capitals need no range of their own.
      const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '*' || c == '?';
      if (!ok) return false;
    }
  }
  // The cut comes after the check, so a bad fourth character still refuses the answer: ".CSV2"
  // gives "csv", "abc-" gives false and leaves `name` untouched.
  name = Left(t, 3);
  return true;
}

namespace {

// The layout row an entry's "E" names, as the loader reads it; nullopt when it names none.
std::optional<int64_t> LayoutRowOf(const std::string& e) {
  try {
    const double v = Val(e);
    // Tested before CLng, which would raise error 6 beyond the 32-bit range. What passes is
    // rounded half to even, so "2.5" names row 2 and "3.5" row 4.
    if (!std::isfinite(v) || std::fabs(v) > 2147483647.0) return std::nullopt;
    return CLng(v);
  } catch (const VbError&) {
    return std::nullopt;
  }
}

// A value as the list line holds it: quoted, or bare when it has a double quote inside.
std::string ListValue(const std::string& v) {
  if (v.find('"') == std::string::npos) return '"' + v + '"';
  // A value with a quote inside can go out bare if nothing in it could be taken for a separator or
  // trimmed away: a"b is written as it is, a"b,c raises error 75.
  const bool bareHolds = v.find_first_of(",\r\n") == std::string::npos && !v.empty() && v[0] != '"' &&
                         v.front() != ' ' && v.front() != '\t' && v.back() != ' ' && v.back() != '\t';
  if (!bareHolds) RaiseError(kErrPathFileAccess, "A list entry holds a value the list file cannot store: " + v);
  return v;
}

}  // namespace

std::string RepairedListText(const std::string& text, const std::vector<int>& deletedRows) {
  int lines = 0;
  const std::vector<std::string> values = ParseASCIIDefValues(text, lines);
  // An entry cut short is an input past the end of the file: the file stays as it is.
  if (values.size() % kListValues != 0) RaiseError(kErrInputPastEnd);
  std::string out;
  for (size_t at = 0; at < values.size(); at += kListValues) {
    std::vector<std::string> entry(values.begin() + static_cast<std::ptrdiff_t>(at),
                                   values.begin() + static_cast<std::ptrdiff_t>(at + kListValues));
    bool dropped = false;
    if (entry[7] == "ASCII") {
      if (auto row = LayoutRowOf(entry[10])) {
        int64_t e = *row;
        // The deletes apply in turn, each to the index the earlier ones left. With deletes 1 and
        // 1, an entry for row 2 moves to 1 and is then dropped, while one for row 4 ends at 2.
        for (int d : deletedRows) {
          if (e == d) {
            dropped = true;
            break;
          }
          if (e > d) --e;
        }
        // Rewritten only if the number moved, so an entry that no delete touches keeps its
        // spelling.
        if (!dropped && e != *row) entry[10] = std::to_string(e);
      }
    }
    if (dropped) continue;
    for (int v = 0; v < kListValues; ++v) {
      if (v) out += ',';
      out += ListValue(entry[static_cast<size_t>(v)]);
    }
    out += kLineBreak;
  }
  return out;
}

namespace {
// The repaired text of one list file; raises when it cannot be read or repaired.
std::string RepairedListFile(const std::string& path, const std::vector<int>& deletedRows) {
  ReadStatus status = ReadStatus::Ok;
  auto text = ReadFileText(path, kMaxListFileBytes, &status);
  // Whichever error is chosen, RaiseError does not return, so the text is present when it is
  // dereferenced below.
  if (!text) {
    if (status == ReadStatus::TooBig) RaiseError(kErrOutOfMemory);
    if (status == ReadStatus::Missing) RaiseError(kErrFileNotFound);
    RaiseError(kErrPathFileAccess, "Path/File access error: " + path);
  }
  return RepairedListText(*text, deletedRows);
}
}  // namespace

// Handles one delete in one file. The editor's save calls RepairedListFile itself instead, to hold
// back the writes until all lists have been repaired.
bool FixFilesASCIITypeDelete(const std::string& path, int deletedRow) {
  try {
    const std::string out = RepairedListFile(path, {deletedRow});
    if (!WriteFileAtomic(path, out)) RaiseError(kErrPathFileAccess);
    return true;
  } catch (const VbError& e) {
    Report("ASCIIDefine: FixFilesASCIITypeDelete: ", e);
    return false;
  }
}

Editor::Editor(AskFileType ask, Available available) : ask_(std::move(ask)), available_(std::move(available)) {
  // With a default test in place, the handlers can call available_ without checking for an empty
  // function. ask_ may stay empty; cmdAdd_Click takes that as a cancel.
  if (!available_) available_ = [](const std::string& p) { return FolderExists(p); };
}

void Editor::FormLoad() {
  try {
    controls_ = LayoutControls{};
    controls_.folder = AppPath();
    controls_.drive.assign(1, kPathSeparator);
    const int k = ReadASCIITypefile(table_, names_);
    // A result of -2 ends the load before a row is selected; any other result becomes the
    // selection.
    if (k == -2) return;
    // While the flag is up ComboType_Click returns at once, so a click raised by moving the
    // selection cannot copy the initial controls over a loaded row. The handler below lowers it
    // too, or later clicks would be ignored.
    typeClickSuppressed_ = true;
    selected_ = k;
    typeClickSuppressed_ = false;
    UpdateAllItemsFromASCIIType();
  } catch (const VbError& e) {
    typeClickSuppressed_ = false;
    Report("ASCIIDefine: Form_Load: ", e);
  }
}

void Editor::ControlsChanged(const LayoutControls& shown) {
  controls_ = shown;
  PlaceAllIntoASCIIType();
}

void Editor::SyncControls(const LayoutControls& shown) { controls_ = shown; }

void Editor::ComboType_Click(int index) {
  if (typeClickSuppressed_) return;
  // The list's focus event has copied the controls into the old row first.
  PlaceAllIntoASCIIType();
  // Moves after the copy above, because the copy writes to the row selected_ names; in the other
  // order the old layout's settings would land in the new row. An index outside the list means no
  // selection.
  selected_ = (index >= 0 && index < static_cast<int>(names_.size())) ? index : -1;
  UpdateAllItemsFromASCIIType();
}

void Editor::UpDown1_DownClick() {
  const double v = Val(controls_.startRow);
  if (v > 1) {
    controls_.startRow = FormatNumber(v - 1);
    PlaceAllIntoASCIIType();  // lblStartRow_Change
  }
}

void Editor::UpDown1_UpClick() {
  const double v = Val(controls_.startRow);
  // No upper limit but the whole numbers the readers can count lines with.
  if (v >= 2147483647.0) return;
  controls_.startRow = FormatNumber(v + 1);
  PlaceAllIntoASCIIType();
}

bool Editor::Drive1_Change(const std::string& drive) {
  // A refused drive changes nothing, so the view can go back to the drive and folder still held in
  // the controls.
  if (!available_(drive)) {
    MsgBox("Drive Unavailable", vbOKOnly, "Drive Error");
    return false;
  }
  controls_.drive = drive;
  Dir1_Change(drive);
  return true;
}

void Editor::Dir1_Change(const std::string& folder) {
  try {
    // The row itself is not written here; the folder reaches it at the next PlaceAllIntoASCIIType.
    controls_.folder = folder;
    FindASampleOfASCII();
  } catch (const VbError& e) {
    Report("ASCIIDefine: Dir1_Change: ", e);
  }
}

void Editor::PlaceAllIntoASCIIType() {
  // Does nothing while UpdateAllItemsFromASCIIType fills the controls, since a half-filled set
  // would overwrite the row being shown.
  if (showingLayout_ || selected_ < 0) return;
  try {
    // The table can be shorter than the list of names. It has to grow before the reference below
    // is taken, as a resize may move the rows.
    if (table_.size() <= static_cast<size_t>(selected_)) table_.resize(static_cast<size_t>(selected_) + 1);
    ASCIITypeRow& row = table_[static_cast<size_t>(selected_)];
    row[2] = controls_.folder;
    row[1] = controls_.drive;
    row[3].assign(1, controls_.includeSubFolders ? '1' : '0');
    // Column k goes to field 4 + k as a position in kColumnKinds: Volume in the eighth column puts
    // "7" in field 11.
    for (int k = 0; k < kColumns; ++k) row[static_cast<size_t>(4 + k)] = std::to_string(controls_.columns[static_cast<size_t>(k)]);
    row[14] = std::to_string(controls_.delimiter);
    row[15] = controls_.startRow;
    row[16].assign(1, controls_.asOne ? '1' : '0');
    row[17] = std::to_string(controls_.dateFormat);
    row[18] = std::to_string(controls_.timeFormat);
  } catch (const std::exception&) {
    // Growing the table or its texts is what can fail here, hence number 7; the row may be partly
    // copied by then.
    ReportUnexpectedError("ASCIIDefine: PlaceAllIntoASCIIType: ", kErrOutOfMemory);
  }
}

void Editor::UpdateAllItemsFromASCIIType() {
  showingLayout_ = true;
  try {
    // Without a selection the drive and folder stay as they are and all columns go to Skip. These
    // settings are not those of a fresh LayoutControls, where asOne is false and the columns are
    // filled.
    if (selected_ < 0) {
      controls_.includeSubFolders = true;
      controls_.columns.fill(0);
      controls_.delimiter = 0;
      controls_.startRow.assign(1, '1');
      controls_.asOne = true;
      controls_.dateFormat = 0;
      controls_.timeFormat = 0;
    } else {
      // A name may have no row behind it yet; that raises error 9 before the row is read.
      if (static_cast<size_t>(selected_) >= table_.size()) RaiseError(kErrSubscript);
      const ASCIITypeRow& row = table_[static_cast<size_t>(selected_)];
      // An unavailable drive or folder leaves the lists where they were.
      if (!row[1].empty() && available_(row[1])) controls_.drive = row[1];
      if (!row[2].empty() && available_(row[2])) controls_.folder = row[2];
      // Any number that does not round to 0 counts as ticked: "1" and "-1" do, "0.5" does not.
      controls_.includeSubFolders = CLng(Val(row[3])) != 0;
      for (int k = 0; k < kColumns; ++k)
        controls_.columns[static_cast<size_t>(k)] = ListIndex(row[static_cast<size_t>(4 + k)], 8);
      // The counts here and the 8 above are the lengths of kDelimiters, kDateFormats, kTimeFormats
      // and kColumnKinds, and must change with them. A bad field stops the fill with the controls
      // before it already set.
      controls_.delimiter = ListIndex(row[14], 3);
      controls_.dateFormat = ListIndex(row[17], 10);
      controls_.timeFormat = ListIndex(row[18], 2);
      controls_.startRow = row[15];
      controls_.asOne = CLng(Val(row[16])) != 0;
    }
  } catch (const VbError& e) {
    showingLayout_ = false;
    Report("ASCIIDefine: UpdateAllItemsFromASCIIType: ", e);
    return;
  }
  showingLayout_ = false;
  FindASampleOfASCII();
}

void Editor::FindASampleOfASCII() {
  const std::string& folder = controls_.folder;
  std::string file;
  if (selected_ >= 0 && static_cast<size_t>(selected_) < names_.size()) {
    std::string dir = folder;
    if (dir.empty() || dir.back() != kPathSeparator) dir += kPathSeparator;
    // The layout name serves as the extension: "txt" looks for "*.txt", and the first file listed
    // becomes the sample.
    const auto files = ListFiles(dir, "*." + names_[static_cast<size_t>(selected_)]);
    if (!files.empty()) file = files.front();
  }
  if (file.empty()) {
    preview_.caption = "Sample File Contents from " + folder;
    preview_.text.clear();
    return;
  }
  preview_.caption = "Sample File [" + file + "] Contents from " + folder;
  preview_.text = FirstLines(JoinPath(folder, file), kPreviewLines);
}

void Editor::cmdAdd_Click() {
  try {
    PlaceAllIntoASCIIType();
    const std::string result = ask_ ? ask_() : std::string("Cancel");
    if (result == "Cancel") return;
    std::string name;
    if (!FileTypeFromAnswer(result, name)) {
      MsgBox("The file type contains illegal characters. Please try again.", vbOKOnly, "Input Error");
      return;
    }
    typeClickSuppressed_ = true;
    names_.push_back(name);
    selected_ = static_cast<int>(names_.size()) - 1;
    typeClickSuppressed_ = false;
    // The new row takes the controls' settings at the next copy.
    if (table_.size() < names_.size()) table_.resize(names_.size());
    // The controls are left alone, so the new layout starts from the settings shown for the
    // previous one; only the preview is looked up again.
    FindASampleOfASCII();
  } catch (const VbError& e) {
    typeClickSuppressed_ = false;
    Report("ASCIIDefine: cmdAdd_Click: ", e);
  }
}

void Editor::cmdDelete_Click() {
  try {
    PlaceAllIntoASCIIType();
    if (selected_ < 0) {
      MsgBox("No item to delete.", vbOKOnly, "Delete Error");
      return;
    }
    if (MsgBox(kDeleteWarning, vbYesNo, "Delete Implication Warning") != vbYes) return;
    // An index into the list as it stands after earlier deletes, which is the order and numbering
    // RepairedListText expects.
    const int d = selected_;
    // The list files follow at the save, together with "ASCIIDef.txt", so that a cancel
    // leaves both as they were.
    pendingDeletes_.push_back(d);
    typeClickSuppressed_ = true;
    names_.erase(names_.begin() + d);
    if (!names_.empty()) {
      selected_ = 0;
      // Moves the later rows up by one but does not shorten the table. Rows A, B, C with d = 0
      // become B, C, C beside two names, and the save check looks at the first two. Field 0 stays
      // with its position.
      for (size_t r = static_cast<size_t>(d); r + 1 < table_.size(); ++r)
        for (int f = 1; f < kASCIITypeFields; ++f) table_[r][static_cast<size_t>(f)] = table_[r + 1][static_cast<size_t>(f)];
    } else {
      table_.clear();
      selected_ = -1;
    }
    UpdateAllItemsFromASCIIType();
    typeClickSuppressed_ = false;
  } catch (const VbError& e) {
    typeClickSuppressed_ = false;
    Report("ASCIIDefine: cmdDelete_Click: ", e);
  }
}

bool Editor::cmdClose_Click() {
  PlaceAllIntoASCIIType();
  // Only the rows that are written are checked; rows left behind by a delete vanish.
  const size_t rows = std::min(names_.size(), table_.size());
  for (size_t r = 0; r < rows; ++r) {
    bool date = false, close = false;
    // Fields 4 to 13 are the ten column kinds; a Date and a Close may stand in any of them.
    for (int f = 4; f <= 13; ++f) {
      date = date || IsKind(table_[r][static_cast<size_t>(f)], 1);
      close = close || IsKind(table_[r][static_cast<size_t>(f)], 6);
    }
    if (!date) {
      MsgBox("One of the ASCII definitions does not include a Date. A Data column must appear in each ASCII "
             "definition. Please try again.",
             vbOKOnly, "ASCII Format Error:");
      return false;
    }
    if (!close) {
      MsgBox("One of the ASCII definitions does not include a Close. A Close column must appear in each ASCII "
             "definition. Please try again.",
             vbOKOnly, "ASCII Format Error:");
      return false;
    }
  }
  // Every list file to repair is read and repaired in memory first: one that cannot be read
  // or repaired stops the save before anything is written, so no entry points at the wrong
  // layout.
  std::vector<std::pair<std::string, std::string>> repaired;
  if (!pendingDeletes_.empty()) {
    // Names the file in hand, so that the report below can say which one failed.
    std::string at;
    try {
      std::vector<std::string> lists;
      const auto add = [&](const std::string& path) {
        // A list that does not exist has nothing to repair. A path already collected is passed
        // over, so a folder number repeated in "Favor.txt" is read and written once.
        if (KindOfPath(path) == PathKind::Missing) return;
        if (std::find(lists.begin(), lists.end(), path) == lists.end()) lists.push_back(path);
      };
      add(InAppFolder("RL.txt"));
      const std::string favorPath = InAppFolder("Favor.txt");
      if (KindOfPath(favorPath) != PathKind::Missing) {
        at = favorPath;
        auto favor = ReadFileText(favorPath, kMaxListFileBytes);
        if (!favor) RaiseError(kErrPathFileAccess, "Path/File access error: " + favorPath);
        size_t start = 0;
        while (start < favor->size()) {
          size_t end = favor->find('\n', start);
          if (end == std::string::npos) end = favor->size();
          // Trim strips blanks only, so the carriage return of a CR LF line stays; Val ends at it,
          // and "3\r" still leads to "Favor3.txt".
          const std::string line = Trim(favor->substr(start, end - start));
          // Set before the skips below, or a skipped line would be read again without end.
          start = end + 1;
          if (line.empty()) continue;
          const auto n = LayoutRowOf(line);  // the folder number: a whole number as well
          if (!n || *n < 0) continue;
          add(InAppFolder("Favor" + std::to_string(*n) + ".txt"));
        }
      }
      for (const auto& path : lists) {
        at = path;
        repaired.emplace_back(path, RepairedListFile(path, pendingDeletes_));
      }
    } catch (const VbError& e) {
      ReportUnexpectedError("ASCIIDefine: FixFilesASCIITypeDelete: ", e.number(),
                            e.description() + (at.empty() ? std::string() : " (" + at + ")"));
      // The pending deletes are kept, so the next save tries the same repairs again.
      return false;
    }
  }
  // A padded copy: names without a row are written with empty ones, and the working table stays as
  // it is if the save fails.
  ASCIIType written = table_;
  if (written.size() < names_.size()) written.resize(names_.size());
  // The layouts go first: if this fails, no list file has been touched and the deletes stay
  // pending. From here on a list that cannot be written is reported and the others still follow.
  if (!WriteASCIITypeFile(written, names_, selected_)) return false;
  // The recently opened list and the favourites lists follow.
  for (const auto& [path, text] : repaired)
    if (!WriteFileAtomic(path, text))
      ReportUnexpectedError("ASCIIDefine: FixFilesASCIITypeDelete: ", kErrPathFileAccess,
                            ErrorDescription(kErrPathFileAccess) + " (" + path + ")");
  // Cleared even after a reported list failure, because applying the same deletes at a later save
  // would lower the entries of the repaired lists a second time.
  pendingDeletes_.clear();
  return true;
}

void Editor::Form_Unload() {
  table_.clear();
  names_.clear();
  selected_ = -1;
  // Deletes that were not saved are forgotten here, so after a cancel they cannot reach the list
  // files through a later save.
  pendingDeletes_.clear();
  LoadRoutines::ASCIITypeTable.clear();
}

}  // namespace vantaro::ASCIIDefine
