/*
 * Puts a test's charts into a controlled world: settings in memory, a clock moved by hand, a
 * temporary folder and a main window of their own. SetUp swaps these in for the process-wide
 * services and TearDown puts the previous store and timer engine back. In between, time passes
 * only through Step, which the program reaches through its doEvents service and the tests through
 * RunUntil. The two Expect helpers compare a chart's bars with its file and its panes with a new
 * drawing.
 */
#include <unistd.h>
#include "window_support.h"

#include <QApplication>
#include <algorithm>
#include <filesystem>

#include "chart/core/chart_counters.h"
#include "common/services.h"
#include "data/load_routines.h"

namespace vantaro::testing_support {

void ExpectChartHoldsItsFilesBars(const Chart& chart) {
  PPV request = chart.core().ppv;
  PriceSeries want;
  LoadRoutines::LoadFile(request, want, 0);
  if (want.BarCount() > 2) LoadRoutines::SelectData(request, want);
  // Without this check, a file that failed to load could match an equally empty chart.
  ASSERT_GT(want.BarCount(), 2);
  const PriceSeries& got = chart.core().Series();
  EXPECT_EQ(got.BarCount(), want.BarCount());
  EXPECT_EQ(got.D, want.D);
  EXPECT_EQ(got.O, want.O);
  EXPECT_EQ(got.H, want.H);
  EXPECT_EQ(got.L, want.L);
  EXPECT_EQ(got.C, want.C);
  EXPECT_EQ(got.V, want.V);
}

void ChartWindowTest::SetUp() {
  auto fresh = std::make_unique<MemorySettingsStore>();
  // The raw pointer is taken before the move; the installed store stays the owner, so it is good
  // until TearDown.
  store = fresh.get();
  previousStore_ = SetSettings(std::move(fresh));
  auto engine = std::make_unique<ManualTimerEngine>();
  clock = engine.get();
  previousEngine_ = SetTimerEngine(std::move(engine));
  AppServices().reportUnexpectedError = [this](const std::string& where, int number, const std::string&) {
    // The message text is dropped: an entry reads like "Chart: DrawDates 11".
    reports.push_back(where + " " + std::to_string(number));
  };
  AppServices().doEvents = [this] { Step(); };
  AppServices().clockMs = [this] { return clock->NowMs(); };
  // One folder, also for a test of a parameterised suite, whose name holds a slash.
  std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::replace(name.begin(), name.end(), '/', '_');
  tempFolder = (std::filesystem::temp_directory_path() / ("vantaro_chartwin_" + std::to_string(::getpid()) + "_" + name)).string();
  std::filesystem::create_directories(tempFolder);
  AppServices().appPath = [this] { return tempFolder; };
  // Counters outlive a test, so they restart here; the first chart gets number 1 again.
  Globals::OpenChartCount = 0;
  Globals::ChartSerial = 0;
  frame = std::make_unique<MdiForm>("Main");
  frame->Move(0, 0, 15000, 11000);
  frame->Show();
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  ChartEnv().frame = [this] { return frame.get(); };
  ChartEnv().setStatusPanel = [this](int panel, const std::string& text) {
    if (panel == 3) panel3.push_back(text);
  };
  ChartEnv().onCreated = [](Chart& c) { c.logStages = true; };
  // No test may wait on a real pop-up menu or modal window: pop-ups choose nothing and modal
  // windows are closed at once, unless a test plays the user's part with its own hook.
  SetPopupMenuHook([](MenuItem&) {});
  SetModalHook([](Form& f) { f.Unload(); });
}

void ChartWindowTest::TearDown() {
  // Cleared first, as it may capture locals of the finished test body, and closing charts can
  // still let events run.
  onDoEvents = nullptr;
  SetPopupMenuHook(nullptr);
  SetModalHook(nullptr);
  // Charts go while their frame, clock and services still exist.
  DestroyAllCharts();
  ChartEnv() = ChartEnvironment{};
  frame.reset();
  AppServices().reportUnexpectedError = nullptr;
  AppServices().doEvents = nullptr;
  AppServices().clockMs = nullptr;
  AppServices().appPath = nullptr;
  SetTimerEngine(std::move(previousEngine_));
  SetSettings(std::move(previousStore_));
  std::error_code ec;
  // With the error code, a failed removal does not throw.
  std::filesystem::remove_all(tempFolder, ec);
}

void ChartWindowTest::Step() {
  ++doEventsCalls;
  QApplication::processEvents();
  clock->Stall(stepMs);
  clock->DoEvents();
  if (onDoEvents) {
    auto hook = onDoEvents;  // a hook may clear itself
    hook();
  }
}

Chart* ChartWindowTest::Open(const std::string& period, int32_t count, int32_t shown) {
  FixtureSpec want{period, count, shown};
  const PriceSeries bars = MakeFixtureSeries(period, count, 11);
  return Globals::CreateNewChart(MakeFixtureRequest(want, tempFolder), bars, 1);
}

// The condition is tested before each step and once after the last. One that stays false makes a
// plain wait: 50 steps of 5 ms move the clock by 250 ms.
bool ChartWindowTest::RunUntil(const std::function<bool()>& done, int maxSteps) {
  for (int i = 0; i < maxSteps; ++i) {
    if (done()) return true;
    Step();
  }
  return done();
}

void ChartWindowTest::ExpectPanesAsFreshlyDrawn(Chart& chart) {
  const auto pictures = [&] {
    std::vector<Picture> out;
    // A hidden pane counts as an empty picture, so a change of visibility shows up as a size
    // difference.
    for (int k = 1; k <= 6; ++k) out.push_back(chart.InnerWindow(k).Visible() ? chart.InnerWindow(k).Image() : Picture{});
    return out;
  };
  const std::vector<Picture> shown = pictures();
  chart.Form_Resize();
  // The chart may close during these steps, so it is looked up before it is used.
  RunUntil([&] { return !IsOpenChart(&chart) || !chart.ChartBusy(); });
  if (!IsOpenChart(&chart)) return;
  const std::vector<Picture> fresh = pictures();
  for (size_t k = 0; k < shown.size(); ++k) {
    EXPECT_EQ(shown[k].width, fresh[k].width) << "pane " << k + 1;
    EXPECT_EQ(shown[k].height, fresh[k].height) << "pane " << k + 1;
    EXPECT_TRUE(shown[k].pixels == fresh[k].pixels) << "pane " << k + 1 << " is not what a fresh redraw draws";
  }
}

void ChartWindowTest::RunUntilIdle() {
  RunUntil([] {
    for (Chart* c : OpenCharts())
      if (c->ChartBusy()) return false;
    return true;
  });
  // One idle tick more, for deferred closes.
  for (int i = 0; i < 20; ++i) Step();
}

}  // namespace vantaro::testing_support
