// TeleChart 2000 version 3: the file list from BASENAME and the reader of <symbol>.NDX.
#include <cmath>
#include <exception>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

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

constexpr int64_t kHeaderBytes = 48;
// A symbol list of more than this is no BASENAME (a symbol line is about ten bytes).
constexpr uint64_t kMaxBasenameBytes = 64u << 20;

// The number of records: (length - 48) / (4 x F), to the nearest whole number.
// Whole records only: the part of a record that a crash left at the end is no bar (rounded to
// the nearest, it would read with an open and a volume of 0).
int64_t RecordCount(int64_t length, int32_t fields) {
  if (fields == 0) RaiseError(kErrDivisionByZero);
  const int64_t bytes = length - kHeaderBytes;
  if (bytes < 0) return CLng(static_cast<double>(bytes) / (4.0 * fields));  // a header cut short
  return bytes / (4 * static_cast<int64_t>(fields));
}

int32_t FieldCount(ByteFile& file) {
  uint8_t f = 0;
  file.ReadZeroPadded(26, &f, 1);
  return f;
}

// A record's fields; fields the record does not hold, or that lie past the end of the file,
// read as zero bytes.
struct NdxRecord {
  float date = 0, high = 0, low = 0, close = 0, volume = 0, open = 0;
  double fullVolume = 0;  // the volume field from 2^31 on too
};

NdxRecord ReadRecord(ByteFile& file, int64_t r, int32_t fields) {
  uint8_t buf[24] = {};
  const int64_t offset = kHeaderBytes + (r - 1) * 4 * static_cast<int64_t>(fields);
  const size_t held = static_cast<size_t>(std::min(fields, 6)) * 4;
  file.ReadZeroPadded(offset, buf, held);
  NdxRecord rec;
  float* out[6] = {&rec.date, &rec.high, &rec.low, &rec.close, &rec.volume, &rec.open};
  for (int i = 0; i < 6; ++i) *out[i] = MBFToSingle(buf + 4 * i);
  rec.fullVolume = MBFVolume(buf + 16);
  return rec;
}

double RecordDate(ByteFile& file, int64_t r, int32_t fields, int32_t pivot) {
  return MBFNumberToDate(ReadRecord(file, r, fields).date, pivot, false);
}

// A price field: price x 10000 when its size is at least 1e-8 and the product fits 32 bits,
// else 0; negative prices are real prices.
inline int32_t PriceOf(float x) {
  if (TooLargeToChart(x)) throw PriceTooLarge{};
  const double v = static_cast<double>(x);
  if (!(std::fabs(v) >= 1e-8) || std::fabs(v) * 10000.0 >= 2147483647.5) return 0;
  return CLng(SingleTimes10000(x));
}

// The lines of BASENAME, every line kept (empty ones too).
std::vector<std::string> BasenameLines(const std::string& path) {
  ByteFile file;
  file.Open(path);
  if (static_cast<uint64_t>(file.Length()) > kMaxBasenameBytes) RaiseError(kErrOutOfMemory);
  std::string text(static_cast<size_t>(file.Length()), '\0');
  if (!text.empty() && !file.Read(0, reinterpret_cast<uint8_t*>(text.data()), text.size())) RaiseError(kErrDeviceIO);
  file.Close();
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = pos;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    lines.emplace_back(text, pos, end - pos);
    pos = end;
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
  }
  return lines;
}

void LoadTc2000(PPV& ppv, PriceSeries& s, const Progress& progress) {
  const FrameRequest req = NormaliseRequest(ppv);
  const int32_t pivot = YearPivot();
  ByteFile file;
  file.Open(PathInFolder(ppv[PPVFilePath].Text(), ppv[PPVFilename].Text()));
  // A file that ends inside its header or a record is cut short (a copy broken off).
  if (file.Length() < kHeaderBytes) return CutShortBeforeAnyBar(ppv, s, progress, kEndsInsideItsHeader);
  const int32_t fields = FieldCount(file);
  const int64_t records = RecordCount(file.Length(), fields);
  const bool cutShort = (file.Length() - kHeaderBytes) % (4 * static_cast<int64_t>(fields)) != 0;
  if (records > kMaxDailyRecords) RefuseDamaged();  // more days than its dates can name
  if (records == 0 && cutShort) return CutShortBeforeAnyBar(ppv, s, progress, HoldsPartOfARecord(0));
  progress.Max(records);
  progress.Value(0);
  s.Clear();
  if (records == 0) {
    progress.Reset();
    return;
  }

  int64_t first = FirstRecord(records, req, [&](int64_t r) { return RecordDate(file, r, fields, pivot); }, progress);
  if (first < 1) first = 1;
  s.Resize(static_cast<int32_t>(records - first + 1));

  VolumeScale volumes;
  int32_t i = 0;
  for (int64_t r = first; r <= records; ++r) {
    ++i;
    progress.Value(r);
    const NdxRecord rec = ReadRecord(file, r, fields);
    s.D[i] = MBFNumberToDate(rec.date, pivot, false);  // the whole text: 1050105 is 2005
    s.H[i] = PriceOf(rec.high);
    s.L[i] = PriceOf(rec.low);
    s.C[i] = PriceOf(rec.close);
    s.O[i] = PriceOf(rec.open);
    s.V[i] = std::fabs(rec.fullVolume) < VolumeScale::kLargest ? volumes.Scaled(rec.fullVolume, s.V, static_cast<size_t>(i - 1)) : 0;
    if (PastEndDate(s.D[i], req)) break;
    if (AbortRequested()) {
      s.Clear();
      return;
    }
  }
  file.Close();
  s.Resize(i);
  progress.Reset();
  if (cutShort) ReportCutShort(ppv, HoldsPartOfARecord(records), i);
}

}  // namespace

void GetDirTC2000v3(std::string& folder, FileList& list, int32_t& count) {
  ByteFile file;
  FileList out;
  try {
    AddBackslash(folder);
    count = 0;
    list.Clear();
    const std::vector<std::string> lines = BasenameLines(PathInFolder(folder, "BASENAME"));
    const int32_t n = CLng(Val(lines.empty() ? std::string() : lines[0]));
    if (n < 0) RaiseError(kErrSubscript);
    // The count is the file's word; only the lines it holds are rows to be.
    out.rows().reserve(static_cast<size_t>(std::min<int64_t>(n, static_cast<int64_t>(lines.size()))));
    if (n > 0) LoadUi().SetProgressMax(n);  // a maximum of 0 is refused
    LoadUi().SetProgressValue(0);
    const int32_t pivot = YearPivot();
    // The folder and each letter's folder read once for the whole list.
    const FolderIndex top(folder);
    std::unordered_map<std::string, FolderIndex> letters;
    for (int32_t k = 1; k <= n; ++k) {
      LoadUi().SetProgressValue(k);
      if (static_cast<size_t>(k) >= lines.size()) RaiseError(kErrInputPastEnd);
      std::string eight = lines[static_cast<size_t>(k)].substr(0, 8);
      eight.resize(8, ' ');
      const std::string symbol = Trim(eight);
      // A symbol is a file name inside its letter's folder, never a path elsewhere.
      if (symbol.find_first_of("/\\") != std::string::npos || eight[0] == '/') continue;
      const auto sub = top.Find(eight.substr(0, 1));
      if (!sub) continue;
      const auto path = letters.try_emplace(*sub, *sub).first->second.Find(symbol + ".NDX");
      if (!path || !FileExists(*path)) continue;
      file.Open(*path);
      uint8_t desc[22];
      file.ReadZeroPadded(0, desc, 22);
      const std::string description(reinterpret_cast<const char*>(desc), 22);
      if (description == std::string(22, ' ')) {
        file.Close();
        continue;
      }
      FileListRow& row = out.AddRow();
      row[4] = UCase(symbol);
      row[1] = desc[0] == 0 ? " <no description>" : description;
      row[8] = "TC";
      row[7] = *sub;
      AddBackslash(row[7]);
      row[9] = UCase(symbol) + ".NDX";
      if (RetrieveDateRange && file.Length() > 0) {
        ReadListedDates(row, [&] {
          const int32_t fields = FieldCount(file);
          row[5] = FormatDateDMY(RecordDate(file, 1, fields, pivot));
          const int64_t last = RecordCount(file.Length(), fields);
          row[6] = FormatDateDMY(last >= 1 ? RecordDate(file, last, fields, pivot) : 0);
        });
      }
      file.Close();
    }
  } catch (const VbError& e) {
    file.Close();
    MsgBox(e.description() + " (" + std::to_string(e.number()) + ").", vbOKOnly, "");
  } catch (const std::exception&) {
    file.Close();
    MsgBox(ErrorDescription(kErrOutOfMemory) + " (" + std::to_string(kErrOutOfMemory) + ").", vbOKOnly, "");
  }
  // The rows filled before a failure stay listed.
  ListBuilt(out, list, count);
}

void LoadFileTC2000(PPV& ppv, PriceSeries& s, int16_t showProgress) {
  const Progress progress(showProgress);
  RunTrapped("LoadWindow: LoadFileTC2000", ppv, s, progress, [&] { LoadTc2000(ppv, s, progress); });
}

}  // namespace vantaro::LoadRoutines
