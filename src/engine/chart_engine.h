#pragma once
// The indicator and signal engine of one chart, without any window: the chart window owns a
// ChartEngine and reads its series, signal table and value ranges for drawing.
//
// First calculation (what a new chart does, and what `vantaro-dump engine` prints):
//
//     ChartEngine engine;
//     RunFirstCalculation(engine, request, bars);
//
// copies the request and the bars, fills the indicator and display entries the engine reads
// with the defaults of a new chart (settings sections "CHTProperties" and "Indicators",
// table defaults when absent), sets the zoom window to the whole series (PPVZoomStart 1,
// PPVZoomEnd N) and runs Launch_NewZoomSelection: tick size, AO, AC, balance lines, gator,
// fractals, EO, the signal table up to bar N and the value range of every pane kind.
//
// Afterwards the chart changes PPVZoomStart / PPVZoomEnd and calls Launch_NewZoomSelection
// (or Sys_ZQ_NewZoomSelection + Sys_ZQ_CalcTradesforNewZoom), PutPPV-style changes call
// RecreateSignalTable + Sys_ZQ_CalcTrades, reloads call ReplaceBars. The signal run lets
// pending events run (DoEvents) at its first computed row and then about every 15 ms; any of
// these calls made from those events is not run inside the run: it is noted and carried out,
// once, when the run is over.
// Errors go to ReportUnexpectedError with the texts "Chart: <procedure>".
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/ppv.h"
#include "common/price_series.h"
#include "common/signal_table.h"
#include "engine/block_extremes.h"
#include "engine/indicators.h"

namespace vantaro {

// Pane kinds, the index of IWYMax / IWYMin.
enum PaneKind : int { IWDates = 0, IWPrice = 1, IWVolume = 2, IWAO = 3, IWAC = 4, IWGator = 5, IWEO = 6 };

class WalkIndex;

class ChartEngine {
 public:
  ChartEngine();
  ~ChartEngine();
  ChartEngine(const ChartEngine&) = delete;
  ChartEngine& operator=(const ChartEngine&) = delete;

  // ---- state the chart window owns (read freely; see the notes for writing) -------------
  // The series are written by the procedures below only: the value ranges of long windows
  // come from extremes kept with them.
  PPV ppv;                   // entries may be written at any time; a run reads what it needs at its start
  PriceSeries bars;          // replace through ReplaceBars while a run may be in progress
  std::vector<float> AO, AC, EO;                                   // 1..N
  std::vector<float> BLLong, BLMedium, BLShort, AligUp, AligDn;    // 1..N+8
  std::vector<int32_t> FracUp, FracDn;                             // 1..PPVZoomEnd
  std::vector<int32_t> BarColor;                                   // 1..N, written by FillBarColors only
  SignalTable signalTable;                                         // rows 1..N, columns 0..26, written by the signal run only
  int32_t Ticksize = 0;
  std::array<float, 7> IWYMax{}, IWYMin{};                         // by pane kind 1..6
  int32_t IndicatorsComputed = 0;
  int32_t ElliottBegBar = 0, ElliottEndBar = 0;
  int32_t EOStartBar = 0, EOEndBar = 0;

  int32_t BarCount() const { return bars.BarCount(); }

  // ---- the recalculations ----------------------------------------------------------------
  // Sys_ZQ_NewZoomSelection, then PPVZoomStart and PPVZoomEnd made whole (Int).
  void Launch_NewZoomSelection();
  // One-time pass when IndicatorsComputed is not -1, fractals, EO, the signal table up to
  // PPVZoomEnd when its row is uncomputed, and the value ranges.
  void Sys_ZQ_NewZoomSelection();
  // Fractals, EO, and the signal table when row PPVZoomEnd is uncomputed.
  void Sys_ZQ_CalcTradesforNewZoom();
  // One run of the signal table: bar colours, rows 7..PPVZoomEnd still uncomputed, position.
  void Sys_ZQ_CalcTrades();
  // Re-creates the signal table, all 0 (colour or inclusion switch changed, new tick size).
  void RecreateSignalTable();
  // The bar colours from the bars, AO, AC and the colour entries of `ppv`: the first step of
  // every signal run, and what the colour-scheme import runs after loading new colours. The
  // colours are kept while what they were made from stays. An overflow raises its error.
  void FillBarColors();
  // Reload: new bars; the next zoom recalculation runs the one-time pass again. The moving
  // form takes the caller's bars over (no second copy, also while a run defers them).
  void ReplaceBars(const PriceSeries& newBars);
  void ReplaceBars(PriceSeries&& newBars);
  // The bars last handed over: those waiting for the run in progress to end, else `bars`.
  const PriceSeries& LatestBars() const { return (pending_ & kPendBars) ? pendingBars_ : bars; }

  // ---- the single procedures (each traps and reports its own errors). They are the steps of
  // the recalculations above and are not deferred: call them only when no run is in progress.
  void Sys_ZQ_CalcAO();
  void Sys_ZQ_CalcAC();
  void sys_ZQ_CalcBL();
  void sys_ZQ_calcAlig();
  int32_t Sys_ZQ_GreenRed(int32_t a) const;
  void Sys_ZQ_CalcFractal();
  void Sys_ZQ_CalcEO();
  void CalcTickSize_Gen(int32_t lastBar);
  // The first step of the one-time pass: the saved tick of this security or the estimate.
  void ChooseTickSize();
  // The value range of every pane kind over the visible bars.
  void CalcValueRanges();

  // Stop levels are one tick beyond a price; a tick that is the "no step found" mark counts
  // as 1 there, so levels never overflow on it (the member keeps the mark).
  int32_t EffectiveTick() const;

  // True while a signal run is in progress (inside its event pumping).
  bool RunInProgress() const { return inRun_; }

  // The walk indexes of the signal run (kept between runs; rebuilt when the data changed).
  WalkIndex& Walks();

 private:
  friend struct SignalRunAccess;
  enum Pending : unsigned {
    kPendBars = 1, kPendTable = 2, kPendLaunch = 4, kPendZoom = 8, kPendTradesZoom = 16, kPendTrades = 32,
  };
  bool Defer(unsigned what);
  void Drain();
  void NewZoomSelectionImpl();
  void CalcTradesforNewZoomImpl();
  void CalcTradesImpl();
  void LaunchImpl();
  int32_t ZoomEnd() const;
  int32_t ZoomStart() const;

  void RedimTable();

  bool inRun_ = false;
  bool aoComplete_ = false;
  int32_t computedTo_ = 6;             // rows 7..computedTo_ computed and walked
  std::vector<int32_t> unitsAfter_;    // the position after each walked row
  int depth_ = 0;
  unsigned pending_ = 0;
  PriceSeries pendingBars_;
  uint64_t dataGeneration_ = 1;  // bumped whenever bars, AO or AC change
  uint64_t tableGeneration_ = 1;  // bumped whenever the signal table is re-created
  // What the bar colours were made from.
  struct BarColorKey {
    uint64_t generation = 0;
    int32_t bullish = 0, neutral = 0, bearish = 0, squat = 0;
    bool squatOn = false;
    bool operator==(const BarColorKey&) const = default;
  } barColorKey_;
  std::unique_ptr<WalkIndex> walks_;
  FractalMarks fractals_;          // the marks for every zoom end, of the bars of fractalsGeneration_
  uint64_t fractalsGeneration_ = 0;
  // The medians EO sums, and the window sums of its means kept by count: a new wave span
  // changes the periods, but a count kept (or one away from one kept) gives the new means
  // from one pass over the bars instead of summing every window again.
  struct EOCache {
    uint64_t mGeneration = 0;
    int32_t firstFailed = 0;     // the first median whose sum overflowed (N + 1 when none)
    std::vector<double> m;       // medians of the bars (0 where the sum overflowed)
    std::vector<float> singles;  // the medians as singles when every one is exact, else empty
    const float* Singles() const { return singles.empty() ? nullptr : singles.data(); }
  } eoCache_;
  struct WindowSumSet {
    uint64_t generation = 0, used = 0;
    int32_t count = 0, from = 1, to = 0;  // sums of `count` medians ending at bars from..to
    std::vector<float> s;                 // by bar
  };
  std::array<WindowSumSet, 4> eoSums_;
  uint64_t eoSumsClock_ = 0;
  WindowSumSet* EOSums(int32_t q, int32_t a, int32_t b, const WindowSumSet* keep);
  bool Usable(const WindowSumSet& w) const;
  int32_t eoWrittenFrom_ = 1, eoWrittenTo_ = 0;  // the elements of EO the last computation wrote
  uint64_t eoWrittenGeneration_ = 0;
  uint32_t eoWrittenK_ = 0;
  // Block extremes for long windows: of the prices (by data generation) and of the series the
  // value ranges read (by series generation, bumped by every procedure that writes them).
  uint64_t seriesGeneration_ = 1;
  struct PriceBlocks {
    uint64_t generation = 0;
    BlockExtremes<int32_t> H, L, V;
  } priceBlocks_;
  struct SeriesBlocks {
    uint64_t generation = 0;
    BlockExtremes<float> blLong, blMedium, blShort, ao, ac, aligUp, aligDn;
  } seriesBlocks_;
  const PriceBlocks& Prices();
  const SeriesBlocks& Series();

 public:
  uint64_t DataGeneration() const { return dataGeneration_; }
  uint64_t TableGeneration() const { return tableGeneration_; }
};

// Fills the entries of `ppv` that the engine reads (19, 46, 61, 75 to 77, 91 to 95, 100 to 108)
// with the defaults of a new chart: the settings store, and the table defaults when absent.
void LoadEngineDefaultProperties(PPV& ppv);

// The chart's first calculation over all bars with the default properties of a new chart.
void RunFirstCalculation(ChartEngine& engine, const PPV& request, const PriceSeries& bars);

}  // namespace vantaro
