#pragma once
// A recording chart window for the core's tests: it logs every stage it is asked to run
// and lets a test choose the window state, the date strip and failures.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chart/core/chart_core.h"
#include "common/settings.h"

namespace vantaro::testing_support {

class LogHost : public ChartHost {
 public:
  WindowState GetWindowState() const override { return state; }
  void SetWindowState(WindowState s) override { state = s; }
  int32_t FrameWidthTwips() const override { return frameWidth; }
  int32_t WindowWidthTwips() const override { return windowWidth; }
  void SetWindowWidthTwips(int32_t w) override { windowWidth = w; }
  void CloseWindow() override;
  void ShowBarStatus(int32_t bar) override { log.push_back("ShowBarStatus " + std::to_string(bar)); }

  bool DateStripVisible() const override { return dateVisible; }
  void HideDateStrip() override { dateVisible = false; }
  int32_t DateStripWidthPixels() const override { return dateWidth; }
  int32_t DateStripHeightPixels() const override { return dateHeight; }
  void DrawDates() override;

  void ArrangeCHTBackground() override { Stage("ArrangeCHTBackground"); }
  void DrawRadarFrame() override { Stage("DrawRadarFrame"); }
  void arrangeCharts() override { Stage("arrangeCharts"); }
  void DrawChart3DBoarders() override { Stage("DrawChart3DBoarders"); }
  PaneDrawResult RedrawInnerWindows(int32_t pane) override;
  // The radar drawing asks for its box when it finishes.
  void DrawRadar() override;
  void drawRadarBox() override { Stage("drawRadarBox"); }

  void LoadBackgroundPicture(const std::string& path) override { log.push_back("LoadBackgroundPicture " + path); }
  void ClearBackgroundPicture() override { log.push_back("ClearBackgroundPicture"); }
  void Launch_NewZoomSelection() override { log.push_back("Launch_NewZoomSelection"); }
  void CalcRadarHighLow() override { log.push_back("CalcRadarHighLow"); }
  void UpdateTimePeriodMenu() override { log.push_back("UpdateTimePeriodMenu"); }
  void RecomputeSignalTable() override { log.push_back("RecomputeSignalTable"); }

  // Logs the stage and throws when the test asked this stage to fail.
  void Stage(const std::string& name);

  ChartCore* core = nullptr;
  std::vector<std::string> log;
  WindowState state = WindowState::Normal;
  int32_t frameWidth = 15000, windowWidth = 15000;
  bool dateVisible = false;
  int32_t dateWidth = 1000, dateHeight = 25, dateHeightAfterDraw = 25;
  std::string failStage;       // stage name that raises `failNumber`
  int failNumber = 5;
  std::function<PaneDrawResult(int32_t)> paneResult;  // default: finished
  int closeCalls = 0;
  std::function<void(const std::string&)> onStage;  // runs inside every logged stage
};

// Installs a memory settings store, a recording error reporter and a temporary program
// folder; resets the chart counters.
class ChartTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A load request and n bars.
  static PPV Request(double displayPeriods = 0);
  static PriceSeries Bars(int32_t n);
  // Form_Load, InitChartData, DrawChartFirstTime, InitializeTimers.
  void Create(ChartCore& chart, const PPV& request, const PriceSeries& bars);
  // Ticks until idle (included) or a close; the stages as "Background", "Pane3", ...
  static std::vector<std::string> RunUntilIdle(ChartCore& chart, int maxTicks = 100);

  MemorySettingsStore* store = nullptr;
  std::vector<std::string> reports;
  std::string appFolder;

 private:
  std::unique_ptr<SettingsStore> previous_;
};

}  // namespace vantaro::testing_support
