// Omega DataManager 4.0 through the reader program: the exchange files, the list builder and
// the reader, first with a scripted program, then with a real fake program in a process.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "data/load_routines.h"
#include "data/pelloran.h"
#include "data/pelloran_process.h"
#include "data/source_table.h"
#include "readers2_support.h"

namespace vantaro {
namespace {

using namespace LoadRoutines;
using testing::IsEmptySeries;
using Args = std::vector<std::string>;

// The reader program played by the test: each stage of a run calls the script's step.
class ScriptedPelloran : public ReaderProgramPort {
 public:
  // Grows by one entry for each Start, so a test with several runs can compare them by index. Only
  // assigning a fresh ScriptedPelloran empties it.
  std::vector<Args> starts;
  // These hooks stand in for the program's own work: onStart runs inside Start, so whatever it
  // writes to the exchange files is there before Start returns to the caller.
  std::function<void()> onStart, onFirstWait;
  std::function<void(int)> onIdle;
  bool window = true;
  // Start sets these back to zero, so they describe the latest run only, unlike starts and
  // frameStatus, which collect over all runs.
  int windowLooks = 0, idles = 0, waits = 0;
  std::vector<std::string> frameStatus;
  // Seconds handed out by StallSeconds. It is long enough not to matter in most scripts; the
  // hung-run test lowers it.
  double stall = 120;

  void Start(const Args& args) override {
    starts.push_back(args);
    // The counters are cleared before onStart is called, so a script always sees the state of a
    // new run.
    waits = idles = windowLooks = 0;
    if (onStart) onStart();
  }
  bool WindowPresent() override {
    ++windowLooks;
    return window;
  }
  void WaitOneSecond() override {
    if (++waits == 1 && onFirstWait) onFirstWait();
  }
  void Idle() override {
    ++idles;
    // The script gets the number of the idle within this run, counted from 1, so it can act at a
    // chosen moment such as the 18th.
    if (onIdle) onIdle(idles);
  }
  void SetFrameStatus(const std::string& t) override { frameStatus.push_back(t); }
  double StallSeconds() const override { return stall; }
};

// ASSERT_TRUE needs a function returning void. A failed write marks the test as failed but leaves
// only this helper; the calling script goes on.
void Ini(const char* section, const char* key, const std::string& value) {
  ASSERT_TRUE(Pelloran::WriteProfileString(Pelloran::IniPath(), section, key, value));
}

// Blanks are added first and the result is then cut, so short and long texts both come out at
// exactly n characters: "IBM" with n = 16 gets 13 blanks, while a longer text loses its tail.
std::string Padded(const std::string& s, size_t n) { return (s + std::string(n, ' ')).substr(0, n); }

// A "~MASTER.OMG" line: name 1-31, symbol 32-47, first date 48-55, last date at the end.
std::string MasterLine(const std::string& name, const std::string& symbol, const std::string& first = "",
                       const std::string& last = "") {
  // 31 + 16 characters put the first date at column 48. With an eight-character date and two
  // blanks after it, the last date starts at column 58.
  std::string line = Padded(name, 31) + Padded(symbol, 16);
  // Without a first date the line stops after column 47, and a last date passed alone is ignored.
  if (!first.empty()) line += first + "  " + last;
  return line;
}

// Fixture that makes the scripted program the current reader program and gives the tests a
// temporary program folder (app) and a data folder (db). Its members are public because the case
// tables hold lambdas that reach them through an Omega40Test reference, which protected access
// would not allow from the derived test classes.
class Omega40Test : public ::testing::Test {
 public:
  Omega40Test() {
    // The temp folder's path ends in a separator, which is cut off here because the application
    // path is given without one.
    AppServices().appPath = [this] { return app.path().substr(0, app.path().size() - 1); };
    SetReaderProgram(&program);
  }
  // The registered pointer refers to a member of this fixture, so it must be withdrawn before that
  // member is destroyed.
  ~Omega40Test() override { SetReaderProgram(nullptr); }

  // Binary mode keeps the "\r\n" line ends exactly as given. The temporary stream closes at the
  // end of the statement, so the complete file is on disk when the call returns.
  void WriteApp(const std::string& name, const std::string& text) { std::ofstream(app.File(name), std::ios::binary) << text; }
  // A run that reports its count, writes the output file and finishes at once.
  void Answer(bool list, const std::vector<std::string>& lines, const std::string& count = "") {
    // The script runs later, inside Start, when the arguments of Answer may be gone; lines, list
    // and count are therefore captured by copy.
    program.onStart = [=, this] {
      std::string text;
      for (const auto& l : lines) text += l + "\r\n";
      WriteApp(list ? "~MASTER.OMG" : "~data.omg", text);
      // A status that is not empty tells the waiting side that the program has started.
      Ini("General", "Status", "0");
      // A list run gives its count under General, a price run under Data. An empty count means the
      // true number of lines; a test passes its own count to make the two disagree.
      Ini(list ? "General" : "Data", "MaxEntries", count.empty() ? std::to_string(lines.size()) : count);
      // Finished comes last, when the output file and the count are both in place.
      Ini("General", "Status", "Finished");
    };
  }
  FileList List(int32_t& count) {
    std::string folder = db.path().substr(0, db.path().size() - 1);
    FileList list;
    // An old row and a count of -1 go in on purpose: a builder that left either untouched would be
    // noticed by the checks for 0 rows or for the new rows.
    list.AddRow()[1] = "previous";
    count = -1;
    GetDirOD40(folder, list, count);
    // The folder goes in without its separator, and the builder must hand it back with one,
    // through the same reference.
    EXPECT_EQ(folder, db.path());
    return list;
  }
  PPV Request(const std::string& symbol = "IBM") {
    PPV p;
    p[PPVFormat] = "OD40";
    p[PPVSymbol] = symbol;
    p[PPVFilePath] = db.path();
    // A leftover value from an earlier load; the price test expects the reader to set it to 0.
    p[PPVNonDecimal] = 8;
    return p;
  }
  PriceSeries Load(PPV& p, int16_t showProgress = 0) {
    PriceSeries s;
    // The series starts with three stale bars, so a load that gives nothing must also empty it.
    s.Resize(3);
    LoadFileOD40(p, s, showProgress);
    return s;
  }
  // Looks through all the messages, since the warning can follow another one, as it does when the
  // program did not start.
  bool WarnedDataManager4() const {
    for (const auto& m : rec.messages)
      if (m.find("Omega DataManager Version 4") != std::string::npos) return true;
    return false;
  }

  testing::Recorder rec;
  testing::TempFolder app, db;
  ScriptedPelloran program;
};

TEST(PelloranExchange, ArgumentListsKeepTheFolderInOneArgument) {
  // The folder is closed by a semicolon within its argument, and "/d" is added only when the date
  // range is wanted.
  EXPECT_EQ(Pelloran::ListArguments("D:\\OMEGA\\DATA", false), (Args{"/m", "/pD:\\OMEGA\\DATA;"}));
  EXPECT_EQ(Pelloran::ListArguments("D:\\OMEGA\\DATA", true), (Args{"/m", "/d", "/pD:\\OMEGA\\DATA;"}));
  EXPECT_EQ(Pelloran::PriceArguments("D:\\OMEGA\\DATA", "IBM"), (Args{"/c", "/pD:\\OMEGA\\DATA;", "/fIBM;"}));
  // Blanks and shell characters stay inside their argument.
  EXPECT_EQ(Pelloran::PriceArguments("/my data", "A B;$(x)"), (Args{"/c", "/p/my data;", "/fA B;$(x);"}));
}

TEST(PelloranExchange, ProfileStringsByCaseFreeSectionAndKey) {
  // The text mixes a comment line, blanks around a value, an empty value, a quoted value and the
  // same key in several sections, so a lookup that ignored the section would return the wrong
  // entry.
  const std::string text =
      "; comment\r\n[General]\r\nStatus = 12 \r\nMaxEntries=\r\n[data]\r\nmaxentries=\"40\"\r\n[Other]\r\nStatus=x\r\n";
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {{"General", "Status", "12"}, {"GENERAL", "status", "12"}, {"General", "MaxEntries", ""},
               {"Data", "MaxEntries", "40"}, {"Data", "Status", ""},     {"Missing", "Status", ""}};
  for (const auto& c : cases) EXPECT_EQ(Pelloran::ParseProfileString(text, c.section, c.key), c.value) << c.section << c.key;
  // A value is cut at 254 characters. The text also uses bare "\n" line ends, which must be read
  // like "\r\n".
  EXPECT_EQ(Pelloran::ParseProfileString("[G]\nK=" + std::string(400, 'x'), "G", "K").size(), 254u);

  // Setting an empty value still leaves a "Status=" line. That is why the last call, which changes
  // this key, has its result ahead of MaxEntries.
  std::string t = Pelloran::SetProfileString("", "General", "Status", "");
  t = Pelloran::SetProfileString(t, "General", "MaxEntries", "5");
  t = Pelloran::SetProfileString(t, "Data", "MaxEntries", "7");
  // The entry is replaced where it stands: the key takes the new spelling, while the section
  // header keeps its old one.
  t = Pelloran::SetProfileString(t, "general", "status", "Finished");
  EXPECT_EQ(t, "[General]\r\nstatus=Finished\r\nMaxEntries=5\r\n[Data]\r\nMaxEntries=7\r\n");
}

TEST(PelloranExchange, DatesKeepDayMonthAndTwoYearDigits) {
  struct Case {
    const char* text;
    double date;  // 0: no date (error 13)
  } cases[] = {
      {"12/31/98", DateSerial(1998, 12, 31)}, {"01/04/29", DateSerial(2029, 1, 4)}, {"01/04/30", DateSerial(1930, 1, 4)},
      {"02/29/2000", DateSerial(2000, 2, 29)}, {"3/7/2005", DateSerial(2005, 3, 7)}, {"02/30/99", 0},
      {"13/01/99", 0}, {"", 0}, {"12-31-98", 0}, {"ab/cd/ef", 0}, {"12/31/198", 0},
  };
  for (const auto& c : cases) {
    // 0 can mark the failing texts because none of the expected dates has that value. The second
    // argument, 30, is the pivot for two-digit years: 29 gives 2029 and 30 gives 1930.
    if (c.date) {
      EXPECT_EQ(Pelloran::DateFromText(c.text, 30), c.date) << c.text;
    } else {
      try {
        Pelloran::DateFromText(c.text, 30);
        // Reached only if no exception was thrown, which makes a wrongly accepted text a failure.
        ADD_FAILURE() << c.text;
      } catch (const VbError& e) {
        EXPECT_EQ(e.number(), kErrTypeMismatch) << c.text;
      }
    }
  }
}

TEST_F(Omega40Test, ListRunPassesTheFolderWithoutItsSeparator) {
  // No lines means a MaxEntries of 0, so these runs give no rows. Only the arguments recorded at
  // each start matter here.
  Answer(true, {});
  int32_t count = 0;
  List(count);
  RetrieveDateRange = true;
  List(count);
  const std::string folder = db.path().substr(0, db.path().size() - 1);
  ASSERT_EQ(program.starts.size(), 2u);
  EXPECT_EQ(program.starts[0], (Args{"/m", "/p" + folder + ";"}));
  EXPECT_EQ(program.starts[1], (Args{"/m", "/d", "/p" + folder + ";"}));
  // RetrieveDateRange outlives the single call, so it is set back before the root folder is listed
  // without "/d".
  RetrieveDateRange = false;
  // The root consists of its separator alone, so nothing is left of it in the argument: "/p;".
  std::string root = "/";
  FileList list;
  GetDirOD40(root, list, count);
  EXPECT_EQ(program.starts[2], (Args{"/m", "/p;"}));
}

TEST_F(Omega40Test, ListRowsFromTheMasterFile) {
  RetrieveDateRange = true;
  // The first line has blanks around name and symbol that must be trimmed; the second has a blank
  // name, which is replaced by a fixed text. The year 29 must come out as 2029.
  Answer(true, {MasterLine("  International Business  ", " IBM ", "01/02/90", "12/31/98"),
                MasterLine("", "XYZ", "06/30/29", "07/01/29")});
  int32_t count = 0;
  FileList list = List(count);
  ASSERT_EQ(count, 2);
  ASSERT_EQ(list.RowCount(), 2);
  const FileListRow& r = list.Row(1);
  EXPECT_EQ(r[1], "International Business");
  EXPECT_EQ(r[4], "IBM");
  EXPECT_EQ(r[5], "02-Jan-1990");
  EXPECT_EQ(r[6], "31-Dec-1998");
  EXPECT_EQ(r[7], db.path());
  EXPECT_EQ(r[8], "OD40");
  EXPECT_EQ(r[9], "");
  EXPECT_EQ(list.Row(2)[1], "No Name Available");
  EXPECT_EQ(list.Row(2)[5], "30-Jun-2029");
  EXPECT_TRUE(rec.messages.empty());
  EXPECT_EQ(rec.progressMax.back(), 2);

  // The master file still holds the dates in this second run, but without the flag the two date
  // columns must stay empty.
  RetrieveDateRange = false;
  list = List(count);
  EXPECT_EQ(list.Row(1)[5], "");
  EXPECT_EQ(list.Row(1)[6], "");
}

TEST_F(Omega40Test, ListRunsThatEndWithoutRows) {
  struct Case {
    const char* what;
    std::function<void(Omega40Test&)> setUp;
    std::vector<std::string> messages;  // starts of the messages shown, in order
    bool dataManagerWarning;
  } cases[] = {
      {"status still empty after a second", [](Omega40Test& t) { t.program.onStart = [] {}; },
       {"Pelloran did not start as expected!", "The Omega DataManager"}, true},
      {"finished without MaxEntries",
       [](Omega40Test& t) { t.program.onStart = [] { Ini("General", "Status", "Finished"); }; }, {}, false},
      {"MaxEntries never written", [](Omega40Test& t) { t.program.onStart = [] { Ini("General", "Status", "1"); }; },
       {"The Omega DataManager"}, true},
      {"window gone before Finished",
       [](Omega40Test& t) {
         // Status and MaxEntries are both present, so the run gets past the start and count checks
         // and ends only because the window is missing.
         t.program.onStart = [] {
           Ini("General", "Status", "3");
           Ini("General", "MaxEntries", "5");
         };
         t.program.window = false;
       },
       {}, false},
      {"no reader program", [](Omega40Test&) { SetReaderProgram(nullptr); }, {"File not found (53)."}, false},
      {"MaxEntries below 1",
       [](Omega40Test& t) {
         // The status is already Finished, so the count of 0 is the only thing wrong with this
         // run.
         t.program.onStart = [] {
           Ini("General", "Status", "Finished");
           Ini("General", "MaxEntries", "0");
         };
       },
       {"Invalid property value (380)."}, false},
  };
  for (const auto& c : cases) {
    rec.messages.clear();
    // A fresh program drops the hooks and the missing window of the case before. It must be
    // registered again too, since one case sets the pointer to null.
    program = ScriptedPelloran{};
    SetReaderProgram(&program);
    c.setUp(*this);
    int32_t count = -1;
    FileList list = List(count);
    EXPECT_EQ(count, 0) << c.what;
    EXPECT_EQ(list.RowCount(), 0) << c.what;
    ASSERT_EQ(rec.messages.size(), c.messages.size()) << c.what;
    // rfind with position 0 can match only at the start of the text, so this compares beginnings
    // and the table need not hold whole messages.
    for (size_t i = 0; i < c.messages.size(); ++i) EXPECT_EQ(rec.messages[i].rfind(c.messages[i], 0), 0u) << c.what;
    EXPECT_EQ(WarnedDataManager4(), c.dataManagerWarning) << c.what;
  }
}

TEST_F(Omega40Test, PollsForMaxEntriesShowTheirNumberThenClearThePanel) {
  // The program starts but never gives a count, so the polling runs to its limit.
  program.onStart = [] { Ini("General", "Status", "1"); };
  int32_t count = 0;
  List(count);
  // 200 polls show "1" to "200", and one last empty text clears the panel, which makes 201
  // entries.
  ASSERT_EQ(program.frameStatus.size(), 201u);
  EXPECT_EQ(program.frameStatus[0], "1");
  EXPECT_EQ(program.frameStatus[199], "200");
  EXPECT_EQ(program.frameStatus[200], "");
}

TEST_F(Omega40Test, WindowMissesEndTheWaitAtTheEleventh) {
  program.onStart = [] {
    Ini("General", "Status", "3");
    Ini("General", "MaxEntries", "5");
  };
  program.window = false;
  int32_t count = 0;
  List(count);
  // Ten misses are tolerated and the eleventh ends the wait, so a window that is never there is
  // looked for exactly 11 times.
  EXPECT_EQ(program.windowLooks, 11);
  // A missing window now and then is no failure as long as ten misses are not passed.
  program.window = true;
  program.onIdle = [this](int n) {
    // The window is gone on odd idles only. Up to idle 17 that is nine times, below the limit of
    // ten, so the run must live until it finishes at 18.
    program.window = n % 2 == 0;
    if (n == 18) {
      WriteApp("~MASTER.OMG", MasterLine("A", "A") + "\r\n" + MasterLine("B", "B") + "\r\n" + MasterLine("C", "C") +
                                  "\r\n" + MasterLine("D", "D") + "\r\n" + MasterLine("E", "E") + "\r\n");
      // Written after the master file, so the five rows are complete when the run is seen as
      // finished.
      Ini("General", "Status", "Finished");
    } else {
      // n % 5 differs from one idle to the next, so the status keeps moving as it would in a
      // working program.
      Ini("General", "Status", std::to_string(n % 5));
    }
  };
  FileList list = List(count);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(list.Row(5)[1], "E");
}

TEST_F(Omega40Test, AHungRunEndsAfterTheStallTime) {
  program.onStart = [] {
    Ini("General", "Status", "3");
    Ini("General", "MaxEntries", "5");
  };
  // The status stays at 3 and the window stays present, so only this time limit of a twentieth of
  // a second can end the run.
  program.stall = 0.05;
  int32_t count = -1;
  List(count);
  EXPECT_EQ(count, 0);
  // Shows that the run really entered the wait and did not fail before it.
  EXPECT_GT(program.idles, 0);
}

TEST_F(Omega40Test, ShortOrDamagedMasterFileKeepsTheCompleteRows) {
  RetrieveDateRange = true;
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    const char* count;
    int32_t rows;
    const char* message;
  } cases[] = {
      {"fewer lines than MaxEntries", {MasterLine("A", "A", "01/02/90", "12/31/98")}, "3", 1, "Input past end of file (62)."},
      {"a date that is no date",
       {MasterLine("A", "A", "01/02/90", "12/31/98"), MasterLine("B", "B", "13/45/90", "12/31/98"),
        MasterLine("C", "C", "01/02/90", "12/31/98")},
       "3", 1, "An unexpected value was found"},
      {"a huge MaxEntries", {MasterLine("A", "A", "01/02/90", "12/31/98")}, "2000000000", 1, "Input past end of file (62)."},
      {"MaxEntries beyond 32 bits", {MasterLine("A", "A", "01/02/90", "12/31/98")}, "3000000000", 0, "Overflow (6)."},
  };
  for (const auto& c : cases) {
    rec.messages.clear();
    Answer(true, c.lines, c.count);
    int32_t count = -1;
    FileList list = List(count);
    EXPECT_EQ(count, c.rows) << c.what;
    EXPECT_EQ(list.RowCount(), c.rows) << c.what;
    ASSERT_EQ(rec.messages.size(), 1u) << c.what;
    EXPECT_EQ(rec.messages[0].rfind(c.message, 0), 0u) << c.what << ": " << rec.messages[0];
    // The progress display must return to 0 on these failing paths as well.
    EXPECT_EQ(rec.progressValues.back(), 0) << c.what;
  }
}

TEST_F(Omega40Test, PriceRunReadsTheBarsOfTheSymbol) {
  // The fields carry quotes and stray blanks that must not reach the values. The later date comes
  // first, which shows that the bars keep the order of the file.
  Answer(false, {"\"01/04/99\",13,14,12,12.5,1000000", "12/31/98 , 11.25 ,12,11,\"11.5\",300"});
  PPV p = Request("IBM");
  // An end date that cannot be used; the load must clear it without reporting an error.
  p[PPVEndDate] = "no date";
  PriceSeries s = Load(p, 1);
  const std::string folder = db.path().substr(0, db.path().size() - 1);
  ASSERT_EQ(program.starts.size(), 1u);
  EXPECT_EQ(program.starts[0], (Args{"/c", "/p" + folder + ";", "/fIBM;"}));
  ASSERT_EQ(s.BarCount(), 2);
  EXPECT_EQ(s.D[1], DateSerial(1999, 1, 4));
  EXPECT_EQ(s.D[2], DateSerial(1998, 12, 31));
  // Prices are held as whole numbers at 10000 times their value: 13 becomes 130000 and 12.5
  // becomes 125000.
  EXPECT_EQ(s.O[1], 130000);
  EXPECT_EQ(s.C[1], 125000);
  EXPECT_EQ(s.V[1], 1000000);
  EXPECT_EQ(s.O[2], 112500);
  EXPECT_EQ(s.C[2], 115000);
  EXPECT_EQ(p[PPVNonDecimal].ValOf(), 0);
  EXPECT_TRUE(p[PPVEndDate].Text().empty());
  // The maximum is set exactly once, to the two bars of the file.
  EXPECT_EQ(rec.progressMax, std::vector<int32_t>{2});
  EXPECT_EQ(rec.progressValues.back(), 0);
  EXPECT_TRUE(rec.errors.empty());
  EXPECT_TRUE(rec.messages.empty());
}

TEST_F(Omega40Test, PriceRunsThatGiveNoBars) {
  // The limits sit just past 32 bits: 214748.3648 x 10000 is 2147483648, one above the largest
  // value. A volume of 1e13 does not fit even when divided by ten. Unlike in the list run, a
  // missing program is reported here as an unexpected error and not shown in a message.
  struct Case {
    const char* what;
    std::function<void(Omega40Test&)> setUp;
    const char* message;  // start of the one message shown, or null
    bool warning;
    const char* reported;  // the unexpected-error report, or null
    int number;
  } cases[] = {
      {"status still empty", [](Omega40Test& t) { t.program.onStart = [] {}; }, "Pelloran did not start as expected!", true,
       nullptr, 0},
      {"MaxEntries never written", [](Omega40Test& t) { t.program.onStart = [] { Ini("General", "Status", "1"); }; }, nullptr,
       true, nullptr, 0},
      {"no data for the security", [](Omega40Test& t) { t.Answer(false, {}, "0"); },
       "Data is not available for this security.", false, nullptr, 0},
      {"no reader program", [](Omega40Test&) { SetReaderProgram(nullptr); }, nullptr, false, "LoadWindow: LoadFileOD40",
       kErrFileNotFound},
      {"price too large to chart", [](Omega40Test& t) { t.Answer(false, {"01/04/99,214748.3648,1,1,1,1"}); },
       "IBM holds prices of 214,748.36 or more (or -214,748.36 or less), which cannot be charted.", false, nullptr,
       0},
      {"volume beyond any trade", [](Omega40Test& t) { t.Answer(false, {"01/04/99,1,1,1,1,1e13"}); }, nullptr, false,
       "LoadWindow: LoadFileOD40", kErrOverflow},
      {"date that is no date", [](Omega40Test& t) { t.Answer(false, {"99/99/99,1,1,1,1,1"}); }, nullptr, false,
       "LoadWindow: LoadFileOD40", kErrTypeMismatch},
      {"window gone before Finished",
       [](Omega40Test& t) {
         // The count is in the Data section, where a price run looks for it, so the missing window
         // is what ends the wait.
         t.program.onStart = [] {
           Ini("General", "Status", "1");
           Ini("Data", "MaxEntries", "4");
         };
         t.program.window = false;
       },
       nullptr, false, nullptr, 0},
  };
  for (const auto& c : cases) {
    rec.messages.clear();
    rec.errors.clear();
    program = ScriptedPelloran{};
    SetReaderProgram(&program);
    c.setUp(*this);
    PPV p = Request();
    PriceSeries s = Load(p, 1);
    EXPECT_TRUE(IsEmptySeries(s)) << c.what;
    EXPECT_EQ(WarnedDataManager4(), c.warning) << c.what;
    if (c.message) {
      ASSERT_FALSE(rec.messages.empty()) << c.what;
      EXPECT_EQ(rec.messages[0], c.message) << c.what;
    } else if (!c.warning) {
      // Cases with a warning but no message of their own are covered by the warning check above;
      // all others must stay silent.
      EXPECT_TRUE(rec.messages.empty()) << c.what;
    }
    if (c.reported) {
      ASSERT_EQ(rec.errors.size(), 1u) << c.what;
      EXPECT_EQ(rec.errors[0].where, c.reported);
      EXPECT_EQ(rec.errors[0].number, c.number) << c.what;
    } else {
      EXPECT_TRUE(rec.errors.empty()) << c.what;
    }
    EXPECT_EQ(rec.progressValues.back(), 0) << c.what;
  }
}

TEST_F(Omega40Test, VolumesOfBillionsLoadInTenths) {
  // 3000000000 is above 2147483647, so one such volume puts the whole series into tenths: the
  // first bar's 1000000 becomes 100000 as well, which keeps the bars comparable.
  Answer(false, {"01/04/99,1,2,0.5,1.5,1000000", "01/05/99,1,2,0.5,1.5,3000000000"});
  PPV p = Request();
  PriceSeries s = Load(p);
  ASSERT_EQ(s.BarCount(), 2);
  EXPECT_EQ(s.V[1], 100000);
  EXPECT_EQ(s.V[2], 300000000);
  EXPECT_TRUE(rec.errors.empty());
  EXPECT_TRUE(rec.messages.empty());
}

TEST_F(Omega40Test, ShortDataFileKeepsTheBarsRead) {
  // Three bars are announced and one is there. The end of the file stops the load quietly, and the
  // volume stays undivided.
  Answer(false, {"01/04/99,1,2,0.5,1.5,1000000"}, "3");
  PPV p = Request();
  PriceSeries s = Load(p);
  ASSERT_EQ(s.BarCount(), 1);
  EXPECT_EQ(s.V[1], 1000000);
  EXPECT_TRUE(rec.errors.empty());
}

TEST_F(Omega40Test, ClearedKeysMeanAnOldRunIsNeverTakenForTheCurrentOne) {
  // These entries look like a run that ended well. The keys must be cleared before the program
  // starts, or this old Finished would be accepted.
  Ini("General", "Status", "Finished");
  Ini("General", "MaxEntries", "9");
  Ini("Data", "MaxEntries", "9");
  program.onStart = [] {};  // the program never writes anything
  int32_t count = -1;
  List(count);
  EXPECT_EQ(count, 0);
  // This message means that the status was found empty, so the old value is really gone.
  EXPECT_EQ(rec.messages.at(0), "Pelloran did not start as expected!");
  PPV p = Request();
  EXPECT_TRUE(IsEmptySeries(Load(p)));
}

// The whole exchange with a real program in its own process.
class Omega40ProcessTest : public Omega40Test {
 protected:
  Omega40ProcessTest() {
    // The fake program is copied into the test's own program folder under the name the process
    // looks for.
    std::filesystem::copy_file(VANTARO_FAKE_PELLORAN, app.File("Pelloran.exe"));
    // The base constructor has already registered the scripted program; this replaces it, and the
    // base destructor withdraws whichever is set.
    SetReaderProgram(&process);
  }
  PelloranProcess process;
};

TEST_F(Omega40ProcessTest, ListAndPriceRunsThroughTheProgram) {
  // Input for the fake program, laid in the data folder. The rows expected below can only come
  // back through the process and the exchange files.
  std::ofstream(db.File("master.src"), std::ios::binary)
      << MasterLine("Alpha Corp", "ALP", "01/02/90", "12/31/98") << "\n"
      << MasterLine("Beta Inc", "BET", "03/01/95", "06/30/99") << "\n";
  std::ofstream(db.File("ALP.src"), std::ios::binary) << "01/02/90,1,2,0.5,1.5,10\n01/03/90,2,3,1,2.5,20\n";
  RetrieveDateRange = true;
  int32_t count = 0;
  FileList list = List(count);
  // On failure the first message shown is printed, since it usually tells why the run gave no
  // rows.
  ASSERT_EQ(count, 2) << (rec.messages.empty() ? "" : rec.messages[0]);
  EXPECT_EQ(list.Row(2)[1], "Beta Inc");
  EXPECT_EQ(list.Row(2)[6], "30-Jun-1999");
  PPV p = Request("ALP");
  PriceSeries s = Load(p);
  ASSERT_EQ(s.BarCount(), 2);
  EXPECT_EQ(s.C[2], 25000);
  EXPECT_EQ(s.D[1], DateSerial(1990, 1, 2));
  // The file holds one argument per line. The first being "/c" shows that it describes the price
  // run, the later of the two; the second is the folder, which changes with each test run and is
  // not compared.
  std::ifstream args(app.File("args.txt"));
  std::string a1, a2, a3;
  std::getline(args, a1);
  std::getline(args, a2);
  std::getline(args, a3);
  EXPECT_EQ(a1, "/c");
  EXPECT_EQ(a3, "/fALP;");
}

TEST_F(Omega40ProcessTest, DefaultProcessWithoutProgramFileReportsFileNotFound) {
  // The process object stays registered, so the failure comes from starting it and not from a
  // missing reader program.
  std::filesystem::remove(app.File("Pelloran.exe"));
  PPV p = Request();
  EXPECT_TRUE(IsEmptySeries(Load(p)));
  ASSERT_EQ(rec.errors.size(), 1u);
  EXPECT_EQ(rec.errors[0].number, kErrFileNotFound);
}

}  // namespace
}  // namespace vantaro
