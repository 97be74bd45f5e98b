// The Next Favorite window under the offscreen platform, with the real broker window. (The
// batch runs are tested over real charts in batch_charts_test.cpp.)
#include <gtest/gtest.h>

#include <filesystem>

#include "common/files.h"
#include "common/settings.h"
#include "common/vb.h"
#include "data/load_routines.h"
#include "engine/broker/broker_window.h"
#include "engine/broker/tool_window_host.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/more_controls.h"
#include "selection/window/load_window.h"
#include "selection/window/next_favorite.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace vantaro::testing {
namespace {

class NextFavoriteTest : public SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    SetSettings(std::make_unique<MemorySettingsStore>());
    WriteFileAtomic(Path("Favor.txt"), "0,\"Zeta\"\r\n4,\"Mine\"\r\n");
    std::vector<std::string> lines;
    for (const char* n : {"A", "B", "C"}) lines.push_back(FormatListLine(MakeRow(n)));
    WriteFileAtomic(Path("Favor4.txt"), ListFileText(lines));
    Settings().SaveSetting("File", "Favorite", "0");  // "Mine" sorts first here
    NextFavoriteNeighbours().loadOver = [this](const PPV& p) { loaded_.push_back(p[PPVSecurity].Text()); };
  }
  void TearDown() override {
    NextFavoriteNeighbours() = NextFavoriteLinks{};
    SetModalHook({});
    SetBrokerWindowOpenFlag(false);
    BrokerWindow::Destroy();
    SelectionTest::TearDown();
  }
  std::vector<std::string> loaded_;
};

TEST_F(NextFavoriteTest, ListsTheFolderAndReloadsTheNextEntry) {
  Settings().SaveSetting("File", "FavoriteListIndex", "0");
  NextFavorite w;
  w.Form_Load();
  EXPECT_EQ(w.form().Caption(), "Next Favorite");
  ASSERT_EQ(w.CMOFavorites().ListCount(), 2);
  EXPECT_EQ(w.CMOFavorites().List(0), "Mine");
  EXPECT_EQ(w.FolderFile(), Path("Favor4.txt"));
  ASSERT_EQ(w.List1().ListCount(), 3);
  EXPECT_EQ(w.List1().ListIndex(), 0);
  int key = 187;  // "+": the selection moves down
  w.List1_KeyDown(key, 0);
  EXPECT_EQ(key, 40);
  w.List1().SetListIndex(1);
  int enter = 13;
  w.List1_KeyPress(enter);
  EXPECT_EQ(loaded_, std::vector<std::string>{"B"});
  EXPECT_EQ(Settings().GetSetting("File", "FavoriteListIndex", ""), "1");
  EXPECT_EQ(Settings().GetSetting("File", "Favorite", ""), "0");
}

TEST_F(NextFavoriteTest, TheChartsPlusKeyThenEnterStepsThroughTheFolder) {
  // The chart raises the index before showing; one beyond the list starts again at the top.
  const struct {
    const char* saved;
    const char* loads;
  } kCases[] = {{"-1", "A"}, {"2", "C"}, {"3", "A"}};
  for (const auto& c : kCases) {
    Settings().SaveSetting("File", "FavoriteListIndex", c.saved);
    SetModalHook([](Form& f) { f.FindAs<ListBox>("List1")->SendKey(vbKeyReturn); });
    loaded_.clear();
    ShowNextFavorite(nullptr, 0, 0, NextFavoriteWindowWidth(), NextFavoriteWindowHeight());
    EXPECT_EQ(loaded_, std::vector<std::string>{c.loads}) << c.saved;
  }
  // The saved default of 1500 twips was too narrow for the window's boxes: it grew to fit.
  EXPECT_GE(ValOrZero(Settings().GetSetting("CHTProperties", "NextFavoriteWindowWidth", "")), 2724);
}

// Placed at a chart's lower right corner near the screen's edge, the window keeps its boxes
// whole and stays on the screen.
TEST_F(NextFavoriteTest, TheWindowFitsItsBoxesAndStaysOnTheScreen) {
  double left = -1, top = -1, width = 0, height = 0, combo = 0, comboNeeds = 0;
  SetModalHook([&](Form& f) {
    left = f.Left(), top = f.Top(), width = f.Width(), height = f.Height();
    combo = f.FindAs<ComboBox>("CMOFavorites")->Width();
    comboNeeds = f.FindAs<ComboBox>("CMOFavorites")->ContentWidth();
    f.Unload();
  });
  ShowNextFavorite(nullptr, ScreenWidth() - 600, ScreenHeight() - 900, NextFavoriteWindowWidth(), NextFavoriteWindowHeight());
  EXPECT_GE(width, 2724);
  EXPECT_GE(height, 2520);
  EXPECT_GE(left, 0);
  EXPECT_GE(top, 0);
  EXPECT_LE(left + width, ScreenWidth());
  EXPECT_LE(top + height, ScreenHeight());
  EXPECT_GE(combo, comboNeeds);
}

TEST_F(NextFavoriteTest, ReloadEmptiesAnOpenBrokerWindowAndMovesRewriteTheFile) {
  SetBrokerWindowOpenFlag(true);
  BrokerWindow::Get().SetText("old orders");
  BrokerWindow::Get().SetCaption("Combined Suggested Broker Instructions");
  {
    NextFavorite w;
    w.Form_Load();
    w.List1().SetListIndex(1);
    w.MnuMoveUp_Click();
    EXPECT_EQ(w.List1().List(0), "B");
    EXPECT_EQ(w.List1().ListIndex(), 0);
    EXPECT_EQ(Settings().GetSetting("File", "FavoriteListIndex", ""), "0");
    w.List1_DblClick();
    EXPECT_EQ(loaded_, std::vector<std::string>{"B"});
  }
  EXPECT_EQ(BrokerWindow::Get().Text(), "");
  EXPECT_EQ(BrokerWindow::Get().Caption(), "Suggested Broker Instructions");
  NextFavorite again;
  again.Form_Load();
  again.mnuSortD_Click();
  EXPECT_EQ(again.List1().List(0), "C");
  again.List1().SetListIndex(2);
  again.List1_DblClick();
  EXPECT_EQ(loaded_.back(), "A");  // each entry still loads the security it shows
}

}  // namespace
}  // namespace vantaro::testing

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  vantaro::Application app(argc, argv);
  vantaro::InstallQtServices();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
