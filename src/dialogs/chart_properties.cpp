/*
 * Builds the dialog's controls in code, fills them from a copy of the chart's property vector and
 * hands that copy back on Apply or OK. Three holders carry the values: temp_ is the vector, state_
 * the typed values, and the controls what the user sees. Choosers write colours, fonts and the
 * picture path straight into state_, while check boxes, options and texts reach it only through
 * ReadControls, which must therefore run before state_ is applied or saved as defaults. Handlers
 * do their work inside Trap and enable Apply after a change.
 */
#include "dialogs/chart_properties.h"

#include <exception>
#include <filesystem>

#include "common/services.h"
#include "common/settings.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "dialogs/core/previews.h"
#include "dialogs/core/trap.h"
#include "dialogs/dialog_env.h"
#include "dialogs/picture_canvas.h"
#include "platform/dialogs.h"
#include "platform/raster_surface.h"

namespace vantaro::dialogs {

namespace {
// The one load error that Command13_Click answers with its own message; other numbers are thrown
// on to Trap.
constexpr int kErrInvalidPicture = 481;

std::string Where(const std::string& proc) { return "ChartProperties: " + proc; }

// The error_code overload reports a failed lookup as false instead of throwing. An empty path and
// a directory also give false.
bool FileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}
}  // namespace

// Build must come first: Form_Load writes through the control pointers that Build sets.
ChartProperties::ChartProperties(ActiveChart& chart) : chart_(chart) {
  Build();
  Form_Load();
}

// Creates the controls tab by tab and wires their handlers before any value is loaded, so the
// later filling in Form_Load runs the handlers too. SetTab before each group selects the tab that
// the group belongs to.
void ChartProperties::Build() {
  form_.SetCaption("Chart Properties");
  form_.SetBorderStyle(3);
  // Wider and taller than the classic 6000 by 2796 twips so that every caption shows whole
  // in the layer's font.
  form_.Move(0, 0, 7500, 2950);
  form_.onUnload = [this](int&) { Form_Unload(); };
  tab_ = &form_.Add<TabControl>(nullptr, "SSTab1", -1, kChartTabs);
  tab_->Move(120, 120, 7260, 2270);
  for (const auto& t : ChartTabs()) tab_->SetTabCaption(t.tab, t.caption);

  auto button = [&](Control* on, const std::string& name, const std::string& caption, double l, double t, double w) {
    auto& b = form_.Add<CommandButton>(on, name);
    b.SetCaption(caption);
    b.Move(l, t, w, 345);
    return &b;
  };
  auto check = [&](const std::string& name, const std::string& caption, double l, double t, double w,
                   std::function<void()> more = {}) {
    auto& c = form_.Add<CheckBox>(tab_, name);
    c.SetCaption(caption);
    c.Move(l, t, w, 285);
    // The lambda outlives this call, so it holds its own copy of `more`. Apply is enabled first,
    // then the box's extra work runs.
    c.onClick = [this, more] {
      SetApply(true);
      if (more) more();
    };
    checks_[name] = &c;
    return &c;
  };
  auto label = [&](const std::string& name, const std::string& caption, double l, double t, double w) {
    auto& lb = form_.Add<Label>(tab_, name);
    lb.SetCaption(caption);
    lb.Move(l, t, w, 255);
  };
  auto picture = [&](const std::string& name, double l, double t, double w, double h) {
    auto& p = form_.Add<PictureBox>(tab_, name);
    p.Move(l, t, w, h);
    p.SetBorderStyle(1);
    p.SetAutoRedraw(true);
    return &p;
  };
  auto text = [&](const std::string& name, double l, double t) {
    auto& tb = form_.Add<TextBox>(tab_, name);
    tb.Move(l, t, 800, 315);
    return &tb;
  };
  auto spinner = [&](const std::string& name, double l, double t, std::function<void(bool)> step) {
    auto& s = form_.Add<UpDown>(tab_, name);
    s.Move(l, t, 270, 315);
    // Range 0 to 2 with rest position 1 leaves one step free in each direction. The value is set
    // before onChange is attached, so setting up the control cannot count as a click.
    s.SetMin(0);
    s.SetMax(2);
    s.SetValue(1);
    UpDown* sp = &s;
    s.onChange = [this, sp, step] { SpinnerStep(*sp, step); };
  };
  // A thickness box and its spinner; a text beyond `max` is put right as it is typed.
  auto thickness = [&](const std::string& name, const std::string& spin, double t, int max) {
    TextBox* box = text(name, 3150, t);
    box->onChange = [this, box, max] {
      SetApply(true);
      // A replacement text passes the same check, so a change event raised by SetText corrects
      // nothing further. With max 5, typing 9 gives "5", and 5 is accepted as it stands.
      if (auto r = CheckThicknessText(box->Text(), max)) box->SetText(*r);
    };
    spinner(spin, 3950, t, [box, max](bool up) { box->SetText(SpinThickness(box->Text(), up, max)); });
    return box;
  };
  // The tab number is captured by value; it picks both the button's name here and the set of
  // values saved by DefaultButton_Click.
  auto defaults = [&](int tab, double l, double w) {
    button(tab_, ChartTabs()[tab].defaultButton, "Set as default", l, 1380, w)->onClick = [this, tab] {
      DefaultButton_Click(tab);
    };
  };

  // General
  tab_->SetTab(0);
  // The handler looks up CPShowTitleBars when it runs, not now, because that box is only added by
  // the next call.
  check("CPShowSplitters", "Show Splitter Bars", 150, 150, 2800, [this] {
    checks_["CPShowTitleBars"]->SetEnabled(checks_["CPShowSplitters"]->Value() != 0);
  });
  check("CPShowTitleBars", "Show Title Bars", 450, 450, 2300);
  check("CPShowRadarChart", "Show Radar Chart", 150, 750, 2600);
  label("Label1", "Right Margin:", 150, 1170, 1500);
  margin_ = text("CPRightMargin", 1650, 1125);
  margin_->onChange = [this] {
    // SpinMargin does not check the upper limit itself; a text it sets goes through this check
    // like a typed one.
    if (auto r = CheckMarginText(margin_->Text())) margin_->SetText(*r);
    SetApply(true);
  };
  spinner("UpDown1", 2450, 1125, [this](bool up) {
    if (auto r = SpinMargin(margin_->Text(), up)) margin_->SetText(*r);
  });
  const char* formatCaptions[4] = {"", "Line ", "Open-High-Low-Close Bars", "Candlesticks"};
  // The index equals the stored format number 1 to 3, so formats_[0] stays null and must not be
  // used. The tops come out at 150, 450 and 750.
  for (int i = 1; i <= 3; ++i) {
    formats_[i] = &form_.Add<OptionButton>(tab_, "OptionMainChartFormat", i);
    formats_[i]->SetCaption(formatCaptions[i]);
    formats_[i]->Move(3300, 150 + (i - 1) * 300, 3700, 285);
    formats_[i]->onClick = [this] { SetApply(true); };
  }
  defaults(0, 5475, 1635);

  // Background
  tab_->SetTab(1);
  check("CPShowTitles", "Show Titles", 150, 150, 1800, [this] { ShowBackgroundSample(); });
  auto& showImage = form_.Add<CheckBox>(tab_, "CPShowImage");
  showImage.SetCaption("Show Image");
  showImage.Move(150, 450, 1800, 285);
  // Does not use the `check` helper, because CPShowImage_Click has to load the picture before it
  // enables Apply, all inside its own Trap.
  showImage.onClick = [this] { CPShowImage_Click(); };
  checks_["CPShowImage"] = &showImage;
  button(tab_, "Command6", "Background Color...", 2000, 150, 2200)->onClick = [this] { ColourChooser_Click(6); };
  button(tab_, "Command13", "Background Image...", 2000, 570, 2200)->onClick = [this] { Command13_Click(); };
  button(tab_, "Command17", "Title Font...", 2000, 990, 2200)->onClick = [this] { FontChooser_Click(17); };
  backPic_ = picture("CPBackColorPic", 5655, 120, 1455, 1035);
  // The image box is a child of the preview picture, so its position is relative to backPic_ and
  // not to the tab.
  image1_ = &form_.Add<ImageBox>(backPic_, "Image1");
  image1_->Move(240, 180, 915, 615);
  image1_->SetStretch(true);
  image1_->SetVisible(false);
  defaults(1, 5655, 1455);

  // Date
  tab_->SetTab(2);
  check("CPShowDate", "Show", 150, 150, 1800);
  button(tab_, "Command1", "Font...", 150, 570, 2200)->onClick = [this] { FontChooser_Click(1); };
  button(tab_, "Command3", "Background Color...", 150, 990, 2200)->onClick = [this] { ColourChooser_Click(3); };
  datePic_ = picture("CPDatePic", 5595, 300, 1515, 675);
  defaults(2, 5475, 1635);

  // Grid
  tab_->SetTab(3);
  check("CPShowVerticalGrid", "Show Vertical Grid", 150, 150, 3000, [this] { RedrawGrid(); });
  check("CPShowHorizontalGrid", "Show Horizontal Grid", 150, 450, 3000, [this] { RedrawGrid(); });
  button(tab_, "Command5", "Color...", 150, 870, 2200)->onClick = [this] { ColourChooser_Click(5); };
  gridPic_ = picture("CPGridPic", 5535, 300, 1575, 795);
  defaults(3, 5475, 1635);

  // Y-Axis
  tab_->SetTab(4);
  check("CPShowLeft", "Show Left", 150, 150, 1600);
  check("CPShowRight", "Show Right", 150, 450, 1600);
  label("Label2", "Left Scale:", 2700, 150, 1300);
  button(tab_, "Command8", "Font...", 2700, 420, 975)->onClick = [this] { FontChooser_Click(8); };
  leftPic_ = picture("CPLeftPic", 2700, 840, 975, 675);
  label("Label3", "Right Scale:", 4050, 150, 1300);
  button(tab_, "Command10", "Font...", 4050, 420, 975)->onClick = [this] { FontChooser_Click(10); };
  rightPic_ = picture("CPRightPic", 4050, 840, 975, 675);
  defaults(4, 5475, 1635);

  // Lines
  tab_->SetTab(5);
  check("chkUseThickLines", "Use Thick Lines ", 150, 150, 4500);
  check("chkDoubleGreen", "Double Width of Green Histogram", 150, 450, 4500);
  label("Label4", "Max Chart Line Thickness", 150, 885, 2900);
  chartThickness_ = thickness("txtChartThickness", "UpDown2", 840, kChartThicknessMax);
  label("Label5", "Max Printer Line Thickness", 150, 1275, 2900);
  printThickness_ = thickness("txtPrintThickness", "UpDown3", 1230, kPrintThicknessMax);
  defaults(5, 5475, 1635);

  cancel_ = button(nullptr, "BtnCancel", "&Cancel", 3960, 2480, 975);
  cancel_->SetCancel(true);
  cancel_->onClick = [this] { BtnCancel_Click(); };
  apply_ = button(nullptr, "BtnApply", "&Apply", 5100, 2480, 975);
  apply_->onClick = [this] { BtnApply_Click(); };
  ok_ = button(nullptr, "BtnCommand", "&OK", 6240, 2480, 975);
  ok_->onClick = [this] { BtnCommand_Click(); };
  // Building ended on the last tab; this returns to the first, which stays shown when no valid tab
  // was saved.
  tab_->SetTab(0);
}

void ChartProperties::SpinnerStep(UpDown& spin, const std::function<void(bool up)>& step) {
  // The spin control sits at 1: a move to 2 is the up arrow, to 0 the down arrow.
  if (stepping_ || spin.Value() == 1) return;
  // The direction must be read before the control is put back to 1: a value of 2 gives up = true,
  // 0 gives false. The stepping_ flag keeps the reset from being taken for another click.
  const bool up = spin.Value() > 1;
  stepping_ = true;
  spin.SetValue(1);
  stepping_ = false;
  step(up);
}

void ChartProperties::SetPictureFont(PictureBox& pic, const FontValue& font) {
  pic.TrySetFontName(font.name);
  // A size of 0 or less leaves the picture's current size in place.
  if (font.size > 0) pic.SetFontSize(font.size);
}

// With `clear` false the box itself takes the back colour before the text is drawn; with true the
// colour is left to DrawCentredSample, which receives it together with the flag. Loading uses the
// first way, the choosers the second.
void ChartProperties::DrawDateSample(bool clear) {
  SetPictureFont(*datePic_, state_.dateFont);
  if (!clear) datePic_->SetBackColor(static_cast<uint32_t>(state_.dateBack));
  SurfaceCanvas c(*datePic_);
  DrawCentredSample(c, kDateSample, static_cast<uint32_t>(state_.dateFore), clear, static_cast<uint32_t>(state_.dateBack));
}

// Serves both scales and follows the same `clear` rule as DrawDateSample.
void ChartProperties::DrawValueSample(PictureBox& pic, int32_t fore, int32_t back, const FontValue& font, bool clear) {
  SetPictureFont(pic, font);
  if (!clear) pic.SetBackColor(static_cast<uint32_t>(back));
  SurfaceCanvas c(pic);
  DrawCentredSample(c, kValueSample, static_cast<uint32_t>(fore), clear, static_cast<uint32_t>(back));
}

void ChartProperties::RedrawGrid() {
  gridPic_->SetBackColor(static_cast<uint32_t>(state_.gridBack));
  gridPic_->Cls();
  SurfaceCanvas c(*gridPic_);
  // Reads the check boxes and not state_, whose grid flags are refreshed only by ReadControls and
  // would lag behind a click.
  DrawGridSample(c, checks_["CPShowVerticalGrid"]->Value() != 0, checks_["CPShowHorizontalGrid"]->Value() != 0,
                 static_cast<uint32_t>(state_.gridColour));
}

// Redraws the whole preview from scratch: image hidden, box cleared, then the image and the title
// put back only if their boxes are ticked. The tick marks come from the controls, while path,
// colours and font come from state_.
void ChartProperties::ShowBackgroundSample() {
  image1_->SetVisible(false);
  backPic_->SetBackColor(static_cast<uint32_t>(state_.backColour));
  backPic_->Cls();
  backPic_->SetFontBold(false);
  backPic_->SetFontItalic(false);
  if (checks_["CPShowImage"]->Value() != 0 && !state_.imagePath.empty()) {
    image1_->SetVisible(true);
    try {
      image1_->SetPicture(LoadPictureFile(state_.imagePath));
    } catch (const VbError&) {
      // The box keeps the picture it held.
    }
  }
  if (checks_["CPShowTitles"]->Value() != 0) {
    SetPictureFont(*backPic_, state_.titleFont);
    SurfaceCanvas c(*backPic_);
    c.PrintAt(0, 0, kTitleSample, static_cast<uint32_t>(state_.titleColour));
  }
}

// Fills the dialog in two stages: the vector is read into state_, then state_ is shown in the
// controls. An error in the first stage is held back until the second is done.
void ChartProperties::Form_Load() {
  PlaceOnFrame(form_);
  const bool ok = Trap(Where("Form_Load"), [&] {
    chart_.GetPPV(temp_);
    if (auto t = ChartTabSetting(Settings())) tab_->SetTab(*t);
    // LoadChartState assigns field by field, so what it read before an error is still usable. A
    // bad format number, for example, stops it after the margin text, and the margin is shown all
    // the same.
    std::exception_ptr failure;
    try {
      LoadChartState(temp_, chart_.PricePaneBackColor(), state_);
    } catch (...) {
      failure = std::current_exception();
    }
    // Filling a control has the effects of a user's change.
    checks_["CPShowTitleBars"]->SetValue(state_.showTitleBars);
    checks_["CPShowSplitters"]->SetValue(state_.showSplitters);
    // Set directly as well, so the enabled state does not depend on the splitter box raising a
    // click for the value just loaded.
    checks_["CPShowTitleBars"]->SetEnabled(state_.showSplitters != 0);
    checks_["CPShowRadarChart"]->SetValue(state_.showRadar);
    margin_->SetText(state_.marginText);
    // The range test protects the array index: after a failed load the format may be outside 1 to
    // 3, and then no option is ticked.
    if (state_.mainFormat >= 1 && state_.mainFormat <= 3) formats_[state_.mainFormat]->SetValue(true);
    checks_["CPShowDate"]->SetValue(state_.showDate);
    DrawDateSample(false);
    checks_["CPShowVerticalGrid"]->SetValue(state_.showVGrid);
    checks_["CPShowHorizontalGrid"]->SetValue(state_.showHGrid);
    RedrawGrid();
    checks_["CPShowLeft"]->SetValue(state_.showLeft);
    checks_["CPShowRight"]->SetValue(state_.showRight);
    DrawValueSample(*leftPic_, state_.leftFore, state_.leftBack, state_.leftFont, false);
    DrawValueSample(*rightPic_, state_.rightFore, state_.rightBack, state_.rightFont, false);
    checks_["CPShowImage"]->SetValue(state_.showImage);
    checks_["CPShowTitles"]->SetValue(state_.showTitles);
    ShowBackgroundSample();
    checks_["chkUseThickLines"]->SetValue(state_.thickLines);
    checks_["chkDoubleGreen"]->SetValue(state_.doubleGreen);
    chartThickness_->SetText(state_.chartThickness);
    printThickness_->SetText(state_.printThickness);
    // What was read before a failure is shown; the rest keeps its initial state.
    if (failure) std::rethrow_exception(failure);
  });
  // Also set when GetPPV itself failed. BtnApply_Click tests it, so a partly read vector cannot
  // overwrite the chart's settings.
  if (!ok) loadFailed_ = true;
  // Must stay last, because filling the controls runs handlers that enable Apply.
  SetApply(false);
}

void ChartProperties::Show() { form_.Show(true); }

void ChartProperties::SetApply(bool on) { apply_->SetEnabled(on); }

// Moving the focus is a convenience, so a VbError from it is dropped and the calling handler goes
// on.
void ChartProperties::FocusOK() {
  try {
    ok_->SetFocus();
  } catch (const VbError&) {
  }
}

// Copies only what has a control of its own; colours, fonts, back colours and the picture path are
// already current in state_ and are left alone.
void ChartProperties::ReadControls() {
  state_.showTitleBars = checks_["CPShowTitleBars"]->Value();
  state_.showSplitters = checks_["CPShowSplitters"]->Value();
  state_.showRadar = checks_["CPShowRadarChart"]->Value();
  state_.marginText = margin_->Text();
  // Starts from 0 so that "no option ticked" can be told apart; ApplyChartState and ChartDefaults
  // both leave the format out in that case.
  state_.mainFormat = 0;
  for (int i = 1; i <= 3; ++i)
    if (formats_[i]->Value()) state_.mainFormat = i;
  state_.showDate = checks_["CPShowDate"]->Value();
  state_.showVGrid = checks_["CPShowVerticalGrid"]->Value();
  state_.showHGrid = checks_["CPShowHorizontalGrid"]->Value();
  state_.showLeft = checks_["CPShowLeft"]->Value();
  state_.showRight = checks_["CPShowRight"]->Value();
  state_.showImage = checks_["CPShowImage"]->Value();
  state_.showTitles = checks_["CPShowTitles"]->Value();
  state_.thickLines = checks_["chkUseThickLines"]->Value();
  state_.doubleGreen = checks_["chkDoubleGreen"]->Value();
  state_.chartThickness = chartThickness_->Text();
  state_.printThickness = printThickness_->Text();
}

// Refreshes state_ from the controls first, so the returned copy includes edits that were not
// applied yet.
ChartState ChartProperties::State() {
  ReadControls();
  return state_;
}

void ChartProperties::BtnApply_Click() {
  DialogEnv().setFramePointer(vbHourglass);
  form_.SetMousePointer(vbHourglass);
  Trap(Where("BtnApply_Click"), [&] {
    if (loadFailed_) return;  // a vector not filled from the chart is never handed back
    // The scale and grid samples use their own copies of the back colour, so these are brought up
    // to date before the three redraws below.
    RefreshBackgroundCopies(state_);
    RedrawGrid();
    DrawValueSample(*rightPic_, state_.rightFore, state_.rightBack, state_.rightFont, true);
    DrawValueSample(*leftPic_, state_.leftFore, state_.leftBack, state_.leftFont, true);
    // Must precede ApplyChartState, which writes the flags and texts from state_ and would
    // otherwise store their earlier values.
    ReadControls();
    ApplyChartState(state_, temp_);
    SetApply(false);
    chart_.PutPPV(temp_);
  });
  // Reset outside the trapped block, so the early return after a failed load also gets the normal
  // pointer back.
  DialogEnv().setFramePointer(vbDefault);
  form_.SetMousePointer(vbDefault);
}

void ChartProperties::BtnCommand_Click() {
  // Called directly, so OK applies the values even while the Apply button is disabled.
  BtnApply_Click();
  form_.Unload();
}

void ChartProperties::BtnCancel_Click() { form_.Unload(); }

void ChartProperties::Form_Unload() {
  // Runs on unloading, so the tab is remembered after Cancel as well as after OK. ChartTabSetting
  // reads it back at the next load.
  Settings().SaveSetting(kChartPropertiesSection, "Tab", std::to_string(tab_->Tab()));
}

void ChartProperties::FontChooser_Click(int button) {
  FocusOK();
  Trap(Where("Command" + std::to_string(button) + "_Click"), [&] {
    // Two pointers select the fields to edit, so one body serves the four font buttons: 8 gives
    // leftFore and leftFont, and any number other than 1, 8 or 10 falls to the title's pair.
    int32_t* colour = button == 1 ? &state_.dateFore : button == 8 ? &state_.leftFore
                    : button == 10 ? &state_.rightFore : &state_.titleColour;
    FontValue* font = button == 1 ? &state_.dateFont : button == 8 ? &state_.leftFont
                    : button == 10 ? &state_.rightFont : &state_.titleFont;
    FontChoice initial;
    initial.color = static_cast<OleColor>(*colour);
    initial.name = font->name;
    initial.size = font->size;
    // state_ is written only after the call returns, so an error thrown by the dialog leaves
    // colour and font as they were.
    const FontChoice chosen = Dialogs().ShowFont(initial);
    // The font dialog also returns a colour; remembering it makes it the starting colour of the
    // next date or grid colour choice.
    dialogColour_ = chosen.color;
    *colour = static_cast<int32_t>(chosen.color);
    *font = FontValue{chosen.name, AsSingle(chosen.size)};
    if (button == 1) DrawDateSample(true);
    else if (button == 8) DrawValueSample(*leftPic_, state_.leftFore, state_.leftBack, state_.leftFont, true);
    else if (button == 10) DrawValueSample(*rightPic_, state_.rightFore, state_.rightBack, state_.rightFont, true);
    else ShowBackgroundSample();
    SetApply(true);
  });
}

void ChartProperties::ColourChooser_Click(int button) {
  FocusOK();
  Trap(Where("Command" + std::to_string(button) + "_Click"), [&] {
    // Only the background chooser is preset; the others show what the dialog last held.
    const OleColor initial = button == 6 ? static_cast<OleColor>(state_.backColour) : dialogColour_;
    const OleColor chosen = Dialogs().ShowColor(initial);
    dialogColour_ = chosen;
    if (button == 6) {
      state_.backColour = static_cast<int32_t>(chosen);
      ShowBackgroundSample();
    } else if (button == 3) {
      state_.dateBack = static_cast<int32_t>(chosen);
      DrawDateSample(true);
    } else {
      state_.gridColour = static_cast<int32_t>(chosen);
      // The grid sample gets the price pane's colour as it is now, not the one held since loading;
      // RedrawGrid paints with it.
      state_.gridBack = static_cast<int32_t>(chart_.PricePaneBackColor());
      RedrawGrid();
    }
    SetApply(true);
  });
}

void ChartProperties::Command13_Click() {
  FocusOK();
  Trap(Where("Command13_Click"), [&] {
    FileDialogOptions o;
    o.initDir = AppPath();
    o.filter = "(*.bmp)|*.bmp|(*.gif)|*.gif";
    o.fileName = "*.bmp;*.gif";
    const std::string path = Dialogs().ShowOpen(o);
    Picture pic;
    try {
      // Loaded before anything is stored, so the path and the preview change only for a file that
      // could be read.
      pic = LoadPictureFile(path);
    } catch (const VbError& e) {
      if (e.number() != kErrInvalidPicture) throw;
      // The former picture path stays: a rejected file is never handed to the chart.
      MsgBox("The file you selected is not a valid image file.", vbOKOnly, "Warning:");
      return;
    }
    state_.imagePath = path;
    image1_->SetPicture(pic);
    // The path has to be in state_ by now, since ticking the box has the effects of a click and
    // CPShowImage_Click reads the path.
    if (checks_["CPShowImage"]->Value() == 0) checks_["CPShowImage"]->SetValue(1);
    ShowBackgroundSample();
    SetApply(true);
  });
}

void ChartProperties::CPShowImage_Click() {
  Trap(Where("CPShowImage_Click"), [&] {
    // Unticking the box, or a path that no longer names a file, empties the preview. The path
    // itself is kept, so ticking the box again can bring the picture back.
    if (checks_["CPShowImage"]->Value() != 0 && FileExists(state_.imagePath))
      image1_->SetPicture(LoadPictureFile(state_.imagePath));
    else
      image1_->SetPicture(Picture{});
    ShowBackgroundSample();
    SetApply(true);
  });
}

void ChartProperties::DefaultButton_Click(int tab) {
  // Saves what the controls show now, applied or not; neither temp_ nor the chart is touched.
  ReadControls();
  // Created before the writes and asked after them, so a store that did not take the values is
  // reported even when nothing was thrown.
  SettingsWriteCheck written;
  if (!Trap(Where(std::string(ChartTabs()[tab].defaultButton) + "_Click"),
            [&] { WriteDefaults(Settings(), kChartPropertiesSection, ChartDefaults(tab, state_)); }))
    return;
  if (!written.Ok()) {
    MsgBox(kDefaultsNotSavedText, vbOKOnly | vbExclamation, "Warning:");
    FocusOK();
    return;
  }
  if (DialogEnv().showConfirmation) DialogEnv().showConfirmation();
  FocusOK();
}

}  // namespace vantaro::dialogs
