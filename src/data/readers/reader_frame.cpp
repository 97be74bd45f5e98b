/*
 * Reads price files through a bounded window, decodes their stored numbers and dates, works out
 * which records a request needs, and turns failures into messages for the user. ByteFile supplies
 * raw bytes, the span helpers take checked fields from them, and the date and number functions
 * convert those fields. NormaliseRequest must run before StartByCount or the end-date test, since
 * both work from the FrameRequest it returns. Progress and the list functions reach the window
 * through one shared hooks pointer, while aborts and already explained failures travel through the
 * LoadRoutines flags.
 */
#include "data/readers/reader_frame.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "common/files.h"
#include "common/services.h"
#include "common/settings.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "data/load_routines.h"

namespace vantaro {

namespace {
LoadWindowHooks gDefaultHooks;
// This pointer is not null at any time: it starts at the default hooks and SetLoadUi puts them
// back when given null, so LoadUi can dereference it unchecked.
LoadWindowHooks* gHooks = &gDefaultHooks;
}  // namespace

LoadWindowHooks& LoadUi() { return *gHooks; }
// The hooks are not owned here, so an object passed in must stay alive until it is replaced.
void SetLoadUi(LoadWindowHooks* hooks) { gHooks = hooks ? hooks : &gDefaultHooks; }

namespace LoadRoutines {

// Changes the caller's string and also returns a copy of it. An empty path becomes a lone
// separator.
std::string AddBackslash(std::string& path) {
  if (path.empty() || path.back() != kPathSeparator) path.push_back(kPathSeparator);
  return path;
}

// Looks the pivot up in the settings on each call that gets a two-digit year; loops over records
// should take YearPivot once and call CenturyYearWithPivot.
int32_t CenturyYear(const int32_t& yy) {
  if (yy >= 100) return yy;
  return readers::CenturyYearWithPivot(yy, readers::YearPivot());
}

}  // namespace LoadRoutines

namespace readers {

// ---- files ---------------------------------------------------------------------------------

namespace {
constexpr size_t kWindowBytes = 64 * 1024;
}

// Any file already open is closed first, so a failed Open leaves the object closed with length 0
// and not still on the old file.
void ByteFile::Open(const std::string& path) {
  Close();
  // Opened first and then asked about, so that a listing of thousands of files looks each
  // name up once; without blocking, so that a FIFO is refused instead of waited for.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) RaiseError(errno == ENOENT || errno == ENOTDIR ? kErrFileNotFound : kErrPathFileAccess);
  struct stat st {};
  // The order matters: F_SETFL removes the non-blocking flag once the file is known to be regular,
  // and fdopen comes last because from then on the stream owns the descriptor. If any step fails
  // the descriptor is still ours to close.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fcntl(fd, F_SETFL, O_RDONLY) != 0 ||
      !(file_ = ::fdopen(fd, "rb"))) {
    ::close(fd);
    RaiseError(kErrPathFileAccess);
  }
  // The length is taken once here, and every later bounds check relies on it, even if the file
  // changes size while open.
  length_ = static_cast<int64_t>(st.st_size);
  windowStart_ = 0;
  windowLength_ = 0;
}

// May be called repeatedly. The window buffer keeps its memory for the next file, but a window
// length of 0 makes its old bytes unreachable.
void ByteFile::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  length_ = 0;
  windowLength_ = 0;
}

bool ByteFile::Read(int64_t offset, uint8_t* dst, size_t n) {
  // n is compared with the length before the subtraction, so length_ - n cannot become negative
  // and no sum of offset and n can overflow.
  if (!file_ || offset < 0 || n > static_cast<uint64_t>(length_) || offset > length_ - static_cast<int64_t>(n))
    return false;
  if (n == 0) return true;
  const bool inWindow = offset >= windowStart_ &&
                        offset + static_cast<int64_t>(n) <= windowStart_ + static_cast<int64_t>(windowLength_);
  if (!inWindow) {
    // A read larger than the window goes straight to the caller's buffer and leaves the window as
    // it was, still valid for later small reads.
    if (n > kWindowBytes) {
      if (::fseeko(file_, offset, SEEK_SET) != 0) RaiseError(kErrDeviceIO);
      if (std::fread(dst, 1, n, file_) != n) RaiseError(kErrDeviceIO);
      return true;
    }
    if (window_.size() < kWindowBytes) window_.resize(kWindowBytes);
    // The window starts at the requested offset, which suits forward reading. In a 100,000-byte
    // file with bytes 0 to 65,535 held, a 100-byte record at 65,500 does not fit, so the window is
    // refilled from 65,500 with the remaining 34,500 bytes.
    const int64_t want = std::min<int64_t>(static_cast<int64_t>(kWindowBytes), length_ - offset);
    if (::fseeko(file_, offset, SEEK_SET) != 0) RaiseError(kErrDeviceIO);
    const size_t got = std::fread(window_.data(), 1, static_cast<size_t>(want), file_);
    windowStart_ = offset;
    windowLength_ = got;
    // The range was checked against the length, so a short read here means the device failed or
    // the file shrank. The window already records what really arrived, so it stays consistent
    // after the error.
    if (got < n) RaiseError(kErrDeviceIO);
  }
  std::memcpy(dst, window_.data() + (offset - windowStart_), n);
  return true;
}

bool ByteFile::ReadZeroPadded(int64_t offset, uint8_t* dst, size_t n) {
  if (offset < 0 || offset >= length_) return false;
  // With a length of 100, a 16-byte read at offset 90 takes 10 bytes from the file and sets the
  // last 6 to zero.
  const size_t held = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(n), length_ - offset));
  std::memset(dst + held, 0, n - held);
  return Read(offset, dst, held);
}

int64_t ByteFile::NextData(int64_t offset) {
  if (!file_ || offset < 0) return offset;
  if (offset >= length_) return length_;
  const int fd = ::fileno(file_);
  // The stream keeps its own idea of the position: it is put back after the question.
  const off_t at = ::lseek(fd, 0, SEEK_CUR);
  if (at < 0) return offset;
  const off_t data = ::lseek(fd, static_cast<off_t>(offset), SEEK_DATA);
  // errno is saved at once because the lseek that restores the position may overwrite it.
  const int err = errno;
  ::lseek(fd, at, SEEK_SET);
  // ENXIO means that no data follows the offset, so the rest is a hole. Any other error means the
  // question could not be answered, and returning the offset skips nothing.
  if (data < 0) return err == ENXIO ? length_ : offset;
  return std::min<int64_t>(std::max<int64_t>(static_cast<int64_t>(data), offset), length_);
}

// The fallback simply joins the two strings, so the folder must already end with a separator, as
// AddBackslash ensures.
std::string PathInFolder(const std::string& folder, const std::string& name) {
  if (auto found = FindNoCase(folder, name)) return *found;
  return folder + name;
}

std::string PathInFolder(const FolderIndex& index, const std::string& folder, const std::string& name) {
  if (auto found = index.Find(name)) return *found;
  return folder + name;
}

// Counts the lower-cased names first and marks them in a second pass, so the first of a pair is
// flagged as well as the second. Names that are exactly equal count as twins too.
std::vector<bool> CaseTwins(const std::vector<std::string>& names) {
  std::unordered_map<std::string, int> seen;
  seen.reserve(names.size());
  for (const std::string& n : names) ++seen[LCase(n)];
  std::vector<bool> twins(names.size());
  for (size_t i = 0; i < names.size(); ++i) twins[i] = seen[LCase(names[i])] > 1;
  return twins;
}

// ---- byte spans ----------------------------------------------------------------------------

namespace {
void Need(Bytes b, size_t offset, size_t width) {
  // Subtracting from the size avoids a sum that could wrap. In a 10-byte span, a 4-byte field at
  // offset 8 fails because only 2 bytes remain.
  if (offset > b.size() || width > b.size() - offset) RaiseError(kErrInputPastEnd);
}
}  // namespace

uint8_t U8(Bytes b, size_t offset) {
  Need(b, offset, 1);
  return b[offset];
}
uint16_t U16LE(Bytes b, size_t offset) {
  Need(b, offset, 2);
  return static_cast<uint16_t>(b[offset] | (b[offset + 1] << 8));
}
// Reinterprets the same 16 bits as signed: the bytes FF FF give -1.
int16_t I16LE(Bytes b, size_t offset) { return static_cast<int16_t>(U16LE(b, offset)); }
float MBF(Bytes b, size_t offset) {
  Need(b, offset, 4);
  return LoadRoutines::MBFToSingle(b.data() + offset);
}
bool AllZero(Bytes b, size_t offset, size_t length) {
  Need(b, offset, length);
  for (size_t i = 0; i < length; ++i)
    if (b[offset + i] != 0) return false;
  return true;
}
std::string RawText(Bytes b, size_t offset, size_t length) {
  Need(b, offset, length);
  return std::string(reinterpret_cast<const char*>(b.data() + offset), length);
}

// ---- numbers and dates ---------------------------------------------------------------------

std::string FormatSingle(float x) {
  // Negative zero also compares equal to 0, so it is shown without a minus sign.
  if (x == 0) return "0";
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(x));
  return buf;
}

int32_t YearPivot() { return CLng(Val(Settings().GetSetting("File", "y2k", "30"))); }

// With pivot 30, year 29 becomes 2029 and 30 becomes 1930. Years from 100 up are taken as
// complete, and negative ones count as 0.
int32_t CenturyYearWithPivot(int32_t yy, int32_t pivot) {
  if (yy < 0) yy = 0;
  if (yy >= 100) return yy;
  return yy < pivot ? 2000 + yy : 1900 + yy;
}

namespace {
// The number in a piece of text, rounded half to even; an empty piece is 0.
int32_t NumberIn(std::string_view piece) { return CLng(Val(piece)); }

std::string_view Piece(std::string_view t, size_t start0, size_t n) {
  // substr throws std::out_of_range for a start past the end, and the date parser catches only
  // VbError, so short text must yield an empty piece here.
  if (start0 >= t.size()) return {};
  return t.substr(start0, n);
}

double DateOfParts(int32_t year, int32_t month, int32_t day) {
  // DateSerial takes int parts; parts far outside the calendar are no date at all.
  if (month < -100000 || month > 100000 || day < -10000000 || day > 10000000) RaiseError(kErrInvalidCall);
  return DateSerial(year, month, day);
}
}  // namespace

// Any VbError raised while parsing becomes 0, the value callers receive for text that is no date.
double YYMMDDToDateWithPivot(std::string_view text, int32_t pivot) {
  try {
    // Text beginning with A holds day, month and year with separators: in A15/03/12 the slash is
    // at position 4, so the day is 15, the month 03 and the year 12, which pivot 30 makes 2012. A
    // dash is looked for only when there is no slash.
    if (!text.empty() && (text[0] == 'A' || text[0] == 'a')) {
      int p = InStr(text, "/");
      if (p == 0) p = InStr(text, "-");
      if (p == 0) RaiseError(kErrInvalidCall);
      const int32_t year = CenturyYearWithPivot(NumberIn(Right(text, 2)), pivot);
      const int32_t month = NumberIn(Mid(text, p + 1, 2));
      if (p - 2 < 0) RaiseError(kErrInvalidCall);
      const int32_t day = NumberIn(Mid(text, 2, p - 2));
      return DateOfParts(year, month, day);
    }
    std::string t(text);
    // Seven digits carry the century: CYYMMDD, the year 1900 plus the first three digits
    // (1120315 is 15 March 2012), as writers store every date from 2000 on.
    if (t.size() == 7 && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      const int32_t v = std::stoi(t);
      return DateOfParts(1900 + v / 10000, (v / 100) % 100, v % 100);
    }
    // Stored numbers lose their leading zeros: five digits are a year 01..09, three or four
    // digits the year 00 (105 is 5 January 2000).
    const bool digits = std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
    // Padding to six characters puts the pieces at fixed places: 10203 becomes 010203, which is 3
    // February 2001 with pivot 30.
    if (t.size() == 5 || (digits && (t.size() == 3 || t.size() == 4))) t.insert(0, 6 - t.size(), '0');
    if (t.size() > 6) return 0;
    const int32_t year = CenturyYearWithPivot(NumberIn(Piece(t, 0, 2)), pivot);
    const int32_t month = NumberIn(Piece(t, 2, 2));
    const int32_t day = NumberIn(Piece(t, 4, 2));
    return DateOfParts(year, month, day);
  } catch (const VbError&) {
    return 0;
  }
}

double MBFVolume(const uint8_t* b) {
  // An exponent byte of 160 stands for 2^31, the point from which MBFToSingle no longer gives the
  // value; smaller numbers keep its result.
  if (b[3] < 160) return static_cast<double>(LoadRoutines::MBFToSingle(b));
  const auto fraction = static_cast<double>((static_cast<uint32_t>(b[2] & 0x7F) << 16) | (static_cast<uint32_t>(b[1]) << 8) | b[0]);
  // The leading 1 of the mantissa is implied, and the top bit of b[2] holds the sign instead.
  // Bytes 00 00 00 A0 give 1.0 times 2^(160-129), which is 2,147,483,648.
  const double x = std::ldexp(1.0 + fraction / 8388608.0, b[3] - 129);
  return (b[2] & 0x80) != 0 ? -x : x;
}

double MBFNumberToDate(float number, int32_t pivot, bool firstSix) {
  // Whole numbers of five to seven digits read straight from their digits, which is what their
  // text gives (seven digits whole, with their century digit, also for the readers that cut
  // other texts to six); everything else goes through the text.
  if (number >= 10000.0f && number < 10000000.0f && number == std::floor(number)) {
    // Whole numbers below 10,000,000 are exact in a single, so the cast loses no digit. 991231
    // splits into 99, 12 and 31; 1120315 gives 1900 + 112, month 3 and day 15.
    const auto v = static_cast<int32_t>(number);
    try {
      const int32_t year = v >= 1000000 ? 1900 + v / 10000 : CenturyYearWithPivot(v / 10000, pivot);
      return DateOfParts(year, (v / 100) % 100, v % 100);
    } catch (const VbError&) {
      return 0;
    }
  }
  std::string t = FormatSingle(number);
  // A number with a fraction shows the difference: 991231.5 is cut to 991231 and read as a date
  // with firstSix, but without it the eight characters are too long and give 0.
  if (firstSix && t.size() > 6) t.resize(6);
  return YYMMDDToDateWithPivot(t, pivot);
}

double MBFNumberToTime(float number) {
  if (number >= 0.0f && number < 10000000.0f && number == std::floor(number)) {
    // The remainder drops a seventh digit, and the seconds are discarded: 93015 becomes 9:30:00.
    const auto v = static_cast<int32_t>(number) % 1000000;
    return TimeSerial(v / 10000, (v / 100) % 100, 0);
  }
  return LoadRoutines::TimeDataToVariant(FormatSingle(number));
}

// ---- the frame -----------------------------------------------------------------------------

FrameRequest NormaliseRequest(PPV& ppv) {
  FrameRequest r;
  if (!ppv[PPVEndDate].IsDateLike()) ppv[PPVEndDate] = Variant();
  if (!ppv[PPVStartDate].IsDateLike()) ppv[PPVStartDate] = Variant();
  // The zero date (30-Dec-1899, what a list shows for a missing date) is no date at all:
  // as an end date it would stop every load after its first bar.
  if (!ppv[PPVEndDate].IsEmpty()) {
    const double end = ppv[PPVEndDate].DateSerial();
    if (end != 0) {
      // The end date is written back as a date value, so the caller's request changes here. A
      // usable start date is only copied into the result and its entry stays in the form given.
      ppv[PPVEndDate] = Variant::Date(end);
      r.hasEnd = true;
      r.endDate = end;
    } else {
      ppv[PPVEndDate] = Variant();
    }
  }
  if (!ppv[PPVStartDate].IsEmpty()) {
    const double start = ppv[PPVStartDate].DateSerial();
    if (start != 0) {
      r.hasStart = true;
      r.startDate = start;
    } else {
      ppv[PPVStartDate] = Variant();
    }
  }
  r.loadPeriods = ppv[PPVLoadPeriods].ValOf();
  r.numberOfPeriods = ppv[PPVNumberofPeriods].ValOf();
  r.timePeriod = ppv[PPVTimePeriod].Text();
  return r;
}

double RecordsPerPeriod(const FrameRequest& req) {
  // Only the first letter counts, in either case; an empty entry falls through to 0.
  const char c = req.timePeriod.empty() ? '\0' : static_cast<char>(std::tolower(static_cast<unsigned char>(req.timePeriod[0])));
  switch (c) {
    case 'd': return 1;
    case 'w': return 5;
    case 'm': return 25;
    case 'q': return 75;
    case 'y': return 300;
    default: return 0;
  }
}

int64_t StartByCount(int64_t recordCount, const FrameRequest& req) {
  const double f = RecordsPerPeriod(req);
  if (f == 0) return 1;  // minutes and hours have no estimate: the whole file is read
  // Nine extra periods are read as a margin. For 2 weekly periods of size 1 in a file of 1,000
  // records, (2 * 1 + 9) * 5 is 55, so reading starts at record 945.
  const double back = (req.loadPeriods * req.numberOfPeriods + 9) * f;
  const int64_t start = CLng(static_cast<double>(recordCount) - back);
  return start < 1 ? 1 : start;
}

bool AbortRequested() {
  // Events run before the flag is read, so an abort set by one of them is seen in this same call.
  DoEvents();
  return LoadRoutines::LoadAbort;
}

void Progress::Max(int64_t max) const {
  if (!show_ || max <= 0) return;  // a Max of 0 or less is refused; the refusal is ignored
  LoadUi().SetProgressMax(static_cast<int32_t>(std::min<int64_t>(max, INT32_MAX)));
}

void Progress::Value(int64_t value) const {
  // Zero has to pass this test, because Reset clears the bar by sending it.
  if (!show_ || value < 0) return;
  LoadUi().SetProgressValue(static_cast<int32_t>(std::min<int64_t>(value, INT32_MAX)));
}

// Needs i of at least 2, since it reads and may change the bar before. The order matters: the open
// is settled first, then the high and low are derived from it.
void ZeroPriceFill(PriceSeries& s, int32_t i) {
  auto& O = s.O;
  auto& H = s.H;
  auto& L = s.L;
  auto& C = s.C;
  if (O[i] == 0) O[i] = C[i - 1];
  // A missing close can only be filled once the next bar's open is known, so the last bar of a
  // load keeps a zero close. If both are zero, both stay zero.
  if (C[i - 1] == 0) C[i - 1] = O[i];
  if (H[i] == 0) {
    // With open 10, close 12 and no high or low, the high starts at 10 and rises to 12, then the
    // low becomes 10.
    H[i] = O[i];
    if (L[i] > H[i]) H[i] = L[i];
    if (C[i] > H[i]) H[i] = C[i];
  }
  if (L[i] == 0) {
    L[i] = O[i];
    if (H[i] < L[i]) L[i] = H[i];
    if (C[i] != 0 && C[i] < L[i]) L[i] = C[i];  // only 0 is missing: negative prices are real
  }
}

int32_t WholeNumber(const Variant& v) { return CLng(v.ValOf()); }


std::string Grouped(int64_t whole) {
  std::string t = std::to_string(whole);
  // Commas go in from the right, and the bound stops before the first digit, past any minus sign:
  // -123456 becomes -123,456 and not -,123,456.
  for (int at = static_cast<int>(t.size()) - 3; at > (t[0] == '-' ? 1 : 0); at -= 3) t.insert(static_cast<size_t>(at), 1, ',');
  return t;
}

namespace {
// A positive amount to the cent below it, with thousands separators: 214,748.36.
std::string GroupedCents(double amount) {
  const auto cents = static_cast<int64_t>(std::floor(amount * 100.0));
  const int64_t c = cents % 100;
  return Grouped(cents / 100) + (c < 10 ? ".0" : ".") + std::to_string(c);
}
}  // namespace

std::string HoldsOfCounted(int64_t held, int64_t counted) {
  if (counted == 1) return "it holds none of the one price record its header counts";
  return "it holds " + (held < 1 ? std::string("none") : Grouped(held)) + " of the " + Grouped(counted) +
         " price records its header counts";
}

std::string HoldsPartOfARecord(int64_t whole) {
  if (whole < 1) return "it holds only part of a price record";
  return "it holds " + Grouped(whole) + (whole == 1 ? " whole price record" : " whole price records") +
         " and part of another";
}

std::string EndsBeforeItsLastDay(bool anyRecord, double lastHeld, double lastOfHeader) {
  const std::string last = FormatDateDMY(lastOfHeader) + ", the last day its header gives";
  // lastHeld has no meaning when no record was read, so this case must return before it is
  // formatted.
  if (!anyRecord) return "it holds none of its price records, which its header dates to " + FormatDateDMY(lastOfHeader);
  return "its price records end on " + FormatDateDMY(lastHeld) + ", before " + last;
}

namespace {
// What a message calls the loaded file: its name, or, for the sources whose bars come from
// another program's database (TeleChart 4, DataManager 4.0) and name no file, the security.
std::string NameInMessages(const PPV& ppv) {
  // The first entry that is not blank wins, in this order.
  for (int entry : {PPVFilename, PPVSecurity, PPVSymbol}) {
    std::string name = Trim(ppv[entry].Text());
    if (!name.empty()) return name;
  }
  return "The security";
}
}  // namespace

void ReportCutShort(const PPV& ppv, const std::string& holds, int32_t loaded, const std::string& noBar) {
  std::string text = NameInMessages(ppv) + " is cut short: " + holds;
  // The reason in noBar is used only when nothing was loaded; with bars loaded it is ignored.
  if (loaded < 1) text += noBar.empty() ? "." : "; " + noBar + ".";
  else if (loaded == 1) text += "; the one bar read from them is loaded.";
  else text += "; the " + Grouped(loaded) + " bars read from them are loaded.";
  MsgBox(text, vbOKOnly, "Load Error");
  LoadRoutines::LoadExplained = true;
}

void CutShortBeforeAnyBar(const PPV& ppv, PriceSeries& s, const Progress& progress, const std::string& holds,
                          const std::string& noBar) {
  // The series and progress bar reach their final state before the message box opens.
  s.Clear();
  progress.Reset();
  ReportCutShort(ppv, holds, 0, noBar);
}

void ReportPriceTooLarge(const PPV& ppv, const PriceTooLarge& refused) {
  // The limit follows the source's own scale and is rounded down to the cent: 10,000 units per
  // price give 214,748.36, and 1,000,000 give 2,147.48.
  const std::string largest = GroupedCents(2147483647.0 / refused.unitsPerPrice);
  MsgBox(NameInMessages(ppv) + " holds prices of " + largest + " or more (or -" + largest +
             " or less), which cannot be charted.",
         vbOKOnly, "Load Error");
  LoadRoutines::LoadExplained = true;
}

void ListBuilt(FileList& built, FileList& list, int32_t& count) {
  // The count is taken before the move, after which the built list can no longer be relied on for
  // its rows.
  count = built.RowCount();
  list = std::move(built);
  LoadUi().SetProgressValue(0);
}

void ListBuilderFailed(const std::exception& e, const std::string& folder, FileList& list, int32_t& count) {
  // The cast gives null for exceptions that are no VbError. Those, and VbErrors with other
  // numbers, end in an empty list without the folder notice.
  const auto* vb = dynamic_cast<const VbError*>(&e);
  if (vb && vb->number() == kErrPathFileAccess) ShowPathReadError(folder);
  list.Clear();
  count = 0;
  LoadUi().SetProgressValue(0);
}

}  // namespace readers

}  // namespace vantaro
