// Stand-ins until the MetaStock and CSI readers and the shared decoders arrive.
#include "common/services.h"
#include "common/files.h"
#include "common/settings.h"
#include "common/vb.h"
#include "data/load_routines.h"

namespace vantaro::LoadRoutines {

std::string AddBackslash(std::string& path) {
  if (path.empty() || path.back() != kPathSeparator) path.push_back(kPathSeparator);
  return path;
}
int32_t CenturyYear(const int32_t& yy) {
  const int32_t y = yy < 0 ? 0 : yy;
  if (y >= 100) return y;
  const int32_t pivot = CLng(Val(Settings().GetSetting("File", "y2k", "30")));
  return y < pivot ? 2000 + y : 1900 + y;
}
float MBFToSingle(const uint8_t[4]) { return 0; }
double YYMMDDToDate(const std::string&) { return 0; }
double TimeDataToVariant(const std::string&) { return 0; }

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
