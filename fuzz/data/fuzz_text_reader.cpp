// The text price reader over a fuzzed file, its layout chosen by the first bytes; then the
// file list with its date range over the same file.
#include "common/ascii_type.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantaro;
  fuzzing::Reset();
  fuzzing::Input in(data, size);
  const uint8_t a = in.Byte(), b = in.Byte(), c = in.Byte(), options = in.Byte(), formats = in.Byte();
  ASCIITypeRow row{};
  row[0] = "txt";
  row[1] = "/";
  row[2] = fuzzing::Folder();
  row[3] = "0";
  // Eight column kinds from three bits each of three bytes; columns 9 and 10 repeat 1 and 2.
  const uint32_t bits = a | (b << 8) | (static_cast<uint32_t>(c) << 16);
  for (int k = 0; k < 10; ++k) row[static_cast<size_t>(4 + k)] = std::to_string((bits >> (3 * (k % 8))) & 7);
  row[14] = std::to_string(options % 3);
  row[15] = std::to_string(1 + ((options >> 2) & 3));
  row[16] = (options & 0x10) ? "1" : "0";
  row[17] = std::to_string((formats & 15) % 11);  // 10 is a format outside the table
  row[18] = std::to_string((formats >> 4) % 3);   // 2 is a format outside the table
  LoadRoutines::ASCIITypeTable.assign(1, row);
  const auto [text, textSize] = in.Rest();
  fuzzing::WriteFile("f.txt", text, textSize);
  PPV ppv = fuzzing::Request("ASCII", "f.txt", Variant(), b);
  ppv[PPVE] = "0";
  PriceSeries s;
  LoadRoutines::LoadFileASCII(ppv, s, 1);
  const size_t n = s.C.size();
  if (s.D.size() != n || s.O.size() != n || s.H.size() != n || s.L.size() != n || s.V.size() != n) __builtin_trap();
  LoadRoutines::RetrieveDateRange = true;
  std::string folder = fuzzing::Folder();
  FileList list;
  int32_t count = 0;
  LoadRoutines::GetDirASCII(folder, list, count);
  if (count != list.RowCount()) __builtin_trap();
  return 0;
}
