#pragma once
// The chart window: one document window of the frame per open security. It holds the
// window-free ChartCore (property vector, bars, pane table, redraw flags and stages), the
// engine state and the date axis, implements ChartHost over its picture boxes, and carries
// the public operations other windows call, in the order of the chart's interface.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "chart/core/chart_core.h"
#include "chart/core/reload_plan.h"
#include "chart/engine_link.h"
#include "dateaxis/date_axis.h"
#include "platform/controls.h"
#include "platform/timer.h"
#include "platform/window.h"

namespace vantaro {

class PaneRenderer;

// Where charts live: the frame and its status bar. The program installs the shell's frame;
// tests install a frame of their own.
struct ChartEnvironment {
  std::function<MdiForm*()> frame;
  // Panel n (from 1) of the frame's status bar.
  std::function<void(int panel, const std::string& text)> setStatusPanel;
  // "Preparing Chart for ..." in panel 1 of the Open window's status bar.
  std::function<void(const std::string& text)> setOpenWindowStatus;
  std::string iconPath;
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
  void GetCurrentBrokerWindow();
  void Launch_UpdateDataWindow(int32_t x, float y);
  void Launch_InitDataWindow();
  void Sys_PrintDLG();
  void ChartPrinterDialog();
  void Sys_ZQ_Print();
  void Launch_InitBrokerWindow();
  std::string TitleBarString(int32_t cp) const;
  void DrawYAxis(int kind);
  int32_t InitComplete();
  void DrawChartFirstTime();
  void Launch_NewZoomSelection() override;
  void PutPPV(const PPV& tempPPV);
  void GetPPV(PPV& tempPPV) const;
  void InitChartData(const PPV& transPPV, const PriceSeries& trans);
  void InitChartDefaultProperties();
  void RemoveCrossHairs() override;
  void DrawButtonBorder(int index);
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
  // Pane 0 stores `bars` (a list with its count in element 0) as the grid list; panes 1..6
  // draw the stored list as dotted lines across the pane's scale.
  void DrawVerticalGrid(int32_t iwNumber, std::span<const int32_t> bars = {});
  int32_t Sys_ZQ_GreenRed(int32_t a) const;
  void Sys_ZQ_Printer_Calls();
  bool ChartBusy() const;
  void LoadOver();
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
  void CalcRadarHighLow() override {}
  void UpdateTimePeriodMenu() override;
  void RecomputeSignalTable() override;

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
  // The pane and bar of the last right click, set before "PUchart" opens.
  int32_t ClickedIW = 0, ClickedBar = 0;
  // The engine's tick size and wave marks as the chart sees them.
  int32_t Ticksize() const;
  int32_t ElliottBegBar() const;
  int32_t ElliottEndBar() const;
  std::string PeriodButtonLetter;
  const std::vector<int32_t>& BarColors() const;

 private:
  void BuildChartMenus();
  bool ReloadCore(const reload::WindowDates& window);
  void RecordSourceFile();
  void PressFrameButton(int button);
  void ShowIndicatorPropertiesFromSettings();
  void SetMousePointer(int pointer);
  // End of the menus, reload, export and per-security block

 private:
  friend class ChartPaneHost;
  // A handler that holds the chart while it runs.
  std::function<void()> Guarded(std::function<void(Chart&)> body);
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
  Timer redrawTimer_{"RedrawTimer", 0, false};
  Timer timerBroker_{"TimerBroker", 0, false};
  Timer timerData_{"TimerData", 0, false};
  Timer chkSourceFileTimer_{"ChkSourceFileTimer", 0, true};

  int32_t brokerBar_ = 0, lastBrokerCall_ = -1;
  int32_t dataWindowBar_ = 0;
  float dataWindowValue_ = 0;
  bool closed_ = false;
  bool loaded_ = false;
  bool forcing_ = false;
  int useDepth_ = 0;
};

}  // namespace vantaro
