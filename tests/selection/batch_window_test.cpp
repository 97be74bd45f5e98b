// "&Print", "&Summary" and the Next Favorite window under the offscreen platform, with
// recording chart operations and the real broker window.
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
#include "selection/window/batch_runs.h"
#include "selection/window/load_window.h"
#include "selection/window/next_favorite.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace vantaro::testing {
namespace {

class BatchWindowTest : public SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    SetSettings(std::make_unique<MemorySettingsStore>());
    LoadRoutines::LoadAbort = false;
    fs::create_directories(dir_ / "Samples");
    for (const auto& e : fs::directory_iterator(VANTARO_SOURCE_SHARE "/Samples"))
      fs::copy_file(e.path(), dir_ / "Samples" / e.path().filename());
    auto& n = LoadWindowNeighbours();
    n = LoadWindowLinks{};
    n.openChartCount = [this] { return static_cast<int>(charts_.size()); };
    n.today = [] { return DateSerial(2026, 12, 21); };
    n.createNewChart = [this](PPV& request, PriceSeries&) {
      charts_.push_back(request[PPVSecurity].Text());
      log_.push_back("open " + charts_.back());
      if (duringChart_) duringChart_();
    };
    InstallBatchRuns();
    auto& b = BatchRunNeighbours();
    b.activeChart = [this]() -> const void* { return charts_.empty() ? nullptr : &charts_.back(); };
    b.sysPrintDLG = [this] { log_.push_back("dialog " + Active()); };
    b.sysZQPrint = [this] { log_.push_back("print " + Active()); };
    b.closeActiveChart = [this] {
      Active();
      log_.push_back("close");
      charts_.pop_back();
    };
    b.launchInitBrokerWindow = [] {
      BrokerWindow::Get().SetVisible(true);
      SetBrokerWindowOpenFlag(true);
    };
    b.getCurrentBrokerWindow = [this] { BrokerWindow::Get().SetText("Orders for " + Active()); };
    frame_ = std::make_unique<Form>("Main");
    frame_->Show();
  }
  void TearDown() override {
    LoadWindow::Destroy();
    BrokerWindow::Destroy();
    frame_.reset();
    LoadWindowNeighbours() = LoadWindowLinks{};
    BatchRunNeighbours() = BatchRunLinks{};
    NextFavoriteNeighbours() = NextFavoriteLinks{};
    SetModalHook({});
    SelectionTest::TearDown();
  }
  std::string Active() {
    if (charts_.empty()) throw VbError(91);
    return charts_.back();
  }
  LoadWindow& ShowWindow() {
    ShowLoadWindow(*frame_);
    return LoadWindow::Instance();
  }
  Grid& Grid1() { return *LoadWindow::Instance().form().FindAs<Grid>("Grid1"); }
  CommandButton& Button(const std::string& name) {
    return *LoadWindow::Instance().form().FindAs<CommandButton>(name);
  }
  void ClickRow(int row, int shift = 0) {
    Grid1().SetRow(row);
    Grid1().SendMouseDown(vbLeftButton, shift, 300, 400);
    Grid1().SendMouseUp(vbLeftButton, shift, 300, 400);
  }
  std::string Security(int row) { return Trim(LoadWindow::Instance().Rows().Row(row)[kColSecurity]); }

  std::unique_ptr<Form> frame_;
  std::vector<std::string> charts_, log_;
  std::function<void()> duringChart_;
};

TEST_F(BatchWindowTest, PrintOpensPrintsAndClosesEachHighlightedSecurityInTurn) {
  LoadWindow& w = ShowWindow();
  EXPECT_TRUE(Button("BtnExtra1").Enabled());
  EXPECT_EQ(Button("BtnExtra1").Caption(), "&Print");
  EXPECT_EQ(Button("BtnExtra2").ToolTipText(), " Combine All Broker Instructions for Highlighted Securities ");
  ASSERT_GE(w.Rows().RowCount(), 3);
  ClickRow(1);
  ClickRow(3, vbCtrlMask);
  const std::string a = Security(1), c = Security(3);
  Button("BtnExtra1").SendClick();
  EXPECT_EQ(log_, (std::vector<std::string>{"open " + a, "dialog " + a, "close", "open " + c, "print " + c, "close"}));
  EXPECT_TRUE(charts_.empty());
  ASSERT_FALSE(shown_.empty());
  EXPECT_EQ(shown_.back().prompt, "The 2 selected securites have been printed.");
  EXPECT_EQ(shown_.back().title, "Printing Complete");
  EXPECT_TRUE(LoadWindowShown());  // the Open window stays open and usable
  EXPECT_TRUE(Grid1().Enabled());
  EXPECT_TRUE(Button("BtnExtra1").Enabled());
  EXPECT_EQ(Grid1().Col(), kColS);
  EXPECT_EQ(Grid1().Row(), w.Rows().RowCount());
}

TEST_F(BatchWindowTest, DonePressedDuringARunStopsItAfterThatRowAndClosesTheWindow) {
  ShowWindow();
  ClickRow(1);
  ClickRow(3, vbShiftMask);
  duringChart_ = [this] {
    duringChart_ = nullptr;
    Button("BtnExit").SendClick();
  };
  Button("BtnExtra1").SendClick();
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "close"), 1);
  EXPECT_EQ(shown_.back().prompt, "The selected security has been printed.");
  EXPECT_FALSE(LoadWindowShown());
}

TEST_F(BatchWindowTest, SummaryShowsTheCombinedInstructionsNewestFirst) {
  charts_ = {"Older chart"};
  ShowWindow();
  ClickRow(1);
  ClickRow(2, vbCtrlMask);
  const std::string a = Security(1), b = Security(2);
  Button("BtnExtra2").SendClick();
  EXPECT_TRUE(charts_.empty());
  EXPECT_EQ(log_.front(), "close");  // the chart open before the run
  BrokerWindow& bw = BrokerWindow::Get();
  EXPECT_TRUE(bw.Visible());
  EXPECT_EQ(bw.Caption(), "Combined Suggested Broker Instructions");
  const std::string text = bw.Text();
  ASSERT_NE(text.find("Orders for " + b), std::string::npos);
  EXPECT_LT(text.find("Orders for " + b), text.find("Orders for " + a));
  EXPECT_TRUE(FileExists(Path("brokertext.rtf")));
  EXPECT_TRUE(FileExists(Path("brokertext2.rtf")));
  EXPECT_TRUE(BrokerWindowOpenFlag());
  EXPECT_EQ(shown_.back().prompt, "The 2 selected securites have been processed.");
  EXPECT_FALSE(LoadWindowShown());
}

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
  EXPECT_EQ(Settings().GetSetting("CHTProperties", "NextFavoriteWindowWidth", ""), "1500");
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
