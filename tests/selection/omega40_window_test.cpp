// The Open window listing an Omega DataManager 4.0 folder through the reader program, as the
// program installs it: the fake reader program stands as "Pelloran.exe" in the program's
// folder and runs in a process of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/files.h"
#include "common/settings.h"
#include "common/vb.h"
#include "data/load_routines.h"
#include "data/pelloran_process.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/window.h"
#include "selection/window/load_window.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace vantaro::testing {
namespace {

// Builds one fixed-width master record. The name fills columns 0 to 30 and the symbol 31 to 46, so
// an eight-character first date stands at 47 to 54 and the last date starts at 57. resize() pads a
// short field with blanks and cuts a long one, which keeps the later columns in place.
std::string MasterLine(const std::string& name, const std::string& symbol, const std::string& first,
                       const std::string& last) {
  std::string line = name;
  line.resize(31, ' ');
  std::string sym = symbol;
  sym.resize(16, ' ');
  return line + sym + first + "  " + last;
}

class Omega40WindowTest : public SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    // A new in-memory store for each test: no version answer carries over from another test, and
    // DirPath below has to be saved after this line.
    SetSettings(std::make_unique<MemorySettingsStore>());
    fs::copy_file(VANTARO_FAKE_PELLORAN, dir_ / "Pelloran.exe");
    InstallReaderProgram([this](const std::string& text) { panel2_.push_back(text); });
    db_ = dir_ / "omega";
    fs::create_directories(db_);
    std::ofstream(db_ / "Master.Omg") << "";
    std::ofstream(db_ / "master.src", std::ios::binary)
        << MasterLine("Alpha Corp", "ALP", "01/02/90", "12/31/98") << "\n"
        << MasterLine("Beta Inc", "BET", "03/01/95", "06/30/99") << "\n";
    Settings().SaveSetting("File", "DirPath", db_.string());
    LoadWindowNeighbours() = LoadWindowLinks{};
    frame_ = std::make_unique<Form>("Main");
    frame_->Show();
  }
  // The hook goes first because it refers to locals of the finished test body. The window goes
  // before the frame it was shown over. ODMVersion is static, so it is set back to 0 and the next
  // test starts without a known version.
  void TearDown() override {
    SetModalHook({});
    LoadWindow::Destroy();
    frame_.reset();
    SetReaderProgram(nullptr);
    LoadRoutines::ODMVersion = 0;
    SelectionTest::TearDown();
  }
  LoadWindow& ShowWindow() {
    ShowLoadWindow(*frame_);
    return LoadWindow::Instance();
  }

  fs::path db_;
  std::unique_ptr<Form> frame_;
  std::vector<std::string> panel2_;  // the frame's status panel 2
};

// Rows count from 1. The saved version "40" spares the question, and "06/30/99" in the master file
// comes out as "30-Jun-1999". The fixture writes no args.txt, so finding it shows that the reader
// program ran.
TEST_F(Omega40WindowTest, TheFolderListsThroughTheReaderProgram) {
  Settings().SaveSetting("File", "ODM Version", "40");
  LoadWindow& w = ShowWindow();
  ASSERT_EQ(w.Rows().RowCount(), 2) << (shown_.empty() ? "" : shown_[0].prompt);
  EXPECT_EQ(Trim(w.Rows().Row(1)[kColSecurity]), "Alpha Corp");
  EXPECT_EQ(Trim(w.Rows().Row(2)[kColSymbol]), "BET");
  EXPECT_EQ(w.Rows().Row(2)[kColEndDate], "30-Jun-1999");
  EXPECT_EQ(w.Rows().Row(1)[kColFormat], "OD40");
  EXPECT_TRUE(shown_.empty());
  EXPECT_TRUE(reports_.empty());
  EXPECT_TRUE(FileExists(Path("args.txt")));
}

TEST_F(Omega40WindowTest, TheWaitForTheEntryCountShowsInTheFramesPanelTwo) {
  Settings().SaveSetting("File", "ODM Version", "40");
  // An empty marker file beside the master files; this test differs from the listing test by it,
  // and the list then stays empty without a message.
  std::ofstream(db_ / "nocount") << "";
  LoadWindow& w = ShowWindow();
  EXPECT_EQ(w.Rows().RowCount(), 0);
  EXPECT_EQ(panel2_, std::vector<std::string>{"1"});  // one poll, then "Finished" without a count
  EXPECT_TRUE(shown_.empty());
}

// The version question comes with the default pointer, and its answer is kept.
TEST_F(Omega40WindowTest, TheVersionQuestionShowsTheDefaultPointerAndTheAnswerLists) {
  // With the hourglass set beforehand, a default pointer inside the hook must come from the code
  // that asks. The -1 shows up as a failure if no question appears at all.
  SetScreenMousePointer(vbHourglass);
  int pointer = -1;
  SetModalHook([&](Form& f) {
    pointer = ScreenMousePointer();
    f.FindAs<OptionButton>("Opt", 1)->SetValue(true);
    f.FindAs<CommandButton>("BtnOK")->SendClick();
  });
  LoadWindow& w = ShowWindow();
  SetScreenMousePointer(vbDefault);
  EXPECT_EQ(pointer, vbDefault);
  EXPECT_EQ(Settings().GetSetting("File", "ODM Version", ""), "40");
  EXPECT_EQ(w.Rows().RowCount(), 2);
}

}  // namespace
}  // namespace vantaro::testing

int main(int argc, char** argv) {
  // The final 0 keeps a platform already chosen in the environment. The variable has to be set
  // before Application is constructed, as Qt reads it at start.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  vantaro::Application app(argc, argv);
  vantaro::InstallQtServices();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
