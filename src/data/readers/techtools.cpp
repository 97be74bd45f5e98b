// TechTools: the probe, the file list of *.ttd, the reader of one .ttd file and its price
// codes.
#include <cmath>
#include <exception>
#include <new>
#include <string>

#include "common/files.h"
#include "common/services.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "data/load_routines.h"
#include "data/source_table.h"
#include "data/readers/fixed_record_list.h"
#include "data/readers/reader_frame.h"
#include "data/readers/record_fields.h"

namespace vantaro::LoadRoutines {

using namespace readers;

namespace {

constexpr int64_t kRecord = 16;

// Day 0 is 30 December 1899: the day number is the date value.
double TtDate(const uint8_t* rec) { return U16LE(Bytes(rec, kRecord), 0); }

// A fraction code: w div base whole units and w mod base parts of den.
inline double Fraction(int32_t w, int32_t base, int32_t den) {
  const int32_t whole = w / base, num = w % base;  // both truncate toward zero
  return whole * 10000.0 + num * 10000.0 / den;
}

void LoadTt(PPV& ppv, PriceSeries& s, const Progress& progress) {
  const FrameRequest req = NormaliseRequest(ppv);
  ByteFile file;
  file.Open(PathInFolder(ppv[PPVFilePath].Text(), ppv[PPVFilename].Text()));
  const int64_t records = file.Length() / kRecord;  // counts the header
  const int64_t last = records - 1;
  // A file that ends inside its header or a record is cut short (a copy broken off).
  if (records < 1) return CutShortBeforeAnyBar(ppv, s, progress, kEndsInsideItsHeader);
  const bool cutShort = file.Length() % kRecord != 0;
  if (last < 1) {
    if (!cutShort) RaiseError(kErrSubscript);  // the header alone: no bar to cut the series to
    return CutShortBeforeAnyBar(ppv, s, progress, HoldsPartOfARecord(0));
  }
  // One record a day of a 16-bit day number: anything longer is damaged.
  if (last > kMaxDayNumberRecords) RefuseDamaged();
  uint8_t buf[kRecord];
  const Bytes rec(buf, kRecord);
  if (!file.Read(0, buf, kRecord)) RaiseError(kErrInputPastEnd);
  const int16_t code = I16LE(rec, 0);
  progress.Max(records);
  progress.Value(0);
  s.Clear();
  s.Reserve(static_cast<int32_t>(std::min<int64_t>(last, 4096)));

  const int64_t start = FirstRecord(
      records, req,
      [&](int64_t r) {
        if (!file.Read(kRecord * r, buf, kRecord)) RaiseError(kErrInputPastEnd);
        return TtDate(buf);
      },
      progress);

  ReadBarRecords(start, last, s, req, progress, [&](int64_t d) {
    if (!file.Read(kRecord * d, buf, kRecord)) RaiseError(kErrInputPastEnd);
    s.D.push_back(TtDate(buf));
    for (auto [array, offset] : {std::pair{&s.O, 2}, {&s.H, 4}, {&s.L, 6}, {&s.C, 8}}) {
      const int16_t word = I16LE(rec, static_cast<size_t>(offset));
      const int32_t price = TTPriceToFixed(word, code);
      // Only tens (code 10) reach past the scale: from 21,475 tens (214,750) on.
      if (price == 0 && word != 0 && code == 10) throw PriceTooLarge{};
      array->push_back(price);
    }
    s.V.push_back(U24LE(rec, 10));
  });
  file.Close();
  if (cutShort && !LoadAbort) ReportCutShort(ppv, HoldsPartOfARecord(last), s.BarCount());
}

}  // namespace

int32_t TTPriceToFixed(const int16_t& price, const int16_t& code) {
  const int32_t w = price;
  double x;  // the price times 10000, computed exactly for every code
  switch (code) {
    case 10: x = w * 100000.0; break;
    case 0: x = w * 10000.0; break;
    case 1: x = w * 1000.0; break;
    case 2: x = w * 100.0; break;
    case 3: x = w * 10.0; break;
    case 4: x = w; break;
    case 5: x = w / 10.0; break;
    case -1: x = Fraction(w, 10, 2); break;
    case -2: x = Fraction(w, 10, 4); break;
    case -3: x = Fraction(w, 10, 8); break;
    case -4: x = Fraction(w, 100, 16); break;
    case -5: x = Fraction(w, 100, 32); break;
    case -6: x = Fraction(w, 100, 64); break;
    case -7: x = Fraction(w, 1000, 128); break;
    case -8: x = Fraction(w, 1000, 256); break;
    case -9: x = Fraction(w, 1000, 512); break;
    case -11: case -12: case -13: case -14: case -15: case -16: case -17: case -18: case -19:
      x = w * 10000.0 / std::ldexp(1.0, -10 - code);
      break;
    case -22: x = w * 500.0; break;   // w x 0.05
    case -24: x = w * 250.0; break;   // w x 0.025
    case -25: x = w * 200.0; break;   // w x 0.02
    case -32: x = w * 50.0; break;    // w / 200
    case -34: x = w * 25.0; break;    // w / 400
    case -35: x = w * 20.0; break;    // w / 500
    default: return 0;                // a code without a price
  }
  const double r = RoundHalfEven(x);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) return 0;
  return static_cast<int32_t>(r);
}

bool ExistTT(std::string& folder) { return SimpleProbe(folder, "*.ttd", "LoadWindow: ExistTT"); }

void GetDirTT(std::string& folder, FileList& list, int32_t& count) {
  // Dates from the first bar record and from the last whole record; a file of more
  // than its header has dates, one of at most one bar lists its first date twice.
  static const FixedRecordListing how{"*.ttd", "TT", ".ttd", kRecord, kRecord, kRecord + 1, 2 * kRecord, &TtDate};
  ListFixedRecordFiles(folder, list, count, how);
}

void LoadFileTT(PPV& ppv, PriceSeries& s, int16_t showProgress) {
  const Progress progress(showProgress);
  RunTrapped("LoadWindow: LoadFileTT", ppv, s, progress, [&] { LoadTt(ppv, s, progress); });
}

}  // namespace vantaro::LoadRoutines
