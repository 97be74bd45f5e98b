// KVS, the program's own price files: the probe, the file list of *.KVS and the reader of
// one .KVS file with its size and integrity tests.
#include <cmath>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/services.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "data/load_routines.h"
#include "data/source_table.h"
#include "data/readers/fixed_record_list.h"
#include "data/readers/kvs_format.h"
#include "data/readers/reader_frame.h"
#include "data/readers/record_fields.h"

namespace vantaro::LoadRoutines {

using namespace readers;

namespace {

constexpr int64_t kRecord = kvs::kRecordBytes;
// A shorter file is listed without its dates.
constexpr int64_t kDatedLength = 1000;

double Day0() {
  static const double day0 = DateSerial(1920, 1, 1);
  return day0;
}
inline double KvsDate(int16_t day) { return Day0() + day; }

struct Header {
  int16_t lastDay = 0;
  float check = 0, denominator = 0, firstDay = 0, count = 0;
  int32_t divisor = 0;
};

Header ReadHeader(ByteFile& file) {
  uint8_t buf[kRecord];
  std::memset(buf, 0, sizeof buf);
  file.ReadZeroPadded(0, buf, sizeof buf);  // a file shorter than its header reads as zeros
  const Bytes b(buf, sizeof buf);
  Header h;
  h.lastDay = I16LE(b, 0);
  h.check = F32LE(b, 2);
  h.denominator = F32LE(b, 6);
  h.firstDay = F32LE(b, 10);
  h.count = F32LE(b, 14);
  h.divisor = I32LE(b, 18);
  return h;
}

// The number of bars of a file the reader accepts, or 0 when it refuses the file: fewer than
// the minimum, more than the file holds, no usable divisor, or a check value that differs.
int64_t AcceptedRecords(ByteFile& file, const Header& h) {
  if (!(h.count >= static_cast<float>(kvs::kMinRecords))) return 0;
  const int64_t held = file.Length() / kRecord - 1;
  if (!(static_cast<double>(h.count) <= static_cast<double>(held) + 0.5)) return 0;
  const int64_t records = CLng(static_cast<double>(h.count));
  if (records > held) return 0;
  if (h.divisor < 1) return 0;
  uint8_t buf[kRecord];
  const Bytes b(buf, sizeof buf);
  const int32_t computed = kvs::CheckValue(records, [&](int64_t d, float& high, float& low) {
    if (!file.Read(d * kRecord, buf, sizeof buf)) RaiseError(kErrInputPastEnd);
    high = F32LE(b, 6);
    low = F32LE(b, 10);
  });
  return computed == CLng(static_cast<double>(h.check)) ? records : 0;
}

// A stored price, already times the divisor, to the nearest whole number. The file's check
// vouches for its bars: a price past 32 bits is one the divisor's scale cannot hold, refused by
// name (at a divisor of 10000, from 214,748.36 on).
inline int32_t Price(float x, int32_t divisor) {
  const double v = static_cast<double>(x);
  if (std::isfinite(v) && !(std::fabs(v) < 2147483647.5)) throw PriceTooLarge{static_cast<double>(divisor)};
  return CLng(v);
}

void LoadKvs(PPV& ppv, PriceSeries& s, const Progress& progress) {
  const FrameRequest req = NormaliseRequest(ppv);
  const std::string path = PathInFolder(ppv[PPVFilePath].Text(), ppv[PPVFilename].Text());
  ByteFile file;
  file.Open(path);
  if (file.Length() < kRecord) return CutShortBeforeAnyBar(ppv, s, progress, kEndsInsideItsHeader);
  const Header counted = ReadHeader(file);
  const int64_t held = std::max<int64_t>(0, file.Length() / kRecord - 1);
  const int64_t records = AcceptedRecords(file, counted);
  file.Close();
  // A file of fewer records than its header counts is cut short (a copy broken off). Its check
  // runs over records it does not hold: no bar of it can be vouched for.
  if (records == 0 && counted.count >= static_cast<float>(kvs::kMinRecords) &&
      counted.count <= static_cast<float>(kMaxDayNumberRecords) &&
      static_cast<double>(counted.count) > static_cast<double>(held) + 0.5) {
    return CutShortBeforeAnyBar(ppv, s, progress, HoldsOfCounted(held, CLng(static_cast<double>(counted.count))),
                                held > 0 ? "no bar is loaded, as its check needs every record" : "");
  }
  if (records == 0) {
    // Refused: the empty series, no message.
    s.Clear();
    progress.Reset();
    return;
  }
  file.Open(path);
  const Header h = ReadHeader(file);
  ppv[PPVPriceDivisor] = Variant(static_cast<int>(h.divisor));
  ppv[PPVNonDecimal] = Variant(std::isfinite(h.denominator) ? static_cast<double>(h.denominator) : 0.0);
  progress.Max(records);
  progress.Value(0);
  s.Clear();
  s.Reserve(static_cast<int32_t>(records));

  uint8_t buf[kRecord];
  const Bytes rec(buf, sizeof buf);
  const auto read = [&](int64_t d) {
    if (!file.Read(d * kRecord, buf, sizeof buf)) RaiseError(kErrInputPastEnd);
  };
  const int64_t start = FirstRecord(
      records, req,
      [&](int64_t r) {
        read(r);
        return KvsDate(I16LE(rec, 0));
      },
      progress);

  ReadBarRecords(start, records, s, req, progress, [&](int64_t d) {
    read(d);
    const int16_t day = I16LE(rec, 0);
    const bool exchanged = kvs::IsExchangeDay(day);
    s.D.push_back(KvsDate(day));
    s.O.push_back(Price(F32LE(rec, exchanged ? 14 : 2), h.divisor));
    s.H.push_back(Price(F32LE(rec, 6), h.divisor));
    s.L.push_back(Price(F32LE(rec, 10), h.divisor));
    s.C.push_back(Price(F32LE(rec, exchanged ? 2 : 14), h.divisor));
    s.V.push_back(I32LE(rec, 18));
  });
  file.Close();
}

}  // namespace

bool ExistKVS(std::string& folder) { return SimpleProbe(folder, "*.KVS", "LoadWindow: ExistKVS(FilePath$)"); }

void GetDirKVS(std::string& folder, FileList& list, int32_t& count) {
  ByteFile file;
  try {
    AddBackslash(folder);
    const std::vector<std::string> names = ListedFileNames(folder, "*.KVS");
    if (names.empty()) {
      LoadUi().SetProgressValue(0);
      count = 0;
      return;  // the list passed in stays as it was
    }
    LoadUi().SetProgressMax(static_cast<int32_t>(std::min<size_t>(names.size(), INT32_MAX)));
    FileList out;
    out.rows().reserve(names.size());
    const std::vector<bool> twins = CaseTwins(names);
    for (size_t i = 0; i < names.size(); ++i) {
      LoadUi().SetProgressValue(static_cast<int32_t>(std::min<size_t>(i + 1, INT32_MAX)));
      FileListRow& row = out.AddRow();
      const std::string base = Left(names[i], static_cast<int>(names[i].size()) - 4);
      row[1] = base;
      row[7] = folder;
      row[8] = "KVS";
      row[9] = twins[i] ? names[i] : base + ".KVS";
      if (RetrieveDateRange) {
        const bool read = ReadListedDates(row, [&] {
          file.Open(folder + names[i]);  // the listed file itself, not a search of the folder
          if (file.Length() >= kDatedLength) {
            const Header h = ReadHeader(file);
            // The first day may carry a fraction of a day, which the date text drops.
            const double first = Day0() + std::floor(static_cast<double>(h.firstDay));
            if (!IsValidDateValue(first)) RaiseError(kErrInvalidCall);
            row[5] = FormatDateDMY(first);
            row[6] = FormatDateDMY(KvsDate(h.lastDay));
          }
          file.Close();
        });
        if (!read) file.Close();
      }
    }
    ListBuilt(out, list, count);
  } catch (const std::exception& e) {
    file.Close();
    ListBuilderFailed(e, folder, list, count);
  }
}

void LoadFileKVS(PPV& ppv, PriceSeries& s, int16_t showProgress) {
  const Progress progress(showProgress);
  RunTrapped("LoadWindow: LoadFileKVS", ppv, s, progress, [&] { LoadKvs(ppv, s, progress); });
}

}  // namespace vantaro::LoadRoutines
