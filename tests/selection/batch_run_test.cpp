// The print and summary runs over the highlighted rows, with a recording chart side.
#include "selection/batch_run.h"

#include <gtest/gtest.h>

#include "common/files.h"
#include "common/rtf.h"
#include "common/settings.h"
#include "common/vb_error.h"
#include "data/load_routines.h"
#include "test_support.h"

namespace vantaro {
namespace {

using testing::MakeGrid;
using testing::SelectionTest;

// Charts are numbers; the broker box holds the security name of the last chart asked.
class FakeRun : public BatchRunHooks {
 public:
  // Hook calls in the order they were made. The tests compare this whole list, so an entry added
  // to a hook changes what they expect; HasActiveChart, SetLocked and the file hooks leave no
  // trace here.
  std::vector<std::string> log;
  std::vector<int> charts;  // open charts, the last is active
  int nextChart = 1;
  std::string box;          // the broker box's plain text
  RichDocument doc;
  // Set by LoadRow and not put back when a chart closes, so it is right only while the newest
  // chart is the one loaded last.
  std::string security;     // of the active chart
  bool useColor = false;
  // failInit clears itself after one throw, while failDialog and cancelDialog stay on until the
  // test replaces run_.
  bool failDialog = false, cancelDialog = false, failInit = false, abortOn2 = false;
  int failShows = 0;  // ShowSelectionCell fails this many times
  bool locked = false;
  void ShowSelectionCell(int) override {
    if (failShows > 0) {
      --failShows;
      throw VbError(380);
    }
  }
  void SetLocked(bool on) override { locked = on; }
  std::vector<std::pair<std::string, int32_t>> colored;

  // Logs before deciding the outcome, so a failed load shows up too. A security containing "bad"
  // fails without opening a chart, which leaves nothing for the run to close.
  bool LoadRow(const GridRow& row, PPV&, PriceSeries& series) override {
    log.push_back("load " + row[kColSecurity]);
    if (row[kColSecurity].find("bad") != std::string::npos) {
      series.Clear();
      return false;
    }
    series.Resize(5);
    charts.push_back(nextChart++);
    security = row[kColSecurity];
    // The abort is raised while the second chart still loads successfully, so the run meets a good
    // row and a stop request together.
    if (abortOn2 && charts.back() == 2) LoadRoutines::LoadAbort = true;
    return true;
  }
  bool HasActiveChart() override { return !charts.empty(); }
  void CloseRowChart() override { CloseActiveChart(); }
  // Stands in for Visual Basic's error 91, object variable not set: a hook that works on the
  // active chart throws when the run calls it with none open, so a wrong order of calls does not
  // pass unnoticed.
  void Need() {
    if (charts.empty()) throw VbError(91);
  }
  // The "dialog" entry comes before the failure and the cancel, the "print" entry after both. A
  // log with "dialog AAA" and no "print AAA" therefore means that the user was asked but no page
  // came out.
  bool Sys_PrintDLG() override {
    Need();
    log.push_back("dialog " + security);
    if (failDialog) throw VbError(482);
    if (cancelDialog) return false;
    log.push_back("print " + security);
    return true;
  }
  bool Sys_ZQ_Print() override {
    Need();
    log.push_back("print " + security);
    return true;
  }
  void Launch_InitBrokerWindow() override {
    Need();
    log.push_back("init");
    if (failInit) {
      // Cleared before the throw so that the next call succeeds and a test can watch the run
      // recover.
      failInit = false;
      throw VbError(5);
    }
  }
  // Gives the box the orders of the active chart alone, so text from earlier rows reaches the
  // final document only if the run itself saves and joins it.
  void GetCurrentBrokerWindow() override {
    Need();
    doc.SetText("Orders for " + security);
  }
  void CloseActiveChart() override {
    Need();
    log.push_back("close");
    charts.pop_back();
  }
  // Writes real RTF to disk, so the joining of files is exercised on actual bytes. A failed write
  // or read becomes error 75, and the detail in e is dropped.
  void BrokerSaveFile(const std::string& path) override {
    std::string e;
    if (!WriteRtfFile(path, doc, e)) throw VbError(75);
  }
  void BrokerLoadFile(const std::string& path) override {
    std::string e;
    if (!ReadRtfFile(path, doc, e)) throw VbError(75);
  }
  std::string BrokerText() override { return doc.Text(); }
  bool BrokerUseColor() override { return useColor; }
  void ColorBrokerText(int32_t, const std::string&, const std::string& phrase, int32_t color) override {
    colored.emplace_back(phrase, color);
  }
  void BrokerSelectStart() override {}
  void BrokerSetVisible(bool on) override { log.push_back(on ? "broker shown" : "broker hidden"); }
  void BrokerSetCaption(const std::string& c) override { log.push_back("caption " + c); }
  void BrokerSetFocus() override {}
  void SetBrokerWindowOpen(bool) override {}
  void CloseOpenWindow() override { log.push_back("open window closed"); }
  void ShowOpenWindow() override { log.push_back("open window shown"); }
};

class BatchRunTest : public SelectionTest {
 protected:
  // The settings are swapped for an in-memory store, so values saved by one test reach neither the
  // real store nor another test. LoadAbort is static and would otherwise carry over from the test
  // that sets it.
  void SetUp() override {
    SelectionTest::SetUp();
    oldSettings_ = SetSettings(std::make_unique<MemorySettingsStore>());
    LoadRoutines::LoadAbort = false;
  }
  // Undoes SetUp in reverse: the earlier store goes back before the base fixture is torn down.
  void TearDown() override {
    SetSettings(std::move(oldSettings_));
    SelectionTest::TearDown();
  }
  // Returns the raw bytes, line ends included, so that tests can compare the file exactly; a
  // missing file gives an empty string.
  std::string Combined() {
    auto b = ReadFileBytes(Path(kBrokerTextFile));
    return b ? std::string(b->begin(), b->end()) : std::string();
  }
  std::unique_ptr<SettingsStore> oldSettings_;
  LoadOptions options_;
  FakeRun run_;
};

TEST_F(BatchRunTest, PrintOpensPrintsAndClosesEachHighlightedRowInTurn) {
  GridModel g = MakeGrid({{"AAA", "-1"}, {"BBB", ""}, {"CCC", "-1"}});
  const auto r = RunBatchPrint(g, options_, false, run_);
  EXPECT_EQ(r.done, 2);
  // The set-up dialog belongs to the first row only: CCC goes straight to Sys_ZQ_Print. Each chart
  // is closed before the next row loads, so no more than one is open at a time.
  EXPECT_EQ(run_.log, (std::vector<std::string>{"load AAA", "dialog AAA", "print AAA", "close", "load CCC", "print CCC",
                                                 "close"}));
  EXPECT_TRUE(run_.charts.empty());
  EXPECT_EQ(g.Row(2)[kColS], "0");  // the empty cell reads "0" afterwards
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].prompt, "The 2 selected securites have been printed.");
  EXPECT_EQ(shown_[0].title, "Printing Complete");
}

// The blocks share run_ and shown_. Most start from a fresh FakeRun, and they look at
// shown_.back() or at its size before the call, because earlier messages remain in the list.
TEST_F(BatchRunTest, PrintMessagesAndFailures) {
  {
    GridModel g = MakeGrid({{"AAA", "0"}});
    RunBatchPrint(g, options_, false, run_);
    EXPECT_EQ(shown_.back().prompt, "No securites were printed.");
    EXPECT_EQ(shown_.back().title, "Print Warning");
  }
  {
    // A failing set-up dialog leaves the row uncounted and the next row asks again.
    run_.failDialog = true;
    GridModel g = MakeGrid({{"AAA", "-1"}, {"BBB", "-1"}});
    const auto r = RunBatchPrint(g, options_, false, run_);
    EXPECT_EQ(r.done, 0);
    EXPECT_EQ(std::count(run_.log.begin(), run_.log.end(), "dialog BBB"), 1);
    // The dialog threw after the chart was opened, so this shows that the row's chart is closed on
    // the failing path as well.
    EXPECT_TRUE(run_.charts.empty());
  }
  {
    // A cancelled set-up dialog prints nothing for its row, and the message counts only the
    // page that was printed; the next row prints without asking.
    run_ = FakeRun{};
    run_.cancelDialog = true;
    GridModel g = MakeGrid({{"AAA", "-1"}, {"BBB", "-1"}});
    EXPECT_EQ(RunBatchPrint(g, options_, false, run_).done, 1);
    EXPECT_EQ(run_.log, (std::vector<std::string>{"load AAA", "dialog AAA", "close", "load BBB", "print BBB", "close"}));
    EXPECT_EQ(shown_.back().prompt, "The selected security has been printed.");
  }
  {
    // A failed load prints nothing and closes no other chart.
    run_ = FakeRun{};
    // Chart 99 was open beforehand. If the run closed the active chart after a failed load, it
    // would take this one.
    run_.charts = {99};
    GridModel g = MakeGrid({{"bad one", "-1"}});
    EXPECT_EQ(RunBatchPrint(g, options_, false, run_).done, 0);
    EXPECT_EQ(run_.charts, std::vector<int>{99});
  }
  {
    // A running search: nothing happens, no message.
    const size_t before = shown_.size();
    GridModel g = MakeGrid({{"AAA", "-1"}});
    EXPECT_FALSE(RunBatchPrint(g, options_, true, run_).started);
    EXPECT_EQ(shown_.size(), before);
  }
}

TEST_F(BatchRunTest, AbortStopsTheRunAfterThatRow) {
  run_.abortOn2 = true;
  GridModel g = MakeGrid({{"AAA", "-1"}, {"BBB", "-1"}, {"CCC", "-1"}});
  // Chart 2 belongs to BBB, which loaded, so it is still finished and counted: AAA and BBB make 2,
  // and CCC is never loaded.
  EXPECT_EQ(RunBatchPrint(g, options_, false, run_).done, 2);
  EXPECT_EQ(std::count(run_.log.begin(), run_.log.end(), "load CCC"), 0);
  EXPECT_TRUE(run_.charts.empty());
}

TEST_F(BatchRunTest, SummaryJoinsTheNewestFirstAndShowsTheCombinedText) {
  run_.charts = {50, 51};  // charts open before the run are closed first
  run_.nextChart = 1;
  GridModel g = MakeGrid({{"AAA", "-1"}, {"BBB", "0"}, {"CCC", "-1"}, {"DDD", "-1"}});
  const auto r = RunSummary(g, options_, false, run_);
  EXPECT_EQ(r.done, 3);
  EXPECT_TRUE(run_.charts.empty());
  // The broker window is set up once for the run, not once for each of the three rows.
  EXPECT_EQ(std::count(run_.log.begin(), run_.log.end(), "init"), 1);
  const std::string text = run_.doc.Text();
  const size_t d = text.find("Orders for DDD"), c = text.find("Orders for CCC"), a = text.find("Orders for AAA");
  ASSERT_NE(d, std::string::npos);
  // Each later row's orders go in front of the earlier ones, so the grid order AAA, CCC, DDD reads
  // DDD, CCC, AAA in the text.
  EXPECT_LT(d, c);
  EXPECT_LT(c, a);
  EXPECT_EQ(text.find("BBB"), std::string::npos);
  const std::string file = Combined();
  // An RTF document is a single brace group, so the joined file must still open with one brace and
  // end with its closing brace and a line end.
  EXPECT_EQ(file.front(), '{');
  EXPECT_EQ(file.substr(file.size() - 3), "}\r\n");
  EXPECT_TRUE(FileExists(Path(kBrokerText2File)));
  EXPECT_NE(std::find(run_.log.begin(), run_.log.end(), "caption Combined Suggested Broker Instructions"),
            run_.log.end());
  EXPECT_EQ(run_.log.back(), "open window closed");
  EXPECT_EQ(shown_.back().prompt, "The 3 selected securites have been processed.");
  EXPECT_EQ(shown_.back().title, "Summary Complete");
}

TEST_F(BatchRunTest, SummaryOfOneRowKeepsItsDocumentUnchanged) {
  GridModel g = MakeGrid({{"AAA", "-1"}});
  RunSummary(g, options_, false, run_);
  RichDocument only;
  only.SetText("Orders for AAA");
  // Compares byte for byte: with a single row, the combined file must be exactly what WriteRtf
  // gives for that row's text.
  EXPECT_EQ(Combined(), WriteRtf(only));
  EXPECT_EQ(shown_.back().prompt, "The selected security has been processed.");
}

TEST_F(BatchRunTest, SummaryWithNothingDoneOrALastFailedLoad) {
  {
    GridModel g = MakeGrid({{"AAA", "0"}});
    RunSummary(g, options_, false, run_);
    EXPECT_EQ(shown_.back().prompt, "No securites were found.");
    EXPECT_EQ(shown_.back().title, "Summary Warning");
    EXPECT_EQ(run_.log.back(), "open window closed");
  }
  {
    // The last highlighted row fails: the text of the others is shown, the window stays.
    run_ = FakeRun{};
    GridModel g = MakeGrid({{"AAA", "-1"}, {"bad", "-1"}});
    EXPECT_EQ(RunSummary(g, options_, false, run_).done, 1);
    // The ending depends on the last highlighted row: after its failed load the open window is
    // shown, whereas a run that ends well, or finds no rows, closes it.
    EXPECT_EQ(run_.log.back(), "open window shown");
    EXPECT_EQ(run_.doc.Text(), "Orders for AAA");
  }
  {
    // A failed Launch_InitBrokerWindow skips that row and is called again for the next.
    run_ = FakeRun{};
    run_.failInit = true;
    GridModel g = MakeGrid({{"AAA", "-1"}, {"BBB", "-1"}});
    EXPECT_EQ(RunSummary(g, options_, false, run_).done, 1);
    // AAA's call throws and BBB's succeeds, hence two calls but one row done. AAA's chart must be
    // closed despite the error.
    EXPECT_EQ(std::count(run_.log.begin(), run_.log.end(), "init"), 2);
    EXPECT_TRUE(run_.charts.empty());
  }
  {
    // A running search: the charts are closed, nothing else happens.
    run_ = FakeRun{};
    run_.charts = {7};
    const size_t before = shown_.size();
    GridModel g = MakeGrid({{"AAA", "-1"}});
    EXPECT_FALSE(RunSummary(g, options_, true, run_).started);
    // The charts are closed before the running search is noticed, unlike a refused date range,
    // which is caught before anything is closed.
    EXPECT_TRUE(run_.charts.empty());
    EXPECT_EQ(shown_.size(), before);
  }
}

TEST_F(BatchRunTest, SummaryColoursThePhrasesWithItsOwnDefaults) {
  run_.useColor = true;
  // Only this colour is saved, so case 0 must read 123 from the settings while the other cases
  // fall back to the defaults built into the summary.
  Settings().SaveSetting("Indicators", "PPVZQHitsLEntryCol", "123");
  GridModel g = MakeGrid({{"AAA", "-1"}});
  RunSummary(g, options_, false, run_);
  // Asserted rather than expected, since the cases below index up to 13 and would run past the end
  // of a shorter list. The index is the order of the ColorBrokerText calls.
  ASSERT_EQ(run_.colored.size(), 14u);
  const struct {
    int row;
    const char* phrase;
    int32_t color;
  } kCases[] = {
      {0, "Place a buy stop to buy 1 unit on close", 123},
      {2, "Long Five Consecutive Bars Exit Strategy", 2410753},
      {6, "Place a sell stop to sell 1 unit on close", 255},
      {8, " Short Five Consecutive Bars Exit Strategy", 255},
      {12, "No Long orders.", 65280},
      {13, "No Short orders.", 255},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(run_.colored[static_cast<size_t>(c.row)].first, c.phrase);
    EXPECT_EQ(run_.colored[static_cast<size_t>(c.row)].second, c.color) << c.phrase;
  }
}

TEST_F(BatchRunTest, AFailingStepIsReportedAndRunAgainABoundedNumberOfTimes) {
  {
    run_.failShows = 1;  // fails once, then the retried step succeeds
    GridModel g = MakeGrid({{"AAA", "-1"}});
    EXPECT_EQ(RunBatchPrint(g, options_, false, run_).done, 1);
    // One failure gives one report, and the row still counts as done. The report names the print
    // button's handler; the summary reports under BtnExtra2_Click.
    EXPECT_EQ(reports_, std::vector<std::string>{"LoadWindow: BtnExtra1_Click #380"});
  }
  {
    reports_.clear();
    run_ = FakeRun{};
    run_.failShows = 1000;  // fails every time: the run gives up, unlocked, with its message
    GridModel g = MakeGrid({{"AAA", "-1"}, {"BBB", "-1"}});
    EXPECT_EQ(RunSummary(g, options_, false, run_).done, 0);
    // Two rows are highlighted, yet the reports number just one set of attempts: the limit ends
    // the whole run instead of starting afresh for BBB.
    EXPECT_EQ(reports_.size(), static_cast<size_t>(kBatchStepAttempts));
    EXPECT_EQ(reports_[0], "LoadWindow: BtnExtra2_Click #380");
    // The lock must come off even when the run gives up, or the window would stay locked.
    EXPECT_FALSE(run_.locked);
    EXPECT_EQ(shown_.back().prompt, "No securites were found.");
  }
}

TEST_F(BatchRunTest, RefusedDateRangeStartsNothing) {
  options_.loadOption = kLoadDateRange;
  // The start lies after the end, which is what makes the range refused.
  options_.startDate = 45000;
  options_.endDate = 44000;
  run_.charts = {3};
  GridModel g = MakeGrid({{"AAA", "-1"}});
  EXPECT_FALSE(RunSummary(g, options_, false, run_).started);
  EXPECT_EQ(run_.charts, std::vector<int>{3});  // nothing closed yet
  EXPECT_EQ(shown_.back().title, "Load Error:");
}

}  // namespace
}  // namespace vantaro
