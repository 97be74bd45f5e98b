// List builders and readers of the sources that come in later steps: their probes already
// recognise them, their lists contribute no rows and their readers return the empty series.
#include "data/load_routines.h"
#include "data/source_table.h"

namespace vantaro::LoadRoutines {

namespace {
void NoRows(std::string& folder, FileList& list, int32_t& count) {
  AddBackslash(folder);
  list.Clear();
  count = 0;
}
void NoBars(PPV&, PriceSeries& s, int16_t) { s.Clear(); }
}  // namespace

void GetDirOD40(std::string& f, FileList& l, int32_t& c) { NoRows(f, l, c); }
void GetDirTC2000(std::string& f, FileList& l, int32_t& c) { NoRows(f, l, c); }

void LoadFileTC2000v4(PPV& p, PriceSeries& s, int16_t sp) { NoBars(p, s, sp); }
void LoadFileOD40(PPV& p, PriceSeries& s, int16_t sp) { NoBars(p, s, sp); }

}  // namespace vantaro::LoadRoutines
