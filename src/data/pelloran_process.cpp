#include "data/pelloran_process.h"

#include <filesystem>

#include "common/files.h"
#include "common/services.h"
#include "common/vb_error.h"
#include "platform/process.h"

namespace vantaro {

void PelloranProcess::Start(const std::vector<std::string>& args) {
  std::string program = program_;
  if (program.empty()) {
    auto found = FindNoCase(AppPath(), kPelloranProgram);
    if (!found) RaiseError(kErrFileNotFound);
    program = *found;
  }
  if (!FileExists(program)) RaiseError(kErrFileNotFound);
  // The previous run is collected so that no finished child is left behind.
  if (pid_) ProcessFinished(*pid_);
  lastArgs_ = args;
  // An absolute path is never looked up in PATH nor taken relative to the working folder.
  std::error_code ec;
  const auto absolute = std::filesystem::absolute(program, ec);
  if (!ec) program = absolute.string();
  pid_ = StartProcess(program, args, AppPath());
  if (!pid_) RaiseError(kErrPathFileAccess);
}

bool PelloranProcess::WindowPresent() { return pid_ && !ProcessFinished(*pid_); }

namespace {

class InstalledReader : public PelloranProcess {
 public:
  void SetFrameStatus(const std::string& text) override {
    if (frameStatus) frameStatus(text);
  }
  std::function<void(const std::string&)> frameStatus;
};

}  // namespace

void InstallReaderProgram(std::function<void(const std::string& text)> frameStatus) {
  static InstalledReader reader;
  reader.frameStatus = std::move(frameStatus);
  SetReaderProgram(&reader);
}

}  // namespace vantaro
