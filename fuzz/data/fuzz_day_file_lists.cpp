// The KR, TechTools and KVS lists over fuzzed price files, with the date range retrieved.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantaro;
  fuzzing::Reset();
  fuzzing::Input in(data, size);
  LoadRoutines::RetrieveDateRange = (in.Byte() & 1) != 0;
  const auto [first, firstSize] = in.Part();
  const auto [rest, restSize] = in.Rest();
  // Two names per extension, with the letter case mixed; even positions get the length-prefixed
  // part and odd ones the remaining bytes.
  const char* const names[] = {"A.PRO", "b.pro", "A.ttd", "B.TTD", "A.KVS", "b.kvs"};
  for (int k = 0; k < 6; ++k) {
    if (k % 2 == 0) fuzzing::WriteFile(names[k], first, firstSize);
    else fuzzing::WriteFile(names[k], rest, restSize);
  }
  // Each builder starts with its own folder string, empty list and zero count.
  for (auto builder : {&LoadRoutines::GetDirKR, &LoadRoutines::GetDirTT, &LoadRoutines::GetDirKVS}) {
    std::string folder = fuzzing::Folder();
    FileList list;
    int32_t count = 0;
    builder(folder, list, count);
    // Either both files of the format are listed or neither is.
    if (count != list.RowCount() || (count != 0 && count != 2)) __builtin_trap();
  }
  return 0;
}
