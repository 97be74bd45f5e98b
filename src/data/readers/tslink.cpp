// TradeStation Link: the file list of a folder of .EWO exports and their reader.
#include <cmath>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/files.h"
#include "common/services.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "data/load_routines.h"
#include "data/readers/reader_frame.h"
#include "data/source_table.h"

namespace vantaro::LoadRoutines {

using namespace readers;

namespace {

constexpr size_t kMaxFiles = 100000;
constexpr size_t kFields = 8;
// The fewest bytes a record takes (eight empty fields and their separators but the last).
constexpr int64_t kMinRecordBytes = 7;
// A field longer than this keeps its first bytes only.
constexpr size_t kMaxFieldBytes = 4096;

// The records of an .EWO file read field by field: commas and line ends separate fields, a
// field may be enclosed in double quotes.
class EwoReader {
 public:
  void Open(const std::string& path) {
    file_.Open(path);
    buffer_.resize(64 * 1024);
    pos_ = length_ = 0;
    filePos_ = 0;
    for (auto& f : fields_) f.reserve(32);
  }
  void Close() { file_.Close(); }
  int64_t Length() const { return file_.Length(); }
  // Is there nothing but blanks and line ends left?
  bool AtEnd() {
    for (;;) {
      const int c = Peek();
      if (c < 0) return true;
      if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
      ++pos_;
    }
  }
  // Reads the next record; false when the end of the file cut it short (no field at all
  // included). Its fields are then what was read.
  bool Next() {
    bool afterComma = false;
    for (size_t k = 0; k < kFields; ++k) {
      std::string& f = fields_[k];
      f.clear();
      SkipBlanks();
      int c = Peek();
      if ((c == '\r' || c == '\n') && !afterComma) {
        AtEnd();  // line ends before a field's first character: the record goes on after them
        c = Peek();
      }
      if (c < 0) {
        for (size_t j = k + 1; j < kFields; ++j) fields_[j].clear();
        return false;
      }
      if (c == '"') {
        ++pos_;
        AppendUpTo(f, [](uint8_t b) { return b == '"'; });
        if (Peek() == '"') ++pos_;
        SkipBlanks();
      } else {
        AppendUpTo(f, [](uint8_t b) { return b == ',' || b == '\r' || b == '\n'; });
        while (!f.empty() && (f.back() == ' ' || f.back() == '\t')) f.pop_back();
      }
      // Up to the separator: a comma is taken; a line end stays for the next field.
      PassUpTo([](uint8_t b) { return b == ',' || b == '\r' || b == '\n'; });
      c = Peek();
      afterComma = c == ',';
      if (afterComma) ++pos_;
      else if (c == '\r' || c == '\n') {
        ++pos_;
        if (c == '\r' && Peek() == '\n') ++pos_;
      }
    }
    return true;
  }
  const std::string& Field(size_t k) const { return fields_[k - 1]; }

 private:
  // Appends the bytes before the first one that `stop` takes (or the end of the file) to f,
  // a buffer's run at a time, keeping the first kMaxFieldBytes.
  template <class Stop>
  void AppendUpTo(std::string& f, Stop stop) {
    while (Peek() >= 0) {
      size_t end = pos_;
      while (end < length_ && !stop(buffer_[end])) ++end;
      const size_t room = kMaxFieldBytes - std::min(kMaxFieldBytes, f.size());
      f.append(reinterpret_cast<const char*>(buffer_.data() + pos_), std::min(room, end - pos_));
      pos_ = end;
      if (end < length_) return;
    }
  }
  // Passes over the bytes before the first one that `stop` takes (or the end of the file).
  template <class Stop>
  void PassUpTo(Stop stop) {
    while (Peek() >= 0) {
      while (pos_ < length_ && !stop(buffer_[pos_])) ++pos_;
      if (pos_ < length_) return;
    }
  }
  void SkipBlanks() {
    for (int c = Peek(); c == ' ' || c == '\t'; c = Peek()) ++pos_;
  }
  int Peek() {
    if (pos_ == length_) {
      const int64_t left = file_.Length() - filePos_;
      if (left <= 0) return -1;
      const size_t n = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(buffer_.size())));
      if (!file_.Read(filePos_, buffer_.data(), n)) RaiseError(kErrDeviceIO);
      filePos_ += static_cast<int64_t>(n);
      pos_ = 0;
      length_ = n;
      if (CutAtEndOfFileMark(buffer_.data(), length_)) filePos_ = file_.Length();
      if (length_ == 0) return -1;
    }
    return buffer_[pos_];
  }

  ByteFile file_;
  std::vector<uint8_t> buffer_;
  size_t pos_ = 0, length_ = 0;
  int64_t filePos_ = 0;
  std::string fields_[kFields];
};

// Day and month of field 2: by position (05/01/1998), or, where the day or the month has one
// digit as a spreadsheet writes them (5/1/1998), the numbers before and after the first separator.
void DayAndMonth(const std::string& text, double& day, double& month) {
  const auto digit = [&](size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
  size_t a = 0;
  while (digit(a)) ++a;
  size_t e = a + 1;
  while (digit(e)) ++e;
  if ((a == 1 || a == 2) && e - a - 1 >= 1 && e - a - 1 <= 2 && e < text.size() && !(a == 2 && e == 5)) {
    day = Val(text.substr(0, a));
    month = Val(text.substr(a + 1, e - a - 1));
    return;
  }
  day = Val(Mid(text, 1, 2));
  month = Val(Mid(text, 4, 2));
}

// The year of field 2: written with four digits (05/01/1925) it is taken as written; only a
// year of two digits goes through the two-digit-year pivot (a history from 1925 would
// otherwise be charted in 2025).
int32_t YearOf(const std::string& text, int32_t pivot) {
  const auto digit = [&](size_t i) { return text[i] >= '0' && text[i] <= '9'; };
  const size_t n = text.size();
  if (n >= 4 && digit(n - 1) && digit(n - 2) && digit(n - 3) && digit(n - 4) && (n == 4 || !digit(n - 5)))
    return CLng(Val(Right(text, 4)));
  return CenturyYearWithPivot(CLng(Val(Right(text, 2))), pivot);
}

// The date of field 2, day and month as DayAndMonth reads them, the year as YearOf.
double RecordDate(const std::string& text, int32_t pivot) {
  double d = 0, m = 0;
  DayAndMonth(text, d, m);
  return DateSerial(YearOf(text, pivot), CLng(m), CLng(d));
}

// The list's date: day first as the file writes it; a text that is no calendar day fails.
double ListDate(const std::string& text, int32_t pivot) {
  double day = 0, month = 0;
  DayAndMonth(text, day, month);
  const int32_t year = YearOf(text, pivot);
  if (text.size() < 6 || !(month >= 1 && month <= 12) || day != std::floor(day) || month != std::floor(month) ||
      !(day >= 1 && day <= DaysInMonth(year, static_cast<int>(month))))
    RaiseError(kErrTypeMismatch);
  return DateSerial(year, static_cast<int>(month), static_cast<int>(day));
}

// Field 3: "h:mm", "h:mm:ss" with an optional AM/PM, or the digits hhmm; empty is midnight.
double TimeOfDay(const std::string& text) {
  std::string_view t = text;
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  if (t.empty()) return 0;
  // "h:mm", "hh:mm" and "hh:mm:ss" as every export writes them, the numbers the date parser
  // would find; anything else goes to the parser.
  const auto digit = [&](size_t i) { return t[i] >= '0' && t[i] <= '9'; };
  const auto two = [&](size_t i) { return (t[i] - '0') * 10 + (t[i + 1] - '0'); };
  const size_t h = t.size() > 1 && t[1] == ':' ? 1 : 2;
  if ((t.size() == h + 3 || (t.size() == h + 6 && t[h + 3] == ':' && digit(h + 4) && digit(h + 5))) && t[h] == ':' &&
      digit(0) && (h == 1 || digit(1)) && digit(h + 1) && digit(h + 2)) {
    const int hour = h == 1 ? t[0] - '0' : two(0), minute = two(h + 1), second = t.size() > h + 3 ? two(h + 4) : 0;
    if (hour <= 23 && minute <= 59 && second <= 59) return TimeSerial(hour, minute, second);
  }
  bool digits = t.size() <= 4;
  for (char c : t) digits = digits && c >= '0' && c <= '9';
  if (digits) {
    const int v = std::stoi(std::string(t));
    if (v % 100 < 60 && v / 100 < 24) return TimeSerial(v / 100, v % 100, 0);
  }
  double d = 0;
  if (!ParseDate(t, d) || !(d >= 0 && d < 1)) RaiseError(kErrTypeMismatch);
  return d;
}

inline int32_t Price(const std::string& field) { return ScaledPrice(Val(field) * 10000.0); }

void LoadTsl(PPV& ppv, PriceSeries& s, const Progress& progress) {
  NormaliseRequest(ppv);
  const int32_t pivot = YearPivot();
  const std::string path = PathInFolder(ppv[PPVFilePath].Text(), ppv[PPVFilename].Text());
  EwoReader file;
  file.Open(path);
  // Records the file can hold at most: a stale count from the list is cut to that.
  const double cap = static_cast<double>(file.Length() / kMinRecordBytes + 1);
  double wanted = ppv[PPVE].ValOf();
  int64_t n = 0;
  if (wanted > 0) {
    n = CLng(std::min(wanted, cap));
  } else {
    if (!file.AtEnd()) {
      // A record cut short by the end of the file is counted, but its date may be cut too: the
      // dates are those of the whole records.
      bool whole = file.Next();
      n = 1;
      std::optional<std::string> firstDate, lastDate;
      if (whole) firstDate = lastDate = file.Field(2);
      while (whole && !file.AtEnd()) {
        whole = file.Next();
        ++n;
        if (whole) lastDate = file.Field(2);
      }
      if (firstDate) {
        ppv[PPVStartDate] = Variant::Date(RecordDate(*firstDate, pivot));
        ppv[PPVEndDate] = Variant::Date(RecordDate(*lastDate, pivot));
      }
    }
    ppv[PPVE] = Variant(static_cast<double>(n));
    file.Close();
    file.Open(path);
  }
  progress.Max(n);
  progress.Value(0);
  s.Clear();
  s.Resize(static_cast<int32_t>(n));
  int32_t read = 0;
  // A day's records share its date text: the date is worked out once a day.
  std::string dateText;
  double date = 0;
  bool dated = false;
  VolumeScale volumes;
  bool cut = false;
  for (int32_t k = 1; k <= n; ++k) {
    progress.Value(k);
    if (file.AtEnd()) break;
    if (!file.Next()) {
      cut = true;  // the end of the file cut the record short: no bar is made of what it holds
      break;
    }
    if (!dated || file.Field(2) != dateText) {
      date = RecordDate(file.Field(2), pivot);
      dateText = file.Field(2);
      dated = true;
    }
    s.D[k] = date + TimeOfDay(file.Field(3));
    s.O[k] = Price(file.Field(4));
    s.H[k] = Price(file.Field(5));
    s.L[k] = Price(file.Field(6));
    s.C[k] = Price(file.Field(7));
    s.V[k] = volumes.Scaled(Val(file.Field(8)), s.V, static_cast<size_t>(k - 1));
    if (k > 1) ZeroPriceFill(s, k);
    read = k;
  }
  file.Close();
  // Bars the file did not hold are not returned as zero bars dated 30 December 1899.
  s.Resize(read);
  progress.Reset();
  if (cut) ReportCutShort(ppv, HoldsPartOfARecord(read), read);
}

}  // namespace

void GetDirTSLink(std::string& folder, FileList& list, int32_t& count) {
  EwoReader file;
  try {
    AddBackslash(folder);
    std::vector<std::string> names = ListFiles(folder, "*.EWO");
    std::erase_if(names, [](const std::string& n) { return n.empty() || n[0] == '.'; });
    if (names.size() > kMaxFiles) RaiseError(kErrOutOfMemory);
    count = static_cast<int32_t>(names.size());
    if (count == 0) {
      LoadUi().SetProgressValue(0);
      list.Clear();
      return;
    }
    LoadUi().SetProgressMax(count);
    const int32_t pivot = YearPivot();
    FileList out;
    out.rows().reserve(names.size());
    const std::vector<bool> twins = CaseTwins(names);
    for (size_t i = 0; i < names.size(); ++i) {
      LoadUi().SetProgressValue(static_cast<int32_t>(i + 1));
      const std::string& name = names[i];
      FileListRow& row = out.AddRow();
      const std::string symbol = UCase(name.size() >= 4 ? name.substr(0, name.size() - 4) : std::string());
      row[1] = symbol;
      row[2].assign(1, 'n');
      row[4] = symbol;
      row[7] = folder;
      row[8] = "TSL";
      row[9] = twins[i] ? name : symbol + ".EWO";
      const bool read = ReadListedFile([&] {
        file.Open(folder + name);
        if (!file.AtEnd()) {
          if (!file.Next()) RaiseError(kErrInputPastEnd);
          int64_t records = 1;
          if (RetrieveDateRange) row[5] = row[6] = FormatDateDMY(ListDate(file.Field(2), pivot));
          while (!file.AtEnd()) {
            if (!file.Next()) RaiseError(kErrInputPastEnd);
            ++records;
            if (RetrieveDateRange) row[6] = FormatDateDMY(ListDate(file.Field(2), pivot));
          }
          row[11] = std::to_string(records);
        }
        file.Close();
      });
      if (!read) {
        // A damaged file keeps its row without dates or record count.
        file.Close();
        row[5].clear();
        row[6].clear();
        row[11].clear();
      }
    }
    list = std::move(out);
    LoadUi().SetProgressValue(0);
  } catch (const std::exception&) {
    file.Close();
    list.Clear();
    count = 0;
    LoadUi().SetProgressValue(0);
  }
}

void LoadFileTSL(PPV& ppv, PriceSeries& s, int16_t showProgress) {
  const Progress progress(showProgress);
  RunTrapped("LoadWindow: LoadFileTSL", ppv, s, progress, [&] { LoadTsl(ppv, s, progress); });
}

}  // namespace vantaro::LoadRoutines
