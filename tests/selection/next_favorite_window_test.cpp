// The Next Favorite window over a real chart in a frame, offscreen, on a test clock: the
// chart's "+" key shows it, and Enter or a double click reloads the chart through its own
// LoadOver from the price files the folder names, with the real broker window.
#include <gtest/gtest.h>

#include <filesystem>

#include "chart/chart_registry.h"
#include "chart/chart_window.h"
#include "common/files.h"
#include "common/services.h"
#include "common/settings.h"
#include "common/vb.h"
#include "data/load_routines.h"
#include "engine/broker/broker_window.h"
#include "engine/broker/tool_window_host.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/more_controls.h"
#include "selection/grid_model.h"
#include "selection/list_files.h"
#include "shell/core/shell_globals.h"
#include "selection/window/next_favorite.h"
#include "window_support.h"

namespace fs = std::filesystem;

namespace vantaro {
namespace {

using testing_support::ChartWindowTest;

class NextFavoriteTest : public ChartWindowTest {
 protected:
  void SetUp() override {
    ChartWindowTest::SetUp();
    Globals::InitLineBreaks();
    InstallNextFavorite();
    // The folder "Mine" holds the first three securities of the bundled Samples folder, as
    // the Open window lists them.
    const fs::path samples = fs::path(tempFolder) / "Samples";
    fs::create_directories(samples);
    for (const auto& e : fs::directory_iterator(VANTARO_SOURCE_SHARE "/Samples"))
      fs::copy_file(e.path(), samples / e.path().filename());
    std::string folder = samples.string() + "/";
    FileList files;
    LoadRoutines::LoadDIR(folder, files);
    GridModel grid;
    grid.AppendFileList(files);
    std::vector<std::string> lines;
    for (int r = 1; r <= grid.RowCount() && rows.size() < 3; ++r) {
      rows.push_back(grid.Row(r));
      lines.push_back(FormatListLine(grid.Row(r)));
    }
    ASSERT_EQ(rows.size(), 3u);
    WriteFileAtomic(FilePath("Favor.txt"), "0,\"Zeta\"\r\n4,\"Mine\"\r\n");
    WriteFileAtomic(FilePath("Favor4.txt"), ListFileText(lines));
    store->SaveSetting("File", "Favorite", "0");  // "Mine" sorts first here
    frame->Move(0, 0, 9000, 7000);  // within the offscreen screen, as a frame on a desktop
    chart = Open("d", 300);
    ASSERT_NE(chart, nullptr);
    RunUntilIdle();
  }
  void TearDown() override {
    SetBrokerWindowOpenFlag(false);
    BrokerWindow::Destroy();
    Chart::showNextFavorite = nullptr;
    ChartWindowTest::TearDown();
  }
  std::string FilePath(const std::string& name) const { return (fs::path(tempFolder) / name).string(); }
  std::string Security(int k) const { return Trim(rows[static_cast<size_t>(k)][kColSecurity]); }

  // The chart shows row k: its security and file, and the bars its own load of that file gives.
  void ExpectChartShows(int k) {
    ASSERT_TRUE(IsOpenChart(chart));
    const PPV& ppv = chart->core().ppv;
    EXPECT_EQ(Trim(ppv[PPVSecurity].Text()), Security(k));
    EXPECT_EQ(ppv[PPVFilename].Text(), rows[static_cast<size_t>(k)][kColFilename]);
    testing_support::ExpectChartHoldsItsFilesBars(*chart);
  }

  std::vector<GridRow> rows;
  Chart* chart = nullptr;
};

TEST_F(NextFavoriteTest, ThePlusKeyShowsTheFolderAndEnterReloadsTheChartWithTheChosenEntry) {
  store->SaveSetting("File", "FavoriteListIndex", "0");
  int shownIndex = -1;
  SetModalHook([&](Form& f) {
    EXPECT_EQ(f.Caption(), "Next Favorite");
    auto& folders = *f.FindAs<ComboBox>("CMOFavorites");
    EXPECT_EQ(folders.ListCount(), 2);
    EXPECT_EQ(folders.List(0), "Mine");
    ListBox& list = *f.FindAs<ListBox>("List1");
    EXPECT_EQ(list.ListCount(), 3);
    shownIndex = list.ListIndex();
    list.SendKey(187);  // "+" on the list moves the selection down
    list.SendKey(vbKeyReturn);
  });
  chart->form().SendKey(vbKeyAdd);  // the chart raises the saved index, then shows the window
  RunUntilIdle();
  EXPECT_TRUE(reports.empty()) << reports.front();
  EXPECT_EQ(shownIndex, 1);
  ExpectChartShows(2);
  EXPECT_EQ(store->GetSetting("File", "FavoriteListIndex", ""), "2");
  EXPECT_EQ(store->GetSetting("File", "Favorite", ""), "0");
}

// The button clicked while the chart draws, handled at a pane's yield: the modal window opens
// once that drawing step is over, the chart draws on behind it, and Enter there reloads it.
TEST_F(NextFavoriteTest, OpenedAtAYieldTheWindowLetsTheChartFinishDrawingBehindIt) {
  store->SaveSetting("File", "FavoriteListIndex", "1");
  bool shown = false, stageBelow = false, drawnBehind = false;
  SetModalHook([&](Form& f) {
    shown = true;
    stageBelow = chart->core().StageUnderWay();
    // The user takes a moment; the chart finishes its drawing meanwhile.
    RunUntil([&] { return !chart->ChartBusy(); }, 2000);
    drawnBehind = !chart->ChartBusy();
    f.FindAs<ListBox>("List1")->SendKey(vbKeyReturn);
  });
  chart->Form_Resize();
  chart->stageLog.clear();
  bool clicked = false;
  onDoEvents = [&] {
    if (clicked || chart->stageLog.empty() || chart->stageLog.back() != "Pane2" || !chart->core().StageUnderWay()) return;
    clicked = true;
    chart->BTBar(5).SendClick();
  };
  RunUntil([&] { return shown; }, 20000);
  onDoEvents = nullptr;
  RunUntilIdle();
  ASSERT_TRUE(clicked);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(stageBelow) << "the window opened in the middle of the chart's drawing";
  EXPECT_TRUE(drawnBehind) << "the chart stayed half drawn behind the window";
  ExpectChartShows(1);
  EXPECT_FALSE(chart->ChartBusy());
  EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(NextFavoriteTest, TheChartsPlusKeyThenEnterStepsThroughTheFolder) {
  // The chart raises the index before showing; one beyond the list starts again at the top.
  const struct {
    const char* saved;
    int loads;
  } kCases[] = {{"-1", 0}, {"1", 2}, {"2", 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.saved);
    store->SaveSetting("File", "FavoriteListIndex", c.saved);
    SetModalHook([](Form& f) { f.FindAs<ListBox>("List1")->SendKey(vbKeyReturn); });
    chart->form().SendKey(vbKeyAdd);
    RunUntilIdle();
    EXPECT_TRUE(reports.empty()) << reports.front();
    ExpectChartShows(c.loads);
  }
  // The saved default of 1500 twips was too narrow for the window's boxes: it grew to fit.
  EXPECT_GE(ValOrZero(store->GetSetting("CHTProperties", "NextFavoriteWindowWidth", "")), 2724);
}

// Placed at a chart's lower right corner, the window grows from the saved default to fit its
// boxes; near the screen's edge it keeps them whole and stays on the screen, frame and all.
TEST_F(NextFavoriteTest, TheWindowFitsItsBoxesAndStaysOnTheScreen) {
  const struct {
    const char* name;
    double left, top;
    bool designSize;  // away from the edges the whole design size fits
  } kCases[] = {{"middle", 1000, 1000, true}, {"edge", ScreenWidth() - 600, ScreenHeight() - 900, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    double left = -1, top = -1, width = 0, height = 0, combo = 0, comboNeeds = 0;
    SetModalHook([&](Form& f) {
      left = f.Left(), top = f.Top(), width = f.Width(), height = f.Height();
      combo = f.FindAs<ComboBox>("CMOFavorites")->Width();
      comboNeeds = f.FindAs<ComboBox>("CMOFavorites")->ContentWidth();
      f.Unload();
    });
    ShowNextFavorite(frame.get(), c.left, c.top, NextFavoriteWindowWidth(), NextFavoriteWindowHeight());
    if (c.designSize) {
      EXPECT_GE(width, 2724);
      EXPECT_GE(height, 2520);
    }
    EXPECT_GE(left, 0);
    EXPECT_GE(top, 0);
    EXPECT_LE(left + width, ScreenWidth());
    EXPECT_LE(top + height, ScreenHeight());
    EXPECT_GE(combo, comboNeeds);
  }
}

TEST_F(NextFavoriteTest, ReloadEmptiesAnOpenBrokerWindowAndMovesRewriteTheFile) {
  SetBrokerWindowOpenFlag(true);
  BrokerWindow::Get().SetText("old orders");
  BrokerWindow::Get().SetCaption("Combined Suggested Broker Instructions");
  store->SaveSetting("File", "FavoriteListIndex", "0");
  SetModalHook([&](Form& f) {
    ListBox& list = *f.FindAs<ListBox>("List1");
    EXPECT_EQ(list.ListIndex(), 1);
    f.FindMenu("MnuMoveUp")->Click();
    EXPECT_EQ(list.List(0), Security(1));
    EXPECT_EQ(list.ListIndex(), 0);
    EXPECT_EQ(store->GetSetting("File", "FavoriteListIndex", ""), "0");
    list.SendDblClick();
  });
  chart->form().SendKey(vbKeyAdd);
  RunUntilIdle();
  EXPECT_TRUE(reports.empty()) << reports.front();
  ExpectChartShows(1);
  EXPECT_EQ(BrokerWindow::Get().Text(), "");
  EXPECT_EQ(BrokerWindow::Get().Caption(), "Suggested Broker Instructions");
  // Sorted, each entry still loads the security it shows.
  std::vector<std::string> order;
  SetModalHook([&](Form& f) {
    f.FindMenu("mnuSortD")->Click();
    ListBox& list = *f.FindAs<ListBox>("List1");
    for (int k = 0; k < list.ListCount(); ++k) order.push_back(list.List(k));
    list.SetListIndex(2);
    list.SendDblClick();
  });
  chart->form().SendKey(vbKeyAdd);
  RunUntilIdle();
  EXPECT_TRUE(reports.empty()) << reports.front();
  ASSERT_EQ(order.size(), 3u);
  EXPECT_TRUE(std::is_sorted(order.rbegin(), order.rend())) << order[0] << " " << order[2];
  int shown = -1;
  for (int k = 0; k < 3; ++k)
    if (Security(k) == Trim(order[2])) shown = k;
  ASSERT_GE(shown, 0);
  ExpectChartShows(shown);
}

// A folder file with a line the reading refuses (a field longer than any security needs):
// the window says so, lists the other entries, each still loading its own security, and
// neither moves nor sorts the file's lines, which would no longer match the list.
TEST_F(NextFavoriteTest, AFolderWithARefusedLineIsShownButNeverReordered) {
  std::vector<std::string> lines;
  for (const GridRow& row : rows) lines.push_back(FormatListLine(row));
  lines.insert(lines.begin() + 1, "\"" + std::string(kMaxListFieldBytes + 1, 'N') + "\"" + lines[0].substr(lines[0].find(',')));
  const std::string text = ListFileText(lines);
  ASSERT_TRUE(WriteFileAtomic(FilePath("Favor4.txt"), text));
  std::vector<std::string> messages;
  AppServices().msgBox = [&](const std::string& prompt, int, const std::string&) {
    messages.push_back(prompt);
    return vbOK;
  };
  store->SaveSetting("File", "FavoriteListIndex", "1");
  std::vector<std::string> listed;
  SetModalHook([&](Form& f) {
    ListBox& list = *f.FindAs<ListBox>("List1");
    for (int k = 0; k < list.ListCount(); ++k) listed.push_back(list.List(k));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("holds 1 entry with a field longer than 4,096 characters (at line 2)"),
              std::string::npos);
    f.FindMenu("MnuMoveUp")->Click();
    f.FindMenu("mnuSortD")->Click();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[1].rfind("The favorites folder file " + FilePath("Favor4.txt") + " was not read whole", 0), 0u);
    EXPECT_EQ(messages[2], messages[1]);
    list.SetListIndex(2);
    list.SendDblClick();
  });
  chart->form().SendKey(vbKeyAdd);
  RunUntilIdle();
  EXPECT_TRUE(reports.empty()) << reports.front();
  EXPECT_EQ(listed, (std::vector<std::string>{Security(0), Security(1), Security(2)}));
  EXPECT_TRUE(*ReadFileText(FilePath("Favor4.txt")) == text);
  ExpectChartShows(2);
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
