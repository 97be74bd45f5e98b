// MetaStock: the probe, the file list from MASTER and the reader of F<n>.DAT with its
// optional field list F<n>.DOP.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/services.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "data/load_routines.h"
#include "data/readers/reader_frame.h"

namespace vantaro::LoadRoutines {

using namespace readers;

namespace {

constexpr size_t kMasterBlock = 53;
// A field list names at most a few hundred fields; a longer file is read only this far.
constexpr uint64_t kMaxFieldListBytes = 4u << 20;

enum FieldKind : uint8_t { kDate = 1, kTime, kOpen, kHigh, kLow, kClose, kVol, kOI, kUptick, kOther };

FieldKind KindOfName(const std::string& name) {
  static const char* const names[] = {"DATE", "TIME", "OPEN", "HIGH", "LOW", "CLOSE", "VOL", "OI", "UPTICK"};
  for (int i = 0; i < 9; ++i)
    if (name == names[i]) return static_cast<FieldKind>(i + 1);
  return kOther;
}

// Name and symbol fields: zero bytes dropped wherever they stand, blanks trimmed.
std::string CleanText(const std::string& raw) {
  std::string t;
  t.reserve(raw.size());
  for (char c : raw)
    if (c != '\0') t.push_back(c);
  return Trim(t);
}

std::string PadRight(std::string t, size_t width) {
  if (t.size() < width) t.append(width - t.size(), ' ');
  return t;
}

// x rounded half to even, as CLng rounds, for |x| below 2^51: adding 1.5 * 2^52 leaves no
// fraction bits, so the add itself rounds (the default rounding mode is never changed).
inline double RoundHalfEvenSmall(double x) {
  constexpr double kShift = 6755399441055744.0;
  return (x + kShift) - kShift;
}

// MBFToSingle, inline for exponent bytes 3 to 159: those give a normal single of the same bits
// moved into place; the rest (tiny, huge, zero) go through MBFToSingle.
inline float MbfValue(const uint8_t* b) {
  if (b[3] >= 3 && b[3] < 160)
    return std::bit_cast<float>((static_cast<uint32_t>(b[2] & 0x80) << 24) | (static_cast<uint32_t>(b[3] - 2) << 23) |
                                (static_cast<uint32_t>(b[2] & 0x7F) << 16) | (static_cast<uint32_t>(b[1]) << 8) | b[0]);
  return MBFToSingle(b);
}

inline bool AllZero4(const uint8_t* b) { return (b[0] | b[1] | b[2] | b[3]) == 0; }

// The year, month and day of a stored date number that is a whole number of three to seven
// digits; false for any other number. The digits decide the century: MetaStock writers store
// the dates from 2000 on with seven digits (CYYMMDD: 1120315 is 15 March 2012), so six digits
// are a date of the 1900s (280105 is 5 January 1928, whatever the two-digit-year setting).
// Fewer digits are the years 00 to 09 of a writer that drops the leading zeros of a two-digit
// year (105 is 5 January 2000, 10115 is 15 January 2001): those go through the setting.
bool DateNumberParts(float number, int32_t pivot, int32_t& year, int32_t& month, int32_t& day) {
  if (!(number >= 100.0f && number < 10000000.0f)) return false;
  const auto v = static_cast<int32_t>(number);
  if (static_cast<float>(v) != number) return false;
  year = v >= 100000 ? 1900 + v / 10000 : CenturyYearWithPivot(v / 10000, pivot);
  month = (v / 100) % 100;
  day = v % 100;
  return true;
}

// Whether a stored date number is a day of the calendar: its month and its day exist. A date
// field that is not (negative, a fraction, the 13th month, a price read where a date should be)
// is no date.
bool IsCalendarDateNumber(float number, int32_t pivot) {
  int32_t year = 0, month = 0, day = 0;
  return DateNumberParts(number, pivot, year, month, day) && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, month);
}

// A stored MetaStock date number as a date: a whole number of three to seven digits by
// DateNumberParts (a month or day out of range carries over, as DateSerial counts), anything
// else through its display text.
double MetaStockDate(float number, int32_t pivot) {
  int32_t year = 0, month = 0, day = 0;
  if (DateNumberParts(number, pivot, year, month, day)) return DateSerial(year, month, day);
  return MBFNumberToDate(number, pivot, false);
}

// MetaStockDate of a file's dates, which run in order: a whole number of five to seven
// digits in the month last seen is that month's first day plus its day less one, as
// DateSerial counts any day of a month (every year these numbers give lies in its range).
class DateCache {
 public:
  explicit DateCache(int32_t pivot) : pivot_(pivot) {}
  double operator()(float number) {
    if (number >= 10000.0f && number < 10000000.0f) {
      const auto v = static_cast<int32_t>(number);
      if (static_cast<float>(v) == number) {
        const int32_t month = v / 100;
        if (month != month_) {
          first_ = MetaStockDate(static_cast<float>(month * 100 + 1), pivot_);
          month_ = month;
        }
        return first_ + static_cast<double>(v % 100 - 1);
      }
    }
    return MetaStockDate(number, pivot_);
  }
  int32_t Pivot() const { return pivot_; }

 private:
  int32_t pivot_;
  int32_t month_ = -1;
  double first_ = 0;
};

// Records are read from the file this many bytes at a time (a whole daily file in one read).
constexpr int64_t kBlockBytes = 4 << 20;

// The field list beside the price file, as far as the reader needs it.
struct FieldList {
  bool fieldListMode = false;
  bool intraday = false;
  std::vector<FieldKind> kinds;
  int32_t setAside = 0;
};

// Reads the field list for F fields (names in double quotes, one per counted line).
// Changes F when the list is short.
FieldList ReadFieldList(const std::string& dopPath, int32_t& fieldCount) {
  FieldList fl;
  if (!FileExists(dopPath)) return fl;  // no longer there: fixed-order mode, F unchanged
  ByteFile file;
  file.Open(dopPath);
  const auto length = static_cast<size_t>(std::min<int64_t>(file.Length(), kMaxFieldListBytes));
  std::string text(length, '\0');
  if (length > 0 && !file.Read(0, reinterpret_cast<uint8_t*>(text.data()), length)) RaiseError(kErrDeviceIO);
  file.Close();

  fl.fieldListMode = true;
  fl.kinds.reserve(static_cast<size_t>(std::min<int64_t>(fieldCount, 1024)));
  size_t pos = 0;
  // The next line, ended by CR, LF or CR LF; false at the end of the text.
  auto nextLine = [&](std::string_view& line) {
    if (pos >= text.size()) return false;
    size_t end = pos;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    line = std::string_view(text).substr(pos, end - pos);
    pos = end;
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
    return true;
  };
  int32_t read = 0;
  std::string_view line;
  while (read < fieldCount) {
    if (!nextLine(line)) {
      // Short list: the count is set aside and the load runs in fixed order with the names read.
      fl.setAside = fieldCount;
      fieldCount = read;
      fl.fieldListMode = false;
      fl.kinds.clear();
      return fl;
    }
    if (Trim(line).empty()) continue;
    const int q = InStr(line, "\"", 2);
    if (q == 0) RaiseError(kErrInvalidCall);  // a counted line without its closing quote
    const FieldKind kind = KindOfName(UCase(Mid(line, 2, q - 2)));
    if (kind == kTime) fl.intraday = true;
    fl.kinds.push_back(kind);
    ++read;
  }
  return fl;
}

// Whether the index entry of the price file F<n>.DAT marks its security intraday ("I" for its
// time frame). An index that cannot be read marks nothing.
bool IndexMarksIntraday(const std::string& folder, const std::string& priceFile) {
  size_t i = 1;
  int number = 0;
  while (i < priceFile.size() && priceFile[i] >= '0' && priceFile[i] <= '9' && number <= 255)
    number = number * 10 + (priceFile[i++] - '0');
  if (priceFile.empty() || (priceFile[0] != 'F' && priceFile[0] != 'f') || i == 1 || number < 1 || number > 255)
    return false;
  try {
    ByteFile index;
    index.Open(PathInFolder(folder, "MASTER"));
    uint8_t entry[kMasterBlock] = {};
    if (!index.ReadZeroPadded(0, entry, 2)) return false;
    const int16_t entries = I16LE(Bytes(entry, 2), 0);
    for (int32_t j = 1; j <= entries; ++j) {
      if (!index.ReadZeroPadded(static_cast<int64_t>(kMasterBlock) * j, entry, kMasterBlock)) break;
      if (entry[0] == number) return entry[33] == 'I' || entry[33] == 'i';
    }
  } catch (const VbError&) {
    // no index to ask: the field count alone decides
  }
  return false;
}

// The price-file state of one MetaStock load.
class MsLoad {
 public:
  MsLoad(PPV& ppv, PriceSeries& s, const Progress& progress)
      : ppv_(ppv), s_(s), progress_(progress), dates_(30) {}
  // Returns false when the load was aborted (the series is then already empty).
  bool Run();

 private:
  int64_t RecordBytes() const { return 4 * static_cast<int64_t>(f_); }
  // Records the header counts that the file holds at the current record size.
  void UpdateRecordCount() {
    records_ = headerRecords_;
    if (f_ > 0) records_ = std::min<int64_t>(records_, file_.Length() / RecordBytes() - 1);
    blockEnd_ = 0;  // the block was read at the old record size
  }
  // The bytes of record r, read with the records after it in one block; raises 62 when the
  // record is not whole in the file.
  const uint8_t* Record(int64_t r) {
    if (r < blockFirst_ || r >= blockEnd_) ReadBlock(r);
    return f_ == 0 ? block_.data() : block_.data() + (r - blockFirst_) * RecordBytes();
  }
  void ReadBlock(int64_t r);
  // Field 1 of record r as a date, with the field-count fallback for four zero bytes; false
  // when the restored record size puts record r past the end of the file.
  bool DateField(int64_t r, double& date);
  void RestoreFieldCount() {
    f_ = fields_.setAside;
    ppv_[PPVRL] = Variant(static_cast<int>(f_));
    fields_.setAside = 0;
    UpdateRecordCount();
  }
  // Adds the time of day in the field at b to a date; four zero bytes add nothing.
  static void AddTime(const uint8_t* b, double& date) {
    if (!AllZero4(b)) date += MBFNumberToTime(MbfValue(b));
  }
  // A price field: the number times 10000 as SingleTimes10000 reads it (a stored 9999.75 gives
  // 99997500, a stored 3999.62 gives 39996200), to the nearest whole number: 0.0001 is stored a
  // little below it and still gives 1; negative prices are prices (back-adjusted futures). A
  // price too large for the scale reads as 0 and is marked for SettleTooLarge.
  int32_t Price(float number) {
    const double x = RoundHalfEvenSmall(SingleTimes10000(number));
    if (std::fabs(x) <= 2147483647.0) return static_cast<int32_t>(x);
    if (TooLargeToChart(number)) barTooLarge_ = true;
    return 0;
  }
  // After record r is decoded into bar k: a price too large to chart refuses the load at its
  // end (unless a field list proven wrong has the file read again first), but only in a record
  // that reads as a bar of one price level, dated by a day of the calendar, its prices within a
  // factor of ten of each other and of the bar before. Read with a layout that does not fit the
  // file (a field count or field list that is wrong), dates and volumes land in price fields:
  // such a file is damaged, not priced too high, and its prices read as 0 as before.
  void SettleTooLarge(int64_t r, int32_t k) {
    if (!barTooLarge_) return;
    barTooLarge_ = false;
    if (!RecordHoldsTooLarge(r, k)) {
      // Four fields take the open, high and low from the close without the price limits: a
      // damaged close past them fails the load.
      if (!fields_.fieldListMode && f_ == 4) RaiseError(kErrOverflow);
      return;
    }
    tooLargeBar_ = k;
    tooLarge_ = true;
  }
  bool RecordHoldsTooLarge(int64_t r, int32_t k) {
    int date = -1;
    std::vector<int> prices;
    if (fields_.fieldListMode) {
      for (int i = 0; i < f_; ++i) {
        const FieldKind kind = fields_.kinds[static_cast<size_t>(i)];
        if (kind == kDate && date < 0) date = i;
        if (kind >= kOpen && kind <= kClose) prices.push_back(i);
      }
    } else {
      date = 0;
      prices = PriceFields();
    }
    const uint8_t* b = Record(r);
    if (date < 0 || !IsCalendarDateNumber(MbfValue(b + 4 * date), dates_.Pivot())) return false;
    double largest = 0, smallest = 0;
    for (int i : prices) {
      const double a = std::fabs(static_cast<double>(MbfValue(b + 4 * i)));
      if (a == 0) continue;
      largest = std::max(largest, a);
      smallest = smallest == 0 ? a : std::min(smallest, a);
    }
    if (largest > 10 * smallest) return false;
    if (k > 1 && tooLargeBar_ != k - 1) {
      const int64_t before = std::max({std::llabs(s_.O[k - 1]), std::llabs(s_.H[k - 1]), std::llabs(s_.L[k - 1]),
                                       std::llabs(s_.C[k - 1])});
      if (largest > static_cast<double>(before) / 1000.0) return false;  // ten times the bar before
    }
    return true;
  }
  // The price fields of a record in fixed-order mode (from 0).
  std::vector<int> PriceFields() const {
    switch (f_) {
      case 4: return {2};
      case 5: return {1, 2, 3};
      case 6: return fields_.intraday ? std::vector<int>{2, 3, 4} : std::vector<int>{1, 2, 3, 4};
      case 7: return IntradaySeven() ? std::vector<int>{2, 3, 4, 5} : std::vector<int>{1, 2, 3, 4};
      case 8: return {2, 3, 4, 5};
      default: return {};
    }
  }
  // The volume field at b for bar k (VolumeScale: billions are kept in tenths and so on).
  int32_t VolumeAt(const uint8_t* b, int32_t k) {
    const double v = b[3] < 160 ? static_cast<double>(MbfValue(b)) : MBFVolume(b);
    if (!(std::fabs(v) < VolumeScale::kLargest)) return 0;  // damage reads as no volume, as before
    return volumes_.Scaled(v, s_.V, static_cast<size_t>(k - 1));
  }
  // Seven fields of an intraday security are date, time, open, high, low, close, volume: so
  // they are when the index marks the security intraday or a (short) field list names a time.
  bool IntradaySeven() const { return fields_.intraday || indexIntraday_; }
  void DecodeFieldList(int64_t r, int32_t k, bool& pastEnd);
  bool DecodeFixed(int64_t r, int32_t k);

  PPV& ppv_;
  PriceSeries& s_;
  const Progress& progress_;
  FrameRequest req_;
  DateCache dates_;
  VolumeScale volumes_;
  ByteFile file_;
  int32_t f_ = 0;
  FieldList fields_;
  bool indexIntraday_ = false;  // the index marks the security intraday
  int64_t headerRecords_ = 0, records_ = 0;
  std::vector<uint8_t> block_;
  int64_t blockFirst_ = 0, blockEnd_ = 0;
  bool barTooLarge_ = false;  // a price of the record being decoded is too large to chart
  bool tooLarge_ = false;     // a bar read so far holds such a price
  int32_t tooLargeBar_ = 0;   // the last such bar
};

void MsLoad::ReadBlock(int64_t r) {
  const int64_t size = RecordBytes();
  if (size == 0) {
    // No fields: "field 1 of every record" is the file's first four bytes.
    block_.resize(4);
    if (!file_.Read(0, block_.data(), 4)) RaiseError(kErrInputPastEnd);
    blockFirst_ = INT64_MIN;
    blockEnd_ = INT64_MAX;
    return;
  }
  const int64_t whole = file_.Length() / size - r;  // whole records from r on
  if (r < 0 || whole < 1) RaiseError(kErrInputPastEnd);
  const int64_t count = std::min(whole, std::max<int64_t>(1, kBlockBytes / size));
  block_.resize(static_cast<size_t>(count * size));
  if (!file_.Read(r * size, block_.data(), block_.size())) RaiseError(kErrInputPastEnd);
  blockFirst_ = r;
  blockEnd_ = r + count;
}

bool MsLoad::DateField(int64_t r, double& date) {
  const uint8_t* b = Record(r);
  if (AllZero4(b) && fields_.setAside != 0) {
    RestoreFieldCount();
    if (r > records_) return false;
    b = Record(r);
  }
  date = dates_(MbfValue(b));
  return true;
}

void MsLoad::DecodeFieldList(int64_t r, int32_t k, bool& pastEnd) {
  double date = 0;
  const uint8_t* b = f_ > 0 ? Record(r) : nullptr;
  for (int32_t i = 0; i < f_; ++i, b += 4) {
    const float v = MbfValue(b);
    switch (fields_.kinds[static_cast<size_t>(i)]) {
      case kDate: date += dates_(v); break;
      case kTime:
        if (!AllZero4(b)) date += MBFNumberToTime(v);
        break;
      case kOpen: s_.O[k] = Price(v); break;
      case kHigh: s_.H[k] = Price(v); break;
      case kLow: s_.L[k] = Price(v); break;
      case kClose: s_.C[k] = Price(v); break;
      case kVol: s_.V[k] = VolumeAt(b, k); break;
      default: break;
    }
    if (PastEndDate(date, req_)) {
      pastEnd = true;  // the rest of the record is not read, and reading ends with this bar
      break;
    }
  }
  s_.D[k] = date;
}

bool MsLoad::DecodeFixed(int64_t r, int32_t k) {
  if (f_ < 4 || f_ > 8) return true;  // no fixed order: no field is read
  if (!DateField(r, s_.D[k])) return false;  // may restore the set-aside field count
  if (f_ < 4 || f_ > 8) return true;
  const uint8_t* b = Record(r);
  const auto field = [b](int i) { return MbfValue(b + 4 * (i - 1)); };
  auto& O = s_.O[k];
  auto& H = s_.H[k];
  auto& L = s_.L[k];
  auto& C = s_.C[k];
  auto& V = s_.V[k];
  switch (f_) {
    case 4: {
      // The open, high and low are the close; a close beyond any price fails the load (one too
      // large to chart, in a record that is no bar, too: SettleTooLarge).
      const float close = field(3);
      if (!(std::fabs(RoundHalfEvenSmall(SingleTimes10000(close))) <= 2147483647.0) && !TooLargeToChart(close))
        RaiseError(kErrOverflow);
      O = H = L = C = Price(close);
      V = VolumeAt(b + 4 * (4 - 1), k);
      break;
    }
    case 5:
      H = Price(field(2));
      L = Price(field(3));
      C = Price(field(4));
      V = VolumeAt(b + 4 * (5 - 1), k);
      O = C;
      break;
    case 6:
      if (fields_.intraday) {
        AddTime(b + 4, s_.D[k]);
        H = Price(field(3));
        L = Price(field(4));
        C = Price(field(5));
        V = VolumeAt(b + 4 * (6 - 1), k);
        O = C;
        break;
      }
      [[fallthrough]];
    case 7:
      if (f_ == 6 || !IntradaySeven()) {
        O = Price(field(2));
        H = Price(field(3));
        L = Price(field(4));
        C = Price(field(5));
        V = VolumeAt(b + 4 * (6 - 1), k);
        break;
      }
      [[fallthrough]];  // seven intraday fields are the eight without the open interest
    case 8:
      // Date, time, open, high, low, close, volume, open interest: intraday bars keep their time.
      AddTime(b + 4, s_.D[k]);
      O = Price(field(3));
      H = Price(field(4));
      L = Price(field(5));
      C = Price(field(6));
      V = VolumeAt(b + 4 * (7 - 1), k);
      break;
    default: break;
  }
  return true;
}

bool MsLoad::Run() {
  req_ = NormaliseRequest(ppv_);
  dates_ = DateCache(YearPivot());
  volumes_.Reset();
  const std::string folder = ppv_[PPVFilePath].Text();
  const std::string name = ppv_[PPVFilename].Text();
  const std::string path = PathInFolder(folder, name);

  file_.Open(path);
  // A file that ends before its record count is cut short, not a file of no records.
  if (file_.Length() < 4) {
    CutShortBeforeAnyBar(ppv_, s_, progress_, kEndsInsideItsHeader);
    return true;
  }
  uint8_t w[2] = {0, 0};
  file_.ReadZeroPadded(2, w, 2);
  // The record count is unsigned: a one-minute file holds up to 65,534 records.
  headerRecords_ = static_cast<int64_t>(U16LE(Bytes(w, 2), 0)) - 1;
  if (headerRecords_ < 1) {
    s_.Clear();
    return true;
  }
  progress_.Max(headerRecords_);
  progress_.Value(0);
  const auto size = static_cast<size_t>(headerRecords_ + 1);
  s_.D.assign(size, 0.0);
  for (auto* a : {&s_.O, &s_.H, &s_.L, &s_.C, &s_.V}) a->assign(size, 0);

  f_ = WholeNumber(ppv_[PPVRL]);
  if (f_ < 0) RaiseError(kErrSubscript);
  const std::string dopName = name.size() >= 3 ? name.substr(0, name.size() - 3) + "DOP" : std::string("DOP");
  fields_ = ReadFieldList(PathInFolder(folder, dopName), f_);
  indexIntraday_ = !fields_.fieldListMode && IndexMarksIntraday(folder, name);
  if (fields_.setAside != 0) ppv_[PPVRL] = Variant(static_cast<int>(f_));
  UpdateRecordCount();

  // First record: by date, by count, or the first.
  int64_t s = 1;
  if (req_.ByDate()) {
    int64_t r = 1;
    for (;;) {
      if (r > records_) break;  // the file ends before the samples do
      double d = 0;
      if (fields_.fieldListMode) d = dates_(MbfValue(Record(r)));
      else if (!DateField(r, d)) break;
      progress_.Value(r);
      if (r >= records_ - 25 || d >= req_.startDate) break;
      r += 25;
    }
    s = r - 25;
  } else if (req_.loadPeriods != 0) {
    s = StartByCount(records_, req_);
  }
  if (s < 1) s = 1;

  int32_t k = 0;
  bool pastEnd = false;
  for (int64_t r = s; r <= records_ && !pastEnd; ++r) {
    ++k;
    // The progress bar and the window's events (the abort among them) every so many records
    // and at the last.
    const bool poll = (r - s) % kPollEvery == 0 || r == records_;
    if (poll) progress_.Value(r);
    if (fields_.fieldListMode) {
      s_.D[k] = 0;
      DecodeFieldList(r, k, pastEnd);
      SettleTooLarge(r, k);
    } else {
      if (!DecodeFixed(r, k)) {
        --k;  // the restored record size ends the file before this record
        break;
      }
      SettleTooLarge(r, k);
      // A close jump after a short field list: the list was wrong; read again at the old count.
      if (fields_.setAside != 0 && k > 1 &&
          static_cast<int64_t>(s_.C[k]) > 3 * static_cast<int64_t>(s_.C[k - 1])) {
        RestoreFieldCount();
        std::fill(s_.D.begin(), s_.D.end(), 0.0);
        for (auto* a : {&s_.O, &s_.H, &s_.L, &s_.C, &s_.V}) std::fill(a->begin(), a->end(), 0);
        k = 0;
        volumes_.Reset();
        tooLarge_ = barTooLarge_ = false;
        tooLargeBar_ = 0;
        r = s - 1;
        continue;
      }
    }
    if (s_.O[k] == 32767 && s_.H[k] == 32767 && s_.L[k] == 32767 && s_.C[k] == 32767) --k;  // marker bar
    if (k > 1) ZeroPriceFill(s_, k);
    if ((poll || pastEnd) && AbortRequested()) {
      file_.Close();
      s_.Clear();
      return false;
    }
  }
  file_.Close();
  if (tooLarge_) throw PriceTooLarge{};
  s_.Resize(k);
  progress_.Reset();
  if (records_ < headerRecords_) ReportCutShort(ppv_, HoldsOfCounted(records_, headerRecords_), k);
  return true;
}

}  // namespace

bool ExistMS(std::string& folder) {
  try {
    AddBackslash(folder);
    return !ListFiles(folder, "Master").empty();
  } catch (const VbError& e) {
    ReportUnexpectedError("LoadWindow: ExistMS(FilePath$)", e.number());
    return false;
  }
}

void GetDirMS(std::string& folder, FileList& list, int32_t& count) {
  ByteFile file;
  try {
    AddBackslash(folder);
    file.Open(PathInFolder(folder, "MASTER"));
    std::vector<uint8_t> block(kMasterBlock, 0);
    file.ReadZeroPadded(0, block.data(), 2);  // a file shorter than its header reads as zeros
    const int16_t entries = I16LE(block, 0);
    if (entries == 0) {
      count = 0;
      return;
    }
    if (entries < 0) RaiseError(kErrSubscript);
    FileList out;
    const int64_t held = file.Length() / static_cast<int64_t>(kMasterBlock) - 1;
    out.rows().reserve(static_cast<size_t>(std::max<int64_t>(0, std::min<int64_t>(entries, held + 1))));
    LoadUi().SetProgressMax(entries);
    const int32_t pivot = YearPivot();
    for (int32_t j = 1; j <= entries; ++j) {
      LoadUi().SetProgressValue(j);
      // Entries past the end of the file are empty entries.
      if (!file.ReadZeroPadded(static_cast<int64_t>(kMasterBlock) * j, block.data(), kMasterBlock)) break;
      const uint8_t fileNumber = U8(block, 0);
      if (fileNumber == 0) continue;
      FileListRow& row = out.AddRow();
      const std::string name = CleanText(RawText(block, 7, 16));
      const std::string symbol = CleanText(RawText(block, 36, 14));
      if (!name.empty() || !symbol.empty()) {
        row[1] = PadRight(name, 16);
        row[4] = PadRight(symbol, 14);
      } else {
        row[1] = "NONAME          ";
        row[4] = RawText(block, 36, 14);
      }
      row[2] = RawText(block, 33, 1);
      // A date field that is no day of the calendar (vendors store negative last dates) lists
      // as no date, which never ends a load; a damaged entry's dates are left empty as well.
      ReadListedDates(row, [&] {
        for (const auto& [column, offset] : {std::pair{size_t{5}, size_t{25}}, std::pair{size_t{6}, size_t{29}}}) {
          const float number = MBF(block, offset);
          row[column] = IsCalendarDateNumber(number, pivot) ? FormatDateDMY(MetaStockDate(number, pivot)) : std::string();
        }
      });
      row[7] = folder;
      row[8] = "MS";
      row[9] = std::to_string(fileNumber);
      row[9].insert(0, 1, 'F');
      row[9] += ".DAT";
      row[10] = std::to_string(U8(block, 4));
    }
    file.Close();
    ListBuilt(out, list, count);
  } catch (const std::exception& e) {
    file.Close();
    ListBuilderFailed(e, folder, list, count);
  }
}

void LoadFileMS(PPV& ppv, PriceSeries& s, int16_t showProgress) {
  const Progress progress(showProgress);
  try {
    MsLoad load(ppv, s, progress);
    load.Run();
  } catch (const PriceTooLarge&) {
    s.Clear();
    progress.Reset();
    ReportPriceTooLarge(ppv);
  } catch (const std::exception&) {
    // The MetaStock reader fails without a message: the caller sees an empty series.
    s.Clear();
    progress.Reset();
  }
}

}  // namespace vantaro::LoadRoutines
