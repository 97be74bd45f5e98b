#pragma once
// What the price readers share: bounded reads of a price file and of the records taken from
// it, the decoding of stored dates, and the reader frame (request dates, start by count or by
// date, end stop, abort, progress, zero-price fill).
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_list.h"
#include "common/files.h"
#include "common/ppv.h"
#include "common/price_series.h"
#include "common/services.h"
#include "common/vb.h"
#include "common/vb_error.h"

namespace vantaro::readers {

// ---- files and byte spans ------------------------------------------------------------------

// A price file opened read only, read at any offset through a small window so that a large
// file never needs to sit in memory. A read that leaves the file reports false.
class ByteFile {
 public:
  ByteFile() = default;
  ByteFile(const ByteFile&) = delete;
  ByteFile& operator=(const ByteFile&) = delete;
  ~ByteFile() { Close(); }

  // Opens `path`; raises 53 when it does not exist, 75 when it cannot be opened or is a folder.
  void Open(const std::string& path);
  void Close();
  bool IsOpen() const { return file_ != nullptr; }
  int64_t Length() const { return length_; }
  // Copies n bytes at offset into dst; false (dst untouched) when they are not all in the file.
  bool Read(int64_t offset, uint8_t* dst, size_t n);
  // As Read, but bytes past the end of the file read as zeros (a fixed-record read past the
  // end of the file does that); false only when not one byte was in the file.
  bool ReadZeroPadded(int64_t offset, uint8_t* dst, size_t n);
  // The first offset at or after `offset` that may hold data: every byte before it is a hole
  // of a sparse file and reads as zero. The file's length when only holes follow; `offset`
  // itself when the file system cannot tell.
  int64_t NextData(int64_t offset);

 private:
  std::FILE* file_ = nullptr;
  int64_t length_ = 0;
  std::vector<uint8_t> window_;
  int64_t windowStart_ = 0;
  size_t windowLength_ = 0;
};

// The path of `name` inside `folder` (found without regard to case), or folder + name as
// given when no such file exists.
std::string PathInFolder(const std::string& folder, const std::string& name);
// The same from a folder's index, for the rows of a listing.
std::string PathInFolder(const FolderIndex& index, const std::string& folder, const std::string& name);
// For each listed name, whether another name of the list differs from it only in letter
// case (UPPER.PRO and upper.pro): such a row names its file as spelled on disk, so that each
// opens its own file.
std::vector<bool> CaseTwins(const std::vector<std::string>& names);

using Bytes = std::span<const uint8_t>;

// A Ctrl-Z is the end-of-file mark that DOS-era programs write after the last line of a text
// file: nothing from it on is text. Cuts `length` before the first one among the bytes read;
// true when there was one (the rest of the file is then no text either).
inline bool CutAtEndOfFileMark(const uint8_t* bytes, size_t& length) {
  const void* mark = std::memchr(bytes, 0x1A, length);
  if (!mark) return false;
  length = static_cast<size_t>(static_cast<const uint8_t*>(mark) - bytes);
  return true;
}

// Bounded little-endian fields of a record; a field outside the span raises error 62.
uint8_t U8(Bytes b, size_t offset);
uint16_t U16LE(Bytes b, size_t offset);
int16_t I16LE(Bytes b, size_t offset);
// The MBF real at offset, decoded by MBFToSingle.
float MBF(Bytes b, size_t offset);
bool AllZero(Bytes b, size_t offset, size_t length);
// A fixed text field of exactly `length` characters, every byte kept (zero bytes too).
std::string RawText(Bytes b, size_t offset, size_t length);

// ---- stored numbers and dates --------------------------------------------------------------

// The display text of a single-precision number: at most seven significant digits, no blank
// before a positive number, exponent form from 10,000,000 up and for very small values.
std::string FormatSingle(float x);

// The two-digit-year pivot (setting "File"/"y2k", default 30); a reader reads it once per load.
int32_t YearPivot();
int32_t CenturyYearWithPivot(int32_t yy, int32_t pivot);
// YYMMDDToDate with a given pivot.
double YYMMDDToDateWithPivot(std::string_view text, int32_t pivot);
// A stored MBF date number through its display text to a date value: YYMMDD by the pivot,
// CYYMMDD with its century digit. With firstSix only the first six characters of any other
// text are used (the CSI files); otherwise the whole text.
double MBFNumberToDate(float number, int32_t pivot, bool firstSix);
// A stored HHMMSS number through its display text to a time of day (TimeDataToVariant).
double MBFNumberToTime(float number);

// ---- the reader frame ----------------------------------------------------------------------

// The request as the frame reads it, after step A has normalised entries 8 and 9.
struct FrameRequest {
  bool hasStart = false, hasEnd = false;
  double startDate = 0, endDate = 0;
  double loadPeriods = 0;       // entry 7, leading number of its text
  double numberOfPeriods = 0;   // entry 12, leading number of its text
  std::string timePeriod;       // entry 10
  // Frame step C applies (no count, a start date).
  bool ByDate() const { return loadPeriods == 0 && hasStart; }
  // Frame step D applies (no count, an end date).
  bool EndStop() const { return loadPeriods == 0 && hasEnd; }
};

// Step A: entries 8 and 9 that are no valid date become empty; entry 9 is stored back as a
// date value when it is not day 0.
FrameRequest NormaliseRequest(PPV& ppv);

// The daily records one period of entry 10's letter spans: d 1, w 5, m 25, q 75, y 300; 0 for
// minutes, hours and any other letter, which have no estimate.
double RecordsPerPeriod(const FrameRequest& req);

// Step B: the first record to read of R records when a count is asked for; values below 1
// become 1. Raises 6 when the estimate leaves the 32-bit range.
int64_t StartByCount(int64_t recordCount, const FrameRequest& req);

// Step C: samples records 1, 26, 51, ... until one is dated on or after the start date or
// lies within 25 records of the end; the first record read is 25 before that sample.
template <class DateAt>
int64_t StartByDate(int64_t recordCount, double startDate, DateAt&& dateAt, const class Progress& progress);

// Steps B and C together: the first record to read of R records, by the count asked for, by
// the start date, else the first record of the file.
template <class DateAt>
int64_t FirstRecord(int64_t recordCount, const FrameRequest& req, DateAt&& dateAt, const class Progress& progress);

// Step D: has reading gone past the end date?
inline bool PastEndDate(double date, const FrameRequest& req) {
  return req.EndStop() && date > req.endDate + 1;
}

// Step E: lets pending window events run and tells whether the load was aborted.
bool AbortRequested();

// A price the reader's scale (price x 10000 in 32 bits) cannot hold: 214,748.36 or more, or
// -214,748.36 or less. The load is refused with a message rather than the price dropped as
// damage or divided down (a tenth of every later price would be charted as the price).
struct PriceTooLarge {
  // Stored units per price unit: a source that keeps prices at another scale (64ths of CSI in
  // millionths, KVS at its file's divisor) holds a largest price of its own.
  double unitsPerPrice = 10000;
};

// A price scaled by 10000, to the nearest whole number; too large for 32 bits it refuses the load.
inline int32_t ScaledPrice(double x10000) {
  if (!(x10000 < 2147483647.5 && x10000 > -2147483648.5)) throw PriceTooLarge{};
  return CLng(x10000);
}

// A whole number with thousands separators: 1,826.
std::string Grouped(int64_t whole);

// ---- files cut short ------------------------------------------------------------------------

// What a price file cut short (a copy or a download broken off) holds, as the user is told it.
// Of the records its header counts: "it holds 2 of the 1,800 price records its header counts".
std::string HoldsOfCounted(int64_t held, int64_t counted);
// A file of records alone, ending inside one: "it holds 6 whole price records and part of another".
std::string HoldsPartOfARecord(int64_t whole);
// A file whose header names the day of its last bar: "its price records end on 03-Jan-2001,
// before 05-Jan-2001, the last day its header gives".
std::string EndsBeforeItsLastDay(bool anyRecord, double lastHeld, double lastOfHeader);
inline constexpr const char* kEndsInsideItsHeader = "it ends before the end of its header";

// Tells the user that the file is cut short, what it holds and how many bars were read from it
// and loaded (`noBar`, when given, says why none was); the load is explained (LoadExplained),
// so that no "corrupted or deleted" notice follows. Charted without a word, the few bars of a
// broken-off copy would pass for the whole history.
void ReportCutShort(const PPV& ppv, const std::string& holds, int32_t loaded, const std::string& noBar = {});

// Tells the user which file holds prices too large to chart (the largest price its scale
// holds: 214,748.36 in ten-thousandths), and that the load is explained (LoadExplained).
void ReportPriceTooLarge(const PPV& ppv, const PriceTooLarge& refused = {});

// Whether a stored single is a price too large to chart rather than damage: finite and under
// 100,000,000 (bytes changed at random mostly read as far larger numbers or none).
inline bool TooLargeToChart(float stored) {
  const double a = std::fabs(static_cast<double>(stored));
  return a >= 214748.36465 && a < 100000000.0;
}

// A price stored as a single, times 10000. A single holds about seven digits, so from 1024 on
// its binary tail shows in the fourth place (3999.62 is stored as 3999.6201171875): the price
// is the shortest decimal of at most four places that gives the same single. Below 1024 the
// plain product already rounds to that decimal.
inline double SingleTimes10000(float stored) {
  const double d = static_cast<double>(stored);
  if (!(std::fabs(d) >= 1024.0 && std::fabs(d) < 1e9)) return d * 10000.0;
  for (const double places : {1.0, 10.0, 100.0, 1000.0}) {
    const double r = std::nearbyint(d * places);
    if (static_cast<float>(r / places) == stored) return r * (10000.0 / places);
  }
  return d * 10000.0;
}

// A volume field's MBF real in double precision, from 2^31 on too, where MBFToSingle gives 0
// (an index trades billions a day); below that the same as MBFToSingle.
double MBFVolume(const uint8_t* b);

// Volumes beyond 32 bits (an index trades billions a day) are kept for the whole load in
// tenths, hundredths, ...: the first one too large divides the volumes stored before it by ten
// as often as it needs and sets that power for the rest, as the range selection divides large
// volumes anyway. Until then a volume is its nearest whole number (halves to even).
class VolumeScale {
 public:
  // No security trades this much in a bar: such a volume is damage, not a reason to divide
  // every other volume of the load down to nothing.
  static constexpr double kLargest = 1e13;
  // The volume to store for bar stored + 1; V holds bars 1 to stored. A volume of kLargest or
  // more (or not a number) is an overflow.
  int32_t Scaled(double volume, std::vector<int32_t>& V, size_t stored) {
    if (!(std::fabs(volume) < kLargest)) RaiseError(kErrOverflow);
    double x = std::nearbyint(volume / divisor_);
    while (!(std::fabs(x) <= 2147483647.0)) {
      divisor_ *= 10.0;
      for (size_t i = 1; i <= stored && i < V.size(); ++i) V[i] /= 10;
      x = std::nearbyint(volume / divisor_);
    }
    return static_cast<int32_t>(x);
  }
  void Reset() { divisor_ = 1; }

 private:
  double divisor_ = 1;
};

// A price file larger than its format can hold (a long run of zero bytes, as a damaged disk
// or a sparse file leaves): the reader returns the empty series without an error report, and
// the Open window shows its notice of a corrupted file.
struct DamagedFile : std::exception {
  const char* what() const noexcept override { return "damaged price file"; }
};
[[noreturn]] inline void RefuseDamaged() { throw DamagedFile{}; }

// Daily files whose dates are 16-bit day numbers hold at most one record a day of that range.
inline constexpr int64_t kMaxDayNumberRecords = 65536;
// Daily files dated by YYMMDD text numbers: every calendar day of two centuries, with room.
inline constexpr int64_t kMaxDailyRecords = 100000;
// Long loops over records let events run and test the abort this often.
inline constexpr int64_t kPollEvery = 1024;

// Step F: the Open window's progress bar, only when asked for; its failures are ignored.
class Progress {
 public:
  explicit Progress(int16_t showProgress) : show_(showProgress != 0) {}
  void Max(int64_t max) const;
  void Value(int64_t value) const;
  void Reset() const { Value(0); }
  bool Shown() const { return show_; }

 private:
  bool show_;
};

// A file cut short before its first whole record: the empty series, the progress bar at 0, and
// the user told what the file holds.
void CutShortBeforeAnyBar(const PPV& ppv, PriceSeries& s, const Progress& progress, const std::string& holds,
                          const std::string& noBar = {});

// A list builder's end: the rows built replace the list passed in, count is theirs and the
// progress bar is back at 0.
void ListBuilt(FileList& built, FileList& list, int32_t& count);

// A list builder's failure: the folder notice for a path or file access error, an empty
// list, no rows counted and the progress bar back at 0.
void ListBuilderFailed(const std::exception& e, const std::string& folder, FileList& list, int32_t& count);

// Reads what one listed file gives its row (its dates); false when the file could not be
// read. One damaged file must not cost the folder its list: its row keeps empty dates.
template <class F>
bool ReadListedFile(F&& read) {
  try {
    read();
    return true;
  } catch (const VbError&) {
    return false;
  }
}

// Fills a listed file's dates (columns 5 and 6 of its row) by `read`; a file that could not
// be read keeps empty dates (false).
template <class F>
bool ReadListedDates(FileListRow& row, F&& read) {
  if (ReadListedFile(read)) return true;
  row[5].clear();
  row[6].clear();
  return false;
}

// A price file that is not there (deleted after the folder was listed), cannot be opened or
// read, or ends inside a record: the caller's load error ("... corrupted or deleted ...") says
// all there is to say, without the unexpected-error window first.
inline bool UnreadableFileError(int number) {
  return number == kErrFileNotFound || number == kErrPathFileAccess || number == kErrDeviceIO ||
         number == kErrInputPastEnd;
}

// Step G's trap around a reader's body: any failure empties the series, resets the progress
// bar and reports the reader's failure text, so nothing escapes with a partial series. A file
// that is damaged or cannot be read is no fault of the program (UnreadableFileError).
template <typename Body>
void RunTrapped(const char* failureText, const PPV& ppv, PriceSeries& s, const Progress& progress, Body&& body) {
  try {
    body();
  } catch (const PriceTooLarge& refused) {
    s.Clear();
    progress.Reset();
    ReportPriceTooLarge(ppv, refused);
  } catch (const DamagedFile&) {
    s.Clear();
    progress.Reset();
  } catch (const VbError& e) {
    s.Clear();
    progress.Reset();
    if (!UnreadableFileError(e.number())) ReportUnexpectedError(failureText, e.number(), e.description());
  } catch (const std::bad_alloc&) {
    s.Clear();
    progress.Reset();
    ReportUnexpectedError(failureText, kErrOutOfMemory);
  } catch (const std::exception&) {
    s.Clear();
    progress.Reset();
    ReportUnexpectedError(failureText, kErrInvalidCall);
  }
}

template <class DateAt>
int64_t StartByDate(int64_t recordCount, double startDate, DateAt&& dateAt, const Progress& progress) {
  int64_t r = 1;
  for (;;) {
    const double d = dateAt(r);
    progress.Value(r);
    if (r >= recordCount - 25 || d >= startDate) break;
    r += 25;
  }
  return r - 25 < 1 ? 1 : r - 25;
}

template <class DateAt>
int64_t FirstRecord(int64_t recordCount, const FrameRequest& req, DateAt&& dateAt, const Progress& progress) {
  if (req.ByDate()) return StartByDate(recordCount, req.startDate, dateAt, progress);
  if (req.loadPeriods != 0) return StartByCount(recordCount, req);
  return 1;
}

// Step H: the zero-price fill of bar i (from the second bar of a load on).
void ZeroPriceFill(PriceSeries& s, int32_t i);

// Steps D to H over a file of one record a bar: `storeBar(r)` reads record r and appends its
// bar to s, for r from `first` to `last` until a bar is past the end date. An abort empties
// the series; a finished read leaves the progress bar at 0.
template <class StoreBar>
void ReadBarRecords(int64_t first, int64_t last, PriceSeries& s, const FrameRequest& req, const Progress& progress,
                    StoreBar&& storeBar) {
  int32_t i = 0;
  for (int64_t r = first; r <= last; ++r) {
    storeBar(r);
    ++i;
    progress.Value(r);
    if (i > 1) ZeroPriceFill(s, i);
    if (PastEndDate(s.D[static_cast<size_t>(i)], req)) break;
    if (AbortRequested()) {
      s.Clear();
      return;
    }
  }
  progress.Reset();
}

// A whole number from a request entry: the leading number of its text, rounded half to even.
int32_t WholeNumber(const Variant& v);

}  // namespace vantaro::readers
