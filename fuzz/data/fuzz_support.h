#pragma once
// What every price-file fuzz target shares: a private temp folder that holds the input as
// files, silent services, and a split of the input into its parts.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/services.h"
#include "common/settings.h"
#include "data/load_routines.h"

namespace vantaro::fuzzing {

// The folder, made once per process under the temp folder and removed at exit. Kept on the
// heap so that it outlives the exit handler that removes it.
inline const std::string& Folder() {
  static const std::string* folder = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vantaro_fuzz_XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    auto* path = new std::string(tmpl + "/");
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(Folder(), ec);
    });
    return path;
  }();
  return *folder;
}

// Empties the folder and installs services that show nothing.
inline void Reset() {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(Folder(), ec)) std::filesystem::remove_all(e.path(), ec);
  static bool once = [] {
    auto& s = AppServices();
    s.reportUnexpectedError = [](const std::string&, int, const std::string&) {};
    s.msgBox = [](const std::string&, int, const std::string&) { return 1; };
    s.doEvents = [] {};
    s.showPathReadError = [](const std::string&) {};
    SetSettings(std::make_unique<MemorySettingsStore>());
    return true;
  }();
  (void)once;
  LoadRoutines::LoadAbort = false;
  LoadRoutines::RetrieveDateRange = false;
}

inline void WriteFile(const std::string& name, const uint8_t* data, size_t size) {
  std::ofstream out(Folder() + name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Reads the input front to back: small option bytes, then length-prefixed parts.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  // A part of at most the length given by the next two bytes.
  std::pair<const uint8_t*, size_t> Part() {
    size_t n = Byte();
    n |= static_cast<size_t>(Byte()) << 8;
    n = std::min(n, size_ - pos_);
    const auto p = std::make_pair(data_ + pos_, n);
    pos_ += n;
    return p;
  }
  std::pair<const uint8_t*, size_t> Rest() {
    const auto p = std::make_pair(data_ + pos_, size_ - pos_);
    pos_ = size_;
    return p;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// A load request for a file in the folder, its range options chosen by one byte.
inline PPV Request(const char* tag, const char* file, Variant rl, uint8_t options) {
  PPV ppv;
  ppv[PPVFormat] = tag;
  ppv[PPVSecurity] = "FUZZ";
  ppv[PPVFilePath] = Folder();
  ppv[PPVFilename] = file;
  ppv[PPVRL] = rl;
  static const char* const codes[] = {"d", "w", "m", "q", "yyyy", "n", "h", "d"};
  ppv[PPVTimePeriod] = codes[options & 7];
  ppv[PPVNumberofPeriods] = 1 + ((options >> 3) & 1);
  ppv[PPVLoadPeriods] = (options & 0x10) ? 10 : 0;
  if (options & 0x20) ppv[PPVStartDate] = "1-Jan-2005";
  if (options & 0x40) ppv[PPVEndDate] = "1-Jan-2010";
  return ppv;
}

}  // namespace vantaro::fuzzing
