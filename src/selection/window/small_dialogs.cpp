/*
 * Builds small modal dialogs in code, shows them and returns the user's answer. Adding and
 * renaming a favourites folder share RunNameDialog, which passes the typed name to the
 * FavoritesFolders object and closes only when that accepts it. The data version dialog stands
 * alone and returns a number. Forms and answers are local variables that the handlers capture by
 * reference, which works because Show(true) blocks until the dialog has closed.
 */
#include "selection/window/small_dialogs.h"

#include <algorithm>
#include <initializer_list>

#include "common/files.h"
#include "common/services.h"
#include "platform/controls.h"

namespace vantaro {

namespace {

// Dialogs stand at the screen's left edge while a tour part runs, else in its middle.
void Place(Form& f, double width, double height, bool tourActive, Form* owner) {
  double left = (ScreenWidth() - width) / 2, top = (ScreenHeight() - height) / 2;
  if (tourActive) {
    left = 0;
    // During a tour the height is centred on the owner's height, if there is one: an owner 9000
    // high and a dialog 1176 high give 4500 - 588 = 3912. A negative result becomes 0 below.
    top = (owner ? owner->Height() : ScreenHeight()) / 2 - height / 2;
  }
  f.Move(left, top < 0 ? 0 : top, width, height);
}

void TakeIcon(Form& f) {
  const std::string icon = JoinPath(AppPath(), "VQ.ico");
  // Without the icon file the form keeps the icon it has.
  if (FileExists(icon)) f.SetIcon(icon);
}

// One text-entry dialog of the favourites: a label, a box, Accept and Cancel.
bool RunNameDialog(const std::string& caption, double width, double height, const std::string& boxName,
                   const std::string& current, FavoritesFolders& folders, bool rename, bool tourActive,
                   Form* owner) {
  Form f(rename ? "EditFavorites" : "NewFavorites");
  f.SetCaption(caption);
  f.SetBorderStyle(3);
  TakeIcon(f);
  if (owner) f.SetOwner(owner);
  Place(f, width, height, tourActive, owner);
  // The top of the name row. Renaming puts the locked current name above it and pushes the row
  // down to 540.
  double y = 120;
  if (rename) {
    auto& l1 = f.Add<Label>(nullptr, "Label1");
    l1.SetCaption("Current Name:");
    l1.Move(120, 150, 1140, 255);
    auto& cur = f.Add<TextBox>(nullptr, "CurrentName");
    cur.Move(1320, 120, 1740, 300);
    cur.SetText(current);
    cur.SetLocked(true);
    y = 540;
  }
  auto& l2 = f.Add<Label>(nullptr, "Label2");
  l2.SetCaption(rename ? "New Name:" : "Name:");
  l2.Move(120, y + 30, rename ? 1140 : 600, 255);
  auto& box = f.Add<TextBox>(nullptr, boxName);
  box.Move(rename ? 1320 : 780, y, rename ? 1740 : 1680, 300);
  auto& accept = f.Add<CommandButton>(nullptr, "Command2");
  accept.SetCaption("&Accept");
  accept.Move(rename ? 3180 : 2580, rename ? 120 : y - 30, 1035, 345);
  auto& cancel = f.Add<CommandButton>(nullptr, "Command1");
  cancel.SetCaption("&Cancel");
  cancel.Move(rename ? 3180 : 2580, rename ? 540 : y + 360, 1035, 345);
  // Escape now works as a click on Cancel.
  cancel.SetCancel(true);
  // The labels show whole in this font: the boxes and buttons move right as far as they need.
  double labelsNeed = l2.ContentWidth();
  if (Label* l1 = f.FindAs<Label>("Label1")) labelsNeed = std::max(labelsNeed, l1->ContentWidth());
  // The label needs its left margin of 120, its text and a gap of 60 before the box. With the box
  // at 780, a text 700 wide gives 120 + 700 + 60 - 780 = 100 of shift; up to 600 nothing moves.
  const double shift = std::max(0.0, 120 + labelsNeed + 60 - box.Left());
  if (shift > 0) {
    // The dialog for a new folder has no CurrentName or Label1, so those lookups yield null and
    // are skipped.
    for (Control* c : std::initializer_list<Control*>{f.FindAs<TextBox>("CurrentName"), &box, &accept, &cancel})
      if (c) c->Move(c->Left() + shift);
    for (Label* l : {f.FindAs<Label>("Label1"), &l2})
      if (l) l->Move(l->Left(), l->Top(), labelsNeed, l->Height());
    // The form grows by the same shift, or the buttons would run past its right edge; placing it
    // again also keeps it centred.
    Place(f, width + shift, height, tourActive, owner);
  }
  // Typing goes to the name box, not to the locked current name.
  f.onActivate = [&] {
    if (box.Visible() && box.Enabled()) box.SetFocus();
  };
  bool accepted = false;
  auto tryAccept = [&] {
    const bool ok = rename ? folders.AcceptRename(box.Text()) : folders.AcceptNewFolder(box.Text());
    // A refused name leaves the dialog open with the text still in the box, ready to be corrected.
    if (!ok) return;
    accepted = true;
    f.Unload();
  };
  accept.onClick = tryAccept;
  cancel.onClick = [&] { f.Unload(); };
  box.onKeyPress = [&](int& key) {
    if (key == vbKeyReturn) {
      // Return is used up here, so the text box does not process it as well.
      key = 0;
      tryAccept();
    }
  };
  f.Show(true);
  // The handlers unload the form themselves; this covers a Show that returns with the form still
  // loaded.
  if (f.Loaded()) f.Unload();
  return accepted;
}

}  // namespace

bool ShowNewFavorites(FavoritesFolders& folders, bool tourActive, Form* owner) {
  return RunNameDialog("Add New Favorites Folder", 3924, 1176, "txtEntry", "", folders, false, tourActive, owner);
}

bool ShowEditFavorites(FavoritesFolders& folders, bool tourActive, Form* owner) {
  // SelectedName is evaluated inside the try, so an error in getting the current name is reported
  // like one from the dialog, and the caller sees false as after Cancel.
  try {
    return RunNameDialog("Rename a Favorite Folder", 4392, 1620, "newName", folders.SelectedName(), folders, true,
                         tourActive, owner);
  } catch (const VbError& e) {
    ReportUnexpectedError("LoadWindow: EditFavoritesWindow", e.number());
    return false;
  }
}

// The argument and the result use different codes: selected 1 presets version 4 and any other
// value version 3, while the result is 40 for version 4, 35 for version 3 and 0 when nothing was
// confirmed.
int ShowTSOptionWindow(int selected, Form* owner) {
  // The wrapped texts are drawn a size smaller than 9.6 points: this platform's font is wider
  // than the classic one and would not fit the label boxes otherwise.
  constexpr double kWrappedSize = 8.25;
  Form f("TSOption");
  f.SetCaption("Set Trade Station Version");
  f.SetBorderStyle(3);
  TakeIcon(f);
  if (owner) f.SetOwner(owner);
  f.Move((ScreenWidth() - 5772) / 2, (ScreenHeight() - 3708) / 2, 5772, 3708);
  struct Text {
    const char* caption;
    double left, top, width, height;
    bool centred;
    double size;
  };
  const Text texts[] = {
      {"Omega TradeStation Data Found", 60, 60, 5670, 465, true, 12},
      {"Omega Tradestation data comes in two major formats; Version 3 and Version 4.  It is now necessary to "
       "select which of these two formats you want this software to detect and load.  Only one format may be "
       "selected.",
       360, 480, 5280, 1065, false, kWrappedSize},
      {"If you ever wish to change this selection in the future, choose \"TradeStation Data Version\" from the "
       "Tools pull down menu.",
       360, 1740, 5280, 975, false, kWrappedSize},
  };
  // The bound matches the three rows of texts; a row added there needs it raised. The first row is
  // the heading, the one centred and not wrapped.
  for (int i = 0; i < 3; ++i) {
    auto& l = f.Add<Label>(nullptr, "Info", i);
    l.SetCaption(texts[i].caption);
    l.SetFont("MS Sans Serif", texts[i].size, i == 0);
    l.SetBackStyle(0);
    l.SetWordWrap(!texts[i].centred);
    if (texts[i].centred) l.SetAlignment(2);
    l.Move(texts[i].left, texts[i].top, texts[i].width, texts[i].height);
  }
  // Both options share the name Opt and differ by index. One is set before showing, so OK has a
  // choice to read even if the user touches neither.
  auto& v3 = f.Add<OptionButton>(nullptr, "Opt", 0);
  v3.SetCaption("TradeStation Data Version 3");
  v3.Move(390, 2760, 3285, 315);
  auto& v4 = f.Add<OptionButton>(nullptr, "Opt", 1);
  v4.SetCaption("TradeStation Data Version 4");
  v4.Move(390, 3090, 3495, 375);
  (selected == 1 ? v4 : v3).SetValue(true);
  auto& ok = f.Add<CommandButton>(nullptr, "BtnOK");
  ok.SetCaption("OK");
  ok.Move(4110, 3060, 1095, 345);
  ok.SetDefault(true);
  // Cancel stands above OK: at the place drawn for it it lay below the dialog's lower edge.
  auto& cancel = f.Add<CommandButton>(nullptr, "BtnCancel");
  cancel.SetCaption("Cancel");
  cancel.Move(4110, 2640, 1095, 345);
  cancel.SetCancel(true);
  // Stays 0 unless OK is clicked, so Cancel and the close box give the same result.
  int answer = 0;
  ok.onClick = [&] {
    // Read before Unload, while the option button still holds its value.
    answer = v4.Value() ? 40 : 35;
    f.Unload();
  };
  cancel.onClick = [&] { f.Unload(); };
  f.Show(true);
  if (f.Loaded()) f.Unload();
  return answer;
}

}  // namespace vantaro
