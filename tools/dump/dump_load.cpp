// The commands list and load: the folder scan, and one row loaded as the Open window loads it.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>

#include <filesystem>
#include <memory>

#include "common/app_folder.h"
#include "common/files.h"
#include "common/ini_settings.h"
#include "common/settings.h"
#include "common/services.h"
#include "common/vb.h"
#include "data/ascii_layouts.h"
#include "data/load_routines.h"
#include "data/ts_option.h"
#include "dump.h"

namespace vantaro::dump {

namespace {

// The Open window as far as the loaders see it: the folder list shows the listed folder, and
// the TradeStation version question is answered by --omega (no answer is the dialog's Cancel).
struct ConsoleUi : LoadWindowHooks {
  std::string folder;
  // Zero means that no version was given. ListFolder assigns it on each call, so an answer from an
  // earlier listing does not carry over.
  int omegaVersion = 0;
  std::string FolderListPath() override { return folder; }
  int ShowTSOption() override {
    if (omegaVersion == 0)
      std::fprintf(stderr, "The folder holds Omega DataManager data: list it with --omega 35 or --omega 40.\n");
    return omegaVersion;
  }
};

// The one instance is a function static, so the pointer InstallConsole hands to SetLoadUi stays
// valid after that call returns.
ConsoleUi& Console() {
  static ConsoleUi ui;
  return ui;
}

// The position of a caption is the column number RequestFromRow reads by: 1 is Security, 8 is
// Format, 9 is Filename. The first caption is empty, so the printed header starts with a tab.
const char* const kHeader[kFileListColumns] = {"",         "Security",  "Type",   "Expiry", "Symbol",
                                               "Start Date", "End Date", "File Path", "Format", "Filename",
                                               "RL",       "E",         "JDS",    "JDE",    "S"};

// Accepts digits with an optional leading minus; spaces, a plus sign or trailing text fail. The
// limit of nine characters keeps std::stoi from throwing, since 999999999 still fits a 32-bit int.
// On failure out keeps its old value.
bool ParseInt(const std::string& text, int& out) {
  if (text.empty() || text.size() > 9) return false;
  size_t i = text[0] == '-' ? 1 : 0;
  if (i == text.size()) return false;
  for (size_t k = i; k < text.size(); ++k)
    if (text[k] < '0' || text[k] > '9') return false;
  out = std::stoi(text);
  return true;
}

// The constant 1 lets a command return the call directly as its exit code.
int Fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  return 1;
}

}  // namespace

// Only the first call has an effect, so repeated listings keep the settings store already
// installed.
void UseProgramFolderAndSettings() {
  static bool done = false;
  if (done) return;
  done = true;
  // The program's folder and settings, never the current folder: the text layouts
  // (ASCIIDef.txt) and every setting the readers consult are the program's own.
  const std::string home = DefaultAppFolder();
  std::error_code ec;
  std::filesystem::create_directories(home, ec);
  AppServices().appPath = [home] { return home; };
  SetSettings(std::make_unique<IniSettingsStore>(DefaultSettingsPath()));
}

// Sends the message hooks to stderr, which leaves stdout to the rows or bars a command prints. It
// has to run before the loaders, because they reach the folder and the version answer through the
// object registered here.
void InstallConsole(const std::string& folder) {
  UseProgramFolderAndSettings();
  auto& s = AppServices();
  // A message box is answered with OK at once, so a run never waits for a user.
  s.msgBox = [](const std::string& prompt, int, const std::string& title) {
    std::fprintf(stderr, "%s%s%s\n", title.c_str(), title.empty() ? "" : " ", prompt.c_str());
    return static_cast<int>(vbOK);
  };
  s.reportUnexpectedError = [](const std::string& where, int number, const std::string& description) {
    std::fprintf(stderr, "Unexpected error in %s: Error: %d  %s\n", where.c_str(), number, description.c_str());
  };
  s.showPathReadError = [](const std::string& f) { std::fprintf(stderr, "The folder %s cannot be read.\n", f.c_str()); };
  Console().folder = folder;
  SetLoadUi(&Console());
}

// Returns false only when the folder does not exist. A folder that yields no rows still returns
// true with whatever LoadDIR left in the list, so callers check the row count themselves.
bool ListFolder(const std::string& folder, FileList& list, const ListOptions& options) {
  if (!FolderExists(folder)) {
    std::fprintf(stderr, "The folder %s does not exist.\n", folder.c_str());
    return false;
  }
  InstallConsole(folder);
  Console().omegaVersion = options.omegaVersion;
  // --omega answers as the version dialog's OK does: it stores the "ODM Version" setting.
  if (options.omegaVersion != 0) TSOption::BtnOKClick(options.omegaVersion == 40 ? 1 : 0);
  // A static of the loaders, so it is set on each listing, to false as well as true.
  LoadRoutines::RetrieveDateRange = options.dates;
  // The Open window reads the text layouts before it lists a folder.
  LoadRoutines::InitASCIIType();
  // LoadDIR gets a copy, which leaves the caller's string untouched whatever happens to the
  // argument.
  std::string f = folder;
  LoadRoutines::LoadDIR(f, list);
  return true;
}

// Cells are picked by column number and trimmed, so a change in the column order must be matched
// here and in kHeader. PPVPriceDivisor is not set here; CmdLoad reads it from the request after
// the load.
PPV RequestFromRow(const FileListRow& row, const LoadOptions& options) {
  auto col = [&](int c) { return Trim(row[static_cast<size_t>(c)]); };
  PPV p;
  p[PPVFormat] = Variant(col(8));
  p[PPVRL] = Variant(Val(col(10)));
  p[PPVE] = Variant(col(11));
  p[PPVSecurity] = Variant(col(1));
  p[PPVSymbol] = Variant(col(4));
  p[PPVFilename] = Variant(col(9));
  p[PPVFilePath] = Variant(col(7));
  p[PPVExpiry] = Variant(col(3));
  p[PPVStartDate] = Variant();
  // An AIQ row ends today, whatever its End Date cell holds; other rows take the cell's text.
  if (IEquals(col(8), "AIQ")) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    // tm_year counts from 1900 and tm_mon from 0, hence the additions below: 124 and 2 stand for
    // March 2024.
    localtime_r(&now, &tm);
    // Today as the Open window writes it, in the long form the readers read back as a date.
    p[PPVEndDate] = Variant(FormatDate(DateSerial(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday), "mmmm d, yyyy"));
  } else {
    p[PPVEndDate] = Variant(col(6));
  }
  p[PPVLoadPeriods] = Variant(options.count);
  p[PPVDisplayPeriods] = Variant(0);
  p[PPVTimePeriod] = Variant(options.period);
  p[PPVNumberofPeriods] = Variant(options.periods);
  return p;
}

// Loads, then selects, and succeeds only if at least two bars remain. The request is passed on by
// reference, so values the loaders store in it reach the caller.
bool LoadRequest(PPV& request, PriceSeries& series) {
  // The window's arrays are emptied first, so a tag without a reader never shows old bars.
  series.Clear();
  // The flag is static and outlives a load, so it is cleared before each one.
  LoadRoutines::LoadAbort = false;
  LoadRoutines::LoadFile(request, series, 0);
  if (series.BarCount() > 1) LoadRoutines::SelectData(request, series);
  // The count is tested again because SelectData works on the same series and may leave fewer bars
  // than were read.
  if (series.BarCount() >= 2) return true;
  std::fprintf(stderr, "%s appears to be either corrupted or deleted from this folder.\n",
               request[PPVSecurity].Text().c_str());
  return false;
}

namespace {
// Writes 7 as "07". Values outside 0 to 99 go through snprintf, because the digit arithmetic would
// give a character that is no digit: 100 / 10 added to '0' is ':'.
void AppendTwo(std::string& out, int v) {
  if (v < 0 || v > 99) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    out += buf;
    return;
  }
  out += static_cast<char>('0' + v / 10);
  out += static_cast<char>('0' + v % 10);
}
}  // namespace

// As FormatDate with "yyyy-mm-dd hh:nn" or "yyyy-mm-dd" writes it, without reading a pattern
// for each of a million bars.
std::string FormatBarDate(double date, bool withTime) {
  const DateParts p = SplitDate(date);
  std::string out = std::to_string(p.year);
  out += '-';
  AppendTwo(out, p.month);
  out += '-';
  AppendTwo(out, p.day);
  if (withTime) {
    out += ' ';
    AppendTwo(out, p.hour);
    out += ':';
    AppendTwo(out, p.minute);
  }
  return out;
}

// Stored prices are whole numbers scaled by the divisor: 12350 with 100 becomes "123.500000" and
// then "123.5". A divisor of zero or less leaves the value unscaled. std::to_chars ignores the
// locale, so the decimal mark is a point everywhere.
std::string FormatPrice(int32_t value, double divisor) {
  char buf[400];  // "%.6f" of any double
  const auto r = std::to_chars(buf, buf + sizeof buf, divisor > 0 ? value / divisor : static_cast<double>(value),
                               std::chars_format::fixed, 6);
  // Six decimals are always written for a finite value, so stripping zeros stops at the point at
  // the latest: "50.000000" becomes "50." and then "50", never "5".
  std::string_view s(buf, static_cast<size_t>(r.ptr - buf));
  while (!s.empty() && s.back() == '0') s.remove_suffix(1);
  if (!s.empty() && s.back() == '.') s.remove_suffix(1);
  // A tiny negative price rounds to "-0.000000", which is stripped to "-0".
  return s == "-0" ? std::string("0") : std::string(s);
}

int CmdList(const Args& args) {
  const char* usage = "usage: vantaro-dump list FOLDER [--omega 35|40] [--dates]";
  if (args.empty()) return Fail(usage);
  ListOptions options;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--dates") {
      options.dates = true;
    } else if (args[i] == "--omega" && i + 1 < args.size()) {
      // The increment consumes the value. An --omega in last place has none and falls through to
      // the usage message.
      const std::string& v = args[++i];
      if (v != "35" && v != "40") return Fail("--omega takes 35 or 40: " + v);
      options.omegaVersion = std::stoi(v);
    } else {
      return Fail(usage);
    }
  }
  FileList list;
  if (!ListFolder(args[0], list, options)) return 1;
  std::string out;
  for (int c = 0; c < kFileListColumns; ++c) out += std::string(c ? "\t" : "") + kHeader[c];
  out += '\n';
  for (const FileListRow& row : list.rows()) {
    for (int c = 0; c < kFileListColumns; ++c) out += std::string(c ? "\t" : "") + row[static_cast<size_t>(c)];
    out += '\n';
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}

// Shared front end for commands that work on one loaded row. ROW counts into a fresh listing made
// here with default ListOptions. exitCode starts at 1, so every early return already reports
// failure, and the comma expressions print the message and return false.
bool LoadRowFromArgs(const Args& args, const char* usage, PPV& request, PriceSeries& s, int& exitCode) {
  exitCode = 1;
  if (args.size() < 2) return Fail(usage), false;
  int row = 0;
  if (!ParseInt(args[1], row) || row < 1) return Fail("ROW must be a row number from 1: " + args[1]), false;
  LoadOptions options;
  // Options come in pairs of key and value, so a key left without a value ends in the usage
  // message.
  for (size_t i = 2; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) return Fail(usage), false;
    const std::string& key = args[i];
    const std::string& value = args[i + 1];
    if (key == "--period") {
      static const char* const kCodes[] = {"n", "h", "d", "w", "m", "q", "yyyy"};
      bool known = false;
      for (const char* c : kCodes) known = known || value == c;
      if (!known) return Fail("--period takes n, h, d, w, m, q or yyyy: " + value), false;
      options.period = value;
    } else if (key == "--periods") {
      if (!ParseInt(value, options.periods) || options.periods < 1)
        return Fail("--periods takes a number from 1: " + value), false;
    } else if (key == "--count") {
      if (!ParseInt(value, options.count) || options.count < 0)
        return Fail("--count takes a number from 0: " + value), false;
    } else {
      return Fail(usage), false;
    }
  }
  FileList list;
  if (!ListFolder(args[0], list, ListOptions{})) return false;
  // The upper limit is known only after the listing; the lower one was checked before the folder
  // was read.
  if (row > list.RowCount())
    return Fail("Row " + std::to_string(row) + " does not exist: the folder lists " + std::to_string(list.RowCount()) +
                " rows."),
           false;
  request = RequestFromRow(list.Row(row), options);
  if (!LoadRequest(request, s)) return false;
  exitCode = 0;
  return true;
}

int CmdLoad(const Args& args) {
  PPV request;
  PriceSeries s;
  int rc = 0;
  if (!LoadRowFromArgs(args, "usage: vantaro-dump load FOLDER ROW [--period n|h|d|w|m|q|yyyy] [--periods K] [--count N]",
                       request, s, rc))
    return rc;
  // Read after the load, since RequestFromRow does not fill it.
  const double divisor = request[PPVPriceDivisor].ValOf();
  bool withTime = false;
  // One bar with a time of day gives every line a time, so the date column has the same form
  // throughout. Bars are numbered from 1.
  for (int32_t i = 1; i <= s.BarCount() && !withTime; ++i) withTime = TimeOnly(s.D[i]) != 0;
  // Written in pieces of about a megabyte, so that a long history is never held whole as text.
  std::string out = "date,open,high,low,close,volume\n";
  // Empties the buffer even after a short write; the false result then ends the loop.
  const auto write = [&out] {
    const bool ok = std::fwrite(out.data(), 1, out.size(), stdout) == out.size();
    out.clear();
    return ok;
  };
  bool ok = true;
  for (int32_t i = 1; i <= s.BarCount() && ok; ++i) {
    out += FormatBarDate(s.D[i], withTime);
    for (const auto* a : {&s.O, &s.H, &s.L, &s.C}) {
      out += ',';
      out += FormatPrice((*a)[static_cast<size_t>(i)], divisor);
    }
    out += ',';
    out += std::to_string(s.V[i]);
    out += '\n';
    if (out.size() >= (1u << 20)) ok = write();
  }
  // Sends the remainder below the last full piece. The flush brings out errors of data still held
  // in the stdio buffer, such as a full disk.
  if (!ok || !write() || std::fflush(stdout) != 0) return Fail("vantaro-dump: cannot write the output");
  return 0;
}

}  // namespace vantaro::dump
