// AIQ: the day numbers, the probe, the file list from TicList.Dat and the reader of
// <symbol>.DTA with its header check.
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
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

namespace vantaro::LoadRoutines {

using namespace readers;

namespace {

constexpr size_t kHeaderBytes = 128;
constexpr int32_t kNotThere = -53;
constexpr int32_t kNotAiq = -9999;

// The record kinds of the two kind letters.
struct Kind {
  bool blocks = false;  // records in blocks of 25, each followed by 12 filler bytes
  int64_t recordSize = 0;
  char form = 0;        // 'F' and 'D' packed, 'I' whole units, '4' pairs
};

bool KindOf(uint8_t letter1, uint8_t letter2, Kind& k) {
  const auto up = [](uint8_t c) { return static_cast<char>(std::toupper(c)); };
  const char a = up(letter1), b = up(letter2);
  if (b == 'F' || b == 'D') {
    k = a == 'F' ? Kind{true, 20, b} : Kind{false, 16, b};
    return true;
  }
  if (a != 'F' && (b == 'I' || b == '4')) {
    k = Kind{true, 20, b};
    return true;
  }
  return false;
}

// Byte offset of record i (from 1) behind a header area of headerBytes.
inline int64_t RecordOffset(const Kind& k, int64_t headerBytes, int64_t i) {
  return headerBytes + k.recordSize * (i - 1) + (k.blocks ? 12 * ((i - 1) / 25) : 0);
}

// The record slots wholly in a file of `length` bytes: a record that the end of the file cuts
// is no bar (read padded with zeros, it would be charted with a volume or a price of 0).
int64_t WholeSlots(const Kind& k, int64_t headerBytes, int64_t length) {
  const int64_t bytes = length - headerBytes;
  if (bytes <= 0) return 0;
  if (!k.blocks) return bytes / k.recordSize;
  return bytes / 512 * 25 + std::min<int64_t>(25, bytes % 512 / k.recordSize);
}

// The part of the close that tells an empty record.
inline int32_t CloseOf(const Kind& k, Bytes rec) {
  switch (k.form) {
    case 'I': return I32LE(rec, 12);
    case '4': return I16LE(rec, 12);
    default: return I16LE(rec, 9);
  }
}

// A price written as the text "w.<digits><tail>", read as far as it forms a number, times
// 10000 to the nearest whole number.
int32_t TextPrice(int32_t w, long long digits, const char* tail) {
  char text[48];
  std::snprintf(text, sizeof text, "%d.%lld%s", w, digits, tail);
  return CLng(Val(text) * 10000.0);
}

// A price in whole units times 10000: from 214,749 units on past the scale, refused by name;
// a number beyond any price (100,000,000 units or more) is damage.
int32_t WholeUnitsPrice(int32_t units) {
  if (units >= 100000000 || units <= -100000000) RefuseDamaged();
  return ScaledPrice(static_cast<double>(units) * 10000.0);
}

void DecodeRecord(const Kind& k, Bytes rec, int32_t price[4], int32_t& volume) {
  switch (k.form) {
    case 'I':
      for (size_t p = 0; p < 4; ++p) price[p] = WholeUnitsPrice(I32LE(rec, 4 * p));
      volume = I32LE(rec, 16);
      return;
    case '4':
      for (size_t p = 0; p < 4; ++p) {
        const int32_t w = I16LE(rec, 4 * p);
        const int32_t f = I16LE(rec, 4 * p + 2);
        // A negative fraction word ends the number at its minus sign: the whole part alone.
        price[p] = f == 0 ? TextPrice(w, 0, "") : f < 0 ? MulL(w, 10000) : TextPrice(w, f, "0005");
      }
      volume = I32LE(rec, 16);
      return;
    default:
      for (size_t p = 0; p < 4; ++p) {
        const int32_t w = I16LE(rec, 3 * p);
        const int32_t b = U8(rec, 3 * p + 2);
        price[p] = TextPrice(w, k.form == 'F' ? 32 * b : b, "");
      }
      volume = I32LE(rec, k.recordSize == 16 ? 12 : 16);
      return;
  }
}

// A record read from the file; bytes past its end read as zeros.
void ReadRecord(ByteFile& file, int64_t offset, uint8_t* buf, size_t n) {
  std::memset(buf, 0, n);
  file.ReadZeroPadded(offset, buf, n);
}

// The price file of a listed name, or empty text when the name is no plain file name of the
// folder (a symbol read from TicList.Dat must not lead out of it).
std::string PriceFilePath(const std::string& folder, const std::string& name, const FolderIndex* index = nullptr) {
  if (name.empty() || name.find('/') != std::string::npos || name.find('\0') != std::string::npos) return {};
  return index ? PathInFolder(*index, folder, name) : PathInFolder(folder, name);
}

// Text of a field before its first zero byte; the whole field when it has none.
std::string BeforeZero(Bytes b, size_t offset, size_t width) {
  std::string t = RawText(b, offset, width);
  const size_t z = t.find('\0');
  if (z != std::string::npos) t.resize(z);
  return t;
}

// The day number of the last whole record slot of a file, stepping on a weekday a slot from
// slot `slot` (dated `day`), and no further than `stop`: the day the header names as its last.
int32_t LastWholeSlotDay(int16_t first, int64_t slot, int32_t day, int64_t wholeSlots, int32_t stop) {
  while (slot < wholeSlots && day < stop && day + 3 <= 32767) {
    day += 1;
    day += AIQ_WeekendSkip(static_cast<int16_t>(day), first);
    ++slot;
  }
  return day;
}

void LoadAiq(PPV& ppv, PriceSeries& s, const Progress& progress) {
  NormaliseRequest(ppv);
  const std::string path = PriceFilePath(ppv[PPVFilePath].Text(), ppv[PPVFilename].Text());
  const int32_t n = ReadAIQHeader(path);
  if (n == kNotThere || n == kNotAiq) {
    // Missing, foreign or of an unknown kind: the empty series without a message.
    s.Clear();
    progress.Reset();
    return;
  }
  ByteFile file;
  file.Open(path);
  uint8_t header[kHeaderBytes];
  ReadRecord(file, 0, header, kHeaderBytes);
  const Bytes h(header, kHeaderBytes);
  Kind kind;
  if (!KindOf(U8(h, 43), U8(h, 44), kind)) RaiseError(kErrInvalidCall);  // changed since the check
  const int16_t first = I16LE(h, 72);
  const int16_t lastDay = I16LE(h, 74);
  const int64_t headerArea = first < 0 ? 1424 : 1024;
  // A header that names a later last day than the last whole record slot's: the file is cut
  // short (a copy broken off), the records of the days between are not in it. Day numbers
  // are compared in the file's own base, which never dates the header's day later than it is.
  const int64_t wholeSlots = WholeSlots(kind, headerArea, file.Length());
  if (n < 1) {
    file.Close();
    if (wholeSlots < 1 && lastDay > first)
      return CutShortBeforeAnyBar(ppv, s, progress, EndsBeforeItsLastDay(false, 0, AIQ_DateSerial(lastDay, first)));
    // No record: the empty series without a message.
    s.Clear();
    progress.Reset();
    return;
  }

  const auto size = static_cast<size_t>(n) + 1;
  s.D.assign(size, 0.0);
  for (auto* a : {&s.O, &s.H, &s.L, &s.C, &s.V}) a->assign(size, 0);
  s.D[1] = AIQ_DateSerial(first, first);
  progress.Max(n);
  progress.Value(0);

  uint8_t buf[20];
  const Bytes rec(buf, static_cast<size_t>(kind.recordSize));
  for (int32_t i = 1; i <= n; ++i) {
    ReadRecord(file, RecordOffset(kind, headerArea, i), buf, static_cast<size_t>(kind.recordSize));
    int32_t price[4];
    DecodeRecord(kind, rec, price, s.V[static_cast<size_t>(i)]);
    s.O[static_cast<size_t>(i)] = price[0];
    s.H[static_cast<size_t>(i)] = price[1];
    s.L[static_cast<size_t>(i)] = price[2];
    s.C[static_cast<size_t>(i)] = price[3];
    if (i > 1) ZeroPriceFill(s, i);
    progress.Value(i);
    if (AbortRequested()) {
      file.Close();
      s.Clear();
      return;
    }
  }
  file.Close();

  // Every later bar takes the next weekday; the day number stays a 16-bit number.
  int32_t offset = 0;
  const auto day = [&] {
    const int32_t d = first + offset;
    if (d < -32768 || d > 32767) RaiseError(kErrOverflow);
    return static_cast<int16_t>(d);
  };
  for (int32_t k = 2; k <= n; ++k) {
    offset += 1;
    offset += AIQ_WeekendSkip(day(), first);
    s.D[static_cast<size_t>(k)] = AIQ_DateSerial(day(), first);
  }
  const int32_t lastHeldDay = LastWholeSlotDay(first, n, first + offset, wholeSlots, lastDay);

  // Leading bars without open and close are dropped.
  int32_t z = 0;
  while (z < n && s.O[static_cast<size_t>(z) + 1] == 0 && s.C[static_cast<size_t>(z) + 1] == 0) ++z;
  if (z > 0) {
    const auto shift = [&](auto& a) { std::copy(a.begin() + 1 + z, a.end(), a.begin() + 1); };
    shift(s.D);
    shift(s.O);
    shift(s.H);
    shift(s.L);
    shift(s.C);
    shift(s.V);
    s.Resize(n - z);
  }
  progress.Reset();
  if (lastHeldDay < lastDay) {
    const double held = AIQ_DateSerial(static_cast<int16_t>(lastHeldDay), first);
    ReportCutShort(ppv, EndsBeforeItsLastDay(true, held, AIQ_DateSerial(lastDay, first)), s.BarCount());
  }
}

}  // namespace

// ---- day numbers ---------------------------------------------------------------------------

int32_t AIQ_DateSerial(const int16_t& aiqDay, const int16_t& baseSelector) {
  return baseSelector < 0 ? aiqDay + 28999 : aiqDay + 29220;
}

std::string AIQ_Date(const int16_t& aiqDay, const int16_t& baseSelector) {
  try {
    return FormatDateDMY(AIQ_DateSerial(aiqDay, baseSelector));
  } catch (const VbError& e) {
    ReportUnexpectedError("LoadWindow: AIQ_Date", e.number());
    return {};
  }
}

int16_t AIQ_WeekendSkip(const int16_t& aiqDay, const int16_t& baseSelector) {
  const int w = Weekday(AIQ_DateSerial(aiqDay, baseSelector));
  return (w == 1 || w == 7) ? 2 : 0;
}

// ---- header check --------------------------------------------------------------------------

int32_t ReadAIQHeader(const std::string& pricePath) {
  if (pricePath.empty() || !FileExists(pricePath)) return kNotThere;
  ByteFile file;
  file.Open(pricePath);
  uint8_t header[kHeaderBytes];
  ReadRecord(file, 0, header, kHeaderBytes);
  const Bytes h(header, kHeaderBytes);
  if (!IEquals(RawText(h, 67, 5), "ZAIQZ")) return kNotAiq;
  Kind kind;
  if (!KindOf(U8(h, 43), U8(h, 44), kind)) return kNotAiq;
  const bool longHeader = I16LE(h, 72) < 0;
  const auto length = static_cast<double>(file.Length());
  int64_t n = kind.blocks ? CLng((length - 1024) / 512 * 25) - (longHeader ? 20 : 0)
                          : CLng((length - 1024) / 16) - (longHeader ? 25 : 0);
  n = std::min(n, WholeSlots(kind, longHeader ? 1424 : 1024, file.Length()));
  // More records than 16-bit day numbers can date: a damaged file, refused before any scan.
  if (n > kMaxDayNumberRecords) return kNotAiq;
  // Back from the last slot to the last record whose close is not 0, a chunk of the file at
  // a time so that the scan reads every byte about once.
  const int64_t headerArea = longHeader ? 1424 : 1024;
  constexpr int64_t kChunk = 32 * 1024;
  std::vector<uint8_t> chunk(static_cast<size_t>(kChunk));
  int64_t chunkStart = 0, chunkEnd = 0;
  for (int64_t i = n; i >= 1; --i) {
    const int64_t at = RecordOffset(kind, headerArea, i);
    if (at < chunkStart || at + kind.recordSize > chunkEnd) {
      chunkEnd = at + kind.recordSize;
      chunkStart = std::max<int64_t>(0, chunkEnd - kChunk);
      ReadRecord(file, chunkStart, chunk.data(), static_cast<size_t>(chunkEnd - chunkStart));
    }
    const Bytes rec(chunk.data() + (at - chunkStart), static_cast<size_t>(kind.recordSize));
    if (CloseOf(kind, rec) != 0) {
      n = i;
      break;
    }
  }
  file.Close();
  return static_cast<int32_t>(std::max<int64_t>(n, INT32_MIN));
}

// ---- probe, list and reader ----------------------------------------------------------------

bool ExistAIQ(std::string& folder) { return SimpleProbe(folder, "TicList.Dat", "LoadWindow: ExistAIQ"); }

void GetDirAIQ(std::string& folder, FileList& list, int32_t& count) {
  ByteFile index, prices;
  try {
    AddBackslash(folder);
    index.Open(PathInFolder(folder, "TicList.Dat"));
    const int64_t length = index.Length();
    if (length == 0) RaiseError(kErrSubscript);  // a table of rows 1 to 0: the failed list
    const int64_t records = (length + 127) / 128;  // a trailing partial record counts as one, read padded with zeros
    LoadUi().SetProgressMax(static_cast<int32_t>(std::min<int64_t>(records, INT32_MAX)));
    FileList out;
    out.rows().reserve(static_cast<size_t>(std::min<int64_t>(records, 65536)));
    uint8_t buf[kHeaderBytes];
    const Bytes rec(buf, kHeaderBytes);
    int64_t r = 0, d = 0;
    std::optional<FolderIndex> names;  // the folder read once, when dates are listed
    while (r + d < records) {
      ReadRecord(index, 128 * (r + d), buf, kHeaderBytes);
      ++r;
      LoadUi().SetProgressValue(static_cast<int32_t>(std::min<int64_t>(r + d, INT32_MAX)));
      if (AllZero(rec, 0, kHeaderBytes)) {
        // An empty record names no security; a long run of them (a damaged or sparse file)
        // must not fill the memory with empty rows, and a hole of a sparse file is passed
        // at once: every record wholly inside it is empty.
        --r;
        ++d;
        d = std::max(d, index.NextData(128 * (r + d)) / 128 - r);
        continue;
      }
      const std::string symbol = BeforeZero(rec, 0, 8);
      // A name that starts with a zero byte is listed with all its stored characters.
      std::string name = BeforeZero(rec, 8, 35);
      if (name.empty()) name = RawText(rec, 8, 35);
      const std::string file = symbol + ".DTA";
      std::string date1, date2;
      if (RetrieveDateRange) {
        if (!names) names.emplace(folder);
        const std::string path = PriceFilePath(folder, file, &*names);
        if (path.empty() || !names->FindFile(file)) {
          // No price file: the record makes no row and the next one takes its place.
          --r;
          ++d;
          continue;
        }
        const bool read = ReadListedFile([&] {
          prices.Open(path);
          if (prices.Length() > 0) {
            uint8_t header[kHeaderBytes];
            ReadRecord(prices, 0, header, kHeaderBytes);
            const Bytes h(header, kHeaderBytes);
            const int16_t selector = CInt(Val(RawText(h, 56, 8)));
            date1 = AIQ_Date(I16LE(h, 72), selector);
            date2 = AIQ_Date(I16LE(h, 74), 1);
          }
          prices.Close();
        });
        if (!read) {
          prices.Close();
          date1.clear();
          date2.clear();
        }
      }
      FileListRow& row = out.AddRow();
      row[1] = std::move(name);
      row[4] = symbol;
      row[5] = std::move(date1);
      row[6] = std::move(date2);
      row[7] = folder;
      row[8] = "AIQ";
      row[9] = file;
    }
    index.Close();
    ListBuilt(out, list, count);
  } catch (const std::exception& e) {
    index.Close();
    prices.Close();
    ListBuilderFailed(e, folder, list, count);
  }
}

void LoadFileAIQ(PPV& ppv, PriceSeries& s, int16_t showProgress) {
  const Progress progress(showProgress);
  RunTrapped("LoadWindow: LoadFileAIQ", ppv, s, progress, [&] { LoadAiq(ppv, s, progress); });
}

}  // namespace vantaro::LoadRoutines
