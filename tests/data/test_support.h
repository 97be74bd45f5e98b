/*
 * Gives a test its own folder on disk and a record of what a load reports, shows and counts, so
 * readers run without a window. Recorder works through process-wide state (the settings store,
 * AppServices, the load UI and two LoadRoutines flags), so construct it before changing a service,
 * and keep one alive at a time: its destructor resets the services and flags for whoever comes
 * next.
 */
#pragma once
// Shared helpers of the reader tests: a private temp folder, recording services and hooks.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/services.h"
#include "common/settings.h"
#include "data/load_routines.h"

namespace vantaro::testing {

// A fresh folder under the system temp folder, removed with the object. Path ends in "/".
class TempFolder {
 public:
  TempFolder() {
    // The serial separates folders made by one process, the process number those of test programs
    // running side by side.
    static int serial = 0;
    path_ = (std::filesystem::temp_directory_path() /
             ("vantaro_readers_" + std::to_string(::getpid()) + "_" + std::to_string(++serial)))
                .string();
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    path_ += "/";
  }
  ~TempFolder() {
    // The error_code form does not throw, so a folder that can't be removed never ends the test
    // run from a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + name; }

 private:
  std::string path_;
};

struct ReportedError {
  std::string where;
  int number;
};

// Records what the readers report and show; installs a fresh settings store.
class Recorder : public LoadWindowHooks {
 public:
  Recorder() {
    SetSettings(std::make_unique<MemorySettingsStore>());
    auto& s = AppServices();
    s.reportUnexpectedError = [this](const std::string& where, int n, const std::string&) {
      errors.push_back({where, n});
    };
    s.msgBox = [this](const std::string& prompt, int, const std::string&) {
      messages.push_back(prompt);
      return vbOK;
    };
    s.doEvents = [this] {
      ++events;
      // With abortAfterEvents at 0 no abort is raised; at 3 the third event sets the flag, and
      // later events set it again.
      if (abortAfterEvents > 0 && events >= abortAfterEvents) LoadRoutines::LoadAbort = true;
    };
    s.showPathReadError = [this](const std::string& folder) { pathErrors.push_back(folder); };
    SetLoadUi(this);
    LoadRoutines::LoadAbort = false;
    LoadRoutines::RetrieveDateRange = false;
  }
  ~Recorder() override {
    // The lambdas above hold this object's address, so they must be gone before it is.
    AppServices() = Services{};
    SetLoadUi(nullptr);
    LoadRoutines::LoadAbort = false;
    LoadRoutines::RetrieveDateRange = false;
  }
  void SetProgressMax(int32_t m) override { progressMax.push_back(m); }
  void SetProgressValue(int32_t v) override { progressValues.push_back(v); }

  std::vector<ReportedError> errors;
  std::vector<std::string> messages;
  std::vector<std::string> pathErrors;
  std::vector<int32_t> progressMax, progressValues;
  int events = 0;
  int abortAfterEvents = 0;
};

}  // namespace vantaro::testing
