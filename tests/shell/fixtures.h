/*
 * Gives the shell tests a base that swaps process-wide state before each test, and fakes for the
 * ports the shell talks to. SetUp installs an in-memory settings store, copies the services and
 * neighbours, then replaces two service hooks so that message boxes and error reports land in
 * vectors; TearDown puts the copies back. The fakes keep their state in public fields, which a
 * test sets beforehand and reads afterwards.
 */
#pragma once
// A fresh settings store, recorded message boxes and neighbours for each shell test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/services.h"
#include "common/settings.h"
#include "shell/core/neighbours.h"
#include "shell/core/shell_globals.h"

namespace vantaro::shell::test {

// The fields stand in the order of the message box hook's parameters, which the brace-initialised
// push in SetUp relies on.
struct Box {
  std::string prompt;
  int style;
  std::string title;
};

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSettings(std::make_unique<MemorySettingsStore>());
    // Copied before any hook is replaced; copied later, TearDown would put back lambdas that point
    // to a destroyed fixture. A derived SetUp must therefore call this one before it sets hooks of
    // its own.
    savedServices_ = AppServices();
    savedNeighbours_ = AppNeighbours();
    AppServices().msgBox = [this](const std::string& p, int s, const std::string& t) {
      boxes.push_back({p, s, t});
      return 1;
    };
    AppServices().reportUnexpectedError = [this](const std::string& where, int number, const std::string&) {
      // The description is dropped; a report reads like "Mainform: formLoad#13".
      reports.push_back(where + "#" + std::to_string(number));
    };
    Globals::InitLineBreaks();
    // These outlive a test and TearDown does not touch them, so a flag left set would otherwise
    // reach the next test.
    Globals::CrossHairsMode = Globals::ZoomBoxMode = Globals::DataWindowOpen = Globals::BrokerWindowOpen = false;
    Globals::CurrentToolButton = 0;
  }
  void TearDown() override {
    AppServices() = savedServices_;
    AppNeighbours() = savedNeighbours_;
  }
  std::string Get(const std::string& section, const std::string& key) {
    // The default differs from an empty string, so a missing key can be told from one saved empty.
    return Settings().GetSetting(section, key, "<absent>");
  }
  std::vector<Box> boxes;
  std::vector<std::string> reports;

 private:
  Services savedServices_;
  Neighbours savedNeighbours_;
};

// A chart that records what the tool bar asks of it.
struct FakeChart : ChartPort {
  std::vector<std::string> calls;
  bool failBroker = false;
  void RemoveCrossHairs() override { calls.push_back("RemoveCrossHairs"); }
  void Launch_InitDataWindow() override { calls.push_back("Launch_InitDataWindow"); }
  void Launch_InitBrokerWindow() override {
    calls.push_back("Launch_InitBrokerWindow");
    // Thrown before the flag is set, so after a failed launch the broker window does not count as
    // open.
    if (failBroker) throw std::runtime_error("no window");
    Globals::BrokerWindowOpen = true;
  }
  void Sys_ZQ_Print() override { calls.push_back("Sys_ZQ_Print"); }
};

struct FakeToolWindow : ToolWindowPort {
  double left = 0, top = 0, width = 0, height = 0;
  int closed = 0;
  double Left() const override { return left; }
  double Top() const override { return top; }
  double Width() const override { return width; }
  double Height() const override { return height; }
  void Close() override { ++closed; }
};

struct FakePrinter : PrinterPort {
  std::vector<std::string> names = {"Office Laser", "Vantaro PDF"};
  std::string current = "Vantaro PDF";
  int orientation = 1;
  std::vector<std::string> DeviceNames() const override { return names; }
  std::string CurrentDevice() const override { return current; }
  void SelectDevice(const std::string& d) override { current = d; }
  void SetOrientation(int o) override { orientation = o; }
  int Orientation() const override { return orientation; }
};

}  // namespace vantaro::shell::test
