/*
 * Builds and runs two settings dialogs and a small text prompt from code, each shown modally on
 * the caller's stack. The layout editor keeps its working state in an ASCIIDefine::Editor:
 * handlers read the controls into it, call one of its commands, and Show writes the result back to
 * the screen. Two flags keep those write-backs from being taken for user input. The prompt and the
 * notice are plain functions whose handlers capture locals by reference, which holds because the
 * modal Show blocks until the window closes. InstallDataWindows must run before the list builder
 * can show the notice built here.
 */
#include "data/window/ascii_define_window.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "common/drives.h"
#include "common/files.h"
#include "common/services.h"
#include "common/vb_error.h"
#include "data/ascii_define.h"
#include "data/source_table.h"
#include "data/tc2000_object.h"
#include "platform/controls.h"
#include "platform/more_controls.h"
#include "platform/window.h"

namespace vantaro {

namespace {

namespace fs = std::filesystem;

void TakeIcon(Form& f) {
  // Without the icon file the form keeps the icon it has; a missing file is no error.
  const std::string icon = JoinPath(AppPath(), "VQ.ico");
  if (FileExists(icon)) f.SetIcon(icon);
}

// A window larger than the screen is pinned to 0 instead of starting off the edge: a width of 9600
// on a screen 9000 wide gives -300, which becomes 0.
void Centre(Form& f, double width, double height) {
  const double left = (ScreenWidth() - width) / 2, top = (ScreenHeight() - height) / 2;
  f.Move(left < 0 ? 0 : left, top < 0 ? 0 : top, width, height);
}

// The editor's window: every control shows the editor's state, and every event goes to the
// editor first and is then shown again.
class ASCIIDefineWindow {
 public:
  // The editor gets its two outside needs as callbacks: a prompt for the name of a new type, shown
  // above this window, and a folder test. The first refers to f_, so the form has to be declared
  // before the editor.
  explicit ASCIIDefineWindow(Form* owner)
      : f_("ASCIIDefine"),
        editor_([this] { return ShowInputForm(&f_); },
                [](const std::string& p) {
                  std::error_code ec;
                  // The error_code form reports an unreadable or vanished path as false, where the
                  // plain call would throw into the editor.
                  return !p.empty() && fs::is_directory(p, ec);
                }) {
    f_.SetCaption(ASCIIDefine::kTitle);
    f_.SetBorderStyle(3);
    TakeIcon(f_);
    if (owner) f_.SetOwner(owner);
    // Size comes before Build, because FitColumnBoxes adds its extra width to the form's current
    // width.
    Centre(f_, 9600, 7800);
    Build();
  }

  void Run() {
    try {
      // A VbError while loading is reported and the window still opens, showing whatever state the
      // editor reached.
      editor_.FormLoad();
    } catch (const VbError& e) {
      ReportUnexpectedError("ASCIIDefine: Form_Load: ", e.number(), e.description());
    }
    Show();
    // Save and Cancel both end in Unload, so Form_Unload runs for either; a handler must not call
    // it as well.
    f_.onUnload = [this](int&) { editor_.Form_Unload(); };
    f_.Show(true);
    // A button has normally unloaded the form by now; this covers a modal show that returns with
    // it still loaded, so that Form_Unload is not missed.
    if (f_.Loaded()) f_.Unload();
  }

 private:
  void Build() {
    auto& lbl = f_.Add<Label>(nullptr, "lblType");
    lbl.SetCaption("File Extension:");
    lbl.Move(120, 180, 1300, 255);
    type_ = &f_.Add<ComboBox>(nullptr, "ComboType", -1, 2);
    type_->Move(1440, 120, 1500, 315);
    type_->SetToolTipText(" File Types Defined ");
    type_->onGotFocus = [this] { Copy(); };
    type_->onClick = [this] {
      if (showing_) return;
      editor_.ComboType_Click(type_->ListIndex());
      Show();
    };
    auto& add = f_.Add<CommandButton>(nullptr, "cmdAdd");
    add.SetCaption("&Add");
    add.Move(3060, 120, 1000, 345);
    add.onClick = [this] {
      // The controls are read in before the command, because the Show after it overwrites them
      // with the editor's state and would drop edits not yet passed on.
      editor_.SyncControls(Read());
      editor_.cmdAdd_Click();
      Show();
    };
    auto& del = f_.Add<CommandButton>(nullptr, "cmdDelete");
    del.SetCaption("&Delete");
    del.Move(4140, 120, 1000, 345);
    del.onClick = [this] {
      editor_.SyncControls(Read());
      editor_.cmdDelete_Click();
      Show();
    };

    auto& loc = f_.Add<Frame>(nullptr, "FrameLocation");
    loc.SetCaption("Location(s)");
    loc.Move(120, 600, 4200, 3000);
    drive_ = &f_.Add<ComboBox>(&loc, "Drive1", -1, 2);
    drive_->Move(120, 300, 3960, 315);
    for (const auto& d : SystemDrives()) drive_->AddItem(d);
    // Show follows whatever Drive1_Change answers, so the drive box and the folder list end on the
    // editor's drive and not on the user's pick.
    drive_->onClick = [this] {
      if (showing_) return;
      const int i = drive_->ListIndex();
      if (i < 0) return;
      if (!editor_.Drive1_Change(drive_->List(i))) {
        Show();
        return;
      }
      Show();
    };
    dir_ = &f_.Add<ListBox>(&loc, "Dir1");
    dir_->Move(120, 700, 3960, 1800);
    dir_->onDblClick = [this] {
      const int i = dir_->ListIndex();
      // The rows show short or bracketed text, so the path comes from dirEntries_ at the same
      // index. The check also covers -1, no row selected.
      if (i < 0 || i >= static_cast<int>(dirEntries_.size())) return;
      editor_.SyncControls(Read());
      editor_.Dir1_Change(dirEntries_[static_cast<size_t>(i)]);
      Show();
    };
    include_ = &f_.Add<CheckBox>(&loc, "chkInclude");
    include_->SetCaption("Include Sub Folders");
    include_->Move(120, 2580, 3000, 255);
    include_->onClick = [this] { Copy(); };
    include_->onGotFocus = [this] { Copy(); };

    auto& cols = f_.Add<Frame>(nullptr, "FrameColumns");
    cols.Move(120, 3720, 9240, 600);
    for (int k = 0; k < ASCIIDefine::kColumns; ++k) {
      auto& c = f_.Add<ComboBox>(&cols, "ComboOrder", k, 2);
      // A step of 915 is a box of 840 plus a gap of 75: box 1 starts at 975 and ends at 1815,
      // where comma 1 begins. FitColumnBoxes starts from the same figures, so change them
      // together.
      c.Move(60 + k * 915, 200, 840, 315);
      for (const char* kind : ASCIIDefine::kColumnKinds) c.AddItem(kind);
      c.onClick = [this] { Copy(); };
      c.onGotFocus = [this] { Copy(); };
      order_[static_cast<size_t>(k)] = &c;
      if (k + 1 < ASCIIDefine::kColumns) {
        auto& comma = f_.Add<Label>(&cols, "lblComma", k);
        comma.SetCaption(",");
        comma.Move(900 + k * 915, 240, 60, 255);
      }
    }

    auto& fmt = f_.Add<Frame>(nullptr, "FrameFormat");
    fmt.SetCaption(" Internal File Format ");
    fmt.Move(4440, 600, 4920, 3000);
    const char* labels[] = {"Date Format:", "Time Format:", "Delimiter:"};
    for (int i = 0; i < 3; ++i) {
      auto& l = f_.Add<Label>(&fmt, "lblFormat", i);
      l.SetCaption(labels[i]);
      l.Move(120, 360 + i * 450, 1800, 255);
    }
    dateFormat_ = &f_.Add<ComboBox>(&fmt, "ComboDateFormat", -1, 2);
    dateFormat_->Move(2400, 300, 2300, 315);
    for (const char* d : ASCIIDefine::kDateFormats) dateFormat_->AddItem(d);
    // Neither Sync nor Copy calls Show, so a choice made here reaches the editor without the
    // controls being refilled.
    dateFormat_->onClick = [this] { Sync(); };
    timeFormat_ = &f_.Add<ComboBox>(&fmt, "ComboTimeFormat", -1, 2);
    timeFormat_->Move(2400, 750, 2300, 315);
    for (const char* t : ASCIIDefine::kTimeFormats) timeFormat_->AddItem(t);
    timeFormat_->onClick = [this] { Sync(); };
    delimiter_ = &f_.Add<ComboBox>(&fmt, "ComboDelimiter", -1, 2);
    delimiter_->Move(2400, 1200, 2300, 315);
    for (const char* d : ASCIIDefine::kDelimiters) delimiter_->AddItem(d);
    delimiter_->onClick = [this] { Copy(); };
    delimiter_->onGotFocus = [this] { Copy(); };
    auto& rowLabel = f_.Add<Label>(&fmt, "lblStartRowCaption");
    rowLabel.SetCaption("Start load from row: ");
    rowLabel.Move(120, 1710, 2200, 255);
    startRow_ = &f_.Add<Label>(&fmt, "lblStartRow");
    startRow_->SetCaption("1");
    startRow_->Move(2400, 1710, 900, 255);
    spin_ = &f_.Add<UpDown>(&fmt, "UpDown1");
    spin_->Move(3360, 1650, 300, 375);
    // The spinner only tells a direction. It rests at 1 between 0 and 2, so a step up gives 2 and
    // a step down gives 0, while the row number itself stays in the editor.
    spin_->SetMin(0);
    spin_->SetMax(2);
    spin_->SetValue(1);
    spin_->onGotFocus = [this] { Copy(); };
    spin_->onChange = [this] {
      if (spinning_) return;
      const int v = spin_->Value();
      // Putting the value back to 1 leaves room for the next step either way. That raises a change
      // of its own, which spinning_ stops from being handled as another click; v was read
      // beforehand for this reason.
      spinning_ = true;
      spin_->SetValue(1);
      spinning_ = false;
      editor_.SyncControls(Read());
      if (v > 1) editor_.UpDown1_UpClick();
      else if (v < 1) editor_.UpDown1_DownClick();
      Show();
    };
    asOne_ = &f_.Add<CheckBox>(&fmt, "chkAsOne");
    asOne_->SetCaption("Treat consecutive delimiters as one:");
    asOne_->Move(120, 2200, 4600, 255);
    asOne_->onClick = [this] { Copy(); };
    asOne_->onGotFocus = [this] { Copy(); };

    sample_ = &f_.Add<Frame>(nullptr, "FrameSample");
    sample_->SetCaption("Sample File Contents from Selected Folder ");
    sample_->Move(120, 4440, 9240, 2300);
    text_ = &f_.Add<TextBox>(sample_, "RichTextBox1", -1, true);
    text_->Move(120, 300, 9000, 1880);
    text_->SetLocked(true);

    auto& close = f_.Add<CommandButton>(nullptr, "cmdClose");
    close.SetCaption("Save/C&lose");
    close.Move(6900, 6900, 1200, 375);
    close.onClick = [this] {
      editor_.SyncControls(Read());
      // A false answer keeps the window open with the user's entries in place.
      if (editor_.cmdClose_Click()) f_.Unload();
    };
    auto& cancel = f_.Add<CommandButton>(nullptr, "cmdCancel");
    cancel.SetCaption("&Cancel");
    cancel.Move(8160, 6900, 1200, 375);
    cancel.SetCancel(true);
    // Nothing is read from the controls here, unlike Save/Close.
    cancel.onClick = [this] { f_.Unload(); };
    // Last, since it measures boxes already filled and moves controls created above.
    FitColumnBoxes(cols, close, cancel);
  }

  // The column boxes were drawn for a narrower font: widened to their longest entry
  // ("Volume"), the row, the sample frame, the buttons and the window grow by what they need.
  void FitColumnBoxes(Frame& cols, CommandButton& close, CommandButton& cancel) {
    constexpr double kBox = 840, kGap = 75;
    // Starting at the drawn width means boxes can grow but not shrink.
    double need = kBox;
    for (ComboBox* c : order_) need = std::max(need, c->ContentWidth());
    if (need <= kBox) return;
    const double step = need + kGap;
    for (int k = 0; k < ASCIIDefine::kColumns; ++k) {
      order_[static_cast<size_t>(k)]->Move(60 + k * step, 200, need, 315);
      // The last column has no comma, so Find can return null. With boxes of 1000 the step is
      // 1075: comma 0 sits at 1060 and box 1 starts at 1135.
      if (Control* comma = f_.Find("lblComma", k)) comma->Move(60 + k * step + need, 240, kGap, 255);
    }
    // Margins of 60 on both sides and one step per column, less the gap that the last column does
    // not need. Zero or less means the wider boxes still fit the frame, and nothing else has to
    // move.
    const double extra = 60 + ASCIIDefine::kColumns * step - kGap + 60 - cols.Width();
    if (extra <= 0) return;
    cols.Move(cols.Left(), cols.Top(), cols.Width() + extra, cols.Height());
    sample_->Move(sample_->Left(), sample_->Top(), sample_->Width() + extra, sample_->Height());
    text_->Move(text_->Left(), text_->Top(), text_->Width() + extra, text_->Height());
    for (CommandButton* b : {&close, &cancel}) b->Move(b->Left() + extra, b->Top(), b->Width(), b->Height());
    Centre(f_, f_.Width() + extra, f_.Height());
  }

  // The controls as the user left them.
  ASCIIDefine::LayoutControls Read() const {
    // Starting from the editor's own copy preserves what has no input control to read here, such
    // as the folder and the start row. An empty drive selection likewise keeps the editor's drive.
    ASCIIDefine::LayoutControls c = editor_.controls();
    if (drive_->ListIndex() >= 0) c.drive = drive_->List(drive_->ListIndex());
    c.includeSubFolders = include_->Value() != 0;
    // A box without a selection reports -1, which is read as 0, the first entry; the same holds
    // for the delimiter and both formats below.
    for (int k = 0; k < ASCIIDefine::kColumns; ++k)
      c.columns[static_cast<size_t>(k)] = std::max(0, order_[static_cast<size_t>(k)]->ListIndex());
    c.delimiter = std::max(0, delimiter_->ListIndex());
    c.asOne = asOne_->Value() != 0;
    c.dateFormat = std::max(0, dateFormat_->ListIndex());
    c.timeFormat = std::max(0, timeFormat_->ListIndex());
    return c;
  }
  void Copy() {
    // While Show is filling the controls, a read would mix new values with old ones and send that
    // mixture back to the editor.
    if (!showing_) editor_.ControlsChanged(Read());
  }
  void Sync() {
    if (!showing_) editor_.SyncControls(Read());
  }

  // Shows the editor's state in every control, its events held back meanwhile.
  void Show() {
    showing_ = true;
    try {
      type_->Clear();
      for (const auto& n : editor_.names()) type_->AddItem(n);
      type_->SetListIndex(editor_.selected());
      const auto& c = editor_.controls();
      // The match is by exact text; a drive missing from the list leaves the selection as it was.
      for (int i = 0; i < drive_->ListCount(); ++i)
        if (drive_->List(i) == c.drive) drive_->SetListIndex(i);
      FillDir(c.folder);
      include_->SetValue(c.includeSubFolders ? 1 : 0);
      for (int k = 0; k < ASCIIDefine::kColumns; ++k)
        order_[static_cast<size_t>(k)]->SetListIndex(c.columns[static_cast<size_t>(k)]);
      delimiter_->SetListIndex(c.delimiter);
      dateFormat_->SetListIndex(c.dateFormat);
      timeFormat_->SetListIndex(c.timeFormat);
      startRow_->SetCaption(c.startRow);
      asOne_->SetValue(c.asOne ? 1 : 0);
      sample_->SetCaption(editor_.preview().caption);
      text_->SetText(editor_.preview().text);
    } catch (const VbError& e) {
      // The controls after the failing one keep their earlier contents, and the window stays
      // usable because the flag is cleared below.
      ReportUnexpectedError("ASCIIDefine: UpdateAllItemsFromASCIIType: ", e.number(), e.description());
    }
    showing_ = false;
  }

  // The folder list: the parent folder first, then the shown folder's sub-folders.
  void FillDir(const std::string& folder) {
    // Each AddItem is paired with a push_back, so row numbers and dirEntries_ stay in step. For
    // /data/daily with a sub-folder x the rows [..], [/data/daily] and x stand for /data,
    // /data/daily and /data/daily/x.
    dir_->Clear();
    dirEntries_.clear();
    fs::path p(folder);
    // A root folder is its own parent and gets no [..] row.
    if (p.has_parent_path() && p.parent_path() != p) {
      dir_->AddItem("[..]");
      dirEntries_.push_back(p.parent_path().string());
    }
    dir_->AddItem("[" + folder + "]");
    dirEntries_.push_back(folder);
    for (const auto& sub : ListFolders(folder)) {
      dir_->AddItem(sub);
      dirEntries_.push_back(JoinPath(folder, sub));
    }
  }

  // Declared first, so the form exists before the editor that prompts above it and is destroyed
  // after it.
  Form f_;
  ASCIIDefine::Editor editor_;
  ComboBox *type_ = nullptr, *drive_ = nullptr, *delimiter_ = nullptr, *dateFormat_ = nullptr, *timeFormat_ = nullptr;
  std::array<ComboBox*, ASCIIDefine::kColumns> order_{};
  ListBox* dir_ = nullptr;
  CheckBox *include_ = nullptr, *asOne_ = nullptr;
  Label* startRow_ = nullptr;
  UpDown* spin_ = nullptr;
  Frame* sample_ = nullptr;
  TextBox* text_ = nullptr;
  std::vector<std::string> dirEntries_;
  // showing_ mutes handlers while Show fills the controls; spinning_ does so for the spinner's
  // return to 1.
  bool showing_ = false, spinning_ = false;
};

}  // namespace

std::string ShowInputForm(Form* owner) {
  Form f("InputForm");
  f.SetCaption("Input");
  f.SetBorderStyle(3);
  if (owner) f.SetOwner(owner);
  Centre(f, 4200, 1500);
  auto& prompt = f.Add<Label>(nullptr, "Label1");
  prompt.SetCaption("Enter file type (up to three characters):");
  prompt.Move(120, 120, 3900, 255);
  auto& box = f.Add<TextBox>(nullptr, "InputBox");
  box.Move(120, 480, 1500, 315);
  box.SetText("");
  // Set before the window opens, so any way of closing it other than Accept answers "Cancel".
  // Accepting an empty box returns an empty string, which is a different answer.
  Globals::InputFormResult = "Cancel";
  auto& enter = f.Add<CommandButton>(nullptr, "CmdEnter");
  enter.SetCaption("Accept");
  enter.SetDefault(true);
  enter.Move(1800, 450, 1000, 345);
  enter.onClick = [&] {
    // The text is taken while the form is still loaded.
    Globals::InputFormResult = box.Text();
    f.Unload();
  };
  auto& cancel = f.Add<CommandButton>(nullptr, "CmdCancel");
  cancel.SetCaption("Cancel");
  cancel.SetCancel(true);
  cancel.Move(2880, 450, 1000, 345);
  cancel.onClick = [&] { f.Unload(); };
  box.onKeyPress = [&](int& key) {
    if (key == vbKeyReturn) {
      // Clearing the key consumes the Return, and the Accept handler is then called directly.
      key = 0;
      enter.onClick();
    }
  };
  f.Show(true);
  if (f.Loaded()) f.Unload();
  return Globals::InputFormResult;
}

bool ShowTC2000Notice(Form* owner) {
  Form f("TC2000");
  f.SetCaption(kTC2000NoticeTitle);
  f.SetBorderStyle(3);
  TakeIcon(f);
  if (owner) f.SetOwner(owner);
  Centre(f, 5400, 2900);
  auto& text = f.Add<Label>(nullptr, "Label1");
  text.SetCaption(kTC2000NoticeText);
  text.SetWordWrap(true);
  text.Move(120, 120, 5100, 1560);
  auto& box = f.Add<CheckBox>(nullptr, "Check1");
  box.SetCaption(kTC2000NoticeCheck);
  box.SetValue(0);
  box.Move(120, 1800, 3600, 255);
  auto& ok = f.Add<CommandButton>(nullptr, "Command1");
  ok.SetCaption("OK");
  ok.SetDefault(true);
  ok.Move(4080, 1980, 1095, 345);
  ok.onClick = [&] { f.Unload(); };
  bool ticked = false;
  // Reading the box during unload catches the tick however the window is closed, not just through
  // OK. The answer is only returned; nothing is stored here.
  f.onUnload = [&](int&) { ticked = box.Value() != 0; };
  f.Show(true);
  if (f.Loaded()) f.Unload();
  return ticked;
}

// The temporary lives until Run returns, which is after the modal window has closed.
void ShowASCIIDefine(Form* owner) { ASCIIDefineWindow(owner).Run(); }

// The callback takes no arguments, so the notice opens without an owner window.
void InstallDataWindows() { SetTC2000Notice([] { return ShowTC2000Notice(); }); }

}  // namespace vantaro
