// Omega DataManager 3.5: the file list over a fuzzed Master.Omg (with date ranges) and the
// reader over a fuzzed A0000001.ORD.
#include "data/source_table.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantaro;
  fuzzing::Reset();
  fuzzing::Input in(data, size);
  // One byte steers both halves: the top bit turns on date ranges for the list, and bit 0 is the
  // reader's last argument as well as part of the period code. With 0x81 the ranges are on, the
  // period is "w" and the argument is 1.
  const uint8_t options = in.Byte();
  const auto [master, masterSize] = in.Part();
  const auto [ord, ordSize] = in.Rest();
  fuzzing::WriteFile("Master.Omg", master, masterSize);
  fuzzing::WriteFile("A0000001.ORD", ord, ordSize);
  LoadRoutines::RetrieveDateRange = (options & 0x80) != 0;
  std::string folder = fuzzing::Folder();
  FileList list;
  int32_t count = 0;
  LoadRoutines::GetDirOD35(folder, list, count);
  // Stricter than a check that excuses 0: a zero count needs an empty list.
  if (count != list.RowCount()) __builtin_trap();
  PPV ppv = fuzzing::Request("OD35", "A0000001.ORD", Variant(), options);
  PriceSeries s;
  LoadRoutines::LoadFileOD35(ppv, s, static_cast<int16_t>(options & 1));
  const size_t n = s.C.size();
  if (s.D.size() != n || s.O.size() != n || s.H.size() != n || s.L.size() != n || s.V.size() != n) __builtin_trap();
  return 0;
}
