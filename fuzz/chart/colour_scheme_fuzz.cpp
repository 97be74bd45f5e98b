// The colour-scheme reader on any text: it never fails, and a text it accepts gives every
// colour entry a number.
#include <cstddef>
#include <cstdint>
#include <string>

#include "chart/core/colour_scheme.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  vantaro::PPV ppv;
  if (vantaro::colourscheme::ReadScheme(text, ppv))
    for (const auto& e : vantaro::colourscheme::kSchemeEntries)
      if (!ppv[e.index].IsNumber()) __builtin_trap();
  return 0;
}
