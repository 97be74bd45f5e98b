// The RTF reader on any bytes: it reads or refuses, and what it reads writes back to RTF
// that reads as the same text and formats.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/rtf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  vantaro::RichDocument doc;
  std::string error;
  if (!vantaro::ReadRtf(input, doc, error)) return 0;
  vantaro::RichDocument back(doc.FontName(), doc.FontSize());
  if (!vantaro::ReadRtf(vantaro::WriteRtf(doc), back, error)) std::abort();
  if (back.Text() != doc.Text() || back.Paragraphs() != doc.Paragraphs()) std::abort();
  return 0;
}
