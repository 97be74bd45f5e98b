// The whole program, started from its own main, on a program folder that cannot be written
// (read-only, or on a full disk). A test playing the user starts it, opens the Open window
// from the tool bar, opens a security as a chart and prints it with the tool bar's Print to
// "Vantaro PDF", answering every message as it comes. The user hears, in plain words, that
// the folder cannot be written, once, and that the page could not be printed into its
// "Printed" folder, and never gets the unexpected-error report.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/chart_registry.h"
#include "chart/chart_window.h"
#include "common/app_folder.h"
#include "common/full_disk.h"
#include "common/vb.h"
#include "platform/controls.h"
#include "platform/more_controls.h"
#include "platform/window.h"
#include "shell/main_frame.h"

int VantaroMain(int argc, char** argv);  // app/main.cpp

namespace vantaro {
namespace {

namespace fs = std::filesystem;

// What the user saw, and the steps of the walk.
struct Walk {
  std::vector<std::string> messages;  // message boxes, in order
  std::vector<std::string> reports;   // unexpected-error windows
  int step = 0;
  int ticks = 0, stepTicks = 0;
  bool summary = false;  // the walk presses "&Summary" over two rows in place of "&Open" and Print

  // Goes on to the next step with `action`, run from the event loop: the user's clicks open
  // windows and wait inside their handlers, and the watch must go on ticking meanwhile.
  void Next(std::function<void()> action = {}) {
    ++step;
    stepTicks = 0;
    if (action) QTimer::singleShot(0, std::move(action));
  }

  // Answers the message box or error window on top, as a user reading it would.
  bool AnswerWhatIsOpen() {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      messages.push_back(box->text().toStdString());
      QAbstractButton* b = box->defaultButton();
      if (!b) b = box->buttons().value(0);
      if (b) b->click();
      return true;
    }
    Form* error = FindForm("z_Error");
    if (error && error->Visible()) {
      reports.push_back(error->FindAs<TextBox>("ErrMsg")->Text());
      error->FindAs<CommandButton>("Btn")->SendClick();
      return true;
    }
    return false;
  }

  void Tick() {
    ++ticks;
    ++stepTicks;

    if (AnswerWhatIsOpen()) return;
    shell::MainFrame* frame = shell::MainFrame::IfLoaded();
    Form* splash = FindForm("frmSplash");
    switch (step) {
      case 0:  // the frame is up and the splash gone
        if (frame && frame->form().Visible() && !(splash && splash->Visible()) && stepTicks > 10) {
          Next([frame] { frame->form().Find("ToolBarButtons", 1)->SendClick(); });  // " Open "
        }
        break;
      case 1: {  // the Open window lists the Samples: highlight one and press "&Open"
        Form* open = FindForm("LoadWindow");
        if (!open || !open->Visible() || stepTicks < 10) break;
        Grid* grid = open->FindAs<Grid>("Grid1");
        for (int r = 1; r < grid->Rows(); ++r)
          if (grid->TextMatrix(r, 0).rfind("Arcadia Motors", 0) == 0) {  // names are padded
            Next([this, open, grid, r] {
              grid->SetRow(r);
              grid->SendMouseDown(vbLeftButton, 0, 300, 400);
              grid->SendMouseUp(vbLeftButton, 0, 300, 400);
              if (!summary) {
                open->FindAs<CommandButton>("BtnOpen")->SendClick();
                return;
              }
              grid->SetRow(r + 1 < grid->Rows() ? r + 1 : r);
              grid->SendMouseDown(vbLeftButton, vbShiftMask, 300, 400);
              grid->SendMouseUp(vbLeftButton, vbShiftMask, 300, 400);
              open->FindAs<CommandButton>("BtnExtra2")->SendClick();
            });
            break;
          }
        break;
      }
      case 2:  // the chart has drawn: print it from the frame's tool bar
        if (summary) {
          if (stepTicks > 150) Next();  // the summary has run and said what it says
          break;
        }
        if (Chart* c = ActiveChart(); c && !c->ChartBusy() && stepTicks > 10) {
          Next([frame] { frame->form().Find("ToolBarButtons", 2)->SendClick(); });  // " Print "
        }
        break;
      case 3:  // a while for what the print says, then the program ends
        if (stepTicks > 50) {
          Next();
          QCoreApplication::exit(0);
        }
        break;
    }
    if (ticks > 6000) QCoreApplication::exit(2);  // two minutes: never hang the suite
  }
};

Walk* gWalk = nullptr;

// The user's eyes and hands start with the application object, before its first message.
void StartWatching() {
  if (!gWalk) return;
  auto* poll = new QTimer(QCoreApplication::instance());
  QObject::connect(poll, &QTimer::timeout, [] { gWalk->Tick(); });
  poll->start(20);
}
Q_COREAPP_STARTUP_FUNCTION(StartWatching)

// The program runs once in a process: ctest gives each walk a process of its own.
bool gRan = false;

struct Folders {
  fs::path root, home, config;
};

Folders PrepareFolders(const std::string& tag) {
  Folders f;
  f.root = fs::temp_directory_path() / ("vantaro_walk_" + tag + "_" + std::to_string(::getpid()));
  fs::remove_all(f.root);
  f.home = f.root / "home";
  f.config = f.root / "config";
  fs::create_directories(f.config);
  // A folder seeded by an earlier start, as the user has it.
  EXPECT_TRUE(PrepareAppFolder(f.home.string(), ShippedFileFolders(VANTARO_SOURCE_SHARE)));
  std::ofstream(f.config / "Vantaro.ini") << "[Tips]\nShow Tips at Startup=0\n[Printer]\nDevice=Vantaro PDF\n";
  setenv("VANTARO_HOME", f.home.c_str(), 1);
  setenv("VANTARO_CONFIG", f.config.c_str(), 1);
  setenv("TMPDIR", f.root.c_str(), 1);
  return f;
}

Walk RunProgram(bool summary = false) {
  Walk walk;
  walk.summary = summary;
  gWalk = &walk;
  char name[] = "vantaro";
  char* argv[] = {name, nullptr};
  int argc = 1;
  const int code = VantaroMain(argc, argv);
  gWalk = nullptr;
  EXPECT_EQ(code, 0);
  return walk;
}

void ExpectPlainMessagesNamingTheFolder(const Walk& walk, const fs::path& home) {
  EXPECT_EQ(walk.step, 4) << "the walk stopped at step " << walk.step;
  EXPECT_TRUE(walk.reports.empty()) << walk.reports.front();
  for (const auto& m : walk.messages) EXPECT_EQ(m.find("contact us"), std::string::npos) << m;
  const std::string folder = home.string() + " cannot be written";
  const std::string printed = (home / "Printed").string() + " cannot be written";
  auto count = [&](const std::string& text) {
    return std::count_if(walk.messages.begin(), walk.messages.end(),
                         [&](const std::string& m) { return m.find(text) != std::string::npos; });
  };
  EXPECT_EQ(count(folder), 1) << "the program folder is told of once";
  EXPECT_EQ(count(printed), 1) << "the print names the folder it could not write";
  EXPECT_EQ(count("recently opened list"), 1) << "only in the start-up notice";
}

TEST(ProgramWalk, AReadOnlyProgramFolderIsToldInPlainWords) {
  if (gRan) GTEST_SKIP() << "the program runs once a process";
  gRan = true;
  const Folders f = PrepareFolders("ro");
  // Root writes through permission bits, so for root the folder is a read-only mount of
  // itself, in a mount namespace of this process only; anyone else has its write bits taken.
  const bool root = ::geteuid() == 0;
  if (root) {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount(f.home.c_str(), f.home.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(nullptr, f.home.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
      GTEST_SKIP() << "no read-only mount can be made here; the full-disk walk covers the same messages";
  } else {
    fs::permissions(f.home, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
  ASSERT_FALSE(FolderWritable(f.home.string()));
  const Walk walk = RunProgram();
  ExpectPlainMessagesNamingTheFolder(walk, f.home);
  if (root)
    ::umount(f.home.c_str());
  else
    fs::permissions(f.home, fs::perms::owner_write, fs::perm_options::add);
  fs::remove_all(f.root);
}

TEST(ProgramWalk, AProgramFolderOnAFullDiskIsToldInPlainWords) {
  if (gRan) GTEST_SKIP() << "the program runs once a process";
  gRan = true;
  const Folders f = PrepareFolders("full");
  Walk walk;
  {
    // No file of the process grows past a few bytes, the settings file included.
    const testing::FullDisk full;
    walk = RunProgram();
  }
  ExpectPlainMessagesNamingTheFolder(walk, f.home);
  fs::remove_all(f.root);
}

// A summary whose combined file cannot be written (a folder in its place) says so once, naming
// the file, and no other write is blamed: the settings file was written.
TEST(ProgramWalk, ASummaryThatCannotWriteItsFileNamesIt) {
  if (gRan) GTEST_SKIP() << "the program runs once a process";
  gRan = true;
  const Folders f = PrepareFolders("summary");
  fs::create_directories(f.home / "brokertext.rtf");
  const Walk walk = RunProgram(true);
  EXPECT_EQ(walk.step, 4) << "the walk stopped at step " << walk.step;
  EXPECT_TRUE(walk.reports.empty()) << walk.reports.front();
  const std::string told = (f.home / "brokertext.rtf").string() + " could not be written";
  EXPECT_EQ(std::count_if(walk.messages.begin(), walk.messages.end(),
                          [&](const std::string& m) { return m.find(told) != std::string::npos; }),
            1);
  for (const auto& m : walk.messages) EXPECT_EQ(m.find("settings could not be saved"), std::string::npos) << m;
  fs::remove_all(f.root);
}

}  // namespace
}  // namespace vantaro
