/*
 * Builds the program's main window and connects its menus, tool bar and status bar to the code
 * that acts on them. Main() creates the single frame and runs the controller's load; the
 * controller never sees the window itself but works through the functions that Hooks() hands it.
 * Tool-bar mouse events go to toolBar_, which draws back through the ToolBarView methods, while
 * most menu commands go on to AppNeighbours(). The program ends either by the frame's unload or by
 * SaveStateWithoutWindows(), and unloading_ lets only the first of them save.
 */
#include "shell/main_frame.h"

#include <ctime>

#include "common/services.h"
#include "common/settings.h"
#include "platform/application.h"
#include "shell/button_art.h"
#include "shell/core/globals_routines.h"
#include "shell/core/neighbours.h"
#include "shell/error_window.h"
#include "shell/shell_app.h"

namespace vantaro::shell {

namespace {
// Never destroyed at exit: the toolkit may end the process from its event loop (a display
// that is gone), and windows must not be taken down after it. Destroy() ends it in order.
std::unique_ptr<MainFrame>& Instance() {
  static auto* frame = new std::unique_ptr<MainFrame>();
  return *frame;
}

// 24 by 21 pixels at 15 twips each, that is 360 by 315 twips.
constexpr double kButtonWidth = 24 * 15, kButtonHeight = 21 * 15;
}  // namespace

MainFrame& MainFrame::Main() {
  auto& f = Instance();
  if (!f) {
    // The frame is stored before its load runs, so code called during the load that asks for
    // Main() or IfLoaded() gets this frame and does not build a second one.
    f.reset(new MainFrame());
    f->controller_->MDIForm_Load();
  }
  return *f;
}

MainFrame* MainFrame::IfLoaded() { return Instance().get(); }
// The pointer is already null while the frame is being destroyed, so IfLoaded() gives null then. A
// later Main() would build a new frame.
void MainFrame::Destroy() { Instance().reset(); }

MainFrame::MainFrame() {
  form_.SetCaption(kProductName);
  // The static functions may be unset, and calling an empty std::function throws, hence the test.
  if (setDocumentAreaColor) setDocumentAreaColor(form_, vbButtonFace);
  form_.SetEnabled(false);
  BuildMenus();
  BuildToolBar();
  BuildStatusBar();
  // Set after the Build calls because MDIForm_Resize() draws on toolBox_, which BuildToolBar()
  // creates.
  form_.onResize = [this] { MDIForm_Resize(); };
  form_.onMouseMove = [this](const MouseArgs&) { ClearButtonBorder(); };
  form_.onUnload = [this](int& cancel) { MDIForm_Unload(cancel); };
  clock_.onTimer = [this] { UpdateClock(); };
  toolBar_.openCommand = [this] { MMnuOpenEOD_Click(); };
  controller_ = std::make_unique<FrameController>(Hooks());
}

// Stops the ticks before any member goes, since UpdateClock() writes to the status bar.
MainFrame::~MainFrame() { clock_.SetEnabled(false); }

void MainFrame::BuildMenus() {
  // The handlers hold a reference to this shared table and read its functions at the click, so
  // these may be set or replaced after the menus are built.
  auto& n = AppNeighbours();
  MenuItem* top = nullptr;
  std::string topName;
  for (const MenuRow& r : FrameMenuTable()) {
    // A new top menu starts whenever the name differs from the row before, so all rows of one menu
    // must stand together in the table.
    if (topName != r.menu) {
      top = &form_.AddMenu(r.menu, r.menuCaption);
      topName = r.menu;
    }
    MenuItem& item = top->Add(r.item, r.caption, r.index);
    item.SetVisible(r.visible);
    const std::string name = r.item;
    // Copied so that the handler keeps its own number and does not refer to the table row.
    const int index = r.index;
    if (name == "MMnuOpenEOD") item.onClick = [this] { MMnuOpenEOD_Click(); };
    else if (name == "MnuExit") item.onClick = [this] { form_.Unload(vbFormCode); };
    else if (name == "mnuSelectTSVersion") item.onClick = [&n] { n.showTSOption(); };
    else if (name == "MMnuy2k") item.onClick = [this] { MMnuy2k_Click(); };
    else if (name == "MMnuShowTips") item.onClick = [this] { MMnuShowTips_Click(); };
    else if (name == "MMnuResettAll") item.onClick = [] { Globals::ResetAllDefaults(); };
    else if (name == "MmnuGTPart") item.onClick = [this, index] { MmnuGTPart_Click(index); };
    else if (name == "MmnuGTClose") item.onClick = [this] { MmnuGTClose_Click(); };
    else if (name == "MMnuUsingHelp") item.onClick = [&n] { n.helpUsing(); };
    else if (name == "MMnuContents") item.onClick = [this] { MMnuContents_Click(); };
    else if (name == "MMnuTSLink") item.onClick = [this] { MMnuTSLink_Click(); };
    else if (name == "MMnuAbout") item.onClick = [this] { MMnuAbout_Click(); };
  }
}

void MainFrame::BuildToolBar() {
  toolBox_ = &form_.Add<PictureBox>(nullptr, "ToolBox");
  toolBox_->SetBorderStyle(0);
  toolBox_->SetAutoRedraw(true);
  toolBox_->SetBackColor(vbButtonFace);
  toolBox_->Move(0, 0, 12000, kToolBoxHeight);
  form_.Dock(*toolBox_, vbAlignTop);
  toolBox_->onMouseMove = [this](const MouseArgs&) { toolBar_.ToolBox_MouseMove(); };
  // The line across the top is as long as the box is wide, so it is drawn again at each new width.
  toolBox_->onResize = [this] {
    if (toolBox_->Visible()) DrawEdge(*toolBox_, ToolBar::TopLine(toolBox_->ScaleWidth()));
  };
  for (const auto& tb : ToolButtonSpecs()) {
    auto& b = form_.Add<PictureBox>(toolBox_, "ToolBarButtons", tb.index);
    b.SetBorderStyle(0);
    b.SetAutoRedraw(true);
    b.SetBackColor(vbButtonFace);
    b.Move(tb.designLeft, 0, kButtonWidth, kButtonHeight);
    b.SetToolTipText(tb.toolTip);
    DrawButtonPicture(b, tb.index);
    const int i = tb.index;
    b.onMouseMove = [this, i](const MouseArgs& m) { toolBar_.ToolBarButtons_MouseMove(i, m.button, m.shift, m.x, m.y); };
    b.onMouseDown = [this, i](const MouseArgs& m) { toolBar_.toolbarbuttons_MouseDown(i, m.button, m.shift, m.x, m.y); };
    b.onClick = [this, i] { toolBar_.toolbarbuttons_Click(i); };
    // The position in buttons_ comes from the order of the table, while other methods look up
    // index - 1. The table must therefore list buttons 1 to 7 in order.
    buttons_.push_back(&b);
  }
}

void MainFrame::BuildStatusBar() {
  status_ = &form_.Add<StatusBar>(nullptr, "StatusBar1");
  const double widths[] = {2700, 0, 1800, 1300, 1500};
  for (int i = 0; i < 5; ++i) {
    status_->AddPanel("", widths[i], i == 1);
    // Panels count from 1 and the tool tips from 0: i = 3 is panel 4, the time.
    if (setPanelToolTip) setPanelToolTip(*status_, i + 1, StatusPanelToolTips()[i]);
  }
  form_.Dock(*status_, vbAlignBottom);
  // Fills the time and date at once; the timer is not started until showFrame.
  UpdateClock();
}

void MainFrame::UpdateClock() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char t[32], d[32];
  std::strftime(t, sizeof t, "%H:%M", &local);
  std::strftime(d, sizeof d, "%d/%m/%Y", &local);
  // The clock ticks every second but the time shows only minutes, so most ticks find the same text
  // and leave the panel alone.
  if (status_->PanelText(4) != t) status_->SetPanelText(4, t);
  if (status_->PanelText(5) != d) status_->SetPanelText(5, d);
}

void MainFrame::LayoutToolBar() {
  for (PictureBox* b : buttons_) {
    // Centres the button: a box 375 high and a button of 315 give a top of 30.
    b->SetTop((toolBox_->ScaleHeight() - b->Height()) / 2);
    // The shift is taken from the present position, so a second run would move the buttons again.
    // Button 1 keeps its place.
    if (b->Index() >= 2) b->SetLeft(b->Left() - kButtonShift);
  }
  const auto& captions = GuidedTourCaptions();
  for (int i = 1; i <= 8; ++i)
    if (MenuItem* m = form_.FindMenu("MmnuGTPart", i)) {
      m->SetCaption(captions[i - 1]);
      m->SetVisible(true);
    }
  // Position 6 is button 7.
  buttons_[6]->SetVisible(false);
}

void MainFrame::DrawPanelLines() {
  for (const auto& l : ToolBar::PanelLines(toolBox_->ScaleWidth(), toolBox_->ScaleHeight()))
    DrawEdge(*toolBox_, l);
}

void MainFrame::MDIForm_Resize() {
  // A minimised frame has no useful size to correct or draw for.
  if (form_.WindowState() == vbMinimized) return;
  const double w = ResizedFrameWidth(form_.WindowState(), form_.Width());
  // Set only when it differs, because setting the width can raise this event again; that inner
  // call finds the width right and stops.
  if (w != form_.Width()) form_.SetWidth(w);
  DrawEdge(*toolBox_, ToolBar::TopLine(toolBox_->ScaleWidth()));
}

// The cancel argument is ignored, so the frame does not refuse to close. The flag is raised first,
// which turns a repeated unload or a lost display during the save into a no-op. Quit comes last,
// after the state is saved.
void MainFrame::MDIForm_Unload(int&) {
  if (unloading_) return;
  unloading_ = true;
  clock_.SetEnabled(false);
  controller_->MDIForm_Unload();
  Application::Quit(0);
}

void MainFrame::SaveStateWithoutWindows() {
  if (unloading_) return;
  // Shares the flag with the unload, so the state is not saved a second time if that follows.
  unloading_ = true;
  controller_->SaveStateWithoutWindows();
}

// The functions capture this frame. That holds because controller_ is the frame's own member and
// is destroyed before the window members declared ahead of it.
FrameHooks MainFrame::Hooks() {
  FrameHooks h;
  h.otherInstanceRunning = [] { return OtherInstanceRunning(); };
  h.endProgram = [] { EndProgramNow(0); };
  h.setPointer = [this](int p) { form_.SetMousePointer(p); };
  h.setEnabled = [this](bool on) { form_.SetEnabled(on); };
  h.screenWidth = [] { return ScreenWidth(); };
  h.screenHeight = [] { return ScreenHeight(); };
  h.applyGeometry = [this](const FrameGeometry& g) {
    // Bounds first, window state last, so that a maximised state is laid over the bounds just set.
    form_.Move(g.left, g.top, g.width, g.height);
    form_.SetWindowState(g.windowState);
  };
  h.currentGeometry = [this] {
    // The fields run width, height, left, top, unlike the left, top, width, height of Move().
    return FrameGeometry{form_.Width(), form_.Height(), form_.Left(), form_.Top(), form_.WindowState()};
  };
  h.loadIcon = [this](const std::string& path) { form_.SetIcon(path); };
  h.layoutToolBar = [this] { LayoutToolBar(); };
  h.showFrame = [this] {
    form_.Show();
    DrawPanelLines();
    clock_.SetEnabled(true);
  };
  h.restoreToolBarModes = [this] { RestoreToolBarModes(toolBar_); };
  return h;
}

// Button numbers start at 1. at() throws for a number outside the list, such as 0 or 8 with seven
// buttons.
double MainFrame::ButtonScaleWidth(int index) const { return buttons_.at(index - 1)->ScaleWidth(); }
double MainFrame::ButtonScaleHeight(int index) const { return buttons_.at(index - 1)->ScaleHeight(); }

void MainFrame::DrawButtonLine(int index, const EdgeLine& l) {
  DrawEdge(*buttons_.at(index - 1), l);
}

void MainFrame::FocusToolBox() {
  // An exception from SetFocus ends here, so the caller carries on whether or not the focus moved.
  try {
    toolBox_->SetFocus();
  } catch (...) {
  }
}

void MainFrame::MMnuOpenEOD_Click() {
  // The Open window enables the frame again when it closes.
  auto& n = AppNeighbours();
  // Disabled before the window opens, so the frame takes no input behind it.
  form_.SetEnabled(false);
  try {
    n.showOpenWindow();
  } catch (...) {
    // If opening fails, no Open window will enable the frame later, so it is done here before the
    // error goes on.
    form_.SetEnabled(true);
    throw;
  }
  // Covers a return with no Open window on show, which would otherwise leave the frame disabled.
  if (!n.openWindowShown()) form_.SetEnabled(true);
}

// The functions behind this and the next five handlers are set by InstallShellPorts(), which
// RunShell() calls before the event loop starts.
void MainFrame::MMnuAbout_Click() { AppNeighbours().showAbout(); }
void MainFrame::MMnuContents_Click() { AppNeighbours().helpContents(); }
void MainFrame::MMnuTSLink_Click() { AppNeighbours().helpTSLink(); }
void MainFrame::MMnuy2k_Click() { AppNeighbours().showY2kSetting(); }
void MainFrame::MmnuGTPart_Click(int index) { AppNeighbours().startGuidedTourPart(index); }
void MainFrame::MmnuGTClose_Click() { AppNeighbours().closeGuidedTour(); }

void MainFrame::MMnuShowTips_Click() {
  // Asking for the tips also turns them on again for the next start. It is saved first because the
  // window itself may have to wait for a chart's drawing.
  Settings().SaveSetting("Tips", "Show Tips at Startup", "1");
  AppNeighbours().showTipWindow();
}

}  // namespace vantaro::shell
