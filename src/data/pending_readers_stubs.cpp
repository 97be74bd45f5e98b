// Stand-ins until the CSI reader arrives.
#include "data/load_routines.h"

namespace vantaro::LoadRoutines {

bool ExistCSI(std::string& folder) {
  AddBackslash(folder);
  return false;
}
void GetDirCSI(std::string& folder, FileList& list, int32_t& count) {
  AddBackslash(folder);
  list.Clear();
  count = 0;
}
void LoadFileCSI(PPV&, PriceSeries& s, int16_t) { s.Clear(); }

}  // namespace vantaro::LoadRoutines
