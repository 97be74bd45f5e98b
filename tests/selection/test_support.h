/*
 * Gives each test an empty temporary folder and replaces the global application services with ones
 * that answer from the fixture and record into its vectors; TearDown puts the saved services back.
 * A derived fixture calls this SetUp before its own steps, because the folder and the services
 * exist from then on. The inline helpers build grid models from pairs and read the names back in
 * row order.
 */
#pragma once
// A program folder of its own for each test, and recording message boxes and error reports.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/services.h"
#include "selection/grid_model.h"

namespace vantaro::testing {

struct Shown {
  std::string prompt, title;
  int style = 0;
};

class SelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int serial = 0;
    // The process id separates parallel runs and the serial separates tests within one run.
    dir_ = std::filesystem::temp_directory_path() /
           ("vantaro_sel_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    // Copied before the first replacement: the lambdas below capture this fixture and must not
    // outlive it.
    saved_ = AppServices();
    AppServices().appPath = [this] { return dir_.string(); };
    AppServices().msgBox = [this](const std::string& p, int style, const std::string& t) {
      shown_.push_back({p, t, style});
      return answer_;
    };
    AppServices().reportUnexpectedError = [this](const std::string& where, int n, const std::string&) {
      reports_.push_back(where + " #" + std::to_string(n));
    };
    AppServices().doEvents = [] {};
  }
  void TearDown() override {
    AppServices() = saved_;
    std::error_code ec;
    // With an error code a failed removal does not throw out of TearDown.
    std::filesystem::remove_all(dir_, ec);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  std::filesystem::path dir_;
  std::vector<Shown> shown_;
  std::vector<std::string> reports_;
  int answer_ = vbOK;

 private:
  Services saved_;
};

// A grid row with the given name and S; other cells filled so that lines differ by name.
inline GridRow MakeRow(const std::string& name, const std::string& s = "0") {
  return GridRow{name, "", "", name.substr(0, 3), "", "", "/data/", "MS", "F1.DAT", "7", "", "", "", s};
}

inline GridModel MakeGrid(const std::vector<std::pair<std::string, std::string>>& rows) {
  GridModel g;
  for (const auto& [name, s] : rows) g.AddRow(MakeRow(name, s));
  return g;
}

inline std::vector<std::string> Names(const GridModel& g) {
  std::vector<std::string> out;
  for (const auto& r : g.rows()) out.push_back(r[kColSecurity]);
  return out;
}

}  // namespace vantaro::testing
