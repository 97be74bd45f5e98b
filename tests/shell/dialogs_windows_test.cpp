// The tip window, the about box, the help viewer and the guided tour as the user meets them,
// with the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextEdit>
#include <QWindow>
#include <algorithm>
#include <filesystem>
#include <map>
#include <fstream>
#include <memory>

#include "common/services.h"
#include "common/settings.h"
#include "platform/dialogs.h"
#include "platform/more_controls.h"
#include "shell/core/guided_tour.h"
#include "shell/core/help_commands.h"
#include "shell/core/neighbours.h"
#include "shell/core/shell_globals.h"
#include "shell/help_viewer.h"
#include "shell/main_frame.h"
#include "shell/shell_ports.h"
#include "shell/tip_about.h"
#include "platform/widgets_p.h"

namespace vantaro::shell {
namespace {

namespace fs = std::filesystem;

// Runs the shell on a copy of the shipped files, with in-memory settings and scripted dialogs.
// Tests open a window through the frame's menu methods or the neighbour functions; a modal window
// is then worked from inside the modal hook, while the opening call has not yet returned.
class DialogWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSettings(std::make_unique<MemorySettingsStore>());
    Globals::InitLineBreaks();
    Globals::TourActive = false;
    // Both copies are taken before anything below replaces a service or InstallShellPorts() runs,
    // so that TearDown can give back the state from before the test.
    savedServices = AppServices();
    savedNeighbours = AppNeighbours();
    dir = fs::temp_directory_path() / ("vq_dlgwin_" + std::to_string(::getpid()));
    // The name holds the process id but no serial, so the tests of one process use the same folder
    // in turn. Clearing it here also removes what a broken-off run with the same id left.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The program's folder holds the shipped files, as after the first start.
    fs::copy(VANTARO_SHARE_DIR, dir, fs::copy_options::recursive);
    const std::string folder = dir.string();
    AppServices().appPath = [folder] { return folder; };
    AppServices().msgBox = [this](const std::string& p, int, const std::string& t) {
      boxes.push_back(t + ": " + p);
      return 1;
    };
    // SetDialogs hands over the service it replaces. The fixture owns that one until TearDown
    // moves it back.
    previousDialogs = SetDialogs(std::make_unique<ScriptedDialogs>());
    InstallShellPorts();
  }
  void TearDown() override {
    // The hook is cleared first, since it refers to locals of a test body that has ended. The
    // ports are released and the frame destroyed while the test's services and folder still exist;
    // the folder goes last.
    SetModalHook(nullptr);
    ReleaseShellPorts();
    MainFrame::Destroy();
    HelpViewer() = nullptr;
    Globals::TourActive = false;
    SetDialogs(std::move(previousDialogs));
    AppServices() = savedServices;
    AppNeighbours() = savedNeighbours;
    fs::remove_all(dir);
  }
  // The cast holds between SetUp and TearDown, while the installed service is the ScriptedDialogs
  // made there.
  ScriptedDialogs& Scripted() { return static_cast<ScriptedDialogs&>(Dialogs()); }
  fs::path dir;
  std::vector<std::string> boxes;
  Services savedServices;
  Neighbours savedNeighbours;
  std::unique_ptr<DialogService> previousDialogs;
};

TEST_F(DialogWindowsTest, TipWindowShowsNextTipAndSavesTheSwitch) {
  // The stored number counts from 0 and names the next tip to show. Starting at 2, the window
  // opens with the third tip, "Next Tip" shows number 3, and 4 is stored for the next time.
  Settings().SaveSetting("Tips", "CurrentTip", "2");
  std::vector<std::string> texts;
  std::string caption;
  SetModalHook([&](Form& f) {
    caption = f.Caption();
    auto* tip = f.FindAs<Label>("lblTipText");
    auto* check = f.FindAs<CheckBox>("chkLoadTipsAtStartup");
    ASSERT_TRUE(tip && check);
    EXPECT_EQ(check->Value(), 1);
    EXPECT_EQ(check->Caption(), "&Show Tips at Startup");
    EXPECT_EQ(f.FindAs<Label>("Label1")->Caption(), "Did you know...");
    texts.push_back(tip->Caption());
    f.FindAs<CommandButton>("cmdNextTip")->Press();
    texts.push_back(tip->Caption());
    check->SendClick();
    f.FindAs<CommandButton>("cmdOK")->Press();
  });
  AppNeighbours().showTipWindow();
  EXPECT_EQ(caption, "Tip of the Day");
  // An ASSERT inside the hook leaves just the lambda, not the test. This check stops the test
  // before texts[0] and texts[1] are read if the hook ended early.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NE(texts[0].find("Favorite"), std::string::npos);  // the third shipped tip
  EXPECT_NE(texts[0], texts[1]);
  EXPECT_EQ(Settings().GetSetting("Tips", "CurrentTip"), "4");
  EXPECT_EQ(Settings().GetSetting("Tips", "Show Tips at Startup"), "0");

  // Switched off: no window. "&Show Tips" switches it on again and shows the next tip.
  int shown = 0;
  // This hook leaves the check box alone, so the "1" found afterwards is owed to the menu command.
  // Showing tip number 4 moves the stored number on to 5.
  SetModalHook([&](Form& f) {
    ++shown;
    texts.push_back(f.FindAs<Label>("lblTipText")->Caption());
    f.Unload();
  });
  AppNeighbours().showTipWindow();
  EXPECT_EQ(shown, 0);
  MainFrame::Main().MMnuShowTips_Click();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(Settings().GetSetting("Tips", "Show Tips at Startup"), "1");
  EXPECT_EQ(Settings().GetSetting("Tips", "CurrentTip"), "5");
}

// Every shipped tip, and the notice of a missing tips file, fits its label, and the label fits
// the white panel: a word-wrapped label cuts off the lines it has no room for.
TEST_F(DialogWindowsTest, TipTextsFitTheirPanel) {
  std::vector<std::string> unfit;
  SetModalHook([&](Form& f) {
    auto* tip = f.FindAs<Label>("lblTipText");
    auto* panel = f.FindAs<PictureBox>("Picture1");
    ASSERT_TRUE(tip && panel);
    const QWidget* w = tip->impl().widget;
    const QWidget* p = static_cast<Control*>(panel)->impl().widget;
    // The label's corner is mapped into the panel's coordinates, so that its rectangle can be
    // compared with the panel's inner area even if other widgets lie between the two.
    const QRect inPanel(w->mapTo(p, QPoint(0, 0)), w->size());
    // heightForWidth() gives the height the wrapped text needs at the label's present width. A
    // text needing 90 pixels in a label 80 high would be cut and is collected here.
    if (w->heightForWidth(w->width()) > w->height() || !p->contentsRect().contains(inPanel))
      unfit.push_back(tip->Caption());
    f.Unload();
  });
  std::ifstream file(dir / "VQTipOfDay.txt");
  int tips = 0;
  // Counts one tip for each line of the file. Showing the window that many times goes through all
  // of them, since each showing moves the stored number on by one.
  for (std::string line; std::getline(file, line);) ++tips;
  ASSERT_GT(tips, 0);
  for (int i = 0; i < tips; ++i) AppNeighbours().showTipWindow();
  // With the file gone, one more showing puts the notice of the missing file through the same
  // measurement.
  fs::remove(dir / "VQTipOfDay.txt");
  AppNeighbours().showTipWindow();
  // The streamed part is evaluated when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(unfit.empty()) << unfit.size() << " do not fit, the first: " << unfit.front();
}

TEST_F(DialogWindowsTest, AboutBoxTextsAndPlaceOverTheFrame) {
  MainFrame& main = MainFrame::Main();
  // The frame is taken out of any maximised state before it is moved, so that it can take the
  // given place and size.
  main.form().SetWindowState(vbNormal);
  main.form().Move(600, 300, 12000, 9000);
  std::string caption, title, version, credits, ok, sysInfo;
  double left = 0, top = 0;
  SetModalHook([&](Form& f) {
    caption = f.Caption();
    title = f.FindAs<Label>("lblTitle")->Caption();
    version = f.FindAs<Label>("lblVersion")->Caption();
    credits = f.FindAs<Label>("lblDescription")->Caption();
    ok = f.FindAs<CommandButton>("cmdOK")->Caption();
    sysInfo = f.FindAs<CommandButton>("cmdSysInfo")->Caption();
    // Read inside the hook, while the box is still open; the next line closes it.
    left = f.Left(), top = f.Top();
    f.FindAs<CommandButton>("cmdOK")->Press();
  });
  main.MMnuAbout_Click();
  EXPECT_EQ(caption, "About Vantaro");
  EXPECT_EQ(title, "Vantaro");
  EXPECT_EQ(version, "Version 1.5.4");
  // rfind with start position 0 can match at the beginning alone, which makes this a test for the
  // opening words.
  EXPECT_EQ(credits.rfind("Trading Methods by:\r\n", 0), 0u);
  EXPECT_NE(credits.find("\r\n\r\nSoftware Created by:\r\nKorvane\r\n"), std::string::npos);
  EXPECT_EQ(ok, "&OK");
  EXPECT_EQ(sysInfo, "&System Info...");
  // The box, 7140 wide and 5124 high, is centred over the frame. For a frame at 600, 300 sized
  // 12000 by 9000, that is left 600 + 6000 - 3570 = 3030 and top 300 + 4500 - 2562 = 2238, give or
  // take 15.
  EXPECT_NEAR(left, main.form().Left() + main.form().Width() / 2 - 7140 / 2, 15);
  EXPECT_NEAR(top, main.form().Top() + main.form().Height() / 2 - 5124 / 2, 15);
}

// The Enter key as the keyboard gives it: to the control with the focus.
void PressEnter(Form& f) {
  QWidget* top = static_cast<QWidget*>(f.TopWidget());
  QWidget* target = QApplication::focusWidget();
  // If nothing has the focus, or the focus lies in another window, the key goes to the form's own
  // top widget.
  if (!target || !top->isAncestorOf(target)) target = top;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
  QApplication::sendEvent(target, &press);
  // The press may have closed the form, and the widgets looked up above may be gone with it, so
  // the release is sent just to a form still loaded.
  if (!f.Loaded()) return;
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r");
  QApplication::sendEvent(target, &release);
}

TEST_F(DialogWindowsTest, AfterSystemInfoEnterPressesOk) {
  // No system-information program on the path: "System Info..." says so and returns.
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  // The old value was copied into a string beforehand, because the text getenv points to may not
  // survive setenv. The path now names the test folder alone.
  setenv("PATH", dir.string().c_str(), 1);
  bool closedByEnter = false;
  SetModalHook([&](Form& f) {
    auto* sysInfo = f.FindAs<CommandButton>("cmdSysInfo");
    // Qt gives a widget the keyboard focus when its window is the active one, so the window is
    // activated before SetFocus().
    QApplication::setActiveWindow(static_cast<QWidget*>(f.TopWidget()));
    sysInfo->SetFocus();  // as the click or Tab that reached it
    ASSERT_TRUE(sysInfo->HasFocus());
    PressEnter(f);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], ": System Information Is Unavailable At This Time");
    // The second Enter finds the focus as the message left it. Were it still on "System Info...",
    // a second message would be recorded and the box would stay open.
    PressEnter(f);
    closedByEnter = !f.Loaded();
    // Closes the box when Enter did not, so that a failure is reported instead of leaving the
    // modal window waiting.
    if (f.Loaded()) f.FindAs<CommandButton>("cmdOK")->Press();
  });
  MainFrame::Main().MMnuAbout_Click();
  setenv("PATH", path.c_str(), 1);
  EXPECT_TRUE(closedByEnter);
  EXPECT_EQ(boxes.size(), 1u);
}

// The answers are queued before the menu call that asks for them. "29.5" is stored as the whole
// number 30; a cancel and a rejected number both leave that 30 in place. The single message at the
// end belongs to the rejected number, so neither the rounding nor the cancel raised one.
TEST_F(DialogWindowsTest, Y2kSettingThroughTheInputBox) {
  Scripted().PushText("29.5");
  MainFrame::Main().MMnuy2k_Click();
  EXPECT_EQ(Settings().GetSetting("File", "y2k"), "30");
  ASSERT_EQ(Scripted().calls().size(), 1u);
  EXPECT_EQ(Scripted().calls()[0].kind, "InputBox");
  EXPECT_EQ(Scripted().calls()[0].title, "Year 2000 Time Slice");
  Scripted().PushCancel();
  MainFrame::Main().MMnuy2k_Click();
  EXPECT_EQ(Settings().GetSetting("File", "y2k"), "30");
  // A number beyond any range is outside 0 to 99, not an overflow: told, and the pivot kept.
  Scripted().PushText("1e999");
  MainFrame::Main().MMnuy2k_Click();
  EXPECT_EQ(Settings().GetSetting("File", "y2k"), "30");
  EXPECT_EQ(boxes, (std::vector<std::string>{"Year 2000 Time Slice: Please input a two digit value between 00 and 99 inclusive."}));
}

TEST_F(DialogWindowsTest, HelpViewerContentsSearchLinksAndMissingFile) {
  MainFrame::Main().MMnuContents_Click();
  // An open viewer is looked up by the full path of its help file, which is why each search joins
  // the program folder to the file name.
  HelpViewerWindow* w = TheHelpViewers().Find((dir / "vqhelp.hlp").string());
  ASSERT_NE(w, nullptr);
  Form& f = w->form();
  EXPECT_EQ(f.Caption(), "Vantaro Help");
  auto* topics = f.FindAs<ListBox>("lstTopics");
  auto* links = f.FindAs<ListBox>("lstLinks");
  auto* page = f.FindAs<RichTextBox>("rtfPage");
  ASSERT_TRUE(topics && links && page);
  EXPECT_EQ(topics->ListCount(), 7);
  EXPECT_EQ(links->ListCount(), 6);
  EXPECT_NE(page->Text().find("Vantaro shows the price history"), std::string::npos);
  // Both lists show their longest title ("Settings, two-digit years and factory defaults") whole.
  EXPECT_GE(topics->Width(), topics->ContentWidth());
  EXPECT_GE(links->Width(), links->ContentWidth());
  // Guards the two comparisons above: a content width of 0 would satisfy them without any title
  // having been measured.
  EXPECT_GT(topics->ContentWidth(), 3000);

  // List indexes start at 0, so 5 is the last of the six links. Selecting the entry opens its
  // page; no button is pressed.
  links->SetListIndex(5);  // the settings page
  EXPECT_EQ(w->model().CurrentPage()->title, "Settings, two-digit years and factory defaults");
  EXPECT_NE(page->Text().find("Set Y2k Time Slice"), std::string::npos);
  f.FindAs<CommandButton>("cmdBack")->Press();
  EXPECT_EQ(w->model().Current(), 0);

  f.FindAs<TextBox>("txtSearch")->SetText("zoom box");
  f.FindAs<CommandButton>("cmdSearch")->Press();
  EXPECT_TRUE(w->model().SearchMode());
  EXPECT_GE(topics->ListCount(), 1);
  // After a search the topic list holds the pages found, and the caption must give the same
  // number.
  EXPECT_EQ(f.FindAs<Label>("lblList")->Caption(), "Pages found: " + std::to_string(topics->ListCount()));

  // "&Using Help" opens the viewer's own pages; TradeStation Link its own book.
  AppNeighbours().helpUsing();
  ASSERT_NE(TheHelpViewers().Find((dir / "usinghelp.hlp").string()), nullptr);
  MainFrame::Main().MMnuTSLink_Click();
  ASSERT_NE(TheHelpViewers().Find((dir / "qxtslink.hlp").string()), nullptr);
  EXPECT_TRUE(boxes.empty());

  // The viewer itself reports a missing help file.
  fs::remove_all(dir / "help" / "qxtslink");
  // The open book is unloaded first, so the menu command has to load it again and meets the
  // missing folder instead of showing a window already filled.
  TheHelpViewers().Find((dir / "qxtslink.hlp").string())->form().Unload();
  MainFrame::Main().MMnuTSLink_Click();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("Cannot find the help file qxtslink.hlp"), std::string::npos);
}

// Parts 1 and 8 open in one book and part 3 in another, so moving between parts leaves two viewers
// open. Part 1 takes the frame out of the maximised state, part 3 maximises it again, and Close
// must unload both viewers and bring back the user's settings.
TEST_F(DialogWindowsTest, GuidedTourShowsTopicsAndCloseRestoresSettings) {
  Settings().SaveSetting("File", "y2k", "45");
  MainFrame& main = MainFrame::Main();
  main.form().SetWindowState(vbMaximized);
  main.MmnuGTPart_Click(1);
  EXPECT_TRUE(Globals::TourActive);
  EXPECT_EQ(main.form().WindowState(), vbNormal);
  // The tour leaves the frame 6900/9600 of the screen's width, a little under 72 percent: 13800 on
  // a screen 19200 wide.
  EXPECT_NEAR(main.form().Width(), ScreenWidth() * 6900 / 9600, 15);
  HelpViewerWindow* gt = TheHelpViewers().Find((dir / "vqgt.hlp").string());
  ASSERT_NE(gt, nullptr);
  EXPECT_EQ(gt->model().CurrentPage()->title, "Part 1: Introduction");

  main.MmnuGTPart_Click(3);
  EXPECT_EQ(main.form().WindowState(), vbMaximized);
  HelpViewerWindow* gt2 = TheHelpViewers().Find((dir / "vqgt2.hlp").string());
  ASSERT_NE(gt2, nullptr);
  EXPECT_EQ(gt2->model().CurrentPage()->title, "Part 3: Words of Halvers");
  // The default "<absent>" tells a missing entry from an empty one. The user's "45" has to be out
  // of sight while the tour runs and back after Close.
  EXPECT_EQ(Settings().GetSetting("File", "y2k", "<absent>"), "<absent>");

  main.MmnuGTPart_Click(8);
  // Read through the pointer found for part 1, which shows that part 8 went into the viewer
  // already open.
  EXPECT_EQ(gt->model().CurrentPage()->title, "Part 8: Final Word");
  main.MmnuGTClose_Click();
  EXPECT_FALSE(Globals::TourActive);
  EXPECT_FALSE(gt->form().Loaded());
  EXPECT_FALSE(gt2->form().Loaded());
  EXPECT_EQ(main.form().WindowState(), vbMaximized);
  EXPECT_EQ(Settings().GetSetting("File", "y2k"), "45");
  EXPECT_TRUE(boxes.empty());
}

// A left click, as the mouse gives it, on the first place a text stands in a rich-text box.
void ClickOnText(RichTextBox& box, const QString& text) {
  auto* edit = static_cast<QTextEdit*>(box.impl().widget.data());
  const QTextCursor found = edit->document()->find(text);
  // A text not found ends this helper alone; the calling test goes on, and its own expectations
  // then judge a page that was not clicked.
  ASSERT_FALSE(found.isNull()) << text.toStdString();
  // Scrolled into view first, as the user would; then on the text's first character.
  QTextCursor first(edit->document()), next(edit->document());
  // Two cursors enclose the first character. Halfway between their left edges lies inside the
  // glyph: edges at 40 and 48 give x = 44. A point on an edge could count for the neighbouring
  // character.
  first.setPosition(found.selectionStart());
  next.setPosition(found.selectionStart() + 1);
  edit->setTextCursor(first);
  edit->ensureCursorVisible();
  const QRect a = edit->cursorRect(first), b = edit->cursorRect(next);
  const QPointF at((a.left() + b.left()) / 2.0, a.center().y());
  QWidget* viewport = edit->viewport();
  // A QTextEdit takes its mouse events through its viewport, so the events go there and the point
  // is in viewport coordinates, as cursorRect() gives it.
  QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(viewport, &press);
  // The released button is named as the cause of the event, but the held buttons are now none, as
  // in a real release.
  QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(viewport, &release);
}

TEST_F(DialogWindowsTest, ALinkInThePageTextOpensItsPage) {
  MainFrame::Main().MMnuContents_Click();
  HelpViewerWindow* w = TheHelpViewers().Find((dir / "vqhelp.hlp").string());
  ASSERT_NE(w, nullptr);
  auto* page = w->form().FindAs<RichTextBox>("rtfPage");
  ASSERT_NE(page, nullptr);
  // Plain text is no link: the page stays.
  ClickOnText(*page, "price history");
  // The model's page number is checked as well as the text: 0 is the contents page, which also
  // stands for "nothing was opened" here.
  EXPECT_EQ(w->model().Current(), 0);
  ClickOnText(*page, "Opening securities");
  EXPECT_EQ(w->model().CurrentPage()->title, "Opening securities");
  EXPECT_NE(page->Text().find("The Open window lists"), std::string::npos);
  // From there on, as any page: Back returns to the contents.
  w->form().FindAs<CommandButton>("cmdBack")->Press();
  EXPECT_EQ(w->model().Current(), 0);

  // The tour's pages lead on to the next part.
  MainFrame::Main().MmnuGTPart_Click(1);
  HelpViewerWindow* gt = TheHelpViewers().Find((dir / "vqgt.hlp").string());
  ASSERT_NE(gt, nullptr);
  ClickOnText(*gt->form().FindAs<RichTextBox>("rtfPage"), "Placing Trades");
  // The same viewer now holds part 2, so the link changed its page without going through the tour
  // menu.
  EXPECT_EQ(gt->model().CurrentPage()->title, "Part 2: Placing Trades");
  MainFrame::Main().MmnuGTClose_Click();
  EXPECT_TRUE(boxes.empty());
}

// The window a window manager keeps this one over: its transient parent, which X11 tells the
// window manager only for dialogs and tool windows.
QWindow* TransientParentOf(Form& f) {
  QWidget* w = static_cast<QWidget*>(f.TopWidget());
  // A widget has no window handle until its native window exists, and a form without one counts as
  // having no parent.
  if (!w || !w->windowHandle()) return nullptr;
  const Qt::WindowType type = w->windowHandle()->type();
  if (type != Qt::Dialog && type != Qt::Tool) return nullptr;
  return w->windowHandle()->transientParent();
}

TEST_F(DialogWindowsTest, HelpWindowsStayAboveTheFrameAndSideBySide) {
  MainFrame& main = MainFrame::Main();
  // A maximised frame leaves no free place beside it, so the help windows have to lie over it and
  // their stacking matters.
  main.form().SetWindowState(vbMaximized);
  main.MMnuContents_Click();
  HelpViewerWindow* help = TheHelpViewers().Find((dir / "vqhelp.hlp").string());
  ASSERT_NE(help, nullptr);
  // A click on the frame does not bury the help: the window belongs to the frame.
  main.form().SendClick();
  main.toolBox().SendClick();
  auto* frameWidget = static_cast<QWidget*>(main.form().TopWidget());
  ASSERT_NE(frameWidget->windowHandle(), nullptr);
  EXPECT_EQ(TransientParentOf(help->form()), frameWidget->windowHandle());
  // It stays usable while the frame is disabled (the Open window in front).
  main.form().SetEnabled(false);
  // Qt disables the children of a disabled widget with it, so a help window owned by the frame
  // could become unusable too. It is checked while the frame is still disabled.
  EXPECT_TRUE(static_cast<QWidget*>(help->form().TopWidget())->isEnabled());
  main.form().SetEnabled(true);

  // A second help window opens where both can be seen; a third too.
  main.MMnuTSLink_Click();
  AppNeighbours().helpUsing();
  std::vector<Form*> shown = {&help->form()};
  for (const char* file : {"qxtslink.hlp", "usinghelp.hlp"}) {
    HelpViewerWindow* w = TheHelpViewers().Find((dir / file).string());
    ASSERT_NE(w, nullptr) << file;
    EXPECT_EQ(TransientParentOf(w->form()), frameWidget->windowHandle()) << file;
    shown.push_back(&w->form());
  }
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j) {
      const Form &a = *shown[i], &b = *shown[j];
      // Two windows pass if they do not overlap sideways, or if they are stepped by at least 300
      // both across and down, which leaves the title bar and an edge of the lower one in view.
      // Lefts 1000 and 1300 with tops 500 and 800 pass; a step in one direction alone does not.
      const bool apart = a.Left() + a.Width() <= b.Left() || b.Left() + b.Width() <= a.Left();
      const bool stepped = std::abs(a.Left() - b.Left()) >= 300 && std::abs(a.Top() - b.Top()) >= 300;
      EXPECT_TRUE(apart || stepped) << i << " " << j << ": " << a.Left() << "," << a.Top() << " " << b.Left() << ","
                                    << b.Top();
      EXPECT_GE(b.Left(), 0);
      EXPECT_LE(b.Top() + b.Height(), ScreenHeight());
    }
  // Shown again, a window keeps its place.
  const double left = shown[1]->Left(), top = shown[1]->Top();
  main.MMnuTSLink_Click();
  // Compared exactly, without a tolerance: showing the window again must not work out a new place.
  EXPECT_EQ(shown[1]->Left(), left);
  EXPECT_EQ(shown[1]->Top(), top);
}

// Every section of the settings, each as sorted pairs.
std::map<std::string, Globals::SectionSnapshot> AllSections() {
  std::map<std::string, Globals::SectionSnapshot> out;
  // Just the sections named here are compared, so a new settings section has to be added to this
  // list. One without entries still gets an empty entry in the map, and values left behind in it
  // show as a difference.
  for (const char* s : {"CHTProperties", "File", "MainProperties", "Printer", "Tips", "Indicators", "NonDecimal",
                        "LoadWindow", "LoadMultiplier", "Ticksize"}) {
    auto pairs = Settings().GetAllSettings(s);
    // Sorted so that a section written back in another order still compares equal.
    std::sort(pairs.begin(), pairs.end());
    out[s] = pairs;
  }
  return out;
}

TEST_F(DialogWindowsTest, ATourStartedAndEndedLeavesEverySettingsSectionAsItWas) {
  // The tour can end by its Close command or by closing the program. Each pass uses its own store
  // and its own frame, so nothing from the first can hide a loss in the second.
  for (const bool closeTheProgram : {false, true}) {
    SetSettings(std::make_unique<MemorySettingsStore>());
    // A user who runs the frame maximised and shows one security's prices in 32nds.
    Settings().SaveSetting("MainProperties", "WindowState", "2");
    Settings().SaveSetting("MainProperties", "CrossHairsButtonState", "0");
    Settings().SaveSetting("MainProperties", "ZoomButtonActiveState", "0");
    Settings().SaveSetting("MainProperties", "DataWindowXpos", "1200");
    Settings().SaveSetting("NonDecimal", "T-BONDS", "32");
    Settings().SaveSetting("File", "y2k", "45");
    Settings().SaveSetting("CHTProperties", "BrokerTextUseColor", "1");
    Settings().SaveSetting("Indicators", "ZQAOIncColor", "65280");
    Settings().SaveSetting("Printer", "Orientation", "Portrait");
    Settings().SaveSetting("Tips", "CurrentTip", "3");
    Settings().SaveSetting("LoadMultiplier", "T-BONDS", "10");
    // Taken before the frame is created, so changes made by creating or closing the frame count as
    // well.
    const auto before = AllSections();

    MainFrame& main = MainFrame::Main();
    main.form().FindMenu("MmnuGTPart", 2)->Click();
    ASSERT_TRUE(Globals::TourActive);
    EXPECT_TRUE(Settings().GetAllSettings("NonDecimal").empty());  // the tour runs on factory settings
    // A second part is started while the tour is already active. If the user's settings were saved
    // again at this point, the tour's own values would replace them and the comparison below would
    // fail.
    main.form().FindMenu("MmnuGTPart", 6)->Click();
    if (closeTheProgram) static_cast<QWidget*>(main.form().TopWidget())->close();
    else main.form().FindMenu("MmnuGTClose")->Click();
    EXPECT_FALSE(Globals::TourActive) << closeTheProgram;
    EXPECT_EQ(AllSections(), before) << (closeTheProgram ? "closing the program" : "Close");
    // Takes down this pass's frame and ports and installs new ports for the next one. After the
    // last pass they stay installed for TearDown to release.
    ReleaseShellPorts();
    MainFrame::Destroy();
    InstallShellPorts();
  }
  EXPECT_TRUE(boxes.empty());
}

// A chart that answers as busy on demand and counts the requests to close. It closes nothing
// itself, so the test can see what the frame does with the document left open.
struct TourChart : ChartPort {
  bool busy = false;
  int closeAll = 0;
  void RemoveCrossHairs() override {}
  void Launch_InitDataWindow() override {}
  void Launch_InitBrokerWindow() override {}
  void Sys_ZQ_Print() override {}
  bool ChartBusy() override { return busy; }
  void MnuCloseAll_Click() override { ++closeAll; }
};

TEST_F(DialogWindowsTest, TourWaitsForABusyChartThenClosesTheCharts) {
  MainFrame& main = MainFrame::Main();
  Form doc("Chart", &main.form());
  doc.Show();
  TourChart chart;
  chart.busy = true;
  // The active chart depends on the document form: once that form is unloaded there is none, as if
  // the last chart had been closed.
  AppNeighbours().activeChart = [&]() -> ChartPort* { return doc.Loaded() ? &chart : nullptr; };
  // A busy chart refuses the start as a whole: no tour, no request to close, and the document
  // still open.
  main.MmnuGTPart_Click(1);
  EXPECT_FALSE(Globals::TourActive);
  EXPECT_EQ(chart.closeAll, 0);
  EXPECT_TRUE(doc.Loaded());

  chart.busy = false;
  // The same command succeeds now that the chart is idle, and asks it once to close before the
  // tour begins.
  main.MmnuGTPart_Click(1);
  EXPECT_EQ(chart.closeAll, 1);
  EXPECT_FALSE(doc.Loaded());  // what the chart left open the frame closes
  EXPECT_TRUE(Globals::TourActive);
  main.MmnuGTClose_Click();
}

}  // namespace
}  // namespace vantaro::shell
