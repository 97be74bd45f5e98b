#pragma once
// The chart window: one document window of the frame per open security. It holds the
// window-free ChartCore (property vector, bars, pane table, redraw flags and stages), the
// engine state and the date axis, implements ChartHost over its picture boxes, and carries
// the public operations other windows call, in the order of the chart's interface.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "chart/core/chart_core.h"
#include "chart/core/reload_plan.h"
#include "chart/engine_link.h"
#include "chart/tool_windows_link.h"
#include "dateaxis/date_axis.h"
#include "platform/controls.h"
#include "platform/timer.h"
#include "platform/window.h"

namespace vantaro {

class PaneRenderer;
struct PaneRenderState;
struct PaneRenderInputs;
namespace chartwin {
class ChartPrintHost;
}

// Where charts live: the frame and its status bar. The program installs the shell's frame;
// tests install a frame of their own.
struct ChartEnvironment {
  std::function<MdiForm*()> frame;
  // Panel n (from 1) of the frame's status bar.
  std::function<void(int panel, const std::string& text)> setStatusPanel;
  // "Preparing Chart for ..." in panel 1 of the Open window's status bar.
  std::function<void(const std::string& text)> setOpenWindowStatus;
  // Runs when a chart window has just been made, before its data is copied (tests turn on
  // the stage log here).
  std::function<void(class Chart&)> onCreated;
};
ChartEnvironment& ChartEnv();

class Chart : public ChartHost {
 public:
  explicit Chart(MdiForm& frame);
  ~Chart() override;
  Chart(const Chart&) = delete;
  Chart& operator=(const Chart&) = delete;

  Form& form() { return form_; }
  ChartCore& core() { return core_; }
  const ChartCore& core() const { return core_; }
  dateaxis::DateAxis& dateAxis() { return axis_; }
  // Closed (unloaded) charts wait for deletion until no handler of theirs runs.
  bool Closed() const { return closed_; }
  int UseDepth() const { return useDepth_; }

  // ---- public operations, in the order of the chart's interface ----
  void BgImg(int winRef);
  void draw_fibo();
  void Launch_UpdateBrokerWindow(int32_t x);
  std::string GetCurrentBrokerWindow();
  void Launch_UpdateDataWindow(int32_t x, float y);
  void Launch_InitDataWindow();
  // Both print at once, unless asked for while a yield lets events run (the click was handled
  // inside a drawing, this chart's or another's): then the print waits for the program's loop,
  // where the redraw it waits for can run, and false is returned. True when a page went out.
  bool Sys_PrintDLG();
  void ChartPrinterDialog();
  bool Sys_ZQ_Print();
  void Launch_InitBrokerWindow();
  std::string TitleBarString(int32_t cp) const;
  void DrawYAxis(int kind);
  int32_t InitComplete();
  void DrawChartFirstTime();
  void Launch_NewZoomSelection() override;
  void PutPPV(const PPV& tempPPV);
  void GetPPV(PPV& tempPPV) const;
  void InitChartData(const PPV& transPPV, PriceSeries trans);
  void InitChartDefaultProperties();
  void RemoveCrossHairs() override;
  void InitializeTimers();
  void ClearButtonBorder();
  void Form_Resize();
  void mnuBIWCopy_Click();
  void mnuBIWFont_Click();
  void MnuCloseAll_Click();
  void mnuPrint_Click();
  void CHTBackGround_MouseMove(int button, int shift, double x, double y);
  void DrawDates() override;
  void TimerBroker_Timer();
  int32_t Sys_ZQ_GreenRed(int32_t a) const;
  bool ChartBusy() const;
  int32_t GetChartID() const;

  // Holds the chart while a caller uses it: a closed chart is deleted only once every hold
  // and every handler of its own has ended.
  struct Use {
    explicit Use(Chart& c) : chart(c) { ++chart.useDepth_; }
    ~Use() { --chart.useDepth_; }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    Chart& chart;
  };

  // ---- the rest the window needs ----
  void Form_ResizeSameDateHeight();
  // "&Close": the active document closes unless this chart is busy.
  void MnuClose_Click();
  std::string BarStatusText(int32_t bar) const;
  // The frame's status panels, the data window and the broker window stop showing another
  // chart: once this chart is active its last visible bar stands in panel 3, panel 4 and
  // the data window are empty until the mouse moves, and the broker window shows this
  // chart's last bar; after new bars (`reloaded`) the broker window is emptied instead.
  void ShowReadOuts(bool reloaded);
  // Arms the price-file watch with the interval the last InitComplete set.
  void SyncSourceWatch();
  // Unloads without asking (the end of the program or of a test).
  void ForceUnload();
  // The date strip's fractions and layout of its last drawing.
  float DateStartFraction = 0, DateEndFraction = 0;
  int DateLayout = -1;

  // Every stage procedure run, by name, for the stage-order tests ("DrawDates",
  // "ArrangeCHTBackground", "Pane3", ...); kept only while enabled.
  bool logStages = false;
  std::vector<std::string> stageLog;

  PictureBox& InnerWindow(int index) { return *inner_.at(static_cast<size_t>(index)); }
  PictureBox& Background() { return *background_; }
  Timer& RedrawTimer() { return redrawTimer_; }

  // ---- ChartHost ----
  WindowState GetWindowState() const override;
  void SetWindowState(WindowState s) override;
  int32_t FrameWidthTwips() const override;
  int32_t WindowWidthTwips() const override;
  void SetWindowWidthTwips(int32_t w) override;
  void PlaceNormalWindow() override;
  void CloseWindow() override;
  void HideBackgroundArea() override;
  void ClearStatusPanels() override;
  void ShowBarStatus(int32_t bar) override;
  bool DateStripVisible() const override;
  void HideDateStrip() override;
  int32_t DateStripWidthPixels() const override;
  int32_t DateStripHeightPixels() const override;
  void ArrangeCHTBackground() override;
  void DrawRadarFrame() override;
  void arrangeCharts() override;
  void DrawChart3DBoarders() override;
  PaneDrawResult RedrawInnerWindows(int32_t pane) override;
  void DrawRadar() override;
  void drawRadarBox() override;
  void LoadBackgroundPicture(const std::string& path) override;
  void ClearBackgroundPicture() override;
  void CalcRadarHighLow() override;
  void UpdateTimePeriodMenu() override;
  void RecomputeSignalTable() override;

  // Radar and pane frame
 public:
  // The radar strip (Radar), its pop-up and the View menu's switch.
  void Radar_MouseDown(int button, int shift, double x, double y);
  void Radar_MouseMove(int button, int shift, double x, double y);
  void Radar_MouseUp(int button, int shift, double x, double y);
  void MnuDisplayRadarChart_Click();
  void MnuHideRadarChart_Click();
  void UpdateBarCountPanel();
  // The pane commands of the pane pop-up, the View menu and the title-bar buttons.
  void MnuHIW_Click();
  void MnuMiw_Click();
  void MnuNormalize_Click();
  void MnuAI_Click();
  void MnuFAIW_Click();
  void MNUPUChart_Click();
  // A title bar dropped on pane or title bar `target` (0: the date strip).
  void IWChangeOrder(int target, Control& source);
  // The splitter on the background area and the title bars' mouse events.
  void CHTBackGround_MouseDown(int button, int shift, double x, double y);
  void CHTBackGround_MouseUp(int button, int shift, double x, double y);
  void TitleBar_MouseMove(int index, int button, int shift, double x, double y);
  void TitleBar_MouseDown(int index, int button, int shift, double x, double y);
  PictureBox& Radar() { return *radar_; }
  // The pane renderer's state: its series form also chooses how the radar's bars are drawn.
  PaneRenderState& RenderState();
  PictureBox& TitleBar(int kind) { return *titleBars_.at(static_cast<size_t>(kind)); }
  PictureBox& SplitterLine() { return *lineX_; }
  int16_t ClickedIW = 0;        // the pane kind the minimise and maximise commands act on
  float RadarHigh = 1, RadarLow = 0;
  bool RadarDragging = false;
  float SplitterStartY = 0;

 private:
  // Hooks the title bars, the panes' drops, the splitter line and the radar's events.
  void BuildPaneFrame();
  void DrawRadarBars();
  void DrawRadarWindowBox();
  void DrawPaneFrame();
  void DrawRadarCrossHairs(double x, double y);
  struct RadarBand {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool starting = false;
  } radarBand_;                 // the radar's rubber band (the pane zoom box never runs with it)
  PictureBox* lineX_ = nullptr;  // LineX, the splitter line
  // End of radar and pane frame

 public:
  // Navigation and mouse interaction
  // -- bottom tool bars, keys and the zoom sub-menu --
  PictureBox& BTArrow(int index) { return *btArrow_.at(static_cast<size_t>(index)); }  // 1..6
  PictureBox& BTBar(int index) { return *btBar_.at(static_cast<size_t>(index)); }      // 0..6
  void BTArrow_Click(int index);
  void BTArrow_MouseDown(int index, int button, int shift, double x, double y);
  void BTArrow_MouseMove(int index, int button, int shift, double x, double y);
  void BTBar_Click(int index);
  void BTBar_MouseDown(int index, int button, int shift, double x, double y);
  void BTBar_MouseMove(int index, int button, int shift, double x, double y);
  // Hover border on button `index` of the right (TBFlag 1) or left (2) tool bar.
  void DrawButtonBorder(int32_t TBFlag, int index);
  void Form_KeyDown(int keyCode, int shift);
  void MZoomIN_Click();
  void MnuZoomOut_Click();
  void MZoomRescale_Click();
  void MnuZoomReset_Click();
  void Sys_ZQ_NewZoomSelection();
  void Sys_ZQ_CalcTradesforNewZoom();
  void PlaceNextFavoriteWindow();
  // -- cursor read-out, cross-hairs and pane gestures --
  void InnerWindow_MouseMove(int index, int button, int shift, double x, double y);
  void InnerWindow_MouseDown(int index, int button, int shift, double x, double y);
  void InnerWindow_MouseUp(int index, int button, int shift, double x, double y);
  void InnerWindow_DblClick(int index);
  void InnerWindow_LostFocus(int index);
  void Form_MouseMove(int button, int shift, double x, double y);
  // The bars last handed to the data and broker windows.
  int32_t FedDataWindowBar() const;
  float FedDataWindowValue() const;
  int32_t FedBrokerBar() const;
  // Hooks of the neighbours: reading back a frame status panel (else the frame's own status
  // bar) and showing the "Next Favorite" window at a place (modal).
  static inline std::function<std::string(int panel)> getStatusPanel;
  static inline std::function<void(Chart& chart, double left, double top, double width, double height)>
      showNextFavorite;
  int32_t CurrentBTBar = -2, CurrentBTArrow = -2, BTBarButton = 0;
  double ZoomBoxX1 = 0, ZoomBoxY1 = 0, ZoomBoxX2 = 0, ZoomBoxY2 = 0;
  bool ZoomBoxStarting = false, HorzDragging = false, VertDragging = false, DragModifier = false;
  double DragStartX = 0;
  float DragStartY = 0, DragStartFractionY = 0, DragValueSpan = 0, DragYMax = 0, DragScaleTop = 0,
        DragScaleHeight = -1;
  int32_t DragSpan = 0;
  int32_t ClickedBar = 0;
  // Status panels written by the read-out (when the frame cannot be read back).
  std::string panel3Text_, panel4Text_;
  bool panelsKnown_ = false;
  std::vector<PictureBox*> btArrow_, btBar_;
  // A zoom command from a menu needs no left press on the button before it.
  bool menuCommand_ = false;
  void RunMenuCommand(int index);
  int zoomBoxPane_ = -1;  // the pane a zoom box was pressed on
  void BuildNavigation();
  void ZoomBoxRubberBand(int index, int button, double x, double y);
  // Mouse-move drag steps; returns the pointer shape.
  int DragSteps(int index, int button, int shift, double x, double y, int pointer);
  float PaneYMax(int index) const;
  float PaneYMin(int index) const;
  void WriteStatusPanel(int panel, const std::string& text);
  void ApplyBarWindowAfterScroll(double start, double end);
  void ApplyZoom(double start, double end);
  void DrawBorderLines(PictureBox& b, OleColor topLeft, OleColor bottomRight, bool fullTop);
  void DrawCrossHairs(double x, double y);
  void DrawZoomBoxOutline(PictureBox& pane, double x1, double y1, double x2, double y2);
  void ApplyDragBarWindow(int32_t first, std::optional<int32_t> last);
  void ApplyDragValueRange(int index, float max, std::optional<float> min);
  // End of navigation and mouse interaction

 public:

  // Menus, reload, export and per-security settings
  // Windows and commands of other subsystems the chart's menus reach; each does nothing
  // harmful until the program wires it (tests record through them).
  struct MenuPorts {
    std::function<void(Chart&, int tab)> showChartProperties;        // tab -1: its own last tab
    std::function<void(Chart&, int tab)> showIndicatorProperties;    // tab -1: no tab chosen
    std::function<void(int button)> pressToolButton;                 // frame tool-bar button 3, 5, 6
    std::function<void(Chart&)> printSetup;                          // Sys_PrintDLG
    std::function<void(Chart&, const std::string& command)> paneCommand;  // "MnuHIW", "MnuMiw", ...
    std::function<void(Chart&, int index)> bottomToolButton;         // BTBar_Click
    std::function<void(const std::string& command)> brokerWindow;     // "MnuClipboard", ...
    std::function<void(Chart&)> hideRadar, toggleRadar;
    std::function<void()> confirmation;                              // the notice after saving the layout
    std::function<void()> helpOnHelp;
    // The colour-scheme dialog: fills ColorSchemeExportFile / ImportFile / Title, clears
    // the go-ahead flag on cancel and ColorSchemeWait when it closes.
    std::function<void(bool exporting)> colorSchemeDialog;
    // The price file loader of reloads (LoadFile, then SelectData on more than 2 closes).
    std::function<void(PPV& ppv, PriceSeries& bars)> reloadLoader;
    // The letter drawn on the period button BTBar(0).
    std::function<void(Chart&, const std::string& letter)> drawPeriodLetter;
    // frmNonDecimal shown modally with NonDecimalChoice; returns the choice afterwards.
    std::function<int32_t(int32_t current)> nonDecimalDialog;
  };
  static MenuPorts& Ports();
  void LoadOver(const PPV& passPPV);
  void MnuTimePeriod_Click(int index);
  void ChkSourceFileTimer_Timer();
  Timer& ChkSourceFileTimer() { return chkSourceFileTimer_; }
  void mnuFileExport_Click();
  void mnuOutAscii_Click();
  void mnuColorExport_Click();
  void mnuColorImport_Click();
  void MnuZQSetTickSize_Click();
  void MMnuSetTickSize_Click() { MnuZQSetTickSize_Click(); }
  void mnuSetLoadMultiplier_Click();
  void mnuNonDecimal_Click();
  void puNonDecimal_Click() { mnuNonDecimal_Click(); }
  void MnuZQSetBegElliottCount_Click();
  void MnuZQSetEndElliottCount_Click();
  void mnuFiboSet_Click();
  void mnuFiboClear_Click();
  // The Fibonacci prompt's part of the pane handlers: the label on a move, the point on a
  // left release (true when the release took a point and the handler ends).
  void FiboPromptMove(double x);
  bool FiboTakePoint(double x);
  // A Fibonacci point is awaited (in any chart): left presses and drags do nothing.
  static bool FiboPointAwaited();
  // The engine's tick size and wave marks as the chart sees them.
  int32_t Ticksize() const;
  int32_t ElliottBegBar() const;
  int32_t ElliottEndBar() const;
  std::string PeriodButtonLetter;
  const std::vector<int32_t>& BarColors() const;

 private:
  void BuildChartMenus();
  // Steps 2 and 4 of the bottom tool bars' commands: the focus to CHTBackGround where it can go.
  void FocusDrawingArea();
  bool ReloadCore(const reload::WindowDates& window);
  // A reload asked for while another one runs (its loader and messages let events run) is
  // queued, and the queue is worked through when the running one ends: the user's last
  // period pick wins, and no reload runs on top of another's half-replaced bars.
  struct ReloadRequest {
    enum Kind { Period, Over, Watch } kind;
    int period = 0;
    PPV pass;
  };
  void RunReloads(ReloadRequest first);
  void ApplyPeriod(int index);
  void ApplyLoadOver(const PPV& pass);
  void ApplySourceFileChange();
  bool reloading_ = false;
  std::vector<ReloadRequest> pendingReloads_;
  void RecordSourceFile();
  void PressFrameButton(int button);
  void ShowIndicatorPropertiesFromSettings();
  void SetMousePointer(int pointer);
  // End of the menus, reload, export and per-security block

 private:
  friend class ChartPaneHost;
  // A handler that holds the chart while it runs.
  std::function<void()> Guarded(std::function<void(Chart&)> body);
  // A menu command's handler: run at once, or, chosen inside a yield, later.
  std::function<void()> Command(std::function<void(Chart&)> body);
 public:
  // Runs `body` on this chart once the program is back at its outermost level, unless the
  // chart has closed by then.
  void Later(std::function<void(Chart&)> body);
 private:
  void BuildControls();
  void BuildMenus();
  void Form_Load();
  void Form_Unload();
  void Log(const std::string& stage);
  // The strip's scale: the panes' bar scale over the strip's part of them, so each bar's
  // tick lies in the pixel column of its grid line in every pane.
  struct StripScale {
    double left = 0, width = 0, effectivePixels = 0;
  };
  StripScale ComputeStripScale() const;

  MdiForm& frame_;
  Form form_;
  ChartCore core_{*this};
  chartwin::EnginePtr engine_;
  // The core keeps its bars in the engine.
  class EngineSeries final : public ChartCore::SeriesStore {
   public:
    explicit EngineSeries(ChartEngine& e) : e_(e) {}
    const PriceSeries& Bars() const override { return chartwin::LatestBars(e_); }
    void Take(PriceSeries&& fresh) override { chartwin::TakeBars(e_, std::move(fresh)); }

   private:
    ChartEngine& e_;
  } engineSeries_{*engine_};
  std::unique_ptr<PaneRenderer> renderer_;
  std::unique_ptr<class ChartPaneHost> paneHost_;
  dateaxis::DateAxis axis_;
  Picture backgroundPicture_;

  PictureBox* background_ = nullptr;               // CHTBackGround
  std::vector<PictureBox*> inner_;                 // InnerWindow(0..6)
  std::vector<PictureBox*> titleBars_;             // TitleBar(0..6)
  PictureBox* toolBarLeft_ = nullptr;              // BottomToolBarLeft
  PictureBox* toolBarRight_ = nullptr;             // BottomToolbarRight
  PictureBox* radar_ = nullptr;                    // Radar
  Timer redrawTimer_{"RedrawTimer", 0, false, "Chart"};
  Timer chkSourceFileTimer_{"ChkSourceFileTimer", 0, true, "Chart"};

  // Broker and data windows: this chart as they read it, with its TimerBroker and TimerData.
  std::unique_ptr<chartwin::ToolWindowsLink> toolWindows_ =
      std::make_unique<chartwin::ToolWindowsLink>(chartwin::ToolWindowSources{
          &core_.ppv, &chartwin::EngineBars(*engine_), &core_.MouseIW, engine_.get(), [this] { return core_.IsMinimised(); },
          [this](int32_t a) { return Sys_ZQ_GreenRed(a); }});
  // End of broker and data windows.

  bool closed_ = false;
  bool loaded_ = false;
  const uint64_t number_;  // unique in the program's run, never reused
  bool forcing_ = false;
  int useDepth_ = 0;

  // ---- Printing ----
 public:
  // The pane renderer's view of the chart: what the panes are drawn from and the page printed from.
  PaneRenderInputs RenderInputs() const;

 private:
  // What the print command uses of this window; made at the first print.
  chartwin::ChartPrintHost& PrintHost();
  // Runs a print now, or (asked for inside a yield) Later, then telling where a PDF page went
  // when asked to.
  bool PrintNowOrLater(std::function<bool()> print, bool tellWhereLater);
  std::unique_ptr<chartwin::ChartPrintHost> printHost_;
};

}  // namespace vantaro
