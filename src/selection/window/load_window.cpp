// LoadWindow: building the controls, the set-up, the load options, opening, the exit
// button and closing, and the hooks the loaders write through.
#include "selection/window/load_window.h"

#include <chrono>
#include <ctime>
#include <utility>

#include "chart/chart_registry.h"
#include "chart/chart_window.h"
#include "chart/core/chart_counters.h"
#include "common/files.h"
#include "common/services.h"
#include "common/settings.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "data/ascii_layouts.h"
#include "data/load_routines.h"
#include "data/source_table.h"
#include "data/tc2000_object.h"
#include "data/ts_option.h"
#include "platform/dialogs.h"
#include "platform/handler_trap.h"
#include "platform/system.h"
#include "common/drives.h"
#include "selection/window/small_dialogs.h"

namespace vantaro {

// The table is built on first use and lives until the program ends, so start-up code can fill it
// before any window exists. A link left empty is tested before use and gives a fallback or a
// disabled button.
LoadWindowLinks& LoadWindowNeighbours() {
  static LoadWindowLinks links;
  return links;
}

namespace {

constexpr double kWindowWidth = 11400, kWindowHeight = 7800;

// Never destroyed at exit: the toolkit is gone by then, so only Destroy deletes it.
LoadWindow*& TheWindow() {
  // Returned by reference, so that Instance can store the new window through it and Destroy can
  // null it. There is one slot, hence at most one Open window at a time.
  static LoadWindow* w = nullptr;
  return w;
}

// The loaders' view of the Open window; the TradeStation dialog works without the window.
class WindowHooks : public LoadWindowHooks {
 public:
  // The window is looked up again at each call and never created here: progress or status reported
  // while no Open window exists is dropped.
  void SetProgressMax(int32_t max) override {
    if (auto* w = LoadWindow::IfCreated()) w->SetProgressMax(max);
  }
  void SetProgressValue(int32_t value) override {
    if (auto* w = LoadWindow::IfCreated()) w->SetProgressValue(value);
  }
  void SetStatusPanel(int panel, const std::string& text) override {
    if (auto* w = LoadWindow::IfCreated()) w->SetStatusPanel(panel, text);
  }
  void RefreshStatus() override {
    if (auto* w = LoadWindow::IfCreated()) w->RefreshStatusBar();
  }
  // Acts on the screen's pointer and not on the form's, so it works with or without the window.
  void ResetScreenPointer() override { SetScreenMousePointer(vbDefault); }
  // An empty path tells the caller that there is no Open window to take a folder from.
  std::string FolderListPath() override {
    auto* w = LoadWindow::IfCreated();
    return w ? w->Dir1Path() : std::string();
  }
  // Entry 1 is preselected when ODMVersion is 40, entry 0 for any other value. The form becomes
  // the dialog's owner only while it is shown; a window created but closed gives no owner.
  int ShowTSOption() override {
    auto* w = LoadWindow::IfCreated();
    const int selected = LoadRoutines::ODMVersion == 40 ? 1 : 0;
    return ShowTSOptionWindow(selected, w && w->Shown() ? &w->form() : nullptr);
  }
};

std::string SamplesFolder() { return JoinPath(AppPath(), "Samples"); }

}  // namespace

// The hook object is static because SetLoadUi is handed its address, which has to outlive the
// loads. Calling this again only sets the same pointer and an equal status callback, so both
// Instance and ShowTSOptionDialog may call it.
void InstallLoadWindowHooks() {
  static WindowHooks hooks;
  SetLoadUi(&hooks);
  ChartEnv().setOpenWindowStatus = [](const std::string& text) {
    if (auto* w = LoadWindow::IfCreated()) w->SetStatusPanel(1, text);
  };
}

// Creates the window on first use. The hooks go in first, but the pointer is stored only after the
// constructor returns, so a hook called during Build still finds no window and does nothing.
LoadWindow& LoadWindow::Instance() {
  auto& w = TheWindow();
  if (!w) {
    InstallLoadWindowHooks();
    w = new LoadWindow();
  }
  return *w;
}
LoadWindow* LoadWindow::IfCreated() { return TheWindow(); }
// Safe to repeat, since deleting null does nothing. The pointer is nulled so that IfCreated
// reports no window and the next Instance builds a new one.
void LoadWindow::Destroy() {
  delete TheWindow();
  TheWindow() = nullptr;
}

// Builds the controls only. Settings, lists and grid contents are read by Form_Load at the first
// Show, and again after each close.
LoadWindow::LoadWindow() : form_(std::make_unique<Form>("LoadWindow")) { Build(); }
LoadWindow::~LoadWindow() = default;

// A linked `today` replaces the clock for the whole window, including the defaults in the saved
// options. Otherwise the local date is used: tm_year counts from 1900 and tm_mon from 0, so 124
// and 0 become year 2024, month 1.
double LoadWindow::Today() const {
  if (LoadWindowNeighbours().today) return LoadWindowNeighbours().today();
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return DateSerial(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

// ---- building ------------------------------------------------------------------------

void LoadWindow::Build() {
  Form& f = *form_;
  f.SetCaption("Open");
  f.SetBorderStyle(1);
  // Wider and taller than drawn for the classic 8-point font: this platform's fonts and
  // calendars need the room.
  f.Move(0, 0, kWindowWidth, kWindowHeight);
  f.KeyPreview = false;
  // Each close request is cancelled here and BtnExit_Click decides what follows. CloseWindow takes
  // this handler off around its own Unload, which would otherwise be cancelled as well.
  f.onQueryUnload = [this](int& cancel, int) {
    // The close box asks as "&Done" does: never while work runs inside the window.
    cancel = 1;
    BtnExit_Click();
  };
  // The pointer over the bare form has left the tool buttons, so the border of the last one goes.
  // Tool buttons are numbered from 1, which leaves 0 to mean that none is bordered.
  f.onMouseMove = [this](const MouseArgs&) {
    if (borderedButton_ != 0) ClearButtonBorder();
  };

  BuildToolBar();

  grid_ = &f.Add<Grid>(nullptr, "Grid1");
  grid_->Move(60, 540, 11160, 2640);
  grid_->SetFixedRows(1);
  grid_->SetFixedCols(0);
  grid_->SetCols(kGridColumns);
  grid_->SetRows(1);
  grid_->SetSelectionMode(Grid::flexSelectionByRow);
  // The press is only stored here. If it is still pending when the button comes up, onMouseUp runs
  // Grid1_MouseDown with these stored arguments first, so press handling comes before release
  // handling.
  grid_->onMouseDown = [this](const MouseArgs& a) {
    pendingPress_ = a;
    pressPending_ = true;
  };
  grid_->onSelChange = [this] { GridPressed(); };
  grid_->onMouseUp = [this](const MouseArgs& a) {
    if (pressPending_) {
      // Cleared before the call, so that an event raised from inside Grid1_MouseDown does not find
      // the same press still pending.
      pressPending_ = false;
      Grid1_MouseDown(pendingPress_.button, pendingPress_.shift, pendingPress_.x, pendingPress_.y);
    }
    Grid1_MouseUp(a.button, a.shift, a.x, a.y);
    // The layer raises Click for the left button only; the pop-up comes with the right one.
    if (a.button == vbRightButton) Grid1_Click();
  };
  grid_->onMouseMove = [this](const MouseArgs& a) { Grid1_MouseMove(a.button, a.shift, a.x, a.y); };
  grid_->onClick = [this] { Grid1_Click(); };
  grid_->onDblClick = [this] {
    // The second press of a double click selects nothing: the first one did.
    pressPending_ = false;
    Grid1_DblClick();
  };
  grid_->onKeyDown = [this](int& key, int shift) { Grid1_KeyDown(key, shift); };
  grid_->onKeyPress = [this](int& key) { Grid1_KeyPress(key); };

  drive_ = &f.Add<ComboBox>(nullptr, "Drive1", -1, 2);
  drive_->Move(60, 3270, 2400, 315);
  // syncingDrive_ is up while Form_Load fills the box and selects the saved drive, so those
  // changes do not run Drive1_Change.
  drive_->onClick = [this] {
    if (!syncingDrive_) Drive1_Change();
  };
  dir_ = &f.Add<ListBox>(nullptr, "Dir1");
  dir_->Move(60, 3645, 2400, 3255);
  dir_->onDblClick = [this] {
    // ListIndex is negative when nothing is selected, and the row number is used directly as an
    // index into dirEntries_, so both ends are checked. dirEntries_ must keep the order of the
    // list's rows.
    const int i = dir_->ListIndex();
    if (i >= 0 && i < static_cast<int>(dirEntries_.size())) ShowFolderOrSamples(dirEntries_[static_cast<size_t>(i)]);
  };
  // While the recently opened list is showing, a click on a folder goes back to the folder's own
  // files. In the other list states a single click changes nothing here; fillingDir_ keeps out
  // clicks raised while the list is being filled.
  dir_->onClick = [this] {
    if (fillingDir_) return;
    if (Globals::LoadListState == kListRecent) {
      Globals::LoadListState = kListFolder;
      SetCaption("Open");
      Dir1_Change();
    }
  };
  // Return does what a double click does and leaves before the check below, so the folder is not
  // listed twice. Any other key takes the window out of the recent list, as a click would.
  dir_->onKeyDown = [this](int& key, int) {
    if (key == vbKeyReturn) {
      const int i = dir_->ListIndex();
      if (i >= 0 && i < static_cast<int>(dirEntries_.size())) ShowFolderOrSamples(dirEntries_[static_cast<size_t>(i)]);
      return;
    }
    if (Globals::LoadListState == kListRecent) {
      Globals::LoadListState = kListFolder;
      SetCaption("Open");
      Dir1_Change();
    }
  };

  BuildOptions();

  btnOpen_ = &f.Add<CommandButton>(nullptr, "BtnOpen");
  btnOpen_->SetCaption("&Open");
  btnOpen_->SetToolTipText(" Open all highlighted securities ");
  btnOpen_->Move(10020, 5280, 1200, 375);
  btnOpen_->SetDefault(false);
  btnOpen_->onClick = [this] { BtnOpen_Click(); };
  btnExtra1_ = &f.Add<CommandButton>(nullptr, "BtnExtra1");
  btnExtra1_->Move(10020, 4320, 1200, 375);
  // The link is read at the moment of the click, not when the button is built, so it may be
  // installed after this window has been created.
  btnExtra1_->onClick = [] {
    if (LoadWindowNeighbours().printHighlighted) LoadWindowNeighbours().printHighlighted();
  };
  btnExtra2_ = &f.Add<CommandButton>(nullptr, "BtnExtra2");
  btnExtra2_->Move(10020, 4740, 1200, 375);
  btnExtra2_->onClick = [] {
    if (LoadWindowNeighbours().summaryHighlighted) LoadWindowNeighbours().summaryHighlighted();
  };
  btnExit_ = &f.Add<CommandButton>(nullptr, "BtnExit");
  btnExit_->SetCaption(ExitButton::kDone);
  btnExit_->SetToolTipText(ExitButton::kDoneTip);
  btnExit_->SetCancel(true);
  btnExit_->Move(10020, 6525, 1200, 375);
  btnExit_->onClick = [this] { BtnExit_Click(); };
  command1_ = &f.Add<CommandButton>(nullptr, "Command1");
  command1_->SetCaption("Command1");
  // At 11400 + 120 = 11520 the button starts beyond the window's right edge, so it exists but is
  // not seen.
  command1_->Move(kWindowWidth + 120, 6525, 1000, 375);
  command1_->onClick = [this] { Command1_Click(); };

  progress_ = &f.Add<ProgressBar>(nullptr, "ProgressBar1");
  progress_->Move(60, 7005, 11160, 150);
  status_ = &f.Add<StatusBar>(nullptr, "StatusBar1");
  status_->AddPanel("", 4800, true);
  status_->AddPanel("", 3300, false);
  status_->Move(0, 7230, 11280, 330);
  // The status bar keeps to the lower edge whatever the window frame takes.
  f.onResize = [this] {
    if (form_->ScaleHeight() > status_->Height())
      status_->Move(0, form_->ScaleHeight() - status_->Height(), form_->ScaleWidth(), status_->Height());
  };

  BuildMenu();
}

// A button's place on the bar differs from its index: kOrder maps slot to index, while tips,
// pictures and handlers go by index. Slot 0 holds index 4 at x = 90, and slot 1 holds index 1 at x
// = 450. tb_ has eight entries so that the index can be used directly; entry 0 stays null.
void LoadWindow::BuildToolBar() {
  Form& f = *form_;
  panel2_ = &f.Add<Frame>(nullptr, "SSPanel2");
  panel2_->Move(60, 30, 2610, 465);
  panel3_ = &f.Add<Frame>(nullptr, "SSPanel3");
  panel3_->Move(2730, 30, 8490, 465);
  static const char* kTips[] = {"", " Look in Recently Opened List ", " Look in Favorites ", " Add to Favorites ",
                                " Search Sub-directories for Data Files ", " Create New Favorites Folder ",
                                " Rename a Favorites Folder ", " Delete Favorites Folder "};
  static const int kOrder[] = {4, 1, 2, 3, 5, 6, 7};
  tb_.assign(8, nullptr);
  for (int slot = 0; slot < 7; ++slot) {
    const int index = kOrder[slot];
    auto& b = f.Add<PictureBox>(panel2_, "OpenTB", index);
    b.SetAutoRedraw(true);
    b.SetBorderStyle(0);
    b.Move(90 + slot * 360, 90, 288, 288);
    b.SetToolTipText(kTips[index]);
    if (index == 4) b.SetMousePointer(vbArrow);
    b.onMouseDown = [this, index](const MouseArgs& a) { OpenTB_MouseDown(index, a.button, a.shift, a.x, a.y); };
    b.onMouseMove = [this, index](const MouseArgs& a) { OpenTB_MouseMove(index, a.button, a.shift, a.x, a.y); };
    b.onClick = [this, index] { OpenTB_Click(index); };
    tb_[static_cast<size_t>(index)] = &b;
    DrawToolPicture(index);
  }
  label3_ = &f.Add<Label>(panel3_, "Label3");
  label3_->SetCaption("Favorite Folder:");
  label3_->Move(150, 135, 1560, 270);
  label3_->onMouseMove = [this](const MouseArgs&) {
    if (borderedButton_ != 0) ClearButtonBorder();
  };
  favBox_ = &f.Add<ComboBox>(panel3_, "CMOFavorites", -1, 2);
  favBox_->Move(1740, 75, 4500, 330);
  // syncingFavorites_ marks changes made by code. A choice that favorites_ refuses stops here, so
  // CMOFavorites_Click runs only once the selected folder has been changed.
  favBox_->onClick = [this] {
    if (syncingFavorites_) return;
    if (!favorites_.Select(favBox_->ListIndex())) return;
    CMOFavorites_Click();
  };
}

// The order in which option buttons are added is part of the saved format: Options() returns their
// positions and Form_Load selects by the same positions. Reordering the captions would change the
// meaning of settings already stored.
void LoadWindow::BuildOptions() {
  Form& f = *form_;
  optFrame_ = &f.Add<Frame>(nullptr, "Frame1");
  optFrame_->SetCaption("Load Options: ");
  optFrame_->Move(2520, 3195, 5880, 3705);
  option1_.clear();
  const char* captions[] = {"Load all.", "Load", "Load from XXXX to XXXX"};
  const double tops[] = {300, 630, 960};
  for (int i = 0; i < 3; ++i) {
    auto& o = f.Add<OptionButton>(optFrame_, "Option1", i);
    o.SetCaption(captions[i]);
    // The middle button is kept narrow to leave room for its count box: 135 + 780 ends at 915,
    // just before the box at 930.
    o.Move(135, tops[i], i == 2 ? 5600 : (i == 0 ? 1500 : 780), 285);
    option1_.push_back(&o);
  }
  loadPeriods_ = &f.Add<TextBox>(optFrame_, "LoadPeriods");
  loadPeriods_->Move(930, 600, 780, 330);
  upDown1_ = &f.Add<UpDown>(optFrame_, "UpDown1");
  upDown1_->Move(1710, 600, 270, 330);
  auto& per1 = f.Add<Label>(optFrame_, "Label1");
  per1.SetCaption("periods");
  per1.Move(2040, 645, 840, 270);
  check1_ = &f.Add<CheckBox>(optFrame_, "Check1");
  check1_->SetCaption("Display");
  check1_->Move(3060, 630, 1080, 285);
  displayPeriods_ = &f.Add<TextBox>(optFrame_, "DisplayPeriods");
  displayPeriods_->Move(4140, 600, 660, 330);
  upDown3_ = &f.Add<UpDown>(optFrame_, "UpDown3");
  upDown3_->Move(4800, 600, 270, 330);
  auto& per3 = f.Add<Label>(optFrame_, "Label2");
  per3.SetCaption("periods");
  per3.Move(5115, 645, 720, 270);
  calendar_.clear();
  for (int i = 0; i < 2; ++i) {
    auto& c = f.Add<Calendar>(optFrame_, "Calendar1", i);
    c.Move(120 + i * 2850, 1305, 2790, 2310);
    // During Form_Load both dates are set by code, which then calls CalendarChanged once itself.
    // Afterwards, picking a date in either calendar also selects the date range option.
    c.onAfterUpdate = [this] {
      if (!loading_) CalendarChanged();
    };
    calendar_.push_back(&c);
  }

  compFrame_ = &f.Add<Frame>(nullptr, "Frame2");
  compFrame_->SetCaption("Compression: ");
  compFrame_->Move(8460, 3195, 1500, 3705);
  // Positions 0 to 6 are the compression numbers that Options() reports and Form_Load restores, so
  // this order must stay as it is.
  const char* comp[] = {"Mi&nute", "&Hour", "&Day", "&Week", "&Month", "&Quarter", "&Year"};
  compression_.clear();
  for (int i = 0; i < 7; ++i) {
    auto& o = f.Add<OptionButton>(compFrame_, "OBCompression", i);
    o.SetCaption(comp[i]);
    o.Move(135, 300 + i * 360, 1300, 300);
    compression_.push_back(&o);
  }
  auto& hash = f.Add<Label>(compFrame_, "Label4");
  hash.SetCaption("#: ");
  hash.Move(135, 3015, 300, 270);
  numberOfPeriods_ = &f.Add<TextBox>(compFrame_, "NumberofPeriods");
  numberOfPeriods_->Move(450, 2970, 660, 330);
  upDown2_ = &f.Add<UpDown>(compFrame_, "UpDown2");
  upDown2_->Move(1110, 2970, 270, 330);

  cmdDefineASCII_ = &f.Add<CommandButton>(nullptr, "cmdDefineASCII");
  cmdDefineASCII_->SetCaption("Define ASCII");
  cmdDefineASCII_->Move(10020, 3270, 1200, 375);
  cmdDefineASCII_->onClick = [this] { cmdDefineASCII_Click(); };

  // Count boxes: typing selects its option; leaving normalises; the spin steps the text.
  loadPeriods_->onChange = [this] {
    // Also fires when code sets the text, as Form_Load does; that is why Form_Load selects the
    // saved option after filling this box.
    if (option1_[kLoadPeriods] && !option1_[kLoadPeriods]->Value()) option1_[kLoadPeriods]->SetValue(true);
  };
  displayPeriods_->onChange = [this] {
    if (check1_->Value() != 1) check1_->SetValue(1);
  };
  loadPeriods_->onLostFocus = [this] { CountBoxLostFocus(*loadPeriods_, 10); };
  displayPeriods_->onLostFocus = [this] { CountBoxLostFocus(*displayPeriods_, 10); };
  numberOfPeriods_->onLostFocus = [this] { CountBoxLostFocus(*numberOfPeriods_, 1); };
  // The spin controls only give the direction: they rest at 1 of 0..2 and step the box.
  auto spin = [](UpDown& u, TextBox& box, double minimum, bool raiseToMinimum) {
    // Resting in the middle of 0..2 leaves room for one step either way, so a press up arrives as
    // 2 and a press down as 0, however often it is repeated.
    u.SetMin(0);
    u.SetMax(2);
    u.SetValue(1);
    // The captured references mean the controls themselves, which the form holds, and not the
    // parameters of this helper, so they stay valid after it returns. Putting the value back to 1
    // may raise this handler again; the test for 1 ends that second call.
    u.onChange = [&u, &box, minimum, raiseToMinimum] {
      const int v = u.Value();
      if (v == 1) return;
      if (v > 1) box.SetText(SpinUp(box.Text()));
      else box.SetText(SpinDown(box.Text(), minimum));
      // Used by the display count only: a stepped value still below 10 is normalised at once
      // instead of when the box loses the focus. The other two boxes leave that to
      // CountBoxLostFocus.
      if (raiseToMinimum && ValOrZero(box.Text()) < minimum) box.SetText(NormaliseCount(box.Text(), minimum));
      u.SetValue(1);
    };
  };
  spin(*upDown1_, *loadPeriods_, 10, false);
  spin(*upDown3_, *displayPeriods_, 10, true);
  spin(*upDown2_, *numberOfPeriods_, 1, false);
}

void LoadWindow::BuildMenu() {
  // The top item is hidden because it only carries the grid's pop-up menu; pmGrid_ keeps the
  // submenu for later use.
  MenuItem& top = form_->AddMenu("mnuPopUp", "PopUp Menus");
  top.SetVisible(false);
  pmGrid_ = &top.Add("pm_grid", "PM for Grid");
  auto& rdr = pmGrid_->Add("pm_Grid_RDR", "&Retrieve Date Range");
  rdr.SetChecked(true);
  rdr.onClick = [this] { pm_Grid_RDR_Click(); };
  pmGrid_->Add("pm_grid_Delete", "Remove Selected &Files").onClick = [this] { pm_grid_Delete_Click(); };
  pmGrid_->Add("pm_grid_DeSelect", "&De-Select This File").onClick = [this] { pm_grid_DeSelect_Click(); };
  auto& all = pmGrid_->Add("pm_grid_SelectAll", "Select &All Files");
  all.SetShortcut("Ctrl+A");
  all.onClick = [this] { pm_grid_SelectAll_Click(); };
  pmGrid_->Add("pm_grid_DeSelectAll", "De-Select All Files").onClick = [this] { pm_grid_DeSelectAll_Click(); };
}

// ---- showing, set-up and closing -------------------------------------------------------

void LoadWindow::Show(Form* frame) {
  // Disabling the frame makes the window behave as modal without a nested event loop. Form_Unload
  // enables the frame again, so each way of closing has to pass through it.
  frame_ = frame;
  if (frame_) frame_->SetEnabled(false);
  // The flag is raised before Form_Load because the set-up lets events run. A second Show in the
  // meantime, or while the window is open, only brings it forward and does not reset what the user
  // has chosen.
  if (!shown_) {
    shown_ = true;
    Form_Load();
  }
  // In front of the frame without its owner's disabled state, which would disable it too.
  form_->KeepAbove(frame_);
  form_->Show(false);
}

// Runs at the first Show after each close and again after the ASCII definition dialog, so it must
// cope with controls that are already filled. The order matters: several controls change others
// when they are set.
void LoadWindow::Form_Load() {
  loading_ = true;
  SettingsStore& s = Settings();
  try {
    LoadRoutines::LoadAbort = false;
    exit_.Reset();
    ApplyExitButton();
    btnExtra1_->SetVisible(true);
    btnExtra1_->SetCaption("&Print");
    btnExtra1_->SetToolTipText(" Print All Highlighted Securities ");
    // Stays disabled until a callback is installed, so InstallBatchRuns has to come before this
    // set-up for the two batch buttons to be usable.
    btnExtra1_->SetEnabled(static_cast<bool>(LoadWindowNeighbours().printHighlighted));
    btnExtra2_->SetVisible(true);
    btnExtra2_->SetToolTipText(" Combine All Broker Instructions for Highlighted Securities ");
    btnExtra2_->SetCaption("&Summary");
    btnExtra2_->SetEnabled(static_cast<bool>(LoadWindowNeighbours().summaryHighlighted));
    cmdDefineASCII_->SetEnabled(static_cast<bool>(LoadWindowNeighbours().showASCIIDefine));
    const std::string icon = JoinPath(AppPath(), "VQ.ico");
    if (FileExists(icon)) form_->SetIcon(icon);

    const bool tour = LoadWindowNeighbours().tourActive && LoadWindowNeighbours().tourActive();
    // During the tour the window sits at the left edge, halfway down the frame. Otherwise it is
    // centred on the screen with its top held at 0 or more: a screen 7200 high and a form 7800
    // high would give -300.
    if (tour && frame_) form_->Move(0, frame_->Height() / 2 - form_->Height() / 2);
    else form_->Move((ScreenWidth() - form_->Width()) / 2, std::max(0.0, (ScreenHeight() - form_->Height()) / 2));

    LoadRoutines::InitASCIIType();

    const LoadOptions saved = ReadLoadOptions(s, Today());
    // Setting this text can select the "Load" option through onChange. That is harmless here
    // because the saved option is selected further down.
    loadPeriods_->SetText(saved.loadPeriods);
    displayPeriods_->SetText(saved.displayPeriods);
    // Must follow the display count, whose onChange ticks this box. Set earlier, a saved unticked
    // state would be lost.
    check1_->SetValue(saved.displayChecked ? 1 : 0);
    // The TeleChart 2000 version 4 object is looked for again at every opening until found.
    if (!LoadRoutines::TC2000Available && LoadRoutines::CreateTC2000Object()) LoadRoutines::TC2000Available = true;
    calendar_[0]->SetValue(saved.startDate);
    calendar_[1]->SetValue(saved.endDate);
    // Writes the dates into the option's caption, but also selects that option, so the saved load
    // option has to be set after this call.
    CalendarChanged();
    option1_[static_cast<size_t>(saved.loadOption)]->SetValue(true);
    numberOfPeriods_->SetText(saved.numberOfPeriods);
    compression_[static_cast<size_t>(saved.compression)]->SetValue(true);
    // "1", "-1" and "True" all count as on, and a missing setting defaults to "1". Any other text
    // turns the date range retrieval off.
    const std::string rdr = s.GetSetting("LoadWindow", "RDR", "1");
    LoadRoutines::RetrieveDateRange = rdr == "1" || rdr == "-1" || IEquals(rdr, "True");

    favorites_.Load(ListFilePath(kFavoritesFoldersFile), s.GetSetting("File", "Favorite", "0"));
    SyncFavoritesBox();
    SetFavoriteTips();
    DoEvents();

    drives_ = SystemDrives();
    syncingDrive_ = true;
    drive_->Clear();
    for (const auto& d : drives_) drive_->AddItem(d);
    syncingDrive_ = false;
    const std::string samples = SamplesFolder();
    std::string dirPath = s.GetSetting("File", "DirPath", samples);
    // Stays up while the saved drive and folder are put in place, since it is not yet known which
    // list the window will show.
    listingSuspended_ = true;
    const std::string drive = DriveOfFolder(s.GetSetting("File", "DrivePath", dirPath), drives_);
    // A saved drive that is no longer in the system's list matches nothing: no entry is selected
    // here and driveShown_ keeps its value.
    for (int i = 0; i < drive_->ListCount(); ++i)
      if (drive_->List(i) == drive) {
        syncingDrive_ = true;
        drive_->SetListIndex(i);
        syncingDrive_ = false;
        driveShown_ = drive;
      }
    listingSuspended_ = true;
    try {
      SetDir1Path(dirPath);
    } catch (const VbError& e) {
      // Only a missing folder or an unavailable device falls back to Samples. Other errors go to
      // the outer handler, as does a failure of Samples itself.
      if (e.number() != kErrPathNotFound && e.number() != kErrDeviceUnavailable) throw;
      SetDir1Path(samples);
    }
    const ListState state = RestoredListState(s.GetSetting("File", "LoadWindowState", "0"));
    Globals::LoadListState = state;
    // Only the folder state wants the folder's files now, and Dir1_Change is called for it below.
    // For the recent and favorites states the grid is filled by the button press instead.
    listingSuspended_ = state != kListFolder;
    ResetGrid();
    if (state == kListFolder) Dir1_Change();
    listingSuspended_ = false;
    Globals::LoadListState = state;
    // The saved recent or favorites list is restored by replaying the user's press on button 1 or
    // 2. The state goes back to the folder list first, so the button starts from the same state as
    // for a user.
    if (state == kListRecent || state == kListFavorites) {
      ClearButtonBorder();
      Globals::LoadListState = kListFolder;
      PressToolButton(state == kListRecent ? 1 : 2);
    }
    gridBackColor_ = ResolveColor(vbWindowBackground);
    RestoreGridSort();
  } catch (const VbError& e) {
    // A missing path or unavailable device is expected here and goes unreported; other numbers are
    // reported. In both cases the set-up goes on with the Samples folder, and a failure there is
    // ignored so that the window still opens.
    if (e.number() != kErrPathNotFound && e.number() != kErrDeviceUnavailable)
      ReportUnexpectedError("LoadWindow: Form_Load", e.number());
    // The set-up is completed on the Samples folder, so the grid has its header and colours.
    try {
      listingSuspended_ = false;
      Globals::LoadListState = kListFolder;
      SetDir1Path(SamplesFolder());
    } catch (const VbError&) {
    }
  }
  // Reached after a caught VbError too, so a failed set-up does not leave listing suspended or the
  // calendars ignored.
  listingSuspended_ = false;
  loading_ = false;
}

// A tool button handles the press and the click separately, so both are replayed, in the order the
// mouse would give them.
void LoadWindow::PressToolButton(int index) {
  OpenTB_MouseDown(index, vbLeftButton, 0, 0, 0);
  OpenTB_Click(index);
}

// Takes the controls as they stand, including count text not yet normalised. A load option or
// compression of -1 means that no button in that group is selected.
LoadOptions LoadWindow::Options() const {
  LoadOptions o;
  o.loadOption = -1;
  for (int i = 0; i < 3; ++i)
    if (option1_[static_cast<size_t>(i)]->Value()) {
      o.loadOption = i;
      break;
    }
  o.loadPeriods = loadPeriods_->Text();
  o.displayChecked = check1_->Value() == 1;
  o.displayPeriods = displayPeriods_->Text();
  o.startDate = calendar_[0]->Value();
  o.endDate = calendar_[1]->Value();
  o.compression = -1;
  for (int i = 0; i < 7; ++i)
    if (compression_[static_cast<size_t>(i)]->Value()) o.compression = i;
  o.numberOfPeriods = numberOfPeriods_->Text();
  return o;
}

// Choosing dates implies loading by dates, so the option is selected along with its new caption.
// Form_Load relies on the caption and then overrides the selection.
void LoadWindow::CalendarChanged() {
  option1_[kLoadDateRange]->SetCaption(DateRangeCaption(calendar_[0]->Value(), calendar_[1]->Value()));
  option1_[kLoadDateRange]->SetValue(true);
}

// The text is written back only when normalising changed it. An unconditional write could raise
// onChange and so select "Load" or tick "Display" merely because the user left the box.
void LoadWindow::CountBoxLostFocus(TextBox& box, double minimum) {
  const std::string n = NormaliseCount(box.Text(), minimum);
  if (n != box.Text()) box.SetText(n);
}

// The qualified name is needed because this member hides the free function of the same name.
bool LoadWindow::CheckLoadDateRange() { return vantaro::CheckLoadDateRange(Options()); }

void LoadWindow::SaveLoadOptions() {
  SettingsStore& s = Settings();
  // Each value is saved on its own, so one setting that cannot be written neither stops the others
  // nor disturbs the opening that has just succeeded.
  auto save = [&](const char* key, const std::string& v) {
    try {
      s.SaveSetting("File", key, v);
    } catch (const std::exception&) {
    }
  };
  save("DrivePath", Drive1Drive());
  save("DirPath", dirPath_);
  vantaro::SaveLoadOptions(s, Options(), true);
}

// The button shows the state held by exit_, but does not follow it by itself: call this after each
// change to exit_.
void LoadWindow::ApplyExitButton() {
  btnExit_->SetCaption(exit_.Caption());
  btnExit_->SetToolTipText(exit_.ToolTip());
}

// One button serves as Done and Abort, and exit_ chooses between them. Press works on a local copy
// of the search's abort flag, which is written back before acting on the answer.
void LoadWindow::BtnExit_Click() {
  int abort = LoadRoutines::Search.abort;
  const ExitAction a = exit_.Press(LoadRoutines::Search.running == 1, abort);
  LoadRoutines::Search.abort = abort;
  ApplyExitButton();
  switch (a) {
    case ExitAction::Close: CloseWindow(); break;
    // Nothing closes yet, because a run is still using the window. Whoever started it learns of
    // the request from RunFinished() and closes the window after the run has returned.
    case ExitAction::CloseLater: break;
    case ExitAction::AbortLoad:
      try {
        progress_->SetValue(0);
      } catch (const VbError&) {
      }
      break;
    case ExitAction::AbortSearch: btnExit_->SetMousePointer(vbDefault); break;
  }
}

// Form_Unload comes first because it reads the controls. The object is kept and shown again later,
// so the query handler is put back after Unload, and clearing shown_ makes the next Show run the
// set-up again.
void LoadWindow::CloseWindow() {
  Form_Unload();
  form_->onQueryUnload = nullptr;
  form_->Unload();
  form_->onQueryUnload = [this](int& cancel, int) {
    cancel = 1;
    BtnExit_Click();
  };
  shown_ = false;
}

void LoadWindow::Form_Unload() {
  SettingsStore& s = Settings();
  auto save = [&](const char* section, const std::string& key, const std::string& v) {
    try {
      s.SaveSetting(section, key, v);
    } catch (const std::exception&) {
    }
  };
  try {
    const LoadOptions o = Options();
    save("File", "DrivePath", Drive1Drive());
    save("File", "DirPath", dirPath_);
    vantaro::SaveLoadOptions(s, o, false);
    // Search results are not restored at the next opening, so that state is stored as the plain
    // folder list.
    if (Globals::LoadListState == kListSearch) Globals::LoadListState = kListFolder;
    save("File", "LoadWindowState", std::to_string(SavedListState(static_cast<ListState>(Globals::LoadListState))));
    // With no folder selected the index is negative; 0 is stored, so the first folder is selected
    // next time.
    save("File", "Favorite", std::to_string(favorites_.SelectedIndex() < 0 ? 0 : favorites_.SelectedIndex()));
    SaveGridColumnWidths();
    favorites_.Save(ListFilePath(kFavoritesFoldersFile));
    LoadRoutines::ASCIITypeTable.clear();
  } catch (const VbError& e) {
    ReportUnexpectedError("LoadWindow: Form_UnLoad", e.number());
  }
  // Placed after the try block so that a reported save error cannot leave the main frame disabled
  // with no window in front of it.
  if (frame_) frame_->SetEnabled(true);
  exit_.Reset();
  ApplyExitButton();
}

void LoadWindow::cmdDefineASCII_Click() {
  if (!LoadWindowNeighbours().showASCIIDefine) return;
  LoadWindowNeighbours().showASCIIDefine();
  // The set-up reads "Favor.txt" again: the folders made, renamed or deleted since the window
  // opened are written first, as closing would; when that fails they stay as they are shown.
  const FavoritesFolders shown = favorites_;
  const FoldersSaveOutcome saved = favorites_.Save(ListFilePath(kFavoritesFoldersFile));
  // Both outcomes mean the folder list reached the disk, so Form_Load will read back what is shown
  // now. Anything else keeps the copy taken above.
  const bool written = saved == FoldersSaveOutcome::Saved || saved == FoldersSaveOutcome::SavedBesideDamaged;
  if (written) {
    try {
      // Form_Load selects the folder from this setting, so the current index is stored first; a
      // negative index becomes 0.
      Settings().SaveSetting("File", "Favorite", std::to_string(std::max(favorites_.SelectedIndex(), 0)));
    } catch (const std::exception&) {
    }
  }
  Form_Load();
  // Form_Load has just replaced the unsaved folders with those from the file. The copy is put
  // back, and the box and tips are refreshed to match it.
  if (!written) {
    favorites_ = shown;
    SyncFavoritesBox();
    SetFavoriteTips();
  }
  grid_->SetFocus();
}

// ---- opening ---------------------------------------------------------------------------

class LoadWindow::OpenRun : public OpenRunHooks {
 public:
  explicit OpenRun(LoadWindow& w) : w_(w) {}
  int OpenChartCount() override {
    auto& n = LoadWindowNeighbours();
    return n.openChartCount ? n.openChartCount() : Globals::OpenChartCount;
  }
  double Today() override { return w_.Today(); }
  // The refresh paints the text at once, without waiting for the program to get back to its event
  // loop.
  void SetStatus(const std::string& text) override {
    w_.SetStatusPanel(1, text);
    w_.status_->Refresh();
  }
  void LoadFile(PPV& request, PriceSeries& series) override { LoadRoutines::LoadFile(request, series, 1); }
  void SelectData(PPV& request, PriceSeries& series) override { LoadRoutines::SelectData(request, series); }
  // Without a linked replacement the chart is made directly and kept in `created`. With one,
  // `created` stays null, so LoadCurrentFile returns null and a batch run treats the row as not
  // loaded. takeBars moves the series into the chart, after which the caller must not rely on its
  // contents.
  void CreateNewChart(PPV& request, PriceSeries& series) override {
    auto& create = LoadWindowNeighbours().createNewChart;
    if (!create) {
      // The chart writes " Preparing Chart for " itself and reports its own failures.
      created = takeBars ? Globals::CreateNewChart(request, std::move(series), 1)
                         : Globals::CreateNewChart(request, series, 1);
      return;
    }
    w_.SetStatusPanel(1, " Preparing Chart for " + request[PPVSecurity].Text());
    try {
      create(request, series);
    } catch (const VbError& e) {
      ReportUnexpectedError("LoadWindow: CreateNewChart", e.number());
    }
  }
  // Turns the exit button into the way to stop the load, and gives it a normal pointer while the
  // form shows the hourglass.
  void LoadStarting() override {
    w_.exit_.LoadStarted();
    w_.ApplyExitButton();
    w_.btnExit_->SetMousePointer(vbDefault);
  }
  // Events run only after the inputs are off, so clicks already waiting meet disabled controls.
  // Switching the inputs on leaves the hourglass alone; the caller resets the pointer, as
  // BtnOpen_Click does.
  void SetInputsEnabled(bool on) override {
    if (!on) w_.SetPointer(vbHourglass);
    w_.SetInputsEnabled(on);
    if (!on) DoEvents();
  }

  // The chart the last opening made (still open when it returned), else null.
  Chart* created = nullptr;
  // The chart takes the loaded bars over ("&Open"); the batch runs keep theirs.
  bool takeBars = false;

 private:
  LoadWindow& w_;
};

// The exit button is deliberately left out, since it has to stay usable to stop a run. The two
// batch buttons come back only if their callbacks are installed.
void LoadWindow::SetInputsEnabled(bool on) {
  grid_->SetEnabled(on);
  panel2_->SetEnabled(on);
  optFrame_->SetEnabled(on);
  compFrame_->SetEnabled(on);
  dir_->SetEnabled(on);
  drive_->SetEnabled(on);
  // The favourites box too: a folder chosen meanwhile would replace the rows being opened.
  favBox_->SetEnabled(on);
  btnOpen_->SetEnabled(on);
  btnExtra1_->SetEnabled(on && static_cast<bool>(LoadWindowNeighbours().printHighlighted));
  btnExtra2_->SetEnabled(on && static_cast<bool>(LoadWindowNeighbours().summaryHighlighted));
}

void LoadWindow::BtnOpen_Click() {
  // Pressed while a yield lets events run, the opening (its wait for the new chart, its
  // messages) would hold the drawing below it: it starts once the program is back in its loop.
  if (YieldDepth() > 0) {
    // The deferred call looks the window up again instead of capturing `this`, because the window
    // may have been destroyed before the call runs.
    RunAtOutermostLevel([] {
      if (LoadWindow* w = LoadWindow::IfCreated()) w->BtnOpen_Click();
    });
    return;
  }
  // The flag is shared with the batch runs, so an opening and a batch run cannot overlap on the
  // same rows.
  if (openRunning_) return;
  openRunning_ = true;
  OpenRun hooks(*this);
  hooks.takeBars = true;
  OpenRunResult r;
  try {
    r = OpenHighlightedRows(model_, Options(), LoadRoutines::Search.running == 1, hooks);
  } catch (const VbError& e) {
    ReportUnexpectedError("LoadWindow: BtnOpen_Click", e.number());
  }
  openRunning_ = false;
  // The rows may carry S "0" where it was empty; the grid shows what the rows hold.
  for (int row = 1; row <= model_.RowCount() && row < grid_->Rows(); ++row)
    grid_->SetTextMatrix(row, kColS, model_.Row(row)[kColS]);
  // When nothing was started the options are not saved and the window stays open; only the exit
  // button needs to go back to its resting state.
  if (!r.started) {
    // A running search keeps "&Abort", whose press then stops it.
    if (LoadRoutines::Search.running != 1) {
      exit_.RunFinished();
      exit_.Reset();
      ApplyExitButton();
    }
    return;
  }
  SaveLoadOptions();
  // The answer has to be taken before Reset, so that a Done pressed during the run is still known
  // when the window is to be closed below.
  const bool closeAsked = exit_.RunFinished();
  exit_.Reset();
  ApplyExitButton();
  SetPointer(vbArrow);
  SetStatusPanel(1, "");
  if (r.closeWindow || closeAsked) {
    CloseWindow();
  } else if (!r.anyHighlighted) {
    // Told once the window is usable again: its inputs, "&Done" and the arrow are back.
    MsgBox("Cannot load. No file selected.", vbOKOnly, "Warning:");
  }
}

// Added for the batch runs: the row through the same hooks as "&Open".
Chart* LoadWindow::LoadCurrentFile(const GridRow& row, PPV& request, PriceSeries& series) {
  // takeBars stays false, so the bars remain in the caller's series for the batch run to use. The
  // result is null when no chart was made, and the caller must check that the chart is still open
  // before using it.
  OpenRun hooks(*this);
  vantaro::LoadCurrentFile(row, Options(), request, series, hooks);
  return hooks.created;
}

// ---- the loaders' hooks ------------------------------------------------------------------

void LoadWindow::SetProgressMax(int32_t max) {
  // Errors from the control are dropped here and in the two setters below: a value the display
  // refuses must not break off the load that reports it.
  try {
    progress_->SetMax(max);
  } catch (const VbError&) {
  }
}
void LoadWindow::SetProgressValue(int32_t value) {
  try {
    progress_->SetValue(value);
  } catch (const VbError&) {
  }
}
void LoadWindow::RefreshStatusBar() { status_->Refresh(); }

void LoadWindow::SetStatusPanel(int panel, const std::string& text) {
  try {
    status_->SetPanelText(panel, text);
  } catch (const VbError&) {
  }
}

void LoadWindow::SetCaption(const std::string& caption) { form_->SetCaption(caption); }
void LoadWindow::SetPointer(int pointer) { form_->SetMousePointer(pointer); }

// ---- entries -----------------------------------------------------------------------------

void ShowLoadWindow(Form& frame) {
  // The shared state starts from the folder list. On a first showing Form_Load then replaces it
  // with the saved state; if the window is already open, only this reset takes effect.
  Globals::LoadListState = kListFolder;
  LoadWindow::Instance().Show(&frame);
}

// Asks without creating the window, and gives false for one that has been built but is closed.
bool LoadWindowShown() {
  auto* w = LoadWindow::IfCreated();
  return w && w->Shown();
}

void ShowTSOptionDialog() {
  // This dialog can be opened before any Open window exists, so the loaders' hooks may not have
  // been installed by Instance yet.
  InstallLoadWindowHooks();
  TSOption::ShowModal();
}

}  // namespace vantaro
