// Telescan: the file list of a folder of .hqt history reports and their reader.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/services.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "data/load_routines.h"
#include "data/readers/reader_frame.h"
#include "data/readers/text_lines.h"
#include "data/source_table.h"

namespace vantaro::LoadRoutines {

using namespace readers;

namespace {

constexpr size_t kMaxFiles = 100000;
constexpr int64_t kPreambleBytes = 5000;
constexpr size_t kListHeadBytes = 8000;
// A report is some hundred kilobytes; a larger file is not read whole for its dates.
constexpr uint64_t kMaxReportBytes = 256u << 20;
constexpr const char* kTitle = "DATE          OPEN      HIGH       LOW     CLOSE         VOLUME";

// A two-digit year in the window 1930 to 2029.
int32_t WindowYear(int32_t yy) { return yy < 30 ? 2000 + yy : 1900 + yy; }

// A date part of a report: two characters that must form a number.
int32_t DatePart(std::string_view text, int start1) {
  if (start1 < 1) RaiseError(kErrInvalidCall);
  // Two digits, as every report writes them, are their number.
  const auto at = static_cast<size_t>(start1 - 1);
  if (at + 2 <= text.size()) {
    const char a = text[at], b = text[at + 1];
    if (a >= '0' && a <= '9' && b >= '0' && b <= '9') return (a - '0') * 10 + (b - '0');
  }
  return CInt(CDbl(Mid(text, start1, 2)));
}

// Finds a text in a line without regard to case, as InStr does, folding each byte through a
// table taken from the C library once a load.
class CaseFreeSearch {
 public:
  explicit CaseFreeSearch(std::string_view what) : what_(what) {
    for (int c = 0; c < 256; ++c) fold_[c] = static_cast<uint8_t>(std::tolower(c));
  }
  bool In(std::string_view line) const {
    const size_t n = what_.size();
    for (size_t i = 0; i + n <= line.size(); ++i) {
      size_t k = 0;
      while (k < n && Fold(line[i + k]) == Fold(what_[k])) ++k;
      if (k == n) return true;
    }
    return false;
  }

 private:
  uint8_t Fold(char c) const { return fold_[static_cast<uint8_t>(c)]; }
  std::string_view what_;
  uint8_t fold_[256];
};

double ReportDate(std::string_view text, int month, int day, int year) {
  return DateSerial(WindowYear(DatePart(text, year)), DatePart(text, month), DatePart(text, day));
}

// The 1-based position where the line after the one holding position p begins: past its CR LF,
// its CR or its LF; beyond the text when it has no further line.
int LineAfter(std::string_view text, int p) {
  size_t i = static_cast<size_t>(std::max(p, 1)) - 1;
  while (i < text.size() && text[i] != '\r' && text[i] != '\n') ++i;
  if (i < text.size()) i += (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
  return static_cast<int>(i) + 1;
}

// Text between two 1-based positions, both excluded, trimmed; empty when they leave no room.
std::string Between(std::string_view text, int after, int before) {
  if (before - after - 1 <= 0) return {};
  return Trim(Mid(text, after + 1, before - after - 1));
}

std::string ReportText(const std::string& path, bool whole) {
  ByteFile file;
  file.Open(path);
  if (whole && static_cast<uint64_t>(file.Length()) > kMaxReportBytes) RaiseError(kErrOutOfMemory);
  const auto n = static_cast<size_t>(whole ? file.Length() : std::min<int64_t>(file.Length(), kListHeadBytes));
  std::string text(n, '\0');
  if (n > 0 && !file.Read(0, reinterpret_cast<uint8_t*>(text.data()), n)) RaiseError(kErrDeviceIO);
  size_t held = n;
  if (CutAtEndOfFileMark(reinterpret_cast<const uint8_t*>(text.data()), held)) text.resize(held);
  return text;
}

// Leading and trailing blanks removed without a new string.
void TrimInPlace(std::string& t) {
  size_t end = t.size();
  while (end > 0 && t[end - 1] == ' ') --end;
  t.resize(end);
  size_t begin = 0;
  while (begin < t.size() && t[begin] == ' ') ++begin;
  t.erase(0, begin);
}

// Is a report's last line, which no line break ends, cut short (a copy broken off, a writer
// still writing)? Its columns fill the width of the column titles, the volume last and
// right-aligned: a line that stops before that width has lost part of its date, prices or
// volume. A report whose bar lines are narrower is measured by the bar line before.
bool CutInside(std::string_view trimmed, size_t widthBefore) {
  return trimmed.size() < std::min(std::string_view(kTitle).size(), widthBefore);
}

// Where the whole lines of a report's text end: before its last line when that one is cut
// short, else at the text's end. The data lines begin at `dataStart`.
size_t WholeLinesEnd(std::string_view text, size_t dataStart, const CaseFreeSearch& notAvailable) {
  const auto trimmed = [](std::string_view t) {
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    return t;
  };
  const auto blank = [](std::string_view t) { return t.find_first_not_of(" \t") == std::string_view::npos; };
  if (text.empty() || text.back() == '\r' || text.back() == '\n') return text.size();
  const size_t p = text.find_last_of("\r\n");
  const size_t start = p == std::string_view::npos ? 0 : p + 1;
  const std::string_view last = text.substr(start);
  if (blank(last) || notAvailable.In(last)) return text.size();
  // The bar line before: the lines of blanks and those without a price passed over.
  size_t widthBefore = SIZE_MAX;
  for (size_t end = start; end > dataStart;) {
    size_t b = text.find_last_not_of("\r\n", end - 1);
    if (b == std::string_view::npos) break;
    const size_t q = text.find_last_of("\r\n", b);
    const size_t from = q == std::string_view::npos ? 0 : q + 1;
    if (from < dataStart) break;
    const std::string_view line = text.substr(from, b + 1 - from);
    end = from;
    if (blank(line) || notAvailable.In(line)) continue;
    widthBefore = trimmed(line).size();
    break;
  }
  return CutInside(trimmed(last), widthBefore) ? start : text.size();
}

inline int32_t PriceField(const std::string& line, int start1, std::string& work) {
  work.assign(Mid(line, start1, 10));
  if (work.find(',') != std::string::npos) StripCommas(work);
  return ScaledPrice(Val(work) * 10000.0);
}

bool LoadTelescan(PPV& ppv, PriceSeries& s, const Progress& progress) {
  const FrameRequest req = NormaliseRequest(ppv);
  TextLines file;
  file.Open(PathInFolder(ppv[PPVFilePath].Text(), ppv[PPVFilename].Text()));
  const int64_t capacity = CLng(static_cast<double>(file.Length()) / 65.0);
  progress.Max(capacity);
  if (file.Length() <= kPreambleBytes) RaiseError(kErrInputPastEnd);
  file.Seek(kPreambleBytes);
  std::string line, work;
  line.reserve(128);
  work.reserve(128);
  do {
    if (!file.Next(line)) RaiseError(kErrInputPastEnd);  // no column titles
  } while (!IEquals(line, kTitle));
  if (!file.Next(line)) RaiseError(kErrInputPastEnd);  // the separator

  s.Clear();
  s.Reserve(static_cast<int32_t>(capacity));
  const CaseFreeSearch notAvailable("Price not available");
  VolumeScale volumes;
  int32_t i = 0;
  size_t widthBefore = SIZE_MAX;  // of the bar line before
  bool cut = false;
  for (;;) {
    try {
      if (!file.Next(line)) break;
    } catch (const VbError&) {
      break;  // a line that cannot be read ends the data quietly with the bars so far
    }
    TrimInPlace(line);
    if (line.empty() || notAvailable.In(line)) {
      if (AbortRequested()) {
        s.Clear();
        return false;
      }
      continue;
    }
    if (!file.Ended() && CutInside(line, widthBefore)) {
      cut = true;
      break;
    }
    widthBefore = line.size();
    ++i;
    progress.Value(i);
    s.D.push_back(ReportDate(line, 1, 4, 7));
    s.O.push_back(PriceField(line, 11, work));
    s.H.push_back(PriceField(line, 21, work));
    s.L.push_back(PriceField(line, 31, work));
    s.C.push_back(PriceField(line, 41, work));
    work.assign(Mid(line, 51, 99));
    if (work.find(',') != std::string::npos) StripCommas(work);
    s.V.push_back(volumes.Scaled(Val(work), s.V, s.V.size() - 1));
    if (i > 1) ZeroPriceFill(s, i);
    if (PastEndDate(s.D[static_cast<size_t>(i)], req)) break;
    if (AbortRequested()) {
      s.Clear();
      return false;
    }
  }
  file.Close();
  progress.Reset();
  if (cut) ReportCutShort(ppv, HoldsPartOfARecord(i), i);
  return true;
}

}  // namespace

void GetDirTelScan(std::string& folder, FileList& list, int32_t& count) {
  try {
    AddBackslash(folder);
    std::vector<std::string> names = ListFiles(folder, "*.hqt");
    std::erase_if(names, [](const std::string& n) { return n.empty() || n[0] == '.'; });
    if (names.size() > kMaxFiles) RaiseError(kErrOutOfMemory);
    count = 0;
    if (names.empty()) {
      LoadUi().SetProgressValue(0);
      list.Clear();
      return;
    }
    LoadUi().SetProgressMax(static_cast<int32_t>(names.size()));
    FileList out;
    out.rows().reserve(names.size());
    const std::vector<bool> twins = CaseTwins(names);
    const CaseFreeSearch notAvailable("Price not available");
    for (size_t k = 0; k < names.size(); ++k) {
      LoadUi().SetProgressValue(static_cast<int32_t>(k + 1));
      // A report without its preamble names no security: it is left out, the others listed.
      FileListRow row;
      int d2 = 0;
      std::string text;
      const bool named = ReadListedFile([&] {
        text = ReportText(folder + names[k], RetrieveDateRange);
        const int p = InStr(text, "Result Data", 1, true);
        if (p == 0) RaiseError(kErrInvalidCall);
        const int a = InStr(text, "A", p + 12, true);
        if (a == 0) RaiseError(kErrInvalidCall);
        const int d1 = InStr(text, "-", a + 1);
        if (d1 == 0) RaiseError(kErrInvalidCall);
        d2 = InStr(text, "-", d1 + 2);
        if (d2 == 0) RaiseError(kErrInvalidCall);
        row[1] = Between(text, a + 14, d1);
        row[4] = Between(text, d1 + 1, d2 - 1);
      });
      if (!named) continue;
      row[8] = "TS";
      row[7] = folder;
      const std::string& name = names[k];
      row[9] = twins[k] ? name : UCase(name.size() >= 4 ? name.substr(0, name.size() - 4) : std::string()) + ".hqt";
      if (RetrieveDateRange) {
        const bool dated = ReadListedFile([&] {
          const int t = InStr(text, kTitle, d2, true);
          if (t == 0) RaiseError(kErrInvalidCall);
          // The first data line follows the title and separator lines, whatever their line breaks.
          const int first = LineAfter(text, LineAfter(text, t));
          // A last line cut short gives no bar: the dates are those of the whole lines.
          const size_t whole = WholeLinesEnd(text, static_cast<size_t>(first - 1), notAvailable);
          if (static_cast<size_t>(first) > whole) RaiseError(kErrInputPastEnd);
          row[5] = FormatDateDMY(ReportDate(text, first, first + 3, first + 6));
          int slash = 0;
          for (int q = static_cast<int>(whole) - 1; q >= 2 && slash == 0; --q)
            if (text[static_cast<size_t>(q - 1)] == '/') slash = q;
          if (slash == 0) RaiseError(kErrInvalidCall);
          row[6] = FormatDateDMY(ReportDate(text, slash - 5, slash - 2, slash + 1));
        });
        if (!dated) {
          row[5].clear();
          row[6].clear();
        }
      }
      out.AddRow() = std::move(row);
    }
    count = out.RowCount();
    list = std::move(out);
    LoadUi().SetProgressValue(0);
  } catch (const std::exception&) {
    list.Clear();
    count = 0;
    LoadUi().SetProgressValue(0);
  }
}

void LoadFileTS(PPV& ppv, PriceSeries& s, int16_t showProgress) {
  const Progress progress(showProgress);
  RunTrapped("LoadWindow: LoadFileTS", ppv, s, progress, [&] { LoadTelescan(ppv, s, progress); });
}

}  // namespace vantaro::LoadRoutines
