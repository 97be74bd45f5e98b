// The KR reader over a fuzzed IBM.PRO.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantaro;
  fuzzing::Reset();
  fuzzing::Input in(data, size);
  const uint8_t options = in.Byte();
  const auto [pro, proSize] = in.Rest();
  fuzzing::WriteFile("IBM.PRO", pro, proSize);
  PPV ppv = fuzzing::Request("KR", "IBM.PRO", Variant(0), options);
  PriceSeries s;
  LoadRoutines::LoadFileKR(ppv, s, static_cast<int16_t>(options >> 7));
  const size_t n = s.C.size();
  if (s.D.size() != n || s.O.size() != n || s.H.size() != n || s.L.size() != n || s.V.size() != n) __builtin_trap();
  // The bound is one element above the whole 26-byte units: 60 bytes allow n up to 3. An empty
  // series traps as well, because n - 1 wraps to the largest size_t.
  if (n - 1 > proSize / 26) __builtin_trap();
  return 0;
}
