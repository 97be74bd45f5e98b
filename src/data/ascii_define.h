#pragma once
// The text-layout editor ASCIIDefine without its window: the working list of layouts and the
// table behind it, the state of every control, and what each event does to them. The dialog
// (data/window) shows `controls()` and the list, and calls these handlers.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "common/ascii_type.h"

namespace vantaro::ASCIIDefine {

inline constexpr const char* kTitle = "Define ASCII File Formats";
inline constexpr const char* kColumnKinds[] = {"Skip", "Date", "Time", "Open", "High", "Low", "Close", "Volume"};
inline constexpr const char* kDelimiters[] = {"Comma", "Space", "Tab"};
inline constexpr const char* kDateFormats[] = {"yymmdd",   "mmddyy",   "ddmmyy",  "yyyymmdd", "mmddyyyy",
                                               "ddmmyyyy", "ddmmmyy", "ddmmmyyyy", "mmmddyy", "mmmddyyyy"};
inline constexpr const char* kTimeFormats[] = {"hhmmss", "hhmm"};
inline constexpr int kColumns = 10;
inline constexpr int kPreviewLines = 30;

// What the controls show (fields 1 to 18 of a layout).
struct LayoutControls {
  std::string drive;   // Drive1
  std::string folder;  // Dir1
  bool includeSubFolders = true;
  std::array<int, kColumns> columns{1, 2, 3, 4, 5, 6, 7, 0, 0, 0};
  int delimiter = 0;
  std::string startRow = "1";  // lblStartRow
  bool asOne = false;
  int dateFormat = 0;
  int timeFormat = 0;
  bool operator==(const LayoutControls&) const = default;
};

// The preview frame: its caption and the text box.
struct SamplePreview {
  std::string caption = "Sample File Contents from Selected Folder ";
  std::string text;
};

// The answer of InputForm turned into a layout name: trimmed, empty becomes one blank, one
// leading "." removed, lower case; false when a character is not a digit, a letter, "*" or
// "?" (a single blank passes). The name keeps the first three characters.
bool FileTypeFromAnswer(const std::string& answer, std::string& name);

// FixFilesASCIITypeDelete: rewrites a list file (entries of 14 quoted values) for the deleted
// layout row d: "ASCII" entries with "E" equal to d are dropped, greater ones lowered by one.
// False (after the error report) when the file could not be read or written; it then keeps
// its contents.
bool FixFilesASCIITypeDelete(const std::string& path, int deletedRow);
// The text of a list file after the deletes in turn (each row index as it stands after the
// ones before it). "E" is read as the loader reads it, a whole number, and written as one, so
// no pass changes which layout an entry names; an "E" that names no layout (no number, far
// out of range) is kept as it stands. A value is written quoted, or bare when it holds a
// double quote; raises error 62 for an entry cut short and 75 for a value neither form can
// hold.
std::string RepairedListText(const std::string& text, const std::vector<int>& deletedRows);

class Editor {
 public:
  // Asks for a file type (InputForm); returns InputFormResult ("Cancel" when cancelled).
  using AskFileType = std::function<std::string()>;
  // Is a drive or folder available to the drive and folder lists?
  using Available = std::function<bool(const std::string&)>;

  explicit Editor(AskFileType ask = {}, Available available = {});

  // Form_Load: the initial controls, then the layouts of "ASCIIDef.txt".
  void FormLoad();

  const std::vector<std::string>& names() const { return names_; }
  const ASCIIType& table() const { return table_; }
  int selected() const { return selected_; }
  const LayoutControls& controls() const { return controls_; }
  const SamplePreview& preview() const { return preview_; }
  bool TypeClickSuppressed() const { return typeClickSuppressed_; }
  bool ShowingLayout() const { return showingLayout_; }
  // The rows of the layouts deleted since the load, applied to the list files at the save.
  const std::vector<int>& pendingDeletes() const { return pendingDeletes_; }

  // The control events that copy the controls into the selected row (the GotFocus and Click
  // events of the editor). The view passes the control's new state first.
  void ControlsChanged(const LayoutControls& shown);
  // The controls without a copying event of their own (drive, folder, date and time
  // format lists): their state is kept and reaches the row at the next copy.
  void SyncControls(const LayoutControls& shown);
  // ComboType_Click after the user picked entry `index` (the focus event copied first).
  void ComboType_Click(int index);
  void UpDown1_DownClick();
  void UpDown1_UpClick();
  // Drive1_Change: false (after "Drive Unavailable") when the drive cannot be used.
  bool Drive1_Change(const std::string& drive);
  void Dir1_Change(const std::string& folder);
  void cmdAdd_Click();
  void cmdDelete_Click();
  // Check and save; true when the dialog closes.
  bool cmdClose_Click();
  void Form_Unload();

  // The editor's own procedures.
  void PlaceAllIntoASCIIType();
  void UpdateAllItemsFromASCIIType();
  void FindASampleOfASCII();

 private:
  AskFileType ask_;
  Available available_;
  std::vector<std::string> names_;
  ASCIIType table_;
  int selected_ = -1;
  LayoutControls controls_;
  SamplePreview preview_;
  bool typeClickSuppressed_ = false;
  bool showingLayout_ = false;
  std::vector<int> pendingDeletes_;
};

}  // namespace vantaro::ASCIIDefine
