// The text-layout editor's repair of a fuzzed list file after a delete, and the small text
// parsers of the exchange with the reader program.
#include <string>

#include "common/files.h"
#include "common/vb_error.h"
#include "data/ascii_define.h"
#include "data/pelloran.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantaro;
  fuzzing::Reset();
  fuzzing::Input in(data, size);
  const int deleted = in.Byte() % 8;
  const auto [list, listSize] = in.Rest();
  fuzzing::WriteFile("RL.txt", list, listSize);
  const std::string text(reinterpret_cast<const char*>(list), listSize);
  const std::string path = fuzzing::Folder() + "RL.txt";
  if (ASCIIDefine::FixFilesASCIITypeDelete(path, deleted)) {
    // A rewritten file is well formed: a second pass keeps it readable, and a pass without a
    // delete changes nothing in it, so no value means something else the second time.
    if (!ASCIIDefine::FixFilesASCIITypeDelete(path, deleted + 100)) __builtin_trap();
    const std::string once = ReadFileText(path).value_or("");
    try {
      if (ASCIIDefine::RepairedListText(once, {}) != once) __builtin_trap();
    } catch (const VbError&) {
      __builtin_trap();
    }
  }
  std::string name;
  if (ASCIIDefine::FileTypeFromAnswer(text, name) && name.size() > 3) __builtin_trap();
  if (Pelloran::ParseProfileString(text, "General", "Status").size() > 254) __builtin_trap();
  const std::string updated = Pelloran::SetProfileString(text, "General", "Status", "Finished");
  if (Pelloran::ParseProfileString(updated, "General", "Status") != "Finished") __builtin_trap();
  try {
    Pelloran::DateFromText(text.substr(0, 16), 30);
  } catch (const VbError&) {
  }
  return 0;
}
