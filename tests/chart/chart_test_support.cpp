/*
 * Runs a chart core without a real window: the host logs the stages the core asks for and can make
 * one fail, while ChartTest supplies settings, reports, a folder and made-up bars. A test usually
 * calls Create and then RunUntilIdle, comparing the returned stages or the host's log. The host
 * needs its `core` pointer set to act back on the chart, by clearing pane flags, asking for the
 * radar box or unloading.
 */
#include <unistd.h>
#include "chart_test_support.h"

#include <filesystem>

#include "chart/core/chart_counters.h"
#include "common/services.h"
#include "common/vb_error.h"

namespace vantaro::testing_support {

// Logs first, so a failing stage still appears in the log. The hook runs before the failure test,
// so it can set failStage and make this very stage fail.
void LogHost::Stage(const std::string& name) {
  log.push_back(name);
  if (onStage) onStage(name);
  if (!failStage.empty() && failStage == name) RaiseError(failNumber);
}

void LogHost::CloseWindow() {
  ++closeCalls;
  log.push_back("CloseWindow");
  // A nonzero answer from Form_QueryUnload cancels the close: the call is counted and logged, but
  // Form_Unload does not run.
  if (core != nullptr && !core->Form_QueryUnload()) core->Form_Unload();
}

void LogHost::DrawDates() {
  Stage("DrawDates");
  // Not reached when the stage fails, so the strip then keeps its old height.
  dateHeight = dateHeightAfterDraw;
}

PaneDrawResult LogHost::RedrawInnerWindows(int32_t pane) {
  Stage("Pane" + std::to_string(pane));
  const PaneDrawResult r = paneResult ? paneResult(pane) : PaneDrawResult::Finished;
  // As the pane renderer: the flags of a pane it drew are cleared.
  if (r != PaneDrawResult::Aborted && core != nullptr && static_cast<size_t>(pane) < core->IWRedraw.size()) {
    // An aborted pane keeps both flags and so remains due for drawing; a stage that throws never
    // gets here and leaves them set as well.
    core->IWRedraw[static_cast<size_t>(pane)] = false;
    core->IWRepaint[static_cast<size_t>(pane)] = false;
  }
  return r;
}

void LogHost::DrawRadar() {
  Stage("DrawRadar");
  // Set after the stage has returned, so a radar drawing that failed asks for no box.
  if (core != nullptr) core->RedrawRadarBox = true;
}

void ChartTest::SetUp() {
  auto fresh = std::make_unique<MemorySettingsStore>();
  // Kept for the tests to read and write; ownership passes to the settings service on the next
  // line.
  store = fresh.get();
  previous_ = SetSettings(std::move(fresh));
  AppServices().reportUnexpectedError = [this](const std::string& where, int number, const std::string&) {
    reports.push_back(where + " " + std::to_string(number));
  };
  // The process id and test name keep tests that run at the same time out of each other's folder.
  appFolder = (std::filesystem::temp_directory_path() /
               ("vantaro_chart_" + std::to_string(::getpid()) + "_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())))
                  .string();
  std::filesystem::create_directories(appFolder);
  AppServices().appPath = [this] { return appFolder; };
  // These counters are static and would otherwise carry over from the previous test.
  Globals::OpenChartCount = 0;
  Globals::ChartSerial = 0;
}

void ChartTest::TearDown() {
  // The reporter and appPath callbacks capture this fixture and must not outlive it. doEvents is
  // cleared too, in case a test has set it.
  AppServices().reportUnexpectedError = nullptr;
  AppServices().appPath = nullptr;
  AppServices().doEvents = nullptr;
  SetSettings(std::move(previous_));
  // With an error code, remove_all reports a failed deletion there instead of throwing during
  // teardown.
  std::error_code ec;
  std::filesystem::remove_all(appFolder, ec);
}

PPV ChartTest::Request(double displayPeriods) {
  PPV r;
  r[PPVFormat] = "KVS";
  // The spaces around the name belong to the test data.
  r[PPVSecurity] = "  Test Security  ";
  r[PPVSymbol] = "TST";
  r[PPVFilePath] = "/nonexistent/";
  r[PPVFilename] = "none.kvs";
  r[PPVTimePeriod] = "d";
  r[PPVNumberofPeriods] = 1;
  r[PPVPriceDivisor] = 100;
  r[PPVNonDecimal] = 0;
  r[PPVDisplayPeriods] = displayPeriods;
  return r;
}

PriceSeries ChartTest::Bars(int32_t n) {
  PriceSeries s;
  s.Resize(n);
  // Slot 0 gets a date but no prices. For bar 3 the date is 40003, open 1003, high 1013, low 993
  // and close 1008, so low < open < close < high holds for each bar.
  for (int32_t i = 0; i <= n; ++i) {
    const auto at = static_cast<size_t>(i);
    s.D[at] = 40000 + i;
    if (i == 0) continue;
    s.O[at] = 1000 + i;
    s.H[at] = 1010 + i;
    s.L[at] = 990 + i;
    s.C[at] = 1005 + i;
    s.V[at] = 500;
  }
  return s;
}

void ChartTest::Create(ChartCore& chart, const PPV& request, const PriceSeries& bars) {
  chart.Form_Load();
  chart.InitChartData(request, bars);
  chart.DrawChartFirstTime();
  chart.InitializeTimers();
}

// The stage that ends the run is included in the result. If maxTicks runs out first, the last
// entry is an ordinary stage, which shows that the chart never came to rest.
std::vector<std::string> ChartTest::RunUntilIdle(ChartCore& chart, int maxTicks) {
  std::vector<std::string> stages;
  for (int i = 0; i < maxTicks; ++i) {
    const RedrawStage s = chart.Tick();
    std::string name = RedrawStageName(s);
    // The pane number is read straight after its tick, before another tick can change it; pane 3
    // gives "Pane3".
    if (s == RedrawStage::Pane) name += std::to_string(chart.LastPane());
    stages.push_back(name);
    if (s == RedrawStage::Idle || s == RedrawStage::Close || s == RedrawStage::NotRun) break;
  }
  return stages;
}

}  // namespace vantaro::testing_support
