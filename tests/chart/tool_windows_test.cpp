// The broker window and the data window driven by a real chart: the chart's operations reach
// its feeds, the feeds read the chart's engine state, and the frame's buttons 3 and 6 open
// and close the windows through the shell's ports.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "chart/shell_link.h"
#include "common/price_text.h"
#include "common/vb.h"
#include "engine/broker/broker_window.h"
#include "engine/broker/data_window.h"
#include "engine/broker/tool_window_host.h"
#include "shell/core/neighbours.h"
#include "shell/core/shell_globals.h"
#include "shell/core/toolbar.h"
#include "window_support.h"

namespace vantaro {
namespace {

class ToolWindowsTest : public testing_support::ChartWindowTest {
 protected:
  void SetUp() override {
    ChartWindowTest::SetUp();
    savedNeighbours_ = shell::AppNeighbours();
    ResetToolWindowEnv();
    ToolWindowEnv().frame = [this] { return static_cast<Form*>(frame.get()); };
  }
  void TearDown() override {
    // The windows go before the frame that owns them.
    DestroyToolWindows();
    ResetToolWindowEnv();
    shell::AppNeighbours() = savedNeighbours_;
    Globals::BrokerWindowOpen = Globals::DataWindowOpen = false;
    ChartWindowTest::TearDown();
  }

  Chart* OpenIdle(int32_t count = 300) {
    Chart* c = Open("d", count);
    if (c) RunUntilIdle();
    return c;
  }
  static std::string Summary(const Chart& c, int32_t bar) { return Trim(c.TitleBarString(bar)); }
  static bool Shows(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

  // What the data window's box prints from now on (values go to the screen only).
  void ListenToDataWindow() {
    DataWindow::Get().DWBackGround().onRecord = [this](const DrawRecord& r) {
      if (r.op == "Print") printed.push_back(r.text);
    };
  }
  std::vector<std::string> printed;

 private:
  shell::Neighbours savedNeighbours_;
};

const std::string kBlanks(kDataWindowTrailingBlanks, ' ');

TEST_F(ToolWindowsTest, BrokerWindowOpensEmptyAndFollowsTheCursorBar) {
  Chart* chart = OpenIdle();
  ASSERT_NE(chart, nullptr);
  chart->Launch_InitBrokerWindow();
  BrokerWindow* w = BrokerWindow::IfLoaded();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->Visible());
  EXPECT_TRUE(BrokerWindowOpenFlag());
  // The text comes with the next update.
  EXPECT_EQ(w->Caption(), kBrokerWindowCaption);
  EXPECT_EQ(w->Text(), "");
  clock->Advance(1000);
  EXPECT_EQ(w->Text(), "");

  // A build follows 333 ms after the last change of bar, for that bar only.
  chart->Launch_UpdateBrokerWindow(150);
  clock->Advance(200);
  chart->Launch_UpdateBrokerWindow(150);  // the same bar does not restart the timer
  clock->Advance(132);
  EXPECT_EQ(w->Text(), "");
  clock->Advance(1);
  EXPECT_EQ(w->Caption(), std::string(kBrokerCaptionPrefix) + "Fixture d");
  EXPECT_TRUE(Shows(w->Text(), Summary(*chart, 150))) << w->Text();

  chart->Launch_UpdateBrokerWindow(120);
  clock->Advance(100);
  chart->Launch_UpdateBrokerWindow(121);  // another bar restarts it
  clock->Advance(300);
  EXPECT_TRUE(Shows(w->Text(), Summary(*chart, 150)));
  clock->Advance(33);
  EXPECT_TRUE(Shows(w->Text(), Summary(*chart, 121)));

  // The immediate build: the last bar's text, returned as the window's plain text.
  const std::string now = chart->GetCurrentBrokerWindow();
  EXPECT_EQ(now, w->Text());
  EXPECT_TRUE(Shows(now, Summary(*chart, 300)));
  EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(ToolWindowsTest, DataWindowShowsTheCursorBarTenMillisecondsAfterTheLastMove) {
  Chart* chart = OpenIdle();
  ASSERT_NE(chart, nullptr);
  chart->Launch_InitDataWindow();
  DataWindow* w = DataWindow::IfLoaded();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->Visible());
  ListenToDataWindow();

  const PriceSeries& s = chart->core().Series();
  const PPV& ppv = chart->core().ppv;
  chart->core().MouseIW = 1;  // over the price pane
  chart->Launch_UpdateDataWindow(100, 0);
  clock->Advance(5);
  chart->Launch_UpdateDataWindow(120, static_cast<float>(s.C[120]));  // every move restarts the timer
  clock->Advance(9);
  EXPECT_TRUE(printed.empty());
  clock->Advance(1);
  ASSERT_EQ(printed.size(), static_cast<size_t>(kDataWindowRows));
  struct Row {
    int row;
    std::string text;
  } rows[] = {
      {0, "120"},
      {1, FormatDate(s.D[120], "dd-mmm-yyyy")},
      {2, ""},  // a daily chart has no time
      {3, Globals::FormatNonDecimal(ppv, s.C[120])},
      {4, Globals::FormatNonDecimal(ppv, s.O[120])},
      {7, Globals::FormatNonDecimal(ppv, s.C[120])},
      {8, std::to_string(s.V[120])},
  };
  for (const Row& r : rows) EXPECT_EQ(printed[static_cast<size_t>(r.row)], r.text + kBlanks) << r.row;
  // The engine's lines and oscillators reach the window: a computed bar has them all.
  for (int row : {11, 12, 13, 14, 15}) EXPECT_NE(printed[static_cast<size_t>(row)], kBlanks) << row;
  EXPECT_NE(printed[27], kBlanks);  // the tick size

  // Three bars past the last visible bar: the right margin.
  printed.clear();
  chart->Launch_UpdateDataWindow(303, 0);
  clock->Advance(10);
  ASSERT_EQ(printed.size(), static_cast<size_t>(kDataWindowRows));
  EXPECT_EQ(printed[0], "+3" + kBlanks);
  EXPECT_EQ(printed[1], kBlanks);
  EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(ToolWindowsTest, TheAreaAroundThePanesFeedsNoBarOnlyToAnOpenWindowAndClearsTheHover) {
  Chart* chart = OpenIdle();
  ASSERT_NE(chart, nullptr);
  chart->Launch_InitDataWindow();
  PictureBox& bg = chart->Background();
  struct Case {
    bool open;
    int button;
    int32_t fed;  // the data window's bar after the move over the background
  };
  for (const Case& c : {Case{true, 0, 0}, Case{false, 0, 120}, Case{true, vbLeftButton, 120}}) {
    Globals::DataWindowOpen = true;
    chart->Launch_UpdateDataWindow(120, 0);
    ASSERT_EQ(chart->FedDataWindowBar(), 120);
    Globals::DataWindowOpen = c.open;
    chart->BTBar(1).SendMouseMove(0, 0, 5, 5);
    ASSERT_EQ(chart->CurrentBTBar, 1);
    bg.SendMouseMove(c.button, 0, 4, 4);
    EXPECT_EQ(chart->FedDataWindowBar(), c.fed) << c.open << c.button;
    EXPECT_EQ(chart->CurrentBTBar, -2) << c.open << c.button;  // the hover border is gone
  }
  EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(ToolWindowsTest, AClosedChartLeavesNoFeedBehind) {
  Chart* chart = OpenIdle();
  ASSERT_NE(chart, nullptr);
  chart->Launch_InitBrokerWindow();
  chart->Launch_InitDataWindow();
  ListenToDataWindow();
  chart->GetCurrentBrokerWindow();  // the last bar's orders
  const std::string before = BrokerWindow::Get().Text();
  // Both timers armed, then the chart closes: the late ticks find nothing to do, both while
  // the closed chart waits for deletion and after it is gone.
  chart->Launch_UpdateBrokerWindow(100);
  chart->Launch_UpdateDataWindow(100, 0);
  ASSERT_TRUE(chart->form().Unload(vbFormCode));
  clock->Advance(400);
  RunUntil([] { return false; }, 50);  // the closed chart is deleted meanwhile
  EXPECT_TRUE(OpenCharts().empty());
  clock->Advance(400);
  EXPECT_TRUE(printed.empty()) << printed.size() << " rows written";
  // The closed chart's orders went with it.
  ASSERT_NE(BrokerWindow::IfLoaded(), nullptr);
  EXPECT_FALSE(before.empty());
  EXPECT_EQ(BrokerWindow::Get().Text(), "");
  EXPECT_TRUE(reports.empty()) << reports.front();
}

// The read-outs never outlive their chart: closed from its close box, the chart that becomes
// active fills them again; after "Close &All" they are empty.
TEST_F(ToolWindowsTest, ReadOutsOfAClosedChartGoWithIt) {
  Chart* a = Open("d", 300);
  Chart* b = Open("w", 150);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  RunUntilIdle();
  b->Launch_InitBrokerWindow();
  b->Launch_InitDataWindow();
  Globals::DataWindowOpen = Globals::BrokerWindowOpen = true;
  ListenToDataWindow();
  PictureBox& box = DataWindow::Get().DWBackGround();
  const auto valuesShown = [&box] { return box.ScreenImage().pixels != box.Image().pixels; };
  const auto hover = [this](Chart& c) {
    PictureBox& pane = c.InnerWindow(1);
    pane.SendMouseMove(0, 0, pane.ScaleWidth() / 2, pane.ScaleHeight() / 2);
    clock->Advance(400);
  };
  hover(*b);
  ASSERT_TRUE(valuesShown());
  ASSERT_EQ(BrokerWindow::Get().Caption(), std::string(kBrokerCaptionPrefix) + "Fixture w");
  // B closes: A becomes active and shows its own last bar; B's values are gone.
  ASSERT_TRUE(b->form().Unload(vbFormControlMenu));
  clock->Advance(20);
  ASSERT_EQ(ActiveChart(), a);
  EXPECT_EQ(BrokerWindow::Get().Caption(), std::string(kBrokerCaptionPrefix) + "Fixture d");
  EXPECT_TRUE(Shows(BrokerWindow::Get().Text(), Summary(*a, 300)));
  EXPECT_FALSE(valuesShown());
  // A took B's maximised state and draws again; "Close &All" waits for that.
  RunUntilIdle();
  // A's values, then "Close &All" from A's File menu: nothing of A is left in either window.
  hover(*a);
  ASSERT_TRUE(valuesShown());
  MenuItem* file = a->form().FindMenu("mnuFile");
  file->Click();
  file->Find("MnuCloseAll")->Click();
  RunUntilIdle();
  EXPECT_TRUE(OpenCharts().empty());
  EXPECT_EQ(BrokerWindow::Get().Text(), "");
  EXPECT_EQ(BrokerWindow::Get().Caption(), kBrokerWindowCaption);
  EXPECT_FALSE(valuesShown());
  EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(ToolWindowsTest, ReadOutsFollowTheActiveChartAndItsNewBars) {
  Chart* a = Open("d", 300);
  Chart* b = Open("w", 150);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  RunUntilIdle();
  std::map<int, std::string> panels;
  ChartEnv().setStatusPanel = [&](int panel, const std::string& text) { panels[panel] = text; };
  b->Launch_InitBrokerWindow();
  b->Launch_InitDataWindow();
  Globals::DataWindowOpen = Globals::BrokerWindowOpen = true;
  ListenToDataWindow();
  // The mouse over chart B's price pane fills all three read-outs with B's bar.
  PictureBox& pane = b->InnerWindow(1);
  pane.SendMouseMove(0, 0, pane.ScaleWidth() / 2, pane.ScaleHeight() / 2);
  clock->Advance(400);
  ASSERT_FALSE(printed.empty());
  const int32_t bBar = b->FedDataWindowBar();
  ASSERT_GT(bBar, 0);
  EXPECT_EQ(panels[3], b->BarStatusText(bBar));
  EXPECT_TRUE(Shows(BrokerWindow::Get().Text(), Summary(*b, bBar)));

  // Chart A chosen from the Window menu: A's last bar in panel 3, nothing in panel 4 and
  // the data window, A's orders in the broker window.
  MenuItem* window = b->form().FindMenu("MnuWindow");
  window->Click();
  MenuItem* first = window->Find("WindowListEntry", 1);
  ASSERT_NE(first, nullptr);
  printed.clear();
  first->Click();
  clock->Advance(20);
  ASSERT_EQ(ActiveChart(), a);
  EXPECT_EQ(panels[3], a->BarStatusText(300));
  EXPECT_EQ(panels[4], "");
  EXPECT_EQ(a->FedDataWindowBar(), 0);  // bar 0 wipes B's values ...
  EXPECT_TRUE(printed.empty());         // ... and writes none
  EXPECT_EQ(BrokerWindow::Get().Caption(), std::string(kBrokerCaptionPrefix) + "Fixture d");
  EXPECT_TRUE(Shows(BrokerWindow::Get().Text(), Summary(*a, 300))) << BrokerWindow::Get().Text();

  // New bars from the file watch: the broker window is emptied, caption included.
  const auto loader = Chart::Ports().reloadLoader;
  Chart::Ports().reloadLoader = [](PPV&, PriceSeries& bars) { bars = MakeFixtureSeries("d", 280, 5); };
  std::ofstream(a->core().ppv[PPVFilePath].Text() + "/" + a->core().ppv[PPVFilename].Text(), std::ios::app) << "x";
  clock->Advance(30001);
  RunUntilIdle();
  EXPECT_EQ(a->core().BarCount(), 280);
  EXPECT_EQ(BrokerWindow::Get().Text(), "");
  EXPECT_EQ(BrokerWindow::Get().Caption(), kBrokerWindowCaption);
  EXPECT_EQ(panels[3], a->BarStatusText(280));
  Chart::Ports().reloadLoader = loader;
  ChartEnv().setStatusPanel = nullptr;  // the panels above end with the test body
  EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(ToolWindowsTest, DataWindowOpensInsideTheFrameBelowItsBars) {
  InstallChartsInShell();
  ChartEnv().frame = [this] { return frame.get(); };
  ToolWindowEnv().frame = [this] { return static_cast<Form*>(frame.get()); };
  Chart* chart = OpenIdle();
  ASSERT_NE(chart, nullptr);
  struct Case {
    const char* x;
    bool inCorner;
  } cases[] = {{nullptr, true}, {"99999999", true}, {"1500", false}};
  for (const Case& k : cases) {
    Settings().DeleteSection("MainProperties");
    if (k.x) {
      Settings().SaveSetting("MainProperties", "DataWindowXpos", k.x);
      Settings().SaveSetting("MainProperties", "DataWindowYpos", k.x);
    }
    chart->Launch_InitDataWindow();
    DataWindow& w = DataWindow::Get();
    if (k.inCorner) {
      EXPECT_DOUBLE_EQ(w.Left(), frame->InnerScreenLeft());
      EXPECT_DOUBLE_EQ(w.Top(), frame->InnerScreenTop());
      EXPECT_GT(w.Top(), frame->Top());  // under the frame's menu bar, not over it
    } else {
      EXPECT_DOUBLE_EQ(w.Left(), 1500);
      EXPECT_DOUBLE_EQ(w.Top(), 1500);
    }
    w.Close();
  }
}

// The frame's tool bar over a view that draws nothing.
class SilentView : public shell::ToolBarView {
 public:
  double ButtonScaleWidth(int) const override { return 360; }
  double ButtonScaleHeight(int) const override { return 315; }
  void DrawButtonLine(int, const shell::EdgeLine&) override {}
  void FocusToolBox() override {}
};

TEST_F(ToolWindowsTest, ToolBarButtonsSixAndThreeOpenAndCloseTheWindows) {
  InstallChartsInShell();
  ChartEnv().frame = [this] { return frame.get(); };  // the test's frame, not the program's
  ToolWindowEnv().frame = [this] { return static_cast<Form*>(frame.get()); };
  SilentView view;
  shell::ToolBar bar(view);
  auto& n = shell::AppNeighbours();

  // No chart open: the buttons fail silently and stay released.
  bar.toolbarbuttons_Click(6);
  bar.toolbarbuttons_Click(3);
  EXPECT_FALSE(Globals::BrokerWindowOpen);
  EXPECT_FALSE(Globals::DataWindowOpen);
  EXPECT_EQ(n.brokerWindow(), nullptr);

  Chart* chart = OpenIdle();
  ASSERT_NE(chart, nullptr);
  bar.toolbarbuttons_Click(6);
  EXPECT_TRUE(Globals::BrokerWindowOpen);
  ASSERT_NE(BrokerWindow::IfLoaded(), nullptr);
  EXPECT_TRUE(BrokerWindow::Get().Visible());
  EXPECT_EQ(BrokerWindow::Get().Text(), "");  // the text comes with the next update
  shell::ToolWindowPort* port = n.brokerWindow();
  ASSERT_NE(port, nullptr);
  EXPECT_DOUBLE_EQ(port->Width(), BrokerWindow::Get().Width());

  bar.toolbarbuttons_Click(3);
  EXPECT_TRUE(Globals::DataWindowOpen);
  ASSERT_NE(DataWindow::IfLoaded(), nullptr);
  EXPECT_TRUE(DataWindow::Get().Visible());

  // Pressed again: closed, geometry saved, ports empty.
  bar.toolbarbuttons_Click(6);
  bar.toolbarbuttons_Click(3);
  EXPECT_FALSE(Globals::BrokerWindowOpen);
  EXPECT_FALSE(Globals::DataWindowOpen);
  EXPECT_EQ(BrokerWindow::IfLoaded(), nullptr);
  EXPECT_EQ(DataWindow::IfLoaded(), nullptr);
  EXPECT_EQ(n.brokerWindow(), nullptr);
  EXPECT_EQ(n.dataWindow(), nullptr);
  EXPECT_NE(Settings().GetSetting("MainProperties", "BrokerWindowWidth", ""), "");
  EXPECT_NE(Settings().GetSetting("MainProperties", "DataWindowXpos", ""), "");

  // The window's own close box releases its latch too.
  bar.toolbarbuttons_Click(6);
  ASSERT_TRUE(Globals::BrokerWindowOpen);
  BrokerWindow::Get().form().Unload(vbFormControlMenu);
  EXPECT_FALSE(Globals::BrokerWindowOpen);
  EXPECT_EQ(BrokerWindow::IfLoaded(), nullptr);
  EXPECT_TRUE(reports.empty()) << reports.front();
}

}  // namespace
}  // namespace vantaro
