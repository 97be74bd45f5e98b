// The shell's windows as a user meets them: the frame's menus, tool bar and status bar,
// the restored modes, and the error window's texts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <memory>

#include "common/services.h"
#include "common/settings.h"
#include "platform/timer.h"
#include "shell/core/frame_logic.h"
#include "shell/core/shell_globals.h"
#include "shell/error_window.h"
#include "shell/core/neighbours.h"
#include "shell/main_frame.h"
#include "shell/splash.h"
#include "platform/widgets_p.h"

namespace vantaro::shell {
namespace {

class WindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSettings(std::make_unique<MemorySettingsStore>());
    Globals::InitLineBreaks();
    Globals::CrossHairsMode = Globals::ZoomBoxMode = false;
    Globals::CurrentToolButton = 0;
  }
  void TearDown() override { MainFrame::Destroy(); }
};

TEST_F(WindowsTest, FrameShowsMenusToolBarAndClock) {
  Settings().SaveSetting("MainProperties", "CrossHairsButtonState", "-1");
  Settings().SaveSetting("MainProperties", "WindowState", "0");
  Settings().SaveSetting("MainProperties", "Width", "9000");
  Settings().SaveSetting("MainProperties", "Height", "6000");
  MainFrame& main = MainFrame::Main();
  Form& f = main.form();
  EXPECT_EQ(f.Caption(), "Vantaro");
  EXPECT_TRUE(f.Enabled());
  EXPECT_EQ(f.WindowState(), vbNormal);

  const std::vector<std::string> menus = {"&File", "&Edit", "&View", "&Tools", "&Guided Tour", "&Help"};
  ASSERT_EQ(f.Menus().size(), menus.size());
  for (size_t i = 0; i < menus.size(); ++i) EXPECT_EQ(f.Menus()[i]->Caption(), menus[i]);
  for (int i = 1; i <= 8; ++i) {
    MenuItem* part = f.FindMenu("MmnuGTPart", i);
    ASSERT_NE(part, nullptr);
    EXPECT_TRUE(part->Visible());
    EXPECT_EQ(part->Caption(), GuidedTourCaptions()[i - 1]);
  }
  // Items whose windows other subsystems install (none is installed here) do nothing harmful.
  for (const char* item : {"mnuSelectTSVersion", "MMnuy2k", "MMnuUsingHelp", "MMnuContents", "MMnuTSLink", "MMnuAbout"})
    f.FindMenu(item)->Click();
  f.FindMenu("MMnuOpenEOD")->Click();
  EXPECT_TRUE(f.Enabled());  // no Open window yet: the frame stays usable

  // Cross-hairs latched as saved (the buttons' places: ToolBarTest below).
  EXPECT_TRUE(Globals::CrossHairsMode);
  EXPECT_FALSE(Globals::ZoomBoxMode);

  StatusBar& status = main.statusBar();
  ASSERT_EQ(status.PanelCount(), 5);
  EXPECT_EQ(status.PanelText(4).size(), 5u);   // hh:mm
  EXPECT_EQ(status.PanelText(5).size(), 10u);  // dd/mm/yyyy

  // A click on button 4 latches the zoom box.
  f.Find("ToolBarButtons", 4)->SendClick();
  EXPECT_TRUE(Globals::ZoomBoxMode);
}

// The status bar's wide panel shows what fits of its text: a long bar text neither widens a frame
// the user made narrow nor keeps the user from making it narrower.
TEST_F(WindowsTest, ALongStatusTextLeavesTheFramesWidthToTheUser) {
  Settings().SaveSetting("MainProperties", "WindowState", "0");
  Settings().SaveSetting("MainProperties", "Width", "9600");
  Settings().SaveSetting("MainProperties", "Height", "6000");
  MainFrame& main = MainFrame::Main();
  QWidget* top = main.form().impl().widget;
  QApplication::processEvents();
  const int before = top->width();
  ASSERT_EQ(before, 640);
  main.statusBar().SetPanelText(2, "06-Jan-2015 11:21  O:49.36 H:50.61 L:49.23 C:50.47 V:992154321 " + std::string(60, 'x'));
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_EQ(top->width(), before);
  top->resize(560, top->height());
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_EQ(top->width(), 560);
}

using ToolBarTest = WindowsTest;

// The frame lays the buttons out at their design places and its load moves buttons 2 to 7 one
// button to the left: each stands at its left edge, centred in the strip, side by side in
// the order 1, 2, 5, 4, 3, 6 with its tool tip, and button 7 is hidden.
TEST_F(ToolBarTest, ButtonsStandAtTheirLeftEdgesAfterTheLoadMovesThem) {
  Form& f = MainFrame::Main().form();
  const struct {
    int index;
    double left;
    const char* tip;
  } kButtons[] = {{1, 120, " Open "},           {2, 480, " Print "},       {5, 1080, " Cross Hair Mode "},
                  {4, 1440, " Zoom Box Mode "}, {3, 1800, " Data Window "}, {6, 2160, " Broker Instructions Window "}};
  double right = 0;
  for (const auto& e : kButtons) {
    SCOPED_TRACE(e.index);
    Control* b = f.Find("ToolBarButtons", e.index);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Left(), e.left);
    EXPECT_EQ(b->Top(), (405 - 315) / 2);
    EXPECT_EQ(b->Width(), 360);
    EXPECT_EQ(b->ToolTipText(), e.tip);
    EXPECT_TRUE(b->Visible());
    EXPECT_GE(b->Left(), right);  // none over the one before it
    right = b->Left() + b->Width();
  }
  EXPECT_FALSE(f.Find("ToolBarButtons", 7)->Visible());
}

TEST_F(WindowsTest, HoverBorderGoesWhenTheMouseJumpsIntoTheEmptyDocumentArea) {
  MainFrame& main = MainFrame::Main();
  PictureBox* button = main.form().FindAs<PictureBox>("ToolBarButtons", 3);
  ASSERT_NE(button, nullptr);
  button->SendMouseMove(0, 0, 60, 60);
  ASSERT_EQ(Globals::CurrentToolButton, 3);
  // A quick move lands in the document area without crossing the tool bar's empty part.
  auto* area = static_cast<QWidget*>(main.form().ClientWidget())->findChild<QMdiArea*>();
  ASSERT_NE(area, nullptr);
  QWidget* viewport = area->viewport();
  const QPointF at(40, 40);
  QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &move);
  EXPECT_EQ(Globals::CurrentToolButton, 0);
}

TEST_F(WindowsTest, MenuSeparatorsCarryNoText) {
  MainFrame& main = MainFrame::Main();
  int separators = 0;
  for (const auto& top : main.form().Menus()) {
    QMenu* menu = top->impl().submenu;
    ASSERT_NE(menu, nullptr);
    for (QAction* a : menu->actions())
      if (a->isSeparator()) {
        ++separators;
        EXPECT_TRUE(a->text().isEmpty()) << top->Caption();
      }
  }
  EXPECT_GT(separators, 0);
}

TEST_F(WindowsTest, ErrorWindowHoldsTitleAndMessage) {
  ErrorWindow w;
  w.SetMessage("Unexpected Error:", "An unexpected error has occurred in:\r\n\r\nVantaro  Ver 1.5.4");
  auto* title = w.form().FindAs<Label>("TitleMsg");
  auto* text = w.form().FindAs<TextBox>("ErrMsg");
  auto* button = w.form().FindAs<CommandButton>("Btn");
  ASSERT_TRUE(title && text && button);
  EXPECT_EQ(title->Caption(), "Unexpected Error:");
  EXPECT_EQ(text->Text(), "An unexpected error has occurred in:\r\n\r\nVantaro  Ver 1.5.4");
  EXPECT_EQ(button->Caption(), "&Continue");
}

TEST_F(WindowsTest, ConfirmationNoticeClosesOnOk) {
  std::string text;
  bool closed = false, fits = false;
  SetModalHook([&](Form& f) {
    auto* label = f.FindAs<Label>("Label1");
    text = label->Caption();
    // Two lines of the label hold the text, and the button stands below them.
    const double width = label->Width();
    label->SetWordWrap(false);
    fits = 2 * width >= 1.15 * label->ContentWidth() &&
           label->Top() + label->Height() <= f.FindAs<CommandButton>("BtnOK")->Top();
    f.FindAs<CommandButton>("BtnOK")->Press();
    closed = !f.Loaded();
  });
  ShowConfirmation(nullptr);
  SetModalHook(nullptr);
  EXPECT_EQ(text, "Your selection has been successfully saved as the Default Setting.");
  EXPECT_TRUE(fits);
  EXPECT_TRUE(closed);
}

// Without input the notice closes itself 2 seconds after it loads; any key closes it at once.
TEST_F(WindowsTest, ConfirmationNoticeClosesAfterTwoSecondsOrOnAnyKey) {
  auto e = std::make_unique<ManualTimerEngine>();
  ManualTimerEngine* engine = e.get();
  auto previous = SetTimerEngine(std::move(e));
  bool before = false, after = false;
  SetModalHook([&](Form& f) {
    engine->Advance(1999);
    before = f.Loaded();
    engine->Advance(1);
    after = f.Loaded();
  });
  ShowConfirmation(nullptr);
  EXPECT_TRUE(before);
  EXPECT_FALSE(after);
  const struct {
    const char* name;
    int key;
    int shift;
  } kKeys[] = {{"a letter", vbKeyA, 0}, {"a digit", vbKey0 + 7, 0}, {"Space", vbKeySpace, 0},
               {"Enter", vbKeyReturn, 0}, {"Esc", vbKeyEscape, 0},  {"a capital", vbKeyA, vbShiftMask},
               {"Down", vbKeyDown, 0},    {"F1", vbKeyF1, 0}};
  for (const auto& k : kKeys) {
    SCOPED_TRACE(k.name);
    bool closed = false, closedAtOnce = false;
    SetModalHook([&](Form& f) {
      f.SendKey(k.key, k.shift);
      closedAtOnce = !f.Loaded();
      engine->Advance(2000);
      closed = !f.Loaded();
    });
    ShowConfirmation(nullptr);
    EXPECT_TRUE(closedAtOnce);
    EXPECT_TRUE(closed);
  }
  SetModalHook(nullptr);
  SetTimerEngine(std::move(previous));
}

// The splash window on test time: the frame one second after the load, the close five
// seconds later, or at once on a click or a key; the tip window follows every close.
class SplashWindowTest : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    auto e = std::make_unique<ManualTimerEngine>();
    engine = e.get();
    previousEngine = SetTimerEngine(std::move(e));
    savedNeighbours = AppNeighbours();
    AppNeighbours().showTipWindow = [this] { ++tips; };
  }
  void TearDown() override {
    splash.reset();
    WindowsTest::TearDown();
    AppNeighbours() = savedNeighbours;
    SetTimerEngine(std::move(previousEngine));
  }
  ManualTimerEngine* engine = nullptr;
  std::unique_ptr<TimerEngine> previousEngine;
  Neighbours savedNeighbours;
  std::unique_ptr<SplashWindow> splash;
  int tips = 0;
};

TEST_F(SplashWindowTest, FrameAfterOneSecondCloseFiveSecondsLater) {
  splash = std::make_unique<SplashWindow>();
  splash->LoadAndShow();
  EXPECT_EQ(MainFrame::IfLoaded(), nullptr);
  engine->Advance(999);
  EXPECT_EQ(MainFrame::IfLoaded(), nullptr);
  engine->Advance(1);
  ASSERT_NE(MainFrame::IfLoaded(), nullptr);
  EXPECT_TRUE(splash->form().Loaded());
  engine->Advance(4999);
  EXPECT_TRUE(splash->form().Loaded());
  EXPECT_EQ(tips, 0);
  engine->Advance(1);
  EXPECT_FALSE(splash->form().Loaded());
  EXPECT_EQ(tips, 1);
  engine->Advance(10000);
  EXPECT_EQ(tips, 1);
}

TEST_F(SplashWindowTest, ClickOrKeyBeforeTheFirstTick) {
  for (const bool click : {true, false}) {
    MainFrame::Destroy();
    tips = 0;
    splash = std::make_unique<SplashWindow>();
    splash->LoadAndShow();
    if (click) splash->form().Find("Image1")->SendClick();
    else splash->form().SendText("x");
    EXPECT_FALSE(splash->form().Loaded()) << click;
    EXPECT_NE(MainFrame::IfLoaded(), nullptr) << click;  // the frame is shown all the same
    EXPECT_EQ(tips, 1) << click;
    engine->Advance(7000);
    EXPECT_EQ(tips, 1) << click;
  }
}

}  // namespace
}  // namespace vantaro::shell
