// The MetaStock list over a fuzzed MASTER file.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantaro;
  fuzzing::Reset();
  fuzzing::WriteFile("MASTER", data, size);
  std::string folder = fuzzing::Folder();
  FileList list;
  int32_t count = 0;
  LoadRoutines::GetDirMS(folder, list, count);
  if (count != list.RowCount() && count != 0) __builtin_trap();
  return 0;
}
