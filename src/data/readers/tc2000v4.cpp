// TeleChart 2000 version 4: the creation of its automation object, the file list of its
// symbols, the reader of one symbol's prices, and the notice before a long list.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "common/ppv.h"
#include "common/services.h"
#include "common/settings.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "data/load_routines.h"
#include "data/readers/reader_frame.h"
#include "data/source_table.h"
#include "data/tc2000_object.h"

namespace vantaro {

namespace {

constexpr int kErrObjectNotSet = 91;
constexpr int32_t kNoticeAbove = 500;
// Requested when the load period count is 0, as a number of bars for GetPrices rather than a limit
// applied afterwards.
constexpr int32_t kWholeHistory = 100000;

// A function-local static is built on first use, so a factory can be installed even while other
// files' statics are still being initialised. Notice and Object follow the same pattern.
TC2000ObjectFactory& Factory() {
  static TC2000ObjectFactory f;
  return f;
}
TC2000NoticeFn& Notice() {
  static TC2000NoticeFn n;
  return n;
}
std::unique_ptr<TC2000ObjectPort>& Object() {
  static std::unique_ptr<TC2000ObjectPort> o;
  return o;
}

// Error 91 raised here is turned into a report by the catch blocks of GetDirTC2000 and
// LoadFileTC2000v4.
TC2000ObjectPort& RequireObject() {
  if (!Object()) RaiseError(kErrObjectNotSet);
  return *Object();
}

// Element i of an array filled by the object; an element beyond its upper bound is error 9.
template <class T>
const T& At(const std::vector<T>& a, int64_t i) {
  // The arrays count from 1 and element 0 is refused: a vector of size 6 gives elements 1 to 5.
  if (i < 1 || i >= static_cast<int64_t>(a.size())) RaiseError(kErrSubscript);
  return a[static_cast<size_t>(i)];
}
// The highest usable index, not the size: 6 gives 5, while an empty vector and one holding just
// element 0 both give 0.
int32_t UBound(size_t size) { return size == 0 ? 0 : static_cast<int32_t>(std::min<size_t>(size - 1, INT32_MAX)); }

std::string CategoryText(int32_t c) {
  switch (c) {
    case 1: return "Stock";
    case 2: return "Index";
    case 3: return "Market Indicator";
    case 4: return "Industry Group Average";
    default: return "";
  }
}

// The number of bars to ask for: the whole history without a count, else the count's
// estimate by period letter; 0 for any other letter.
int32_t BarsWanted(const readers::FrameRequest& req) {
  if (req.loadPeriods == 0) return kWholeHistory;
  const double f = readers::RecordsPerPeriod(req);
  if (f == 0) return 0;
  // Nine periods are added as a margin before scaling: 2 x 3 periods at 5 records each ask for (6
  // + 9) x 5 = 75 bars.
  return CLng((req.loadPeriods * req.numberOfPeriods + 9) * f);
}

// A date number whose decimal digits read YYYYMMDD.
double DateNumberToDate(int32_t n) {
  const std::string digits = std::to_string(n);
  // 20240315 splits into 2024, 03 and 15; Mid counts characters from 1.
  return DateSerial(CLng(Val(Mid(digits, 1, 4))), CLng(Val(Mid(digits, 5, 2))), CLng(Val(Mid(digits, 7, 2))));
}

void LoadTc4(PPV& ppv, PriceSeries& s, const readers::Progress& progress) {
  const readers::FrameRequest req = readers::NormaliseRequest(ppv);
  const int32_t wanted = BarsWanted(req);
  std::vector<float> o, h, l, c;
  std::vector<int32_t> v, d;
  // Fix drops the fraction before CLng can round it, so 12.7 asks for 12, not 13.
  RequireObject().GetPrices(CLng(Fix(ppv[PPVRL].ValOf())), o, h, l, c, v, d, wanted);
  // The closes set the bar count. If another array is shorter, At raises error 9 and the caller
  // empties the series.
  const int32_t m = UBound(c.size());
  s.Clear();
  s.Resize(m);
  progress.Max(m);
  progress.Value(0);
  for (int32_t i = 1; i <= m; ++i) {
    // The arrays are read backwards: with m = 3, bar 1 comes from element 3 and bar 3 from element
    // 1.
    const int64_t k = static_cast<int64_t>(m) + 1 - i;
    progress.Value(i);
    s.D[static_cast<size_t>(i)] = DateNumberToDate(At(d, k));
    s.O[static_cast<size_t>(i)] = readers::ScaledPrice(static_cast<double>(At(o, k)) * 10000.0);
    s.H[static_cast<size_t>(i)] = readers::ScaledPrice(static_cast<double>(At(h, k)) * 10000.0);
    s.L[static_cast<size_t>(i)] = readers::ScaledPrice(static_cast<double>(At(l, k)) * 10000.0);
    s.C[static_cast<size_t>(i)] = readers::ScaledPrice(static_cast<double>(At(c, k)) * 10000.0);
    s.V[static_cast<size_t>(i)] = At(v, k);
    if (readers::AbortRequested()) {
      s.Clear();
      return;
    }
  }
  progress.Reset();
}

}  // namespace

// Takes effect at the next CreateTC2000Object; an object already held stays in use.
void SetTC2000ObjectFactory(TC2000ObjectFactory factory) { Factory() = std::move(factory); }
void SetTC2000Notice(TC2000NoticeFn notice) { Notice() = std::move(notice); }

namespace LoadRoutines {

// A borrowed pointer, null until a creation succeeds; replacing or resetting the object leaves
// earlier copies dangling.
TC2000ObjectPort* TC2000Object() { return Object().get(); }

namespace {
bool absenceSaid = false;
}  // namespace

// A failed attempt, whether by a null result or an exception, returns false and keeps the object
// held before.
bool CreateTC2000Object() {
  try {
    if (!Factory()) {
      // No automation object can exist on this platform: said once a run, not at each retry.
      if (!absenceSaid) std::fprintf(stderr, "TeleChart 2000 version 4 is not available on this system.\n");
      absenceSaid = true;
      return false;
    }
    auto created = Factory()(kTC2000ProgId);
    if (!created) return false;
    Object() = std::move(created);
    return true;
  } catch (...) {
    return false;
  }
}

void TC2000NoticeClosed(bool doNotShowAgain) {
  if (doNotShowAgain) Settings().SaveSetting("file", "TC2000v4", "1");
}

// The installed factory and notice remain; the object goes, and the absence message can be printed
// again.
void ResetTC2000ObjectForTests() {
  Object().reset();
  absenceSaid = false;
}

void GetDirTC2000(std::string& folder, FileList& list, int32_t& count) {
  count = 0;
  try {
    AddBackslash(folder);
    TC2000ObjectPort& object = RequireObject();
    std::vector<std::string> symbols;
    std::vector<int32_t> ids;
    object.GetSymbols(symbols, ids);
    const int32_t n = UBound(symbols.size());
    FileList out;
    out.rows().resize(static_cast<size_t>(n));
    // Exactly 500 symbols raise no notice. An unset setting reads as "0", so the notice appears.
    if (n > kNoticeAbove && Val(Settings().GetSetting("File", "tc2000v4", "0")) == 0) {
      // Without an installed notice the comma expression shows the message box and yields false,
      // so nothing is saved.
      const bool ticked = Notice() ? Notice()() : (MsgBox(kTC2000NoticeText, vbOKOnly, kTC2000NoticeTitle), false);
      TC2000NoticeClosed(ticked);
    }
    std::string shown = LoadUi().FolderListPath();
    if (shown.empty()) shown = folder;
    AddBackslash(shown);
    for (int32_t i = 1; i <= n; ++i) {
      FileListRow& row = out.Row(i);
      int32_t id = At(ids, i);
      row[1] = object.CompanyName(id);
      row[4] = UCase(Trim(At(symbols, i)));
      row[8] = "TC4";
      row[7] = shown + "...";
      row[10] = std::to_string(At(ids, i));
      // The id is read afresh, so nothing CompanyName does to its argument can reach Category.
      id = At(ids, i);
      row[2] = CategoryText(object.Category(id));
    }
    // Rows are built apart and moved in at the end, so the caller's list is never half filled.
    list = std::move(out);
    count = n;
    LoadUi().SetProgressValue(0);
  } catch (const std::exception& ex) {
    const auto* e = dynamic_cast<const VbError*>(&ex);
    // A VbError keeps its own number, failed allocation becomes out of memory, and other
    // exceptions count as an invalid call.
    const int number = e ? e->number() : (dynamic_cast<const std::bad_alloc*>(&ex) ? kErrOutOfMemory : kErrInvalidCall);
    if (number == kErrPathFileAccess) ShowPathReadError(folder);
    list.Clear();
    count = 0;
    LoadUi().SetProgressValue(0);
    ReportUnexpectedError("LoadWindow: GetDirTC2000", number, e ? e->description() : ErrorDescription(number));
  }
}

void LoadFileTC2000v4(PPV& ppv, PriceSeries& s, int16_t showProgress) {
  const readers::Progress progress(showProgress);
  try {
    LoadTc4(ppv, s, progress);
  } catch (const readers::PriceTooLarge& refused) {
    s.Clear();
    progress.Reset();
    readers::ReportPriceTooLarge(ppv, refused);
  } catch (const std::exception& ex) {
    const auto* e = dynamic_cast<const VbError*>(&ex);
    const int number = e ? e->number() : (dynamic_cast<const std::bad_alloc*>(&ex) ? kErrOutOfMemory : kErrInvalidCall);
    s.Clear();
    progress.Reset();
    ReportUnexpectedError("LoadWindow: LoadFileTC2000v4", number, e ? e->description() : ErrorDescription(number));
  }
}

}  // namespace LoadRoutines
}  // namespace vantaro
