/*
 * Lets the user pick the number format held in Globals::NonDecimalChoice. The constructor builds
 * one option button per table row and then ticks the one matching the current choice. Only OK
 * writes the global; Cancel just closes the form, so the old choice stays.
 */
#include "dialogs/non_decimal_dialog.h"

#include "dialogs/core/active_chart.h"
#include "dialogs/core/non_decimal.h"
#include "dialogs/dialog_env.h"

namespace vantaro::dialogs {

frmNonDecimal::frmNonDecimal() {
  form_.SetCaption("Non Decimal");
  form_.SetBorderStyle(4);
  form_.Move(0, 0, 2472, 2364);
  auto& label = form_.Add<Label>(nullptr, "Label1");
  label.SetCaption("Display your data in one of the following formats:");
  label.SetWordWrap(true);
  label.Move(120, 120, 2232, 480);
  // "1/2", "1/4", "1/8" in the first row, "1/16".."1/64" in the second, "Decimal" alone.
  const double columns[3] = {120, 900, 1650};
  for (const auto& o : NonDecimalOptions()) {
    auto& b = form_.Add<OptionButton>(nullptr, "Option1", o.index);
    b.SetCaption(o.caption);
    // Index 5 gives row 1 and column 1, so it sits at 900, 1080; index 0 gets row 2 to itself.
    const int row = o.index == 0 ? 2 : (o.index - 1) / 3;
    const int col = o.index == 0 ? 0 : (o.index - 1) % 3;
    b.Move(columns[col], 720 + row * 360, o.index == 0 ? 1200 : 720, 285);
    options_[o.index] = &b;
  }
  auto& cancel = form_.Add<CommandButton>(nullptr, "cmdCancel");
  cancel.SetCaption("Cancel");
  cancel.SetCancel(true);
  cancel.Move(240, 1860, 915, 345);
  cancel.onClick = [this] { cmdCancel_Click(); };
  auto& ok = form_.Add<CommandButton>(nullptr, "cmdOK");
  ok.SetCaption("OK");
  ok.SetDefault(true);
  ok.Move(1320, 1860, 915, 345);
  ok.onClick = [this] { cmdOK_Click(); };
  Form_Load();
}

void frmNonDecimal::Form_Load() {
  PlaceOnFrame(form_);
  // A stored value that matches no option leaves them all unticked.
  if (auto i = NonDecimalOptionFor(Globals::NonDecimalChoice)) options_[*i]->SetValue(true);
}

void frmNonDecimal::Show() { form_.Show(true); }

void frmNonDecimal::cmdOK_Click() {
  std::optional<int> ticked;
  // Stops at the first ticked button and passes an empty value on if there is none. The table must
  // supply every index from 0 to 6, since each pointer is used unchecked.
  for (int i = 0; i < 7 && !ticked; ++i)
    if (options_[i]->Value()) ticked = i;
  Globals::NonDecimalChoice = NonDecimalValueOf(ticked);
  form_.Unload();
}

void frmNonDecimal::cmdCancel_Click() { form_.Unload(); }

}  // namespace vantaro::dialogs
