// The MetaStock reader over a fuzzed F1.DAT and, when asked, F1.DOP.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantaro;
  fuzzing::Reset();
  fuzzing::Input in(data, size);
  // Any value from 0 to 255 goes into the request's PPVRL entry.
  const int fields = in.Byte();
  const uint8_t options = in.Byte();
  const bool dop = (in.Byte() & 1) != 0;
  // The part is taken from the input even when it is not written, so the flag does not move the
  // start of the F1.DAT bytes. Without the flag no F1.DOP exists, as Reset emptied the folder.
  const auto [dopData, dopSize] = in.Part();
  if (dop) fuzzing::WriteFile("F1.DOP", dopData, dopSize);
  const auto [datData, datSize] = in.Rest();
  fuzzing::WriteFile("F1.DAT", datData, datSize);
  PPV ppv = fuzzing::Request("MS", "F1.DAT", Variant(fields), options);
  PriceSeries s;
  LoadRoutines::LoadFileMS(ppv, s, static_cast<int16_t>(options >> 7));
  const size_t n = s.C.size();
  if (s.D.size() != n || s.O.size() != n || s.H.size() != n || s.L.size() != n || s.V.size() != n) __builtin_trap();
  return 0;
}
