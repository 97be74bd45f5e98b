#pragma once
// The TradeStation version dialog TSOption without its window: what it loads, what OK and
// Cancel do. The window itself calls these; the folder scan shows it through LoadUi().
namespace vantaro::TSOption {

// Form_Load: loads ODMVersion from File/"ODM Version"; returns the option button to select
// (1 "TradeStation Data Version 4" for 40, else 0 "TradeStation Data Version 3").
int FormLoad();
// BtnOK_Click with the selected option button: ODMVersion 35 or 40, stored in the setting.
void BtnOKClick(int selectedOption);
// Shows the dialog modally (LoadUi().ShowTSOption()) and applies its answer; Cancel keeps
// the value FormLoad loaded and leaves the setting unchanged.
void ShowModal();

}  // namespace vantaro::TSOption
