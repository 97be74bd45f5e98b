#pragma once
// ZQProperties, the modal "Indicator Properties" dialog: eleven tabs of check boxes, colour
// buttons and previews over a copy of the active chart's vector, Apply/OK/Cancel and one
// "Set as default" per tab. Loading runs in the constructor; Show() shows it modally.
#include <map>
#include <memory>

#include "dialogs/core/active_chart.h"
#include "dialogs/core/indicator_props.h"
#include "dialogs/core/previews.h"
#include "platform/controls.h"
#include "platform/more_controls.h"

namespace vantaro::dialogs {

class ZQProperties {
 public:
  explicit ZQProperties(ActiveChart& chart);
  ~ZQProperties();
  ZQProperties(const ZQProperties&) = delete;
  ZQProperties& operator=(const ZQProperties&) = delete;

  Form& form() { return form_; }
  TabControl& ZQTAB() { return *tab_; }
  void Show();

  // Handlers (the buttons' clicks call these; tests may too).
  void BtnApply_Click();
  void BtnCommand_Click();
  void BtnCancel_Click();
  void ColourButton_Click(const IndicatorColourButton& b);
  void Command26_Click();
  void DefaultButton_Click(int tab);
  void CHKShowSquat_Click();

  const IndicatorState& State() const { return state_; }
  const PPV& TempPPV() const { return temp_; }
  bool LoadFailed() const { return loadFailed_; }
  // The previews' random numbers: a clock-seeded generator at every drawing unless set.
  RandomSource random;

 private:
  void Build();
  void Form_Load();
  void Form_Unload();
  void Redraw(IndicatorPreview which);
  void ReadChecks();
  void SetApply(bool on);
  void FocusOK();

  ActiveChart& chart_;
  Form form_{"ZQProperties"};
  TabControl* tab_ = nullptr;
  CommandButton *apply_ = nullptr, *ok_ = nullptr, *cancel_ = nullptr;
  std::map<int, CheckBox*> checks_;
  std::map<IndicatorPreview, PictureBox*> pics_;
  std::map<std::string, CommandButton*> buttons_;
  IndicatorState state_;
  PPV temp_;
  OleColor dialogColour_ = 0;  // what the common dialog holds between uses
  bool loadFailed_ = false;
  bool loading_ = false;
};

}  // namespace vantaro::dialogs
