// Omega DataManager 4.0: the list builder and the reader over a fuzzed "Pelloran.ini",
// "~MASTER.OMG" and "~data.omg", written by a stand-in reader program at its start.
#include <string>

#include "data/pelloran.h"
#include "data/source_table.h"
#include "fuzz_support.h"

namespace {

using namespace vantaro;

// Writes the fuzzed files when started; its window is never there, so every wait ends.
class FuzzedProgram : public ReaderProgramPort {
 public:
  const uint8_t *ini = nullptr, *master = nullptr, *prices = nullptr;
  size_t iniSize = 0, masterSize = 0, pricesSize = 0;
  void Start(const std::vector<std::string>&) override {
    fuzzing::WriteFile(kPelloranIni, ini, iniSize);
    fuzzing::WriteFile(kPelloranListFile, master, masterSize);
    fuzzing::WriteFile(kPelloranDataFile, prices, pricesSize);
  }
  bool WindowPresent() override { return false; }
  void WaitOneSecond() override {}
  void Idle() override {}
  double StallSeconds() const override { return 0.01; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Reset();
  static FuzzedProgram program;
  static bool once = [] {
    AppServices().appPath = [] { return fuzzing::Folder().substr(0, fuzzing::Folder().size() - 1); };
    SetReaderProgram(&program);
    return true;
  }();
  (void)once;
  fuzzing::Input in(data, size);
  const uint8_t options = in.Byte();
  std::tie(program.ini, program.iniSize) = in.Part();
  std::tie(program.master, program.masterSize) = in.Part();
  std::tie(program.prices, program.pricesSize) = in.Rest();
  LoadRoutines::RetrieveDateRange = (options & 0x80) != 0;
  std::string folder = fuzzing::Folder();
  FileList list;
  int32_t count = 0;
  LoadRoutines::GetDirOD40(folder, list, count);
  if (count != list.RowCount()) __builtin_trap();
  PPV ppv = fuzzing::Request("OD40", "", Variant(), options);
  ppv[PPVSymbol] = "FUZZ";
  PriceSeries s;
  LoadRoutines::LoadFileOD40(ppv, s, static_cast<int16_t>(options & 1));
  const size_t n = s.C.size();
  if (s.D.size() != n || s.O.size() != n || s.H.size() != n || s.L.size() != n || s.V.size() != n) __builtin_trap();
  return 0;
}
