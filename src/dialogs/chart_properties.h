#pragma once
// ChartProperties, the modal "Chart Properties" dialog: six tabs over a copy of the active
// chart's vector, with the font, colour and picture choosers, the previews and one "Set as
// default" per tab. Loading runs in the constructor; Show() shows it modally.
#include <map>

#include "dialogs/core/active_chart.h"
#include "dialogs/core/chart_props.h"
#include "platform/controls.h"
#include "platform/more_controls.h"

namespace vantaro::dialogs {

class ChartProperties {
 public:
  explicit ChartProperties(ActiveChart& chart);
  ChartProperties(const ChartProperties&) = delete;
  ChartProperties& operator=(const ChartProperties&) = delete;

  Form& form() { return form_; }
  TabControl& SSTab1() { return *tab_; }
  void Show();

  void BtnApply_Click();
  void BtnCommand_Click();
  void BtnCancel_Click();
  // Choosers: fonts 1, 8, 10, 17; colours 3, 5, 6; the picture 13.
  void FontChooser_Click(int button);
  void ColourChooser_Click(int button);
  void Command13_Click();
  void CPShowImage_Click();
  void DefaultButton_Click(int tab);

  // The values the controls and previews hold now.
  ChartState State();
  const PPV& TempPPV() const { return temp_; }
  bool LoadFailed() const { return loadFailed_; }

 private:
  void Build();
  void Form_Load();
  void Form_Unload();
  void ReadControls();
  void SetApply(bool on);
  void FocusOK();
  void SpinnerStep(UpDown& spin, const std::function<void(bool up)>& step);
  // Previews.
  void DrawDateSample(bool clear);
  void DrawValueSample(PictureBox& pic, int32_t fore, int32_t back, const FontValue& font, bool clear);
  void RedrawGrid();
  void ShowBackgroundSample();
  void SetPictureFont(PictureBox& pic, const FontValue& font);

  ActiveChart& chart_;
  Form form_{"ChartProperties"};
  TabControl* tab_ = nullptr;
  CommandButton *apply_ = nullptr, *ok_ = nullptr, *cancel_ = nullptr;
  std::map<std::string, CheckBox*> checks_;
  OptionButton* formats_[4] = {};
  TextBox *margin_ = nullptr, *chartThickness_ = nullptr, *printThickness_ = nullptr;
  PictureBox *backPic_ = nullptr, *datePic_ = nullptr, *gridPic_ = nullptr, *leftPic_ = nullptr, *rightPic_ = nullptr;
  ImageBox* image1_ = nullptr;
  ChartState state_;
  PPV temp_;
  OleColor dialogColour_ = 0;  // what the common dialog holds between choosers
  bool loadFailed_ = false;
  bool stepping_ = false;
};

}  // namespace vantaro::dialogs
