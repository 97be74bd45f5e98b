// The AIQ reader over a fuzzed IBM.DTA.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantaro;
  fuzzing::Reset();
  fuzzing::Input in(data, size);
  const uint8_t options = in.Byte();
  const auto [dta, dtaSize] = in.Rest();
  fuzzing::WriteFile("IBM.DTA", dta, dtaSize);
  PPV ppv = fuzzing::Request("AIQ", "IBM.DTA", Variant(0), options);
  PriceSeries s;
  LoadRoutines::LoadFileAIQ(ppv, s, static_cast<int16_t>(options >> 7));
  const size_t n = s.C.size();
  if (s.D.size() != n || s.O.size() != n || s.H.size() != n || s.L.size() != n || s.V.size() != n) __builtin_trap();
  // The series may hold one element more than the whole 16-byte units: 40 bytes allow n up to 3.
  // At n = 0 the unsigned subtraction wraps and traps, so empty arrays are refused too.
  if (n - 1 > dtaSize / 16) __builtin_trap();
  return 0;
}
