#pragma once
// The window-free part of one chart window: its copy of the property vector, its bars,
// the pane table, the redraw flags and the staged redraw, and the lifecycle steps from
// creation to unload. The Qt window forwards its events here and implements ChartHost.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "chart/core/chart_host.h"
#include "chart/core/chart_properties.h"
#include "common/ppv.h"
#include "common/price_series.h"
#include "layout/core/pane_table.h"

namespace vantaro {

// What one tick of the redraw timer did.
enum class RedrawStage {
  NotRun,      // timer off, minimised, no pane layout yet, or inside another tick
  DateStrip,
  Background,
  RadarFrame,
  Arrange,
  Borders,
  Pane,        // LastPane() tells which
  Radar,
  RadarBox,
  Idle,
  Close,       // idle with a deferred close: the window was asked to close
};
const char* RedrawStageName(RedrawStage stage);

inline constexpr int32_t kRedrawIntervalMs = 40;
inline constexpr int32_t kSourceWatchIntervalMs = 30000;

class ChartCore {
 public:
  explicit ChartCore(ChartHost& host);
  ~ChartCore();
  ChartCore(const ChartCore&) = delete;
  ChartCore& operator=(const ChartCore&) = delete;

  // ---- lifecycle, in the order of creation ----
  // Once, when the window is first used: the date strip's flag slots, OpenChartCount + 1.
  void Form_Load();
  // Copies the request, keeps the bars (moved in when the caller gives them up), sets the visible bars and the chart number, reads the
  // defaults and runs the first calculation. Errors: "Chart: InitChartData".
  void InitChartData(const PPV& transPPV, PriceSeries trans);
  // Entry 46, the value ranges, every keyed default, the background picture.
  void InitChartDefaultProperties();
  // Window state from "Windowstate", the pane layout, the background picture, the first
  // resize and the radar box request.
  void DrawChartFirstTime();
  // Flags the first drawing and starts the redraw timer (40 ms).
  void InitializeTimers();
  // Lets events run, measures the price file and arms the price-file watch; -1 once the
  // first drawing has finished, else 0. A price file that cannot be measured raises error
  // 53 and leaves the watch unarmed.
  int32_t InitComplete();
  // InitComplete without letting events run first (steps 2 to 5).
  int32_t CheckFirstDrawing();
  int32_t GetChartID() const;
  // Lays out again and redraws (flags only), then lets pending events run unless asked not to
  // (the window's own resize event). Errors: "Chart: Form_Resize".
  void Form_Resize(bool letEventsRun = true);
  // The same for scrolling: the date strip is drawn at once; only a changed strip height
  // redoes the layout, otherwise only the panes and the radar strip are flagged.
  void Form_ResizeSameDateHeight();
  // True: cancel the close (the chart is busy); the close is carried out when idle.
  bool Form_QueryUnload();
  // Stops drawing, saves the window state unless minimised, OpenChartCount - 1 (once).
  void Form_Unload();

  // ---- property vector ----
  void GetPPV(PPV& out) const;
  // Takes entries 18..120 back (entry 46 stays the chart's own), has the engine recompute
  // the signal table when a bar colour or inclusion switch changed, reloads the background
  // picture and lays out again. Returns the decision taken.
  PutPPVDecision PutPPV(const PPV& incoming);
  // Loads or clears the background picture by entries 48 and 49.
  void ApplyBackgroundPicture();
  // "&Save Layout as Default". Errors: "Chart: saveCHTProperties".
  void saveCHTProperties();

  // ---- pane layout ----
  void OpenDefaultInnerWindows();
  int32_t InnerWindowCount() const;  // n, entry 46

  // ---- staged redraw ----
  // `RedrawTimer_Timer`: one pending stage, the most urgent first.
  RedrawStage Tick();
  int32_t LastPane() const { return lastPane_; }
  bool ChartBusy() const;
  bool IsMinimised() const;
  void InnerWindow_Paint(int32_t index);
  void CHTBackGround_Paint();
  void Radar_Paint();
  // The window's own DrawDates calls this when it completes.
  void DateStripDrawn();
  // Sets IWRedraw(1..n).
  void FlagAllPanes();
  bool RedrawTimerEnabled() const { return timerEnabled_ && timerInterval_ > 0; }
  // Whether the next ticks of the redraw timer can draw: not while a stage of its own is
  // under way (these events run inside it) nor while the timer is off.
  bool DrawingCanGoOn() const { return !inTick_ && !redrawHeld_ && RedrawTimerEnabled(); }
  // A stage of the redraw timer is running (these events run inside it): a pane being drawn
  // has its flags taken off meanwhile.
  bool StageUnderWay() const { return inTick_; }
  int32_t RedrawTimerInterval() const { return timerInterval_; }
  void SetRedrawTimerEnabled(bool on) { timerEnabled_ = on; }
  // A reload holds the drawing while it replaces the series and recalculates: those let events
  // run, and a resize or scroll among them restarts the timer, whose stage would draw the half
  // made state.
  void SetRedrawHeld(bool held) { redrawHeld_ = held; }
  int32_t SourceWatchInterval() const { return sourceWatchInterval_; }

  // ---- state the rest of the chart window shares ----
  PPV ppv;
  // The bars, replaced through InitChartData and ReplaceSeries only. A chart window keeps
  // them in its engine (UseSeriesStore), so the chart and its engine read one copy.
  const PriceSeries& Series() const { return store_ ? store_->Bars() : own_; }
  int32_t BarCount() const { return Series().BarCount(); }
  // The bars of a reload, moved to where the bars are kept.
  void ReplaceSeries(PriceSeries fresh) {
    if (store_) {
      store_->Take(std::move(fresh));
    } else {
      own_ = std::move(fresh);
    }
    ++seriesGeneration_;
  }
  uint64_t SeriesGeneration() const { return seriesGeneration_; }
  // Where the bars are kept when not in the core itself; set once, before the bars arrive.
  class SeriesStore {
   public:
    virtual ~SeriesStore() = default;
    virtual const PriceSeries& Bars() const = 0;
    virtual void Take(PriceSeries&& fresh) = 0;
  };
  void UseSeriesStore(SeriesStore* store) { store_ = store; }
  PaneTable panes;
  std::vector<float> IWYMax{0.0f}, IWYMin{0.0f};   // 1..n
  int32_t SourceFileLength = 0;
  double SourceFileDate = 0;

  // Redraw flags; the pane arrays are indexed 0 (date strip) to the number of pane slots.
  std::vector<bool> IWRepaint{false}, IWRedraw{false};
  bool AbortDrawing = false;
  bool RedrawBackground = false;
  bool RedrawRadarFrame = false;
  bool RedrawArrange = false;
  bool RedrawBorders = false;
  bool RedrawRadar = false;
  bool RedrawRadarBox = false;
  bool CloseRequested = false;
  int32_t LineWidthLevel = 1;
  std::vector<std::array<float, 4>> IWCrossHair{std::array<float, 4>{}};
  int32_t MouseIW = 0;

 private:
  RedrawStage RunOneStage(bool& close);
  // Runs a stage procedure; an error is reported once per procedure (and pane) and error
  // number until that procedure next succeeds. Returns false when it failed.
  bool RunStage(const char* where, const std::function<void()>& body, int32_t pane = 0);
  void ReportOnce(const char* where, int number, const std::string& description, int32_t pane = 0);
  void GrowPaneFlags(int32_t slots);

  ChartHost& host_;
  bool timerEnabled_ = false;
  int32_t timerInterval_ = 0;
  int32_t sourceWatchInterval_ = 0;
  bool inTick_ = false;
  bool redrawHeld_ = false;
  bool loaded_ = false;
  bool unloaded_ = false;
  int32_t lastPane_ = 0;
  uint64_t seriesGeneration_ = 0;
  PriceSeries own_;
  SeriesStore* store_ = nullptr;
  std::map<std::pair<std::string, int32_t>, int> latchedErrors_;
};

// `Globals.CreateNewChart`'s wait: calls InitComplete until the first drawing has
// finished. `chart` gives the chart while its window exists and nullptr once it has been
// closed, so the wait never touches a deleted window; it also ends when the chart is
// minimised (no stage runs then; the chart finishes drawing when restored) and, silently,
// when InitComplete fails.
void WaitForFirstDrawing(const std::function<ChartCore*()>& chart);

}  // namespace vantaro
