/*
 * Runs the modal favourites window from its placing on the screen to the saving of its settings.
 * ShowNextFavorite builds the form, has Form_Load fill the folders and then the entries, and
 * blocks until the window closes. The item data of a list entry holds the 1-based number of its
 * row in the folder file, and List1_DblClick uses it to fetch that row afresh. Moves and sorts go
 * to the file first and reach the list box once that has succeeded. Meanwhile listBusy_ turns away
 * further moves, and listWhole_ bars reordering after a partial read.
 */
#include "selection/window/next_favorite.h"

#include <algorithm>

#include "chart/chart_registry.h"
#include "chart/chart_window.h"
#include "common/files.h"
#include "common/services.h"
#include "common/settings.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "engine/broker/broker_window.h"
#include "engine/broker/tool_window_host.h"
#include "selection/grid_model.h"
#include "selection/list_files.h"
#include "selection/next_favorite_list.h"

namespace vantaro {

namespace {

constexpr double kDesignWidth = 2724, kDesignHeight = 2520;

// Chart.LoadOver(PassPPV) on the active chart.
void ActiveLoadOver(const PPV& pass) {
  Chart* c = ActiveChart();
  // With no active chart the request is dropped without an error, and List1_DblClick goes on to
  // close the window as after a load.
  if (!c) return;
  Chart::Use hold(*c);
  c->LoadOver(pass);
}

double ReadTwips(const char* key, double fallback) {
  const double v = ValOrZero(Settings().GetSetting("CHTProperties", key, FormatNumber(fallback)));
  // A setting that comes out as zero or below gives way to the fallback, so a stored 0 cannot
  // produce a window without width or height.
  return v > 0 ? v : fallback;
}

// A setting that cannot be written is given up silently: closing the window or finishing a move
// must not fail because of it.
void Save(const char* section, const char* key, const std::string& value) {
  try {
    Settings().SaveSetting(section, key, value);
  } catch (const std::exception&) {
  }
}

}  // namespace

double NextFavoriteWindowWidth() { return ReadTwips("NextFavoriteWindowWidth", 1500); }
double NextFavoriteWindowHeight() { return ReadTwips("NextFavoriteWindowHeight", 2000); }

NextFavorite::NextFavorite() : form_(std::make_unique<Form>("NextFavorite")) { Build(); }
NextFavorite::~NextFavorite() = default;

// The handlers capture this, and the plain pointers to the controls point into what form_ holds,
// so they are good for as long as form_ lives.
void NextFavorite::Build() {
  Form& f = *form_;
  f.SetCaption("Next Favorite");
  f.SetBorderStyle(5);
  f.Move(0, 0, kDesignWidth, kDesignHeight);
  f.KeyPreview = true;
  const std::string icon = JoinPath(AppPath(), "VQ.ico");
  if (FileExists(icon)) f.SetIcon(icon);
  folders_ = &f.Add<ComboBox>(nullptr, "CMOFavorites", -1, 2);
  folders_->Move(0, 0, 2715, 288);
  folders_->onClick = [this] {
    // Filling the combo box can raise a click of its own; filling_ keeps that from reading a
    // folder file before the folder list is complete.
    if (!filling_) CMOFavorites_Click();
  };
  list_ = &f.Add<ListBox>(nullptr, "List1");
  list_->Move(0, 360, 2715, 1392);
  list_->onDblClick = [this] { List1_DblClick(); };
  list_->onKeyDown = [this](int& key, int shift) { List1_KeyDown(key, shift); };
  list_->onKeyPress = [this](int& key) { List1_KeyPress(key); };
  timer_ = &f.AddTimer("Timer1", 0, false);
  timer_->onTimer = [this] { Timer1_Timer(); };
  MenuItem& order = f.AddMenu("MnuOrder", "Change Order");
  order.Add("MnuMoveUp", "Move &Up in List  Ctrl+UpArrow").onClick = [this] { MnuMoveUp_Click(); };
  order.Add("MnuMoveDown", "Move &Down in List  Ctrl+DnArrow").onClick = [this] { MnuMoveDown_Click(); };
  order.Add("mnuSortA", "Sort Ascending").onClick = [this] { mnuSortA_Click(); };
  order.Add("mnuSortD", "Sort Descending").onClick = [this] { mnuSortD_Click(); };
  f.onKeyPress = [this](int& key) { Form_KeyPress(key); };
  // Attached after the controls exist, because Form_Resize uses folders_ and list_ without a null
  // check.
  f.onResize = [this] { Form_Resize(); };
  f.onUnload = [this](int&) { Form_Unload(); };
}

std::string NextFavorite::FolderFile() const {
  const int i = folders_->ListIndex();
  // The file is chosen by the number stored with the folder, not by its place in the drop-down;
  // with nothing selected, number 0 is used.
  const int n = i >= 0 ? folders_->ItemData(i) : 0;
  return ListFilePath(FavoritesListName(n));
}

// The order matters: FillListBox needs the folder selected by LoadFavoritesFolders, and the saved
// entry can be selected only when the list has its entries.
void NextFavorite::Form_Load() {
  listBusy_ = false;
  LoadFavoritesFolders();
  FillListBox();
  const double saved = ValOrZero(Settings().GetSetting("File", "FavoriteListIndex", "-1"));
  // With 5 entries, saved values 0 to 4 are taken; 5, or the default -1, leaves the list without a
  // selection.
  if (saved >= 0 && saved < list_->ListCount()) list_->SetListIndex(static_cast<int>(saved));
  timer_->SetInterval(10);
  timer_->SetEnabled(true);
}

void NextFavorite::LoadFavoritesFolders() {
  const NextFavoriteFolders f =
      LoadNextFavoriteFolders(ListFilePath(kFavoritesFoldersFile), Settings().GetSetting("File", "Favorite", "0"));
  filling_ = true;
  folders_->Clear();
  for (const auto& folder : f.folders) {
    folders_->AddItem(folder.name);
    folders_->SetItemData(folders_->ListCount() - 1, folder.number);
  }
  folders_->SetListIndex(f.selected);
  filling_ = false;
}

void NextFavorite::CMOFavorites_Click() { FillListBox(); }

void NextFavorite::FillListBox() {
  list_->Clear();
  const std::string file = FolderFile();
  const ListReadResult read = ReadNextFavoriteEntries(file);
  // Taken anew with each folder, so one partly read file does not bar reordering in the next one.
  listWhole_ = read.Whole();
  int line = 1;
  for (const GridRow& row : read.rows) {
    list_->AddItem(row[kColSecurity]);
    // The third row gets item data 3, which List1_DblClick turns back into index 2 of the rows.
    list_->SetItemData(list_->ListCount() - 1, line++);
  }
  if (const std::string notice = ListReadNotice(file, read); !notice.empty()) {
    SetPointer(vbDefault);
    MsgBox(notice, vbOKOnly | vbExclamation, "Warning:");
    // The notice has already told the user about a file that is too big, so the error report below
    // is passed over.
    if (read.tooBig) return;
  }
  if (!read.readable || read.incomplete) {
    SetPointer(vbDefault);
    ReportUnexpectedError("NextFavorite: FillListBox", read.readable ? kErrInputPastEnd : kErrPathFileAccess);
  }
}

void NextFavorite::Form_Resize() {
  try {
    Form& f = *form_;
    const double minHeight = 3 * folders_->Height();
    // Three combo box heights are the least: at 288 twips that is 864, which leaves the list 864 -
    // 288 - 350 = 226 twips.
    if (minHeight > f.Height()) f.SetHeight(minHeight);
    if (f.Width() < 500) f.SetWidth(500);
    folders_->SetWidth(f.Width() - 100);
    list_->SetWidth(f.Width() - 100);
    const double h = f.Height() - folders_->Height() - 350;
    if (h > 0) list_->SetHeight(h);
  } catch (const VbError&) {
  }
}

void NextFavorite::Form_Unload() {
  // Reached from Close, from the form's own unload and from the end of ShowNextFavorite; the flag
  // lets the first call save and turns the later ones into no-ops.
  if (closed_) return;
  closed_ = true;
  timer_->SetEnabled(false);
  Save("CHTProperties", "NextFavoriteWindowHeight", FormatNumber(form_->Height()));
  Save("CHTProperties", "NextFavoriteWindowWidth", FormatNumber(form_->Width()));
  Save("File", "Favorite", std::to_string(folders_->ListIndex()));
  Save("File", "FavoriteListIndex", std::to_string(list_->ListIndex()));
}

void NextFavorite::Close() {
  // Saving comes before hiding, while the size and both selections still stand as the user left
  // them.
  Form_Unload();
  form_->Hide();
}

void NextFavorite::Form_KeyPress(int& keyAscii) {
  if (keyAscii == 27) {
    // Escape is cleared before closing so that the key is not handled a second time by the control
    // that has the focus.
    keyAscii = 0;
    Close();
  }
}

// Fires once, shortly after Form_Load: the focus can go to the list only when the form is showing,
// and Form_Load runs before that. A refused focus is ignored.
void NextFavorite::Timer1_Timer() {
  timer_->SetEnabled(false);
  try {
    list_->SetFocus();
  } catch (const VbError&) {
  }
}

void NextFavorite::List1_KeyDown(int& keyCode, int shift) {
  switch (NextFavoriteListKey(keyCode, shift, listBusy_)) {
    case ListKeyAction::Swallow: keyCode = 0; break;
    // The key is rewritten to the plain arrow, and the list box then moves the selection itself.
    case ListKeyAction::SelectUp: keyCode = 38; break;
    case ListKeyAction::SelectDown: keyCode = 40; break;
    case ListKeyAction::MoveUp:
      // Zeroed before the move, since the list box would otherwise also act on the arrow and shift
      // the selection Move has just set.
      keyCode = 0;
      MnuMoveUp_Click();
      break;
    case ListKeyAction::MoveDown:
      keyCode = 0;
      MnuMoveDown_Click();
      break;
    case ListKeyAction::None: break;
  }
}

void NextFavorite::List1_KeyPress(int& keyAscii) {
  if (listBusy_) keyAscii = 0;
  else if (keyAscii == 13) List1_DblClick();
}

void NextFavorite::List1_DblClick() {
  if (list_->ListCount() == 0) return;
  // Enter can arrive with no entry selected; the first one is then used.
  if (list_->ListIndex() < 0) list_->SetListIndex(0);
  const int k = list_->ItemData(list_->ListIndex());
  const ListReadResult read = ReadNextFavoriteEntries(FolderFile());
  // The file is read again here and may have fewer rows than when the list was filled. Such an
  // entry is reported and the window stays open for another choice.
  if (k < 1 || k > static_cast<int>(read.rows.size())) {
    ReportUnexpectedError("NextFavorite: List1_DblClick", kErrInputPastEnd);
    return;
  }
  const PPV pass = NextFavoriteReloadRequest(read.rows[static_cast<size_t>(k - 1)]);
  SetPointer(vbHourglass);
  try {
    ActiveLoadOver(pass);
  } catch (const VbError& e) {
    // A failed load is reported but does not stop the steps below: the pointer is restored and the
    // window closes all the same.
    ReportUnexpectedError("Chart: LoadOver", e.number());
  }
  if (BrokerWindowOpenFlag()) {
    try {
      BrokerWindow::Get().SetText("");
      BrokerWindow::Get().SetCaption(kBrokerWindowCaption);
    } catch (const VbError&) {
    }
  }
  SetPointer(vbDefault);
  Close();
}

void NextFavorite::Move(bool up) {
  if (listBusy_) return;
  const int count = list_->ListCount();
  const int i = list_->ListIndex();
  // Of 4 entries, index 0 cannot go up and index 3 cannot go down; a list of one entry, or no
  // selection, also ends here.
  if (count <= 1 || i < 0 || (up ? i <= 0 : i >= count - 1)) return;
  // The entries shown would no longer stand on the lines they came from.
  if (!listWhole_) {
    MsgBox(FolderNotReorderedText(), vbOKOnly | vbExclamation, "Warning:");
    return;
  }
  listBusy_ = true;
  SetPointer(vbHourglass);
  std::vector<std::string> names;
  for (int k = 0; k < count; ++k) names.push_back(list_->List(k));
  // On success names comes back in the new order. Moving B up in A, B, C gives B, A, C, with i = 1
  // and j = 0.
  const MoveOutcome r = MoveFolderEntry(FolderFile(), names, i, up);
  if (r == MoveOutcome::Moved) {
    const int j = up ? i - 1 : i + 1;
    // The texts change places; the item data stay with their places.
    const int dataI = list_->ItemData(i), dataJ = list_->ItemData(j);
    // Each place is replaced by removing and inserting at the same index, so the other index stays
    // valid between the two steps. Place 1 keeps number 1 and now shows the entry that the file
    // has there.
    list_->RemoveItem(i);
    list_->AddItem(names[static_cast<size_t>(i)], i);
    list_->SetItemData(i, dataI);
    list_->RemoveItem(j);
    list_->AddItem(names[static_cast<size_t>(j)], j);
    list_->SetItemData(j, dataJ);
    Save("File", "FavoriteListIndex", std::to_string(j));
    list_->SetListIndex(j);
  }
  listBusy_ = false;
  SetPointer(vbDefault);
  // Reported after the busy flag and pointer are reset, so the window is usable again once the
  // message is gone. The list was not touched and still shows the old order.
  if (r == MoveOutcome::Failed)
    ReportUnexpectedError(up ? "NextFavorites: Moveup " : "NextFavorites: MnuMoveDown_Click", kErrPathFileAccess);
}

std::string NextFavorite::FolderNotReorderedText() const {
  return "The favorites folder file " + FolderFile() +
         " was not read whole, so its entries are not moved or sorted: the lines not shown would end up out of "
         "place. The file was left as it is.";
}

void NextFavorite::MnuMoveUp_Click() { Move(true); }
void NextFavorite::MnuMoveDown_Click() { Move(false); }

void NextFavorite::Sort(bool ascending) {
  if (listBusy_) return;
  const int count = list_->ListCount();
  if (count <= 1) return;
  if (!listWhole_) {
    MsgBox(FolderNotReorderedText(), vbOKOnly | vbExclamation, "Warning:");
    return;
  }
  listBusy_ = true;
  SetPointer(vbHourglass);
  // Hidden while it is emptied and refilled; it is shown again below whether or not the sort
  // succeeded.
  list_->SetVisible(false);
  std::vector<std::string> names;
  for (int k = 0; k < count; ++k) names.push_back(list_->List(k));
  const MoveOutcome r = SortFolderEntries(FolderFile(), names, ascending);
  if (r == MoveOutcome::Moved) {
    // The row numbers are saved before Clear and put back by place: the file is sorted too, so
    // place k must still point to row k + 1.
    std::vector<int> data;
    for (int k = 0; k < count; ++k) data.push_back(list_->ItemData(k));
    list_->Clear();
    for (int k = 0; k < count; ++k) {
      list_->AddItem(names[static_cast<size_t>(k)]);
      list_->SetItemData(k, data[static_cast<size_t>(k)]);
    }
    Save("File", "FavoriteListIndex", "0");
    list_->SetListIndex(0);
  }
  listBusy_ = false;
  SetPointer(vbDefault);
  list_->SetVisible(true);
  if (r == MoveOutcome::Failed)
    ReportUnexpectedError(ascending ? "NextFavorites: mnuSortA_Click" : "NextFavorites: mnuSortD_Click",
                          kErrPathFileAccess);
}

void NextFavorite::mnuSortA_Click() { Sort(true); }
void NextFavorite::mnuSortD_Click() { Sort(false); }

void NextFavorite::SetPointer(int pointer) { form_->SetMousePointer(pointer); }

void InstallNextFavorite() {
  // The frame is asked for at each showing, not at installation, so this may run before a frame
  // exists; without one the window has no owner.
  Chart::showNextFavorite = [](Chart&, double left, double top, double width, double height) {
    ShowNextFavorite(ChartEnv().frame ? ChartEnv().frame() : nullptr, left, top, width, height);
  };
}

void ShowNextFavorite(Form* owner, double left, double top, double width, double height) {
  NextFavorite w;
  Form& f = w.form();
  // The saved size (by default 1500 by 2000 twips) is too small for this platform's font: the
  // window is at least its design size, and it stays on the screen, frame and all, below the
  // chart's corner.
  width = std::max(width, kDesignWidth);
  height = std::max(height, kDesignHeight);
  // The outer max wins, so a window wider than the screen starts at 0. On a screen 15000 wide, a
  // left of 14000 with width 2724 becomes 12276.
  left = std::max(0.0, std::min(left, ScreenWidth() - width));
  top = std::max(0.0, std::min(top, ScreenHeight() - height));
  f.Move(left, top, width, height);
  f.KeepOnScreen();
  if (owner) f.SetOwner(owner);
  // Loaded before the modal Show, which does not return until the window has closed.
  w.Form_Load();
  f.Show(true);
  w.Form_Unload();  // the close box: the settings are saved as on any closing
}

}  // namespace vantaro
