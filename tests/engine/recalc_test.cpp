// The zoom recalculation: the one-time pass, incremental runs, the value range of every pane
// kind, recalculations asked for while a run lets events through, and extreme inputs.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <utility>

#include <climits>

#include "engine/indicators.h"
#include "engine_fixture.h"

namespace vantaro::testing {
namespace {

// The engine after a first calculation over `bars`.
struct Chart {
  FreshSettings settings;
  ErrorLog log;
  ChartEngine e;
  explicit Chart(const PriceSeries& bars, PPV request = Request()) { RunFirstCalculation(e, request, bars); }
  void Zoom(double s, double z) {
    e.ppv[PPVZoomStart] = s;
    e.ppv[PPVZoomEnd] = z;
    e.Launch_NewZoomSelection();
  }
};

TEST(ZoomRecalculation, FirstCalculationWithTheDefaultsOfANewChart) {
  Chart c(RandomBars(300, 4, 0));
  EXPECT_EQ(c.e.ppv[PPVZoomStart].Number(), 1);
  EXPECT_EQ(c.e.ppv[PPVZoomEnd].Number(), 300);
  EXPECT_EQ(c.e.ppv[PPVZQFInc].Text(), "1");
  EXPECT_EQ(c.e.ppv[PPVRightMargin].Text(), "8");
  EXPECT_EQ(c.e.IndicatorsComputed, -1);
  EXPECT_EQ(c.e.signalTable.at(300, kSigComputed), -1);
  EXPECT_EQ(c.e.FracUp.size(), 301u);
  EXPECT_TRUE(c.log.entries.empty());
  // A default saved in the settings is what a new chart takes.
  FreshSettings settings;
  Settings().SaveSetting("Indicators", "PPVZQFInc", "0");
  ChartEngine e;
  RunFirstCalculation(e, Request(), RandomBars(300, 4, 0));
  for (int32_t i = 1; i <= 300; ++i) EXPECT_EQ(e.signalTable.at(i, kSigFPlus), 0);
}

TEST(ZoomRecalculation, LaterCallsKeepThePassAndTheComputedRows) {
  Chart c(RandomBars(200, 8, 2));
  c.e.Ticksize = 7;
  c.e.AO[100] = 12345;
  c.e.signalTable.at(150, kSigMOM) = 99;
  c.Zoom(20, 180);
  EXPECT_EQ(c.e.Ticksize, 7);        // no new estimate
  EXPECT_EQ(c.e.AO[100], 12345.0f);  // no new AO
  EXPECT_EQ(c.e.signalTable.at(150, kSigMOM), 99);
  EXPECT_EQ(c.e.FracUp.size(), 181u);  // the marks follow the zoom end
  // A reload clears the pass: everything is computed again.
  c.e.ReplaceBars(RandomBars(120, 9, 1));
  c.Zoom(1, 120);
  EXPECT_EQ(c.e.signalTable.Rows(), 120);
  EXPECT_EQ(c.e.AO.size(), 121u);
  EXPECT_NE(c.e.Ticksize, 7);
}

TEST(ZoomRecalculation, IncrementalRowsAndWholeWindowEntries) {
  Chart c(RandomBars(200, 3, 3));
  c.e.RecreateSignalTable();
  c.Zoom(1, 120.5);  // computed for 120 (halves to even), then made whole
  EXPECT_EQ(c.e.signalTable.at(120, kSigComputed), -1);
  EXPECT_EQ(c.e.signalTable.at(121, kSigComputed), 0);
  EXPECT_EQ(c.e.ppv[PPVZoomEnd].Number(), 120);
  c.Zoom(1, 150.6);  // recalculated up to 151, shown up to 150
  EXPECT_EQ(c.e.signalTable.at(151, kSigComputed), -1);
  EXPECT_EQ(c.e.ppv[PPVZoomEnd].Number(), 150);
  c.e.signalTable.at(140, kSigMOM) = 77;
  c.Zoom(1, 100);  // back into computed rows: no run
  EXPECT_EQ(c.e.signalTable.at(140, kSigMOM), 77);
}

// The table's mark bits follow every run: at each of a run's pumps no row with a fill or an
// exit reads as without one, and once a run is over the bits tell exactly the rows with one,
// after a run going on from computed rows and after a later run that changes the marks.
TEST(ZoomRecalculation, MarkBitsFollowEveryRun) {
  FreshSettings settings;
  ChartEngine e;
  const SignalTable& t = e.signalTable;
  const auto marked = [&](int32_t row) {
    for (int c = kSigBuyF; c <= kSigShortExit; ++c)
      if (t.Row(row)[c] != 0) return true;
    return false;
  };
  const auto bit = [&](int32_t row) { return (t.MarkWord(row / 64) >> (row % 64) & 1) != 0; };
  const auto wrong = [&] {
    int32_t n = 0;
    for (int32_t i = 1; i <= t.Rows(); ++i) n += bit(i) != marked(i);
    return n;
  };
  int pumps = 0, missed = 0;
  double now = 0;
  const Services saved = AppServices();
  AppServices().clockMs = [&] { return now += 20; };  // a pump at every look at the clock
  AppServices().doEvents = [&] {
    ++pumps;
    for (int32_t i = 1; i <= t.Rows(); ++i) missed += marked(i) && !bit(i);
  };
  PPV request = Request();
  RunFirstCalculation(e, request, RandomBars(3000, 4, 0));
  e.ppv[PPVZoomStart] = 1;
  e.ppv[PPVZoomEnd] = 1500;
  e.Launch_NewZoomSelection();
  e.RecreateSignalTable();
  e.Sys_ZQ_CalcTrades();
  EXPECT_EQ(wrong(), 0) << "after the run to 1500";
  e.ppv[PPVZoomEnd] = 3000;
  e.Sys_ZQ_CalcTradesforNewZoom();  // goes on from row 1501
  EXPECT_EQ(wrong(), 0) << "after the run on to 3000";
  std::vector<bool> before;
  for (int32_t i = 0; i <= t.Rows(); ++i) before.push_back(i > 0 && marked(i));
  e.ppv[PPVZQShortsInc] = "0";
  e.RecreateSignalTable();
  e.Sys_ZQ_CalcTrades();
  AppServices() = saved;
  EXPECT_EQ(wrong(), 0) << "after a run without shorts";
  int32_t changed = 0;
  for (int32_t i = 1; i <= t.Rows(); ++i) changed += before[static_cast<size_t>(i)] != marked(i);
  EXPECT_GT(changed, 10);
  EXPECT_GT(pumps, 100);
  EXPECT_EQ(missed, 0);
}

TEST(ValueRanges, OfEveryPaneKind) {
  ChartEngine e;
  e.ReplaceBars(ConstantBars(60, 500));
  for (int32_t i = 1; i <= 60; ++i) e.bars.V[i] = 0;
  e.AO.assign(61, 0.0f);
  e.AC.assign(61, 0.0f);
  e.EO.assign(61, 0.0f);
  for (auto* s : {&e.BLLong, &e.BLMedium, &e.BLShort, &e.AligUp, &e.AligDn}) s->assign(69, 0.0f);
  e.signalTable.Redim(60);
  e.ppv[PPVZoomStart] = 10;
  e.ppv[PPVZoomEnd] = 40;
  e.ppv[PPVRightMargin] = 8;
  e.ppv[PPVZQCallsShow] = "0";
  e.ppv[PPVZQBLLongShow] = e.ppv[PPVZQBLMediumShow] = e.ppv[PPVZQBLShortShow] = "0";
  e.CalcValueRanges();
  EXPECT_EQ(e.IWYMax[IWPrice], 501);
  EXPECT_EQ(e.IWYMin[IWPrice], 499);
  for (int kind : {IWAO, IWAC, IWEO, IWVolume}) {
    EXPECT_EQ(e.IWYMax[kind], 1) << kind;
    EXPECT_EQ(e.IWYMin[kind], -1) << kind;
  }
  EXPECT_EQ(e.IWYMax[IWGator], 1);
  EXPECT_EQ(e.IWYMin[IWGator], -1);

  // Lines and margin elements; the line's value at bar S itself is not taken.
  e.ppv[PPVZQBLLongShow] = e.ppv[PPVZQBLMediumShow] = "1";
  e.BLLong[10] = 900;     // at S: ignored
  e.BLLong[48] = 700.5f;  // Z + 8: in the margin of 8
  e.BLMedium[46] = 800;   // Z + 6: beyond the medium line's margin
  e.BLMedium[30] = 300.5f;
  e.AligUp[45] = 40;      // Z + 5
  e.AligDn[44] = 60;      // Z + 4: beyond the lower bar's margin
  e.AligDn[20] = 2.5f;
  e.AO[25] = -3.5f;
  e.AO[26] = 2.4f;
  e.EO[12] = 50;          // before EOStartBar
  e.EO[30] = 4;
  e.EOStartBar = 20;
  e.bars.V[33] = 5000;
  e.CalcValueRanges();
  EXPECT_EQ(e.IWYMax[IWPrice], 700);  // 700.5 halves to even
  EXPECT_EQ(e.IWYMin[IWPrice], 300);
  EXPECT_EQ(e.IWYMax[IWAO], 2);
  EXPECT_EQ(e.IWYMin[IWAO], -4);
  EXPECT_EQ(e.IWYMax[IWEO], 4);
  EXPECT_EQ(e.IWYMax[IWGator], 40);
  EXPECT_EQ(e.IWYMin[IWGator], -2);
  EXPECT_EQ(e.IWYMax[IWVolume], 5000);
  EXPECT_EQ(e.IWYMin[IWVolume], -1);
  e.ppv[PPVRightMargin] = 0;  // no margin element
  e.CalcValueRanges();
  EXPECT_EQ(e.IWYMax[IWPrice], 500);
  EXPECT_EQ(e.IWYMax[IWGator], 1);

  // The ladder of row Z: a greyed F- of -1500 lowers the bottom to 1500 when lows are higher.
  ChartEngine f;
  f.ReplaceBars(ConstantBars(60, 2000));
  f.signalTable.Redim(60);
  f.ppv[PPVZoomStart] = 10;
  f.ppv[PPVZoomEnd] = 40;
  f.ppv[PPVZQCallsShow] = 1;
  f.signalTable.at(40, kSigFMinus) = -1500;
  f.signalTable.at(40, kSigACPlus) = 2100;
  f.CalcValueRanges();
  EXPECT_EQ(f.IWYMin[IWPrice], 1500);
  EXPECT_EQ(f.IWYMax[IWPrice], 2100);
}

TEST(Reentrancy, RequestsFromPumpedEventsWaitForTheRun) {
  FreshSettings settings;
  ChartEngine e;
  const PriceSeries first = RandomBars(200, 1, 0), second = RandomBars(150, 2, 1);
  int pumps = 0;
  bool checked = false;
  auto saved = AppServices().doEvents;
  AppServices().doEvents = [&] {
    ++pumps;
    if (pumps != 1) return;
    const int32_t* row = e.signalTable.Row(1);
    EXPECT_TRUE(e.RunInProgress());
    e.ppv[PPVZoomEnd] = 150;
    e.Launch_NewZoomSelection();
    e.RecreateSignalTable();
    e.Sys_ZQ_CalcTrades();
    PriceSeries handed = second;
    e.ReplaceBars(std::move(handed));  // taken over, kept aside until the run is over
    e.ppv[PPVZoomStart] = 1;
    // Nothing happened under the run; the chart already reads the bars it handed over.
    EXPECT_EQ(e.signalTable.Row(1), row);
    EXPECT_EQ(e.bars, first);
    EXPECT_EQ(e.LatestBars(), second);
    checked = true;
  };
  RunFirstCalculation(e, Request(), first);
  AppServices().doEvents = saved;
  EXPECT_TRUE(checked);
  // Afterwards the requests ran once, on the new bars.
  EXPECT_EQ(e.bars, second);
  EXPECT_EQ(&e.LatestBars(), &e.bars);
  EXPECT_EQ(e.signalTable.Rows(), 150);
  EXPECT_EQ(e.AO.size(), 151u);
  EXPECT_EQ(e.signalTable.at(150, kSigComputed), -1);
  EXPECT_FALSE(e.RunInProgress());
  EXPECT_EQ(pumps, 2);  // runs this short pump once, at their first row
}

TEST(Reentrancy, EventsRunByTimeNotByRow) {
  FreshSettings settings;
  ChartEngine e;
  // Events that take 20 ms each: the next pump is due at once, at the next look at the clock.
  int pumps = 0;
  auto saved = AppServices().doEvents;
  AppServices().doEvents = [&] {
    ++pumps;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  };
  RunFirstCalculation(e, Request(), RandomBars(200, 1, 0));
  AppServices().doEvents = saved;
  EXPECT_GT(pumps, 3);
  EXPECT_LT(pumps, 194);  // not at every row
  // Without the fractal levels the run never pumps.
  pumps = 0;
  AppServices().doEvents = [&] { ++pumps; };
  ChartEngine quiet;
  PPV request = Request();
  Settings().SaveSetting("Indicators", PPVName(PPVZQFInc), "0");
  RunFirstCalculation(quiet, request, RandomBars(200, 1, 0));
  AppServices().doEvents = saved;
  EXPECT_EQ(pumps, 0);
}

TEST(ExtremeInputs, NoOverflowHangOrOutOfRange) {
  struct Case {
    const char* name;
    PriceSeries bars;
  };
  std::vector<Case> cases;
  cases.push_back({"two bars", RandomBars(2, 1, 0)});
  cases.push_back({"all equal", ConstantBars(300, 5000)});
  PriceSeries high = RandomBars(300, 5, 3);
  for (int32_t i = 1; i <= 300; ++i) {
    high.H[i] = INT32_MAX - (i % 7);
    high.L[i] = INT32_MAX - 100 - (i % 5);
    high.O[i] = high.C[i] = INT32_MAX - 50;
  }
  cases.push_back({"near the limit", high});
  PriceSeries low = high;
  for (int32_t i = 1; i <= 300; ++i) {
    low.H[i] = INT32_MIN + 100 + (i % 7);
    low.L[i] = INT32_MIN + (i % 5);
    low.O[i] = low.C[i] = INT32_MIN + 50;
  }
  cases.push_back({"near the lower limit", low});
  for (auto& c : cases) {
    FreshSettings settings;
    ErrorLog log;
    ChartEngine e;
    RunFirstCalculation(e, Request(1), c.bars);
    const int32_t n = c.bars.BarCount();
    for (int32_t z = n; z >= 1 && z > n - 3; --z) {
      e.ppv[PPVZoomStart] = 1;
      e.ppv[PPVZoomEnd] = z;
      e.Launch_NewZoomSelection();
    }
    // A window outside the bars is kept inside them.
    e.ppv[PPVZoomStart] = -5;
    e.ppv[PPVZoomEnd] = n + 50;
    e.Launch_NewZoomSelection();
    for (int32_t i = 1; i <= n; ++i)
      if (e.signalTable.at(i, kSigComputed) == 0) {
        for (int col = 1; col < kSignalColumns; ++col) EXPECT_EQ(e.signalTable.at(i, col), 0) << c.name;
      }
  }
  // Tick 0 from a saved value: levels at the price itself, no error.
  FreshSettings settings;
  Settings().SaveSetting("Ticksize", "TEST-TST", "0.25");
  ErrorLog log;
  ChartEngine e;
  RunFirstCalculation(e, Request(1), RandomBars(300, 6, 0));
  EXPECT_EQ(e.Ticksize, 0);
  EXPECT_TRUE(log.entries.empty());
  // No step found: levels one unit beyond the price, no overflow.
  Settings().DeleteSection("Ticksize");
  ChartEngine flat;
  RunFirstCalculation(flat, Request(1), ConstantBars(100, 5000));
  EXPECT_EQ(flat.Ticksize, kTickNotFound);
  EXPECT_TRUE(log.entries.empty());
}

}  // namespace
}  // namespace vantaro::testing
