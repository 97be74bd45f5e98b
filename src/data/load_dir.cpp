// LoadRoutines.LoadDIR: the thirteen probes and list builders in their fixed order, merged
// into one FileList.
#include <algorithm>
#include <array>
#include <exception>

#include "common/files.h"
#include "common/services.h"
#include "common/settings.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "data/load_routines.h"
#include "data/source_table.h"
#include "data/ts_option.h"

namespace vantaro::LoadRoutines {

namespace {

// One data source: the test for its files, the builder of its list and the status text shown while
// that builder runs. Entry 0 of the table is an unused filler, so a slot number indexes this
// table, the per-slot tables and SourceCount alike.
struct ScanSlot {
  ProbeFn probe;
  ListFn build;
  const char* status;
};

// Slots 1 to 13 in scan order.
const std::array<ScanSlot, 14> kSlots = {{
    {nullptr, nullptr, ""},
    {ExistAIQ, GetDirAIQ, " Loading AIQ File List"},
    {ExistCSI, GetDirCSI, " Loading CSI File List"},
    {ExistKR, GetDirKR, " Loading KR Final Market (*.PRO) File List"},
    {ExistMS, GetDirMS, " Loading Metastock File List"},
    {ExistOD35, GetDirOD35, " Loading Omega Datamanager v3.5 File List"},
    {ExistOD40, GetDirOD40, " Loading Omega Datamanager v4.0 File List"},
    {ExistTC2000, GetDirTC2000v3, " Loading Telechart 2000 File List"},
    {ExistTC2000v4, GetDirTC2000, " Loading Telechart 2000 v4 File List"},
    {ExistTT, GetDirTT, " Loading TechTools File List"},
    {ExistASCII, GetDirASCII, " Loading ASCII File List"},
    {ExistTSLink, GetDirTSLink, " Loading TradeStation Link File List"},
    {ExistTelScan, GetDirTelScan, " Loading Telescan File List"},
    {ExistKVS, GetDirKVS, " Loading KVS File List"},
}};

// State of one LoadDIR call. Each slot fills its own table, so a failing builder can be emptied
// without touching rows of the others. The folder is a reference to the caller's string.
struct Scan {
  std::string& folder;
  std::array<FileList, 14> tables{};
  int32_t total = 0;

  void Run(int slot) {
    LoadUi().SetStatusPanel(1, kSlots[slot].status);
    LoadUi().RefreshStatus();
    int32_t count = 0;
    try {
      kSlots[slot].build(folder, tables[slot], count);
    } catch (const VbError& e) {
      // A builder whose failure escapes it contributes no rows; the scan goes on.
      Drop(slot, count, e.number(), e.description());
    } catch (const std::exception&) {
      Drop(slot, count, kErrOutOfMemory, ErrorDescription(kErrOutOfMemory));
    }
    // The merge later reads rows 1 to count, so a count beyond the rows really present is cut: 7
    // reported with 5 rows becomes 5.
    count = std::clamp<int32_t>(count, 0, tables[slot].RowCount());
    SourceCount[slot] = count;
    total += count;
  }
  // Reports the failure, then discards rows the builder had already added, so that a half-built
  // list never reaches the merge.
  void Drop(int slot, int32_t& count, int number, const std::string& description) {
    ReportUnexpectedError("LoadWindow: LoadDIR", number, description);
    tables[slot].Clear();
    count = 0;
  }
  void Probe(int slot) {
    if (kSlots[slot].probe(folder)) Run(slot);
  }
};

}  // namespace

void LoadDIR(std::string& folder, FileList& fileList) {
  try {
    AddBackslash(folder);
    const FolderReadingsScope readings(folder);  // the folder read once for every probe and list
    fileList.Clear();
    // Slots that are not run keep 0, which makes the merge pass over them.
    SourceCount.fill(0);
    Scan scan{folder};
    for (int slot = 1; slot <= 4; ++slot) scan.Probe(slot);
    // Slots 5 and 6 share master.omg as their first sign, so the version chooses between them and
    // at most one runs.
    const auto omg = FindNoCase(folder, "master.omg");
    if (omg && FileExists(*omg)) {
      TSOption::FormLoad();
      // Only a version of 0 or 1 after FormLoad brings up the dialog. If the value is then neither
      // 35 nor 40, both slots are skipped.
      if (ODMVersion == 0 || ODMVersion == 1) {
        LoadUi().ResetScreenPointer();
        TSOption::ShowModal();
      }
      if (ODMVersion == 35 && ExistOD35(folder)) scan.Run(5);
      else if (ODMVersion == 40 && ExistOD40(folder)) scan.Run(6);
    }
    for (int slot = 7; slot <= 13; ++slot) scan.Probe(slot);
    // Rows are joined in slot order, not in order of name. With 2 rows in slot 1 and 3 in slot 4,
    // slot 1's two come first, then slot 4's three.
    if (scan.total > 0) {
      fileList.rows().reserve(static_cast<size_t>(scan.total));
      for (int slot = 1; slot <= 13; ++slot)
        for (int32_t r = 1; r <= SourceCount[slot]; ++r) fileList.AddRow() = scan.tables[slot].Row(r);
    }
    LoadUi().SetStatusPanel(2, " File List contains " + std::to_string(scan.total) +
                                   (scan.total == 1 ? " entry" : " entries"));
  } catch (const VbError& e) {
    ReportUnexpectedError("LoadWindow: LoadDIR", e.number(), e.description());
  } catch (const std::bad_alloc&) {
    ReportUnexpectedError("LoadWindow: LoadDIR", kErrOutOfMemory, ErrorDescription(kErrOutOfMemory));
  }
}

}  // namespace vantaro::LoadRoutines
