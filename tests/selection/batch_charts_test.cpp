// The Open window's "&Open" and batch runs over real chart windows in a frame, offscreen:
// "&Open" hands each highlighted row's bars to a chart of its own; the batch runs open, print
// and close every highlighted row, whatever state the charts open in.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>

#include "chart/chart_registry.h"
#include "chart/chart_window.h"
#include "common/services.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "engine/broker/broker_window.h"
#include "../common/full_disk.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/pixel_surface.h"
#include "print/print_command.h"
#include "selection/window/batch_runs.h"
#include "selection/window/load_window.h"
#include "window_support.h"

namespace fs = std::filesystem;

namespace vantaro {
namespace {

using testing_support::ChartWindowTest;

// A printer that counts its documents; each print is one page.
class CountingPrinter : public print::PrintDevice {
 public:
  std::vector<std::string> DeviceNames() const override { return {"Office Laser"}; }
  std::string CurrentDevice() const override { return "Office Laser"; }
  void SelectDevice(const std::string&) override {}
  void SetOrientation(int o) override { orientation = o; }
  int Orientation() const override { return orientation; }
  std::string CurrentDriver() const override { return "laser.drv"; }
  Surface& StartDoc() override {
    if (++starts == failingDoc) RaiseError(482);  // the printer cannot be opened for this page
    page = std::make_unique<RecordingSurface>(1100, 800);
    open = true;
    return *page;
  }
  bool DocOpen() const override { return open; }
  void EndDoc() override {
    if (open) ++pages;
    open = false;
  }
  void KillDoc() override { open = false; }

  int orientation = 2;
  int pages = 0;
  int starts = 0, failingDoc = 0;
  bool open = false;
  std::unique_ptr<RecordingSurface> page;
};

class BatchChartsTest : public ChartWindowTest {
 protected:
  void SetUp() override {
    ChartWindowTest::SetUp();
    Globals::InitLineBreaks();
    auto p = std::make_unique<CountingPrinter>();
    printer = p.get();
    print::SetPrinter(std::move(p));
    AppServices().msgBox = [this](const std::string& prompt, int, const std::string&) {
      messages.push_back(prompt);
      if (LoadWindow* w = LoadWindow::IfCreated())
        statusAtMessage = w->form().FindAs<StatusBar>("StatusBar1")->PanelText(1);
      return vbOK;
    };
    fs::create_directories(fs::path(tempFolder) / "Samples");
    for (const auto& e : fs::directory_iterator(VANTARO_SOURCE_SHARE "/Samples"))
      fs::copy_file(e.path(), fs::path(tempFolder) / "Samples" / e.path().filename());
    InstallBatchRuns();
    // The set-up dialog of the first print is confirmed as a user would.
    SetModalHook([this](Form& f) {
      dialogs.push_back(f.Name() + (f.Enabled() ? "" : " disabled"));
      if (auto* b = f.FindAs<CommandButton>("Print")) b->SendClick();
      else f.Unload();
    });
  }
  void TearDown() override {
    LoadWindow::Destroy();
    BrokerWindow::Destroy();
    LoadWindowNeighbours() = LoadWindowLinks{};
    print::SetPrinter(nullptr);
    AppServices().msgBox = nullptr;
    ChartWindowTest::TearDown();
  }
  Grid& Grid1() { return *LoadWindow::Instance().form().FindAs<Grid>("Grid1"); }
  void ClickRow(int row, int shift) {
    Grid1().SetRow(row);
    Grid1().SendMouseDown(vbLeftButton, shift, 300, 400);
    Grid1().SendMouseUp(vbLeftButton, shift, 300, 400);
  }
  // The first three securities highlighted and "&Print" pressed, through to the end of the run.
  LoadWindow& PrintThreeRows() {
    ShowLoadWindow(*frame);
    LoadWindow& w = LoadWindow::Instance();
    EXPECT_GE(w.Rows().RowCount(), 3);
    ClickRow(1, 0);
    ClickRow(3, vbShiftMask);
    w.form().FindAs<CommandButton>("BtnExtra1")->SendClick();
    RunUntilIdle();
    return w;
  }

  CountingPrinter* printer = nullptr;
  std::vector<std::string> messages;
  std::string statusAtMessage;  // panel 1 of the Open window's status bar as the last message opened
  std::vector<std::string> dialogs;  // modal windows shown, "disabled" when they take no input
};

TEST_F(BatchChartsTest, PrintPrintsEveryHighlightedRowAndLeavesNoChartOpen) {
  const struct {
    const char* name;
    int state;  // the state new charts open in
  } kCases[] = {{"maximised", vbMaximized}, {"normal", vbNormal}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    store->SaveSetting("CHTProperties", "Windowstate", std::to_string(c.state));
    printer->pages = 0;
    messages.clear();
    LoadWindow& w = PrintThreeRows();
    EXPECT_TRUE(reports.empty()) << reports.front();
    EXPECT_EQ(printer->pages, 3);
    EXPECT_EQ(dialogs, std::vector<std::string>{"PrintSetup"});  // over the disabled frame, usable
    dialogs.clear();
    EXPECT_TRUE(OpenCharts().empty());
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "The 3 selected securites have been printed.");
    EXPECT_EQ(statusAtMessage, "") << "the status bar names no chart being prepared";
    EXPECT_TRUE(LoadWindowShown());
    EXPECT_TRUE(w.form().FindAs<CommandButton>("BtnExtra1")->Enabled());
    w.form().FindAs<CommandButton>("BtnExit")->SendClick();
  }
}

// Cancelling the set-up dialog of the first print prints nothing for that row; the closing
// message counts the pages that went out, not the rows that were tried.
TEST_F(BatchChartsTest, ACancelledSetUpDialogIsNotCountedAsPrinted) {
  SetModalHook([this](Form& f) {
    dialogs.push_back(f.Name());
    if (auto* b = f.FindAs<CommandButton>("Cancel")) b->SendClick();
    else f.Unload();
  });
  LoadWindow& w = PrintThreeRows();
  EXPECT_TRUE(reports.empty()) << reports.front();
  EXPECT_EQ(dialogs, std::vector<std::string>{"PrintSetup"});
  EXPECT_EQ(printer->pages, 2);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), "The 2 selected securites have been printed.");
  EXPECT_TRUE(OpenCharts().empty());
  w.form().FindAs<CommandButton>("BtnExit")->SendClick();
}

// A page the printer refuses is reported and not counted: the closing message tells the pages
// that went out. Afterwards the status bar no longer names the last row's chart.
TEST_F(BatchChartsTest, APageThatFailedIsNotCountedAndTheStatusBarIsClearedAfterTheRun) {
  printer->failingDoc = 2;
  LoadWindow& w = PrintThreeRows();
  EXPECT_EQ(printer->pages, 2);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports.front().find("482"), std::string::npos) << reports.front();
  reports.clear();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), "The 2 selected securites have been printed.");
  EXPECT_TRUE(OpenCharts().empty());
  EXPECT_EQ(w.form().FindAs<StatusBar>("StatusBar1")->PanelText(1), "");
  w.form().FindAs<CommandButton>("BtnExit")->SendClick();
}

TEST_F(BatchChartsTest, DonePressedDuringAPrintRunStopsItAfterThatRowAndClosesTheWindow) {
  ShowLoadWindow(*frame);
  LoadWindow& w = LoadWindow::Instance();
  ClickRow(1, 0);
  ClickRow(3, vbShiftMask);
  bool pressed = false;
  onDoEvents = [&] {
    if (pressed || OpenCharts().empty()) return;
    pressed = true;
    w.form().FindAs<CommandButton>("BtnExit")->SendClick();
  };
  w.form().FindAs<CommandButton>("BtnExtra1")->SendClick();
  onDoEvents = nullptr;
  RunUntilIdle();
  EXPECT_TRUE(pressed);
  EXPECT_EQ(printer->pages, 1);
  EXPECT_EQ(messages.back(), "The selected security has been printed.");
  EXPECT_TRUE(OpenCharts().empty());
  EXPECT_FALSE(LoadWindowShown());
  EXPECT_TRUE(frame->Enabled());
}

TEST_F(BatchChartsTest, SummaryClosesEveryChartAndShowsTheInstructionsNewestFirst) {
  ASSERT_NE(Open("d", 300), nullptr);  // a chart open before the run
  ShowLoadWindow(*frame);
  LoadWindow& w = LoadWindow::Instance();
  ClickRow(1, 0);
  ClickRow(2, vbCtrlMask);
  const std::string a = Trim(w.Rows().Row(1)[kColSecurity]), b = Trim(w.Rows().Row(2)[kColSecurity]);
  w.form().FindAs<CommandButton>("BtnExtra2")->SendClick();
  RunUntilIdle();
  EXPECT_TRUE(reports.empty()) << reports.front();
  EXPECT_TRUE(OpenCharts().empty());
  BrokerWindow& bw = BrokerWindow::Get();
  EXPECT_TRUE(bw.Visible());
  EXPECT_EQ(bw.Caption(), "Combined Suggested Broker Instructions");
  const std::string text = bw.Text();
  ASSERT_NE(text.find(b), std::string::npos) << text;
  ASSERT_NE(text.find(a), std::string::npos) << text;
  EXPECT_LT(text.find(b), text.find(a));
  EXPECT_TRUE(fs::exists(fs::path(tempFolder) / "brokertext2.rtf"));
  EXPECT_EQ(messages.back(), "The 2 selected securites have been processed.");
  EXPECT_FALSE(LoadWindowShown());
}

// A summary whose files cannot be written in the program folder (a folder in the place of
// either file, or a folder on a full disk) says so once, in plain words naming what could not
// be written, stops, and shows what was joined before; never the unexpected-error report.
TEST_F(BatchChartsTest, ASummaryThatCannotWriteItsFilesSaysSoOnceAndStops) {
  struct Case {
    const char* blocked;  // a folder planted in the place of this file; none: the disk is full
    const char* told;     // what the one warning names
    int done;
  };
  const std::string folder = tempFolder + " cannot be written";
  for (const Case& c : {Case{"brokertext.rtf", "brokertext.rtf could not be written", 0},
                        Case{"brokertext2.rtf", "brokertext2.rtf could not be written", 1},
                        Case{nullptr, folder.c_str(), 0}}) {
    SCOPED_TRACE(c.blocked ? c.blocked : "full disk");
    fs::remove_all(fs::path(tempFolder) / "brokertext.rtf");
    fs::remove_all(fs::path(tempFolder) / "brokertext2.rtf");
    if (c.blocked) fs::create_directories(fs::path(tempFolder) / c.blocked / "kept");
    messages.clear();
    reports.clear();
    ShowLoadWindow(*frame);
    LoadWindow& w = LoadWindow::Instance();
    ClickRow(1, 0);
    ClickRow(3, vbShiftMask);
    const std::string first = Trim(w.Rows().Row(1)[kColSecurity]);
    {
      std::optional<testing::FullDisk> full;
      if (!c.blocked) full.emplace();
      w.form().FindAs<CommandButton>("BtnExtra2")->SendClick();
      RunUntilIdle();
    }
    EXPECT_TRUE(reports.empty()) << reports.front();
    const auto warnings = std::count_if(messages.begin(), messages.end(), [](const std::string& m) {
      return m.rfind("The combined broker instructions could not be saved", 0) == 0;
    });
    EXPECT_EQ(warnings, 1) << "once for the run, not once a row";
    for (const auto& m : messages) EXPECT_EQ(m.find("contact us"), std::string::npos) << m;
    const auto told = std::find_if(messages.begin(), messages.end(),
                                   [&](const std::string& m) { return m.find(c.told) != std::string::npos; });
    EXPECT_NE(told, messages.end()) << (messages.empty() ? "" : messages.front());
    EXPECT_TRUE(OpenCharts().empty());
    BrokerWindow& bw = BrokerWindow::Get();
    if (c.done == 0) {
      EXPECT_FALSE(bw.Visible());
      EXPECT_EQ(std::count(messages.begin(), messages.end(), "No securites were found."), 0)
          << "the warning said what happened";
    } else {
      EXPECT_TRUE(bw.Visible());
      EXPECT_NE(bw.Text().find(first), std::string::npos) << bw.Text();
      EXPECT_EQ(messages.back(), "The selected security has been processed.");
    }
    if (c.blocked) {
      EXPECT_TRUE(fs::exists(fs::path(tempFolder) / c.blocked / "kept"));
    }
    LoadWindow::Destroy();
    BrokerWindow::Destroy();
  }
}

// "&Open" loads each highlighted row and hands the bars to a new chart, which keeps them as
// its own load gives them; the window closes and the frame takes input again.
TEST_F(BatchChartsTest, OpenHandsEachHighlightedRowsBarsToAChartOfItsOwn) {
  ShowLoadWindow(*frame);
  LoadWindow& w = LoadWindow::Instance();
  ASSERT_GE(w.Rows().RowCount(), 3);
  ClickRow(1, 0);
  ClickRow(3, vbCtrlMask);
  const GridRow first = w.Rows().Row(1), third = w.Rows().Row(3);
  w.form().FindAs<CommandButton>("BtnOpen")->SendClick();
  RunUntilIdle();
  EXPECT_TRUE(reports.empty()) << reports.front();
  EXPECT_FALSE(LoadWindowShown());
  EXPECT_TRUE(frame->Enabled());
  const std::vector<Chart*> charts = OpenCharts();
  ASSERT_EQ(charts.size(), 2u);
  for (const GridRow* row : {&first, &third}) {
    const std::string security = Trim((*row)[kColSecurity]);
    SCOPED_TRACE(security);
    const auto c = std::find_if(charts.begin(), charts.end(), [&](Chart* chart) {
      return Trim(chart->core().ppv[PPVSecurity].Text()) == security;
    });
    ASSERT_NE(c, charts.end());
    const PPV& ppv = (*c)->core().ppv;
    EXPECT_EQ(ppv[PPVFilename].Text(), (*row)[kColFilename]);
    EXPECT_EQ(ppv[PPVFormat].Text(), (*row)[kColFormat]);
    testing_support::ExpectChartHoldsItsFilesBars(**c);
    EXPECT_FALSE((*c)->ChartBusy());  // its first drawing has run
  }
}

}  // namespace
}  // namespace vantaro

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  vantaro::Application app(argc, argv);
  vantaro::InstallQtServices();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
