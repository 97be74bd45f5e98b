#pragma once
// `PrintSetup` ("Printer Setup"): the modal dialog in which printer, orientation and colour
// printing are chosen before a chart is printed. Every choice is applied to the current
// printer (`Printer()`) and saved at once; "&Print" only confirms, "&Cancel" only declines.
#include <functional>
#include <memory>
#include <string>

#include "platform/controls.h"
#include "print/print_command.h"

namespace vantaro::print {

class PrintSetup {
 public:
  // Creates the window and runs its Form_Load.
  explicit PrintSetup(Form* owner = nullptr);
  ~PrintSetup();
  PrintSetup(const PrintSetup&) = delete;
  PrintSetup& operator=(const PrintSetup&) = delete;

  // Shows the window modally, centred on its owner.
  void ShowModal();
  // Loaded and not yet unloaded.
  bool Open() const { return open_; }

  Form& form() { return form_; }
  ComboBox& Combo1() { return *combo1_; }
  OptionButton& Option1() { return *option1_; }
  OptionButton& Option2() { return *option2_; }
  CheckBox& Check1() { return *check1_; }
  CommandButton& PrintButton() { return *print_; }
  CommandButton& CancelButton() { return *cancel_; }
  PictureBox& PrintO() { return *printO_; }
  // Which picture PrintO shows: "printP" or "printL".
  const std::string& ShownPicture() const { return shownPicture_; }

 private:
  void Form_Load();
  void Combo1_Click();
  void Option1_Click();
  void Option2_Click();
  void Check1_Click();
  void Print_Click();
  void Cancel_Click();
  void Form_Unload();
  void ShowPicture(bool portrait);
  // Runs one step of a trapping handler: on an error it reports as the dialog does and runs
  // the step once more; a step that fails again is left (no second report). False after
  // error 32755, which ends the handler.
  bool Step(const std::function<void()>& step);

  Form* owner_;
  Form form_{"PrintSetup"};
  ComboBox* combo1_ = nullptr;
  Frame* frame_ = nullptr;
  PictureBox* printO_ = nullptr;
  OptionButton* option1_ = nullptr;
  OptionButton* option2_ = nullptr;
  CheckBox* check1_ = nullptr;
  CommandButton* print_ = nullptr;
  CommandButton* cancel_ = nullptr;
  ImageBox* printP_ = nullptr;
  ImageBox* printL_ = nullptr;
  std::string shownPicture_;
  bool open_ = true;
  bool loading_ = false;
};

// The portrait and landscape pictures (27 x 33 and 31 x 26 pixels).
Picture PortraitPicture();
Picture LandscapePicture();

// The dialog port of `Chart.Sys_PrintDLG`: a fresh PrintSetup for each showing, owned by `owner`.
SetupDialogPort PrintSetupDialog(Form* owner);

// `Chart.Sys_PrintDLG` and `Chart.mnuPrint_Click` with the PrintSetup dialog.
bool Sys_PrintDLG(PrintHost& chart, Form* owner);
bool mnuPrint_Click(PrintHost& chart, Form* owner);

}  // namespace vantaro::print
