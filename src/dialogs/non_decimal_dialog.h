#pragma once
// frmNonDecimal, the small modal "Non Decimal" dialog: shows Globals::NonDecimalChoice as
// one of seven option buttons; "OK" stores the ticked value there, "Cancel" leaves it.
#include "platform/controls.h"

namespace vantaro::dialogs {

class frmNonDecimal {
 public:
  frmNonDecimal();
  frmNonDecimal(const frmNonDecimal&) = delete;
  frmNonDecimal& operator=(const frmNonDecimal&) = delete;
  Form& form() { return form_; }
  void Show();
  void cmdOK_Click();
  void cmdCancel_Click();

 private:
  void Form_Load();
  Form form_{"frmNonDecimal"};
  OptionButton* options_[7] = {};
};

}  // namespace vantaro::dialogs
