// Stand-ins until the MetaStock and CSI readers arrive.
#include "data/load_routines.h"

namespace vantaro::LoadRoutines {

bool ExistMS(std::string& folder) {
  AddBackslash(folder);
  return false;
}
void GetDirMS(std::string& folder, FileList& list, int32_t& count) {
  AddBackslash(folder);
  list.Clear();
  count = 0;
}
bool ExistCSI(std::string& folder) {
  AddBackslash(folder);
  return false;
}
void GetDirCSI(std::string& folder, FileList& list, int32_t& count) {
  AddBackslash(folder);
  list.Clear();
  count = 0;
}
void LoadFileMS(PPV&, PriceSeries& s, int16_t) { s.Clear(); }
void LoadFileCSI(PPV&, PriceSeries& s, int16_t) { s.Clear(); }

}  // namespace vantaro::LoadRoutines
