// LoadWindow: the grid (rows, colours, selection, sorting, pop-up menu), the drive and
// folder lists with the folder listing and the sub-folder search, and the tool bar with the
// favourites folders.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/app_folder.h"
#include "common/files.h"
#include "common/services.h"
#include "common/settings.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "data/load_routines.h"
#include "platform/system.h"
#include "common/drives.h"
#include "selection/window/load_window.h"
#include "selection/window/small_dialogs.h"

namespace fs = std::filesystem;

namespace vantaro {

namespace {

// The header items and the width their trailing blanks give each column.
struct HeaderItem {
  std::string text;
  double width;
};
// Built once and kept for the life of the program. The format string is split at each '|', and a
// leading '<' is dropped before measuring. The width is taken before the trailing blanks are
// trimmed, so blanks in the format widen a column without showing in its title: "<Name   " would
// give the title "Name" and the width of "Name   " plus 240.
const std::vector<HeaderItem>& HeaderItems() {
  static const std::vector<HeaderItem> items = [] {
    std::vector<HeaderItem> out;
    RasterSurface measure(4, 4);
    measure.SetFontName("MS Sans Serif");
    const std::string format = kGridHeaderFormat;
    size_t start = 0;
    while (start <= format.size()) {
      size_t bar = format.find('|', start);
      // The last item has no bar after it, so the end of the string stands in for one; start then
      // passes the size and the loop ends.
      if (bar == std::string::npos) bar = format.size();
      std::string item = format.substr(start, bar - start);
      if (!item.empty() && item[0] == '<') item.erase(0, 1);
      out.push_back({RTrim(item), measure.TextWidth(item) + 240});
      start = bar + 1;
    }
    return out;
  }();
  return items;
}

constexpr OleColor kHeaderBack = 0xC8D0D4;  // RGB(212, 208, 200)
// Caps the sub-folders FillDirList takes in; the parent chain above them does not count towards
// it.
constexpr size_t kMaxDirEntries = 5000;

OleColor ButtonColor(OleColor c) { return ResolveColor(c); }

}  // namespace

// ---- grid rows -------------------------------------------------------------------------

void LoadWindow::ResetGrid() {
  // Leaves the model empty and the grid with its header row alone. Row 0 is the header, so model
  // row n stands in grid row n throughout.
  model_.Clear();
  grid_->SetRows(1);
  const auto& items = HeaderItems();
  for (int c = 0; c < kGridColumns && c < static_cast<int>(items.size()); ++c) {
    grid_->SetTextMatrix(0, c, items[static_cast<size_t>(c)].text);
    grid_->SetColWidth(c, items[static_cast<size_t>(c)].width);
  }
  // The selection mode in force is kept and put back, so colouring the header does not change how
  // the grid selects afterwards.
  const int mode = grid_->SelectionMode();
  grid_->SetSelectionMode(Grid::flexSelectionByRow);
  grid_->SetRow(0);
  grid_->SetCellBackColor(kHeaderBack);
  grid_->SetSelectionMode(mode);
  // Comes after the widths from the format, so that widths saved earlier win over them.
  RestoreGridColumnWidths();
}

// The grid must already hold this row: callers set the row count first. Rows count from 1, for the
// model as for the grid.
void LoadWindow::RenderRow(int row) {
  const GridRow& r = model_.Row(row);
  for (int c = 0; c < kGridColumns; ++c) grid_->SetTextMatrix(row, c, r[static_cast<size_t>(c)]);
  PaintRow(row);
}

// Painting a row moves neither the current cell nor the view: a click that repaints every
// row must leave the rows under the pointer.
void LoadWindow::PaintRow(int row) {
  grid_->SetRowBackColor(row, model_.IsHighlighted(row) ? highlightColor_ : gridBackColor_);
}

void LoadWindow::RenderGrid() {
  // One more than the model's rows, for the header.
  grid_->SetRows(model_.RowCount() + 1);
  for (int r = 1; r <= model_.RowCount(); ++r) RenderRow(r);
  // A current row still on the header is moved to the first data row, but only when there is one.
  if (model_.RowCount() > 0 && grid_->Row() < 1) grid_->SetRow(1);
}

// The cheap counterpart of RenderGrid for when only the highlighting changed: it touches the S
// column and the row colour, and writes the S text only where it differs. The loop is bounded by
// both the model and the grid, so a difference in their row counts does no harm.
void LoadWindow::RefreshSelection() {
  for (int r = 1; r <= model_.RowCount() && r < grid_->Rows(); ++r) {
    const std::string& s = model_.Row(r)[kColS];
    if (grid_->TextMatrix(r, kColS) != s) grid_->SetTextMatrix(r, kColS, s);
    PaintRow(r);
  }
}

// Adds below what is already listed and draws only the new rows. With 3 rows present and 2 added,
// the grid gets 6 rows with its header and rows 4 and 5 are drawn. The search relies on this to
// gather the files of several folders in one list.
void LoadWindow::AppendRows(const FileList& list, bool progress) {
  const int before = model_.RowCount();
  model_.AppendFileList(list, [this, progress](int n) {
    if (progress) SetProgressValue(n);
  });
  grid_->SetRows(model_.RowCount() + 1);
  for (int r = before + 1; r <= model_.RowCount(); ++r) RenderRow(r);
}

// Adds up the column widths until they pass x. With widths 1000 and 500, x = 999 gives column 0, x
// = 1000 gives column 1, and anything beyond 1500 falls to the last column.
int LoadWindow::ColumnAtX(double x) const {
  double left = 0;
  for (int c = 0; c < grid_->Cols(); ++c) {
    left += grid_->ColWidth(c);
    if (x < left) return c;
  }
  return grid_->Cols() - 1;
}

void LoadWindow::SaveGridColumnWidths() {
  std::vector<int> widths;
  for (int c = 0; c < kSavedWidthColumns; ++c) widths.push_back(static_cast<int>(grid_->ColWidth(c)));
  // Every mouse move over the header lands here: the store is written only on a change.
  if (widths == savedWidths_) return;
  try {
    // The qualified name reaches the free function, not this method. savedWidths_ follows only a
    // successful write, so after a failure the next call tries again.
    if (vantaro::SaveGridColumnWidths(Settings(), widths)) savedWidths_ = widths;
  } catch (const std::exception&) {
  }
}

// The widths now in the grid go in as the starting values, and only widths above zero that come
// back are applied. savedWidths_ is emptied so that the next save compares against nothing and
// goes to the store.
void LoadWindow::RestoreGridColumnWidths() {
  std::vector<int> widths;
  for (int c = 0; c < kSavedWidthColumns; ++c) widths.push_back(static_cast<int>(grid_->ColWidth(c)));
  widths = vantaro::RestoreGridColumnWidths(Settings(), widths);
  savedWidths_.clear();
  for (int c = 0; c < kSavedWidthColumns && c < static_cast<int>(widths.size()); ++c)
    if (widths[static_cast<size_t>(c)] > 0) grid_->SetColWidth(c, widths[static_cast<size_t>(c)]);
}

// ---- grid events -----------------------------------------------------------------------

void LoadWindow::HeaderClick(int column) {
  // The sorter reorders the model, not the grid, so the rows are drawn again when it reports a
  // change.
  if (sorter_.HeaderClick(model_, column, Settings())) RenderGrid();
}

void LoadWindow::Grid1_MouseDown(int button, int shift, double x, double y) {
  // Other buttons change no highlighting, and without data rows there is nothing to sort or
  // select.
  if (button != vbLeftButton || model_.RowCount() < 1) return;
  try {
    grid_->SetMousePointer(vbHourglass);
    if (InHeaderZone(static_cast<int>(y))) {
      // pressColumn_ is set only while GridPressed runs this handler; on a direct call it is -1
      // and the column is worked out from x.
      HeaderClick(pressColumn_ >= 0 ? pressColumn_ : ColumnAtX(x));
    } else if (auto cursor = selection_.MouseDown(model_, shift, grid_->Row(), grid_->RowSel())) {
      RefreshSelection();
      if (cursor->row >= 0 && cursor->row < grid_->Rows()) grid_->SetRow(cursor->row);
      if (cursor->rowSel >= 0 && cursor->rowSel < grid_->Rows()) grid_->SetRowSel(cursor->rowSel);
    }
  } catch (const VbError&) {
    // a failure ends the handler silently
  }
  // Reached after a caught VbError as well, so the hourglass does not stay on the grid.
  grid_->SetMousePointer(vbDefault);
}

void LoadWindow::Grid1_MouseUp(int button, int /*shift*/, double /*x*/, double y) {
  // Grid1_Click and Grid1_DblClick are not told the button, so they read it from here.
  lastGridButton_ = button;
  // Moving over the header switches the grid to free selection; the release puts selection by row
  // back.
  grid_->SetSelectionMode(Grid::flexSelectionByRow);
  try {
    if (model_.RowCount() > 0 && InHeaderZone(static_cast<int>(y))) {
      const GridCursor c = selection_.HeaderRelease();
      if (c.row < grid_->Rows()) grid_->SetRow(c.row);
      if (c.rowSel < grid_->Rows()) grid_->SetRowSel(c.rowSel);
    }
  } catch (const VbError&) {
  }
}

// The pointer being over the grid means it has left the tool bar, so a raised button border is
// taken down. Over the header the grid selects freely and the column widths are checked for
// changes; below it, selection goes back to whole rows. The mode is set only when it differs, as
// this runs on each move.
void LoadWindow::Grid1_MouseMove(int /*button*/, int /*shift*/, double /*x*/, double y) {
  try {
    if (borderedButton_ != 0) ClearButtonBorder();
    if (InHeaderZone(static_cast<int>(y))) {
      if (grid_->SelectionMode() != Grid::flexSelectionFree) grid_->SetSelectionMode(Grid::flexSelectionFree);
      SaveGridColumnWidths();
    } else if (grid_->SelectionMode() != Grid::flexSelectionByRow) {
      grid_->SetSelectionMode(Grid::flexSelectionByRow);
    }
  } catch (const VbError& e) {
    ReportUnexpectedError("LoadWindow: Grid1_MouseMove", e.number());
  }
}

void LoadWindow::Grid1_Click() {
  if (lastGridButton_ != vbRightButton) return;
  try {
    // Brings the menu's enabled and checked states up to date before it opens.
    pm_grid_Click();
    form_->PopupMenu(*pmGrid_);
  } catch (const VbError&) {
  }
}

void LoadWindow::Grid1_DblClick() {
  if (lastGridButton_ != vbLeftButton || grid_->SelectionMode() != Grid::flexSelectionByRow) return;
  if (!CheckLoadDateRange()) return;
  BtnOpen_Click();
}

void LoadWindow::Grid1_KeyDown(int keyCode, int shift) {
  switch (GridKeyDown(keyCode, shift, Globals::LoadListState)) {
    case GridKeyCommand::RemoveSelected: pm_grid_Delete_Click(); break;
    case GridKeyCommand::SelectAll: pm_grid_SelectAll_Click(); break;
    default: break;
  }
}

void LoadWindow::Grid1_KeyPress(int keyAscii) {
  if (GridKeyPress(keyAscii) == GridKeyCommand::Open) BtnOpen_Click();
}

// The grid raises a press before it has moved its current row to the cell pressed, so the
// press waits for the grid's own report of the cell (or, when none comes, for the release)
// and then runs Grid1_MouseDown with the row and column the grid now holds.
void LoadWindow::GridPressed() {
  if (!pressPending_) return;
  // Cleared before the press is handled, so that the release coming after the cell report does not
  // handle the same press again.
  pressPending_ = false;
  pressColumn_ = grid_->ColSel();
  Grid1_MouseDown(pendingPress_.button, pendingPress_.shift, pendingPress_.x, pendingPress_.y);
  pressColumn_ = -1;
}

void LoadWindow::RestoreGridSort() {
  if (vantaro::RestoreGridSort(model_, Settings())) RenderGrid();
}

void LoadWindow::pm_grid_Click() {
  const GridMenuState m = GridMenuOpening(Globals::LoadListState, LoadRoutines::RetrieveDateRange);
  pmGrid_->Find("pm_grid_Delete")->SetEnabled(m.removeEnabled);
  MenuItem* rdr = pmGrid_->Find("pm_Grid_RDR");
  rdr->SetChecked(m.retrieveDateRangeChecked);
  rdr->SetEnabled(m.retrieveDateRangeEnabled);
}

// The item's check mark is the source of the new value: it is flipped, stored as "1" or "0", then
// copied to the loaders' flag. A failed store is ignored, and the choice still holds for the
// current run. The folder is listed again at the end because the flag must be in place before the
// loaders read the files.
void LoadWindow::pm_Grid_RDR_Click() {
  MenuItem* rdr = pmGrid_->Find("pm_Grid_RDR");
  rdr->SetChecked(!rdr->Checked());
  try {
    Settings().SaveSetting("LoadWindow", "RDR", rdr->Checked() ? "1" : "0");
  } catch (const std::exception&) {
  }
  LoadRoutines::RetrieveDateRange = rdr->Checked();
  DoEvents();
  Dir1_Change();
}

void LoadWindow::pm_grid_Delete_Click() {
  // Yields nothing when the list on show has no file behind it, and then there is nothing to
  // remove from.
  const auto file = ShownListFile(Globals::LoadListState, favorites_);
  if (!file) return;
  // Rewriting from a list that was read only in part would drop the rows that were not read, so it
  // is refused.
  if (!listWhole_) {
    MsgBox(ListNotRewrittenText(*file), vbOKOnly | vbExclamation, "Warning:");
    return;
  }
  const RemoveResult r = RemoveHighlightedRows(model_, *file);
  switch (r.outcome) {
    case RemoveOutcome::TooBig:
      RenderGrid();
      MsgBox(ListTooBigToWriteText(*file), vbOKOnly | vbExclamation, "Warning:");
      return;
    // With the list file gone there is nothing left to show, so the window goes back to the
    // current folder.
    case RemoveOutcome::ListDeleted: Dir1_Change(); return;
    case RemoveOutcome::Rewritten:
      RenderGrid();
      SetStatusPanel(2, FileListCountText(r.remaining));
      if (model_.RowCount() > 0) grid_->SetRow(1);
      return;
    case RemoveOutcome::WriteFailed:
      RenderGrid();
      MsgBox(SaveFailedText("The highlighted rows could not be removed from the list", *file), vbOKOnly | vbExclamation,
             "Warning:");
      return;
  }
}

void LoadWindow::pm_grid_DeSelect_Click() {
  try {
    selection_.DeselectCurrent(model_, grid_->Row(), grid_->RowSel());
    RefreshSelection();
  } catch (const VbError& e) {
    ReportUnexpectedError("LoadWindow: pm_grid_DeSelect_Click", e.number());
  }
}

void LoadWindow::pm_grid_SelectAll_Click() {
  try {
    const GridCursor c = selection_.SelectAll(model_, grid_->Row(), grid_->RowSel());
    RefreshSelection();
    // A row of 0 would put the cursor on the header and one past the end does not exist; in both
    // cases the cursor stays where it is.
    if (c.row > 0 && c.row < grid_->Rows()) grid_->SetRow(c.row);
  } catch (const VbError& e) {
    ReportUnexpectedError("LoadWindow: pm_grid_SelectAll_Click", e.number());
  }
}

void LoadWindow::pm_grid_DeSelectAll_Click() {
  try {
    const GridCursor c = selection_.DeselectAll(model_, grid_->Row(), grid_->RowSel());
    RefreshSelection();
    if (c.row > 0 && c.row < grid_->Rows()) grid_->SetRow(c.row);
  } catch (const VbError& e) {
    ReportUnexpectedError("LoadWindow: pm_grid_DeSelectAll_Click", e.number());
  }
}

// ---- drive and folder lists --------------------------------------------------------------

std::string LoadWindow::Drive1Drive() const {
  // With no entry chosen in the drive box, the drive is worked out from the folder on show.
  const int i = drive_->ListIndex();
  return i >= 0 ? drive_->List(i) : DriveOfFolder(dirPath_, drives_);
}

// The checks come before dirPath_ is changed, so when an error is raised the folder on show and
// its list stay as they were. Trailing separators are dropped while more than one character
// remains: "/data//" becomes "/data" and "/" stays "/".
void LoadWindow::SetDir1Path(const std::string& pathIn) {
  std::string path = pathIn;
  while (path.size() > 1 && path.back() == kPathSeparator) path.pop_back();
  std::error_code ec;
  if (path.empty() || !fs::is_directory(path, ec)) RaiseError(kErrPathNotFound);
  // A folder can exist and still refuse to be read; opening it once finds that out before anything
  // is changed.
  fs::directory_iterator probe(path, ec);
  if (ec) RaiseError(kErrPathNotFound);
  dirPath_ = path;
  FillDirList();
  const std::string drive = DriveOfFolder(dirPath_, drives_);
  if (drive != Drive1Drive()) {
    // Up only while this code, not the user, moves the drive box.
    syncingDrive_ = true;
    for (int i = 0; i < drive_->ListCount(); ++i)
      if (drive_->List(i) == drive) drive_->SetListIndex(i);
    syncingDrive_ = false;
  }
  driveShown_ = drive;
  // Must come last: it reads dirPath_ and the drive box to list the folder and to store it under
  // its drive. While listing is suspended it returns at once.
  Dir1_Change();
}

// Shows the path from the root down to the current folder, one indent step per level, then the
// sub-folders below it. For "/data/prices" the entries are "/", "data" and "prices", followed by
// what "prices" holds. dirEntries_ gets one path for each entry added, so an index in the list box
// is also an index there.
void LoadWindow::FillDirList() {
  fillingDir_ = true;
  dir_->Clear();
  dirEntries_.clear();
  std::vector<std::string> chain;
  for (fs::path p(dirPath_);; p = p.parent_path()) {
    chain.push_back(p.string());
    // The root is its own parent, which ends the climb; the count is a second stop.
    if (p == p.parent_path() || chain.size() > 256) break;
  }
  std::reverse(chain.begin(), chain.end());
  int depth = 0;
  for (const auto& c : chain) {
    const std::string name = c == "/" ? "/" : fs::path(c).filename().string();
    dir_->AddItem(std::string(static_cast<size_t>(depth) * 2, ' ') + (depth == 0 ? "" : "\xE2\x96\xB8 ") + name);
    dirEntries_.push_back(c);
    ++depth;
  }
  // Taken before the sub-folders are added, while the last entry is still the current folder.
  const int current = static_cast<int>(dirEntries_.size()) - 1;
  std::vector<std::string> subs;
  std::error_code ec;
  // The error-code forms do not throw for a folder that fails part-way: the loop ends and the
  // sub-folders found so far are shown. The cap applies before sorting, so beyond it the
  // directory's own order decides which are listed.
  for (fs::directory_iterator it(dirPath_, ec), end; !ec && it != end && subs.size() < kMaxDirEntries;
       it.increment(ec)) {
    std::error_code e2;
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    // A separate error code, so an entry whose type cannot be read is skipped without ending the
    // loop.
    if (it->is_directory(e2) && !e2) subs.push_back(name);
  }
  std::sort(subs.begin(), subs.end(), [](const std::string& a, const std::string& b) { return LCase(a) < LCase(b); });
  for (const auto& s : subs) {
    dir_->AddItem(std::string(static_cast<size_t>(depth) * 2, ' ') + "  " + s);
    dirEntries_.push_back(JoinPath(dirPath_, s));
  }
  dir_->SetListIndex(current);
  fillingDir_ = false;
}

// Falls back to the Samples folder under the program's folder after telling the user. If that
// fails too, the folder on show before the call stays.
void LoadWindow::ShowFolderOrSamples(const std::string& path) {
  try {
    SetDir1Path(path);
  } catch (const VbError&) {
    Beep();
    MsgBox(UCase(path) + " not accessable or changed.", vbOKOnly, "Disk Access Error");
    try {
      SetDir1Path(JoinPath(AppPath(), "Samples"));
    } catch (const VbError&) {
    }
  }
}

void LoadWindow::Dir1_Change() {
  // The search sets this flag so that moving through folders updates the folder list without
  // replacing the rows gathered.
  if (listingSuspended_) return;
  SetPointer(vbHourglass);
  try {
    ResetGrid();
    // Set before ClearButtonBorder below, which reads it to decide which button is drawn pressed.
    Globals::LoadListState = kListFolder;
    SetCaption("Open");
    tb_[1]->SetToolTipText(" Show Recently Opened ");
    DrawEdges(1, vb3DHighlight, vbButtonShadow);
    ClearButtonBorder();
    std::string folder = dirPath_;
    FileList list;
    LoadRoutines::LoadDIR(folder, list);
    // An empty folder leaves the header alone and does not touch the progress bar.
    if (list.RowCount() > 0) {
      SetStatusPanel(1, " Preparing Complete File List");
      status_->Refresh();
      SetProgressMax(list.RowCount());
      AppendRows(list, true);
      SetProgressValue(0);
    }
    try {
      // One folder is remembered per drive; Drive1_Change reads it back. A failed write does not
      // disturb the listing.
      Settings().SaveSetting("File", DrivePathKey(Drive1Drive()), dirPath_);
    } catch (const std::exception&) {
    }
    SetStatusPanel(1, "");
  } catch (const VbError& e) {
    // The failure may have come with the bar part-way, so it is emptied before the error is
    // reported.
    SetProgressValue(0);
    SetPointer(vbDefault);
    ReportUnexpectedError("LoadWindow: Dir1_Change", e.number());
    return;
  }
  SetPointer(vbDefault);
}

// Tries the folder last stored for the drive, then the drive itself, then Samples. A stored folder
// that has since vanished is passed over without a message; only failure of the drive itself is
// announced.
void LoadWindow::Drive1_Change() {
  Globals::LoadListState = kListFolder;
  SetCaption("Open");
  const std::string drive = Drive1Drive();
  std::string saved;
  try {
    saved = Settings().GetSetting("File", DrivePathKey(drive), "");
  } catch (const std::exception&) {
  }
  try {
    if (!saved.empty()) {
      try {
        SetDir1Path(saved);
        return;
      } catch (const VbError&) {
      }
    }
    SetDir1Path(drive);
  } catch (const VbError&) {
    Beep();
    MsgBox(UCase(drive) + " not accessable or changed.", vbOKOnly, "Disk Access Error");
    try {
      SetDir1Path(JoinPath(AppPath(), "Samples"));
    } catch (const VbError&) {
    }
  }
}

void LoadWindow::Command1_Click() {
  btnOpen_->SetFocus();
  Globals::LoadListState = kListFolder;
  SetCaption("Open");
  ResetGrid();
  // Shows the emptied grid at once, before the listing that may take a while.
  grid_->Refresh();
  Dir1_Change();
}

// ---- sub-folder search -------------------------------------------------------------------

class LoadWindow::SearchRun : public FolderSearchHooks {
 public:
  explicit SearchRun(LoadWindow& w) : w_(w) {}
  // Qualified to reach the free function; the bare name would be this method calling itself
  // without end.
  void DoEvents() override { vantaro::DoEvents(); }
  // Called for a folder the search has reached: shows its name, moves the folder list to it and
  // adds its files below the rows already gathered.
  void FolderFound(const std::string& sub) override {
    if (w_.status_->PanelText(1) != "Searching...") w_.SetStatusPanel(1, "Searching...");
    w_.SetStatusPanel(2, sub);
    w_.status_->Refresh();
    // Must be up before SetDir1Path, whose Dir1_Change would otherwise clear the gathered rows.
    // StartSearch lowers it at the end.
    w_.listingSuspended_ = true;
    w_.SetDir1Path(sub);
    std::string folder = sub;
    FileList list;
    LoadRoutines::LoadDIR(folder, list);
    w_.AppendRows(list, false);
    w_.grid_->Refresh();
    // Lets a click on button 4 come through during the run, which is how the search is told to
    // stop.
    vantaro::DoEvents();
  }
  // Folders that cannot be read are gathered: the search reports them once, at its end.
  void FolderFailed(const std::string& folder, int number) override { Failed(folder, number, false); }
  // Keeps only the first failure in full and counts the rest.
  void Failed(const std::string& folder, int number, bool pathRead) {
    if (failures_++ == 0) first_ = {folder, number, pathRead};
  }
  void ReportOnce() const {
    if (failures_ == 0) return;
    // A lone path-read failure gets its own notice. Otherwise the first folder is named and the
    // rest counted: with 3 failures the text ends in "and 2 more folder(s) could not be searched".
    if (first_.pathRead && failures_ == 1) {
      ShowPathReadError(first_.folder);
      return;
    }
    std::string text = ErrorDescription(first_.number) + ": " + first_.folder;
    if (failures_ > 1) text += " and " + std::to_string(failures_ - 1) + " more folder(s) could not be searched";
    ReportUnexpectedError("LoadWindow: GetAllFiles", first_.number, text);
  }

 private:
  struct Failure {
    std::string folder;
    int number = 0;
    bool pathRead = false;
  };
  LoadWindow& w_;
  int failures_ = 0;
  Failure first_;
};

// The replacement service refers to the local hooks object, so the earlier one must be back before
// this method is left, whether it returns or throws.
void LoadWindow::RunSearch(const std::string& folder) {
  SearchRun hooks(*this);
  // The folder notices of the list builders are gathered too, while the search runs.
  auto& services = AppServices();
  const auto showPathReadError = services.showPathReadError;
  services.showPathReadError = [&hooks](const std::string& f) { hooks.Failed(f, kErrPathFileAccess, true); };
  try {
    GetAllFiles(folder, LoadRoutines::Search, hooks);
  } catch (...) {
    AppServices().showPathReadError = showPathReadError;
    throw;
  }
  AppServices().showPathReadError = showPathReadError;
  hooks.ReportOnce();
}

void LoadWindow::StartSearch() {
  // While this is 1, OpenTB_Click turns away every button but 4, which keeps a second list from
  // being loaded into the running search.
  LoadRoutines::Search.running = 1;
  exit_.SearchStarted();
  // The search moves dirPath_ from folder to folder, so the starting point is kept to return to.
  const std::string remembered = dirPath_;
  ResetGrid();
  Globals::LoadListState = kListSearch;
  SetCaption(ListCaption(kListSearch, "", true));
  RunSearch(remembered);
  SetStatusPanel(1, "");
  SetCaption(ListCaption(kListSearch, "", false));
  SetPointer(vbDefault);
  SetStatusPanel(2, FileListCountText(model_.RowCount()));
  // Going back to the starting folder must not list it, or the search result would be replaced.
  // Raised here too because a search that found no folder has not raised it.
  listingSuspended_ = true;
  try {
    SetDir1Path(remembered);
  } catch (const VbError&) {
  }
  listingSuspended_ = false;
  LoadRoutines::Search.running = 0;
  LoadRoutines::Search.abort = 0;
  // Closing comes last, after the search flags are reset, so the window does not go away under a
  // running search.
  if (exit_.RunFinished()) CloseWindow();
}

// ---- tool bar ----------------------------------------------------------------------------

void LoadWindow::DrawEdges(int index, OleColor topLeft, OleColor bottomRight) {
  PictureBox* b = tb_[static_cast<size_t>(index)];
  if (!b) return;
  const double w = b->ScaleWidth(), h = b->ScaleHeight();
  // The size of one pixel in the box's own units, which keeps the far edges inside: with a width
  // of 20 and a pixel of 1, the right edge is drawn at 19.
  const double px = b->PixelWidth(), py = b->PixelHeight();
  b->Line(0, 0, w - px, 0, ButtonColor(topLeft));
  b->Line(0, 0, 0, h - py, ButtonColor(topLeft));
  b->Line(0, h - py, w, h - py, ButtonColor(bottomRight));
  b->Line(w - px, 0, w - px, h, ButtonColor(bottomRight));
}

void LoadWindow::DrawToolPicture(int index) {
  PictureBox& b = *tb_[static_cast<size_t>(index)];
  b.SetScaleMode(vbPixels);
  b.SetBackColor(vbButtonFace);
  b.Cls();
  const OleColor folderFill = RGB(240, 200, 80), folderLine = RGB(150, 110, 20);
  // Draws the folder shared by several pictures, offset by x and y. For folder(2, 5) the body runs
  // from (2, 8) to (14, 16) and the tab sits above it from (2, 6).
  auto folder = [&](double x, double y) {
    b.Line(x, y + 3, x + 12, y + 11, folderFill, LineKind::BoxFill);
    b.Line(x, y + 1, x + 5, y + 3, folderFill, LineKind::BoxFill);
    b.Line(x, y + 3, x + 12, y + 11, folderLine, LineKind::Box);
    b.Line(x, y + 1, x + 5, y + 1, folderLine);
    b.Line(x + 5, y + 1, x + 6, y + 3, folderLine);
  };
  switch (index) {
    case 1:  // recently opened: a clock
      b.SetFillStyle(vbFSSolid);
      b.SetFillColor(vbWhite);
      b.Circle(9, 9, 7, RGB(30, 60, 140));
      b.SetFillStyle(vbFSTransparent);
      b.Line(9, 9, 9, 4, vbBlack);
      b.Line(9, 9, 12, 11, vbBlack);
      break;
    case 2:  // favourites: a folder with a star
      folder(3, 4);
      b.Line(8, 7, 10, 13, RGB(200, 40, 40));
      b.Line(10, 13, 6, 9, RGB(200, 40, 40));
      b.Line(6, 9, 12, 9, RGB(200, 40, 40));
      b.Line(12, 9, 7, 13, RGB(200, 40, 40));
      b.Line(7, 13, 9, 7, RGB(200, 40, 40));
      break;
    case 3:  // add to favourites: a folder and a plus
      folder(2, 5);
      b.Line(10, 12, 17, 14, RGB(0, 140, 0), LineKind::BoxFill);
      b.Line(12, 10, 15, 17, RGB(0, 140, 0), LineKind::BoxFill);
      break;
    case 4:  // search sub-folders: a magnifier
      b.SetDrawWidth(2);
      b.Circle(8, 8, 5, RGB(30, 60, 140));
      b.Line(12, 12, 17, 17, RGB(90, 60, 30));
      // Back to 1, because DrawEdges later draws on the same box and would get thick borders.
      b.SetDrawWidth(1);
      break;
    case 5:  // new folder: a folder with a spark
      folder(2, 5);
      b.Line(14, 1, 14, 8, RGB(220, 160, 0));
      b.Line(11, 4, 18, 4, RGB(220, 160, 0));
      b.Line(12, 2, 17, 7, RGB(220, 160, 0));
      b.Line(16, 2, 11, 7, RGB(220, 160, 0));
      break;
    case 6:  // rename: a folder with a pencil
      folder(2, 5);
      b.SetDrawWidth(2);
      b.Line(9, 16, 17, 8, RGB(40, 80, 160));
      b.SetDrawWidth(1);
      b.Line(8, 17, 10, 15, vbBlack);
      break;
    case 7:  // delete: a folder with a cross
      folder(2, 5);
      b.SetDrawWidth(2);
      b.Line(10, 10, 16, 16, RGB(200, 0, 0));
      b.Line(16, 10, 10, 16, RGB(200, 0, 0));
      b.SetDrawWidth(1);
      break;
    default: break;
  }
}

// Redraws all seven buttons from the list state: the one whose list is on show is pressed in, the
// others lose their edges.
void LoadWindow::ClearButtonBorder() {
  const int active = ActiveListButton(static_cast<ListState>(Globals::LoadListState));
  for (int i = 1; i <= 7; ++i) {
    if (i == active) DrawEdges(i, vbButtonShadow, vb3DHighlight);
    else DrawEdges(i, vbButtonFace, vbButtonFace);
  }
  borderedButton_ = 0;
}

void LoadWindow::DrawButtonBorder(int index) {
  if (index < 1 || index > 7) return;
  // The button of the list on show keeps its pressed look, and a border already drawn is not drawn
  // again.
  if (index == ActiveListButton(static_cast<ListState>(Globals::LoadListState)) || index == borderedButton_) return;
  DrawEdges(index, vb3DHighlight, vbButtonShadow);
  borderedButton_ = index;
}

void LoadWindow::OpenTB_MouseDown(int index, int, int, double, double) {
  if (index >= 1 && index <= 7) DrawEdges(index, vbButtonShadow, vb3DHighlight);
}

void LoadWindow::OpenTB_MouseMove(int index, int button, int, double, double) {
  // While the left button is held, the pressed edges from OpenTB_MouseDown are left alone.
  if (button & vbLeftButton) return;
  if (borderedButton_ != 0) ClearButtonBorder();
  DrawButtonBorder(index);
}

void LoadWindow::ShowListFile(const std::string& path) {
  ListReadResult read = ReadListFile(path);
  // Kept for pm_grid_Delete_Click, which refuses to rewrite a list that was read only in part.
  listWhole_ = read.Whole();
  ResetGrid();
  for (auto& row : read.rows) model_.AddRow(std::move(row));
  RenderGrid();
  SetStatusPanel(2, FileListCountText(model_.RowCount()));
  if (const std::string notice = ListReadNotice(path, read); !notice.empty()) {
    MsgBox(notice, vbOKOnly | vbExclamation, "Warning:");
    // The notice has already told the user, so no error is raised on top of it.
    if (read.tooBig) return;
  }
  // Raised only after the grid is filled, so the rows that could be read are on view when the
  // caller reports the error.
  if (!read.readable) RaiseError(kErrPathFileAccess);
  if (read.incomplete) RaiseError(kErrInputPastEnd);
}

// Entries keep the order of the favourites, so a box index is also an index into Folders(). The
// flag is up while the box is refilled by code.
void LoadWindow::SyncFavoritesBox() {
  syncingFavorites_ = true;
  favBox_->Clear();
  for (int i = 0; i < favorites_.Count(); ++i) {
    favBox_->AddItem(favorites_.Folders()[static_cast<size_t>(i)].name);
    favBox_->SetItemData(i, favorites_.Folders()[static_cast<size_t>(i)].number);
  }
  favBox_->SetListIndex(favorites_.SelectedIndex());
  syncingFavorites_ = false;
}

void LoadWindow::SetFavoriteTips() {
  const FavoritesFolders::Tips t = favorites_.ToolTips();
  tb_[2]->SetToolTipText(t.look);
  tb_[3]->SetToolTipText(t.add);
  tb_[6]->SetToolTipText(t.rename);
  tb_[7]->SetToolTipText(t.remove);
}

void LoadWindow::CMOFavorites_Click() {
  // Button 2 is a toggle and would leave the favourites if they were already on show. Setting the
  // state back first makes it read the newly chosen folder's list instead.
  if (Globals::LoadListState == kListFavorites) Globals::LoadListState = kListFolder;
  else DrawEdges(2, vbButtonShadow, vb3DHighlight);
  OpenTB_Click(2);
  SetFavoriteTips();
}

void LoadWindow::OpenTB_Click(int index) {
  // During a search only button 4 gets through, as the means to stop it.
  if (LoadRoutines::Search.running == 1 && index != 4) return;
  const bool tour = LoadWindowNeighbours().tourActive && LoadWindowNeighbours().tourActive();
  try {
    switch (index) {
      case 1:
        SetPointer(vbHourglass);
        if (Globals::LoadListState == kListRecent) {
          btnOpen_->SetFocus();
          Globals::LoadListState = kListFolder;
          DrawEdges(1, vb3DHighlight, vbButtonShadow);
          SetCaption("Open");
          ResetGrid();
          Dir1_Change();
        } else {
          // At set-up the window is not on the screen yet and nothing can take the focus.
          try {
            btnOpen_->SetFocus();
          } catch (const VbError&) {
          }
          ShowListFile(ListFilePath(kRecentListFile));
          // The state and caption change only after the list has loaded; an error in ShowListFile
          // skips them.
          Globals::LoadListState = kListRecent;
          SetCaption(ListCaption(kListRecent, "", false));
          ClearButtonBorder();
        }
        break;
      case 2:
        SetPointer(vbHourglass);
        if (Globals::LoadListState == kListFavorites) {
          btnOpen_->SetFocus();
          Globals::LoadListState = kListFolder;
          DrawEdges(2, vb3DHighlight, vbButtonShadow);
          SetCaption("Open");
          ResetGrid();
          Dir1_Change();
        } else {
          // Comes first, so that a folder is selected before its list file is asked for.
          favorites_.EnsureSelected();
          ShowListFile(favorites_.SelectedListFile());
          Globals::LoadListState = kListFavorites;
          SetCaption(ListCaption(kListFavorites, favorites_.SelectedName(), false));
          ClearButtonBorder();
        }
        break;
      case 3:
        if (Globals::LoadListState == kListFavorites) {
          MsgBox("Cannot add a file in Favorites List to Favorites List.", vbOKOnly, "Warning:");
          return;
        }
        SetPointer(vbHourglass);
        favorites_.AddHighlightedRows(model_);
        RefreshSelection();
        break;
      case 4:
        // Button 4 has three meanings: with a finished search on show it goes back to the folder,
        // during a search it asks for a stop, and otherwise it starts one.
        if (Globals::LoadListState == kListSearch && LoadRoutines::Search.running != 1) {
          btnOpen_->SetFocus();
          Globals::LoadListState = kListFolder;
          DrawEdges(4, vb3DHighlight, vbButtonShadow);
          SetCaption("Open");
          ResetGrid();
          Dir1_Change();
          break;
        }
        SetPointer(vbHourglass);
        if (LoadRoutines::Search.running == 1) {
          LoadRoutines::Search.abort = 1;
          // The search is still running further up the call stack; this call only leaves the
          // request, and StartSearch restores the pointer when it ends.
          return;
        }
        ClearButtonBorder();
        StartSearch();
        // The state is the search list by now, so this draws button 4 pressed in.
        ClearButtonBorder();
        break;
      case 5:
        if (ShowNewFavorites(favorites_, tour, form_.get())) {
          SyncFavoritesBox();
          // Shows the list of the folder now selected, even if another favourites list was on
          // show.
          CMOFavorites_Click();
        }
        ClearButtonBorder();
        break;
      case 6:
        if (ShowEditFavorites(favorites_, tour, form_.get())) {
          SyncFavoritesBox();
          SetFavoriteTips();
          // The folder on show is the one renamed: its caption names it anew.
          if (Globals::LoadListState == kListFavorites)
            SetCaption(ListCaption(kListFavorites, favorites_.SelectedName(), false));
        }
        ClearButtonBorder();
        break;
      case 7:
        if (favorites_.DeleteSelected()) {
          SyncFavoritesBox();
          CMOFavorites_Click();
        }
        ClearButtonBorder();
        break;
      default: return;
    }
    // A freshly loaded list comes in its own order, so the stored sort is applied to it again. The
    // branches that return early skip this.
    RestoreGridSort();
    SetPointer(vbDefault);
  } catch (const VbError& e) {
    SetPointer(vbDefault);
    ReportUnexpectedError("LoadWindow: OpenTB_Click", e.number());
  }
}

}  // namespace vantaro
