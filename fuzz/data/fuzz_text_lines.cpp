// The text routines over fuzzed lines: splitting in every delimiter mode, and every field
// through the date, time and price conversions.
#include "common/vb_error.h"
#include "data/readers/text_lines.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantaro;
  fuzzing::Reset();
  fuzzing::Input in(data, size);
  const uint8_t mode = in.Byte();
  const auto [text, textSize] = in.Rest();
  fuzzing::WriteFile("f.txt", text, textSize);
  // Modulo 3 picks comma, tab or space, and bit 2 sets merge: mode 4 gives a tab with merge 1.
  const char delimiter = ",\t "[mode % 3];
  const int32_t merge = (mode >> 2) & 1;
  readers::TextLines file;
  file.Open(fuzzing::Folder() + "f.txt");
  std::string line;
  while (LoadRoutines::NextASCIILine(file, line)) {
    if (line.find_first_not_of(" \t") == std::string::npos) __builtin_trap();  // no empty or blank line
    int32_t start = 0, end = 0;
    // The cap of 64 fields bounds the work on a long line. start and end keep their values between
    // calls, and a start of 0 means that no field was found.
    for (int k = 0; k < 64; ++k) {
      const std::string_view field = LoadRoutines::GetNextField(line, start, end, delimiter, merge);
      if (start == 0) break;
      // Positions count from 1, so end may equal the line's length.
      if (start < 1 || end < start || static_cast<size_t>(end) > line.size()) __builtin_trap();
      for (int format = 0; format <= 10; ++format) {
        double d = 0;
        // A VbError is an accepted refusal of the field; any other exception escapes and ends the
        // run as a failure.
        try {
          LoadRoutines::ASCIIFieldToDate(field, format, d);
        } catch (const VbError&) {
        }
      }
      for (int format = 0; format <= 2; ++format) {
        try {
          LoadRoutines::ASCIIFieldToTime(field, format);
        } catch (const VbError&) {
        }
      }
      try {
        LoadRoutines::ParseFractionPrice(field);
      } catch (const VbError&) {
      }
      // The field is a view, so the commas are stripped from a copy of its own.
      std::string copy(field);
      LoadRoutines::StripCommas(copy);
      if (copy.find(',') != std::string::npos) __builtin_trap();
    }
  }
  return 0;
}
