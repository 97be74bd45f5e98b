/*
 * Drives ToolBar without real widgets: a recording view takes its drawing, and fakes stand in for
 * the chart, the tool windows and the printer. UserClick feeds mouse events to the bar; the tests
 * then read the mode flags, the drawn edges, the calls the chart received and the saved settings.
 * The flags live in Globals and the hooks in AppNeighbours, outside any ToolBar, so a second bar
 * sees the same state, which the restart test builds on.
 */
#include "shell/core/toolbar.h"

#include "common/vb_error.h"
#include "fixtures.h"

namespace vantaro::shell::test {
namespace {

// Keeps the lines in drawing order, since a border is taken away by drawing over it in the face
// colour and the newest line decides what shows.
struct RecordingView : ToolBarView {
  struct Drawn {
    int index;
    EdgeLine line;
  };
  std::vector<Drawn> lines;
  int focus = 0;
  double ButtonScaleWidth(int) const override { return 360; }
  double ButtonScaleHeight(int) const override { return 315; }
  void DrawButtonLine(int index, const EdgeLine& l) override { lines.push_back({index, l}); }
  void FocusToolBox() override { ++focus; }
  // The last edge colour drawn on a button's left edge: what the user sees there.
  std::string LeftEdge(int index) const {
    // Only the left edge has both x values at 0: the top line of a 360 wide button also starts at
    // 0 but ends at 360, so it is passed over.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
      if (it->index == index && it->line.x1 == 0 && it->line.x2 == 0) {
        switch (it->line.color) {
          case EdgeColor::Highlight: return "raised";
          case EdgeColor::Shadow: return "sunken";
          case EdgeColor::Face: return "none";
        }
      }
    // A button never drawn on reads the same as one painted over in the face colour.
    return "none";
  }
};

class ToolBarTest : public ShellTest {
 protected:
  RecordingView view;
  ToolBar bar{view};
  FakeChart chart;
  FakeToolWindow dataWindow, brokerWindow;
  void WithChart() { AppNeighbours().activeChart = [this] { return static_cast<ChartPort*>(&chart); }; }
  void WithWindows() {
    AppNeighbours().dataWindow = [this] { return static_cast<ToolWindowPort*>(&dataWindow); };
    AppNeighbours().brokerWindow = [this] { return static_cast<ToolWindowPort*>(&brokerWindow); };
  }
  // A user's click: hover, press, click.
  void UserClick(int index) {
    bar.ToolBarButtons_MouseMove(index, 0, 0, 10, 10);
    bar.toolbarbuttons_MouseDown(index, 1, 0, 10, 10);
    bar.toolbarbuttons_Click(index);
  }
};

TEST_F(ToolBarTest, BorderLinesInTwips) {
  // The order counts, as the vectors are compared element by element. The far edges lie 15 twips
  // inside the size: 315 - 15 = 300 for the bottom, 360 - 15 = 345 for the right.
  const std::vector<EdgeLine> raised = {{0, 0, 0, 315, EdgeColor::Highlight},
                                        {0, 0, 360, 0, EdgeColor::Highlight},
                                        {0, 300, 360, 300, EdgeColor::Shadow},
                                        {345, 315, 345, -15, EdgeColor::Shadow}};
  EXPECT_EQ(ToolBar::BorderLines(360, 315, false), raised);
  const auto sunken = ToolBar::BorderLines(360, 315, true);
  EXPECT_EQ(sunken[0].color, EdgeColor::Shadow);
  EXPECT_EQ(sunken[3].color, EdgeColor::Highlight);
  const std::vector<EdgeLine> panel = {{0, 0, 4000, 0, EdgeColor::Shadow},
                                       {0, 15, 2610, 15, EdgeColor::Highlight},
                                       {0, 390, 2610, 390, EdgeColor::Shadow},
                                       {0, 15, 0, 390, EdgeColor::Highlight},
                                       {2610, 15, 2610, 405, EdgeColor::Shadow},
                                       {960, 30, 960, 390, EdgeColor::Shadow},
                                       {975, 30, 975, 390, EdgeColor::Highlight}};
  EXPECT_EQ(ToolBar::PanelLines(4000, 405), panel);
}

TEST_F(ToolBarTest, LatchTransitions) {
  WithChart();
  WithWindows();
  // Six different numbers, so that a mix-up between the windows or the axes would show in the
  // saved settings.
  dataWindow.left = 450;
  dataWindow.top = 900;
  brokerWindow.left = 600;
  brokerWindow.top = 300;
  brokerWindow.width = 8000;
  brokerWindow.height = 3000;
  struct Step {
    int press;
    bool cross, zoom, data, broker;
    const char* chartCall;  // what the active chart was asked, "" for nothing
  };
  // The rows run as one sequence and hold the state after the click, so their order matters.
  // Button 5 latches in the first row and is released in the fifth, where the chart must remove
  // its cross-hairs; buttons 3 and 6 close their windows on the second press without a chart call.
  const Step steps[] = {
      {5, true, false, false, false, ""},
      {4, true, true, false, false, ""},
      {3, true, true, true, false, "Launch_InitDataWindow"},
      {6, true, true, true, true, "Launch_InitBrokerWindow"},
      {5, false, true, true, true, "RemoveCrossHairs"},
      {4, false, false, true, true, ""},
      {3, false, false, false, true, ""},
      {6, false, false, false, false, ""},
      {7, false, false, false, false, ""},
  };
  for (const auto& s : steps) {
    // Emptied before the click, so that a call from an earlier step cannot pass for this one. Only
    // the last call is compared.
    chart.calls.clear();
    UserClick(s.press);
    EXPECT_EQ(Globals::CrossHairsMode, s.cross) << s.press;
    EXPECT_EQ(Globals::ZoomBoxMode, s.zoom) << s.press;
    EXPECT_EQ(Globals::DataWindowOpen, s.data) << s.press;
    EXPECT_EQ(Globals::BrokerWindowOpen, s.broker) << s.press;
    EXPECT_EQ(chart.calls.empty() ? "" : chart.calls.back(), std::string(s.chartCall)) << s.press;
    // A latched button keeps its sunken border after the click; a released one shows none.
    if (s.press >= 3 && s.press <= 6) {
      EXPECT_EQ(view.LeftEdge(s.press), ToolBar::Latched(s.press) ? "sunken" : "none");
    }
  }
  EXPECT_EQ(Get("MainProperties", "DataWindowXpos"), "450");
  EXPECT_EQ(Get("MainProperties", "DataWindowYpos"), "900");
  EXPECT_EQ(Get("MainProperties", "BrokerWindowXpos"), "600");
  EXPECT_EQ(Get("MainProperties", "BrokerWindowHeight"), "3000");
  EXPECT_EQ(dataWindow.closed, 1);
  EXPECT_EQ(brokerWindow.closed, 1);
  EXPECT_EQ(Globals::CurrentToolButton, 0);
}

TEST_F(ToolBarTest, WithoutChartTheChartCommandsEndSilentlyWithFlagsClear) {
  UserClick(3);
  EXPECT_FALSE(Globals::DataWindowOpen);
  UserClick(6);
  EXPECT_FALSE(Globals::BrokerWindowOpen);
  UserClick(5);  // latching needs no chart
  EXPECT_TRUE(Globals::CrossHairsMode);
  UserClick(5);  // releasing fails on the missing chart: released all the same
  EXPECT_FALSE(Globals::CrossHairsMode);
  UserClick(4);
  EXPECT_TRUE(Globals::ZoomBoxMode);
  UserClick(2);  // print: nothing
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(reports.empty());
}

TEST_F(ToolBarTest, BrokerWindowThatFailsToOpenLeavesTheLatchReleased) {
  WithChart();
  chart.failBroker = true;
  UserClick(6);
  // With the flag left set, the next click on button 6 would count as a release and try to close a
  // window that never opened.
  EXPECT_FALSE(Globals::BrokerWindowOpen);
  EXPECT_EQ(view.focus, 0);  // the command ended at once: no clearing, no focus
}

TEST_F(ToolBarTest, HoverBorderFollowsTheMouseButNotWhileTheButtonIsHeld) {
  bar.ToolBarButtons_MouseMove(1, 0, 0, 5, 5);
  EXPECT_EQ(Globals::CurrentToolButton, 1);
  EXPECT_EQ(view.LeftEdge(1), "raised");
  bar.ToolBarButtons_MouseMove(2, 0, 0, 5, 5);
  EXPECT_EQ(Globals::CurrentToolButton, 2);
  EXPECT_EQ(view.LeftEdge(1), "none");
  EXPECT_EQ(view.LeftEdge(2), "raised");
  bar.ToolBarButtons_MouseMove(5, 1, 0, 5, 5);  // left button held
  EXPECT_EQ(Globals::CurrentToolButton, 2);
  EXPECT_EQ(view.LeftEdge(5), "none");
  bar.ToolBox_MouseMove();
  EXPECT_EQ(Globals::CurrentToolButton, 0);
  EXPECT_EQ(view.LeftEdge(2), "none");
  // The line count proves that nothing was drawn; LeftEdge would say "none" even if the face
  // colour were painted again.
  const size_t drawn = view.lines.size();
  bar.ClearButtonBorder();  // nothing to clear
  EXPECT_EQ(view.lines.size(), drawn);
}

TEST_F(ToolBarTest, LatchedButtonGetsNoHoverBorderAndKeepsItsSunkenOne) {
  UserClick(4);
  // Two ways to lose the sunken border are tried: a hover that draws a raised one over it, and a
  // mouse leaving that clears it.
  bar.ToolBarButtons_MouseMove(4, 0, 0, 5, 5);
  EXPECT_EQ(view.LeftEdge(4), "sunken");
  bar.ToolBarButtons_MouseMove(1, 0, 0, 5, 5);
  bar.ToolBox_MouseMove();
  EXPECT_EQ(view.LeftEdge(4), "sunken");
}

TEST_F(ToolBarTest, PrintSelectsSavedDeviceIgnoringCaseAndOrientation) {
  WithChart();
  FakePrinter printer;
  AppNeighbours().printer = [&printer] { return static_cast<PrinterPort*>(&printer); };
  const struct {
    const char* device;       // nullptr: absent
    const char* orientation;  // nullptr: absent
    std::string current;
    int orientationSet;
  } cases[] = {
      {nullptr, nullptr, "Vantaro PDF", 2},
      {"office laser", "Portrait", "Office Laser", 1},
      {"Gone Printer", "landscape", "Vantaro PDF", 2},
      {"OFFICE LASER", "sideways", "Office Laser", 1},
  };
  for (const auto& c : cases) {
    // Removes the keys of the case before, so that nullptr really means an absent setting.
    Settings().DeleteSection("Printer");
    if (c.device) Settings().SaveSetting("Printer", "Device", c.device);
    if (c.orientation) Settings().SaveSetting("Printer", "Orientation", c.orientation);
    printer.current = "Vantaro PDF";
    chart.calls.clear();
    UserClick(2);
    EXPECT_EQ(printer.current, c.current) << (c.device ? c.device : "-");
    // The orientation is not reset between cases, but the expected values alternate 2, 1, 2, 1, so
    // a print that failed to set it would be noticed.
    EXPECT_EQ(printer.orientation, c.orientationSet) << (c.orientation ? c.orientation : "-");
    EXPECT_EQ(chart.calls, std::vector<std::string>{"Sys_ZQ_Print"});
  }
}

TEST_F(ToolBarTest, ModesSurviveARestartThroughTheirSettings) {
  UserClick(5);
  UserClick(4);
  SaveToolBarModes();
  EXPECT_EQ(Get("MainProperties", "CrossHairsButtonState"), "-1");
  EXPECT_EQ(Get("MainProperties", "ZoomButtonActiveState"), "-1");
  // Cleared along with a new bar and an empty view, so that the modes and sunken edges below can
  // come only from the settings.
  Globals::CrossHairsMode = Globals::ZoomBoxMode = false;
  RecordingView next;
  ToolBar restarted(next);
  RestoreToolBarModes(restarted);
  EXPECT_TRUE(Globals::CrossHairsMode);
  EXPECT_TRUE(Globals::ZoomBoxMode);
  EXPECT_EQ(next.LeftEdge(5), "sunken");
  EXPECT_EQ(next.LeftEdge(4), "sunken");

  UserClick(5);
  SaveToolBarModes();
  EXPECT_EQ(Get("MainProperties", "CrossHairsButtonState"), "0");
  // Text that is no truth value must raise an error, not pass for a released button.
  Settings().SaveSetting("MainProperties", "ZoomButtonActiveState", "maybe");
  EXPECT_THROW(RestoreToolBarModes(restarted), VbError);
}

}  // namespace
}  // namespace vantaro::shell::test
