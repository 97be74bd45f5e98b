// Telescan: the file list and the reader over a fuzzed .hqt report. Short inputs are placed
// after a real preamble so that the data section is reached.
#include <string>

#include "data/source_table.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantaro;
  fuzzing::Reset();
  fuzzing::Input in(data, size);
  const uint8_t options = in.Byte();
  const auto [body, bodySize] = in.Rest();
  std::string text;
  if (options & 0x40) {
    text = "Result Data\r\nAnalysis of:   Fuzz Corp - FZ - Daily\r\n";
    text.resize(5100, ' ');
    text += "\r\nDATE          OPEN      HIGH       LOW     CLOSE         VOLUME\r\n";
    text += std::string(63, '-') + "\r\n";
  }
  text.append(reinterpret_cast<const char*>(body), bodySize);
  fuzzing::WriteFile("x.hqt", reinterpret_cast<const uint8_t*>(text.data()), text.size());
  LoadRoutines::RetrieveDateRange = (options & 0x80) != 0;
  std::string folder = fuzzing::Folder();
  FileList list;
  int32_t count = 0;
  LoadRoutines::GetDirTelScan(folder, list, count);
  if (count != list.RowCount()) __builtin_trap();
  PPV ppv = fuzzing::Request("TS", "x.hqt", Variant(), options);
  PriceSeries s;
  LoadRoutines::LoadFileTS(ppv, s, static_cast<int16_t>(options & 1));
  const size_t n = s.C.size();
  if (s.D.size() != n || s.O.size() != n || s.H.size() != n || s.L.size() != n || s.V.size() != n) __builtin_trap();
  return 0;
}
