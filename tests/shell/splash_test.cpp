/*
 * Drives the splash controller through a fake window and checks the order in which frame, focus,
 * tips and the data object appear. Each test calls Start, which creates the controller and loads
 * it, then moves time with Tick or sends a click or key. Hooks and the global neighbours write
 * into one shared log, so the order of entries is what most checks compare. The close hook calls
 * back into the controller's unload, as a real window would, so the unload's entries follow "close
 * splash". Form_Load is also tested for its start-up checks: second copy, floppy drive, theme
 * picture and the one-time wipe of settings.
 */
#include "shell/core/splash_logic.h"

#include <filesystem>
#include <fstream>

#include "common/files.h"
#include "../common/full_disk.h"
#include "fixtures.h"

namespace vantaro::shell::test {
namespace {

namespace fs = std::filesystem;

// A splash window whose hooks log what the user would see; time moves by Tick().
class SplashTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    folder = fs::temp_directory_path() / ("vantaro_splash_" + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    AppNeighbours().showTipWindow = [this] {
      // The hook stays silent with tips off, so the log holds what the user would see rather than
      // every call made.
      if (tipsOn) log.push_back("tips");
    };
    AppNeighbours().createTC2000Object = [this] {
      log.push_back("create TC2000");
      // The result tells the controller whether the object could be created. With false, a later
      // unload tries again.
      return tc2000Exists;
    };
  }
  void TearDown() override {
    fs::remove_all(folder);
    ShellTest::TearDown();
  }
  SplashHooks Hooks() {
    SplashHooks h;
    h.otherInstanceRunning = [this] { return otherInstance; };
    // A text set by a test replaces the temporary folder, so a drive path such as "a:/vantaro" can
    // be tried without existing.
    h.appFolder = [this] { return folderText.empty() ? folder.string() : folderText; };
    // Only the file name is logged, because the temporary folder differs from test to test and run
    // to run.
    h.loadPicture = [this](const std::string& p) { log.push_back("picture " + fs::path(p).filename().string()); };
    h.setTimerInterval = [this](int ms) { interval = ms; };
    h.enableTimer = [this](bool on) { timerOn = on; };
    h.showFrame = [this] {
      // Showing a frame that is already visible changes nothing for the user, so only the first
      // call is logged.
      if (!frameShown) log.push_back("show frame");
      frameShown = true;
    };
    h.focusSplash = [this] { log.push_back("focus splash"); };
    h.focusFrame = [this] { log.push_back("focus frame"); };
    h.hideSplash = [this] { log.push_back("hide splash"); };
    h.closeSplash = [this] {
      log.push_back("close splash");
      // Runs the unload inside the close call. The hook goes through the splash member, which
      // therefore has to be set before anything can close the window.
      splash->Form_Unload();
    };
    h.setPointers = [this](int p) { log.push_back("pointers " + std::to_string(p)); };
    h.setScreenPointer = [](int) {};
    return h;
  }
  void Start() {
    // Load is a separate step because the hooks use the splash member, which is not yet assigned
    // while the constructor runs. A second Start replaces the earlier controller.
    splash = std::make_unique<SplashController>(Hooks());
    splash->Form_Load();
  }
  // One interval of the running timer passes.
  void Tick() {
    // A stopped timer or one without an interval delivers nothing. A tick already on its way must
    // be sent by calling Timer1_Timer directly.
    if (timerOn && interval > 0) splash->Timer1_Timer();
  }
  fs::path folder;
  std::string folderText;
  bool otherInstance = false, tipsOn = true, tc2000Exists = false, frameShown = false, timerOn = false;
  int interval = 0;
  std::vector<std::string> log;
  std::unique_ptr<SplashController> splash;
};

// The entries of each unload that still has to create the object. Pointer 11 is Visual Basic's
// hourglass, shown while the object is created, and 0 is the default pointer again.
const std::vector<std::string> kUnload = {"pointers 11", "create TC2000", "pointers 0"};
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(SplashTest, TimerShowsFrameAfterOneSecondAndClosesFiveSecondsLater) {
  Start();
  EXPECT_EQ(Globals::LineBreak, "\r\n");
  EXPECT_EQ(Globals::ParagraphBreak, "\r\n\r\n");
  EXPECT_EQ(interval, 1000);
  EXPECT_TRUE(timerOn);
  Tick();
  // One timer serves both stages: the first tick shows the frame and stretches the interval from
  // 1000 to 5000 ms, and the second closes the splash.
  EXPECT_EQ(interval, 5000);
  EXPECT_TRUE(splash->FrameShown());
  Tick();
  // The splash is hidden before the frame gets the focus and closed only after that. The tips come
  // last, so their window opens over a finished start.
  EXPECT_EQ(log, Join({"show frame", "focus splash", "hide splash", "focus frame", "close splash"},
                      Join(kUnload, {"tips"})));
  EXPECT_FALSE(timerOn);
  log.clear();
  Tick();
  splash->Image1_Click();
  EXPECT_TRUE(log.empty());  // a closed splash does nothing more
}

TEST_F(SplashTest, EarlyCloseBeforeOrAfterTheFirstTick) {
  // A click shows the frame first and then closes. A key only closes, and the unload then shows
  // the frame, which is why "show frame" follows the pointer entries in the key rows. The row with
  // one tick first has the frame on screen already, so the click just gives it the focus.
  const struct {
    const char* name;
    int ticksFirst;
    bool click;  // false: a key
    bool tipsOn;
    std::vector<std::string> expected;
  } cases[] = {
      {"click before first tick", 0, true, true, Join({"show frame", "close splash"}, Join(kUnload, {"tips"}))},
      {"key before first tick", 0, false, true, Join({"close splash"}, Join(kUnload, {"show frame", "tips"}))},
      {"click after first tick", 1, true, true,
       Join({"show frame", "focus splash", "focus frame", "close splash"}, Join(kUnload, {"tips"}))},
      {"key with tips off", 0, false, false, Join({"close splash"}, Join(kUnload, {"show frame"}))},
      {"click with tips off", 0, true, false, Join({"show frame", "close splash"}, kUnload)},
  };
  for (const auto& c : cases) {
    log.clear();
    // The rounds share one fixture, so the frame must count as hidden again or "show frame" would
    // be missing from the second round on.
    frameShown = false;
    tipsOn = c.tipsOn;
    Start();
    for (int i = 0; i < c.ticksFirst; ++i) Tick();
    if (c.click) splash->Image1_Click();
    else splash->Form_KeyPress('x');
    EXPECT_EQ(log, c.expected) << c.name;
    EXPECT_TRUE(splash->Closed());
    EXPECT_FALSE(timerOn) << c.name;
  }
}

// After the first tick the splash stands in front of the frame; a click gives the frame the
// focus and closes the splash, and a tick already due then brings nothing back in front.
TEST_F(SplashTest, ClickAfterFirstTickKeepsFrameInFrontOnTheNextTick) {
  Start();
  Tick();
  ASSERT_EQ(log, (std::vector<std::string>{"show frame", "focus splash"}));
  log.clear();
  splash->Image1_Click();
  EXPECT_TRUE(splash->PictureClicked());
  // Bypasses Tick, which would hold the call back because the click has already stopped the timer.
  splash->Timer1_Timer();  // a tick that was due as the click came
  // Neither "focus splash" nor a second close appears, so the late tick was ignored.
  EXPECT_EQ(log, Join({"focus frame", "close splash"}, Join(kUnload, {"tips"})));
  // Searches from the end of the log, since what counts is which window had the focus last.
  const auto lastFocus = std::find_if(log.rbegin(), log.rend(), [](const std::string& e) { return e.rfind("focus ", 0) == 0; });
  ASSERT_NE(lastFocus, log.rend());
  EXPECT_EQ(*lastFocus, "focus frame");
  EXPECT_FALSE(timerOn);
}

TEST_F(SplashTest, TeleChartObjectIsTriedOnceAndNotWhenAlreadyAvailable) {
  tc2000Exists = true;
  Start();
  splash->Form_KeyPress('a');
  EXPECT_TRUE(AppNeighbours().tc2000Available());
  log.clear();
  Start();
  splash->Form_KeyPress('a');
  // The first unload marked the object as available, and that mark is global, so the new
  // controller does not create it again.
  EXPECT_EQ(std::count(log.begin(), log.end(), "create TC2000"), 0);
  // The mark outlives the fixture; left set, it would remove "create TC2000" from the logs other
  // tests expect.
  AppNeighbours().setTC2000Available(false);
}

TEST_F(SplashTest, SecondCopyAndFloppyMessagesLetStartUpGoOn) {
  otherInstance = true;
  // The drive letter is lower case while the message names A: and B:, so the check has to ignore
  // case.
  folderText = "a:/vantaro";
  Start();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].title, "Fatal Error");
  EXPECT_EQ(boxes[0].prompt,
            "Another instance of this software is executing on this computer. Only one instance may execute at a time.");
  EXPECT_EQ(boxes[1].prompt, "This software cannot be booted off a floppy disk (A: or B:)");
  // Despite the title "Fatal Error" the load runs to its end, and the running timer is the proof.
  EXPECT_TRUE(timerOn);
}

TEST_F(SplashTest, ThemePictureLoadedWhenPresentOnly) {
  Start();
  // Loading alone shows no frame and sets no focus, so without a picture the log stays empty.
  EXPECT_TRUE(log.empty());
  std::ofstream(folder / "vqtheme.GIF") << "GIF89a";
  Start();
  EXPECT_EQ(log, std::vector<std::string>{"picture vqtheme.GIF"});
}

TEST_F(SplashTest, FirstStartWipesSettingsOnceWithoutMessage) {
  Settings().SaveSetting("MainProperties", "Width", "9000");
  Settings().SaveSetting("Printer", "Device", "Office Laser");
  // The marker's "1" means that the wipe is still due. Form_Load changes the marker as it wipes,
  // which makes the wipe happen once.
  std::ofstream(folder / kFirstStartMarker) << "1\r\n";
  Start();
  EXPECT_EQ(Get("MainProperties", "Width"), "<absent>");
  EXPECT_EQ(Get("Printer", "Device"), "Office Laser");
  EXPECT_TRUE(boxes.empty());
  Settings().SaveSetting("MainProperties", "Width", "9000");
  Start();
  EXPECT_EQ(Get("MainProperties", "Width"), "9000");
  // False for two different reasons: here the marker is used up, and below it is gone altogether.
  EXPECT_FALSE(FirstStartWipe(folder.string()));
  fs::remove(folder / kFirstStartMarker);
  EXPECT_FALSE(FirstStartWipe(folder.string()));
}

// A marker that cannot be turned (the disk is full) keeps the settings, start after start.
TEST_F(SplashTest, UnwritableFirstStartMarkerNeverWipes) {
  Settings().SaveSetting("MainProperties", "Width", "9000");
  std::ofstream(folder / kFirstStartMarker) << "1\r\n";
  for (int start = 0; start < 2; ++start) {
    // Writing fails for as long as this object lives, which is one round of the loop; it is
    // released before the next.
    vantaro::testing::FullDisk full(1);
    // The marker has to be written before anything is deleted. The other way round, a full disk
    // would leave it at "1" and each start would wipe the settings again.
    EXPECT_FALSE(FirstStartWipe(folder.string()));
  }
  EXPECT_EQ(Get("MainProperties", "Width"), "9000");
  // The failed attempts left the marker as it was, so the wipe is still due and happens once the
  // disk can be written.
  EXPECT_TRUE(FirstStartWipe(folder.string()));
}

}  // namespace
}  // namespace vantaro::shell::test
