// TeleChart 2000 version 3: the file list over a fuzzed BASENAME and the reader over a fuzzed
// NDX file (listed as symbol X).
#include <filesystem>

#include "data/source_table.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantaro;
  fuzzing::Reset();
  fuzzing::Input in(data, size);
  const uint8_t options = in.Byte();
  const auto [basename, basenameSize] = in.Part();
  const auto [ndx, ndxSize] = in.Rest();
  // The subfolder must exist before X/X.NDX is written, because an output stream creates no
  // folders. Reset removes it with its contents, so it is made again on each run.
  std::filesystem::create_directories(fuzzing::Folder() + "X");
  fuzzing::WriteFile("BASENAME", basename, basenameSize);
  fuzzing::WriteFile("X/X.NDX", ndx, ndxSize);
  LoadRoutines::RetrieveDateRange = (options & 0x80) != 0;
  std::string folder = fuzzing::Folder();
  FileList list;
  int32_t count = 0;
  LoadRoutines::GetDirTC2000v3(folder, list, count);
  if (count != list.RowCount()) __builtin_trap();
  PPV ppv = fuzzing::Request("TC", "X.NDX", Variant(), options);
  // Request fills in the top folder, but the NDX file lies one level down, so the path is replaced
  // before the load.
  ppv[PPVFilePath] = fuzzing::Folder() + "X/";
  PriceSeries s;
  LoadRoutines::LoadFileTC2000(ppv, s, static_cast<int16_t>(options & 1));
  // All six columns must have one length, whatever the reader made of the file.
  const size_t n = s.C.size();
  if (s.D.size() != n || s.O.size() != n || s.H.size() != n || s.L.size() != n || s.V.size() != n) __builtin_trap();
  return 0;
}
