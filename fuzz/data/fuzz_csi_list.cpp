// The CSI list over a fuzzed QMASTER and price files F001.DTA and F002.DTA.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantaro;
  fuzzing::Reset();
  fuzzing::Input in(data, size);
  // Set after Reset, which clears this flag on every run.
  LoadRoutines::RetrieveDateRange = (in.Byte() & 1) != 0;
  const auto [master, masterSize] = in.Part();
  fuzzing::WriteFile("QMASTER", master, masterSize);
  const auto [dta, dtaSize] = in.Rest();
  fuzzing::WriteFile("F001.DTA", dta, dtaSize);
  // The second file is a prefix of the first, cut at half its length.
  fuzzing::WriteFile("F002.DTA", dta, dtaSize / 2);
  std::string folder = fuzzing::Folder();
  FileList list;
  int32_t count = 0;
  LoadRoutines::GetDirCSI(folder, list, count);
  // A count of 0 passes even with rows in the list; otherwise the two must agree.
  if (count != list.RowCount() && count != 0) __builtin_trap();
  return 0;
}
