#pragma once
// The reader program as a real process: "Pelloran.exe" of the program's folder, started with
// its argument list through the platform's process start (never a shell), in the program's
// folder. It counts as showing its window while the process runs. Install it with
// SetReaderProgram where such a program can exist.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/pelloran.h"

namespace vantaro {

class PelloranProcess : public ReaderProgramPort {
 public:
  // The program file; empty means "Pelloran.exe" in AppPath() (found without regard to case).
  explicit PelloranProcess(std::string program = "") : program_(std::move(program)) {}
  // Raises 53 when the program file does not exist, 75 when it cannot be started.
  void Start(const std::vector<std::string>& args) override;
  bool WindowPresent() override;
  // The arguments of the last start (tests).
  const std::vector<std::string>& LastArguments() const { return lastArgs_; }

 private:
  std::string program_;
  std::optional<int> pid_;
  std::vector<std::string> lastArgs_;
};

// Installs "Pelloran.exe" of the program's folder as the loaders' reader program (the
// program calls it once at start-up). `frameStatus` writes and paints panel 2 of the frame's
// status bar, where the list builder shows its waiting.
void InstallReaderProgram(std::function<void(const std::string& text)> frameStatus);

}  // namespace vantaro
