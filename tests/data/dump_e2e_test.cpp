// End to end: fixture folders listed and loaded through the vantaro-dump tool, daily, weekly
// and monthly, compared with bars compressed here from the fixtures' own values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "common/vb.h"
#include "fixtures.h"
#include "source_fixtures.h"

namespace vantaro {
namespace {

namespace fx = fixtures;

// One finished run of the tool. exitCode is -1 if the shell could not be started or did not exit
// normally.
struct DumpRun {
  int exitCode;
  std::string out, err;
};

// The program folder, settings folder and current folder every run of the tool gets.
std::string gRunIn;

// args goes into the shell command as it stands, so callers quote their own paths and may add a
// redirection. gRunIn must be set first, or the tool runs in the test's own folder and
// environment.
DumpRun Dump(const std::string& args) {
  // popen hands back a single stream, so error output goes to a file of its own and is read after
  // the run. The process id keeps test programs running side by side apart.
  const auto errFile = std::filesystem::temp_directory_path() / ("vantaro_dump_err_" + std::to_string(::getpid()));
  const std::string cmd = gRunIn + "'" + VANTARO_DUMP + "' " + args + " 2>'" + errFile.string() + "'";
  DumpRun r{};
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return {-1, "", "popen failed"};
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  // Output has been read to its end before this wait; otherwise a tool blocked on a full pipe
  // would never finish.
  const int status = ::pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream e(errFile);
  std::stringstream ss;
  ss << e.rdbuf();
  r.err = ss.str();
  std::filesystem::remove(errFile);
  return r;
}

// Empty fields are kept, since columns are found by position: "a,,b" gives three parts and an
// empty text gives one empty part.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : s) {
    if (c == sep) {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  parts.push_back(cur);
  return parts;
}

// A final line break does not count as another line, so "a\nb\n" is two lines and an empty output
// is none. Blank lines elsewhere still count.
std::vector<std::string> Lines(const std::string& s) {
  std::vector<std::string> lines = Split(s, '\n');
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// One bar the tool should print, after grouping. The date is that of the last source bar in the
// period, with its time for intraday data.
struct Expected {
  double date;
  double o, h, l, c;
  int64_t v;
};

// The bars the pipeline should give: volumes brought into range, then grouped by calendar
// period (weeks from Sunday), open of the first bar, close and date of the last.
std::vector<Expected> Compress(const std::vector<fx::Bar>& bars, const char* interval) {
  std::vector<int64_t> vol;
  for (const fx::Bar& b : bars) vol.push_back(std::llround(b.volume));
  // One large volume scales the whole history, so bars keep their proportions. A maximum of
  // 21474850 becomes 2147485, still over the limit, then 214748. Each division drops the remainder
  // of each bar, so scaling after the grouping could give other sums.
  for (;;) {
    int64_t mx = 0;
    for (int64_t v : vol) mx = std::max(mx, v);
    if (mx <= 2147484) break;
    for (int64_t& v : vol) v /= 10;
  }
  std::vector<Expected> out;
  size_t first = 0;
  for (size_t i = 0; i < bars.size(); ++i) {
    const fx::Bar& b = bars[i];
    // The comparison is with the first bar of the current period, not the bar before. DateDiff
    // counts boundaries crossed: Friday 7 to Monday 10 January 2005 passes one Sunday and starts a
    // new week. With "d", the bars of one intraday session fall into a single bar.
    if (i == 0 || DateDiff(interval, bars[first].date, b.date) >= 1) {
      first = i;
      out.push_back({b.date, b.open, b.high, b.low, b.close, vol[i]});
    } else {
      Expected& e = out.back();
      e.date = b.date;
      e.h = std::max(e.h, b.high);
      e.l = std::min(e.l, b.low);
      e.c = b.close;
      e.v += vol[i];
    }
  }
  return out;
}

// Compares the tool's CSV with the expected bars, row by row. The line count is checked before any
// row is read, so the index i + 1 stays in range.
void ExpectBars(const std::string& output, const std::vector<Expected>& expected, bool withTime) {
  const std::vector<std::string> lines = Lines(output);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "date,open,high,low,close,volume");
  ASSERT_EQ(lines.size(), expected.size() + 1);
  for (size_t i = 0; i < expected.size(); ++i) {
    const std::vector<std::string> f = Split(lines[i + 1], ',');
    ASSERT_EQ(f.size(), 6u) << lines[i + 1];
    const Expected& e = expected[i];
    EXPECT_EQ(f[0], FormatDate(e.date, withTime ? "yyyy-mm-dd hh:nn" : "yyyy-mm-dd")) << i;
    EXPECT_NEAR(std::stod(f[1]), e.o, 1e-9) << lines[i + 1];
    EXPECT_NEAR(std::stod(f[2]), e.h, 1e-9) << lines[i + 1];
    EXPECT_NEAR(std::stod(f[3]), e.l, 1e-9) << lines[i + 1];
    EXPECT_NEAR(std::stod(f[4]), e.c, 1e-9) << lines[i + 1];
    EXPECT_EQ(std::stoll(f[5]), e.v) << lines[i + 1];
    // Stops at the first bar that differs instead of reporting every later one. HasFailure looks
    // at the whole test, so after an earlier failure only the first bar of a later call is
    // compared.
    ASSERT_FALSE(::testing::Test::HasFailure()) << "first difference at bar " << i + 1;
  }
}

// minutes is 0 for daily bars. The same bars go to the fixture writer and to Compress, so the
// expected values never depend on the readers under test.
std::vector<fx::Bar> History(uint64_t seed, int count, double first, double price, double tick, int minutes = 0,
                             double volume = 400000) {
  fx::HistoryOptions o;
  o.seed = seed;
  o.count = count;
  o.firstDate = first;
  o.startPrice = price;
  o.tick = tick;
  o.minutesPerBar = minutes;
  o.baseVolume = volume;
  return fx::GenerateHistory(o);
}

// Gives each test an empty tree and points the tool at it through gRunIn.
class DumpEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    root = std::filesystem::temp_directory_path() / ("vantaro_e2e_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    // Only the current folder is made here, because the cd in gRunIn needs it. The program and
    // settings folders are left for the tool to create.
    std::filesystem::create_directories(root / "cwd");
    home = root / "home";
    config = root / "config";
    gRunIn = "cd '" + (root / "cwd").string() + "' && VANTARO_HOME='" + home.string() + "' VANTARO_CONFIG='" +
             config.string() + "' ";
  }
  void TearDown() override {
    // Cleared so that a later run cannot use a folder that has been removed.
    gRunIn.clear();
    std::filesystem::remove_all(root);
  }
  std::filesystem::path root, home, config;
};

// What one row of a listing should show, with the bars its file was written from.
struct Source {
  std::string tag, file;
  std::vector<fx::Bar> bars;
  bool withTime;
};

// sources must be in the order the tool lists them, because row r of the listing is also loaded as
// ROW r + 1 and compared with sources[r].
void CheckFolder(const std::filesystem::path& dir, const std::vector<Source>& sources) {
  const DumpRun list = Dump("list '" + dir.string() + "'");
  ASSERT_EQ(list.exitCode, 0) << list.err;
  const std::vector<std::string> lines = Lines(list.out);
  ASSERT_EQ(lines.size(), sources.size() + 1) << list.out;
  EXPECT_EQ(lines[0], "\tSecurity\tType\tExpiry\tSymbol\tStart Date\tEnd Date\tFile Path\tFormat\tFilename\tRL\tE\tJDS\tJDE\tS");
  for (size_t r = 0; r < sources.size(); ++r) {
    const std::vector<std::string> cols = Split(lines[r + 1], '\t');
    // Each row starts with a tab, so column 0 is empty and the titles begin at 1: File Path is 7,
    // Format 8 and Filename 9.
    ASSERT_EQ(cols.size(), 15u);
    const Source& src = sources[r];
    SCOPED_TRACE(src.tag + " " + src.file);
    EXPECT_EQ(cols[8], src.tag);
    EXPECT_EQ(cols[9], src.file);
    EXPECT_EQ(cols[7], dir.string() + "/");
    // The tool's flag and the DateDiff interval differ for weeks: "ww" counts calendar weeks,
    // while "w" would count spans of seven days from the first bar.
    const struct {
      const char* flag;
      const char* interval;
    } periods[] = {{"d", "d"}, {"w", "ww"}, {"m", "m"}};
    for (const auto& p : periods) {
      SCOPED_TRACE(p.flag);
      const DumpRun load = Dump("load '" + dir.string() + "' " + std::to_string(r + 1) + " --period " + p.flag);
      ASSERT_EQ(load.exitCode, 0) << load.err;
      ExpectBars(load.out, Compress(src.bars, p.interval), src.withTime);
    }
  }
}

// The file numbers 1, 7 and 12 leave gaps, so a row's position and its file name differ: row 2 is
// F7.DAT. Two securities share the symbol ALPH and are told apart by file.
TEST_F(DumpEndToEnd, MetaStockFolder) {
  std::vector<fx::MsSecurity> ms(3);
  ms[0].fileNumber = 1;
  ms[0].name = "Alpha Stores";
  ms[0].symbol = "ALPH";
  ms[0].bars = History(3, 700, DateSerial(2011, 3, 1), 42.5, 0.01);
  ms[1].fileNumber = 7;
  ms[1].name = "Beta Index";
  ms[1].symbol = "BIDX";
  ms[1].fields = fx::MsFixedOrder(5);  // date, high, low, close, volume: open = close
  ms[1].bars = History(4, 400, DateSerial(1997, 1, 2), 310.25, 0.05);
  // The file stores no open, so the expected bars must take the close before they are written and
  // compared.
  for (fx::Bar& b : ms[1].bars) b.open = b.close;
  ms[2].fileNumber = 12;
  ms[2].name = "Alpha 30 Min";
  ms[2].symbol = "ALPH";
  ms[2].timeFrame = 'I';
  ms[2].fields = {fx::MsField::Date, fx::MsField::Time, fx::MsField::Open, fx::MsField::High,
                  fx::MsField::Low,  fx::MsField::Close, fx::MsField::Vol};
  ms[2].writeDop = true;
  // 45 sessions of 13 half-hour bars. The base volume of 3000000 is above the limit where Compress
  // starts dividing.
  ms[2].bars = History(5, 13 * 45, DateSerial(2021, 1, 25), 18.4, 0.01, 30, 3000000);
  const auto dir = root / "ms";
  fx::WriteMetaStockFolder(dir.string(), ms);
  CheckFolder(dir, {{"MS", "F1.DAT", ms[0].bars, false}, {"MS", "F7.DAT", ms[1].bars, false},
                    {"MS", "F12.DAT", ms[2].bars, true}});
}

// Covers a future quoted in steps of 1/32 and a stock in cents. Files are numbered by their order
// in the vector, giving F001.DTA and F002.DTA.
TEST_F(DumpEndToEnd, CsiFolder) {
  std::vector<fx::CsiSecurity> csi(2);
  csi[0].name = "Ten Year Note";
  csi[0].kind = 'F';
  csi[0].expiryMonth = "09";
  csi[0].expiryYear = "22";
  csi[0].priceCode = -3;
  csi[0].symbol = "TY";
  csi[0].bars = History(6, 600, DateSerial(2019, 1, 2), 121.5, 1.0 / 32);
  csi[1].name = "Gamma Mills";
  csi[1].priceCode = 2;
  csi[1].symbol = "GMML";
  csi[1].bars = History(7, 500, DateSerial(1995, 6, 1), 17.3, 0.01, 0, 5000000);
  const auto dir = root / "csi";
  fx::WriteCsiFolder(dir.string(), csi);
  CheckFolder(dir, {{"CSI", "F001.DTA", csi[0].bars, false}, {"CSI", "F002.DTA", csi[1].bars, false}});
}

// The MetaStock files are written first, so the expected order comes from the tool and not from
// the order of writing. The data file names differ, so the two writers can share the folder.
TEST_F(DumpEndToEnd, BothSourcesInOneFolderListCsiFirst) {
  std::vector<fx::MsSecurity> ms(1);
  ms[0].name = "Delta Rail";
  ms[0].symbol = "DLTR";
  ms[0].bars = History(8, 300, DateSerial(2015, 2, 2), 12.0, 0.01);
  std::vector<fx::CsiSecurity> csi(1);
  csi[0].name = "Epsilon Gas";
  csi[0].symbol = "EPSG";
  csi[0].bars = History(9, 300, DateSerial(2016, 2, 1), 55.0, 0.01);
  const auto dir = root / "both";
  fx::WriteMetaStockFolder(dir.string(), ms);
  fx::WriteCsiFolder(dir.string(), csi);
  CheckFolder(dir, {{"CSI", "F001.DTA", csi[0].bars, false}, {"MS", "F1.DAT", ms[0].bars, false}});
}

TEST_F(DumpEndToEnd, CountAndErrors) {
  std::vector<fx::MsSecurity> ms(1);
  ms[0].name = "Zeta";
  ms[0].symbol = "ZT";
  ms[0].bars = History(10, 200, DateSerial(2012, 1, 2), 30.0, 0.01);
  const auto dir = root / "count";
  fx::WriteMetaStockFolder(dir.string(), ms);

  const DumpRun last = Dump("load '" + dir.string() + "' 1 --count 20 --period w");
  ASSERT_EQ(last.exitCode, 0) << last.err;
  const std::vector<Expected> weeks = Compress(ms[0].bars, "ww");
  // --count applies after compression: 20 means the last 20 weeks, not 20 daily bars. The history
  // must span at least 20 weeks or this iterator would point before the first one.
  ExpectBars(last.out, std::vector<Expected>(weeks.end() - 20, weeks.end()), false);

  const struct {
    std::string args;
    std::string message;
  } errors[] = {
      {"load '" + dir.string() + "' 2", "Row 2 does not exist"},
      {"load '" + dir.string() + "' 0", "ROW must be"},
      {"load '" + dir.string() + "' 1 --period x", "--period"},
      {"list '" + (root / "missing").string() + "'", "does not exist"},
      {"frobnicate", "unknown command"},
  };
  // A refused command prints nothing on standard output, so a script reading it never takes an
  // error for data. The message goes to the error stream and the exit code is 1.
  for (const auto& e : errors) {
    const DumpRun r = Dump(e.args);
    EXPECT_EQ(r.exitCode, 1) << e.args;
    EXPECT_TRUE(r.out.empty()) << e.args;
    EXPECT_NE(r.err.find(e.message), std::string::npos) << e.args << ": " << r.err;
  }

  // A listed file that is gone: the Open window's load error.
  std::filesystem::remove(dir / "F1.DAT");
  // The row is still listed because its index entry remains; only the load finds the data file
  // missing, and the message names the security, not the file.
  const DumpRun gone = Dump("load '" + dir.string() + "' 1");
  EXPECT_EQ(gone.exitCode, 1);
  EXPECT_NE(gone.err.find("Zeta appears to be either corrupted or deleted from this folder."), std::string::npos) << gone.err;
}

TEST_F(DumpEndToEnd, UsesTheProgramFolderAndSettingsNeverTheCurrentFolder) {
  std::vector<fx::MsSecurity> ms(1);
  ms[0].name = "Eta";
  ms[0].symbol = "ET";
  ms[0].bars = History(12, 50, DateSerial(1999, 11, 1), 20.0, 0.01);
  fx::WriteMetaStockFolder((root / "ms").string(), ms);
  // A plain listing is enough to create the program folder with its ASCIIDef.txt, and it must
  // leave the current folder empty.
  ASSERT_EQ(Dump("list '" + (root / "ms").string() + "'").exitCode, 0);
  EXPECT_TRUE(std::filesystem::is_empty(root / "cwd"));
  EXPECT_TRUE(std::filesystem::exists(home / "ASCIIDef.txt"));

  // The Omega version question: unanswered it lists nothing; --omega answers it as the
  // dialog does and stores "ODM Version" in the settings file.
  std::vector<fx::Od35Security> od(1);
  od[0].fileNumber = 3;
  od[0].name = "Theta";
  od[0].symbol = "TH";
  od[0].bars = History(13, 40, DateSerial(1998, 3, 2), 15.0, 0.01);
  fx::WriteOd35Folder((root / "omega").string(), od);
  const DumpRun unanswered = Dump("list '" + (root / "omega").string() + "'");
  // An open question is not a failure: the exit code is 0, only the header line is printed, and
  // the error stream names the option that answers it.
  ASSERT_EQ(unanswered.exitCode, 0);
  EXPECT_EQ(Lines(unanswered.out).size(), 1u);
  EXPECT_NE(unanswered.err.find("--omega 35"), std::string::npos);
  const DumpRun answered = Dump("list '" + (root / "omega").string() + "' --omega 35 --dates");
  ASSERT_EQ(answered.exitCode, 0) << answered.err;
  const std::vector<std::string> lines = Lines(answered.out);
  ASSERT_EQ(lines.size(), 2u);
  const std::vector<std::string> cols = Split(lines[1], '\t');
  EXPECT_EQ(cols[8], "OD35");
  EXPECT_EQ(cols[5], "02-Mar-1998");  // --dates lists the date range
  std::ifstream ini(config / "Vantaro.ini");
  std::stringstream text;
  text << ini.rdbuf();
  EXPECT_NE(text.str().find("35"), std::string::npos) << text.str();
  // The setting stands for the next listing.
  EXPECT_EQ(Lines(Dump("list '" + (root / "omega").string() + "'").out).size(), 2u);
  // A version the tool does not know is refused, even though a valid answer is already stored.
  EXPECT_EQ(Dump("list '" + (root / "omega").string() + "' --omega 36").exitCode, 1);
  EXPECT_TRUE(std::filesystem::is_empty(root / "cwd"));

  // On a full disk the answer is not stored: the run says so and fails. A file-size limit of
  // 512 bytes (it binds root too; its signal ignored, the write fails as on a full disk) lets
  // the message out but not the settings file, which is larger.
  std::ofstream(config / "Vantaro.ini") << "[File]\nODM Version=35\n[Ticksize]\n" << std::string(600, 'k') << "=1\n";
  const std::string saved = gRunIn;
  // The limits come before the cd so that the same shell hands them on to the tool. They are taken
  // off again right after the run, or later runs would be limited too.
  gRunIn = "trap '' XFSZ; ulimit -f 1; " + saved;
  const DumpRun full = Dump("list '" + (root / "omega").string() + "' --omega 40");
  gRunIn = saved;
  EXPECT_EQ(full.exitCode, 1);
  EXPECT_NE(full.err.find("could not be saved to " + (config / "Vantaro.ini").string()), std::string::npos) << full.err;
  std::ifstream still(config / "Vantaro.ini");
  std::stringstream stored;
  stored << still.rdbuf();
  // The earlier answer must survive: a failed save may not leave the settings file emptied or half
  // written with 40.
  EXPECT_NE(stored.str().find("ODM Version=35"), std::string::npos);
}

TEST_F(DumpEndToEnd, AiqLoadsUpToTheEndDateItIsGiven) {
  std::vector<fx::AiqSecurity> aiq(1);
  aiq[0].symbol = "IOTA";
  aiq[0].name = "Iota Mines";
  aiq[0].bars = History(14, 60, DateSerial(2003, 6, 2), 40.0, 0.25);
  fx::WriteAiqFolder((root / "aiq").string(), aiq);
  const DumpRun load = Dump("load '" + (root / "aiq").string() + "' 1");
  ASSERT_EQ(load.exitCode, 0) << load.err;
  // The header and all 60 bars. An end date that fell short of the last bar would show here as
  // missing lines.
  EXPECT_EQ(Lines(load.out).size(), 61u) << load.out;
}

TEST_F(DumpEndToEnd, EngineAndRequest) {
  std::vector<fx::MsSecurity> ms(1);
  ms[0].name = "Zeta";
  ms[0].symbol = "ZT";
  ms[0].bars = History(11, 80, DateSerial(2012, 1, 2), 30.0, 0.01);
  const auto dir = root / "engine";
  fx::WriteMetaStockFolder(dir.string(), ms);

  const DumpRun engine = Dump("engine '" + dir.string() + "' 1");
  ASSERT_EQ(engine.exitCode, 0) << engine.err;
  const std::vector<std::string> lines = Lines(engine.out);
  // One header line and one line for each of the 80 bars.
  ASSERT_EQ(lines.size(), 81u);
  std::string header = "bar,date,AO,AC,BLLong,BLMedium,BLShort,AligUp,AligDn,FracUp,FracDn,BarColor,EO";
  for (int c = 0; c <= 26; ++c) header += ",S" + std::to_string(c);
  EXPECT_EQ(lines[0], header);
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> f = Split(lines[i], ',');
    // 13 named columns and S0 to S26 make 40 fields, so field 2 is AO and field 13 is S0.
    ASSERT_EQ(f.size(), 40u) << lines[i];
    EXPECT_EQ(f[0], std::to_string(i));
    // Rows 1 to 6 are never computed; the first calculation computes every later row.
    EXPECT_EQ(f[13], i <= 6 ? "0" : "-1") << lines[i];
    // AO has its first value at bar 34.
    if (i < 34) {
      EXPECT_EQ(f[2], "0") << lines[i];
    }
  }
  // By the last bar AO must differ from 0, so the zeros before bar 34 cannot come from a column
  // that is never filled.
  EXPECT_NE(Split(lines[80], ',')[2], "0");

  // Output that cannot be written is a failure, not a success.
  if (std::filesystem::exists("/dev/full")) {
    // The redirection inside args takes standard output away from the pipe. Each write to
    // /dev/full fails for lack of space, and the error stream still reaches its file.
    const DumpRun full = Dump("engine '" + dir.string() + "' 1 >/dev/full");
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_NE(full.err.find("cannot write the output"), std::string::npos) << full.err;
  }

  const DumpRun request = Dump("request '" + dir.string() + "' 1 --period w");
  ASSERT_EQ(request.exitCode, 0) << request.err;
  // The line break in each text pins the end of the value, so a divisor of 1000 would not pass for
  // 100.
  for (const char* line : {"PPVFormat=MS\n", "PPVSecurity=Zeta\n", "PPVTimePeriod=w\n", "PPVPriceDivisor=100\n"})
    EXPECT_NE(request.out.find(line), std::string::npos) << request.out;
}

}  // namespace
}  // namespace vantaro
