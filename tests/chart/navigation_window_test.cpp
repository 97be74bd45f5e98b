#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QTimer>
#include <map>
#include <string>

#include "chart/core/navigation.h"
#include "shell/core/shell_globals.h"
#include "window_support.h"

namespace vantaro {
namespace {

using testing_support::ChartWindowTest;

// Chart windows with the frame's status panels recorded and the tool-bar modes off.
class ChartNavigationTest : public ChartWindowTest {
 protected:
  void SetUp() override {
    ChartWindowTest::SetUp();
    ChartEnv().setStatusPanel = [this](int panel, const std::string& text) {
      panels[panel] = text;
      ++writes[panel];
    };
    Chart::getStatusPanel = [this](int panel) { return panels[panel]; };
    Globals::ZoomBoxMode = Globals::CrossHairsMode = Globals::DataWindowOpen = Globals::BrokerWindowOpen = false;
  }
  void TearDown() override {
    Chart::getStatusPanel = nullptr;
    Chart::showNextFavorite = nullptr;
    Globals::ZoomBoxMode = Globals::CrossHairsMode = Globals::DataWindowOpen = Globals::BrokerWindowOpen = false;
    ChartWindowTest::TearDown();
  }
  Chart* OpenIdle(int32_t count, int32_t shown) {
    Chart* c = Open("d", count, shown);
    if (c) RunUntilIdle();
    return c;
  }
  static double S(Chart& c) { return c.core().ppv[PPVZoomStart].Number(); }
  static double E(Chart& c) { return c.core().ppv[PPVZoomEnd].Number(); }
  // A value in the middle of pane k's scale.
  static double MidY(Chart& c, int k) {
    const PictureBox& p = c.InnerWindow(k);
    return p.ScaleTop() + p.ScaleHeight() / 2;
  }
  // Pixels where the screen shows something other than the pane's picture.
  static int Overlaid(const PictureBox& p) {
    const Picture a = p.Image(), b = p.ScreenImage();
    if (a.width != b.width || a.height != b.height) return -1;
    int n = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) n += (a.pixels[i] & 0xFFFFFFu) != (b.pixels[i] & 0xFFFFFFu);
    return n;
  }
  std::map<int, std::string> panels;
  std::map<int, int> writes;
};

TEST_F(ChartNavigationTest, ArrowKeysScrollByTheirAmountsAndStopAtTheEnds) {
  Chart* c = OpenIdle(400, 200);
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(S(*c), 201);
  ASSERT_EQ(E(*c), 400);
  struct Step {
    int key, shift;
    double s, e;
  } steps[] = {
      {vbKeyRight, 0, 201, 400},          // at the end: nothing
      {vbKeyLeft, 0, 200, 399},           // one bar
      {vbKeyLeft, vbShiftMask, 100, 299}, // half the span, 199 / 2 to even = 100
      {vbKeyLeft, vbCtrlMask, 1, 200},    // to the beginning
      {vbKeyLeft, 0, 1, 200},             // at the start: nothing
      {vbKeyLeft, vbShiftMask | vbCtrlMask, 1, 200},
      {vbKeyRight, vbShiftMask, 101, 300},
      {vbKeyRight, vbAltMask, 101, 300},
      {vbKeyRight, vbCtrlMask, 201, 400},
  };
  for (const Step& st : steps) {
    c->InnerWindow(1).SendKey(st.key, st.shift);
    EXPECT_EQ(S(*c), st.s) << st.key << "/" << st.shift;
    EXPECT_EQ(E(*c), st.e) << st.key << "/" << st.shift;
    RunUntilIdle();
  }
  EXPECT_TRUE(reports.empty()) << reports.front();

  // No change: nothing is recalculated or redrawn.
  c->stageLog.clear();
  c->form().SendKey(vbKeyRight, 0);
  EXPECT_FALSE(c->ChartBusy());
  EXPECT_TRUE(c->stageLog.empty());
  // A scroll draws the date strip at once and then the panes.
  c->form().SendKey(vbKeyLeft, 0);
  ASSERT_FALSE(c->stageLog.empty());
  EXPECT_EQ(c->stageLog.front(), "DrawDates");
  EXPECT_TRUE(c->ChartBusy());
}

TEST_F(ChartNavigationTest, AMinimisedChartScrollsByKeyWithoutAnErrorOfTheFocus) {
  Chart* c = OpenIdle(400, 200);
  ASSERT_NE(c, nullptr);
  c->form().SetWindowState(vbMinimized);
  RunUntilIdle();
  // Its drawing area is off the screen and takes no focus; the scroll stands all the same.
  c->form().SendKey(vbKeyLeft, 0);
  EXPECT_EQ(S(*c), 200);
  EXPECT_EQ(E(*c), 399);
  c->form().SendKey(vbKeyRight, vbCtrlMask);
  EXPECT_EQ(S(*c), 201);
  for (auto& r : reports) ADD_FAILURE() << r;
}

TEST_F(ChartNavigationTest, FavoriteKeysStoreTheIndexAndPlaceTheWindow) {
  Chart* c = OpenIdle(200, 0);
  ASSERT_NE(c, nullptr);
  int shown = 0;
  double width = 0, height = 0;
  Chart::showNextFavorite = [&](Chart&, double, double, double w, double h) {
    ++shown;
    width = w;
    height = h;
  };
  c->form().SendKey(189, 0);
  EXPECT_EQ(store->GetSetting("File", "FavoriteListIndex", ""), "0");
  c->form().SendKey(107, 0);
  c->form().SendKey(187, 0);
  EXPECT_EQ(store->GetSetting("File", "FavoriteListIndex", ""), "2");
  EXPECT_EQ(shown, 3);
  EXPECT_EQ(width, 1500);
  EXPECT_EQ(height, 2000);
  // The up and down arrows do nothing with the broker window closed.
  c->form().SendKey(vbKeyUp, 0);
  EXPECT_EQ(shown, 3);
}

TEST_F(ChartNavigationTest, BottomToolBarButtonsZoomAndScroll) {
  Chart* c = OpenIdle(400, 200);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->BTArrow(3).ToolTipText(), " Back  One Bar ");
  EXPECT_EQ(c->BTBar(4).ToolTipText(), " Zoom In ");
  EXPECT_FALSE(c->BTBar(6).Visible());

  c->BTBar(4).SendClick();  // zoom in: Int(201 + 0.25 x 199)
  EXPECT_EQ(S(*c), 250);
  EXPECT_EQ(E(*c), 400);
  RunUntilIdle();
  c->BTArrow(2).SendClick();  // back half of 150
  EXPECT_EQ(S(*c), 175);
  EXPECT_EQ(E(*c), 325);
  RunUntilIdle();
  c->BTBar(3).SendClick();  // zoom out: Int(175 - 0.333 x 150)
  EXPECT_EQ(S(*c), 125);
  EXPECT_EQ(E(*c), 325);
  RunUntilIdle();
  c->BTArrow(6).SendClick();
  EXPECT_EQ(S(*c), 200);
  EXPECT_EQ(E(*c), 400);
  RunUntilIdle();

  // A press with the right button before the click: zoom in and out do nothing...
  c->BTBar_MouseDown(4, vbRightButton, 0, 1, 1);
  c->BTBar_Click(4);
  c->BTBar_Click(3);
  EXPECT_EQ(S(*c), 200);
  // ...but the zoom sub-menu zooms whatever the last press was.
  c->MZoomIN_Click();
  EXPECT_EQ(S(*c), 250);
  RunUntilIdle();
  c->BTBar(2).SendClick();  // zoom reset
  EXPECT_EQ(S(*c), 1);
  EXPECT_EQ(E(*c), 400);
  RunUntilIdle();
  c->stageLog.clear();
  c->BTBar(2).SendClick();  // all shown already
  EXPECT_FALSE(c->ChartBusy());
  c->BTArrow(1).SendClick();
  c->BTArrow(6).SendClick();
  EXPECT_TRUE(c->stageLog.empty());

  // Rescale keeps the window and redraws everything, undoing a stretch.
  c->core().IWYMax[1] += 1000;
  const float before = c->core().IWYMax[1];
  c->BTBar(1).SendClick();
  EXPECT_NE(c->core().IWYMax[1], before);
  EXPECT_TRUE(c->ChartBusy());
  RunUntilIdle();
  EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(ChartNavigationTest, HoverBordersFollowTheMouseAndClearElsewhere) {
  Chart* c = OpenIdle(300, 0);
  ASSERT_NE(c, nullptr);
  PictureBox& b = c->BTArrow(2);
  const OleColor face = b.Image().at(0, 0) & 0xFFFFFFu;
  b.SendMouseMove(0, 0, 5, 5);
  EXPECT_EQ(c->CurrentBTArrow, 2);
  const OleColor hover = b.Image().at(0, 0) & 0xFFFFFFu;
  EXPECT_NE(hover, face);
  c->BTBar(1).SendMouseMove(0, 0, 5, 5);
  EXPECT_EQ(c->CurrentBTArrow, -2);
  EXPECT_EQ(c->CurrentBTBar, 1);
  EXPECT_EQ(b.Image().at(0, 0) & 0xFFFFFFu, face);
  c->InnerWindow(1).SendMouseMove(0, 0, 150, MidY(*c, 1));
  EXPECT_EQ(c->CurrentBTBar, -2);
}

TEST_F(ChartNavigationTest, StatusBarTextsAreWrittenOnlyWhenTheyChange) {
  Chart* c = OpenIdle(300, 100);  // bars 201..300
  ASSERT_NE(c, nullptr);
  PictureBox& price = c->InnerWindow(1);
  const double y = MidY(*c, 1);
  price.SendMouseMove(0, 0, 250.2, y);
  EXPECT_EQ(panels[3], c->BarStatusText(250));
  EXPECT_EQ(panels[4], nav::ValueText(c->core().ppv, 1, y));
  EXPECT_EQ(c->core().MouseIW, 1);
  const int w3 = writes[3], w4 = writes[4];
  price.SendMouseMove(0, 0, 249.7, y);  // the same bar and value
  EXPECT_EQ(writes[3], w3);
  EXPECT_EQ(writes[4], w4);
  price.SendMouseMove(0, 0, 302.7, y);  // right margin
  EXPECT_EQ(panels[3], "+3");
  price.SendMouseMove(0, 0, 200.6, y);  // the half bar left of the first still reads as it
  EXPECT_EQ(panels[3], c->BarStatusText(201));
  c->InnerWindow(3).SendMouseMove(0, 0, 250, MidY(*c, 3));
  EXPECT_FALSE(panels[4].empty());
  EXPECT_NE(panels[4].find('.'), std::string::npos);
  // The date strip: no value, and its half bar left of the first is empty.
  c->InnerWindow(0).SendMouseMove(0, 0, 200.7, 5);
  EXPECT_EQ(panels[3], "");
  EXPECT_EQ(panels[4], "");
  EXPECT_EQ(c->core().MouseIW, 0);
  c->InnerWindow(0).SendMouseMove(0, 0, 230, 5);
  EXPECT_EQ(panels[3], c->BarStatusText(230));
}

TEST_F(ChartNavigationTest, DataAndBrokerWindowsAreFedWithTheBarUnderTheCursor) {
  Chart* c = OpenIdle(300, 100);  // bars 201..300, right margin entry 19
  ASSERT_NE(c, nullptr);
  const double margin = c->core().ppv[PPVRightMargin].Number();
  Globals::DataWindowOpen = Globals::BrokerWindowOpen = true;
  PictureBox& pane = c->InnerWindow(2);
  const double y = MidY(*c, 2);
  pane.SendMouseMove(0, 0, 250.4, y);
  EXPECT_EQ(c->FedDataWindowBar(), 250);
  EXPECT_FLOAT_EQ(c->FedDataWindowValue(), static_cast<float>(y));
  EXPECT_EQ(c->FedBrokerBar(), 250);
  pane.SendMouseMove(0, 0, 300 + margin + 0.3, y);  // clamped to the margin's end
  EXPECT_EQ(c->FedDataWindowBar(), 300 + margin);
  pane.SendMouseMove(0, 0, 200.3, y);  // left of the first bar
  EXPECT_EQ(c->FedDataWindowBar(), 0);
  EXPECT_EQ(c->FedDataWindowValue(), 0);
  EXPECT_EQ(c->FedBrokerBar(), 0);
  pane.SendMouseMove(1, 0, 260, y);  // a button held: nothing is fed
  EXPECT_EQ(c->FedDataWindowBar(), 0);
  EXPECT_EQ(c->FedBrokerBar(), 0);
  pane.SendMouseUp(1, 0, 260, y);
  RunUntilIdle();
}

TEST_F(ChartNavigationTest, CrossHairsAreDrawnOnTheScreenLayerAndRemoved) {
  Chart* c = OpenIdle(300, 100);
  ASSERT_NE(c, nullptr);
  Globals::CrossHairsMode = true;
  PictureBox& pane = c->InnerWindow(2);
  const Picture before = pane.Image();
  pane.SendMouseMove(0, 0, 250, MidY(*c, 2));
  for (int i = 0; i <= 6; ++i) EXPECT_EQ(c->core().IWCrossHair[static_cast<size_t>(i)][0], -1) << i;
  EXPECT_EQ(pane.MousePointer(), vbCrosshair);
  EXPECT_GT(Overlaid(pane), 0);
  EXPECT_GT(Overlaid(c->InnerWindow(0)), 0);
  EXPECT_EQ(pane.Image().pixels, before.pixels);  // the picture itself is untouched
  // A second move moves the lines: the old ones are gone.
  pane.SendMouseMove(0, 0, 260, MidY(*c, 2));
  const int once = Overlaid(pane);
  pane.SendMouseMove(0, 0, 250, MidY(*c, 2));
  EXPECT_EQ(Overlaid(pane), once);
  c->RemoveCrossHairs();
  for (int i = 0; i <= 6; ++i) {
    EXPECT_EQ(c->core().IWCrossHair[static_cast<size_t>(i)][0], 0) << i;
    EXPECT_EQ(Overlaid(c->InnerWindow(i)), 0) << i;
  }
  // With a button held, or while a pane waits for its redraw, none is drawn.
  pane.SendMouseMove(1, 0, 250, MidY(*c, 2));
  EXPECT_EQ(Overlaid(pane), 0);
  pane.SendMouseUp(1, 0, 250, MidY(*c, 2));
  c->core().IWRedraw[4] = true;
  pane.SendMouseMove(0, 0, 255, MidY(*c, 2));
  EXPECT_EQ(Overlaid(pane), 0);
  EXPECT_EQ(panels[3], c->BarStatusText(255));
  RunUntilIdle();
  // A redraw of everything leaves no line behind, on the strip drawn first included.
  pane.SendMouseMove(0, 0, 255, MidY(*c, 2));
  EXPECT_GT(Overlaid(c->InnerWindow(0)), 0);
  c->Form_Resize();
  RunUntilIdle();
  for (int i = 0; i <= 6; ++i) EXPECT_EQ(Overlaid(c->InnerWindow(i)), 0) << i;
  EXPECT_TRUE(reports.empty()) << reports.front();
}

// Erasing the cross-hairs brings the radar strip back to its picture and window box, the lines
// a move over the radar itself drew included, and refreshes it even when no line is recorded.
TEST_F(ChartNavigationTest, RemovingCrossHairsRestoresTheRadarAndItsWindowBox) {
  Chart* c = OpenIdle(300, 100);
  ASSERT_NE(c, nullptr);
  PictureBox& radar = c->Radar();
  ASSERT_TRUE(radar.Visible());
  const Picture clean = radar.ScreenImage();
  ASSERT_GT(Overlaid(radar), 0);  // the window box of bars 201..300
  Globals::CrossHairsMode = true;
  const double y = radar.ScaleTop() + radar.ScaleHeight() / 2;
  radar.SendMouseMove(0, 0, 120, y);
  EXPECT_NE(radar.ScreenImage().pixels, clean.pixels);
  c->RemoveCrossHairs();
  EXPECT_EQ(radar.ScreenImage().pixels, clean.pixels);
  // A line on the strip's screen layer that no record knows of goes too.
  radar.SetDrawMode(vbXorPen);
  radar.Line(150, radar.ScaleTop(), 150, radar.ScaleTop() + radar.ScaleHeight(), vbWhite);
  radar.SetDrawMode(vbCopyPen);
  ASSERT_NE(radar.ScreenImage().pixels, clean.pixels);
  c->RemoveCrossHairs();
  EXPECT_EQ(radar.ScreenImage().pixels, clean.pixels);
  // A radar drag keeps its rubber band: a refresh then would leave its next move a band behind.
  Globals::CrossHairsMode = false;
  radar.SendMouseDown(vbLeftButton, 0, 60, y);
  radar.SendMouseMove(vbLeftButton, 0, 140, y / 2);
  const Picture dragging = radar.ScreenImage();
  ASSERT_NE(dragging.pixels, clean.pixels);
  c->RemoveCrossHairs();
  EXPECT_EQ(radar.ScreenImage().pixels, dragging.pixels);
  radar.SendMouseUp(vbLeftButton, 0, 140, y / 2);
  RunUntilIdle();
  EXPECT_TRUE(reports.empty()) << reports.front();
}

// The period pop-up of the bottom tool bar opens with its left edge 1700 twips short of the
// window's width, at the height of the mouse, wherever the mouse is across.
TEST_F(ChartNavigationTest, PeriodMenuOpensNearTheWindowsRightEdgeAtTheMouseHeight) {
  Chart* c = OpenIdle(300, 100);
  ASSERT_NE(c, nullptr);
  Form& f = c->form();
  f.SetWindowState(vbNormal);
  f.Move(300, 300, 7500, 5000);
  RunUntilIdle();
  const QPoint mouse(static_cast<int>((f.InnerScreenLeft() + 900) / 15), static_cast<int>((f.InnerScreenTop() + 2000) / 15));
  QCursor::setPos(mouse);
  ASSERT_EQ(QCursor::pos(), mouse);
  QPoint shownAt(-1, -1);
  std::string title;
  SetPopupMenuHook(nullptr);  // the real menu, closed as soon as it is up
  QTimer::singleShot(0, [&] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      shownAt = menu->pos();
      if (!menu->actions().isEmpty()) title = menu->actions().front()->text().toStdString();
      menu->close();
    }
  });
  c->BTBar(0).SendClick();
  SetPopupMenuHook([](MenuItem&) {});
  EXPECT_EQ(shownAt.x(), static_cast<int>(std::lround((f.InnerScreenLeft() + f.Width() - 1700) / 15)));
  EXPECT_EQ(shownAt.y(), mouse.y());
  EXPECT_FALSE(title.empty());
  EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(ChartNavigationTest, ZoomBoxSelectsTheBarsUnderIt) {
  Chart* c = OpenIdle(300, 100);  // bars 201..300
  ASSERT_NE(c, nullptr);
  Globals::ZoomBoxMode = true;
  PictureBox& pane = c->InnerWindow(1);
  const double top = pane.ScaleTop(), h = pane.ScaleHeight();
  pane.SendMouseDown(1, 0, 230.3, top + h * 0.2);
  EXPECT_TRUE(c->ZoomBoxStarting);
  pane.SendMouseMove(1, 0, 262.6, top + h * 0.7);
  EXPECT_FALSE(c->ZoomBoxStarting);
  EXPECT_GT(Overlaid(pane), 0);  // the rubber band is on the screen only
  pane.SendMouseUp(1, 0, 262.6, top + h * 0.7);
  EXPECT_EQ(Overlaid(pane), 0);
  EXPECT_EQ(S(*c), 230);
  EXPECT_EQ(E(*c), 263);
  EXPECT_TRUE(c->ChartBusy());
  RunUntilIdle();
  EXPECT_EQ(c->ZoomBoxX1, 0);
  EXPECT_EQ(c->ZoomBoxX2, 0);

  // Past the right end: the box ends at the last visible bar + 1 at most.
  PictureBox& p2 = c->InnerWindow(1);
  const double t2 = p2.ScaleTop(), h2 = p2.ScaleHeight();
  p2.SendMouseDown(1, 0, 240, t2 + h2 * 0.2);
  p2.SendMouseMove(1, 0, 400, t2 + h2 * 0.8);
  p2.SendMouseUp(1, 0, 400, t2 + h2 * 0.8);
  EXPECT_EQ(S(*c), 240);
  EXPECT_EQ(E(*c), 264);
  RunUntilIdle();

  // Too small a box (three bars), and a press on the date strip, change nothing.
  p2.SendMouseDown(1, 0, 245, t2 + h2 * 0.2);
  p2.SendMouseMove(1, 0, 247.2, t2 + h2 * 0.8);
  p2.SendMouseUp(1, 0, 247.2, t2 + h2 * 0.8);
  EXPECT_EQ(S(*c), 240);
  EXPECT_EQ(E(*c), 264);
  c->InnerWindow(0).SendMouseDown(1, 0, 245, 3);
  c->InnerWindow(0).SendMouseMove(1, 0, 255, 9);
  c->InnerWindow(0).SendMouseUp(1, 0, 255, 9);
  EXPECT_EQ(S(*c), 240);
  EXPECT_EQ(E(*c), 264);
  EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(ChartNavigationTest, DragsScrollZoomPanAndStretch) {
  Chart* c = OpenIdle(400, 100);  // bars 301..400
  ASSERT_NE(c, nullptr);
  PictureBox& pane = c->InnerWindow(1);
  const double y = MidY(*c, 1);

  // Sideways without a modifier: the grabbed bar stays under the cursor.
  pane.SendMouseDown(1, 0, 350, y);
  EXPECT_TRUE(c->HorzDragging);
  EXPECT_TRUE(c->VertDragging);
  EXPECT_EQ(pane.MousePointer(), vbSizeAll);
  pane.SendMouseMove(1, 0, 360, y);
  EXPECT_EQ(S(*c), 291);
  EXPECT_EQ(E(*c), 390);
  pane.SendMouseUp(1, 0, 360, y);
  EXPECT_FALSE(c->HorzDragging);
  RunUntilIdle();

  // With a modifier: the first bar moves, the last stays, no recalculation.
  const double end = E(*c);
  pane.SendMouseDown(1, vbShiftMask, 330, y);
  EXPECT_TRUE(c->DragModifier);
  pane.SendMouseMove(1, vbShiftMask, 320, y);
  EXPECT_GT(S(*c), 291);
  EXPECT_EQ(E(*c), end);
  pane.SendMouseUp(1, vbShiftMask, 320, y);
  RunUntilIdle();

  // Up and down without a modifier: the range keeps its extent.
  PictureBox& ao = c->InnerWindow(3);
  const float max0 = c->core().IWYMax[3], min0 = c->core().IWYMin[3];
  const double s0 = S(*c);
  const double top = ao.ScaleTop(), h = ao.ScaleHeight();
  ao.SendMouseDown(1, 0, 340, top + h * 0.5);
  ao.SendMouseMove(1, 0, 340, top + h * 0.4);
  EXPECT_NE(c->core().IWYMax[3], max0);
  EXPECT_NEAR(c->core().IWYMax[3] - c->core().IWYMin[3], max0 - min0, std::abs(max0 - min0) * 1e-4);
  EXPECT_EQ(S(*c), s0);
  ao.SendMouseUp(1, 0, 340, top + h * 0.4);
  RunUntilIdle();

  // With a modifier in the upper part: only the top moves.
  const float max1 = c->core().IWYMax[3], min1 = c->core().IWYMin[3];
  const double t1 = ao.ScaleTop(), h1 = ao.ScaleHeight();
  ao.SendMouseDown(1, vbCtrlMask, 340, t1 + h1 * 0.3);
  EXPECT_TRUE(c->VertDragging);
  ao.SendMouseMove(1, vbCtrlMask, 340, t1 + h1 * 0.2);
  EXPECT_NE(c->core().IWYMax[3], max1);
  EXPECT_EQ(c->core().IWYMin[3], min1);
  // A move without the button ends the drag, even with the release elsewhere.
  ao.SendMouseMove(0, 0, 340, t1 + h1 * 0.5);
  EXPECT_FALSE(c->VertDragging);
  EXPECT_FALSE(c->HorzDragging);
  RunUntilIdle();

  // The date strip scrolls too, with its own fractions; it has no up-down drag.
  PictureBox& strip = c->InnerWindow(0);
  const double s1 = S(*c), e1 = E(*c);
  strip.SendMouseDown(1, 0, s1 + 20, 5);
  EXPECT_TRUE(c->HorzDragging);
  EXPECT_FALSE(c->VertDragging);
  strip.SendMouseMove(1, 0, s1 + 25, 5);
  EXPECT_EQ(S(*c), s1 - 5);
  EXPECT_EQ(E(*c), e1 - 5);
  strip.SendMouseUp(1, 0, s1 + 25, 5);
  RunUntilIdle();

  // A sideways press in the right margin starts no scroll; up-down still does.
  pane.SendMouseDown(1, 0, E(*c) + 2, y);
  EXPECT_FALSE(c->HorzDragging);
  EXPECT_TRUE(c->VertDragging);
  pane.SendMouseUp(1, 0, E(*c) + 2, y);
  EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(ChartNavigationTest, RightClicksRecordThePaneAndBar) {
  Chart* c = OpenIdle(300, 100);
  ASSERT_NE(c, nullptr);
  c->InnerWindow(2).SendMouseDown(2, 0, 250.4, MidY(*c, 2));
  EXPECT_EQ(c->ClickedIW, 2);
  EXPECT_EQ(c->ClickedBar, 250);
  c->InnerWindow(3).SendMouseDown(2, 0, 150, MidY(*c, 3));  // left of the bars: the vertical menu
  EXPECT_EQ(c->ClickedIW, 2);
}

}  // namespace
}  // namespace vantaro
