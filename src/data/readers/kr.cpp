// KR Final Market: the probe, the file list of *.PRO and the reader of one .PRO file.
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
#include "data/readers/reader_frame.h"
#include "data/readers/record_fields.h"

namespace vantaro {

namespace readers {

namespace {
// The platform's listing held at most this many names.
constexpr size_t kMaxListedFiles = 100000;
}  // namespace

std::vector<std::string> ListedFileNames(const std::string& folder, const std::string& pattern) {
  std::vector<std::string> names;
  for (std::string& n : ListFiles(folder, pattern))
    if (!IsHiddenName(n)) names.push_back(std::move(n));
  return names;
}

void ListFixedRecordFiles(std::string& folder, FileList& list, int32_t& count, const FixedRecordListing& how) {
  ByteFile file;
  try {
    LoadRoutines::AddBackslash(folder);
    const std::vector<std::string> names = ListedFileNames(folder, how.pattern);
    if (names.empty()) {
      LoadUi().SetProgressValue(0);
      count = 0;
      return;  // the list passed in stays as it was
    }
    if (names.size() > kMaxListedFiles) RaiseError(kErrSubscript);
    LoadUi().SetProgressMax(static_cast<int32_t>(names.size()));
    FileList out;
    out.rows().reserve(names.size());
    const auto extLength = static_cast<int>(std::string(how.extension).size());
    const std::vector<bool> twins = CaseTwins(names);
    uint8_t rec[kMaxFixedRecord];
    const auto size = static_cast<size_t>(how.recordSize);
    for (size_t i = 0; i < names.size(); ++i) {
      LoadUi().SetProgressValue(static_cast<int32_t>(i + 1));
      const std::string path = folder + names[i];
      FileListRow& row = out.AddRow();
      const std::string base = UCase(Left(names[i], static_cast<int>(names[i].size()) - extLength));
      row[1] = base;
      row[4] = base;
      row[7] = folder;
      row[8] = how.tag;
      row[9] = twins[i] ? names[i] : base + how.extension;
      if (LoadRoutines::RetrieveDateRange && FileLen(path) >= how.minLength) {
        const bool read = ReadListedDates(row, [&] {
          file.Open(path);
          // A record cut off by the end of the file reads with zero bytes past that end.
          if (!file.ReadZeroPadded(how.firstRecord, rec, size)) RaiseError(kErrInputPastEnd);
          row[5] = FormatDateDMY(how.dateOf(rec));
          if (file.Length() <= how.singleRecordMax) {
            row[6] = row[5];
          } else {
            // The last whole record, as the load reads it: a record cut off by a crash at the end
            // of the file holds no date.
            const int64_t whole = (file.Length() - how.firstRecord) / how.recordSize;
            if (!file.Read(how.firstRecord + (whole - 1) * how.recordSize, rec, size)) RaiseError(kErrInputPastEnd);
            row[6] = FormatDateDMY(how.dateOf(rec));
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

}  // namespace readers

namespace LoadRoutines {

using namespace readers;

namespace {

constexpr int64_t kKrRecord = 26;

// Day 1 is 1 January 1983.
double KrDate(const uint8_t* rec) {
  static const double day0 = DateSerial(1983, 1, 1) - 1;
  return day0 + I16LE(Bytes(rec, kKrRecord), 0);
}

// A price in currency units times 10000, to the nearest whole number, as the single stores it
// (SingleTimes10000: neither a single product's lost digits nor the binary tail above 1024).
inline int32_t KrPrice(float x) {
  if (TooLargeToChart(x)) throw PriceTooLarge{};
  return CLng(SingleTimes10000(x));
}

void LoadKr(PPV& ppv, PriceSeries& s, const Progress& progress) {
  const FrameRequest req = NormaliseRequest(ppv);
  ByteFile file;
  file.Open(PathInFolder(ppv[PPVFilePath].Text(), ppv[PPVFilename].Text()));
  const int64_t records = file.Length() / kKrRecord;
  // A file that ends inside a record is cut short (a copy broken off): its whole records load.
  const bool cutShort = file.Length() % kKrRecord != 0;
  if (records < 1) {
    if (!cutShort) RaiseError(kErrSubscript);  // an empty file: no bar to cut the series to
    return CutShortBeforeAnyBar(ppv, s, progress, HoldsPartOfARecord(0));
  }
  // One record a day of a 16-bit day number: anything longer is damaged.
  if (records > kMaxDayNumberRecords) RefuseDamaged();
  progress.Max(records);
  progress.Value(0);
  s.Clear();
  s.Reserve(static_cast<int32_t>(std::min<int64_t>(records, 4096)));

  uint8_t buf[kKrRecord];
  const Bytes rec(buf, kKrRecord);
  const int64_t start = FirstRecord(
      records, req,
      [&](int64_t r) {
        if (!file.Read(kKrRecord * (r - 1), buf, kKrRecord)) RaiseError(kErrInputPastEnd);
        return KrDate(buf);
      },
      progress);

  VolumeScale volumes;
  ReadBarRecords(start, records, s, req, progress, [&](int64_t d) {
    if (!file.Read(kKrRecord * (d - 1), buf, kKrRecord)) RaiseError(kErrInputPastEnd);
    s.D.push_back(KrDate(buf));
    s.O.push_back(KrPrice(F32LE(rec, 2)));
    s.H.push_back(KrPrice(F32LE(rec, 6)));
    s.L.push_back(KrPrice(F32LE(rec, 10)));
    s.C.push_back(KrPrice(F32LE(rec, 14)));
    s.V.push_back(volumes.Scaled(static_cast<double>(F32LE(rec, 18)), s.V, s.V.size() - 1));
  });
  file.Close();
  if (cutShort && !LoadAbort) ReportCutShort(ppv, HoldsPartOfARecord(records), s.BarCount());
}

}  // namespace

bool ExistKR(std::string& folder) { return SimpleProbe(folder, "*.PRO", "LoadWindow: ExistKR(FilePath$)"); }

void GetDirKR(std::string& folder, FileList& list, int32_t& count) {
  static const FixedRecordListing how{"*.PRO", "KR", ".PRO", 0, kKrRecord, kKrRecord, kKrRecord, &KrDate};
  ListFixedRecordFiles(folder, list, count, how);
}

void LoadFileKR(PPV& ppv, PriceSeries& s, int16_t showProgress) {
  const Progress progress(showProgress);
  RunTrapped("LoadWindow: LoadFileKR", ppv, s, progress, [&] { LoadKr(ppv, s, progress); });
}

}  // namespace LoadRoutines
}  // namespace vantaro
