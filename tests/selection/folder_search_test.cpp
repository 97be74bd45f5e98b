#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "common/vb_error.h"
#include "selection/folder_search.h"
#include "test_support.h"

using namespace vantaro;
namespace fs = std::filesystem;

namespace {

class Recorder : public FolderSearchHooks {
 public:
  explicit Recorder(std::string root) : root_(std::move(root)) {}
  std::vector<std::string> found;
  std::function<void(const std::string&)> onFound;
  std::function<void()> onEvents;
  int events = 0;
  void DoEvents() override {
    ++events;
    if (onEvents) onEvents();
  }
  void FolderFound(const std::string& sub) override {
    found.push_back(sub.substr(root_.size()));
    if (onFound) onFound(sub.substr(root_.size()));
  }

 private:
  std::string root_;
};

class Search : public vantaro::testing::SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    root_ = (dir_ / "data").string();
    for (const char* d : {"data/b", "data/A/x", "data/A/y/deep", "data/c"}) fs::create_directories(dir_ / d);
    std::ofstream((dir_ / "data" / "MASTER").string()) << "x";  // files are not folders
  }
  std::string root_;
};

}  // namespace

TEST_F(Search, DepthFirstEachLevelInNameOrderTheStartFolderNotListed) {
  Recorder rec(root_);
  SearchControl control;
  GetAllFiles(root_, control, rec);
  EXPECT_EQ(rec.found, (std::vector<std::string>{"/A", "/A/x", "/A/y", "/A/y/deep", "/b", "/c"}));
  EXPECT_GT(rec.events, 0);
  // A folder without sub-folders finds nothing, even with data files in it.
  Recorder leaf(root_);
  GetAllFiles(root_ + "/c/", control, leaf);
  EXPECT_TRUE(leaf.found.empty());
}

// A link to a folder is searched as the folder it leads to, where it stands; a link back to a
// folder on the way down is left out, as the search would never end.
TEST_F(Search, LinksToFoldersAreSearchedUnlessTheyLoop) {
  fs::create_directory_symlink(root_, dir_ / "data/A/x/loop");           // back to the top
  fs::create_directory_symlink(dir_ / "data/A", dir_ / "data/A/y/up");  // back to a folder above
  fs::create_directory_symlink(dir_ / "data/A", dir_ / "data/b/alias");  // beside: no loop
  fs::create_directory_symlink(dir_ / "data/nowhere", dir_ / "data/c/broken");
  Recorder rec(root_);
  SearchControl control;
  GetAllFiles(root_, control, rec);
  EXPECT_EQ(rec.found, (std::vector<std::string>{"/A", "/A/x", "/A/y", "/A/y/deep", "/b", "/b/alias", "/b/alias/x",
                                                 "/b/alias/y", "/b/alias/y/deep", "/c"}));
}

TEST_F(Search, AnAbortStopsAtTheNextCheck) {
  Recorder rec(root_);
  SearchControl control;
  control.running = 1;
  rec.onFound = [&](const std::string& sub) {
    if (sub == "/A/x") control.abort = 1;  // as a press of the search button while events run
  };
  GetAllFiles(root_, control, rec);
  EXPECT_EQ(rec.found, (std::vector<std::string>{"/A", "/A/x"}));
  // Set before the start: nothing is searched.
  Recorder none(root_);
  GetAllFiles(root_, control, none);
  EXPECT_TRUE(none.found.empty());
}

TEST_F(Search, ErrorsEndOneLevelAndTheLevelAboveGoesOn) {
  struct Case {
    int error;
    size_t reports;
  } cases[] = {{kErrFileNotFound, 0}, {kErrInvalidCall, 0}, {kErrOverflow, 0}, {kErrPathFileAccess, 1}};
  for (const auto& c : cases) {
    reports_.clear();
    Recorder rec(root_);
    rec.onFound = [&](const std::string& sub) {
      if (sub == "/A/x") RaiseError(c.error);
    };
    SearchControl control;
    GetAllFiles(root_, control, rec);
    // "/A/y" (same level as the failure) is skipped; "/b" and "/c" above go on.
    EXPECT_EQ(rec.found, (std::vector<std::string>{"/A", "/A/x", "/b", "/c"})) << c.error;
    EXPECT_EQ(reports_.size(), c.reports) << c.error;
    if (c.reports) {
      EXPECT_EQ(reports_[0], "LoadWindow: GetAllFiles #75");
    }
  }
  // A folder that is gone finds nothing and reports nothing.
  reports_.clear();
  Recorder rec(root_);
  SearchControl control;
  GetAllFiles(root_ + "/missing", control, rec);
  EXPECT_TRUE(rec.found.empty());
  EXPECT_TRUE(reports_.empty()) << reports_.front();
}
