/*
 * Gives tests a fixture that swaps the program's global services and settings for recording or
 * in-memory ones, along with builders for price series and load requests. SetUp saves the old
 * state before it replaces anything, and TearDown restores it, so a derived fixture that overrides
 * either must call the base version.
 */
#pragma once
// Recording services and small builders shared by the pipeline tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/ppv.h"
#include "common/price_series.h"
#include "common/services.h"
#include "common/settings.h"
#include "common/vb.h"
#include "data/load_routines.h"

namespace vantaro::testing {

struct Message {
  std::string prompt, title;
};
struct Report {
  std::string where;
  int number;
};

// Installs recording message box and error reporter, a fresh settings store and a
// temporary program folder; puts everything back afterwards.
class PipelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = AppServices();
    auto& s = AppServices();
    s.msgBox = [this](const std::string& p, int, const std::string& t) {
      // The box is recorded and answered with OK at once, so no test waits for a user.
      messages.push_back({p, t});
      return static_cast<int>(vbOK);
    };
    s.reportUnexpectedError = [this](const std::string& w, int n, const std::string&) { reports.push_back({w, n}); };
    s.doEvents = [] {};
    s.showPathReadError = [](const std::string&) {};
    // Process id and test name keep tests that run side by side out of each other's folder.
    appDir = std::filesystem::temp_directory_path() /
             ("vantaro_pipe_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Removes what an interrupted run with the same name may have left.
    std::filesystem::remove_all(appDir);
    std::filesystem::create_directories(appDir);
    const std::string app = appDir.string();
    s.appPath = [app] { return app; };
    oldSettings_ = SetSettings(std::make_unique<MemorySettingsStore>());
    // These load settings are global and would otherwise carry over from the test before.
    LoadRoutines::LoadAbort = false;
    LoadRoutines::ODMVersion = 0;
    LoadRoutines::ASCIITypeTable.clear();
  }
  void TearDown() override {
    AppServices() = saved_;
    SetSettings(std::move(oldSettings_));
    LoadRoutines::ASCIITypeTable.clear();
    std::filesystem::remove_all(appDir);
  }

  std::vector<Message> messages;
  std::vector<Report> reports;
  std::filesystem::path appDir;

 private:
  Services saved_;
  std::unique_ptr<SettingsStore> oldSettings_;
};

struct RawBar {
  double date;
  // Prices are already in the series' whole-number scale; MakeSeries copies them unchanged.
  int32_t o, h, l, c, v;
};

inline PriceSeries MakeSeries(const std::vector<RawBar>& bars) {
  PriceSeries s;
  s.Resize(static_cast<int32_t>(bars.size()));
  for (size_t i = 0; i < bars.size(); ++i) {
    // Bars count from 1 in a series, so element 0 of the list goes to index 1.
    const size_t k = i + 1;
    s.D[k] = bars[i].date;
    s.O[k] = bars[i].o;
    s.H[k] = bars[i].h;
    s.L[k] = bars[i].l;
    s.C[k] = bars[i].c;
    s.V[k] = bars[i].v;
  }
  return s;
}

// A request for "load all" of a tag with a period code and periods per bar.
inline PPV MakeRequest(const std::string& tag, const std::string& period = "d", int periods = 1) {
  PPV p;
  p[PPVFormat] = Variant(tag);
  p[PPVSecurity] = Variant("TEST");
  p[PPVSymbol] = Variant("TST");
  p[PPVLoadPeriods] = Variant(0);
  p[PPVTimePeriod] = Variant(period);
  p[PPVNumberofPeriods] = Variant(periods);
  return p;
}

}  // namespace vantaro::testing
