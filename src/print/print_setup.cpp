/*
 * Builds the printer set-up window in code and turns each control's click into a change of the
 * printer, the saved settings or the shared globals. The constructor creates the controls, wires
 * the handlers and then loads the saved choices partly by running those same handlers. Printer
 * work goes through Step, whose result links the stages of a handler with &&. The two closing
 * buttons record the answer in PrintConfirmed and unload the form; unloading clears
 * PrintSetupOpen, the flag on which Sys_PrintDLG waits.
 */
#include "print/print_setup.h"

#include "common/services.h"
#include "render/render_context.h"
#include "common/settings.h"
#include "common/vb_error.h"
#include "shell/core/shell_globals.h"

namespace vantaro::print {

namespace {

// A sheet with a turned-down top right corner and a grey capital A, on the button face.
Picture Sheet(int w, int h, bool upright) {
  Picture pic;
  pic.width = w;
  pic.height = h;
  const uint32_t back = ResolveColor(vbButtonFace), paper = vbWhite, ink = vbBlack, grey = RGB(128, 128, 128);
  // Everything starts as button face, so the corner cut off by the fold blends into the dialog
  // behind it.
  pic.pixels.assign(static_cast<size_t>(w) * h, back);
  const auto set = [&](int x, int y, uint32_t c) {
    if (x >= 0 && y >= 0 && x < w && y < h) pic.pixels[static_cast<size_t>(y) * w + x] = c;
  };
  const int fold = 6;
  // Fills inside the outline but stops short of the fold's diagonal: at w = 27, row 1 is paper up
  // to x = 19 and row 6 up to x = 24.
  for (int y = 1; y < h - 1; ++y)
    for (int x = 1; x < w - 1; ++x)
      if (!(x > w - 2 - fold + y - 1 && y < fold + 1)) set(x, y, paper);
  for (int x = 0; x < w - fold; ++x) set(x, 0, ink);
  for (int y = 0; y < h; ++y) set(0, y, ink);
  for (int x = 0; x < w; ++x) set(x, h - 1, ink);
  for (int y = fold; y < h; ++y) set(w - 1, y, ink);
  for (int i = 0; i <= fold; ++i) {
    set(w - 1 - fold + i, i, ink);           // the fold's diagonal
    set(w - 1 - fold, i, ink);               // the turned-down flap
    set(w - 1 - fold + i, fold, ink);
  }
  // The letter: two slanting strokes and a bar, upright or on its side.
  const int cx = w / 2, cy = h / 2, s = std::min(w, h) / 3;
  // off grows by one every second step, so the legs start together at the apex and end s pixels
  // either side of the centre line. For 27 x 33, s is 9 and off runs from 0 to 9. t makes each leg
  // two pixels thick, growing inwards.
  for (int i = -s; i <= s; ++i) {
    const int off = (i + s) / 2;
    for (int t = 0; t < 2; ++t) {
      if (upright) {
        set(cx - off + t, cy + i, grey);
        set(cx + off - t, cy + i, grey);
      } else {
        set(cx + i, cy - off + t, grey);
        set(cx + i, cy + off - t, grey);
      }
    }
  }
  // The bar just fills the gap between the legs: with s = 9 it lies 3 past the centre and spans -4
  // to 4, where the legs cover 5 and 6 on either side.
  for (int i = -s / 2; i <= s / 2; ++i) {
    if (upright)
      set(cx + i, cy + s / 3, grey);
    else
      set(cx + s / 3, cy + i, grey);
  }
  return pic;
}

}  // namespace

Picture PortraitPicture() { return Sheet(27, 33, true); }
Picture LandscapePicture() { return Sheet(31, 26, false); }

PrintSetup::PrintSetup(Form* owner) : owner_(owner) {
  form_.SetCaption("Printer Setup");
  form_.SetBorderStyle(3);
  const double w = 2784 + 90, h = 2268 + 390;
  double left = (ScreenWidth() - w) / 2, top = (ScreenHeight() - h) / 2;
  if (owner_) {
    left = owner_->Left() + (owner_->Width() - w) / 2;
    top = owner_->Top() + (owner_->Height() - h) / 2;
    form_.SetOwner(owner_);
  }
  form_.Move(left, top, w, h);

  combo1_ = &form_.Add<ComboBox>(nullptr, "Combo1", -1, 0);
  combo1_->Move(120, 120, 2535, 315);
  frame_ = &form_.Add<Frame>(nullptr, "Frame1");
  frame_->SetCaption("Orientation: ");
  frame_->SetCaptionStyle("MS Sans Serif", 7.8, true, SystemColor(COLOR_HIGHLIGHT));
  frame_->Move(120, 480, 2535, 855);
  printO_ = &form_.Add<PictureBox>(frame_, "PrintO");
  printO_->SetBorderStyle(0);
  printO_->AutoSize = true;
  printO_->Move(120, 240, 735, 495);
  option1_ = &form_.Add<OptionButton>(frame_, "Option1");
  option1_->SetCaption("Portrait");
  option1_->Move(960, 240, 855, 255);
  option2_ = &form_.Add<OptionButton>(frame_, "Option2");
  option2_->SetCaption("Landscape");
  option2_->Move(960, 480, 1095, 255);
  // Selected before the handlers are wired, so this default neither touches the printer nor
  // overwrites the saved orientation.
  option1_->SetValue(true);
  check1_ = &form_.Add<CheckBox>(nullptr, "Check1");
  check1_->SetCaption("Print In Color");
  check1_->Move(120, 1440, 1335, 255);
  // This platform's font is wider than the one the sizes were drawn for: no caption is cut.
  for (Control* c : {static_cast<Control*>(option1_), static_cast<Control*>(option2_), static_cast<Control*>(check1_)})
    c->FitToContent();
  print_ = &form_.Add<CommandButton>(nullptr, "Print");
  print_->SetCaption("&Print");
  print_->Move(120, 1800, 975, 375);
  cancel_ = &form_.Add<CommandButton>(nullptr, "Cancel");
  cancel_->SetCaption("&Cancel");
  cancel_->Move(1680, 1800, 975, 375);
  // printP and printL stay invisible; they only hold the two pictures that ShowPicture copies into
  // PrintO.
  printP_ = &form_.Add<ImageBox>(nullptr, "printP");
  printP_->Move(2760, 120, 324, 396);
  printP_->SetPicture(PortraitPicture());
  printP_->SetVisible(false);
  printL_ = &form_.Add<ImageBox>(nullptr, "printL");
  printL_->Move(2760, 120, 372, 312);
  printL_->SetPicture(LandscapePicture());
  printL_->SetVisible(false);

  // Must come before Form_Load, which calls the option's onClick directly.
  combo1_->onClick = [this] { Combo1_Click(); };
  option1_->onClick = [this] { Option1_Click(); };
  option2_->onClick = [this] { Option2_Click(); };
  check1_->onClick = [this] { Check1_Click(); };
  print_->onClick = [this] { Print_Click(); };
  cancel_->onClick = [this] { Cancel_Click(); };
  form_.onUnload = [this](int&) { Form_Unload(); };

  Form_Load();
}

// A window destroyed while still open must clear PrintSetupOpen too. The unload handler is then
// detached because form_ outlives the members declared after it, open_ among them, and must not
// call back into them.
PrintSetup::~PrintSetup() {
  if (open_) Form_Unload();
  form_.onUnload = nullptr;
}

void PrintSetup::ShowModal() {
  if (!open_) return;
  form_.Show(true);
}

// True does not mean the step worked: after two failures the && chain still goes on, and only a
// cancel stops it. As a step may run twice, it must be repeatable, as the list filling is by
// clearing the combo first.
bool PrintSetup::Step(const std::function<void()>& step) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    CaughtError error;
    try {
      step();
      return true;
    } catch (const std::exception&) {
      error = CurrentError();
    }
    if (error.number == kErrCancel) return false;
    // A step that keeps failing (no printer at all) is reported once, not without end.
    if (attempt > 0) return true;
    if (IsPrinterError(error.number)) {
      ReportUnexpectedError(PrinterErrorText(render::Join({Globals::PrintStep, Globals::LineBreak}), Printer()),
                            error.number, error.description);
      // Closes a document left open before the retry; a failure here is swallowed so that the
      // second attempt still takes place.
      try {
        if (PrintDevice* d = Printer()) d->EndDoc();
      } catch (...) {
      }
    } else {
      ReportUnexpectedError(render::Join({"Chart: mnuPrint_Click: ", Globals::PrintStep}), error.number,
                            error.description);
    }
  }
  return true;
}

namespace {
// Turns a missing printer into error 484, which Step reports with the printer's details, instead
// of a null dereference.
PrintDevice& RequirePrinter() {
  PrintDevice* d = Printer();
  if (!d) RaiseError(kErrPrinter484);
  return *d;
}
}  // namespace

void PrintSetup::Form_Load() {
  loading_ = true;
  std::string orientation, device;
  const bool ok = Step([&] {
                    if (Globals::ColorPrinting) check1_->SetValue(1);
                    else check1_->SetValue(0);
                  }) &&
                  Step([&] {
                    // Read before the device, whose default needs a printer: without one, the
                    // orientation is still known to the last step.
                    orientation = Settings().GetSetting("Printer", "Orientation", "Landscape");
                    device = Settings().GetSetting("Printer", "Device", RequirePrinter().CurrentDevice());
                  }) &&
                  Step([&] { Globals::PrintConfirmed = false; }) && Step([&] {
                    Globals::PrintStep = "PrintSetup: FormLoad: Filling Printer List";
                    combo1_->Clear();
                    for (const std::string& name : RequirePrinter().DeviceNames()) combo1_->AddItem(name);
                  }) &&
                  Step([&] {
                    Globals::PrintStep = "PrintSetup: FormLoad: Find Current Printer";
                    for (int i = 0; i < combo1_->ListCount(); ++i)
                      if (combo1_->List(i) == device) combo1_->SetListIndex(i);
                  }) &&
                  Step([&] {
                    // Selecting the option runs its handler, also when it is selected already.
                    OptionButton& o = orientation == "Portrait" ? *option1_ : *option2_;
                    // The constructor selected Portrait, so a saved "Portrait" takes the direct
                    // call; other texts select Landscape through SetValue.
                    if (o.Value())
                      o.onClick();
                    else
                      o.SetValue(true);
                  });
  if (ok) Step([&] { ShowPicture(option1_->Value()); });
  loading_ = false;
}

void PrintSetup::Combo1_Click() {
  const int at = combo1_->ListIndex();
  if (at < 0) return;
  const std::string chosen = combo1_->List(at);
  // The name is looked up again in the printer's present list, and CurrentDevice() is saved rather
  // than the chosen text, so the setting names the device really in use. The orientation is
  // applied last, to the newly selected device.
  Step([&] {
    PrintDevice& d = RequirePrinter();
    for (const std::string& name : d.DeviceNames())
      if (name == chosen) {
        Globals::PrintStep = "PrintSetup: Combo1: Set Printer";
        d.SelectDevice(name);
        break;
      }
  }) && Step([&] { Settings().SaveSetting("Printer", "Device", RequirePrinter().CurrentDevice()); }) &&
      Step([&] { RequirePrinter().SetOrientation(option1_->Value() ? 1 : 2); });
}

void PrintSetup::Option1_Click() {
  // Outside Step, so the picture follows the option even when the printer refuses the orientation.
  ShowPicture(true);
  Globals::PrintStep = "PrintSetup: Orientation Portrait";
  Step([&] { RequirePrinter().SetOrientation(1); }) &&
      Step([&] { Settings().SaveSetting("Printer", "Orientation", "Portrait"); });
}

void PrintSetup::Option2_Click() {
  ShowPicture(false);
  Globals::PrintStep = "PrintSetup: Orientation Landscape";
  Step([&] { RequirePrinter().SetOrientation(2); }) &&
      Step([&] { Settings().SaveSetting("Printer", "Orientation", "Landscape"); });
}

void PrintSetup::Check1_Click() {
  const bool on = check1_->Value() == 1;
  Globals::ColorPrinting = on;
  Settings().SaveSetting("MainProperties", "ColorPrinter", on ? "True" : "False");
}

void PrintSetup::ShowPicture(bool portrait) {
  printO_->SetPicture(portrait ? printP_->GetPicture() : printL_->GetPicture());
  shownPicture_ = portrait ? "printP" : "printL";
}

void PrintSetup::Print_Click() {
  // Set before unloading, since the caller reads it once the window is gone. Form_Load reset it to
  // false, so a window closed without either button counts as declined.
  Globals::PrintConfirmed = true;
  form_.Unload();
}

void PrintSetup::Cancel_Click() {
  Globals::PrintConfirmed = false;
  form_.Unload();
}

void PrintSetup::Form_Unload() {
  open_ = false;
  Globals::PrintSetupOpen = false;
}

SetupDialogPort PrintSetupDialog(Form* owner) {
  // Both functions share this one slot, however often the port is copied. It is empty until the
  // first showing, when isOpen gives false, and it keeps the closed dialog alive until the next
  // showing or the end of the port.
  auto dialog = std::make_shared<std::unique_ptr<PrintSetup>>();
  SetupDialogPort port;
  port.showModal = [dialog, owner] {
    *dialog = std::make_unique<PrintSetup>(owner);
    (*dialog)->ShowModal();
    // However the modal loop ended, the window is gone now.
    if ((*dialog)->Open()) (*dialog)->form().Unload();
  };
  port.isOpen = [dialog] { return *dialog && (**dialog).Open(); };
  return port;
}

bool Sys_PrintDLG(PrintHost& chart, Form* owner) { return Sys_PrintDLG(chart, PrintSetupDialog(owner)); }
bool mnuPrint_Click(PrintHost& chart, Form* owner) { return mnuPrint_Click(chart, PrintSetupDialog(owner)); }

}  // namespace vantaro::print
