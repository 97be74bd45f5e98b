// The AIQ list over a fuzzed TicList.Dat and price files IBM.DTA and A.DTA.
#include "fuzz_support.h"

// One option byte, a length-prefixed list and the remaining bytes feed GetDirAIQ; A.DTA gets only
// the first half of the price bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantaro;
  fuzzing::Reset();
  fuzzing::Input in(data, size);
  LoadRoutines::RetrieveDateRange = (in.Byte() & 1) != 0;
  const auto [tic, ticSize] = in.Part();
  fuzzing::WriteFile("TicList.Dat", tic, ticSize);
  const auto [dta, dtaSize] = in.Rest();
  fuzzing::WriteFile("IBM.DTA", dta, dtaSize);
  fuzzing::WriteFile("A.DTA", dta, dtaSize / 2);
  std::string folder = fuzzing::Folder();
  FileList list;
  int32_t count = 0;
  LoadRoutines::GetDirAIQ(folder, list, count);
  if (count != list.RowCount() && count != 0) __builtin_trap();
  // At most one row per started 128 bytes: 129 bytes allow (129 + 127) / 128 = 2.
  if (static_cast<size_t>(count) > (ticSize + 127) / 128) __builtin_trap();
  return 0;
}
