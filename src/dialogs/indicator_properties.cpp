/*
 * Builds and runs a modal dialog from tables of tabs, check boxes and colour buttons. The
 * constructor lays out the controls, then loads a copy of the chart's vector into temp_ and from
 * it the editable values in state_. Picking a colour or font changes state_ and redraws its
 * preview at once, while the check boxes are gathered just before applying or saving defaults.
 * Apply writes state_ into temp_ and hands temp_ to the chart; the default buttons write state_ to
 * the settings and leave the chart alone. Loading, drawing, applying and picking run under Trap,
 * which reports an error instead of passing it on.
 */
#include "dialogs/indicator_properties.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "common/services.h"
#include "common/settings.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "dialogs/core/trap.h"
#include "dialogs/dialog_env.h"
#include "dialogs/picture_canvas.h"
#include "platform/dialogs.h"

namespace vantaro::dialogs {

namespace {
constexpr const char* kUiFont = "Comic Sans MS";  // the previews' default font
constexpr double kUiFontSize = 8.4;
constexpr double kPicW = 1635, kPicH = 1335;
// Wider than the classic 6192 twips so that the longest captions show whole in the
// layer's font; the right column (previews, defaults, buttons) keeps its place at the edge.
constexpr double kWidenAtLeast = 1800;
constexpr double kTabW = 5955;

std::string Where(const std::string& proc) { return "ZQProperties: " + proc; }

// Gives each colour and check entry a zero before loading, so that a load that stops half-way
// still leaves a defined value for every box to be filled from.
void EveryColourEntry(IndicatorState& s) {
  for (const auto& b : IndicatorColourButtons()) s.colours[b.entry] = 0;
  for (const auto& c : IndicatorChecks()) s.checks[c.entry] = 0;
}
}  // namespace

ZQProperties::ZQProperties(ActiveChart& chart) : chart_(chart) {
  EveryColourEntry(state_);
  Build();
  Form_Load();
}

ZQProperties::~ZQProperties() = default;

void ZQProperties::Build() {
  form_.SetCaption("Indicator Properties");
  form_.SetBorderStyle(3);
  form_.onUnload = [this](int&) { Form_Unload(); };

  tab_ = &form_.Add<TabControl>(nullptr, "ZQTAB", -1, kIndicatorTabs);
  for (const auto& t : IndicatorTabs()) tab_->SetTabCaption(t.tab, t.caption);
  // All eleven captions in one row, measured in the font they are shown in, so the row never scrolls.
  const double widen = std::max(kWidenAtLeast, tab_->TabRowWidth() - kTabW);
  // A caption row of 8000 twips gives widen = 8000 - 5955 = 2045, so the previews start at 6095
  // and the form is 8237 wide; a row of up to 7755 gets the minimum of 1800.
  const double picLeft = 4050 + widen;
  form_.Move(0, 0, 6192 + widen, 3576);
  tab_->Move(120, 120, kTabW + widen, 2835);

  // A null parent puts the button on the form itself. Each button is also filed in buttons_ under
  // its name, which Form_Load uses to find two of them, so names must not repeat.
  auto button = [&](Control* on, const std::string& name, const std::string& caption, double l, double t, double w,
                    double h = 345) -> CommandButton& {
    auto& b = form_.Add<CommandButton>(on, name);
    b.SetCaption(caption);
    b.Move(l, t, w, h);
    buttons_[name] = &b;
    return b;
  };
  auto label = [&](const std::string& name, const std::string& caption, double l, double t, double w) {
    auto& lb = form_.Add<Label>(tab_, name);
    lb.SetCaption(caption);
    lb.Move(l, t, w, 255);
    return &lb;
  };

  // Each tab: its check boxes, "Define Color:", the colour buttons in two columns, the
  // preview and "Set as default" on the right.
  struct Cell {
    CommandButton* button;
    int column;
  };
  std::vector<Cell> cells;
  int labelNo = 1;
  for (const auto& t : IndicatorTabs()) {
    // The Add calls below name the tab control but no page, so the page is selected before its
    // controls are made.
    tab_->SetTab(t.tab);
    double y = 120;
    if (t.tab == 7) {
      label("Label8", "Include the following types of trades throughout all calculations:", 150, 120, 7000);
      int i = 0;
      for (const auto& c : IndicatorChecks()) {
        if (c.tab != 7) continue;
        auto& box = form_.Add<CheckBox>(tab_, c.control);
        box.SetCaption(c.caption);
        // Five boxes fill the left column and the rest go right: i = 7 lands in the right column,
        // row 2, at 450 + 600 = 1050.
        const bool right = i >= 5;
        box.Move(right ? 3150 : 300, 450 + (i % 5) * 300, right ? 4500 : 2800, 285);
        checks_[c.entry] = &box;
        box.onClick = [this] { SetApply(true); };
        ++i;
      }
      // Fixed and disabled, and left out of checks_, so it is neither loaded nor read back. It
      // takes the fifth row on the right, the place a tenth box from the table would get.
      auto& red = form_.Add<CheckBox>(tab_, "Check10");
      red.SetCaption("Red Line Exits (Always on)");
      red.Move(3150, 450 + 4 * 300, 4500, 285);
      red.SetValue(1);
      red.SetEnabled(false);
      button(tab_, t.defaultButton, "Set as default", picLeft, 2010, 1635).onClick = [this] {
        DefaultButton_Click(7);
      };
      continue;
    }
    for (const auto& c : IndicatorChecks()) {
      if (c.tab != t.tab) continue;
      auto& box = form_.Add<CheckBox>(tab_, c.control);
      box.SetCaption(c.caption);
      box.Move(150, y, 2600, 285);
      checks_[c.entry] = &box;
      // The squat box changes what the OHLC preview shows, so its click redraws too; the others
      // only enable Apply.
      if (c.entry == PPVZQOHLCSquatEnabled) box.onClick = [this] { CHKShowSquat_Click(); };
      else box.onClick = [this] { SetApply(true); };
      y += 330;
    }
    if (t.colourLabel) {
      label("Label" + std::to_string(labelNo++), "Define Color:", 150, y, 1800);
      y += 300;
    }
    int cell = 0;
    for (const auto& b : IndicatorColourButtons()) {
      if (b.tab != t.tab || b.hidden) continue;
      // The click handler keeps this pointer, so the table must outlive the dialog.
      const IndicatorColourButton* bp = &b;
      // Cells fill row by row, two to a row: cell 3 goes to the right column at y + 420.
      auto& cb = button(tab_, b.button, b.caption, cell % 2 ? 1950 : 150, y + (cell / 2) * 420, 1750);
      cb.onClick = [this, bp] { ColourButton_Click(*bp); };
      cells.push_back({&cb, cell % 2});
      ++cell;
    }
    if (t.tab == 0) {
      auto& font = button(tab_, "Command26", "Define Font...", cell % 2 ? 1950 : 150, y + (cell / 2) * 420, 1750);
      font.onClick = [this] { Command26_Click(); };
      cells.push_back({&font, cell % 2});
    }
    // The preview.
    const std::string picName = t.tab == 0 ? "ZQCallsPic" : t.tab == 1 ? "ZQAlligPic" : t.tab == 2 ? "ZQFPic"
                              : t.tab == 3 ? "ZQBLPic" : t.tab == 4 ? "ZQAOPic" : t.tab == 5 ? "ZQACPic"
                              : t.tab == 6 ? "ZQEOPic" : t.tab == 8 ? "ZQOHLCPic" : t.tab == 9 ? "ZQVolPic" : "ZQHitsPic";
    auto& pic = form_.Add<PictureBox>(tab_, picName);
    pic.Move(picLeft, 120, kPicW, kPicH);
    pic.SetBorderStyle(1);
    pic.SetAutoRedraw(true);
    pic.SetScaleMode(vbPixels);
    pic.SetBackColor(vbWhite);
    pic.TrySetFontName(kUiFont);
    pic.SetFontSize(kUiFontSize);
    pics_[t.preview] = &pic;
    const int tabNo = t.tab;
    button(tab_, t.defaultButton, "Set as default", picLeft, 1560, kPicW).onClick = [this, tabNo] {
      DefaultButton_Click(tabNo);
    };
    // The profit-line colour is taken from the last row of the colour table, so a row appended
    // after it would change what Command45 edits.
    if (t.tab == 10) {
      // The profit-line group lies below the visible area of the tab.
      const IndicatorColourButton* pl = &IndicatorColourButtons().back();
      auto& plButton = button(tab_, "Command45", "Define Color...", 150, 3090, 1750);
      plButton.onClick = [this, pl] { ColourButton_Click(*pl); };
      cells.push_back({&plButton, 0});
      auto& plPic = form_.Add<PictureBox>(tab_, "ZQPLPic");
      plPic.Move(2100, 3180, kPicW, kPicH);
      plPic.SetAutoRedraw(true);
      plPic.SetScaleMode(vbPixels);
      plPic.SetBackColor(vbWhite);
      pics_[IndicatorPreview::PL] = &plPic;
      button(tab_, "Command41", "Set as default", picLeft, 3060, kPicW).onClick = [this] {
        DefaultButton_Click(kProfitLineGroup);
      };
    }
  }
  // Both columns as wide as the widest caption needs in the shown font, so that none is cut.
  double cellW = 1750;
  // With a widest caption of 2100 both columns become 2100 wide and the right one moves to 150 +
  // 2100 + 50 = 2300. At the minimum of 1750 it stays at 1950, where it was first placed.
  for (const Cell& c : cells) cellW = std::max(cellW, c.button->CaptionWidth());
  for (const Cell& c : cells)
    c.button->Move(c.column ? 150 + cellW + 50 : 150, c.button->Top(), cellW, c.button->Height());
  // Buttons of the form itself.
  cancel_ = &button(nullptr, "BtnCancel", "&Cancel", 2700 + widen, 3120, 975);
  cancel_->SetCancel(true);
  cancel_->onClick = [this] { BtnCancel_Click(); };
  apply_ = &button(nullptr, "BtnApply", "&Apply", 3840 + widen, 3120, 975);
  apply_->onClick = [this] { BtnApply_Click(); };
  ok_ = &button(nullptr, "BtnCommand", "&OK", 4980 + widen, 3120, 975);
  ok_->onClick = [this] { BtnCommand_Click(); };
  // A freshly built dialog shows "&BL".
  tab_->SetTab(3);
}

void ZQProperties::Form_Load() {
  loading_ = true;
  buttons_["Command41"]->SetEnabled(false);
  buttons_["Command45"]->SetEnabled(false);
  // Only centres the form; the icon is set at the end of the trapped body, where an error in
  // fetching it is reported.
  PlaceOnFrame(form_, false);
  const bool ok = Trap(Where("Form_Load"), [&] {
    chart_.GetPPV(temp_);
    PictureBox& calls = *pics_[IndicatorPreview::Calls];
    // The font name may be refused; the size and the rest go on.
    try {
      LoadIndicatorState(
          temp_, state_, [&](const std::string& name) { return calls.TrySetFontName(name); }, calls.FontName());
    } catch (...) {
      // Fill every control that was read before the failure, then report.
      for (auto& [entry, box] : checks_) box->SetValue(state_.checks[entry]);
      // Passing the error on to Trap is what makes ok false and so sets loadFailed_.
      throw;
    }
    calls.SetFontSize(state_.fontSize);
    for (auto& [entry, box] : checks_) box->SetValue(state_.checks[entry]);
    state_.squatEnabled = checks_[PPVZQOHLCSquatEnabled]->Value();
    for (const auto& t : IndicatorTabs()) Redraw(t.preview);
    Redraw(IndicatorPreview::PL);
    const std::string icon = DialogEnv().icon ? DialogEnv().icon() : "";
    if (!icon.empty()) form_.SetIcon(icon);
  });
  // Nothing that has not come from the chart is ever handed back to it.
  loadFailed_ = !ok;
  // Comes after the boxes are filled, so the dialog opens with Apply disabled whatever their
  // filling set off.
  SetApply(false);
  loading_ = false;
}

void ZQProperties::Show() { form_.Show(true); }

void ZQProperties::SetApply(bool on) { apply_->SetEnabled(on); }

void ZQProperties::FocusOK() {
  try {
    ok_->SetFocus();
  } catch (const VbError&) {
    // Not on screen (the dialog is being driven before it is shown).
  }
}

void ZQProperties::Redraw(IndicatorPreview which) {
  auto it = pics_.find(which);
  if (it == pics_.end()) return;
  // Has its own Trap, so during loading a preview that fails is reported without marking the load
  // as failed, and the remaining previews are still drawn.
  Trap(Where(IndicatorPreviewProcedure(which)), [&] {
    SurfaceCanvas canvas(*it->second);
    // The background and the three bar colours come from temp_, not state_, so a colour that is
    // picked but not yet applied does not show in them.
    IndicatorPreviewInputs in{state_, static_cast<uint32_t>(CLng(temp_[PPVGeneralBackColor].Number())),
                              static_cast<uint32_t>(CLng(temp_[PPVZQOHLCBullish].Number())),
                              static_cast<uint32_t>(CLng(temp_[PPVZQOHLCNeutral].Number())),
                              static_cast<uint32_t>(CLng(temp_[PPVZQOHLCBearish].Number()))};
    // The random previews seed from the clock at every drawing.
    DrawIndicatorPreview(which, in, canvas, random ? random : ClockSeededRandom());
  });
}

// Clicks do not store their box in state_.checks, so this must run before state_ is applied or
// written as defaults.
void ZQProperties::ReadChecks() {
  for (auto& [entry, box] : checks_) state_.checks[entry] = box->Value();
}

void ZQProperties::CHKShowSquat_Click() {
  SetApply(true);
  state_.squatEnabled = checks_[PPVZQOHLCSquatEnabled]->Value();
  Redraw(IndicatorPreview::OHLC);
}

void ZQProperties::BtnApply_Click() {
  DialogEnv().setFramePointer(vbHourglass);
  form_.SetMousePointer(vbHourglass);
  Trap(Where("BtnApply_Click"), [&] {
    // Leaves only the trapped body, so the mouse pointers below are still restored.
    if (loadFailed_) return;
    ReadChecks();
    ApplyIndicatorState(state_, temp_);
    chart_.PutPPV(temp_);
    // Reached only when the chart took the vector without an error; otherwise Apply keeps its
    // state.
    SetApply(false);
  });
  DialogEnv().setFramePointer(vbDefault);
  form_.SetMousePointer(vbDefault);
  FocusOK();
}

void ZQProperties::BtnCommand_Click() {
  // Applies whether or not the Apply button is enabled.
  BtnApply_Click();
  form_.Unload();
}

void ZQProperties::BtnCancel_Click() { form_.Unload(); }

void ZQProperties::Form_Unload() {
  Settings().SaveSetting(kIndicatorsSection, "Tab", std::to_string(tab_->Tab()));
}

void ZQProperties::ColourButton_Click(const IndicatorColourButton& b) {
  FocusOK();
  // Rows with this flag enable Apply before the colour dialog opens, so it stays enabled even if
  // ShowColor throws. For the others Apply is enabled only once a colour has been stored and
  // drawn.
  if (b.enablesApplyFirst) SetApply(true);
  Trap(Where(std::string(b.button) + "_Click"), [&] {
    // The common dialog keeps the colour it last held; the field's is not preselected.
    const OleColor chosen = Dialogs().ShowColor(dialogColour_);
    dialogColour_ = chosen;
    state_.colours[b.entry] = static_cast<int32_t>(chosen);
    Redraw(b.preview);
    SetApply(true);
  });
}

void ZQProperties::Command26_Click() {
  FocusOK();
  Trap(Where("Command26_Click"), [&] {
    FontChoice initial;
    initial.name = state_.fontName;
    initial.size = state_.fontSize;
    const FontChoice chosen = Dialogs().ShowFont(initial);
    PictureBox& calls = *pics_[IndicatorPreview::Calls];
    // The picture gets the name first, so an error here leaves the font in state_ as it was.
    calls.SetFontName(chosen.name);
    state_.fontName = chosen.name;
    calls.SetFontSize(chosen.size);
    state_.fontSize = AsSingle(chosen.size);
    Redraw(IndicatorPreview::Calls);
    SetApply(true);
  });
}

void ZQProperties::DefaultButton_Click(int tab) {
  FocusOK();
  ReadChecks();
  // The profit-line group is no row of the tab table and must be told apart before indexing. For
  // the rest the tab number is used as the index, so the table has to stay in tab order.
  const char* button = tab == kProfitLineGroup ? "Command41" : IndicatorTabs()[tab].defaultButton;
  // A store that refuses a write is reported, and no confirmation claims success.
  SettingsWriteCheck written;
  if (!Trap(Where(std::string(button) + "_Click"),
            [&] { WriteDefaults(Settings(), kIndicatorsSection, IndicatorDefaults(tab, state_)); }))
    return;
  // Catches refused writes that raised no error and so passed the Trap above.
  if (!written.Ok()) {
    MsgBox(kDefaultsNotSavedText, vbOKOnly | vbExclamation, "Warning:");
    return;
  }
  if (DialogEnv().showConfirmation) DialogEnv().showConfirmation();
}

}  // namespace vantaro::dialogs
