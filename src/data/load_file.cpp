// LoadRoutines.LoadFile: the reader chosen by the request's data-source tag.
#include <exception>

#include "common/services.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "data/load_routines.h"
#include "data/source_table.h"

namespace vantaro::LoadRoutines {

namespace {
// Tags in the order the dispatcher tests them.
constexpr SourceReader kReaders[] = {
    {"AIQ", LoadFileAIQ},   {"CSI", LoadFileCSI},   {"KR", LoadFileKR},     {"MS", LoadFileMS},
    {"TC", LoadFileTC2000}, {"TC4", LoadFileTC2000v4}, {"ASCII", LoadFileASCII}, {"OD35", LoadFileOD35},
    {"OD40", LoadFileOD40}, {"TSL", LoadFileTSL},   {"TT", LoadFileTT},     {"TS", LoadFileTS},
    {"KVS", LoadFileKVS},
};
}  // namespace

std::span<const SourceReader> SourceReaders() { return kReaders; }

ReaderFn ReaderForTag(std::string_view tag) {
  for (const SourceReader& r : kReaders)
    if (IEquals(tag, r.tag)) return r.reader;
  return nullptr;
}

void LoadFile(PPV& ppv, PriceSeries& s, int16_t showProgress) {
  LoadExplained = false;
  const ReaderFn reader = ReaderForTag(ppv[PPVFormat].Text());
  if (!reader) {
    MsgBox("Unknown Data Format!", vbOKOnly, "");
    return;
  }
  try {
    reader(ppv, s, showProgress);
  } catch (const std::exception&) {
    // A failure that escapes a reader's own trap must not leave a partial series behind.
    s.Clear();
  }
}

}  // namespace vantaro::LoadRoutines
