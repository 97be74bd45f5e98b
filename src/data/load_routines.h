#pragma once
// The module LoadRoutines: the load dispatcher, the range selection, the folder scan, the
// readers and list builders of every data source, and the state they share.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/ascii_type.h"
#include "common/file_list.h"
#include "common/ppv.h"
#include "common/price_series.h"

namespace vantaro {

// What the loaders use of the Open window: its progress bar, status bar, folder list and
// the TradeStation version dialog. The Open window installs its own; the default does nothing.
class LoadWindowHooks {
 public:
  virtual ~LoadWindowHooks() = default;
  virtual void SetProgressMax(int32_t) {}
  virtual void SetProgressValue(int32_t) {}
  virtual void SetStatusPanel(int /*panel*/, const std::string& /*text*/) {}
  virtual void RefreshStatus() {}
  // The screen's mouse pointer back to the default arrow (before a question to the user).
  virtual void ResetScreenPointer() {}
  // The folder list's current path (LoadWindow.Dir1.Path).
  virtual std::string FolderListPath() { return {}; }
  // Shows the dialog TSOption modally; returns 35 or 40 on OK, 0 on Cancel.
  virtual int ShowTSOption() { return 0; }
};
LoadWindowHooks& LoadUi();
// Installs the hooks (not owned); null restores the default.
void SetLoadUi(LoadWindowHooks* hooks);

namespace LoadRoutines {

// Shared state; every one starts as 0 or empty.
inline bool LoadAbort = false;
// Set by a reader that has itself told the user why its load gave no bars (prices too large to
// chart, a file cut short): the caller then adds no load error of its own. LoadFile clears it.
inline bool LoadExplained = false;
inline bool RetrieveDateRange = false;
inline int16_t ODMVersion = 0;
inline std::array<int32_t, 14> SourceCount{};  // 1..13
inline ASCIIType ASCIITypeTable;               // the user-defined text layouts

// The dispatcher and the range selection: every load is LoadFile then SelectData on the
// same request and series.
void LoadFile(PPV& ppv, PriceSeries& s, int16_t showProgress);
void SelectData(PPV& ppv, PriceSeries& s);

// The folder scan: runs the thirteen probes and list builders and merges their rows.
void LoadDIR(std::string& folder, FileList& fileList);

std::string AddBackslash(std::string& path);
int32_t CenturyYear(const int32_t& yy);

// Decoders shared by the readers.
float MBFToSingle(const uint8_t bytes[4]);
double YYMMDDToDate(const std::string& text);
double TimeDataToVariant(const std::string& text);

// Readers: the same arguments and outcome for every source.
using ReaderFn = void (*)(PPV& ppv, PriceSeries& s, int16_t showProgress);
void LoadFileAIQ(PPV&, PriceSeries&, int16_t);
void LoadFileCSI(PPV&, PriceSeries&, int16_t);
void LoadFileKR(PPV&, PriceSeries&, int16_t);
void LoadFileMS(PPV&, PriceSeries&, int16_t);
void LoadFileTC2000(PPV&, PriceSeries&, int16_t);
void LoadFileTC2000v4(PPV&, PriceSeries&, int16_t);
void LoadFileASCII(PPV&, PriceSeries&, int16_t);
void LoadFileOD35(PPV&, PriceSeries&, int16_t);
void LoadFileOD40(PPV&, PriceSeries&, int16_t);
void LoadFileTSL(PPV&, PriceSeries&, int16_t);
void LoadFileTT(PPV&, PriceSeries&, int16_t);
void LoadFileTS(PPV&, PriceSeries&, int16_t);
void LoadFileKVS(PPV&, PriceSeries&, int16_t);

// Probes and list builders: the folder gains a trailing separator in place.
using ProbeFn = bool (*)(std::string& folder);
using ListFn = void (*)(std::string& folder, FileList& list, int32_t& count);
bool ExistMS(std::string& folder);
void GetDirMS(std::string& folder, FileList& list, int32_t& count);
bool ExistCSI(std::string& folder);
void GetDirCSI(std::string& folder, FileList& list, int32_t& count);
// A CSI price (raw price times 10000) in the reader's scale for its price code.
int32_t CSIFractionToDecimal(const int32_t& priceCode, const int32_t& scaledPrice);
bool ExistKR(std::string& folder);
void GetDirKR(std::string& folder, FileList& list, int32_t& count);
bool ExistAIQ(std::string& folder);
void GetDirAIQ(std::string& folder, FileList& list, int32_t& count);

bool ExistKVS(std::string& folder);
void GetDirKVS(std::string& folder, FileList& list, int32_t& count);

bool ExistTT(std::string& folder);
void GetDirTT(std::string& folder, FileList& list, int32_t& count);
// A TechTools price word under a price code as price times 10000 (nearest, half to even);
// 0 for a code without a price or a result beyond 32 bits.
int32_t TTPriceToFixed(const int16_t& price, const int16_t& code);

// AIQ day numbers: the date serial (base 1 January 1980, or 24 May 1979 for a negative
// selector), its "dd-mmm-yyyy" text, and the days to add past a weekend (0 or 2).
int32_t AIQ_DateSerial(const int16_t& aiqDay, const int16_t& baseSelector);
std::string AIQ_Date(const int16_t& aiqDay, const int16_t& baseSelector);
int16_t AIQ_WeekendSkip(const int16_t& aiqDay, const int16_t& baseSelector);
// The number of records to read from an AIQ price file (1 or more), 0 or less for none,
// -53 when the file does not exist, -9999 when it is no AIQ price file of a known kind.
int32_t ReadAIQHeader(const std::string& pricePath);

// Text price files (tag "ASCII"): the date range of a listed file, and the text routines
// (the line reader NextASCIILine is in data/readers/text_lines.h).
void GetASCIIStartEndDates(const std::string& fullName, int32_t layoutRow, double& firstDate, double& lastDate);
// The next field of a line, a view into it; fieldStart comes back 0 when there is none.
std::string_view GetNextField(std::string_view line, int32_t& fieldStart, int32_t& fieldEnd, char delimiter,
                              int32_t merge);
bool IsAlphaNumeric(char c);
double ParseFractionPrice(std::string_view text);
bool IsASCIIDate(std::string_view text);
double ASCIIDateToDate(std::string_view text);
double YYYYMMDDToDate(std::string_view text);
enum class FieldDate { Value, NotADate, Ignored };
// A date field in a layout's date format 0..9; overflows (error 6) reach the caller.
FieldDate ASCIIFieldToDate(std::string_view field, int32_t format, double& date);
// A time field in time format 0 "hhmmss" or 1 "hhmm"; no value for any other format.
std::optional<double> ASCIIFieldToTime(std::string_view field, int32_t format);

// TeleChart 2000 version 3, Omega DataManager 3.5, TradeStation Link and Telescan.
void GetDirTC2000v3(std::string& folder, FileList& list, int32_t& count);
void GetDirOD35(std::string& folder, FileList& list, int32_t& count);
void GetDirTSLink(std::string& folder, FileList& list, int32_t& count);
void GetDirTelScan(std::string& folder, FileList& list, int32_t& count);
// Every comma of the text removed (keeping at most 99 characters after each).
void StripCommas(std::string& text);
void GetDirASCII(std::string& folder, FileList& list, int32_t& count);

}  // namespace LoadRoutines
}  // namespace vantaro
