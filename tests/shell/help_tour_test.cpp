// The Help menu's commands, the two-digit-year setting, the guided tour with its settings
// snapshot, and the factory reset.
#include "common/vb_error.h"
#include "shell/core/globals_routines.h"
#include "shell/core/guided_tour.h"
#include "shell/core/help_commands.h"
#include "fixtures.h"

namespace vantaro::shell::test {
namespace {

// Replaces the help viewer with a recorder and resets the tour's state before each test. Viewer
// hook and tour state are global and outlive a fixture, so what one test leaves would otherwise
// reach the next.
class HelpTourTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    AppServices().appPath = [] { return std::string("/opt/vq"); };
    HelpViewer() = [this](const HelpCall& c) {
      // A call is logged as file#command#context, so "/opt/vq/vqgt.hlp#1#1100" is command 1 with
      // topic 1100. The commands are those of WinHelp: 1 shows a topic, 2 quits, 3 opens the
      // contents, 4 is help on help.
      help.push_back(c.helpFile + "#" + std::to_string(c.command) + "#" + std::to_string(c.context));
    };
    Globals::TourActive = false;
    // These snapshots are what closing a tour writes back to the settings. Pairs left over from
    // another test would turn up as restored values.
    for (auto* s : {&Globals::TourSavedCHTProperties, &Globals::TourSavedFile, &Globals::TourSavedMainProperties,
                    &Globals::TourSavedPrinter, &Globals::TourSavedTips, &Globals::TourSavedIndicators,
                    &Globals::TourSavedNonDecimal})
      s->clear();
  }
  void TearDown() override {
    // The recorder captures this fixture, so it has to be taken out before the fixture is
    // destroyed.
    HelpViewer() = nullptr;
    Globals::TourActive = false;
    ShellTest::TearDown();
  }
  std::vector<std::string> help;
};

// ---- help commands --------------------------------------------------------------------

TEST_F(HelpTourTest, HelpMenuOpensItsFilesWithTheirCommands) {
  MMnuUsingHelp_Click();
  MMnuContents_Click();
  MMnuTSLink_Click();
  // Help on help is still sent with the main help file and command 4; choosing the viewer's own
  // book instead is left to HelpFileOfCall.
  EXPECT_EQ(help, (std::vector<std::string>{"/opt/vq/vqhelp.hlp#4#0", "/opt/vq/vqhelp.hlp#3#0",
                                            "/opt/vq/qxtslink.hlp#3#0"}));
  HelpViewer() = nullptr;  // no viewer: nothing happens
  MMnuContents_Click();
}

// ---- the two-digit-year setting -------------------------------------------------------

TEST_F(HelpTourTest, Y2kPromptTitleAndProposal) {
  std::string prompt, title, proposal;
  // The callback takes the place of the input box: it receives prompt, title and proposed value
  // and returns the answer. An empty string means Cancel.
  MMnuy2k_Click([&](const std::string& p, const std::string& t, const std::string& d) {
    prompt = p, title = t, proposal = d;
    return std::string();
  });
  EXPECT_EQ(title, "Year 2000 Time Slice");
  EXPECT_EQ(proposal, "30");  // nothing stored
  EXPECT_EQ(prompt,
            "Many data feeds use dates that contain a two digit year representation. In such cases, additional "
            "information is needed to determine the century, that is, if the two digit year should be preceeded by "
            "19 or 20.\r\n\r\nPlease input a two digit value between 00 and 99 inclusive. If a two digit year is "
            "less than this value, then it will be preceeded by 20, otherwise it will be preceeded by 19.\r\n\r\nFor "
            "example, if you enter a value of 30, then a date such as 01-Jan-25 would be interpreted at 01-Jan-2025, "
            "and 01-Jan-35 would be interpreted as 01-Jan-1935.");
  EXPECT_EQ(Get("File", "y2k"), "<absent>");  // cancelled: nothing saved

  // A stored value is proposed again only if it reads as a number from 0 to 99. " 7 " is tidied to
  // "7", while text, an empty value and 1e99 fall back to 30.
  const struct {
    const char* stored;
    const char* proposal;
  } proposals[] = {{"45", "45"}, {"0", "0"}, {" 7 ", "7"}, {"abc", "30"}, {"", "30"}, {"1e99", "30"}};
  for (const auto& c : proposals) {
    Settings().SaveSetting("File", "y2k", c.stored);
    EXPECT_EQ(Y2kProposal(), c.proposal) << c.stored;
  }
}

// An answer that gives no pivot from 00 to 99 (no leading number, or a number outside the
// range) is told so in plain words and keeps the pivot stored before.
TEST_F(HelpTourTest, Y2kAnswersAsSaved) {
  // The answer is read up to the first character that is not part of a number, then rounded with
  // halves going to the even neighbour, then checked for range. So 29.5 and 30.5 both give 30,
  // -0.4 gives 0 and is accepted, and 99.5 becomes 100 and is refused. "&H1F" is read as
  // hexadecimal, giving 31.
  const struct {
    const char* answer;
    const char* saved;  // "<absent>": nothing saved; "77": the stored pivot kept
    bool told;          // the answer is refused with a message
  } cases[] = {
      {"", "<absent>", false},  // Cancel or an emptied box
      {"45", "45", false},      {"45 years", "45", false}, {"  12", "12", false},  {"29.5", "30", false},
      {"30.5", "30", false},    {"0", "0", false},         {"99", "99", false},    {"-0.4", "0", false},
      {"&H1F", "31", false},    {".4", "0", false},        {"99.5", "77", true},   {"100", "77", true},
      {"150", "77", true},      {"-5", "77", true},        {"abc", "77", true},    {"1e300", "77", true},
      {"9999999999999", "77", true}, {" ", "77", true},    {"&Hxyz", "77", true},  {"-", "77", true},
  };
  for (const auto& c : cases) {
    // With 77 stored beforehand, a refused answer can be told from one that was saved. The Cancel
    // row starts without a value instead, so that even writing an empty string would show.
    Settings().SaveSetting("File", "y2k", "77");
    if (std::string(c.saved) == "<absent>") Settings().DeleteSetting("File", "y2k");
    boxes.clear();
    MMnuy2k_Click([&](const std::string&, const std::string&, const std::string&) { return std::string(c.answer); });
    EXPECT_EQ(Get("File", "y2k"), c.saved) << "answer '" << c.answer << "'";
    // This one has to be an assertion that stops the test, because the first box is read right
    // below.
    ASSERT_EQ(boxes.size(), c.told ? 1u : 0u) << "answer '" << c.answer << "'";
    if (c.told) {
      EXPECT_EQ(boxes[0].prompt, "Please input a two digit value between 00 and 99 inclusive.");
      EXPECT_EQ(boxes[0].title, "Year 2000 Time Slice");
    }
  }
  // Cancel keeps what was stored.
  Settings().SaveSetting("File", "y2k", "40");
  MMnuy2k_Click([](const std::string&, const std::string&, const std::string&) { return std::string(); });
  EXPECT_EQ(Get("File", "y2k"), "40");
}

// ---- settings snapshot, tour and reset ------------------------------------------------

struct FakeFrame {
  // Window states follow Visual Basic: 0 is normal, 1 minimised, 2 maximised. The frame starts
  // maximised.
  int state = 2;
  std::vector<std::string> calls;
  bool chart = false, busy = false, failMove = false;
  int closedCharts = 0, ended = 0;
  // No expected position or size is negative, so -1 shows that the frame was never moved.
  double left = -1, top = -1, width = -1, height = -1;
  // The hooks hold a pointer to this object, so the frame has to outlive the tour that uses them
  // and must not be moved or copied in between. The tests declare the frame before the tour for
  // that reason.
  TourHooks Hooks() {
    TourHooks h;
    h.chartActive = [this] { return chart; };
    h.activeChartBusy = [this] { return busy; };
    h.closeAllCharts = [this] {
      ++closedCharts;
      // After closing, a further question about an active chart is answered with no, as it would
      // be with the real windows.
      chart = false;
    };
    h.frameWindowState = [this] { return state; };
    h.setFrameWindowState = [this](int s) {
      state = s;
      calls.push_back("state" + std::to_string(s));
    };
    h.moveFrame = [this](double l, double t, double w, double hh) {
      // The error is raised before anything is recorded, so a failed move leaves both the position
      // and the call log untouched.
      if (failMove) RaiseError(5);
      left = l, top = t, width = w, height = hh;
      calls.push_back("move");
    };
    h.screenWidth = [] { return 19200.0; };
    h.screenHeight = [] { return 14400.0; };
    // Counts the request instead of ending the process, which would take the test run with it.
    h.endProgram = [this] { ++ended; };
    return h;
  }
};

// Each value carries the name of its section, so a value written back to the wrong section shows
// up in the comparison.
void FillAllSections() {
  for (const char* s : {"CHTProperties", "File", "MainProperties", "Printer", "Tips", "Indicators", "NonDecimal",
                        "LoadWindow", "LoadMultiplier", "Ticksize"}) {
    Settings().SaveSetting(s, "A", std::string(s) + "-a");
    Settings().SaveSetting(s, "B", std::string(s) + "-b");
  }
}

// The split shared by the factory reset and the tour: both delete the first list and leave the
// second alone. Printer and Tips are kept but are still part of the tour's snapshot, because the
// tour may change them.
const std::vector<std::string> kDeleted = {"CHTProperties", "File", "MainProperties", "Indicators", "NonDecimal"};
const std::vector<std::string> kKept = {"Printer", "Tips", "LoadWindow", "LoadMultiplier", "Ticksize"};

TEST_F(HelpTourTest, DeleteAllSettingsAndFactoryReset) {
  FillAllSections();
  Globals::ResetAllDefaults();
  for (const auto& s : kDeleted) EXPECT_TRUE(Settings().GetAllSettings(s).empty()) << s;
  for (const auto& s : kKept) EXPECT_EQ(Get(s, "A"), s + "-a") << s;
  // Exactly one box for the whole reset, not one for each section.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].prompt, "All defaults values have been reset. You will need to restart to complete this process.");
  EXPECT_EQ(boxes[0].title, "Reset Complete");
  EXPECT_EQ(boxes[0].style, vbOKOnly);
  // Sections that do not exist are passed over.
  Globals::ResetAllDefaults();
  EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(HelpTourTest, RestoreSettingsSectionWritesPairsAndKeepsNewKeys) {
  Settings().SaveSetting("File", "new", "1");
  Settings().SaveSetting("File", "y2k", "12");
  // Restoring merges: the given keys are written over or added, and keys missing from the snapshot
  // stay. That is why "new" survives while y2k goes from 12 to 30.
  Globals::RestoreSettingsSection("File", {{"y2k", "30"}, {"ODM Version", "4"}});
  EXPECT_EQ(Get("File", "y2k"), "30");
  EXPECT_EQ(Get("File", "ODM Version"), "4");
  EXPECT_EQ(Get("File", "new"), "1");
  // An empty snapshot writes nothing, so it does not bring the section into being either.
  Globals::RestoreSettingsSection("Tips", {});
  EXPECT_TRUE(Settings().GetAllSettings("Tips").empty());
}

TEST_F(HelpTourTest, TourPartsOpenTheirTopics) {
  // The topic is 1000 plus 100 times the part, for example 1400 for part 4. Part 3 is the
  // exception: it opens topic 1100 of the second help file, and its frame ends up maximised.
  const struct {
    int part;
    const char* help;
    bool maximised;
  } cases[] = {
      {1, "/opt/vq/vqgt.hlp#1#1100", false}, {2, "/opt/vq/vqgt.hlp#1#1200", false},
      {3, "/opt/vq/vqgt2.hlp#1#1100", true}, {4, "/opt/vq/vqgt.hlp#1#1400", false},
      {5, "/opt/vq/vqgt.hlp#1#1500", false}, {6, "/opt/vq/vqgt.hlp#1#1600", false},
      {7, "/opt/vq/vqgt.hlp#1#1700", false}, {8, "/opt/vq/vqgt.hlp#1#1800", false},
  };
  for (const auto& c : cases) {
    help.clear();
    FakeFrame frame;
    GuidedTour tour(frame.Hooks());
    tour.MmnuGTPart_Click(c.part);
    ASSERT_EQ(help.size(), 1u) << c.part;
    EXPECT_EQ(help[0], c.help);
    EXPECT_EQ(frame.left, 0);
    EXPECT_EQ(frame.top, 0);
    // This comes to 13800 of 19200, which leaves a strip of the screen free beside the frame.
    EXPECT_EQ(frame.width, 19200.0 * 6900 / 9600);  // about 72 % of the screen's width
    EXPECT_EQ(frame.height, 14400);
    EXPECT_EQ(frame.state, c.maximised ? 2 : 0) << c.part;
    // The flag stays set from one round to the next, so from part 2 on each round continues a
    // running tour even though the tour object is new. The state lives in Globals, not in
    // GuidedTour.
    EXPECT_TRUE(Globals::TourActive);
  }
  EXPECT_EQ(TourParts().size(), 8u);
}

TEST_F(HelpTourTest, PartOneKeepsSettingsLaterPartsDeleteThemAndCloseWritesTheSnapshotBack) {
  FillAllSections();
  // Gives the section a third key, which the size check below counts and whose value decides the
  // frame's state at the end.
  Settings().SaveSetting("MainProperties", "WindowState", "2");
  FakeFrame frame;
  GuidedTour tour(frame.Hooks());

  tour.MmnuGTPart_Click(1);
  for (const auto& s : kDeleted) EXPECT_EQ(Get(s, "A"), s + "-a") << s;  // untouched
  EXPECT_EQ(Globals::TourSavedFile, (Globals::SectionSnapshot{{"A", "File-a"}, {"B", "File-b"}}));
  EXPECT_EQ(Globals::TourSavedMainProperties.size(), 3u);
  // The order matters: a maximised Visual Basic window cannot be moved, so the frame is set to
  // normal first.
  EXPECT_EQ(frame.calls, (std::vector<std::string>{"state0", "move"}));

  // A further part deletes the sections but keeps the first snapshot.
  Settings().SaveSetting("File", "A", "changed in part 1");
  // The tour is already active, so no new snapshot is taken. A second one would hold "changed in
  // part 1" and the user's own value would be lost.
  tour.MmnuGTPart_Click(2);
  for (const auto& s : kDeleted) EXPECT_TRUE(Settings().GetAllSettings(s).empty()) << s;
  for (const auto& s : kKept) EXPECT_EQ(Get(s, "A"), s + "-a") << s;
  EXPECT_EQ(Globals::TourSavedFile, (Globals::SectionSnapshot{{"A", "File-a"}, {"B", "File-b"}}));

  // What the tour wrote stays beside the written-back values; unsaved sections stay empty.
  Settings().SaveSetting("File", "tourKey", "x");
  // Printer is not deleted by the tour, but it is in the snapshot, so this change has to be rolled
  // back at the close.
  Settings().SaveSetting("Printer", "A", "tour printer");
  // Makes the setting differ from its value before the tour; otherwise the check for "2" below
  // would pass without any restoring.
  Settings().SaveSetting("MainProperties", "WindowState", "0");
  help.clear();
  frame.calls.clear();
  tour.MmnuGTClose_Click();
  EXPECT_FALSE(Globals::TourActive);
  // Command 2 goes to both help files, since the parts between them use both and either may be
  // open.
  EXPECT_EQ(help, (std::vector<std::string>{"/opt/vq/vqgt.hlp#2#0", "/opt/vq/vqgt2.hlp#2#0"}));
  // Closing sets the window state once and does not move the frame.
  EXPECT_EQ(frame.calls, (std::vector<std::string>{"state2"}));
  // Every section the tour deleted comes back, the fraction displays of NonDecimal too.
  for (const char* s : {"CHTProperties", "File", "MainProperties", "Printer", "Tips", "Indicators", "NonDecimal"}) {
    EXPECT_EQ(Get(s, "A"), std::string(s) + "-a") << s;
    EXPECT_EQ(Get(s, "B"), std::string(s) + "-b") << s;
  }
  EXPECT_EQ(Get("MainProperties", "WindowState"), "2");  // the pre-tour frame state wins
  // A key first written during the tour is not in the snapshot, so the merge leaves it in place.
  EXPECT_EQ(Get("File", "tourKey"), "x");

  // The next tour takes new snapshots.
  Settings().SaveSetting("Tips", "CurrentTip", "4");
  // Once closed, the tour counts as new again. The old snapshot could not contain CurrentTip, so
  // finding it proves that a fresh one was taken.
  tour.MmnuGTPart_Click(1);
  EXPECT_EQ(Globals::TourSavedTips.back(), (std::pair<std::string, std::string>{"CurrentTip", "4"}));
}

TEST_F(HelpTourTest, EmptySectionAtTheStartStaysAsTheTourLeftIt) {
  FakeFrame frame;
  GuidedTour tour(frame.Hooks());
  // A tour may begin with a part other than the first; the snapshot is taken at whichever part
  // starts it.
  tour.MmnuGTPart_Click(4);
  EXPECT_TRUE(Globals::TourSavedCHTProperties.empty());
  Settings().SaveSetting("CHTProperties", "Grid", "1");
  tour.MmnuGTClose_Click();
  // There is no saved pair to write back and the close deletes nothing, so what the tour put into
  // the section remains.
  EXPECT_EQ(Get("CHTProperties", "Grid"), "1");
}

TEST_F(HelpTourTest, BusyChartStopsTheTourAnIdleOneIsClosed) {
  FillAllSections();
  FakeFrame frame;
  frame.chart = frame.busy = true;
  GuidedTour tour(frame.Hooks());
  // The check for a busy chart comes before everything else: no snapshot, no deletion, no help
  // call and no chart closed. The user is not told either, as the empty box list shows.
  tour.MmnuGTPart_Click(2);
  EXPECT_FALSE(Globals::TourActive);
  EXPECT_TRUE(help.empty());
  EXPECT_EQ(frame.closedCharts, 0);
  EXPECT_EQ(Get("File", "A"), "File-a");
  EXPECT_TRUE(boxes.empty());

  frame.busy = false;
  // The same tour object can be tried again once the chart is idle. The refused attempt left
  // nothing behind that would get in the way.
  tour.MmnuGTPart_Click(2);
  EXPECT_EQ(frame.closedCharts, 1);
  EXPECT_TRUE(Globals::TourActive);
  EXPECT_EQ(help.size(), 1u);
}

TEST_F(HelpTourTest, CloseWithoutTourDoesNothing) {
  FakeFrame frame;
  GuidedTour tour(frame.Hooks());
  Settings().SaveSetting("File", "A", "1");
  // With TourActive false, the close returns before it touches help, frame or settings. Without
  // that guard it would quit the help viewer and write back old snapshots.
  tour.MmnuGTClose_Click();
  EXPECT_TRUE(help.empty());
  EXPECT_TRUE(frame.calls.empty());
  EXPECT_EQ(Get("File", "A"), "1");
}

TEST_F(HelpTourTest, FailuresAreReported) {
  FakeFrame frame;
  frame.failMove = true;
  GuidedTour tour(frame.Hooks());
  tour.MmnuGTPart_Click(1);
  // A report names the procedure and the error number, here the 5 raised by moveFrame. The flag is
  // set only after the move, so the failed start does not count as a tour.
  EXPECT_EQ(reports, (std::vector<std::string>{"Mainform: menuGTPart#5"}));
  EXPECT_FALSE(Globals::TourActive);  // keeps its value

  // A failure while closing: reported, the tour ends, the frame is maximised, the program ends.
  Globals::TourActive = true;
  // The first help call of the close now fails, which is before the settings are written back.
  HelpViewer() = [](const HelpCall&) { RaiseError(53); };
  tour.MmnuGTClose_Click();
  EXPECT_EQ(reports.back(), "Mainform: MmnuGTClose_Click#53");
  EXPECT_FALSE(Globals::TourActive);
  EXPECT_EQ(frame.state, 2);
  // The program is ended after a failed close, unlike after a failed start, where it carries on.
  EXPECT_EQ(frame.ended, 1);
}

}  // namespace
}  // namespace vantaro::shell::test
