// Text price files read through the user-defined layouts (tag "ASCII"): the file list with
// its date range, and the reader.
#include <algorithm>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/services.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "data/ascii_layouts.h"
#include "data/load_routines.h"
#include "data/readers/reader_frame.h"
#include "data/readers/text_lines.h"
#include "data/source_table.h"

namespace vantaro::LoadRoutines {

using namespace readers;

namespace {

// More records than this are more than a series holds; the sizes are refused before allocating.
constexpr int64_t kMaxTextRecords = int64_t{1} << 26;

enum ColumnKind : int32_t { kSkip = 0, kDate, kTime, kOpen, kHigh, kLow, kClose, kVolume };

// A layout value as a whole number; a value that is not a number fails with error 13.
int32_t LayoutNumber(const std::string& text) { return CLng(CDbl(text)); }

char DelimiterOf(int32_t code) {
  switch (code) {
    case 1: return ' ';
    case 2: return '\t';
    default: return ',';
  }
}

// The values of one layout row that the readers interpret.
struct Layout {
  int32_t kinds[10] = {};
  char delimiter = ',';
  int32_t startRow = 1, merge = 0, dateFormat = 0, timeFormat = 0;
  int32_t fieldsRead = 0;  // up to the last column the layout reads (not "Skip")
};

Layout ReadLayout(const ASCIITypeRow& row) {
  Layout l;
  for (int k = 0; k < 10; ++k) l.kinds[k] = LayoutNumber(row[static_cast<size_t>(4 + k)]);
  l.delimiter = DelimiterOf(LayoutNumber(row[14]));
  l.startRow = LayoutNumber(row[15]);
  // A start row below 1 would size the arrays from a hand-edited number; the editor writes 1 or more.
  if (l.startRow < 1) l.startRow = 1;
  l.merge = LayoutNumber(row[16]);
  l.dateFormat = LayoutNumber(row[17]);
  l.timeFormat = LayoutNumber(row[18]);
  for (int k = 0; k < 10; ++k)
    if (l.kinds[k] >= kDate && l.kinds[k] <= kVolume) l.fieldsRead = k + 1;
  return l;
}

// What tells a line cut short: its fields (up to the ten columns of a layout) and whether the
// last column the layout reads holds a digit.
struct LineShape {
  int32_t fields = 0;
  bool lastReadHasDigit = false;
};

bool HasDigit(std::string_view field) {
  return field.find_first_of("0123456789") != std::string_view::npos;
}

LineShape ShapeOf(const std::string& line, const Layout& l) {
  LineShape shape;
  int32_t start = 0, end = 0;
  while (shape.fields < 10) {
    const std::string_view field = GetNextField(line, start, end, l.delimiter, l.merge);
    if (start == 0) break;
    if (++shape.fields == l.fieldsRead) shape.lastReadHasDigit = HasDigit(field);
  }
  return shape;
}

// Is the last line of a file, which no line break ends, cut short (a copy broken off, a writer
// still writing)? It is when it holds fewer of the columns the layout reads than the data line
// before it (the first data line: than the layout reads), or when its last price or volume
// column is left with a sign or a point alone where the line before holds a number: its close,
// its date would be made up. A line cut inside a number that still reads (100.75 cut to 100.7)
// cannot be told from a whole one.
bool CutInside(const LineShape& last, const LineShape* before, const Layout& l) {
  const int32_t whole = before ? std::min(before->fields, l.fieldsRead) : l.fieldsRead;
  if (last.fields < whole) return true;
  if (l.fieldsRead == 0 || last.fields < l.fieldsRead || l.kinds[l.fieldsRead - 1] < kOpen) return false;
  return !last.lastReadHasDigit && (!before || before->lastReadHasDigit);
}

const ASCIITypeRow& LayoutRow(int64_t index) {
  if (index < 0 || index >= static_cast<int64_t>(ASCIITypeTable.size())) RaiseError(kErrSubscript);
  return ASCIITypeTable[static_cast<size_t>(index)];
}

// Does a layout claim the folder (which ends in a separator)?
bool Claims(const ASCIITypeRow& row, const std::string& folder) {
  std::string own = row[2];
  AddBackslash(own);
  if (LayoutNumber(row[3]) == 0) return IEquals(own, folder);
  std::string prefix = Left(folder, static_cast<int>(own.size()));
  return IEquals(own, AddBackslash(prefix));
}

// The normal files of the folder matching "*." + extension, as the listing delivers them.
std::vector<std::string> LayoutFiles(const std::string& folder, const std::string& extension) {
  std::vector<std::string> names = ListFiles(folder, "*." + extension);
  std::erase_if(names, [](const std::string& n) { return n.empty() || n[0] == '.'; });
  return names;
}

// The dates of the date columns of one line; false when a text date format cannot read one.
bool LineDate(const std::string& line, const Layout& l, double& date) {
  int32_t start = 0, end = 0;
  for (int k = 0; k < 10; ++k) {
    const std::string_view field = GetNextField(line, start, end, l.delimiter, l.merge);
    if (start == 0) break;
    if (l.kinds[k] != kDate) continue;
    double d = 0;
    switch (ASCIIFieldToDate(field, l.dateFormat, d)) {
      case FieldDate::Value: date = d; break;
      case FieldDate::NotADate: return false;
      case FieldDate::Ignored: break;
    }
  }
  return true;
}

void ReportOverflow() {
  MsgBox("An overflow error has occurred. This is usually caused by inputing values greater than the maximum of "
         "214748. Please check the values in your ASCII file as it may contain corrupted data.",
         vbOKOnly, "ASCII Load Error:");
}

// The outcome of the reading pass when it does not end normally.
enum class TextLoad { Done, Aborted, DateMessage };

TextLoad LoadText(PPV& ppv, PriceSeries& s, int16_t showProgress) {
  const FrameRequest req = NormaliseRequest(ppv);
  const Progress progress(showProgress);
  progress.Reset();
  const std::string path = PathInFolder(ppv[PPVFilePath].Text(), ppv[PPVFilename].Text());

  TextLines file;
  std::string line;
  line.reserve(256);
  file.Open(path);
  file.PollAbort();
  int64_t lineCount = 0;
  while (NextASCIILine(file, line)) {
    ++lineCount;
    if (AbortRequested()) {
      s.Clear();
      return TextLoad::Aborted;
    }
  }
  file.Close();
  if (LoadAbort) {  // seen inside a long line
    s.Clear();
    return TextLoad::Aborted;
  }

  // The progress bar is set whatever showProgress says, as the Open window's loading did;
  // a reload after that window closed finds the layout table filled again here.
  if (lineCount > 0) LoadUi().SetProgressMax(static_cast<int32_t>(std::min<int64_t>(lineCount, INT32_MAX)));
  if (ASCIITypeTable.empty()) InitASCIIType();
  const Layout l = ReadLayout(LayoutRow(WholeNumber(ppv[PPVE])));

  const int64_t n = lineCount - l.startRow + 1;
  if (n < 1 || n > kMaxTextRecords) RaiseError(kErrSubscript);  // no data line, or more than a series holds
  s.Clear();
  s.Resize(static_cast<int32_t>(n));

  file.Open(path);
  file.PollAbort();
  int64_t stored = 0;
  LineShape before;  // of the data line before
  bool cut = false;
  VolumeScale volumes;  // an index's volumes of billions load in tenths
  for (int64_t row = 1; row <= lineCount; ++row) {
    if (!NextASCIILine(file, line)) {
      if (LoadAbort) {
        s.Clear();
        return TextLoad::Aborted;
      }
      RaiseError(kErrInputPastEnd);  // the file shrank between the passes
    }
    LoadUi().SetProgressValue(static_cast<int32_t>(std::min<int64_t>(row, INT32_MAX)));
    if (row >= l.startRow) {
      if (row == lineCount && !file.Ended() && !LoadAbort &&
          CutInside(ShapeOf(line, l), row > l.startRow ? &before : nullptr, l)) {
        cut = true;
        break;
      }
      const auto i = static_cast<size_t>(row - l.startRow + 1);
      int32_t start = 0, end = 0;
      before = LineShape{10, false};
      for (int k = 0; k < 10; ++k) {
        const std::string_view field = GetNextField(line, start, end, l.delimiter, l.merge);
        if (start == 0) {
          before.fields = k;
          break;
        }
        if (k + 1 == l.fieldsRead) before.lastReadHasDigit = HasDigit(field);
        switch (l.kinds[k]) {
          case kDate: {
            double d = 0;
            const FieldDate r = ASCIIFieldToDate(field, l.dateFormat, d);
            if (r == FieldDate::NotADate) {
              file.Close();
              s.Clear();
              MsgBox("Date of unknown format. File: " + ppv[PPVSecurity].Text() + "  Row: " + std::to_string(row) +
                         "  Date: " + std::string(field),
                     vbOKOnly, "ASCII File Date Format Error");
              progress.Reset();
              return TextLoad::DateMessage;
            }
            if (r == FieldDate::Value) s.D[i] += d;
            break;
          }
          case kTime:
            if (const auto t = ASCIIFieldToTime(field, l.timeFormat)) s.D[i] += *t;
            break;
          case kOpen: s.O[i] = ScaledPrice(ParseFractionPrice(field) * 10000.0); break;
          case kHigh: s.H[i] = ScaledPrice(ParseFractionPrice(field) * 10000.0); break;
          case kLow: s.L[i] = ScaledPrice(ParseFractionPrice(field) * 10000.0); break;
          case kClose: s.C[i] = ScaledPrice(ParseFractionPrice(field) * 10000.0); break;
          case kVolume: s.V[i] = volumes.Scaled(Val(field), s.V, i - 1); break;
          default: break;
        }
      }
      stored = static_cast<int64_t>(i);
      if (PastEndDate(s.D[i], req)) break;
    }
    if (AbortRequested()) {
      s.Clear();
      return TextLoad::Aborted;
    }
  }
  file.Close();
  s.Resize(static_cast<int32_t>(stored));

  for (int32_t i = 1; i <= s.BarCount(); ++i) {
    if (s.O[i] == 0 && i > 1) s.O[i] = s.C[i - 1];
    if (s.H[i] == 0) {
      s.H[i] = s.O[i];
      if (s.L[i] > s.H[i]) s.H[i] = s.L[i];
      if (s.C[i] > s.H[i]) s.H[i] = s.C[i];
    }
    if (s.L[i] == 0) {
      s.L[i] = s.O[i];
      if (s.C[i] != 0 && s.C[i] < s.L[i]) s.L[i] = s.C[i];  // a close below zero is a real one
    }
  }
  LoadUi().SetProgressValue(0);
  if (cut) ReportCutShort(ppv, HoldsPartOfARecord(stored), static_cast<int32_t>(stored));
  return TextLoad::Done;
}

}  // namespace

void GetASCIIStartEndDates(const std::string& fullName, int32_t layoutRow, double& firstDate, double& lastDate) {
  firstDate = lastDate = 0;
  if (!RetrieveDateRange) return;
  try {
    const Layout l = ReadLayout(LayoutRow(layoutRow));
    TextLines file;
    file.Open(fullName);
    if (file.Length() == 0) RaiseError(kErrInputPastEnd);
    std::string line, first, last, before;
    int64_t number = 0;
    while (NextASCIILine(file, line)) {
      if (++number == l.startRow) first = line;
      before.swap(last);
      last.swap(line);
    }
    // A last line cut short gives no bar: the dates are those of the whole lines.
    const LineShape shapeBefore = ShapeOf(before, l);
    if (number >= l.startRow && !file.Ended() &&
        CutInside(ShapeOf(last, l), number > l.startRow ? &shapeBefore : nullptr, l)) {
      if (number == l.startRow) first.clear(), before.clear();
      last.swap(before);
    }
    file.Close();
    double d = 0;
    if (!LineDate(first, l, d)) return;
    firstDate = d;
    d = 0;
    if (!LineDate(last, l, d)) {
      firstDate = 0;
      return;
    }
    lastDate = d;
  } catch (const std::exception& e) {
    firstDate = lastDate = 0;
    const auto* vb = dynamic_cast<const VbError*>(&e);
    ReportUnexpectedError("LoadWindow: GetASCIIStartEndDates", vb ? vb->number() : kErrOutOfMemory,
                          vb ? vb->description() : "");
  }
}

void GetDirASCII(std::string& folder, FileList& list, int32_t& count) {
  try {
    LoadUi().SetProgressValue(0);
    AddBackslash(folder);
    count = 0;
    // Each claiming layout's files, listed once so that the count is the rows filled.
    std::vector<std::pair<size_t, std::vector<std::string>>> claimed;
    for (size_t r = 0; r < ASCIITypeTable.size(); ++r) {
      const ASCIITypeRow& row = ASCIITypeTable[r];
      if (row[2].empty()) continue;  // the one empty row that an empty layout file gives
      if (!Claims(row, folder)) continue;
      claimed.emplace_back(r, LayoutFiles(folder, row[0]));
      count += static_cast<int32_t>(claimed.back().second.size());
    }
    if (count > 0) LoadUi().SetProgressMax(count);  // a maximum of 0 is refused
    FileList out;
    out.rows().reserve(static_cast<size_t>(count));
    for (const auto& [r, names] : claimed) {
      for (const std::string& name : names) {
        FileListRow& row = out.AddRow();
        const size_t dot = name.find('.');
        row[1] = dot == std::string::npos ? name : name.substr(0, dot);
        row[7] = folder;
        row[8] = "ASCII";
        row[9] = name;
        row[11] = std::to_string(r);
        if (RetrieveDateRange) {
          double first = 0, last = 0;
          GetASCIIStartEndDates(folder + name, static_cast<int32_t>(r), first, last);
          row[5] = FormatDateDMY(first);
          row[6] = FormatDateDMY(last);
        }
      }
      LoadUi().SetProgressValue(out.RowCount());
    }
    list = std::move(out);
    LoadUi().SetProgressValue(0);
  } catch (const std::exception&) {
    list.Clear();
    count = 0;
    LoadUi().SetProgressValue(0);
  }
}

void LoadFileASCII(PPV& ppv, PriceSeries& s, int16_t showProgress) {
  const Progress progress(showProgress);
  try {
    LoadText(ppv, s, showProgress);
  } catch (const PriceTooLarge& refused) {
    s.Clear();
    progress.Reset();
    ReportPriceTooLarge(ppv, refused);
  } catch (const VbError& e) {
    s.Clear();
    progress.Reset();
    if (e.number() == kErrOverflow) ReportOverflow();
    else if (!UnreadableFileError(e.number())) ReportUnexpectedError("LoadWindow: LoadFileASCII", e.number(), e.description());
  } catch (const std::bad_alloc&) {
    s.Clear();
    progress.Reset();
    ReportUnexpectedError("LoadWindow: LoadFileASCII", kErrOutOfMemory);
  } catch (const std::exception&) {
    s.Clear();
    progress.Reset();
    ReportUnexpectedError("LoadWindow: LoadFileASCII", kErrInvalidCall);
  }
}

}  // namespace vantaro::LoadRoutines
