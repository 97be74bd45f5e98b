// The text-level routines of the text price files: lines, fields, dates, times and prices.
#include "data/readers/text_lines.h"

#include <algorithm>
#include <ctime>

#include "common/vb.h"
#include "common/vb_error.h"
#include "data/load_routines.h"

namespace vantaro::readers {

namespace {
constexpr size_t kChunkBytes = 64 * 1024;
}

void TextLines::Open(const std::string& path) {
  file_.Open(path);
  buffer_.resize(kChunkBytes);
  bufferPos_ = bufferLength_ = 0;
  filePos_ = 0;
  skipLineFeed_ = false;
  lineEnded_ = false;
}

void TextLines::Seek(int64_t offset) {
  filePos_ = std::clamp<int64_t>(offset, 0, file_.Length());
  bufferPos_ = bufferLength_ = 0;
  skipLineFeed_ = false;
}

bool TextLines::Fill() {
  if (bufferPos_ < bufferLength_) return true;
  const int64_t left = file_.Length() - filePos_;
  if (left <= 0) return false;
  if (pollAbort_ && filePos_ > 0 && AbortRequested()) return false;
  const size_t n = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(buffer_.size())));
  if (!file_.Read(filePos_, buffer_.data(), n)) RaiseError(kErrDeviceIO);
  const bool first = filePos_ == 0;
  filePos_ += static_cast<int64_t>(n);
  bufferPos_ = 0;
  bufferLength_ = n;
  if (CutAtEndOfFileMark(buffer_.data(), bufferLength_)) filePos_ = file_.Length();
  if (bufferLength_ == 0) return false;
  // The UTF-8 byte-order mark that editors and spreadsheets write before the first line is
  // no part of it: a date or price there would not read.
  if (first && n >= 3 && buffer_[0] == 0xEF && buffer_[1] == 0xBB && buffer_[2] == 0xBF) {
    bufferPos_ = 3;
    return Fill();
  }
  return true;
}

bool TextLines::Next(std::string& line) {
  for (;;) {
    line.clear();
    if (!Fill()) return false;
    if (skipLineFeed_) {
      skipLineFeed_ = false;
      if (buffer_[bufferPos_] == '\n') {
        ++bufferPos_;
        if (!Fill()) return false;
      }
    }
    // The line a buffer's run at a time: up to a line end or a double quote, which is dropped.
    bool ended = false;
    while (!ended && Fill()) {
      const uint8_t* const data = buffer_.data();
      size_t end = bufferPos_;
      while (end < bufferLength_ && data[end] != '\r' && data[end] != '\n' && data[end] != '"') ++end;
      const size_t room = kMaxLineBytes - std::min(kMaxLineBytes, line.size());
      line.append(reinterpret_cast<const char*>(data + bufferPos_), std::min(room, end - bufferPos_));
      bufferPos_ = end;
      if (end == bufferLength_) continue;
      const uint8_t c = data[bufferPos_++];
      if (c == '\r') skipLineFeed_ = true;
      ended = c != '"';
    }
    // A line of blanks and tabs alone, as editors and spreadsheets leave after the last data
    // line, is no data line: it is passed over like an empty one.
    if (line.find_first_not_of(" \t") != std::string::npos) {
      lineEnded_ = ended;
      return true;
    }
    if (!ended) return false;
  }
}

}  // namespace vantaro::readers

namespace vantaro::LoadRoutines {

using readers::TextLines;

bool NextASCIILine(TextLines& file, std::string& line) { return file.Next(line); }

std::string_view GetNextField(std::string_view line, int32_t& fieldStart, int32_t& fieldEnd, char delimiter,
                              int32_t merge) {
  // Positions are 1-based as the callers keep them; at(p) is the character at position p.
  const auto n = static_cast<int64_t>(line.size());
  const auto at = [&](int64_t p) { return line[static_cast<size_t>(p - 1)]; };
  const auto none = [&] {
    fieldStart = 0;
    fieldEnd = 0;
    return std::string_view();
  };
  if (fieldStart < 0 || fieldEnd < 0 || static_cast<int64_t>(fieldEnd) + 1 > n) return none();
  int64_t begin;
  if (fieldStart == 0) {
    begin = 1;
    if (merge != 0 && n > 1)
      while (begin < n && at(begin) == delimiter) ++begin;
  } else {
    int64_t p = static_cast<int64_t>(fieldEnd) + 1;
    while (p <= n && at(p) != delimiter) ++p;
    if (p > n) return none();
    if (merge != 0 && p < n)
      while (p < n - 1 && at(p + 1) == delimiter) ++p;
    begin = p + 1;
  }
  int64_t end = begin;
  while (end <= n && at(end) != delimiter) ++end;
  --end;
  if (end < begin) return none();
  fieldStart = static_cast<int32_t>(begin);
  fieldEnd = static_cast<int32_t>(end);
  return line.substr(static_cast<size_t>(begin - 1), static_cast<size_t>(end - begin + 1));
}

bool IsAlphaNumeric(char c) {
  const auto u = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return (u >= 48 && u <= 57) || (u >= 65 && u <= 90);
}

double ParseFractionPrice(std::string_view text) {
  const size_t p = text.find('^');
  if (p == std::string_view::npos) return Val(text);
  try {
    return Val(text.substr(0, p)) + Val(text.substr(p + 1)) / 64.0;
  } catch (const VbError&) {
    return Val(text);
  }
}

namespace {

// A part of a text by 1-based position, empty when it lies beyond the text.
std::string_view Part(std::string_view t, size_t start1, size_t n) {
  if (start1 < 1 || start1 > t.size()) return {};
  return t.substr(start1 - 1, n);
}
std::string_view LastChars(std::string_view t, size_t n) { return t.size() <= n ? t : t.substr(t.size() - n); }

// A whole date or time number: nearest whole number, beyond the 16-bit range an overflow.
int32_t DatePartNumber(std::string_view piece) { return CInt(Val(piece)); }

double Today() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return DateSerial(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

// The date of whole year, month and day numbers; a year below 100 is taken as written.
double CalendarDate(int32_t year, int32_t month, int32_t day) {
  if (year >= 0 && year < 100) RaiseError(kErrInvalidCall);  // CenturyYear has placed every year
  return DateSerial(year, month, day);
}

bool ParserDate(std::string_view text, DateParts& parts) {
  double d = 0;
  if (!ParseDate(text, d)) return false;
  parts = SplitDate(d);
  return true;
}

}  // namespace

bool IsASCIIDate(std::string_view text) {
  DateParts p;
  if (ParserDate(text, p)) return true;
  return text.size() == 6 && Val(Part(text, 3, 2)) <= 12 && Val(Part(text, 5, 2)) <= 31;
}

double ASCIIDateToDate(std::string_view text) {
  try {
    DateParts p;
    if (ParserDate(text, p)) return CalendarDate(CenturyYear(p.year % 100), p.month, p.day);
    const int32_t year = CenturyYear(DatePartNumber(Part(text, 1, 2)));
    return CalendarDate(year, DatePartNumber(Part(text, 3, 2)), DatePartNumber(LastChars(text, 2)));
  } catch (const VbError&) {
    return Today();
  }
}

double YYYYMMDDToDate(std::string_view text) {
  try {
    DateParts p;
    if (ParserDate(text, p)) return CalendarDate(p.year, p.month, p.day);
    return CalendarDate(DatePartNumber(Part(text, 1, 4)), DatePartNumber(Part(text, 5, 2)),
                        DatePartNumber(LastChars(text, 2)));
  } catch (const VbError&) {
    return Today();
  }
}

FieldDate ASCIIFieldToDate(std::string_view field, int32_t format, double& date) {
  if (format < 0 || format > 9) return FieldDate::Ignored;
  if (format >= 6) {
    if (!IsASCIIDate(field)) return FieldDate::NotADate;
    date = (format == 6 || format == 8) ? ASCIIDateToDate(field) : YYYYMMDDToDate(field);
    return FieldDate::Value;
  }
  // The digits and letters of the field, with the marks of its first and last separator.
  std::string s;
  size_t a = 0, b = 0;
  s.reserve(field.size() + 5);
  for (char c : field) {
    if (IsAlphaNumeric(c)) s.push_back(c);
    else if (a == 0) a = s.size();
    else b = s.size();
  }
  if (b > 0 && b == a + 1) s.insert(a, 1, '0');  // a one-digit middle part
  const bool pad6 = format == 1 || format == 2, pad8 = format == 4 || format == 5;
  if (pad6 || pad8) {
    const size_t width = pad6 ? 6 : 8;
    s.insert(0, 4, '0');
    if (s.size() > width) s.erase(0, s.size() - width);
  }
  struct Layout {
    size_t year, yearLen, month, day;
  };
  static constexpr Layout kLayouts[6] = {{1, 2, 3, 5}, {5, 2, 1, 3}, {5, 2, 3, 1},
                                         {1, 4, 5, 7}, {5, 4, 1, 3}, {5, 4, 3, 1}};
  const Layout& l = kLayouts[format];
  const int32_t year = CenturyYear(DatePartNumber(Part(s, l.year, l.yearLen)));
  date = CalendarDate(year, DatePartNumber(Part(s, l.month, 2)), DatePartNumber(Part(s, l.day, 2)));
  return FieldDate::Value;
}

std::optional<double> ASCIIFieldToTime(std::string_view field, int32_t format) {
  if (format != 0 && format != 1) return std::nullopt;
  std::string_view hours, minutes;
  const size_t colon = field.find(':');
  const size_t n = field.size();
  if (colon != std::string_view::npos) {
    hours = field.substr(0, colon);
    minutes = field.substr(colon + 1, 2);
  } else if (format == 0) {
    if (n < 4) RaiseError(kErrInvalidCall);
    hours = field.substr(0, n - 4);
    minutes = field.substr(n - 4, 2);
  } else {
    if (n < 2) RaiseError(kErrInvalidCall);
    hours = field.substr(0, n - 2);
    minutes = field.substr(n - 2);
  }
  return TimeSerial(DatePartNumber(hours), DatePartNumber(minutes), 0);
}

void StripCommas(std::string& text) {
  while (!text.empty()) {
    const size_t p = text.find(',');
    if (p == std::string::npos) return;
    text.erase(p, 1);
    text.resize(std::min(text.size(), p + 99));
  }
}

}  // namespace vantaro::LoadRoutines
