#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFrame>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <memory>

#include "common/services.h"
#include "common/vb_error.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/timer.h"
#include "platform/widgets_p.h"
#include "platform/window.h"

using namespace vantaro;

namespace {
void Pump() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}
}  // namespace

TEST(Window, TwipsGeometryAndFindByName) {
  Form f("LoadWindow");
  auto& b = f.Add<CommandButton>(nullptr, "cmdOpen");
  b.Move(150, 300, 1500, 450);
  EXPECT_EQ(b.Left(), 150);
  EXPECT_EQ(b.Top(), 300);
  EXPECT_EQ(b.Width(), 1500);
  EXPECT_EQ(b.Height(), 450);
  auto& fr = f.Add<Frame>(nullptr, "Frame1");
  auto& o1 = f.Add<OptionButton>(&fr, "optLoad", 0);
  auto& o2 = f.Add<OptionButton>(&fr, "optLoad", 1);
  EXPECT_EQ(f.Find("CMDOPEN"), &b);
  EXPECT_EQ(f.FindAs<OptionButton>("optLoad", 1), &o2);
  EXPECT_EQ(f.FindAs<CommandButton>("optLoad", 1), nullptr);
  EXPECT_EQ(&o1.GetForm(), &f);
  int clicks = 0;
  b.onClick = [&] { ++clicks; };
  b.SendClick();
  b.Press();
  EXPECT_EQ(clicks, 2);
  b.SetEnabled(false);
  b.SendClick();
  EXPECT_EQ(clicks, 2);
  o1.SetValue(true);
  o2.SetValue(true);
  EXPECT_FALSE(o1.Value());
  EXPECT_TRUE(o2.Value());
  EXPECT_EQ(FindForm("loadwindow"), &f);
}

TEST(Window, ControlsOfTheClassicKind) {
  Form f("Form1");
  auto& t = f.Add<TextBox>(nullptr, "LoadPeriods");
  int changes = 0;
  t.onChange = [&] { ++changes; };
  t.SendText("25a");
  EXPECT_EQ(t.Text(), "25a");
  EXPECT_EQ(changes, 3);
  int lastKey = 0;
  t.onKeyPress = [&](int& ascii) {
    if (ascii < '0' || ascii > '9') ascii = 0;  // digits only
  };
  t.onKeyDown = [&](int& code, int) { lastKey = code; };
  t.SetText("");
  t.SendText("7x8");
  EXPECT_EQ(t.Text(), "78");
  t.SendKey(vbKeyLeft);
  EXPECT_EQ(lastKey, vbKeyLeft);

  auto& chk = f.Add<CheckBox>(nullptr, "chkDisplay");
  int chkClicks = 0;
  chk.onClick = [&] { ++chkClicks; };
  chk.SetValue(1);
  EXPECT_EQ(chk.Value(), 1);
  EXPECT_EQ(chkClicks, 1);  // set by code raises Click too
  EXPECT_THROW(chk.SetValue(3), VbError);

  auto& combo = f.Add<ComboBox>(nullptr, "ComboType");
  int comboClicks = 0;
  combo.onClick = [&] { ++comboClicks; };
  combo.AddItem("MetaStock");
  combo.AddItem("CSI");
  EXPECT_EQ(combo.ListIndex(), -1);
  EXPECT_EQ(comboClicks, 0);
  combo.SetListIndex(1);
  EXPECT_EQ(combo.Text(), "CSI");
  EXPECT_EQ(comboClicks, 1);
  EXPECT_THROW(combo.SetListIndex(2), VbError);
  EXPECT_THROW(combo.List(5), VbError);

  auto& list = f.Add<ListBox>(nullptr, "List1");
  list.AddItem("b");
  list.AddItem("a", 0);
  list.SetItemData(1, 42);
  EXPECT_EQ(list.List(0), "a");
  EXPECT_EQ(list.ItemData(1), 42);
  list.RemoveItem(0);
  EXPECT_EQ(list.ListCount(), 1);

  auto& status = f.Add<StatusBar>(nullptr, "StatusBar1");
  status.AddPanel("", 3000);
  status.AddPanel("", 1440, true);
  status.SetPanelText(2, " File List contains 3 entries");
  EXPECT_EQ(status.PanelText(2), " File List contains 3 entries");
  try {
    status.SetPanelText(3, "x");
    FAIL();
  } catch (const VbError& e) {
    EXPECT_EQ(e.number(), 35600);
  }
}

TEST(Window, ProgressBarRefusesBadMaxAndValue) {
  Form f("LoadWindow");
  auto& p = f.Add<ProgressBar>(nullptr, "ProgressBar1");
  p.SetMax(2.5f);
  p.SetValue(2.5);
  EXPECT_FLOAT_EQ(p.Value(), 2.5f);
  for (double bad : {0.0, -1.0}) {
    EXPECT_THROW(p.SetMax(bad), VbError);
    EXPECT_FLOAT_EQ(p.Max(), 2.5f);  // refused: nothing changed
  }
  EXPECT_THROW(p.SetValue(2.6), VbError);
  EXPECT_THROW(p.SetValue(-0.5), VbError);
  EXPECT_FLOAT_EQ(p.Value(), 2.5f);
  p.SetMax(1);  // a lower Max keeps Value inside it
  EXPECT_FLOAT_EQ(p.Value(), 1.0f);
  p.SetValue(0);
  EXPECT_FLOAT_EQ(p.Value(), 0.0f);
}

TEST(Window, MenusCheckEnableArraysAndPopups) {
  Form f("Chart");
  auto& file = f.AddMenu("mnuFile", "&File");
  auto& open = file.Add("mnuOpen", "&Open...");
  file.Add("mnuSep", "-");
  auto& p0 = file.Add("MnuTimePeriod", "&Minutes", 0);
  auto& p1 = file.Add("MnuTimePeriod", "&Hours", 1);
  int opened = 0, period = -1;
  open.onClick = [&] { ++opened; };
  p0.onClick = [&] { period = 0; };
  p1.onClick = [&] { period = 1; };
  open.Click();
  EXPECT_EQ(opened, 1);
  p1.SetChecked(true);
  p1.Click();
  EXPECT_EQ(period, 1);
  EXPECT_TRUE(p1.Checked());  // a click does not toggle the check by itself
  EXPECT_EQ(f.FindMenu("mnutimeperiod", 0), &p0);
  open.SetEnabled(false);
  open.Click();
  EXPECT_EQ(opened, 1);
  file.SetVisible(false);
  p0.Click();
  EXPECT_EQ(period, 1);
  file.SetVisible(true);
  std::string seen;
  SetPopupMenuHook([&](MenuItem& m) {
    seen = m.Name();
    m.Items()[2]->Click();
  });
  f.PopupMenu(file);
  SetPopupMenuHook(nullptr);
  EXPECT_EQ(seen, "mnuFile");
  EXPECT_EQ(period, 0);
}

TEST(Window, MdiFrameShowsTheActiveDocumentsMenus) {
  MdiForm main("Main");
  main.SetCaption("Vantaro");
  main.AddMenu("MmnuFile", "&File").Add("MMnuOpen", "&Open...");
  main.Show();
  EXPECT_EQ(main.ShownMenus().size(), 1u);
  EXPECT_EQ(main.ShownMenus()[0]->Name(), "MmnuFile");
  auto chart = std::make_unique<Form>("Chart", &main);
  chart->AddMenu("mnuFile", "&File");
  chart->AddMenu("mnuView", "&View");
  chart->SetCaption("IBM");
  chart->Show();
  Pump();
  EXPECT_EQ(main.ActiveForm(), chart.get());
  ASSERT_EQ(main.ShownMenus().size(), 2u);
  EXPECT_EQ(main.ShownMenus()[1]->Name(), "mnuView");
  EXPECT_TRUE(chart->Unload());
  Pump();
  EXPECT_EQ(main.ActiveForm(), nullptr);
  EXPECT_EQ(main.ShownMenus()[0]->Name(), "MmnuFile");
  EXPECT_TRUE(main.Documents().empty());
}

// A document shown while its frame is disabled (the Open window in front) becomes the active
// one, the one the frame's commands act on, and stays so when the frame is enabled again.
TEST(Window, DocumentShownWhileTheFrameIsDisabledBecomesTheActiveOne) {
  MdiForm main("Main");
  main.Show();
  Form a("Chart", &main);
  a.Show();
  Pump();
  ASSERT_EQ(main.ActiveForm(), &a);
  main.SetEnabled(false);
  Form b("Chart", &main), c("Chart", &main);
  b.Show();
  c.Show();
  Pump();
  EXPECT_EQ(main.ActiveForm(), &c);
  main.SetEnabled(true);
  Pump();
  EXPECT_EQ(main.ActiveForm(), &c);
  EXPECT_EQ(main.Documents().front(), &c);

  // Several opened in one go, with no document before and the frame's window activated after.
  MdiForm frame("Main");
  frame.Show();
  frame.SetEnabled(false);
  std::vector<std::unique_ptr<Form>> docs;
  for (int i = 0; i < 3; ++i) {
    docs.push_back(std::make_unique<Form>("Chart", &frame));
    auto& pane = docs.back()->Add<PictureBox>(nullptr, "CHTBackGround");
    docs.back()->Show();
    docs.back()->SetWindowState(vbMaximized);
    try {
      pane.SetFocus();
    } catch (const VbError&) {
    }
    Pump();
  }
  frame.SetEnabled(true);
  frame.impl().widget->activateWindow();
  Pump();
  EXPECT_EQ(frame.ActiveForm(), docs.back().get());
}

// A tool window the frame owns, shown while the Open window keeps the frame disabled (the
// combined broker instructions of a summary), goes with the Open window's input at first and
// returns to the frame when the Open window goes: the frame would cover it otherwise.
TEST(Window, AnOwnedWindowShownOverADisabledOwnerReturnsToItWhenTheWindowInFrontGoes) {
  for (bool unload : {false, true}) {
    MdiForm frame("Main");
    frame.Show();
    Form open("LoadWindow");
    open.KeepAbove(&frame);
    open.Show();
    frame.SetEnabled(false);
    Form broker("BrokerWindow");
    broker.SetOwner(&frame);
    broker.Show();
    Pump();
    auto* brokerTop = static_cast<QWidget*>(broker.TopWidget());
    ASSERT_TRUE(brokerTop->isEnabled());
    if (unload) open.Unload();
    else open.Hide();
    frame.SetEnabled(true);
    Pump();
    EXPECT_TRUE(brokerTop->isVisible()) << unload;
    EXPECT_TRUE(brokerTop->isEnabled()) << unload;
    EXPECT_EQ(brokerTop->parentWidget(), static_cast<QWidget*>(frame.TopWidget())) << unload;
    ASSERT_NE(brokerTop->windowHandle(), nullptr);
    EXPECT_EQ(brokerTop->windowHandle()->transientParent(), static_cast<QWidget*>(frame.TopWidget())->windowHandle());
  }
}

// The two-digit-year box and the load-multiplier box ask with long prompts: the box wraps
// them and stays narrower than a small screen instead of growing to the prompt's length.
TEST(Window, AnInputBoxWrapsALongPrompt) {
  std::string words;
  for (int i = 0; i < 60; ++i) words += "several words ";
  auto dialogs = MakeQtDialogs();
  int width = 0;
  bool wrapped = false;
  QTimer::singleShot(0, [&] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    width = box->width();
    auto* label = box->findChild<QLabel*>();
    wrapped = label && label->wordWrap() && label->height() > 2 * label->fontMetrics().height();
    auto* edit = box->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setText("45");
    QMetaObject::invokeMethod(box, "accept", Qt::QueuedConnection);
  });
  EXPECT_EQ(dialogs->InputBox(words, "Year 2000 Time Slice", "30"), "45");
  EXPECT_TRUE(wrapped);
  EXPECT_GT(width, 0);
  EXPECT_LE(width, 800);
}

// Opening the Open window disables the frame, which takes the keyboard focus out of the active
// document; when it closes, the frame's window is active again and the document the user had
// chosen stays the active one, not the first one the focus would fall on.
TEST(Window, TheActiveDocumentStaysActiveWhenTheFrameIsEnabledAgain) {
  MdiForm frame("Main");
  frame.Show();
  std::vector<std::unique_ptr<Form>> docs;
  std::vector<PictureBox*> panes;
  for (int i = 0; i < 3; ++i) {
    docs.push_back(std::make_unique<Form>("Chart", &frame));
    panes.push_back(&docs.back()->Add<PictureBox>(nullptr, "CHTBackGround"));
    docs.back()->Show();
    docs.back()->SetWindowState(vbMaximized);
    Pump();
  }
  frame.impl().widget->activateWindow();
  frame.ActivateDocument(*docs[1]);
  panes[1]->SetFocus();
  Pump();
  ASSERT_EQ(frame.ActiveForm(), docs[1].get());

  Form open("LoadWindow");
  frame.SetEnabled(false);
  open.Show();
  open.impl().widget->activateWindow();
  Pump();
  frame.SetEnabled(true);
  open.Hide();
  frame.impl().widget->activateWindow();
  Pump();
  EXPECT_EQ(frame.ActiveForm(), docs[1].get());
  EXPECT_TRUE(docs[1]->impl().sub->isMaximized());
}

// Closing the active document hands the frame to the document active before it, in the state the
// closed one had: a user who works with maximised documents keeps seeing one maximised.
TEST(Window, ClosingTheActiveDocumentActivatesTheOneBeforeItInItsState) {
  MdiForm frame("Main");
  frame.Show();
  std::vector<std::unique_ptr<Form>> docs;
  for (int i = 0; i < 3; ++i) {
    docs.push_back(std::make_unique<Form>("Chart", &frame));
    docs.back()->Add<PictureBox>(nullptr, "CHTBackGround");
    docs.back()->Show();
    docs.back()->SetWindowState(vbMaximized);
    Pump();
  }
  frame.impl().widget->activateWindow();
  frame.ActivateDocument(*docs[1]);
  Pump();
  frame.ActivateDocument(*docs[2]);
  Pump();
  ASSERT_EQ(frame.ActiveForm(), docs[2].get());
  ASSERT_EQ(docs[2]->WindowState(), vbMaximized);
  EXPECT_TRUE(docs[2]->Unload());
  Pump();
  EXPECT_EQ(frame.ActiveForm(), docs[1].get());
  EXPECT_EQ(docs[1]->WindowState(), vbMaximized);

  // A document in the normal state hands on the normal state.
  docs[1]->SetWindowState(vbNormal);
  frame.ActivateDocument(*docs[0]);
  Pump();
  frame.ActivateDocument(*docs[1]);
  Pump();
  EXPECT_TRUE(docs[1]->Unload());
  Pump();
  EXPECT_EQ(frame.ActiveForm(), docs[0].get());
  EXPECT_EQ(docs[0]->WindowState(), vbNormal);
}

TEST(Window, ClosingTheFrameAsksEveryDocument) {
  MdiForm main("Main");
  main.Show();
  Form a("Chart", &main), b("Chart", &main);
  a.Show();
  b.Show();
  std::vector<int> modes;
  int busy = 1;
  a.onQueryUnload = [&](int& cancel, int mode) {
    modes.push_back(mode);
    cancel = busy;  // a chart still drawing refuses
  };
  int unloaded = 0;
  b.onUnload = [&](int&) { ++unloaded; };
  EXPECT_FALSE(main.Unload(vbFormControlMenu));
  EXPECT_TRUE(main.Loaded());
  EXPECT_EQ(unloaded, 0);
  busy = 0;
  EXPECT_TRUE(main.Unload(vbFormControlMenu));
  EXPECT_EQ(modes, (std::vector<int>{vbFormMDIForm, vbFormMDIForm}));
  EXPECT_EQ(unloaded, 1);
  EXPECT_FALSE(a.Loaded());
}

TEST(PictureBox, PaintRunsOnlyWhenContentIsLost) {
  Form f("Chart");
  f.Show();
  auto& pane = f.Add<PictureBox>(nullptr, "InnerWindow", 1);
  pane.Move(0, 0, 300, 300);  // 20 x 20 pixels
  int paints = 0;
  pane.onPaint = [&] { ++paints; };
  Pump();
  const int base = paints;
  // Qt repaints only show the images.
  for (int i = 0; i < 3; ++i) {
    static_cast<QWidget*>(f.TopWidget())->update();
    Pump();
  }
  EXPECT_EQ(paints, base);
  pane.Move(0, 0, 450, 300);
  EXPECT_EQ(paints, base + 1);
  pane.Refresh();
  EXPECT_EQ(paints, base + 2);
  pane.SetAutoRedraw(true);
  pane.Refresh();
  pane.Move(0, 0, 600, 300);
  EXPECT_EQ(paints, base + 2);  // a persistent image needs no Paint
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

TEST(PictureBox, ALongDrawingShowsAtIntervalsAndItsEndIsShown) {
  Form f("Chart");
  f.Show();
  auto& pane = f.Add<PictureBox>(nullptr, "InnerWindow", 1);
  pane.Move(0, 0, 600, 300);  // 40 x 20 pixels
  pane.SetScaleMode(vbPixels);
  pane.SetAutoRedraw(true);
  Pump();
  auto frames = static_cast<QWidget*>(f.TopWidget())->findChildren<QFrame*>();
  ASSERT_EQ(frames.size(), 1);
  PaintCounter counter;
  frames[0]->installEventFilter(&counter);
  // A drawing that lets events run after every step, as the pane renderer does.
  QElapsedTimer clock;
  clock.start();
  for (int i = 0; i < 2000; ++i) {
    pane.Line(0, i % 20, 40, i % 20, i % 2 ? vbBlue : vbGreen);
    QApplication::processEvents();
  }
  const qint64 elapsed = clock.elapsed();
  EXPECT_LE(counter.paints, 2 + elapsed / 40) << elapsed << " ms";
  // The last drawing reaches the screen by itself once its interval has passed.
  pane.Line(0, 0, 40, 0, vbRed);
  const int before = counter.paints;
  clock.restart();
  while (clock.elapsed() < 150) QApplication::processEvents();
  EXPECT_GE(counter.paints, before + 1);
  EXPECT_EQ(pane.ScreenImage().at(3, 0), vbRed);
}

TEST(PictureBox, PersistentImageAndScreenLayerAreSeparate) {
  Form f("DataWindow");
  auto& box = f.Add<PictureBox>(nullptr, "DWBackGround");
  box.Move(0, 0, 300, 150);  // 20 x 10
  box.SetScaleMode(vbPixels);
  box.SetAutoRedraw(true);
  box.SetBackColor(vbWhite);
  // What the widget paints, as the screen shows it.
  QWidget* widget = box.Control::impl().widget;
  const auto painted = [&](int x, int y) {
    const QRgb c = widget->grab().toImage().pixel(x, y);
    return static_cast<OleColor>(qRed(c) | qGreen(c) << 8 | qBlue(c) << 16);
  };
  box.Line(0, 0, 10, 0, vbBlack);  // a caption line, kept
  EXPECT_EQ(painted(3, 0), vbBlack);
  box.SetAutoRedraw(false);
  box.SetDrawMode(vbXorPen);
  box.Line(0, 5, 20, 5, vbWhite);  // a rubber band, screen only
  EXPECT_EQ(painted(3, 5), vbBlack);
  const Picture image = box.Image(), screen = box.ScreenImage();
  EXPECT_EQ(image.at(3, 0), vbBlack);
  EXPECT_EQ(screen.at(3, 0), vbBlack);
  EXPECT_EQ(image.at(3, 5), vbWhite);
  EXPECT_EQ(screen.at(3, 5), vbBlack);  // white XOR white
  box.Line(0, 5, 20, 5, vbWhite);  // XOR again removes it
  EXPECT_EQ(box.ScreenImage().at(3, 5), vbWhite);
  box.Line(0, 5, 20, 5, vbWhite);
  box.Refresh();  // a repaint shows the persistent image only
  EXPECT_EQ(box.ScreenImage().at(3, 5), vbWhite);
  EXPECT_EQ(box.ScreenImage().at(3, 0), vbBlack);
  box.SetDrawMode(vbCopyPen);
  box.Cls();  // without AutoRedraw: back to the persistent image
  EXPECT_EQ(box.ScreenImage().at(3, 0), vbBlack);
  box.SetDrawMode(vbXorPen);
  box.Line(0, 5, 20, 5, vbWhite);  // a rubber band again
  box.SetAutoRedraw(true);
  box.Cls();  // with AutoRedraw: the screen shows the cleared image, band and caption gone
  EXPECT_EQ(painted(3, 5), vbWhite);
  EXPECT_EQ(box.ScreenImage().at(3, 5), vbWhite);
  EXPECT_EQ(box.ScreenImage().at(3, 0), vbWhite);
  box.SetDrawMode(vbCopyPen);
  box.Line(0, 7, 20, 7, vbRed);
  EXPECT_EQ(painted(3, 7), vbRed);
  EXPECT_EQ(box.ScreenImage().at(3, 7), vbRed);
  box.SetAutoRedraw(false);
  EXPECT_EQ(painted(3, 7), vbRed);
}

TEST(PictureBox, MouseArrivesInTheUserScaleWithButtonAndShiftCodes) {
  Form f("Chart");
  auto& pane = f.Add<PictureBox>(nullptr, "InnerWindow", 1);
  pane.Move(0, 0, 1500, 1500);  // 100 x 100 pixels
  pane.Scale(0, 1000, 100, 0);  // y grows upwards
  std::vector<MouseArgs> downs, moves, ups;
  pane.onMouseDown = [&](const MouseArgs& a) { downs.push_back(a); };
  pane.onMouseMove = [&](const MouseArgs& a) { moves.push_back(a); };
  pane.onMouseUp = [&](const MouseArgs& a) { ups.push_back(a); };
  pane.SendMouseDown(vbRightButton, vbShiftMask | vbCtrlMask, 25, 750);
  pane.SendMouseMove(vbRightButton, 0, 50, 500);
  pane.SendMouseUp(vbRightButton, 0, 50, 500);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0].button, vbRightButton);
  EXPECT_EQ(downs[0].shift, 3);
  EXPECT_NEAR(downs[0].x, 25, 1e-9);
  EXPECT_NEAR(downs[0].y, 750, 1e-9);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].button, vbRightButton);
  ASSERT_EQ(ups.size(), 1u);
  // Controls placed on a picture box use its scale.
  pane.SetScaleMode(vbPixels);
  auto& bar = f.Add<PictureBox>(&pane, "TitleBar", 1);
  bar.Move(10, 20, 50, 15);
  EXPECT_EQ(bar.Left(), 10);
  EXPECT_EQ(bar.Width(), 50);
  EXPECT_EQ(bar.DeviceWidth(), 50);
  // Drag and drop between controls.
  std::string dropped;
  pane.onDragDrop = [&](Control& src, double, double) { dropped = src.Name(); };
  bar.SendDragDrop(pane, 5, 5);
  EXPECT_EQ(dropped, "TitleBar");
  bar.SetMousePointer(vbSizeNS);
  EXPECT_EQ(bar.MousePointer(), vbSizeNS);
  EXPECT_THROW(bar.SetMousePointer(99), VbError);
}

// A window sized to the screen's height, as the frame is for the guided tour, keeps its frame
// on the screen, bottom edge and status bar included; a window well inside keeps its size.
TEST(Window, AWindowAsTallAsTheScreenKeepsItsFrameOnTheScreen) {
  Form f("Main");
  f.Move(0, 0, 3000, 3000);
  f.Show();
  Pump();
  QWidget* w = f.impl().widget;
  ASSERT_GT(w->frameGeometry().height(), w->height());  // framed
  const QRect room = w->screen()->availableGeometry();
  f.Move(0, 0, room.width() * 15.0 * 6900 / 9600, room.height() * 15.0);
  Pump();
  EXPECT_LE(w->frameGeometry().bottom(), room.bottom());
  EXPECT_GE(w->frameGeometry().bottom(), room.bottom() - 1);
  EXPECT_EQ(w->frameGeometry().top(), room.top());
  f.Move(0, 0, 4500, 3000);
  EXPECT_EQ(w->size(), QSize(300, 200));
}

// A fixed border (single, fixed dialog, fixed tool window) keeps the window at the size the
// program gives it: the user cannot drag it larger nor maximise it; a sizable border (plain
// or tool window) frees it again.
TEST(Window, FixedBorderKeepsTheProgramsSize) {
  for (int fixed : {1, 3, 4}) {
    for (int sizable : {2, 5}) {
      SCOPED_TRACE(std::to_string(fixed) + " then " + std::to_string(sizable));
      Form f("frmTip");
      f.Move(0, 0, 5400, 3300);
      f.SetBorderStyle(fixed);
      QWidget* w = f.impl().widget;
      EXPECT_EQ(w->minimumSize(), w->size());
      EXPECT_EQ(w->maximumSize(), w->size());
      f.Move(300, 300, 6000, 4500);
      EXPECT_EQ(w->size(), QSize(400, 300));
      EXPECT_EQ(w->maximumSize(), QSize(400, 300));
      f.SetBorderStyle(sizable);
      EXPECT_EQ(w->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
      f.Move(300, 300, 7500, 4500);
      EXPECT_EQ(w->size(), QSize(500, 300));
    }
  }
}

// Enter that the focused control leaves alone presses the window's default button; a
// multi-line box keeps it for its own line break, and a window without one ignores it.
TEST(Window, EnterPressesTheDefaultButton) {
  Form f("Input");
  f.SetBorderStyle(3);
  auto& box = f.Add<TextBox>(nullptr, "InputBox");
  auto& notes = f.Add<TextBox>(nullptr, "Notes", -1, true);
  auto& accept = f.Add<CommandButton>(nullptr, "CmdEnter");
  auto& cancel = f.Add<CommandButton>(nullptr, "CmdCancel");
  accept.SetDefault(true);
  std::vector<std::string> pressed;
  accept.onClick = [&] { pressed.push_back("accept " + box.Text()); };
  cancel.onClick = [&] { pressed.push_back("cancel"); };
  f.Show();
  box.SendText("ABC");
  box.SendKey(vbKeyReturn);
  EXPECT_EQ(pressed, (std::vector<std::string>{"accept ABC"}));
  notes.SendKey(vbKeyReturn);
  EXPECT_EQ(pressed.size(), 1u);
  box.SendKey(vbKeyReturn, vbShiftMask);  // with a modifier it is no Enter of the form's
  EXPECT_EQ(pressed.size(), 1u);
  accept.SetEnabled(false);
  box.SendKey(vbKeyReturn);
  EXPECT_EQ(pressed.size(), 1u);

  Form plain("Plain");
  auto& other = plain.Add<TextBox>(nullptr, "Text1");
  auto& button = plain.Add<CommandButton>(nullptr, "Command1");
  button.onClick = [&] { pressed.push_back("plain"); };
  plain.Show();
  other.SendKey(vbKeyReturn);
  EXPECT_EQ(pressed.size(), 1u);
}

TEST(Window, KeyPreviewGivesTheFormTheKeyFirst) {
  Form f("Chart");
  f.KeyPreview = true;
  auto& pane = f.Add<PictureBox>(nullptr, "InnerWindow", 1);
  std::vector<std::string> order;
  f.onKeyDown = [&](int& code, int shift) {
    order.push_back("form " + std::to_string(code) + "/" + std::to_string(shift));
    if (code == vbKeyEscape) code = 0;  // swallowed
  };
  pane.onKeyDown = [&](int& code, int) { order.push_back("pane " + std::to_string(code)); };
  pane.SendKey(vbKeySubtract);
  pane.SendKey(vbKeyA, vbShiftMask);
  pane.SendKey(vbKeyEscape);
  EXPECT_EQ(order, (std::vector<std::string>{"form 109/0", "pane 109", "form 65/1", "pane 65", "form 27/0"}));
}

TEST(QtServices, TimersTickInRealTime) {
  InstallQtServices();
  Timer t("RedrawTimer", 5);
  int n = 0;
  t.onTimer = [&] { ++n; };
  QElapsedTimer clock;
  clock.start();
  while (n < 2 && clock.elapsed() < 3000) DoEvents();
  EXPECT_GE(n, 2);
  t.SetInterval(0);
  const int stopped = n;
  clock.restart();
  while (clock.elapsed() < 30) DoEvents();
  EXPECT_EQ(n, stopped);
  SetTimerEngine(nullptr);
  SetDialogs(nullptr);
  AppServices().msgBox = nullptr;
  AppServices().doEvents = nullptr;
}

// A modal window asked for by a handler that runs inside a drawing's yield opens only when
// the yield is over, so the drawing is not held half done; outside a yield it opens at once.
TEST(QtServices, ActionsAskedForInsideAYieldRunOnceTheYieldIsOver) {
  InstallQtServices();
  std::vector<std::string> order;
  RunOutsideYields([&] { order.push_back("at once"); });
  EXPECT_EQ(order, std::vector<std::string>{"at once"});
  order.clear();
  bool drawn = false;
  Timer t("SplashTimer", 5);
  t.onTimer = [&] {
    t.SetInterval(0);
    EXPECT_TRUE(InYield());
    RunOutsideYields([&] { order.push_back(drawn ? "after the drawing" : "inside the drawing"); });
  };
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 80) DoEvents();  // a drawing that yields as it goes
  drawn = true;
  EXPECT_TRUE(order.empty());
  clock.restart();
  while (order.empty() && clock.elapsed() < 3000) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  EXPECT_EQ(order, std::vector<std::string>{"after the drawing"});
  EXPECT_FALSE(InYield());
  SetTimerEngine(nullptr);
  SetDialogs(nullptr);
  AppServices().msgBox = nullptr;
  AppServices().doEvents = nullptr;
}

TEST(Window, MouseOnAControlIsNotTheFormsToo) {
  Form f("Chart");
  auto& pane = f.Add<PictureBox>(nullptr, "CHTBackGround");
  auto& label = f.Add<Label>(nullptr, "Label1");
  pane.Move(0, 0, 1500, 1500);
  label.Move(1600, 0, 600, 300);
  int formDowns = 0, paneDowns = 0, labelClicks = 0;
  f.onMouseDown = [&](const MouseArgs&) { ++formDowns; };
  pane.onMouseDown = [&](const MouseArgs&) { ++paneDowns; };
  label.onClick = [&] { ++labelClicks; };
  pane.SendMouseDown(vbLeftButton, 0, 10, 10);
  pane.SendMouseDown(vbLeftButton, 0, 10, 10);
  label.SendClick();
  label.SendClick();
  EXPECT_EQ(paneDowns, 2);
  EXPECT_EQ(labelClicks, 2);
  EXPECT_EQ(formDowns, 0);
}

TEST(Window, ModalFormsRunTheTestHookInPlaceOfWaiting) {
  Form dlg("PrintSetup");
  auto& ok = dlg.Add<CommandButton>(nullptr, "cmdOK");
  bool confirmed = false;
  ok.onClick = [&] {
    confirmed = true;
    dlg.Unload();
  };
  SetModalHook([](Form& f) { f.FindAs<CommandButton>("cmdOK")->SendClick(); });
  dlg.Show(true);
  SetModalHook(nullptr);
  EXPECT_TRUE(confirmed);
  EXPECT_FALSE(dlg.Loaded());
  auto& img = dlg.Add<ImageBox>(nullptr, "Image1");
  img.SetStretch(true);
  img.SetPicture(Picture{1, 1, {vbRed}});
  EXPECT_EQ(img.GetPicture().width, 1);
}

TEST(Window, DocumentsMayBeDestroyedWhileTheFrameLives) {
  MdiForm main("Main");
  main.Show();
  auto a = std::make_unique<Form>("Chart", &main);
  auto b = std::make_unique<Form>("Chart", &main);
  int activations = 0;
  a->onActivate = [&] { ++activations; };
  a->AddMenu("mnuFile", "&File");
  b->AddMenu("mnuView", "&View");
  a->Show();
  b->Show();
  Pump();
  EXPECT_EQ(main.ActiveForm(), b.get());
  b.reset();
  Pump();
  a->Show();
  Pump();
  EXPECT_EQ(main.ActiveForm(), a.get());
  EXPECT_GE(activations, 1);
  EXPECT_EQ(main.ShownMenus()[0]->Name(), "mnuFile");
  a.reset();
  Pump();
  EXPECT_EQ(main.ActiveForm(), nullptr);
  EXPECT_TRUE(main.ShownMenus().empty());
}

TEST(Window, FormsOwnTheirTimers) {
  auto clock = std::make_unique<ManualTimerEngine>();
  ManualTimerEngine* c = clock.get();
  SetTimerEngine(std::move(clock));
  int ticks = 0;
  {
    Form chart("Chart");
    Timer& t = chart.AddTimer("RedrawTimer", 40);
    t.onTimer = [&] { ++ticks; };
    EXPECT_EQ(chart.FindTimer("redrawtimer"), &t);
    EXPECT_EQ(chart.FindTimer("TimerBroker"), nullptr);
    c->Advance(100);
  }
  c->Advance(1000);  // gone with its form
  EXPECT_EQ(ticks, 2);
  SetTimerEngine(nullptr);
}

TEST(Window, DockedStripsKeepTheirHeightAndLeaveTheDocumentArea) {
  MdiForm main("Main");
  auto& toolBox = main.Add<PictureBox>(nullptr, "ToolBox");
  toolBox.Move(0, 0, 3000, 405);  // 27 pixels
  main.Dock(toolBox, vbAlignTop);
  auto& status = main.Add<StatusBar>(nullptr, "StatusBar1");
  main.Dock(status, vbAlignBottom);
  main.Move(0, 0, 9000, 6000);
  main.Show();
  Pump();
  EXPECT_EQ(toolBox.Height(), 405);
  EXPECT_EQ(main.Width(), 9000);  // read back as set, shown or not
  EXPECT_EQ(main.Height(), 6000);
  EXPECT_EQ(toolBox.Width(), main.ScaleWidth());
  EXPECT_LT(main.ScaleHeight(), 6000 - 405);
  toolBox.SetHeight(600);
  Pump();
  EXPECT_EQ(toolBox.Height(), 600);
}
