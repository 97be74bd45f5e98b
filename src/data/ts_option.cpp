#include "data/ts_option.h"

#include <string>

#include "common/settings.h"
#include "common/vb.h"
#include "data/load_routines.h"

namespace vantaro::TSOption {

namespace {
// The stored choice as a 16-bit number; a value out of that range is no choice of either.
int16_t StoredVersion() {
  const double v = Val(Settings().GetSetting("File", "ODM Version", "0"));
  const double r = RoundHalfEven(v);
  if (!(r >= -32768.0 && r <= 32767.0)) return -1;
  return static_cast<int16_t>(r);
}
}  // namespace

int FormLoad() {
  LoadRoutines::ODMVersion = StoredVersion();
  return LoadRoutines::ODMVersion == 40 ? 1 : 0;
}

void BtnOKClick(int selectedOption) {
  LoadRoutines::ODMVersion = selectedOption == 1 ? 40 : 35;
  Settings().SaveSetting("File", "ODM Version", std::to_string(LoadRoutines::ODMVersion));
}

void ShowModal() {
  FormLoad();
  const int answer = LoadUi().ShowTSOption();
  if (answer == 35) BtnOKClick(0);
  else if (answer == 40) BtnOKClick(1);
}

}  // namespace vantaro::TSOption
