// CSI: the probe, the file list from QMASTER and the reader of F<nnn>.DTA.
#include <cmath>
#include <exception>
#include <new>
#include <string>

#include "common/files.h"
#include "common/services.h"
#include "common/settings.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "data/load_routines.h"
#include "data/readers/reader_frame.h"

namespace vantaro::LoadRoutines {

using namespace readers;

namespace {

constexpr size_t kQmasterRecord = 64;
constexpr size_t kDtaRecord = 32;

// "F" + ordinal with at least three digits + ".DTA".
std::string PriceFileName(int64_t ordinal) {
  std::string n = std::to_string(ordinal);
  if (n.size() < 3) n.insert(0, 3 - n.size(), '0');
  n.insert(0, 1, 'F');
  n += ".DTA";
  return n;
}

// The last-record number L of a price file's header, to the nearest whole number.
int32_t LastRecordNumber(ByteFile& file) {
  uint8_t b[4] = {0, 0, 0, 0};
  file.ReadZeroPadded(4, b, 4);
  return CLng(static_cast<double>(MBFToSingle(b)));
}

// The date of the record at a byte offset as the reader decodes it (first six characters).
double RecordDate(ByteFile& file, int64_t offset, int32_t pivot) {
  uint8_t b[4] = {0, 0, 0, 0};
  file.ReadZeroPadded(offset, b, 4);  // past the end of the file the field reads as zero bytes
  return MBFNumberToDate(MBFToSingle(b), pivot, true);
}

int32_t Denominator(int32_t code) {
  switch (code) {
    case -4: return 64;
    case -3: return 32;
    case -2: return 16;
    case -1: return 8;
    default: return 0;
  }
}

// An 18-bit raw price: two bits from the byte at offset 29, sixteen from its own field.
inline int32_t RawPrice(Bytes rec, size_t lowOffset, int shift) {
  return 65536 * ((U8(rec, 29) >> shift) & 3) + U16LE(rec, lowOffset);
}

inline int32_t Volume24(Bytes rec, size_t offset) { return U16LE(rec, offset) + 65536 * U8(rec, offset + 2); }

// Stored units per price unit of a fractional price code: 1000 for eighths up to 1000000 for
// 64ths; 0 for a code below -4, which has no price.
double FractionUnitsPerPrice(int32_t code) {
  switch (code) {
    case -4: return 1000000;
    case -3: return 100000;
    case -2: return 10000;
    case -1: return 1000;
    default: return 0;
  }
}

// A fractional price code's price of x, a raw price times 10000, in the code's units, rounded
// but not yet brought into 32 bits; 0 for a code below -4.
double FractionUnits(int32_t code, double x) {
  static constexpr double kDenominators[] = {8, 16, 32, 64};
  if (code < -4 || code > -1) return 0;
  // Eighths keep one decimal digit of the raw price for the numerator, the others two.
  const double cut = code == -1 ? 100000.0 : 1000000.0;
  const double w = std::floor(x / cut);
  const double n = RoundHalfEven((x / cut - w) * (code == -1 ? 10.0 : 100.0));
  return RoundHalfEven((w + n / kDenominators[-code - 1]) * FractionUnitsPerPrice(code));
}

// A raw price in the reader's scale: the file's whole number itself for the decimal codes (the
// range selection sets the divisor of the code; every 18-bit price fits), the fraction's units
// for the fractional codes. A fraction its units cannot hold in 32 bits (64ths from 2,147.48 on)
// refuses the load by name.
inline int32_t CsiPrice(int32_t code, int32_t raw) {
  if (code >= 0 || raw == 0) return raw;
  const double v = FractionUnits(code, static_cast<double>(raw) * 10000.0);
  if (!(v >= -2147483648.0 && v <= 2147483647.0)) throw PriceTooLarge{FractionUnitsPerPrice(code)};
  return static_cast<int32_t>(v);
}

void LoadCsi(PPV& ppv, PriceSeries& s, const Progress& progress) {
  const FrameRequest req = NormaliseRequest(ppv);
  const int32_t pivot = YearPivot();
  const int32_t code = WholeNumber(ppv[PPVRL]);
  Settings().SaveSetting("NonDecimal", ppv[PPVSecurity].Text(), std::to_string(Denominator(code)));

  ByteFile file;
  file.Open(PathInFolder(ppv[PPVFilePath].Text(), ppv[PPVFilename].Text()));
  // A file that ends before the last-record number is no file of no records: it is cut short.
  if (file.Length() < 8) return CutShortBeforeAnyBar(ppv, s, progress, kEndsInsideItsHeader);
  const int64_t headerRecords = static_cast<int64_t>(LastRecordNumber(file)) - 1;
  // Records the header counts but the file does not hold are not read; the series is sized
  // for the records that are there, and the user is told what is missing.
  const int64_t held = std::max<int64_t>(0, file.Length() / static_cast<int64_t>(kDtaRecord) - 1);
  const int64_t records = std::min(headerRecords, held);
  const bool cutShort = held < headerRecords;
  if (records < 1) {
    if (!cutShort) RaiseError(kErrSubscript);  // a header of no record: the series cannot be sized
    return CutShortBeforeAnyBar(ppv, s, progress, HoldsOfCounted(held, headerRecords));
  }
  progress.Max(records);
  progress.Value(0);
  s.Clear();
  s.Reserve(static_cast<int32_t>(records));

  int64_t start = FirstRecord(
      records, req, [&](int64_t r) { return RecordDate(file, static_cast<int64_t>(kDtaRecord) * r, pivot); },
      progress);
  if (start < 1) start = 1;

  uint8_t buf[kDtaRecord];
  const Bytes rec(buf, kDtaRecord);
  int32_t i = 0;
  for (int64_t k = start; k <= records; ++k) {
    if (!file.Read(static_cast<int64_t>(kDtaRecord) * k, buf, kDtaRecord)) RaiseError(kErrInputPastEnd);
    if (U8(rec, 4) != 9) {
      ++i;
      progress.Value(i + start - 1);
      s.D.push_back(MBFNumberToDate(MBF(rec, 0), pivot, true));
      const int32_t raw[4] = {RawPrice(rec, 5, 6), RawPrice(rec, 7, 4), RawPrice(rec, 9, 2), RawPrice(rec, 11, 0)};
      int32_t price[4];
      for (int p = 0; p < 4; ++p) price[p] = CsiPrice(code, raw[p]);
      s.O.push_back(price[0]);
      s.H.push_back(price[1]);
      s.L.push_back(price[2]);
      s.C.push_back(price[3]);
      s.V.push_back(Volume24(rec, 17) + Volume24(rec, 23));
      if (i > 1) ZeroPriceFill(s, i);
    }
    // End and abort are tested after passed-over records too, on the last bar stored.
    if (PastEndDate(s.D[static_cast<size_t>(i)], req)) break;
    if (AbortRequested()) {
      file.Close();
      s.Clear();
      return;
    }
  }
  file.Close();
  if (i == 0) {
    // Every record passed over: no bar to cut the series to (of a whole file, a failure).
    if (!cutShort) RaiseError(kErrSubscript);
    s.Clear();
  }
  progress.Reset();
  if (cutShort) ReportCutShort(ppv, HoldsOfCounted(held, headerRecords), i);
}

}  // namespace

int32_t CSIFractionToDecimal(const int32_t& priceCode, const int32_t& scaledPrice) {
  if (priceCode >= 0) return scaledPrice;
  const double result = FractionUnits(priceCode, scaledPrice);
  if (!(result >= -2147483648.0 && result <= 2147483647.0)) return 0;
  return static_cast<int32_t>(result);
}

bool ExistCSI(std::string& folder) {
  try {
    AddBackslash(folder);
    return !ListFiles(folder, "Qmaster").empty();
  } catch (const VbError& e) {
    ReportUnexpectedError("LoadWindow: ExistCSI", e.number());
    return false;
  }
}

void GetDirCSI(std::string& folder, FileList& list, int32_t& count) {
  ByteFile master, prices;
  try {
    AddBackslash(folder);
    master.Open(PathInFolder(folder, "QMASTER"));
    const int64_t length = master.Length();
    const int64_t rowLimit = CLng(static_cast<double>(length) / 64.0);
    if (length <= 0) RaiseError(kErrInvalidProperty);  // a progress Max of 0 is refused
    LoadUi().SetProgressMax(static_cast<int32_t>(std::min<int64_t>((length + 63) / 64, INT32_MAX)));
    const int32_t pivot = YearPivot();
    FileList out;
    out.rows().reserve(static_cast<size_t>(std::min<int64_t>(rowLimit, 4096)));
    uint8_t buf[kQmasterRecord];
    const Bytes rec(buf, kQmasterRecord);
    int64_t ordinal = 0;
    std::optional<FolderIndex> names;  // the folder read once, when dates are listed
    for (int64_t offset = 0; offset < length; offset += static_cast<int64_t>(kQmasterRecord)) {
      master.ReadZeroPadded(offset, buf, kQmasterRecord);  // a trailing partial record reads padded with zeros
      ++ordinal;
      LoadUi().SetProgressValue(static_cast<int32_t>(std::min<int64_t>(ordinal, INT32_MAX)));
      if (Val(RawText(rec, 0, 4)) == 9999) break;
      if (U8(rec, 51) != '0') continue;
      if (out.RowCount() + 1 > rowLimit) RaiseError(kErrSubscript);
      // A listed name that starts with a control character makes the whole list unusable.
      if (U8(rec, 4) < 32) RaiseError(kErrInvalidCall);
      size_t cut = 20;
      for (size_t c = 1; c < 20; ++c)
        if (U8(rec, 4 + c) < 32) {
          cut = c;
          break;
        }
      FileListRow& row = out.AddRow();
      row[1] = Trim(RawText(rec, 4, cut));
      row[2] = RawText(rec, 24, 1);
      row[3] = RawText(rec, 25, 2) + "/" + RawText(rec, 27, 2);
      const uint8_t selector = U8(rec, 38);
      row[4] = (selector == 'C' || selector == 'c') ? RawText(rec, 36, 2) : RawText(rec, 45, 6);
      row[7] = folder;
      row[8] = "CSI";
      row[9] = PriceFileName(ordinal);
      row[10] = RawText(rec, 29, 2);
      if (RetrieveDateRange) {
        const bool read = ReadListedDates(row, [&] {
          if (!names) names.emplace(folder);
          const std::optional<std::string> path = names->Find(row[9]);
          if (path && FileExists(*path)) {
            prices.Open(*path);
            if (prices.Length() > 32) {
              const int32_t last = LastRecordNumber(prices);
              if (last < 1) RaiseError(kErrInvalidCall);  // its last record would lie before the file
              row[5] = FormatDateDMY(RecordDate(prices, 32, pivot));
              row[6] = FormatDateDMY(RecordDate(prices, 32 * (static_cast<int64_t>(last) - 1), pivot));
            }
            prices.Close();
          }
        });
        if (!read) prices.Close();
      }
    }
    master.Close();
    ListBuilt(out, list, count);
  } catch (const std::exception& e) {
    master.Close();
    prices.Close();
    ListBuilderFailed(e, folder, list, count);
  }
}

void LoadFileCSI(PPV& ppv, PriceSeries& s, int16_t showProgress) {
  const Progress progress(showProgress);
  RunTrapped("LoadWindow: LoadFileCSI", ppv, s, progress, [&] { LoadCsi(ppv, s, progress); });
}

}  // namespace vantaro::LoadRoutines
