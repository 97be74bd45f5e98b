// The CSI reader over a fuzzed F001.DTA.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantaro;
  fuzzing::Reset();
  fuzzing::Input in(data, size);
  // The cast makes the code signed, -128 to 127, so byte 0xFF asks for code -1.
  const int code = static_cast<int8_t>(in.Byte());
  const uint8_t options = in.Byte();
  const auto [dta, dtaSize] = in.Rest();
  fuzzing::WriteFile("F001.DTA", dta, dtaSize);
  PPV ppv = fuzzing::Request("CSI", "F001.DTA", Variant(code), options);
  PriceSeries s;
  // Request uses bits 0 to 6 of the options, which leaves the top bit free to give 0 or 1 here.
  LoadRoutines::LoadFileCSI(ppv, s, static_cast<int16_t>(options >> 7));
  const size_t n = s.C.size();
  if (s.D.size() != n || s.O.size() != n || s.H.size() != n || s.L.size() != n || s.V.size() != n) __builtin_trap();
  return 0;
}
