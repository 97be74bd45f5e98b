/*
 * Checks the text of the unexpected-error report and the calls that ReportUnexpectedError makes
 * through its window port. Each test hands it a recording port that shows nothing and adds a line
 * to one log for an action, so a single comparison covers both which calls were made and their
 * order. The cases are an ordinary error, a cancelled dialog, running out of memory, and a report
 * that arrives while the window is already open.
 */
#include "shell/core/error_report.h"

#include "fixtures.h"

namespace vantaro::shell::test {
namespace {

// The two getters leave no trace in the log, so the expected lists hold actions only and do not
// depend on how often the state is queried.
struct RecordingPort : ErrorWindowPort {
  std::vector<std::string> log;
  bool open = false;
  // The show is logged before it throws, so a test can tell a failed show from one that was not
  // attempted.
  bool failShow = false;
  // Starts at a value other than 0, so that putting the old pointer back ("screen 11") can be told
  // from the change made for the window ("screen 0").
  int pointer = 11;
  std::string title, message;
  bool ErrorWindowOpen() const override { return open; }
  void SetErrorMessage(const std::string& t, const std::string& m) override {
    title = t;
    message = m;
    log.push_back("message");
  }
  void SetFrameArrow() override { log.push_back("frame arrow"); }
  int ScreenPointer() const override { return pointer; }
  void SetScreenPointer(int p) override {
    pointer = p;
    log.push_back("screen " + std::to_string(p));
  }
  void ShowErrorWindowModal() override {
    log.push_back("show");
    if (failShow) throw std::runtime_error("cannot show");
  }
  void MessageBox(const std::string& text, const std::string& t) override { log.push_back("box " + t + ": " + text); }
  // Only logs and returns, so the test goes on after the program's end was asked for.
  void EndProgram() override { log.push_back("end"); }
};

using ErrorReportTest = ShellTest;

TEST_F(ErrorReportTest, ReportTextCharacterForCharacter) {
  const std::string tail =
      "\r\n\r\nPlease take note of the details and then contact us.\r\n"
      "If we can replicate the error, we can fix it. Our contact details are in Help - About.";
  const struct {
    std::string where;
    int number;
    std::string description;
    std::string expected;
  } cases[] = {
      {"Mainform: formLoad", 13, "Type mismatch",
       "An unexpected error has occurred in:\r\n\r\nVantaro  Ver 1.5.4\r\nMainform: formLoad\r\nError: 13  Type mismatch" +
           tail},
      {"Chart: Sys_ZQ_Print Step 4", 482, "Printer error",
       "An unexpected error has occurred in:\r\n\r\nVantaro  Ver 1.5.4\r\nChart: Sys_ZQ_Print Step 4\r\nError: 482  "
       "Printer error" + tail},
      {"LoadWindow: CreateNewChart", 6, "Overflow",
       "An unexpected error has occurred in:\r\n\r\nVantaro  Ver 1.5.4\r\nLoadWindow: CreateNewChart\r\nError: 6  "
       "Overflow" + tail},
      {"", -1, "", "An unexpected error has occurred in:\r\n\r\nVantaro  Ver 1.5.4\r\n\r\nError: -1  " + tail},
  };
  // Empty parts keep their place in the layout: the last case expects a blank line where the
  // location goes, and "Error: -1" with its two spaces running straight into the closing text.
  for (const auto& c : cases) EXPECT_EQ(UnexpectedErrorText(c.where, c.number, c.description), c.expected) << c.where;
}

TEST_F(ErrorReportTest, ShowsWindowWithStandardDescriptionAndRestoresPointer) {
  RecordingPort port;
  // The description is passed empty, so "File not found" has to be looked up from number 53.
  ReportUnexpectedError(port, "Splash Screen: Form_Load", 53, "");
  EXPECT_EQ(port.title, "Unexpected Error:");
  EXPECT_NE(port.message.find("\r\nSplash Screen: Form_Load\r\nError: 53  File not found\r\n"), std::string::npos);
  const std::vector<std::string> expected = {"message", "frame arrow", "screen 0", "show", "screen 11"};
  EXPECT_EQ(port.log, expected);
}

TEST_F(ErrorReportTest, CancelledDialogIsSilent) {
  RecordingPort port;
  ReportUnexpectedError(port, "Chart: mnuPrint_Click", 32755, "");
  // An empty log means no message was set either, not just that no window was shown.
  EXPECT_TRUE(port.log.empty());
}

TEST_F(ErrorReportTest, OutOfMemoryShowsReportThenMessageThenEnds) {
  RecordingPort port;
  port.failShow = true;  // a failing show is ignored; the stop still follows
  ReportUnexpectedError(port, "Chart: InitChartData", 7, "");
  // Guards the index size() - 2 below, which would wrap round on a log with fewer than two
  // entries.
  ASSERT_GE(port.log.size(), 3u);
  EXPECT_EQ(port.log[port.log.size() - 2],
            "box Out Of Memory Error: An \"Out Of Memory Error\" has occurred. This has probably been caused by "
            "opening too many charts at the one time. Please restrict the number of open charts. This application "
            "is being shut down.");
  EXPECT_EQ(port.log.back(), "end");
  // The last two entries are known to be the box and the end, so finding "show" anywhere means it
  // came before both.
  EXPECT_NE(std::find(port.log.begin(), port.log.end(), "show"), port.log.end());
}

TEST_F(ErrorReportTest, SecondReportWhileOpenOnlyReplacesTheMessage) {
  RecordingPort port;
  port.open = true;
  ReportUnexpectedError(port, "Chart: TimerBroker_Timer", 9, "");
  // With the window open there is no pointer change and no second modal show; the new text simply
  // takes the old one's place.
  const std::vector<std::string> expected = {"message"};
  EXPECT_EQ(port.log, expected);
  EXPECT_NE(port.message.find("Chart: TimerBroker_Timer"), std::string::npos);
}

}  // namespace
}  // namespace vantaro::shell::test
