/*
 * Exercises the path from a highlighted grid row to an open chart, along with the option boxes and
 * saved settings that feed it. FillLoadRequest turns one row plus the load options into a PPV
 * request, and OpenHighlightedRows does this for highlighted rows, calling back through
 * OpenRunHooks to load, chart and record each one. FakeHooks stands in for the readers and the
 * chart window and logs each call, so the tests compare logs, shown messages and the returned
 * result. LoadRoutines::LoadAbort is shared by the run and the tests, so it has to be false before
 * a run starts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../common/full_disk.h"

#include <map>

#include "common/vb.h"
#include "data/load_routines.h"
#include "selection/list_files.h"
#include "selection/load_request.h"
#include "test_support.h"

using namespace vantaro;

namespace {

// Several cells are padded with blanks so that the mapping test proves they are trimmed: " Acme
// Corp " must arrive as "Acme Corp", and " 7 " in the RL column as the number 7.
GridRow SampleRow(const std::string& format) {
  return GridRow{" Acme Corp ", "D", "03/99", " ACM ", "04-Jan-2016", " 05-Feb-2016 ", "/data/ms/", format,
                 "F1.DAT",      " 7 ", " 2 ", "115419", "115451", "-1"};
}

// A fake world: each security loads a fixed number of bars; charts are counted.
class FakeHooks : public OpenRunHooks {
 public:
  std::map<std::string, int> bars;      // by security; missing: 0 bars
  std::string abortDuring;              // the load of this security is aborted
  bool keepSeriesForUnknown = false;    // the dispatcher leaves the series untouched
  // Raised by each chart made and kept from one run to the next on the same object, so a run meets
  // the chart limit while it is under way.
  int openCharts = 0;
  std::vector<std::string> loaded, charted, selected, statuses, recent;
  double today = DateSerial(2026, 12, 21);

  int OpenChartCount() override { return openCharts; }
  double Today() override { return today; }
  void SetStatus(const std::string& t) override { statuses.push_back(t); }
  // The name is logged before any outcome is chosen, so an aborted or failed load still counts as
  // tried. An abort sets the shared flag and leaves the series as passed. Otherwise the series is
  // resized to the configured bar count, or to 0 for a security that has none.
  void LoadFile(PPV& request, PriceSeries& s) override {
    const std::string name = request[PPVSecurity].Text();
    loaded.push_back(name);
    if (name == abortDuring) {
      LoadRoutines::LoadAbort = true;
      return;
    }
    // Returning without a Resize leaves whatever bars the caller passed in, which is how a stale
    // series from the row before would show up.
    if (keepSeriesForUnknown && !bars.count(name)) return;
    s.Resize(bars.count(name) ? bars[name] : 0);
  }
  void SelectData(PPV& request, PriceSeries&) override { selected.push_back(request[PPVSecurity].Text()); }
  // With takeBars set, the bars are moved out and the caller's series can no longer be relied on.
  // The run therefore has to judge success from what it knew before this call, not from the bar
  // count afterwards.
  void CreateNewChart(PPV& request, PriceSeries& s) override {
    charted.push_back(request[PPVSecurity].Text());
    ++openCharts;
    if (takeBars) taken = std::move(s);
  }
  bool takeBars = false;  // the chart takes the bars over, as the Open window's chart does
  PriceSeries taken;
  // Keeps the formatted line in memory instead of calling the base method, which writes RL.txt.
  // Tests of the real file override this again to reach the base.
  void PutRecentFirst(const GridRow& row) override { recent.push_back(FormatListLine(row)); }
  // LoadStarting and SetInputsEnabled write to this one log so that their order relative to each
  // other can be checked.
  std::vector<std::string> busy;
  void LoadStarting() override { busy.push_back("abort caption"); }
  void SetInputsEnabled(bool on) override { busy.push_back(on ? "enabled" : "disabled"); }
};

// Each pair is a security and its selection cell, where "-1" means highlighted and "0" or empty
// means not. The rows of the resulting grid are numbered from 1.
GridModel Highlighted(const std::vector<std::pair<std::string, std::string>>& rows) {
  return vantaro::testing::MakeGrid(rows);
}

class OpenRun : public vantaro::testing::SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    // The flag is static and outlives a test. The chart limit test ends with it true, which would
    // otherwise reach the next run.
    LoadRoutines::LoadAbort = false;
  }
  // Titles in the order shown, so a comparison checks the number and the sequence of messages as
  // well as their kind.
  std::vector<std::string> Titles() const {
    std::vector<std::string> t;
    for (const auto& s : shown_) t.push_back(s.title);
    return t;
  }
};

}  // namespace

TEST(LoadRequest, RowAndOptionMapping) {
  const double today = DateSerial(2026, 12, 21);
  const double start = DateSerial(2016, 1, 4), end = DateSerial(2016, 2, 5);
  struct Case {
    const char* name;
    const char* format;
    int option;
    bool display;
    int compression;
    // The start date is an empty Variant unless the range option is chosen, which passes both
    // picked dates as date values. The other options send the end date as text: the row's own,
    // trimmed, or today's long date for "load all" on AIQ, whatever the case of the tag.
    Variant startDate, endDate, loadPeriods, displayPeriods, timePeriod;
  } cases[] = {
      {"load all", "MS", kLoadAll, true, kDay, Variant(), Variant("05-Feb-2016"), Variant(0), Variant(100), "d"},
      {"load all on AIQ sends today as a long date", "AIQ", kLoadAll, true, kWeek, Variant(),
       Variant("December 21, 2026"), Variant(0), Variant(100), "w"},
      {"aiq tag in other case", "aiq", kLoadAll, false, kMonth, Variant(), Variant("December 21, 2026"), Variant(0),
       Variant(0), "m"},
      {"load N periods", "CSI", kLoadPeriods, true, kMinute, Variant(), Variant("05-Feb-2016"), Variant(1000),
       Variant(100), "n"},
      {"load N periods on AIQ keeps the row's end date", "AIQ", kLoadPeriods, false, kHour, Variant(),
       Variant("05-Feb-2016"), Variant(1000), Variant(0), "h"},
      {"date range", "MS", kLoadDateRange, true, kQuarter, Variant::Date(start), Variant::Date(end), Variant(0),
       Variant(100), "q"},
      {"year compression is yyyy", "MS", kLoadDateRange, false, kYear, Variant::Date(start), Variant::Date(end),
       Variant(0), Variant(0), "yyyy"},
  };
  for (const auto& c : cases) {
    LoadOptions o;
    o.loadOption = c.option;
    // Count boxes hold free text, and the leading number is what counts: "1000abc" gives 1000 and
    // " 100" gives 100. With Display unchecked, the display count is sent as 0 whatever its box
    // holds.
    o.loadPeriods = "1000abc";
    o.displayChecked = c.display;
    o.displayPeriods = " 100";
    o.startDate = start;
    o.endDate = end;
    o.compression = c.compression;
    o.numberOfPeriods = "3";
    PPV p;
    // Marker values set before the fill and compared after it, to prove that the request is
    // updated in place and not reset.
    p[PPVChartID] = 99;  // entries not named are left alone
    p[PPVPriceDivisor] = 100;
    FillLoadRequest(SampleRow(c.format), o, today, p);
    EXPECT_EQ(p[PPVFormat], Variant(c.format)) << c.name;
    EXPECT_EQ(p[PPVSecurity], Variant("Acme Corp")) << c.name;
    EXPECT_EQ(p[PPVSymbol], Variant("ACM")) << c.name;
    EXPECT_EQ(p[PPVFilePath], Variant("/data/ms/")) << c.name;
    EXPECT_EQ(p[PPVFilename], Variant("F1.DAT")) << c.name;
    EXPECT_EQ(p[PPVExpiry], Variant("03/99")) << c.name;
    EXPECT_EQ(p[PPVRL], Variant(7)) << c.name;
    // Unlike RL, which becomes a number, this cell stays text: " 2 " arrives as "2".
    EXPECT_EQ(p[PPVE], Variant("2")) << c.name;
    EXPECT_EQ(p[PPVStartDate], c.startDate) << c.name;
    EXPECT_EQ(p[PPVEndDate], c.endDate) << c.name;
    EXPECT_EQ(p[PPVLoadPeriods], c.loadPeriods) << c.name;
    EXPECT_EQ(p[PPVDisplayPeriods], c.displayPeriods) << c.name;
    EXPECT_EQ(p[PPVTimePeriod], c.timePeriod) << c.name;
    EXPECT_EQ(p[PPVNumberofPeriods], Variant(3)) << c.name;
    EXPECT_EQ(p[PPVChartID], Variant(99)) << c.name;
    EXPECT_EQ(p[PPVPriceDivisor], Variant(100)) << c.name;
  }
  // The long date reads back as the same day, so the reader keeps it as the end date.
  double back = 0;
  ASSERT_TRUE(ParseDate(LongDateText(today), back));
  EXPECT_EQ(back, today);
  // An empty RL gives 0; a count box without a number gives 0.
  GridRow r = SampleRow("MS");
  r[kColRL] = "";
  LoadOptions o;
  o.numberOfPeriods = "x";
  PPV p;
  FillLoadRequest(r, o, today, p);
  EXPECT_EQ(p[PPVRL], Variant(0));
  EXPECT_EQ(p[PPVNumberofPeriods], Variant(0));
}

class ExactNames : public vantaro::testing::SelectionTest {};

// A blank at either end of a file or folder name is kept when such a file is there, so the
// file listed is the file loaded; a cell padded by an older list is still trimmed.
TEST_F(ExactNames, BlanksAtTheEndsOfNamesAreKeptWhenTheFileHasThem) {
  std::filesystem::create_directories(Path(" data "));
  // The only file in the folder has a leading blank and no trailing one. So " lead.txt" matches as
  // it stands, while " lead.txt " matches nothing and is trimmed at both ends to "lead.txt", even
  // though that name does not exist either.
  std::ofstream(Path(" data ") + "/ lead.txt") << "x";
  const struct {
    const char* folder;
    const char* file;
    std::string wantFolder, wantFile;
  } cases[] = {
      {" data ", " lead.txt", Path(" data "), " lead.txt"},
      {" data ", " lead.txt ", Path(" data "), "lead.txt"},
      {"  /nowhere/ ", " F1.DAT", "/nowhere/", "F1.DAT"},
  };
  for (const auto& c : cases) {
    GridRow r = SampleRow("MS");
    // The table cannot hold the test folder's path, so " data " is swapped for the full path here.
    // The std::string makes this a comparison of text and not of pointers.
    r[kColFilePath] = std::string(c.folder) == " data " ? Path(" data ") : c.folder;
    r[kColFilename] = c.file;
    PPV p;
    FillLoadRequest(r, LoadOptions{}, 45000, p);
    EXPECT_EQ(p[PPVFilePath].Text(), c.wantFolder) << c.file;
    EXPECT_EQ(p[PPVFilename].Text(), c.wantFile) << c.file;
  }
}

class DateRange : public vantaro::testing::SelectionTest {};

// Equal dates form a valid one-day range, so 42000 to 42000 passes and 42000 to 41999 does not.
// The other two options ignore the dates, and the same inverted pair passes without a message.
TEST_F(DateRange, AnInvertedRangeIsRefusedOnlyForTheRangeOption) {
  struct Case {
    int option;
    double start, end;
    bool ok;
  } cases[] = {
      {kLoadDateRange, 42000, 41999, false}, {kLoadDateRange, 42000, 42000, true},
      {kLoadDateRange, 41999, 42000, true},  {kLoadAll, 42000, 41999, true},
      {kLoadPeriods, 42000, 41999, true},
  };
  for (const auto& c : cases) {
    shown_.clear();
    LoadOptions o;
    o.loadOption = c.option;
    o.startDate = c.start;
    o.endDate = c.end;
    EXPECT_EQ(CheckLoadDateRange(o), c.ok);
    EXPECT_EQ(shown_.size(), c.ok ? 0u : 1u);
    if (!c.ok) {
      EXPECT_EQ(shown_[0].title, "Load Error:");
    }
  }
}

TEST_F(OpenRun, SixChartsOpenAndThreeRowsHighlighted) {
  // Run once with the series left alone and once with its bars moved into the chart, since the
  // outcome must not depend on which the chart does.
  for (const bool take : {false, true}) {
    shown_.clear();
    LoadRoutines::LoadAbort = false;
    FakeHooks hooks;
    hooks.takeBars = take;
    hooks.openCharts = 6;
    hooks.bars = {{"A", 50}, {"B", 50}, {"C", 50}};
    GridModel grid = Highlighted({{"A", "-1"}, {"x", "0"}, {"B", "-1"}, {"C", "-1"}});
    const OpenRunResult r = OpenHighlightedRows(grid, LoadOptions{}, false, hooks);
    EXPECT_EQ(hooks.charted, (std::vector<std::string>{"A"}));  // the seventh chart
    EXPECT_EQ(hooks.loaded, (std::vector<std::string>{"A"}));
    // The count includes the refused row but not the unhighlighted "x": A makes the seventh chart,
    // B is refused, and the run ends before C.
    EXPECT_EQ(r.rowsTried, 2);  // B refused, C not tried
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].prompt, "Too many charts open. Please close at least one chart before continuing.");
    EXPECT_EQ(shown_[0].title, "Warning:");
    // The refusal raises the same flag as a press of the exit button, so it is still set when the
    // run returns and has to be cleared before another one.
    EXPECT_TRUE(LoadRoutines::LoadAbort);
    EXPECT_EQ(hooks.recent.size(), 1u);  // the refused row is not put in the recent list
    EXPECT_TRUE(r.closeWindow);          // the load before the refusal made a chart
  }
}

TEST_F(OpenRun, SevenChartsOpenRefusesTheFirstRowAndStaysOpen) {
  FakeHooks hooks;
  // Seven is already the limit, so the check made before the first load refuses A and no earlier
  // chart gives a reason to close the window.
  hooks.openCharts = 7;
  hooks.bars = {{"A", 50}};
  GridModel grid = Highlighted({{"A", "-1"}});
  const OpenRunResult r = OpenHighlightedRows(grid, LoadOptions{}, false, hooks);
  EXPECT_TRUE(hooks.charted.empty());
  EXPECT_FALSE(r.closeWindow);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Warning:"}));
}

TEST_F(OpenRun, OutcomesOfEachRow) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> rows;
    std::map<std::string, int> bars;
    std::string abortDuring;
    std::vector<std::string> charted, selected, titles;
    // Closing follows the last row tried, not the number of charts made: with A and B charted and
    // C failed, the window stays open so the user can act on the failure.
    bool close;
  } cases[] = {
      // The window says "Cannot load. No file selected." once the run is over.
      {"no row highlighted", {{"A", "0"}, {"B", ""}}, {{"A", 50}}, "", {}, {}, {}, false},
      {"two open, the last fails",
       {{"A", "-1"}, {"B", "-1"}, {"C", "-1"}},
       {{"A", 50}, {"B", 50}},
       "",
       {"A", "B"},
       {"A", "B"},
       {"Load Error"},
       false},
      {"one bar: no range selection, a load error", {{"A", "-1"}}, {{"A", 1}}, "", {}, {}, {"Load Error"}, false},
      {"two bars make a chart", {{"A", "-1"}}, {{"A", 2}}, "", {"A"}, {"A"}, {}, true},
      {"an abort ends the run",
       {{"A", "-1"}, {"B", "-1"}, {"C", "-1"}},
       {{"A", 50}, {"B", 50}, {"C", 50}},
       "B",
       {"A"},
       {"A"},
       {"Abort"},
       false},
  };
  // The same outcomes when each chart takes its bars over, leaving the run's series empty.
  for (const bool take : {false, true}) {
    for (const auto& c : cases) {
      shown_.clear();
      LoadRoutines::LoadAbort = false;
      FakeHooks hooks;
      hooks.takeBars = take;
      hooks.bars = c.bars;
      hooks.abortDuring = c.abortDuring;
      GridModel grid = Highlighted(c.rows);
      const OpenRunResult r = OpenHighlightedRows(grid, LoadOptions{}, false, hooks);
      EXPECT_EQ(hooks.charted, c.charted) << c.name;
      EXPECT_EQ(hooks.selected, c.selected) << c.name;
      EXPECT_EQ(Titles(), c.titles) << c.name;
      EXPECT_EQ(r.closeWindow, c.close) << c.name << (take ? ", bars taken over" : "");
      // Looking at the first row is enough because in this table either the first row is
      // highlighted or no row is.
      EXPECT_EQ(r.anyHighlighted, c.rows.front().second == "-1") << c.name;
      if (take && !c.charted.empty()) {
        // Each chart overwrites the taken series, so it holds the bars of the last one charted:
        // for A and B with 50 bars each, those of B.
        EXPECT_EQ(hooks.taken.BarCount(), c.bars.at(c.charted.back())) << c.name;
      }
    }
  }
  // The messages are cleared at the start of each case, so what remains here belongs to the last
  // one, the aborted run.
  EXPECT_EQ(shown_.back().prompt, "Loading of 'B' has been aborted.");
}

TEST_F(OpenRun, TheRecentLineIsWrittenBeforeTheLoadAndTheStatusNamesTheSecurity) {
  FakeHooks hooks;  // A yields no bars
  GridModel grid = Highlighted({{"A", "-1"}});
  grid.Row(1)[kColEndDate] = "05-Feb-2016";
  OpenHighlightedRows(grid, LoadOptions{}, false, hooks);
  ASSERT_EQ(hooks.recent.size(), 1u);
  // A has no bars and its load fails, yet its line is there, so the recent list does not wait for
  // a successful load. Both sides pass through FormatListLine, which is why the next check looks
  // at the text itself.
  EXPECT_EQ(hooks.recent[0], FormatListLine(grid.Row(1)));
  EXPECT_NE(hooks.recent[0].find("\"\",\"/data/"), std::string::npos);  // end date stored empty
  EXPECT_EQ(hooks.statuses, (std::vector<std::string>{"Loading A..."}));
  EXPECT_EQ(shown_.at(0).prompt, "A appears to be either corrupted or deleted from this folder.");
}

TEST_F(OpenRun, AnUnknownFormatNeverChartsThePreviousSecurityAgain) {
  FakeHooks hooks;
  hooks.bars = {{"A", 50}};
  // After A the series holds 50 bars. If the run passed it on unemptied, B's untouched series
  // would look like a good load and A's bars would be charted under B's name.
  hooks.keepSeriesForUnknown = true;  // "B" matches no reader: the series is left as passed
  GridModel grid = Highlighted({{"A", "-1"}, {"B", "-1"}});
  OpenHighlightedRows(grid, LoadOptions{}, false, hooks);
  EXPECT_EQ(hooks.charted, (std::vector<std::string>{"A"}));
}

TEST_F(OpenRun, RefusedWhileASearchRunsOrTheDatesAreInverted) {
  FakeHooks hooks;
  hooks.bars = {{"A", 50}};
  GridModel grid = Highlighted({{"A", "-1"}});
  // This refusal is silent: the only message expected at the end of the test comes from the
  // inverted dates.
  EXPECT_FALSE(OpenHighlightedRows(grid, LoadOptions{}, true, hooks).started);
  EXPECT_EQ(hooks.busy, (std::vector<std::string>{"abort caption"}));  // "&Abort" then stops the search
  LoadOptions o;
  o.loadOption = kLoadDateRange;
  o.startDate = 2;
  o.endDate = 1;
  EXPECT_FALSE(OpenHighlightedRows(grid, o, false, hooks).started);
  EXPECT_TRUE(hooks.loaded.empty());
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Load Error:"}));
}

// Leaving a box raises it to the minimum, so "5" with minimum 10 becomes "10". Stepping down stops
// at the minimum and leaves text without a number alone, while stepping up knows no minimum: "5"
// goes to "6", and "abc" counts as 0 and goes to "1".
TEST(LoadOptionsTest, CountBoxes) {
  struct Case {
    const char* text;
    double minimum;
    const char* leave;
    const char* down;
    const char* up;
  } cases[] = {
      {"5", 10, "10", "10", "6"},       {"1000", 10, "1000", "999", "1001"}, {"abc", 1, "1", "abc", "1"},
      {"12.5", 1, "12.5", "11.5", "13.5"}, {"1", 1, "1", "1", "2"},            {"11", 10, "11", "10", "12"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NormaliseCount(c.text, c.minimum), c.leave) << c.text;
    EXPECT_EQ(SpinDown(c.text, c.minimum), c.down) << c.text;
    EXPECT_EQ(SpinUp(c.text), c.up) << c.text;
  }
}

TEST(LoadOptionsTest, FirstStartDefaultsAndSavedValues) {
  // The added half day is noon. The default dates below are whole days, so the time must be
  // dropped before they are set.
  const double today = DateSerial(2026, 12, 21) + 0.5;
  MemorySettingsStore s;
  LoadOptions o = ReadLoadOptions(s, today);
  EXPECT_EQ(o.loadOption, kLoadPeriods);
  EXPECT_EQ(o.loadPeriods, "1000");
  EXPECT_EQ(o.displayPeriods, "100");
  EXPECT_TRUE(o.displayChecked);
  EXPECT_EQ(o.startDate, DateSerial(2025, 12, 21));
  EXPECT_EQ(o.endDate, DateSerial(2026, 12, 21));
  EXPECT_EQ(o.compression, kDay);
  EXPECT_EQ(o.numberOfPeriods, "1");

  o.compression = kYear;
  o.loadOption = kLoadAll;
  o.displayChecked = false;
  o.startDate = DateSerial(2016, 1, 4);
  SaveLoadOptions(s, o, false);  // closing: the buttons are not saved
  LoadOptions back = ReadLoadOptions(s, today);
  // With the last argument false, the compression and load option keep their earlier values, here
  // the defaults, while the Display box and the dates are stored all the same.
  EXPECT_EQ(back.compression, kDay);
  EXPECT_EQ(back.loadOption, kLoadPeriods);
  EXPECT_FALSE(back.displayChecked);
  EXPECT_EQ(back.startDate, DateSerial(2016, 1, 4));
  EXPECT_EQ(s.GetSetting("File", "StartLoadDate"), "1/4/2016");
  SaveLoadOptions(s, o, true);
  back = ReadLoadOptions(s, today);
  EXPECT_EQ(back.compression, kYear);
  EXPECT_EQ(back.loadOption, kLoadAll);
  EXPECT_EQ(DateRangeCaption(DateSerial(2016, 1, 4), DateSerial(2016, 2, 5)),
            "Load from 04-Jan-2016 to 05-Feb-2016.");
}

TEST_F(OpenRun, InputsAreDisabledForTheRowsAndEnabledAfterThem) {
  FakeHooks hooks;
  hooks.bars = {{"A", 50}};
  GridModel grid = Highlighted({{"A", "-1"}});
  OpenHighlightedRows(grid, LoadOptions{}, false, hooks);
  EXPECT_EQ(hooks.busy, (std::vector<std::string>{"abort caption", "disabled", "enabled"}));
}

TEST_F(OpenRun, TheDefaultRecentUpdateWritesRLtxtInTheProgramFolder) {
  // Undoes the override in FakeHooks so that the real list file is written, while loading and
  // charting stay faked.
  class Plain : public FakeHooks {
   public:
    void PutRecentFirst(const GridRow& row) override { OpenRunHooks::PutRecentFirst(row); }
  } hooks;
  GridModel grid = Highlighted({{"A", "-1"}, {"B", "-1"}});
  OpenHighlightedRows(grid, LoadOptions{}, false, hooks);
  const ListReadResult back = ReadListFile(Path("RL.txt"));
  ASSERT_EQ(back.rows.size(), 2u);
  EXPECT_EQ(back.rows[0][kColSecurity], "B");  // the last opened first
}

// A path with a double quote or a line break would reopen another file: it is refused with a
// message, never stored altered; a blank at the end of a name is kept. A list that cannot be
// written is told once for a whole run of opens.
TEST_F(OpenRun, TheRecentListStoresPathsExactlyOrRefusesThem) {
  class Plain : public FakeHooks {
   public:
    void PutRecentFirst(const GridRow& row) override { OpenRunHooks::PutRecentFirst(row); }
  } hooks;
  hooks.bars = {{"Quote", 50}, {"Blank", 50}, {"A", 50}, {"B", 50}, {"C", 50}};
  // Picks out the list warnings, because rows without bars, such as D and E below, also put load
  // errors among the shown messages.
  const auto warnings = [&] {
    std::vector<std::string> w;
    for (const auto& m : shown_)
      if (m.title == "Warning:") w.push_back(m.prompt);
    return w;
  };
  GridModel grid = Highlighted({{"Quote", "-1"}, {"Blank", "-1"}});
  grid.Row(1)[kColFilePath] = "/data/a\"b/";
  grid.Row(2)[kColFilename] = " lead.txt";
  OpenHighlightedRows(grid, LoadOptions{}, false, hooks);
  const ListReadResult back = ReadListFile(Path("RL.txt"));
  // Of the two rows only Blank is stored. Quote is refused for the double quote in its path, but
  // its chart still opens, as the total of five charts further down shows.
  ASSERT_EQ(back.rows.size(), 1u);
  EXPECT_EQ(back.rows[0][kColFilename], " lead.txt");
  ASSERT_EQ(warnings().size(), 1u);
  EXPECT_NE(warnings()[0].find("/data/a\"b/"), std::string::npos);

  shown_.clear();
  grid = Highlighted({{"A", "-1"}, {"B", "-1"}, {"C", "-1"}});
  {
    // The simulated full disk lasts only for this block, so the checks after it and the next part
    // of the test run with writing restored.
    vantaro::testing::FullDisk full;
    OpenHighlightedRows(grid, LoadOptions{}, false, hooks);
  }
  // The folder cannot be written: said once, for the folder, not for each chart opened.
  ASSERT_EQ(warnings().size(), 1u);
  EXPECT_NE(warnings()[0].find("The program's folder " + dir_.string() + " cannot be written"), std::string::npos)
      << warnings()[0];
  // The same hooks serve each run, so this counts Quote and Blank from the first run plus A, B and
  // C from this one.
  EXPECT_EQ(hooks.charted.size(), 5u);  // the charts open all the same
  // The failed writes leave the earlier list intact, still holding the one row for Blank.
  EXPECT_EQ(ReadListFile(Path("RL.txt")).rows.size(), 1u);

  // The folder can be written but the list cannot (something stands in its temporary
  // file's place): the list's own warning, once for the run of failures.
  shown_.clear();
  // A directory bearing the temporary file's name, built from the process id, keeps that file from
  // being created while the folder itself stays writable.
  const std::string blocker = Path("RL.txt") + ".tmp" + std::to_string(::getpid());
  std::filesystem::create_directories(blocker);
  grid = Highlighted({{"D", "-1"}, {"E", "-1"}});
  OpenHighlightedRows(grid, LoadOptions{}, false, hooks);
  std::filesystem::remove(blocker);
  // Two failed updates, D and E, give one warning, and the folder warning given in the run before
  // does not silence it.
  ASSERT_EQ(warnings().size(), 1u);
  EXPECT_NE(warnings()[0].find("RL.txt could not be updated"), std::string::npos) << warnings()[0];
}
