// Chart windows in the frame as the user handles them: the state a new chart opens in after
// a close, the Window menu's arrangements and its list of open charts, and one action per
// key press.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QIcon>
#include <QWidget>
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "chart/core/radar_model.h"
#include "common/files.h"
#include "common/vb.h"
#include "window_support.h"

namespace vantaro {
namespace {

using testing_support::ChartWindowTest;

struct Geometry {
  double left, top, width, height;
};
Geometry GeometryOf(Form& f) { return {f.Left(), f.Top(), f.Width(), f.Height()}; }

constexpr double kPixel = kTwipsPerPixel;

class ChartFrameTest : public ChartWindowTest {
 protected:
  // Closes a chart through its window's close box, as the user does.
  void CloseByCloseBox(Chart* c) {
    static_cast<QWidget*>(c->form().TopWidget())->close();
    RunUntilIdle();
  }
  std::vector<Chart*> OpenThree() {
    std::vector<Chart*> out;
    for (const char* period : {"d", "w", "m"}) {
      Chart* c = Open(period, 150);
      if (c) out.push_back(c);
    }
    RunUntilIdle();
    return out;
  }
  // Chooses an item of the active chart's menu bar.
  void Choose(const std::string& item) {
    Chart* active = ActiveChart();
    ASSERT_NE(active, nullptr);
    MenuItem* m = active->form().FindMenu(item);
    ASSERT_NE(m, nullptr) << item;
    m->Click();
    RunUntilIdle();
  }
  double AreaWidth() const { return frame->ScaleWidth(); }
  double AreaHeight() const { return frame->ScaleHeight(); }
};

// A normal window lies inside the document area with room for its panes.
void ExpectUsableNormalWindow(Form& f, double areaWidth, double areaHeight) {
  const Geometry g = GeometryOf(f);
  EXPECT_GE(g.width, 3700);
  EXPECT_GE(g.height, 3000);  // never a bare title bar
  EXPECT_GE(g.left, 0);
  EXPECT_GE(g.top, 0);
  EXPECT_LE(g.left + g.width, areaWidth + 2 * kPixel);
  EXPECT_LE(g.top + g.height, areaHeight + 2 * kPixel);
}

TEST_F(ChartFrameTest, EachSavedWindowStateRoundTripsThroughCloseAndReopen) {
  struct Case {
    std::optional<std::string> stored;  // "Windowstate" before the first chart opens
    int opensAs;
    int closedAs;                     // the state the user leaves it in before closing
    std::string savedAfter;           // "Windowstate" after the close
    int reopensAs;
  };
  const Case cases[] = {
      {std::nullopt, vbMaximized, vbMaximized, "2", vbMaximized},
      {"2", vbMaximized, vbNormal, "0", vbNormal},
      {"0", vbNormal, vbNormal, "0", vbNormal},
      {"0", vbNormal, vbMaximized, "2", vbMaximized},
      // A minimised window never saves its state; a stored 1 opens maximised.
      {"0", vbNormal, vbMinimized, "0", vbNormal},
      {"1", vbMaximized, vbMinimized, "1", vbMaximized},
      // A value that is no window state is skipped: the window opens normal, and usable.
      {"junk", vbNormal, vbMaximized, "2", vbMaximized},
      {"5", vbNormal, vbNormal, "0", vbNormal},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.stored.value_or("(absent)") + " closed as " + std::to_string(k.closedAs));
    store->DeleteSetting("CHTProperties", "Windowstate");
    if (k.stored) store->SaveSetting("CHTProperties", "Windowstate", *k.stored);
    Chart* a = Open("d", 120);
    ASSERT_NE(a, nullptr);
    RunUntilIdle();
    EXPECT_EQ(a->form().WindowState(), k.opensAs);
    if (k.opensAs == vbNormal) ExpectUsableNormalWindow(a->form(), AreaWidth(), AreaHeight());
    a->form().SetWindowState(k.closedAs);
    RunUntilIdle();
    CloseByCloseBox(a);
    ASSERT_FALSE(IsOpenChart(a));
    EXPECT_EQ(store->GetSetting("CHTProperties", "Windowstate", "(absent)"), k.savedAfter);
    Chart* b = Open("d", 120);
    ASSERT_NE(b, nullptr);
    RunUntilIdle();
    EXPECT_EQ(b->form().WindowState(), k.reopensAs);
    if (k.reopensAs == vbNormal) {
      ExpectUsableNormalWindow(b->form(), AreaWidth(), AreaHeight());
      // Its panes were laid out in the window, not in a strip of it.
      EXPECT_TRUE(b->InnerWindow(1).Visible());
      EXPECT_GT(b->InnerWindow(1).Height(), 40);
    }
    CloseByCloseBox(b);
  }
  EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(ChartFrameTest, AWindowDraggedDownToItsTitleBarDrawsAgainWhenEnlarged) {
  store->SaveSetting("CHTProperties", "Windowstate", "0");
  Chart* c = Open("d", 200);
  ASSERT_NE(c, nullptr);
  RunUntilIdle();
  auto* window = static_cast<QWidget*>(c->form().TopWidget());
  // The user drags the borders in to the title bar and less, then out again.
  const int width = window->width();
  for (QSize size : {QSize(width, 30), QSize(width, 1), QSize(1, 1), QSize(20, 12), QSize(width, 400)}) {
    window->resize(size);
    RunUntilIdle();
  }
  EXPECT_TRUE(reports.empty()) << reports.front();
  EXPECT_TRUE(c->InnerWindow(1).Visible());
  EXPECT_GT(c->InnerWindow(1).Height(), 40);
  EXPECT_FALSE(c->ChartBusy());
}

// Charts opened maximised and then restored, by the restore button or one after another as
// the user activates them, come back at a size that shows their panes.
TEST_F(ChartFrameTest, MaximisedChartsRestoreToAUsableNormalWindow) {
  const std::vector<Chart*> charts = OpenThree();
  ASSERT_EQ(charts.size(), 3u);
  ASSERT_EQ(ActiveChart()->form().WindowState(), vbMaximized);
  // The restore button of the maximised document in the frame's menu bar.
  auto* top = static_cast<QMdiSubWindow*>(ActiveChart()->form().TopWidget());
  top->showNormal();
  RunUntilIdle();
  for (Chart* c : charts) {
    SCOPED_TRACE(c->form().Caption());
    if (c->form().WindowState() == vbMaximized) static_cast<QMdiSubWindow*>(c->form().TopWidget())->showNormal();
    RunUntilIdle();
    ASSERT_EQ(c->form().WindowState(), vbNormal);
    ExpectUsableNormalWindow(c->form(), AreaWidth(), AreaHeight());
    EXPECT_TRUE(c->InnerWindow(1).Visible());
    EXPECT_GT(c->InnerWindow(1).Height(), 40);
  }
  // Maximised once more and restored, a chart the user had sized keeps that size.
  Form& f = charts[2]->form();
  f.Move(600, 450, 7000, 5000);
  RunUntilIdle();
  const Geometry sized = GeometryOf(f);
  f.SetWindowState(vbMaximized);
  RunUntilIdle();
  static_cast<QMdiSubWindow*>(f.TopWidget())->showNormal();
  RunUntilIdle();
  const Geometry back = GeometryOf(f);
  EXPECT_EQ(back.left, sized.left);
  EXPECT_EQ(back.top, sized.top);
  EXPECT_EQ(back.width, sized.width);
  EXPECT_EQ(back.height, sized.height);
  EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(ChartFrameTest, NewNormalChartsStepDownFromOneAnother) {
  store->SaveSetting("CHTProperties", "Windowstate", "0");
  const std::vector<Chart*> charts = OpenThree();
  ASSERT_EQ(charts.size(), 3u);
  const Geometry a = GeometryOf(charts[0]->form()), b = GeometryOf(charts[1]->form()),
                 c = GeometryOf(charts[2]->form());
  EXPECT_GT(b.left, a.left);
  EXPECT_GT(b.top, a.top);
  EXPECT_GT(c.top, b.top);
  EXPECT_EQ(a.width, c.width);
  for (Chart* ch : charts) ExpectUsableNormalWindow(ch->form(), AreaWidth(), AreaHeight());
}

TEST_F(ChartFrameTest, WindowMenuArrangesThreeChartsAsDocumentWindows) {
  const std::vector<Chart*> charts = OpenThree();
  ASSERT_EQ(charts.size(), 3u);
  Chart* active = ActiveChart();
  ASSERT_EQ(active, charts[2]);
  const double w = AreaWidth(), h = AreaHeight();

  // Cascade: maximised charts come down to the normal state, equal in size, each a step
  // lower and further right, the active one on top at the last step.
  Choose("MnuCascade");
  std::vector<Geometry> g;
  for (Chart* c : charts) {
    EXPECT_EQ(c->form().WindowState(), vbNormal);
    g.push_back(GeometryOf(c->form()));
  }
  for (size_t i = 1; i < g.size(); ++i) {
    EXPECT_GT(g[i].left, g[i - 1].left);
    EXPECT_GT(g[i].top, g[i - 1].top);
    EXPECT_EQ(g[i].width, g[0].width);
    EXPECT_EQ(g[i].height, g[0].height);
  }
  EXPECT_EQ(g[0].left, 0);
  EXPECT_EQ(g[0].top, 0);
  EXPECT_GE(g[0].height, h / 2);  // far from a bare title bar
  EXPECT_NEAR(g[2].left + g[2].width, w, 2 * kPixel);
  EXPECT_EQ(ActiveChart(), active);

  // Stack: one above the other, each the full width, together the full height.
  Choose("MnuStack");
  double nextTop = 0;
  for (Chart* c : charts) {
    const Geometry x = GeometryOf(c->form());
    EXPECT_NEAR(x.left, 0, kPixel);
    EXPECT_NEAR(x.width, w, 2 * kPixel);
    EXPECT_NEAR(x.top, nextTop, kPixel);
    EXPECT_NEAR(x.height, h / 3, 2 * kPixel);
    nextTop = x.top + x.height;
  }
  EXPECT_NEAR(nextTop, h, 2 * kPixel);

  // Columns: side by side, each the full height.
  Choose("MnuColumns");
  double nextLeft = 0;
  for (Chart* c : charts) {
    const Geometry x = GeometryOf(c->form());
    EXPECT_NEAR(x.top, 0, kPixel);
    EXPECT_NEAR(x.height, h, 2 * kPixel);
    EXPECT_NEAR(x.left, nextLeft, kPixel);
    EXPECT_NEAR(x.width, w / 3, 2 * kPixel);
    nextLeft = x.left + x.width;
  }
  EXPECT_NEAR(nextLeft, w, 2 * kPixel);

  // Arrange Icons: the minimised charts line up along the bottom, left to right; the
  // normal one keeps its place.
  const Geometry kept = GeometryOf(charts[2]->form());
  charts[0]->form().SetWindowState(vbMinimized);
  charts[1]->form().SetWindowState(vbMinimized);
  RunUntilIdle();
  charts[2]->form().SetFocus();
  frame->ActivateDocument(charts[2]->form());
  // The user has dragged one icon into the middle of the area.
  Form& dragged = charts[0]->form();
  dragged.Move(w / 2, h / 3, dragged.Width(), dragged.Height());
  ASSERT_NEAR(dragged.Left(), w / 2, kPixel);
  Choose("MnuArrangeIcons");
  const Geometry i0 = GeometryOf(charts[0]->form()), i1 = GeometryOf(charts[1]->form());
  EXPECT_EQ(i0.left, 0);
  EXPECT_NEAR(i1.left, i0.width, kPixel);
  EXPECT_NEAR(i0.top + i0.height, h, 2 * kPixel);
  EXPECT_EQ(i1.top, i0.top);
  const Geometry still = GeometryOf(charts[2]->form());
  EXPECT_EQ(still.left, kept.left);
  EXPECT_EQ(still.width, kept.width);

  // Tiling with icons present leaves their row free.
  Choose("MnuStack");
  const Geometry only = GeometryOf(charts[2]->form());
  EXPECT_NEAR(only.top + only.height, i0.top, 2 * kPixel);
  EXPECT_TRUE(reports.empty()) << reports.front();
}

// Every chart an arrangement resizes lays itself out and draws each pane again at its new
// size, however many charts share the area.
TEST_F(ChartFrameTest, EveryChartAnArrangementResizesDrawsAgainAtItsNewSize) {
  std::vector<Chart*> charts;
  for (int i = 0; i < 7; ++i) {
    Chart* c = Open(i % 2 ? "w" : "d", 200);
    ASSERT_NE(c, nullptr) << i;
    charts.push_back(c);
  }
  RunUntilIdle();
  for (const char* how : {"MnuStack", "MnuColumns", "MnuCascade", "MnuStack"}) {
    SCOPED_TRACE(how);
    for (Chart* c : charts) {
      c->logStages = true;
      c->stageLog.clear();
    }
    Choose(how);
    for (Chart* c : charts) {
      SCOPED_TRACE(c->form().Caption());
      EXPECT_FALSE(c->ChartBusy());
      const std::vector<std::string>& log = c->stageLog;
      const auto laidOut = std::find(log.rbegin(), log.rend(), "ArrangeCHTBackground");
      ASSERT_NE(laidOut, log.rend());
      // After the last layout: the panes, each one, and the radar.
      const std::vector<std::string> after(laidOut.base(), log.end());
      for (int pane = 1; pane <= 6; ++pane) {
        if (c->InnerWindow(pane).Visible()) {
          EXPECT_NE(std::find(after.begin(), after.end(), "Pane" + std::to_string(pane)), after.end()) << pane;
        }
      }
      EXPECT_NE(std::find(after.begin(), after.end(), "DrawRadar"), after.end());
      // The bars spread over the panes' width less the value scale, with the date strip
      // (which gives them that width) shown or not.
      const double bars = c->InnerWindow(0).Width(), pane = c->InnerWindow(1).Width();
      EXPECT_LE(bars, pane);
      EXPECT_GE(bars, pane - 60) << "date strip shown: " << c->InnerWindow(0).Visible();
      c->logStages = false;
    }
  }
  EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(ChartFrameTest, ChartsRedrawnByAnArrangementLeaveTheActiveChartsBarCount) {
  Chart* a = Open("d", 300, 120);
  Chart* b = Open("w", 150);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  RunUntilIdle();
  ASSERT_EQ(ActiveChart(), b);
  std::map<int, std::string> panels;
  ChartEnv().setStatusPanel = [&](int panel, const std::string& text) { panels[panel] = text; };
  // Every arrangement resizes the inactive chart too, which draws its radar again.
  for (const char* how : {"MnuColumns", "MnuStack", "MnuCascade"}) {
    panels.clear();
    Choose(how);
    EXPECT_EQ(panels.count(2) ? panels[2] : BarCountText(1, 150, 150), BarCountText(1, 150, 150)) << how;
  }
  // Chosen from the Window menu, the other chart shows its own counts.
  MenuItem* window = b->form().FindMenu("MnuWindow");
  window->Click();
  MenuItem* first = window->Find("WindowListEntry", 1);
  ASSERT_NE(first, nullptr);
  first->Click();
  RunUntilIdle();
  ASSERT_EQ(ActiveChart(), a);
  EXPECT_EQ(panels[2], BarCountText(181, 300, 300));
  ChartEnv().setStatusPanel = nullptr;
  EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(ChartFrameTest, WindowMenuListsTheOpenChartsAndChecksTheActiveOne) {
  const std::vector<Chart*> charts = OpenThree();
  ASSERT_EQ(charts.size(), 3u);
  const auto entries = [](Chart& c) {
    std::vector<MenuItem*> out;
    MenuItem* window = c.form().FindMenu("MnuWindow");
    window->Click();  // opening the menu brings the list up to date
    for (auto& i : window->Items())
      if (i->Name() == "WindowListEntry") out.push_back(i.get());
    return out;
  };
  std::vector<MenuItem*> list = entries(*charts[2]);
  ASSERT_EQ(list.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    std::string caption = "&";  // piece by piece: GCC 12 warns falsely on the chained form
    caption += std::to_string(i + 1);
    caption += ' ';
    caption += charts[i]->form().Caption();
    EXPECT_EQ(list[i]->Caption(), caption);
    EXPECT_EQ(list[i]->Checked(), i == 2) << i;
  }
  // Choosing the first entry makes that chart the active one; the list then checks it.
  list[0]->Click();
  RunUntilIdle();
  EXPECT_EQ(ActiveChart(), charts[0]);
  list = entries(*charts[0]);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_TRUE(list[0]->Checked());
  EXPECT_FALSE(list[2]->Checked());
  // A minimised chart chosen from the list comes back.
  charts[1]->form().SetWindowState(vbMinimized);
  RunUntilIdle();
  list = entries(*ActiveChart());
  list[1]->Click();
  RunUntilIdle();
  EXPECT_EQ(ActiveChart(), charts[1]);
  EXPECT_NE(charts[1]->form().WindowState(), vbMinimized);
  // A closed chart leaves the list.
  CloseByCloseBox(charts[1]);
  list = entries(*ActiveChart());
  EXPECT_EQ(list.size(), 2u);
}

TEST_F(ChartFrameTest, OnePlusKeyPressOpensNextFavoriteOnceEvenAfterItsModalWindow) {
  Chart* c = Open("d", 150);
  ASSERT_NE(c, nullptr);
  RunUntilIdle();
  int shown = 0;
  // The "Next Favorite" window as the program shows it: modal, the user presses Enter in it.
  Chart::showNextFavorite = [&](Chart&, double, double, double, double) {
    ++shown;
    Form window("NextFavorite");
    SetModalHook([](Form& f) {
      f.SendKey(vbKeyReturn);
      f.Unload();
    });
    window.Show(true);
    SetModalHook([](Form& f) { f.Unload(); });
  };
  // The key goes to the focused pane and travels on to its containers.
  for (int key : {int{vbKeyAdd}, int{vbKeySubtract}, 187, 189}) {
    shown = 0;
    c->InnerWindow(1).SendKey(key);
    EXPECT_EQ(shown, 1) << key;
    c->form().SendKey(key);
    EXPECT_EQ(shown, 2) << key;
  }
  Chart::showNextFavorite = nullptr;
}

TEST_F(ChartFrameTest, ARadarDragEndedOverAPaneLetsTheRadarBoxBeDrawnAgain) {
  Chart* c = Open("d", 300, 100);
  ASSERT_NE(c, nullptr);
  RunUntilIdle();
  PictureBox& radar = c->Radar();
  ASSERT_TRUE(radar.Visible());
  radar.SendMouseDown(vbLeftButton, 0, 50, radar.ScaleTop());
  ASSERT_TRUE(c->RadarDragging);
  // The button comes up over the price pane, not over the radar.
  PictureBox& pane = c->InnerWindow(1);
  pane.SendMouseUp(vbLeftButton, 0, 250, pane.ScaleTop() + pane.ScaleHeight() / 2);
  EXPECT_FALSE(c->RadarDragging);
  EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(ChartFrameTest, ChartWindowsShowTheFramesIcon) {
  QPixmap art(16, 16);
  art.fill(Qt::darkGreen);
  const std::string icon = tempFolder + "/VQ.png";
  ASSERT_TRUE(art.save(QString::fromStdString(icon)));
  frame->SetIcon(icon);
  Chart* c = Open("d", 120);
  ASSERT_NE(c, nullptr);
  const auto* chartWindow = static_cast<QWidget*>(c->form().TopWidget());
  const auto* frameWindow = static_cast<QWidget*>(frame->TopWidget());
  EXPECT_EQ(chartWindow->windowIcon().cacheKey(), frameWindow->windowIcon().cacheKey());
  const QImage shown = chartWindow->windowIcon().pixmap(16, 16).toImage();
  EXPECT_EQ(shown.pixelColor(8, 8), QColor(Qt::darkGreen));
}

// The shipped icon gives the frame every size it holds; a FIFO, a folder or a file that is no
// picture in the icon's place leaves the frame's icon as it was, and nothing waits for a writer
// when the window is drawn (the alarm ends the run should it wait).
TEST_F(ChartFrameTest, TheIconIsReadOnlyFromARegularFile) {
  auto* frameWindow = static_cast<QWidget*>(frame->TopWidget());
  frame->SetIcon(std::string(VANTARO_SOURCE_SHARE) + "/VQ.ico");
  const QList<QSize> sizes = frameWindow->windowIcon().availableSizes();
  EXPECT_EQ(sizes, (QList<QSize>{QSize(16, 16), QSize(32, 32), QSize(48, 48)}));
  const qint64 shipped = frameWindow->windowIcon().cacheKey();
  const std::string fifo = tempFolder + "/fifo.ico", folder = tempFolder + "/folder.ico", text = tempFolder + "/text.ico";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directories(folder);
  ASSERT_TRUE(WriteFileAtomic(text, "no icon"));
  ::alarm(30);
  for (const std::string& path : {fifo, folder, text}) {
    frame->SetIcon(path);
    frameWindow->show();
    EXPECT_FALSE(frameWindow->windowIcon().pixmap(16, 16).isNull()) << path;
    EXPECT_EQ(frameWindow->windowIcon().cacheKey(), shipped) << path;
  }
  ::alarm(0);
}

TEST_F(ChartFrameTest, BottomRightToolBarEndsAfterItsLastShownButton) {
  Chart* c = Open("d", 300);
  ASSERT_NE(c, nullptr);
  RunUntilIdle();
  Control* bar = c->form().Find("BottomToolbarRight");
  ASSERT_NE(bar, nullptr);
  PictureBox& folder = c->BTBar(5);
  EXPECT_EQ(bar->Width(), std::floor(folder.Left() + 1.2 * folder.Width() + 0.5));
  EXPECT_FALSE(c->BTBar(6).Visible());
  // The bar stands at the background's right edge, the radar up to it.
  EXPECT_LT(c->Radar().Left() + c->Radar().Width(), bar->Left());
  // The left bar takes the same width and holds its six arrows.
  Control* left = c->form().Find("BottomToolBarLeft");
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->Width(), bar->Width());
  EXPECT_LE(c->BTArrow(6).Left() + c->BTArrow(6).Width(), left->Width());
}

TEST_F(ChartFrameTest, BarReadOutOfAPortfolioSummaryIsTheDateAloneInAnyCase) {
  struct Case {
    const char* security;
    const char* period;
    bool dateAlone;
  } cases[] = {{"Portfolio Summary", "d", true}, {"PORTFOLIO summary", "h", true},
               {"Fixture", "h", false}, {"Fixture", "d", false}};
  for (const Case& k : cases) {
    Chart* c = Open(k.period, 120);
    ASSERT_NE(c, nullptr);
    RunUntilIdle();
    c->core().ppv[PPVSecurity] = k.security;
    PictureBox& pane = c->InnerWindow(1);
    panel3.clear();
    pane.SendMouseMove(0, 0, 100, pane.ScaleTop() + pane.ScaleHeight() / 2);
    ASSERT_FALSE(panel3.empty()) << k.security;
    const double d = c->core().Series().D[100];
    std::string expected = FormatDate(d, "dd-mmm-yyyy");
    if (!k.dateAlone) {
      if (std::string(k.period) == "h") {
        expected += ' ';
        expected += FormatDate(d, "hh:nn");
      }
      expected += "  O:";
    }
    EXPECT_EQ(panel3.back().substr(0, expected.size()), expected) << k.security << " " << k.period;
    if (k.dateAlone) {
      EXPECT_EQ(panel3.back(), expected);
    }
    CloseByCloseBox(c);
  }
}

// The value read-out is the price under the mouse in the chart's price text, at the single
// precision of the mouse's value, over the price pane and over the radar alike: never the
// fifteen digits of a quotient that run into the next panel.
TEST_F(ChartFrameTest, ValueReadOutIsTheSinglePrecisionPriceOverPaneAndRadar) {
  Chart* c = Open("d", 300, 100);
  ASSERT_NE(c, nullptr);
  RunUntilIdle();
  std::map<int, std::string> panels;
  ChartEnv().setStatusPanel = [&](int panel, const std::string& text) { panels[panel] = text; };
  const auto significant = [](const std::string& t) {
    int n = 0;
    bool leading = true;
    for (char ch : t) {
      if (ch < '0' || ch > '9') continue;
      if (ch == '0' && leading) continue;
      leading = false;
      ++n;
    }
    return n;
  };
  struct Case {
    double divisor, nonDecimal;
  } cases[] = {{1, 0}, {100, 0}, {90, 0}, {1, 8}};
  for (const Case& k : cases) {
    c->core().ppv[PPVPriceDivisor] = k.divisor;
    c->core().ppv[PPVNonDecimal] = k.nonDecimal;
    PictureBox& pane = c->InnerWindow(1);
    PictureBox& radar = c->Radar();
    ASSERT_TRUE(radar.Visible());
    for (int step = 1; step < 10; ++step) {
      SCOPED_TRACE(std::to_string(k.divisor) + "/" + std::to_string(k.nonDecimal) + " step " + std::to_string(step));
      const struct {
        PictureBox* box;
        const char* name;
      } boxes[] = {{&pane, "pane"}, {&radar, "radar"}};
      for (const auto& b : boxes) {
        panels.erase(4);
        const double y = b.box->ScaleTop() + b.box->ScaleHeight() * step / 10.0 + 1.0 / 3.0;
        b.box->SendMouseMove(0, 0, 50.3, y);
        ASSERT_TRUE(panels.count(4)) << b.name;
        const std::string& text = panels[4];
        EXPECT_FALSE(text.empty()) << b.name;
        EXPECT_LE(text.size(), 10u) << b.name << ": " << text;
        if (k.nonDecimal == 0) EXPECT_LE(significant(text), 7) << b.name << ": " << text;
        else EXPECT_NE(text.find('^'), std::string::npos) << b.name << ": " << text;
      }
    }
  }
  ChartEnv().setStatusPanel = nullptr;
  EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(ChartFrameTest, DateStripTopLineRunsToTheStripsRightEdge) {
  Chart* c = Open("d", 300);
  ASSERT_NE(c, nullptr);
  RunUntilIdle();
  PictureBox& strip = c->InnerWindow(0);
  const Picture image = strip.Image();
  ASSERT_GT(image.width, 10);
  const OleColor fore = static_cast<OleColor>(c->core().ppv[PPVDateForeColor].Long()) & 0xFFFFFFu;
  // Over the room the panes keep right of the bars for the signal ladder as well.
  for (int x : {image.width / 2, image.width - 3, image.width - 1})
    EXPECT_EQ(image.at(x, 0) & 0xFFFFFFu, fore) << x << " of " << image.width;
}

}  // namespace
}  // namespace vantaro

namespace vantaro {
namespace {

// Which document windows draw their title bar in the active colours, in the order opened.
std::vector<bool> TitlesDrawnActive(MdiForm& frame) {
  std::vector<bool> out;
  auto* area = static_cast<QWidget*>(frame.ClientWidget())->findChild<QMdiArea*>();
  for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder)) {
    const QImage title = sub->grab(QRect(0, 0, sub->width(), 18)).toImage();
    const QColor active = sub->palette().color(QPalette::Active, QPalette::Highlight);
    int hits = 0, total = 0;
    for (int y = 3; y < title.height(); y += 3)
      for (int x = 30; x < title.width() - 100; x += 7, ++total) {
        const QColor c = title.pixelColor(x, y);
        if (std::abs(c.hue() - active.hue()) < 25 && c.saturation() > 60) ++hits;
      }
    out.push_back(total > 0 && 2 * hits > total);
  }
  return out;
}

// Each chart's title bar shows the state it names: after Window > Cascade with seven charts
// only the active chart's title is drawn active, also after an activation change that
// reached one document window alone.
TEST_F(ChartFrameTest, CascadeOfSevenChartsDrawsOneTitleBarActive) {
  std::vector<Chart*> charts;
  for (const char* p : {"d", "w", "m", "d", "w", "n", "h"}) charts.push_back(Open(p, 120));
  RunUntilIdle();
  ASSERT_EQ(charts.size(), 7u);
  // Window > Cascade from the menu bar the frame shows.
  auto cascade = [&] {
    MenuItem* item = nullptr;
    for (const auto& top : frame->ShownMenus())
      if (!item) item = top->Find("MnuCascade");
    ASSERT_NE(item, nullptr);
    item->Click();
    RunUntilIdle();
  };
  auto expectOnlyActiveDrawnActive = [&](const char* when) {
    std::vector<bool> expected;
    for (Chart* c : charts) expected.push_back(c == ActiveChart());
    EXPECT_EQ(TitlesDrawnActive(*frame), expected) << when;
  };
  cascade();
  expectOnlyActiveDrawnActive("cascade");
  // The window system takes the activation from the active chart alone, then hands one to a
  // chart behind it.
  Chart* before = ActiveChart();
  QWidget* activeSub = static_cast<QWidget*>(before->form().TopWidget());
  QEvent deactivate(QEvent::WindowDeactivate);
  QApplication::sendEvent(activeSub, &deactivate);
  cascade();
  expectOnlyActiveDrawnActive("cascade after a lost activation");
  EXPECT_EQ(ActiveChart(), before);  // the chart whose menus and status the frame shows
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(static_cast<QWidget*>(charts[2]->form().TopWidget()), &activate);
  cascade();
  expectOnlyActiveDrawnActive("cascade after an activation behind");
  // From maximised charts too.
  charts[4]->form().SetWindowState(vbMaximized);
  RunUntilIdle();
  cascade();
  expectOnlyActiveDrawnActive("cascade from maximised");
}

}  // namespace
}  // namespace vantaro
