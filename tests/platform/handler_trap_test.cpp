// No event handler can end the program: an error raised in any handler of the layer is
// reported with the form's and the handler's name, and the next event runs as usual.
#include <gtest/gtest.h>

#include <QApplication>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/services.h"
#include "common/vb_error.h"
#include "platform/controls.h"
#include "platform/timer.h"
#include "platform/window.h"

using namespace vantaro;

namespace {

class HandlerTrapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppServices().reportUnexpectedError = [this](const std::string& where, int number, const std::string&) {
      // Place and number are joined into one text, the form in which the cases below state what
      // they expect.
      reports.push_back(where + " " + std::to_string(number));
    };
  }
  void TearDown() override { AppServices().reportUnexpectedError = nullptr; }
  std::vector<std::string> reports;
};

TEST_F(HandlerTrapTest, EveryKindOfHandlerReportsItsErrorAndTheProgramGoesOn) {
  Form f("ChartProperties");
  f.Move(0, 0, 6000, 4000);
  auto& button = f.Add<CommandButton>(nullptr, "cmdApply");
  auto& text = f.Add<TextBox>(nullptr, "txtRightMargin");
  auto& pic = f.Add<PictureBox>(nullptr, "Picture1");
  // In Visual Basic a picture box with AutoRedraw on gets no Paint event, and the Refresh below
  // has to cause one.
  pic.SetAutoRedraw(false);
  MenuItem& menu = f.AddMenu("mnuFile", "&File");
  MenuItem& item = menu.Add("mnuClose", "&Close");
  // The timer is not added to the form, so it is handed the form's name that its report must
  // carry.
  Timer timer("Timer1", 10, true, "ChartProperties");
  // Shown before any handler is set, so that the first paint and resize do not run the raising
  // ones.
  f.Show();
  QApplication::processEvents();

  int after = 0;
  const auto raise6 = [] { RaiseError(kErrOverflow); };
  button.onClick = raise6;
  text.onChange = raise6;
  button.onKeyDown = [](int&, int) { RaiseError(kErrSubscript); };
  // An exception that is not a VbError is trapped as well and reported as number 5.
  pic.onMouseDown = [](const MouseArgs&) { throw std::runtime_error("bad"); };
  pic.onPaint = raise6;
  item.onClick = raise6;
  timer.onTimer = raise6;
  f.onResize = raise6;
  // The button is what gets dropped, but the report names the picture box, whose handler runs.
  pic.onDragDrop = [](Control&, double, double) { RaiseError(kErrOverflow); };

  struct Case {
    std::function<void()> act;
    std::string report;
  } cases[] = {
      {[&] { button.SendClick(); }, "ChartProperties: cmdApply_Click 6"},
      {[&] { text.SendText("1"); }, "ChartProperties: txtRightMargin_Change 6"},
      {[&] { button.SendKey(vbKeyLeft); }, "ChartProperties: cmdApply_KeyDown 9"},
      {[&] { pic.SendMouseDown(vbLeftButton, 0, 10, 10); }, "ChartProperties: Picture1_MouseDown 5"},
      {[&] { pic.Refresh(); }, "ChartProperties: Picture1_Paint 6"},
      {[&] { item.Click(); }, "ChartProperties: mnuClose_Click 6"},
      {[&] { timer.Fire(); }, "ChartProperties: Timer1_Timer 6"},
      {[&] { button.SendDragDrop(pic, 10, 10); }, "ChartProperties: Picture1_DragDrop 6"},
      {[&] {
         // The size differs from the first 6000 by 4000, so there is a resize to handle.
         f.Move(0, 0, 7000, 5000);
         QApplication::processEvents();
       },
       "ChartProperties: Form_Resize 6"},
  };
  for (const Case& c : cases) {
    reports.clear();
    c.act();
    // Stops here when nothing was reported, as front() on an empty vector is undefined.
    ASSERT_FALSE(reports.empty()) << c.report;
    // Only the first report counts: one act may set off further events, such as a repaint after
    // the resize.
    EXPECT_EQ(reports.front(), c.report);
  }
  // The program goes on: the next events run their handlers as before.
  button.onClick = [&] { ++after; };
  timer.onTimer = [&] { ++after; };
  button.SendClick();
  timer.Fire();
  // One click and one timer event, both from sources whose handlers failed above.
  EXPECT_EQ(after, 2);
  EXPECT_TRUE(f.Loaded());
}

}  // namespace
