// TradeStation Link: the file list and the reader over a fuzzed .EWO file, with a record
// count from the input or counted by the reader.
#include "data/source_table.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantaro;
  fuzzing::Reset();
  fuzzing::Input in(data, size);
  const uint8_t options = in.Byte(), records = in.Byte();
  const auto [ewo, ewoSize] = in.Rest();
  fuzzing::WriteFile("X.EWO", ewo, ewoSize);
  LoadRoutines::RetrieveDateRange = (options & 0x80) != 0;
  std::string folder = fuzzing::Folder();
  FileList list;
  int32_t count = 0;
  LoadRoutines::GetDirTSLink(folder, list, count);
  if (count != list.RowCount()) __builtin_trap();
  PPV ppv = fuzzing::Request("TSL", "X.EWO", Variant(), options);
  ppv[PPVE] = Variant(records == 255 ? 1e12 : static_cast<double>(records));
  PriceSeries s;
  LoadRoutines::LoadFileTSL(ppv, s, static_cast<int16_t>(options & 1));
  const size_t n = s.C.size();
  if (s.D.size() != n || s.O.size() != n || s.H.size() != n || s.L.size() != n || s.V.size() != n) __builtin_trap();
  return 0;
}
