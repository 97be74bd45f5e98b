// Omega DataManager 3.5: the file list from Master.Omg and the reader of A<nnnnnnn>.ORD.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>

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

constexpr int64_t kMasterRecord = 147;
constexpr int64_t kHeaderBytes = 147;

int64_t BarBytes(uint8_t kind) {
  switch (kind) {
    case 0: case 1: case 3: case 5: case 6: case 7: case 8: return 26;
    default: return 22;
  }
}

uint8_t KindByte(ByteFile& file) {
  uint8_t k = 0;
  file.ReadZeroPadded(50, &k, 1);
  return k;
}

// A day number at an offset; bytes past the end of the file read as zeros.
int16_t DayAt(ByteFile& file, int64_t offset) {
  uint8_t b[2] = {0, 0};
  file.ReadZeroPadded(offset, b, 2);
  return I16LE(Bytes(b, 2), 0);
}

// The day number is the date itself (days from 30 December 1899, unsigned 16 bits). Sent
// through a two-digit year it would come back a century off outside the pivot's hundred
// years: futures from 1928 would be charted in 2028.
double DayToDate(int16_t day) { return static_cast<double>(static_cast<uint16_t>(day)); }

// Text from an offset up to the first zero byte, no further than the record's end.
std::string ZeroEnded(Bytes rec, size_t offset) {
  size_t end = offset;
  while (end < rec.size() && rec[end] != 0) ++end;
  return RawText(rec, offset, end - offset);
}

std::string PriceFileName(int32_t number) {
  char buf[32];
  std::snprintf(buf, sizeof buf, number < 0 ? "A-%07lld.ORD" : "A%07lld.ORD", std::llabs(static_cast<long long>(number)));
  return buf;
}

class Od35Load {
 public:
  Od35Load(PriceSeries& s, const Progress& progress) : s_(s), progress_(progress) {}
  void Run(PPV& ppv);

 private:
  PriceSeries& s_;
  const Progress& progress_;
};

// The number of decimal digits of a positive whole number.
int DecimalDigits(int64_t v) {
  int n = 1;
  while (v >= 10) {
    v /= 10;
    ++n;
  }
  return n;
}

// x x 10000 to the nearest whole number; negative prices (back-adjusted futures) are prices
// too. A price too large for that in the first bar is refused rather than divided down: a
// tenth of every later price would be charted as the price. In a later bar it is one field
// written in the wrong scale: it is shifted by a power of ten to the digits of the same field
// of the bar before (`previous`, stored; one digit more from 10,000,000 on), 0 when that bar
// has no price there; refused only when the shifted price still cannot be held.
int32_t Price(float stored, const int32_t* previous) {
  const double x = static_cast<double>(stored);
  if (std::isnan(x) || std::fabs(x) < static_cast<double>(1e-8f) || std::fabs(x) > 100000000.0) return 0;
  const double v = SingleTimes10000(stored);
  if (!previous || (v < 2147483647.5 && v > -2147483648.5)) return ScaledPrice(v);
  if (*previous <= 0) return 0;
  const double a = std::fabs(x);
  const int m = a >= 10000000.0 ? static_cast<int>(std::floor(std::log10(a))) : DecimalDigits(static_cast<int64_t>(a));
  const int shift = DecimalDigits(*previous) - m;
  double tens = 1;
  for (int k = 0; k < std::abs(shift); ++k) tens *= 10;
  return ScaledPrice(shift >= 0 ? x * tens : x / tens);
}

void Od35Load::Run(PPV& ppv) {
  NormaliseRequest(ppv);
  ppv[PPVNonDecimal] = Variant(0);
  ByteFile file;
  file.Open(PathInFolder(ppv[PPVFilePath].Text(), ppv[PPVFilename].Text()));
  if (file.Length() < kHeaderBytes) return CutShortBeforeAnyBar(ppv, s_, progress_, kEndsInsideItsHeader);
  const int64_t r = BarBytes(KindByte(file));
  const int16_t lastDay = DayAt(file, 74);
  const int64_t wholeBars = std::max<int64_t>(0, (file.Length() - kHeaderBytes) / r - 1);
  // The bars are counted in 16 bits: the last bar is looked for no further than that, and a
  // file whose last bar lies beyond is damaged.
  int64_t count = wholeBars;
  bool lastFound = false;
  for (int64_t i = 1; i <= std::min<int64_t>(wholeBars, 32768); ++i) {
    if (DayAt(file, kHeaderBytes + i * r) == lastDay) {
      count = i;
      lastFound = true;
      break;
    }
  }
  if (count > 32767) RefuseDamaged();
  // No bar of the day the header names as the last, and every bar the file holds is older: the
  // file ends before its last bars (a copy broken off). A header of no day (0) names none.
  const double lastHeld = count > 0 ? DayToDate(DayAt(file, kHeaderBytes + count * r)) : 0;
  const bool cutShort = !lastFound && lastDay != 0 && (count == 0 || lastHeld < DayToDate(lastDay));
  if (cutShort && count == 0)
    return CutShortBeforeAnyBar(ppv, s_, progress_, EndsBeforeItsLastDay(false, 0, DayToDate(lastDay)));
  progress_.Max(count);
  progress_.Value(0);
  s_.Clear();
  s_.Resize(static_cast<int32_t>(count));
  uint8_t buf[22];
  const Bytes rec(buf, sizeof buf);
  for (int32_t i = 1; i <= count; ++i) {
    progress_.Value(i);
    if (!file.Read(kHeaderBytes + i * r, buf, sizeof buf)) RaiseError(kErrInputPastEnd);
    s_.V[i] = static_cast<int32_t>(U16LE(rec, 18) | (static_cast<uint32_t>(U16LE(rec, 20)) << 16));
    float f[4];
    for (int k = 0; k < 4; ++k) {
      uint32_t bits = U16LE(rec, 2 + 4 * static_cast<size_t>(k)) |
                      (static_cast<uint32_t>(U16LE(rec, 4 + 4 * static_cast<size_t>(k))) << 16);
      std::memcpy(&f[k], &bits, 4);
    }
    const bool later = i > 1;
    s_.O[i] = Price(f[0], later ? &s_.O[i - 1] : nullptr);
    s_.H[i] = Price(f[1], later ? &s_.H[i - 1] : nullptr);
    s_.L[i] = Price(f[2], later ? &s_.L[i - 1] : nullptr);
    s_.C[i] = Price(f[3], later ? &s_.C[i - 1] : nullptr);
    s_.D[i] = DayToDate(I16LE(rec, 0));
  }
  file.Close();
  progress_.Reset();
  if (cutShort) ReportCutShort(ppv, EndsBeforeItsLastDay(true, lastHeld, DayToDate(lastDay)), static_cast<int32_t>(count));
}

}  // namespace

void GetDirOD35(std::string& folder, FileList& list, int32_t& count) {
  ByteFile master, prices;
  FileList out;
  count = 0;
  bool shown = false;
  // Shows the failure once per listing; the step is tried once more.
  const auto failed = [&](const VbError& e) {
    prices.Close();
    if (!shown) MsgBox(e.description() + " (" + std::to_string(e.number()) + ").", vbOKOnly, "");
    shown = true;
  };
  try {
    AddBackslash(folder);
    master.Open(PathInFolder(folder, "Master.Omg"));
    const int64_t records = master.Length() / kMasterRecord;
    LoadUi().SetProgressValue(0);
    const int64_t maxValue = (master.Length() + kMasterRecord - 1) / kMasterRecord;
    if (maxValue > 0) LoadUi().SetProgressMax(static_cast<int32_t>(std::min<int64_t>(maxValue, INT32_MAX)));
    // Rows grow with the records that name a security, never with the file's length.
    out.rows().reserve(static_cast<size_t>(std::min<int64_t>(records, 4096)));
    std::optional<FolderIndex> names;  // the folder read once, when dates are listed
    uint8_t buf[kMasterRecord];
    const Bytes rec(buf, sizeof buf);
    for (int64_t n = 1; n <= records; ++n) {
      LoadUi().SetProgressValue(static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX)));
      if (!master.Read((n - 1) * kMasterRecord, buf, sizeof buf)) RaiseError(kErrInputPastEnd);
      if (AllZero(rec, 0, sizeof buf)) {
        // An empty record names no security; the records wholly inside a hole of a sparse
        // file are empty too and passed at once.
        n = std::max(n, master.NextData(n * kMasterRecord) / kMasterRecord);
        continue;
      }
      FileListRow* row = nullptr;
      for (int attempt = 0; attempt < 2; ++attempt) {
        try {
          if (!row) {
            FileListRow filled;
            filled[1] = ZeroEnded(rec, 3);
            filled[4] = ZeroEnded(rec, 34);
            filled[7] = folder;
            filled[8] = "OD35";
            filled[9] = PriceFileName(CLng(Val(RawText(rec, 62, 7))));
            row = &out.AddRow();
            *row = std::move(filled);
          }
          if (RetrieveDateRange) {
            if (!names) names.emplace(folder);
            prices.Open(PathInFolder(*names, folder, (*row)[9]));
            const int64_t r = BarBytes(KindByte(prices));
            (*row)[6] = FormatDateDMY(DayToDate(DayAt(prices, 74)));
            (*row)[5] = FormatDateDMY(DayToDate(DayAt(prices, kHeaderBytes + r)));
            prices.Close();
          }
          break;
        } catch (const VbError& e) {
          failed(e);
        }
      }
    }
    master.Close();
  } catch (const VbError& e) {
    master.Close();
    failed(e);
  } catch (const std::exception&) {
    master.Close();
    failed(VbError(kErrOutOfMemory));
  }
  // A record that still fails after its retry gets no dates (or no row); the others stay.
  count = out.RowCount();
  list = std::move(out);
}

void LoadFileOD35(PPV& ppv, PriceSeries& s, int16_t showProgress) {
  const Progress progress(showProgress);
  RunTrapped("LoadWindow: LoadFileOD35", ppv, s, progress, [&] { Od35Load(s, progress).Run(ppv); });
}

}  // namespace vantaro::LoadRoutines
