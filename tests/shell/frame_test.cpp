/*
 * Checks how the main frame's place, size and state are restored, limited and saved, and in what
 * order the frame controller loads and unloads. The plain tests call the geometry and table
 * functions against the in-memory settings. FrameLoadTest adds a temporary application folder and
 * hooks that write steps to one log, so a load or unload can be compared as a sequence. The
 * geometry the controller applies is kept in one field, which is also what it reads when saving,
 * so that field stands in for the real window.
 */
#include "shell/core/frame_logic.h"

#include <filesystem>

#include "common/vb_error.h"
#include "shell/core/guided_tour.h"
#include "fixtures.h"
#include "shell/core/toolbar.h"

namespace vantaro::shell::test {
namespace {

namespace fs = std::filesystem;
using FrameTest = ShellTest;

TEST_F(FrameTest, GeometryRestoreRules) {
  // That makes 15 units to the pixel: 1280 * 15 = 19200 and 960 * 15 = 14400.
  const double sw = 19200, sh = 14400;  // 1280 x 960 pixels
  struct Saved {
    // Kept as text because the settings hold text. The first case's empty braces make all five
    // nullptr, so nothing is saved for it.
    const char *width, *height, *left, *top, *state;  // nullptr: absent
  };
  // Worked numbers: two thirds of 19200 is 12800, and (19200 - 12800) / 2 = 3200 centres it. For a
  // 9000 x 7000 frame, centring gives 5100 and 3700, and the furthest place that still fits is
  // 19200 - 9000 = 10200 and 14400 - 7000 = 7400. A left of -8800 leaves only 200 units in view
  // and is pulled to 0, while 15000 leaves 4200 in view and stays, as does the slight overhang of
  // -15.
  const struct {
    const char* name;
    Saved saved;
    FrameGeometry expected;
  } cases[] = {
      {"first start: two thirds, centred, maximised", {}, {12800, 9600, 3200, 2400, 2}},
      {"saved normal", {"9000", "7000", "300", "450", "0"}, {9000, 7000, 300, 450, 0}},
      {"minimised comes back normal", {"9000", "7000", "300", "450", "1"}, {9000, 7000, 300, 450, 0}},
      {"centred on the saved size", {"9000", "7000", nullptr, nullptr, nullptr}, {9000, 7000, 5100, 3700, 2}},
      {"single-precision text", {"9000.5", "7000", "-15", "0", "2"}, {9000.5, 7000, -15, 0, 2}},
      // A place stored off the screen comes back onto it, moved as little as that needs.
      {"far up and left", {"9000", "7000", "-99999999", "-99999999", "0"}, {9000, 7000, 0, 0, 0}},
      {"far down and right", {"9000", "7000", "99999999", "99999999", "2"}, {9000, 7000, 10200, 7400, 2}},
      {"title above the screen", {"9000", "7000", "300", "-200", "0"}, {9000, 7000, 300, 0, 0}},
      {"title below the screen", {"9000", "7000", "300", "14300", "0"}, {9000, 7000, 300, 7400, 0}},
      {"all but a corner to the left", {"9000", "7000", "-8800", "450", "0"}, {9000, 7000, 0, 450, 0}},
      {"larger than the screen", {"99999999", "99999999", "-99999999", "0", "0"}, {19200, 14400, 0, 0, 0}},
      {"partly off, title in reach", {"9000", "7000", "15000", "450", "0"}, {9000, 7000, 15000, 450, 0}},
  };
  for (const auto& c : cases) {
    // Without this, a key that a case leaves absent would still hold the value of the case before.
    Settings().DeleteSection("MainProperties");
    const std::pair<const char*, const char*> keys[] = {{"Width", c.saved.width},
                                                        {"Height", c.saved.height},
                                                        {"Left", c.saved.left},
                                                        {"Top", c.saved.top},
                                                        {"WindowState", c.saved.state}};
    for (const auto& [k, v] : keys)
      if (v) Settings().SaveSetting("MainProperties", k, v);
    const FrameGeometry g = RestoreFrameGeometry(sw, sh);
    // Compared exactly, so the computed sizes and places must come out without a rounding
    // remainder.
    EXPECT_EQ(g.width, c.expected.width) << c.name;
    EXPECT_EQ(g.height, c.expected.height) << c.name;
    EXPECT_EQ(g.left, c.expected.left) << c.name;
    EXPECT_EQ(g.top, c.expected.top) << c.name;
    EXPECT_EQ(g.windowState, c.expected.windowState) << c.name;
  }
  // Bad values throw and do not fall back to the first-start defaults. Width is made valid again
  // before WindowState is spoiled, so the second throw can only come from the state.
  Settings().SaveSetting("MainProperties", "Width", "wide");
  EXPECT_THROW(RestoreFrameGeometry(sw, sh), VbError);
  Settings().SaveSetting("MainProperties", "Width", "9000");
  Settings().SaveSetting("MainProperties", "WindowState", "5");
  EXPECT_THROW(RestoreFrameGeometry(sw, sh), VbError);
}

TEST_F(FrameTest, SavingKeepsNormalGeometryWhenMaximisedOrMinimised) {
  SaveFrameGeometry({9000, 7000, 300, 450, 0});
  EXPECT_EQ(Get("MainProperties", "Width"), "9000");
  EXPECT_EQ(Get("MainProperties", "Left"), "300");
  // A maximised frame's size is that of the screen. Writing it would lose the 9000 x 7000 to go
  // back to, so only the state may change here, and likewise for the minimised frame below.
  SaveFrameGeometry({19200, 14400, 0, 0, 2});
  EXPECT_EQ(Get("MainProperties", "WindowState"), "2");
  EXPECT_EQ(Get("MainProperties", "Width"), "9000");
  SaveFrameGeometry({100, 100, 0, 0, 1});
  EXPECT_EQ(Get("MainProperties", "WindowState"), "1");
  EXPECT_EQ(Get("MainProperties", "Height"), "7000");
  const FrameGeometry back = RestoreFrameGeometry(19200, 14400);
  // The saved state is 1, but a frame that was minimised at its last save comes back normal.
  EXPECT_EQ(back.windowState, 0);
  EXPECT_EQ(back.width, 9000);
}

TEST_F(FrameTest, NormalFrameIsNotNarrowerThanTheMinimum) {
  // The minimum of 3645 is applied in the normal state (0); a maximised frame (2) keeps even a
  // width of 2000.
  EXPECT_EQ(ResizedFrameWidth(0, 2000), 3645);
  EXPECT_EQ(ResizedFrameWidth(0, 5000), 5000);
  EXPECT_EQ(ResizedFrameWidth(2, 2000), 2000);
}

TEST_F(FrameTest, MenuTableAndTourCaptions) {
  int tour = 0, visibleTour = 0;
  for (const auto& r : FrameMenuTable())
    if (std::string(r.item) == "MmnuGTPart") {
      ++tour;
      // Adds the flag as 0 or 1, which counts the visible parts: of the eight in the table, one is
      // visible.
      visibleTour += r.visible;
      EXPECT_EQ(std::string(r.caption), "Part &" + std::to_string(r.index));
    }
  EXPECT_EQ(tour, 8);
  EXPECT_EQ(visibleTour, 1);
  // The std::string on the right makes this a comparison of contents even where the caption is a
  // plain character pointer.
  EXPECT_EQ(FrameMenuTable().front().caption, std::string("&Open..."));
  EXPECT_EQ(GuidedTourCaptions().size(), 8u);
  EXPECT_EQ(GuidedTourCaptions()[2], "&Words of Halvers");
  EXPECT_EQ(StatusPanelToolTips().size(), 5u);
  EXPECT_EQ(StatusPanelToolTips()[4], " Today's Date ");
}

class FrameLoadTest : public ShellTest {
 protected:
  void SetUp() override {
    // The base goes first, so that it copies the services and neighbours before the lines below
    // replace some of them.
    ShellTest::SetUp();
    // The process id keeps test runs at the same time apart. Whatever an earlier run left under
    // the same id is removed, so a load starts without a Samples folder.
    folder = fs::temp_directory_path() / ("vantaro_frame_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    AppServices().appPath = [this] { return folder.string(); };
    AppNeighbours().resetChartCounters = [this] { log.push_back("reset counters"); };
    AppNeighbours().closeGuidedTour = [this] { log.push_back("close tour"); };
  }
  void TearDown() override {
    fs::remove_all(folder);
    ShellTest::TearDown();
  }
  // The lambdas hold the fixture's pointer and read its fields when called, so a test may change
  // otherInstance or current after building the controller, but the controller must not outlive
  // the test. The hooks that only answer a question do not log.
  FrameHooks Hooks() {
    FrameHooks h;
    h.otherInstanceRunning = [this] { return otherInstance; };
    h.endProgram = [this] { log.push_back("end"); };
    h.setPointer = [this](int p) { log.push_back("pointer " + std::to_string(p)); };
    // The argument is not recorded: "enable" in the log shows that the call was made, not which
    // way.
    h.setEnabled = [this](bool) { log.push_back("enable"); };
    h.screenWidth = [] { return 19200.0; };
    h.screenHeight = [] { return 14400.0; };
    h.applyGeometry = [this](const FrameGeometry& g) {
      current = g;
      log.push_back("geometry");
    };
    h.currentGeometry = [this] { return current; };
    h.loadIcon = [this](const std::string&) { log.push_back("icon"); };
    h.layoutToolBar = [this] { log.push_back("layout"); };
    h.showFrame = [this] { log.push_back("show"); };
    h.restoreToolBarModes = [this] {
      log.push_back("modes");
      // Called only for its throw: text that ReadFlag cannot read raises a VbError from inside the
      // load, after "modes" was logged.
      if (ReadFlag(Settings().GetSetting("MainProperties", "CrossHairsButtonState", "False"))) {
      }
    };
    return h;
  }
  fs::path folder;
  bool otherInstance = false;
  FrameGeometry current;
  std::vector<std::string> log;
};

TEST_F(FrameLoadTest, LoadOrderCreatesSamplesAndRestoresGeometry) {
  FrameController frame(Hooks());
  EXPECT_TRUE(frame.MDIForm_Load());
  EXPECT_TRUE(fs::is_directory(folder / "Samples"));
  // The geometry is applied and the tool bar laid out before the frame is shown, and the modes
  // follow once it is visible. The counters are reset at both ends of the load, and the icon hook
  // must not be called here.
  const std::vector<std::string> expected = {"reset counters", "pointer 11", "geometry", "layout", "show",
                                             "modes",          "reset counters", "enable", "pointer 0"};
  EXPECT_EQ(log, expected);
  // Nothing is saved in a fresh store, so these are the first-start values: maximised, with two
  // thirds of 19200 as the normal width.
  EXPECT_EQ(current.windowState, 2);
  EXPECT_EQ(current.width, 12800);
  EXPECT_TRUE(frame.MDIForm_Load());  // the Samples folder exists already: no failure
  EXPECT_TRUE(reports.empty());
}

TEST_F(FrameLoadTest, SecondCopyStopsBeforeAnyGeometry) {
  otherInstance = true;
  FrameController frame(Hooks());
  EXPECT_FALSE(frame.MDIForm_Load());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].prompt,
            "A previous instance of this program is already running. Only one instance can be executed at a time.");
  EXPECT_EQ(boxes[0].style, vbOKOnly | vbExclamation);
  // The counters are reset before the check for another copy; after the check nothing but the end
  // is asked for, not even a pointer change.
  EXPECT_EQ(log, (std::vector<std::string>{"reset counters", "end"}));
}

TEST_F(FrameLoadTest, BadModeTextIsALoadErrorAndTheFrameStaysUsable) {
  Settings().SaveSetting("MainProperties", "CrossHairsButtonState", "sometimes");
  FrameController frame(Hooks());
  EXPECT_TRUE(frame.MDIForm_Load());
  EXPECT_EQ(reports, std::vector<std::string>{"Mainform: formLoad#13"});
  // The closing steps must run after the error as well, or the frame would be left with the
  // pointer set at the start of the load. The load still returns true, so the caller carries on.
  EXPECT_EQ(log[log.size() - 2], "enable");
  EXPECT_EQ(log.back(), "pointer 0");
}

TEST_F(FrameLoadTest, UnloadOrderSavesStateModesThenEndsTheTour) {
  FakeToolWindow data;
  AppNeighbours().dataWindow = [&data] { return static_cast<ToolWindowPort*>(&data); };
  Globals::ZoomBoxMode = true;
  current = {9000, 7000, 300, 450, 0};
  FrameController frame(Hooks());
  frame.MDIForm_Unload();
  // Closed although the fixture cleared DataWindowOpen, so the flag is not a condition for closing
  // it here.
  EXPECT_EQ(data.closed, 1);
  EXPECT_EQ(Get("MainProperties", "WindowState"), "0");
  EXPECT_EQ(Get("MainProperties", "Top"), "450");
  // Modes are written as -1 for on and 0 for off, both of which ReadFlag takes when they are read
  // back.
  EXPECT_EQ(Get("MainProperties", "ZoomButtonActiveState"), "-1");
  EXPECT_EQ(Get("MainProperties", "CrossHairsButtonState"), "0");
  EXPECT_EQ(log, std::vector<std::string>{"close tour"});

  // During a tour the frame has the tour's place: the tour's end writes back the frame from
  // before it, and the tour's frame leaves nothing behind.
  Settings().DeleteSection("MainProperties");
  Globals::TourActive = true;
  frame.MDIForm_Unload();
  // Cleared by hand, since the fixture's SetUp does not reset this flag and later tests would run
  // as if in a tour.
  Globals::TourActive = false;
  EXPECT_EQ(data.closed, 2);
  EXPECT_TRUE(Settings().GetAllSettings("MainProperties").empty());
  EXPECT_EQ(log, (std::vector<std::string>{"close tour", "close tour"}));
}

// The program ends without its unload (the display is gone): what the unload saves is saved,
// the tour's snapshots written back, and no window is closed.
TEST_F(FrameLoadTest, WithoutWindowsTheStateIsSavedAndTheTourGivesItsSettingsBack) {
  FakeToolWindow data;
  data.left = 1200, data.top = 900;
  AppNeighbours().dataWindow = [&data] { return static_cast<ToolWindowPort*>(&data); };
  // Marks the data window as open; its place, 1200 and 900, has to be read from the port while the
  // window still exists.
  Globals::DataWindowOpen = true;
  current = {9000, 7000, 300, 450, 0};
  FrameController frame(Hooks());
  frame.SaveStateWithoutWindows();
  EXPECT_EQ(Get("MainProperties", "DataWindowXpos"), "1200");
  EXPECT_EQ(Get("MainProperties", "DataWindowYpos"), "900");
  EXPECT_EQ(Get("MainProperties", "Left"), "300");
  EXPECT_EQ(Get("MainProperties", "CrossHairsButtonState"), "0");

  // During a tour: the snapshots come back, the tour's frame leaves nothing.
  Settings().DeleteSection("MainProperties");
  Globals::TourSavedNonDecimal = {{"T-BONDS", "32"}};
  // The snapshot holds no Left, while the current frame has 300. Finding Left absent below
  // therefore shows that the tour's own frame was not written.
  Globals::TourSavedMainProperties = {{"WindowState", "2"}};
  Globals::TourActive = true;
  frame.SaveStateWithoutWindows();
  // Saving also ends the tour, so the flag must be clear without the test's help.
  EXPECT_FALSE(Globals::TourActive);
  EXPECT_EQ(Get("NonDecimal", "T-BONDS"), "32");
  EXPECT_EQ(Get("MainProperties", "WindowState"), "2");
  EXPECT_EQ(Get("MainProperties", "Left"), "<absent>");
  EXPECT_EQ(data.closed, 0);
  EXPECT_TRUE(log.empty());  // the tour's help windows are left alone
  // The snapshots and flags are process-wide and would otherwise carry over into later tests.
  Globals::DataWindowOpen = false;
  Globals::TourSavedNonDecimal.clear();
  Globals::TourSavedMainProperties.clear();
}

}  // namespace
}  // namespace vantaro::shell::test
