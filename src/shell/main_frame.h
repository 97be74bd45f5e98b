#pragma once
// The frame Main: the multiple-document window with its menus, the hand-drawn tool bar,
// the five-panel status bar with the running clock, and its load and unload.
#include <memory>

#include "platform/controls.h"
#include "platform/timer.h"
#include "shell/core/frame_logic.h"
#include "shell/core/toolbar.h"

namespace vantaro::shell {

class MainFrame : public ToolBarView {
 public:
  // The default instance: created, loaded and shown at the first call.
  static MainFrame& Main();
  // The frame when it exists, else null (the error reporter must not create it).
  static MainFrame* IfLoaded();
  // Drops the default instance (end of the program).
  static void Destroy();
  ~MainFrame() override;

  MdiForm& form() { return form_; }
  ToolBar& toolBar() { return toolBar_; }
  StatusBar& statusBar() { return *status_; }
  PictureBox& toolBox() { return *toolBox_; }

  // Public procedures that other windows call.
  void MMnuAbout_Click();
  void MMnuContents_Click();
  void MMnuShowTips_Click();
  void MMnuTSLink_Click();
  void MMnuy2k_Click();
  void MmnuGTPart_Click(int index);
  void MmnuGTClose_Click();
  void MMnuOpenEOD_Click();
  void DrawButtonBorder(int index) { toolBar_.DrawButtonBorder(index); }
  void ClearButtonBorder() { toolBar_.ClearButtonBorder(); }
  void toolbarbuttons_MouseDown(int index, int button, int shift, double x, double y) {
    toolBar_.toolbarbuttons_MouseDown(index, button, shift, x, y);
  }
  void toolbarbuttons_Click(int index) { toolBar_.toolbarbuttons_Click(index); }

  // ToolBarView.
  double ButtonScaleWidth(int index) const override;
  double ButtonScaleHeight(int index) const override;
  void DrawButtonLine(int index, const EdgeLine& line) override;
  void FocusToolBox() override;

  // The status bar's clock panels, written now.
  void UpdateClock();
  // The program ends without the frame's unload (the display is gone): the frame's state
  // is saved, no window touched; nothing when the unload has run.
  void SaveStateWithoutWindows();

  // Makes a top-level form the active window (keyboard focus included); the layer's
  // SetFocus moves the focus only inside a window.
  static inline std::function<void(Form& form)> activateWindow;
  // The colour behind the document windows (the layer keeps the toolkit's default).
  static inline std::function<void(MdiForm& frame, OleColor color)> setDocumentAreaColor;
  // Gives one status-bar panel its own tool tip (the layer's status bar has one for all).
  static inline std::function<void(StatusBar& bar, int panel, const std::string& tip)> setPanelToolTip;

 private:
  MainFrame();
  void BuildMenus();
  void BuildToolBar();
  void BuildStatusBar();
  void LayoutToolBar();
  void DrawPanelLines();
  void MDIForm_Resize();
  void MDIForm_Unload(int& cancel);
  FrameHooks Hooks();

  MdiForm form_{"Main"};
  ToolBar toolBar_{*this};
  PictureBox* toolBox_ = nullptr;
  std::vector<PictureBox*> buttons_;  // 1..7 at [0..6]
  StatusBar* status_ = nullptr;
  Timer clock_{"TimerClock", 1000, false};
  std::unique_ptr<FrameController> controller_;
  bool unloading_ = false;
};

}  // namespace vantaro::shell
