// Omega DataManager 4.0 through the reader program: the file list from "~MASTER.OMG" and the
// reader of "~data.omg", each after a run of the program watched through "Pelloran.ini".
#include <chrono>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/services.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "data/load_routines.h"
#include "data/pelloran.h"
#include "data/readers/reader_frame.h"
#include "data/source_table.h"
#include "shell/core/globals_routines.h"

namespace vantaro::LoadRoutines {

using namespace readers;

namespace {

// A line longer than this keeps its first characters only.
constexpr size_t kMaxLineBytes = 4096;
// Upper bound on the readings of "MaxEntries" after a start; an empty text counts as not written
// yet.
constexpr int kPolls = 200;
constexpr int kMissesAllowed = 10;
constexpr const char* kNotStarted = "Pelloran did not start as expected!";
constexpr const char* kNoData = "Data is not available for this security.";
constexpr const char* kUnexpectedValue =
    "An unexpected value was found when attempting to load directory information in TradeStation version 4 format. "
    "You may wish to select Tradestation version 3 format, and try again. (See the Tools menu.)";

// The lines of an output file, read through a small window; CR, LF and CR LF end a line.
class LineFile {
 public:
  // Resets the position as well, so one object can read a second file from its beginning.
  void Open(const std::string& path) {
    file_.Open(path);
    pos_ = 0;
  }
  void Close() { file_.Close(); }
  // The next line; raises 62 when the file has no more.
  std::string Next() {
    // Tested before anything is read, so a line end that closes the file does not yield an extra
    // empty line: "a" CR LF gives "a", and the next call raises.
    if (pos_ >= file_.Length()) RaiseError(kErrInputPastEnd);
    std::string line;
    uint8_t buf[512];
    for (;;) {
      const int64_t left = file_.Length() - pos_;
      // Reached when the file ends without a line end; what was gathered is still returned as the
      // last line.
      if (left <= 0) return line;
      const size_t n = static_cast<size_t>(std::min<int64_t>(left, sizeof buf));
      if (!file_.Read(pos_, buf, n)) RaiseError(kErrDeviceIO);
      for (size_t i = 0; i < n; ++i) {
        const char c = static_cast<char>(buf[i]);
        if (c == '\n' || c == '\r') {
          // The position moves just past the line end and the rest of the window is dropped, to be
          // read again by the next call. For "ab" CR LF "cd" from 0, i is 2, the position becomes
          // 3, and the LF below makes it 4, where "cd" starts.
          pos_ += static_cast<int64_t>(i) + 1;
          if (c == '\r') {
            uint8_t next = 0;
            // The LF is read from the file and not from the window, since the CR may be the
            // window's last byte. At the end of the file the read fails and the CR alone has ended
            // the line.
            if (file_.Read(pos_, &next, 1) && next == '\n') ++pos_;
          }
          return line;
        }
        // Characters past the limit are dropped but still scanned, so the next call starts at the
        // next line and not inside this one.
        if (line.size() < kMaxLineBytes) line.push_back(c);
      }
      pos_ += static_cast<int64_t>(n);
    }
  }

 private:
  ByteFile file_;
  int64_t pos_ = 0;
};

std::string ReadIni(const char* section, const char* key) {
  return Pelloran::GetProfileString(Pelloran::IniPath(), section, key);
}
// Emptied before each start, because the callers take a non-empty value as written by the run they
// have just started. A failed write raises, or a value left by an earlier run could pass for a new
// one.
void ClearIni(const char* section, const char* key) {
  if (!Pelloran::WriteProfileString(Pelloran::IniPath(), section, key, "")) RaiseError(kErrPathFileAccess);
}

// Adding the backslash first means the character removed is that backslash, whether or not the
// caller's folder ended in one. The parameter is a copy, so the caller's folder keeps its form.
std::string CommandFolder(std::string folder) {
  AddBackslash(folder);
  folder.pop_back();
  return folder;
}

// Waits for "Status" to read "Finished" while the program runs. False when the program was
// missed more than ten times, or ran on without any change of "Status" for too long.
template <class OnStatus>
bool WatchUntilFinished(ReaderProgramPort& program, OnStatus&& onStatus) {
  // Misses add up over the whole wait and are not reset when the window is seen again; the
  // eleventh ends it.
  int misses = 0;
  std::string last;
  auto changed = std::chrono::steady_clock::now();
  for (;;) {
    const std::string status = ReadIni("General", "Status");
    // Tested before the window, so a program that has finished and already closed counts as a
    // success.
    if (status == kPelloranFinished) return true;
    onStatus(status);
    DoEvents();
    if (!program.WindowPresent() && ++misses > kMissesAllowed) return false;
    const auto now = std::chrono::steady_clock::now();
    // Any change of the text restarts the stall time, so a slow run goes on for as long as it
    // keeps reporting.
    if (status != last) {
      last = status;
      changed = now;
    } else if (std::chrono::duration<double>(now - changed).count() > program.StallSeconds()) {
      return false;
    }
    program.Idle();
  }
}

void ShowErrorNumber(const VbError& e) {
  MsgBox(e.description() + " (" + std::to_string(e.number()) + ").", vbOKOnly, "");
}

// Returns a copy, so the result does not depend on the caught object. A failed allocation becomes
// out of memory, any other foreign exception an invalid call.
VbError AsVbError(const std::exception& ex) {
  if (const auto* e = dynamic_cast<const VbError*>(&ex)) return *e;
  if (dynamic_cast<const std::bad_alloc*>(&ex)) return VbError(kErrOutOfMemory);
  return VbError(kErrInvalidCall);
}

// Reads "~MASTER.OMG" into rows; the rows read before a failure stay in `out`.
void ReadListFile(const std::string& folder, int32_t n, FileList& out) {
  const int32_t pivot = YearPivot();
  LineFile file;
  try {
    file.Open(Pelloran::ListFilePath());
    for (int32_t i = 1; i <= n; ++i) {
      const std::string line = file.Next();
      FileListRow row;
      // Columns are fixed and counted from 1: 1 to 31, 32 to 47 and 48 to 55, while the second
      // date is the line's last eight characters.
      row[1] = Trim(Mid(line, 1, 31));
      if (row[1].empty()) row[1] = "No Name Available";
      row[4] = Trim(Mid(line, 32, 16));
      if (RetrieveDateRange) {
        row[5] = FormatDateDMY(Pelloran::DateFromText(Mid(line, 48, 8), pivot));
        row[6] = FormatDateDMY(Pelloran::DateFromText(Right(line, 8), pivot));
      }
      row[7] = folder;
      row[8] = "OD40";
      // Added only once it is filled, so a date that fails to convert leaves no half-made row
      // behind.
      out.AddRow() = std::move(row);
      LoadUi().SetProgressValue(i);
    }
    file.Close();
  } catch (...) {
    file.Close();
    throw;
  }
}

// The list run up to the entry count; 0 when the run ended without a list.
int32_t RunList(const std::string& cmdFolder) {
  ReaderProgramPort& program = ReaderProgram();
  LoadUi().SetProgressValue(0);
  ClearIni("General", "Status");
  ClearIni("General", "MaxEntries");
  program.Start(Pelloran::ListArguments(cmdFolder, RetrieveDateRange));
  program.WaitOneSecond();
  // Kept for the test further down: a run already finished at this reading is not watched at all.
  const std::string first = ReadIni("General", "Status");
  if (first.empty()) {
    MsgBox(kNotStarted, vbCritical, "");
    Globals::WarnDataManager4Missing();
    return 0;
  }
  program.WaitOneSecond();
  std::string max;
  for (int poll = 1; poll <= kPolls && max.empty(); ++poll) {
    max = ReadIni("General", "MaxEntries");
    if (!max.empty()) break;
    const std::string status = ReadIni("General", "Status");
    program.SetFrameStatus(std::to_string(poll));
    if (status == kPelloranFinished) {
      LoadUi().SetProgressValue(0);
      return 0;
    }
  }
  if (max.empty()) {
    program.SetFrameStatus("");
    Globals::WarnDataManager4Missing();
    return 0;
  }
  const double entries = Val(max);
  // A count below 1, or text that Val reads as 0, is raised to GetDirOD40, which shows the error
  // and returns an empty list.
  if (entries < 1) RaiseError(kErrInvalidProperty);
  const int32_t n = CLng(entries);
  LoadUi().SetProgressMax(n);
  if (first != kPelloranFinished) {
    const bool finished = WatchUntilFinished(program, [n](const std::string& status) {
      const double v = Val(status);
      // While the program runs, "Status" is read as the number of entries done; values outside 0
      // to n are not passed to the progress bar.
      if (v >= 0 && v <= n) LoadUi().SetProgressValue(static_cast<int32_t>(v));
    });
    if (!finished) {
      LoadUi().SetProgressValue(0);
      return 0;
    }
  }
  return n;
}

void LoadOd40(PPV& ppv, PriceSeries& s, const Progress& progress) {
  ReaderProgramPort& program = ReaderProgram();
  NormaliseRequest(ppv);
  ppv[PPVNonDecimal] = Variant(0);
  progress.Value(0);
  // Cleared before the program starts, so each early return below leaves an empty series and not
  // the previous one.
  s.Clear();
  const std::string cmdFolder = CommandFolder(ppv[PPVFilePath].Text());
  ClearIni("General", "Status");
  ClearIni("Data", "MaxEntries");
  program.Start(Pelloran::PriceArguments(cmdFolder, ppv[PPVSymbol].Text()));
  program.WaitOneSecond();
  const std::string first = ReadIni("General", "Status");
  if (first.empty()) {
    progress.Reset();
    MsgBox(kNotStarted, vbCritical, "");
    Globals::WarnDataManager4Missing();
    return;
  }
  program.WaitOneSecond();
  std::string max;
  for (int poll = 1; poll <= kPolls && max.empty(); ++poll) max = ReadIni("Data", "MaxEntries");
  if (max.empty()) {
    Globals::WarnDataManager4Missing();
    progress.Reset();
    return;
  }
  const double bars = Val(max);
  if (bars < 1) {
    progress.Reset();
    MsgBox(kNoData, vbCritical, "");
    return;
  }
  progress.Max(CLng(bars));
  if (first != kPelloranFinished && !WatchUntilFinished(program, [](const std::string&) {})) {
    progress.Reset();
    return;
  }
  // A count that fell below 1 since the first reading: no data either.
  const double again = Val(ReadIni("Data", "MaxEntries"));
  // This second count, not the first, sets how many lines are read below.
  if (again < 1) {
    progress.Reset();
    MsgBox(kNoData, vbCritical, "");
    return;
  }
  const int32_t n = CLng(again);
  const int32_t pivot = YearPivot();
  LineFile file;
  file.Open(Pelloran::DataFilePath());
  // The reservation stops at 1,048,576 bars, so a wrong, huge count cannot claim the memory at
  // once; the series grows bar by bar.
  s.Reserve(std::min<int32_t>(n, 1 << 20));
  s.Resize(0);
  VolumeScale volumes;  // an index's volumes of billions load in tenths, as from the other sources
  for (int32_t k = 1; k <= n; ++k) {
    progress.Value(k);
    std::string line;
    try {
      line = file.Next();
    } catch (const VbError& e) {
      if (e.number() != kErrInputPastEnd) throw;
      break;  // the bars read so far stay
    }
    std::string fields[6];
    size_t at = 0;
    // The test lets `at` equal the length, so a trailing comma gives an empty last field. Fields
    // the line lacks stay empty, and those after the sixth are ignored.
    for (int f = 0; f < 6 && at <= line.size(); ++f) {
      size_t end = line.find(',', at);
      if (end == std::string::npos) end = line.size();
      std::string v = Trim(line.substr(at, end - at));
      if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
      fields[f] = std::move(v);
      at = end + 1;
    }
    // Grown only after the line was read, so a file shorter than the count leaves no empty bars at
    // the end.
    s.Resize(k);
    const auto i = static_cast<size_t>(k);
    s.D[i] = Pelloran::DateFromText(fields[0], pivot);
    // Prices are held in ten-thousandths: 12.5 becomes 125000.
    s.O[i] = ScaledPrice(Val(fields[1]) * 10000.0);
    s.H[i] = ScaledPrice(Val(fields[2]) * 10000.0);
    s.L[i] = ScaledPrice(Val(fields[3]) * 10000.0);
    s.C[i] = ScaledPrice(Val(fields[4]) * 10000.0);
    s.V[i] = volumes.Scaled(Val(fields[5]), s.V, i - 1);
  }
  file.Close();
  progress.Reset();
}

}  // namespace

// Rows gather in a local list that replaces the caller's at the end. After a type mismatch or an
// early end of the file the rows read so far are kept; any other error empties the list.
void GetDirOD40(std::string& folder, FileList& list, int32_t& count) {
  count = 0;
  list.Clear();
  FileList out;
  try {
    AddBackslash(folder);
    const int32_t n = RunList(CommandFolder(folder));
    if (n > 0) ReadListFile(folder, n, out);
  } catch (const std::exception& ex) {
    const VbError e = AsVbError(ex);
    if (e.number() != kErrTypeMismatch) ShowErrorNumber(e);
    LoadUi().SetProgressValue(0);
    if (e.number() == kErrTypeMismatch) {
      MsgBox(kUnexpectedValue, vbOKOnly, "Load Error");
    } else if (e.number() != kErrInputPastEnd) {
      out.Clear();
    }
  }
  count = out.RowCount();
  list = std::move(out);
}

// Any exception that gets here empties the series, so no part of a failed load stays; an early end
// of the data file is handled inside and keeps its bars. The refused price is caught first, since
// it has its own report.
void LoadFileOD40(PPV& ppv, PriceSeries& s, int16_t showProgress) {
  const Progress progress(showProgress);
  try {
    LoadOd40(ppv, s, progress);
  } catch (const PriceTooLarge& refused) {
    s.Clear();
    progress.Reset();
    ReportPriceTooLarge(ppv, refused);
  } catch (const std::exception& ex) {
    const VbError e = AsVbError(ex);
    s.Clear();
    progress.Reset();
    ReportUnexpectedError("LoadWindow: LoadFileOD40", e.number(), e.description());
  }
}

}  // namespace vantaro::LoadRoutines
