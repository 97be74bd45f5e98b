// The batch runs over the Open window: its grid, locked controls and exit button, the
// frame's active chart and the broker-instructions window.
#include "selection/window/batch_runs.h"

#include <memory>

#include "chart/chart_registry.h"
#include "chart/chart_window.h"
#include "common/services.h"
#include "common/vb_error.h"
#include "data/load_routines.h"
#include "engine/broker/broker_window.h"
#include "engine/broker/tool_window_host.h"
#include "platform/handler_trap.h"
#include "platform/more_controls.h"
#include "shell/core/shell_globals.h"
#include "selection/batch_run.h"
#include "selection/window/load_window.h"

namespace vantaro {

namespace {

constexpr int kArrowHourglass = 13;
// Rounds of letting events run while a closed chart finishes its drawing and goes.
constexpr int kCloseRounds = 20000;

}  // namespace

class BatchRunWindow : public BatchRunHooks {
 public:
  explicit BatchRunWindow(LoadWindow& w) : w_(w) {}

  bool LoadRow(const GridRow& row, PPV& request, PriceSeries& series) override {
    Release();
    Chart* made = w_.LoadCurrentFile(row, request, series);
    if (made == nullptr || !IsOpenChart(made)) return false;
    // Held until it is closed: the runs let events run, and a held chart is never deleted
    // under them (its address could otherwise come back as the next row's chart).
    chart_ = made;
    hold_ = std::make_unique<Chart::Use>(*made);
    return true;
  }
  bool Sys_PrintDLG() override { return RowChart().Sys_PrintDLG(); }
  bool Sys_ZQ_Print() override { return RowChart().Sys_ZQ_Print(); }
  void Launch_InitBrokerWindow() override { RowChart().Launch_InitBrokerWindow(); }
  void GetCurrentBrokerWindow() override { RowChart().GetCurrentBrokerWindow(); }
  void CloseRowChart() override {
    if (chart_ == nullptr) return;
    // A chart still drawing refuses and closes itself once idle; it is asked again meanwhile.
    for (int round = 0; round < kCloseRounds && !chart_->Closed(); ++round) {
      chart_->CloseWindow();
      if (chart_->Closed()) break;
      WaitForEvents();
    }
    if (!chart_->Closed()) chart_->ForceUnload();
    Release();
    // Run from its button's click, the run is at the program's outermost level between rows:
    // the closed chart's window goes now, so a long run keeps no more than one.
    ReapClosedCharts();
  }
  bool HasActiveChart() override { return vantaro::ActiveChart() != nullptr; }
  void CloseActiveChart() override {
    Chart* c = vantaro::ActiveChart();
    if (!c) throw VbError(91);
    c->CloseWindow();
  }
  void SetLocked(bool locked) override {
    w_.SetInputsEnabled(!locked);
    w_.SetPointer(locked ? kArrowHourglass : vbDefault);
    // The window usable again prepares no chart: the last row's " Preparing Chart for " goes.
    if (!locked) w_.SetStatusPanel(1, "");
  }
  void ShowSelectionCell(int row) override {
    if (row < 1 || row >= w_.grid_->Rows() || row > w_.model_.RowCount()) return;
    w_.grid_->SetRow(row);
    w_.grid_->SetCol(kColS);
    w_.grid_->SetTextMatrix(row, kColS, w_.model_.Row(row)[kColS]);
  }
  void FocusExitButton() override {
    try {
      w_.btnExit_->SetFocus();
    } catch (const VbError&) {
    }
  }
  void SetFramePointer(int pointer) override {
    if (MdiForm* f = ChartEnv().frame ? ChartEnv().frame() : nullptr) f->SetMousePointer(pointer);
  }

  void BrokerSaveFile(const std::string& path) override { BrokerWindow::Get().SaveFile(path); }
  void BrokerLoadFile(const std::string& path) override { BrokerWindow::Get().LoadFile(path); }
  std::string BrokerText() override { return BrokerWindow::Get().Text(); }
  bool BrokerUseColor() override { return BrokerWindow::Get().UseColor(); }
  void ColorBrokerText(int32_t progLimit, const std::string& mesStr, const std::string& phrase,
                       int32_t color) override {
    BrokerWindow::Get().ColorBrokerText(progLimit, mesStr, phrase, color);
  }
  void BrokerSelectStart() override {
    RichTextBox& box = BrokerWindow::Get().BrokerText();
    box.SetSelStart(0);
    box.SetSelLength(0);
  }
  void BrokerSetVisible(bool on) override { BrokerWindow::Get().SetVisible(on); }
  void BrokerSetCaption(const std::string& caption) override { BrokerWindow::Get().SetCaption(caption); }
  void BrokerSetFocus() override { BrokerWindow::Get().SetFocus(); }
  void SetBrokerWindowOpen(bool on) override { SetBrokerWindowOpenFlag(on); }

  void SaveLoadOptions() override { w_.SaveLoadOptions(); }
  void HideOpenWindow() override { w_.form().Hide(); }
  void CloseOpenWindow() override {
    closed_ = true;
    w_.CloseWindow();
  }
  void ShowOpenWindow() override { w_.form().Show(false); }

  // One run with the window's re-entry guard and its exit button: "&Done" pressed meanwhile
  // stops the run after the row it is on and closes the window when the run has returned.
  static void Press(bool summary) {
    // Pressed while a yield lets events run (a chart drawing below it), the run would hold
    // that drawing half done, and its prints would wait for redraws that cannot run: it starts
    // once the program is back in its own loop.
    if (YieldDepth() > 0) {
      RunAtOutermostLevel([summary] { Press(summary); });
      return;
    }
    LoadWindow* w = LoadWindow::IfCreated();
    if (!w || !w->Shown() || w->openRunning_) return;
    w->openRunning_ = true;
    w->exit_.BatchStarted();
    BatchRunWindow hooks(*w);
    try {
      const bool searchRunning = LoadRoutines::Search.running == 1;
      if (summary) RunSummary(w->model_, w->Options(), searchRunning, hooks);
      else RunBatchPrint(w->model_, w->Options(), searchRunning, hooks);
    } catch (const VbError& e) {
      ReportUnexpectedError("LoadWindow: BatchRun", e.number());
    }
    w->openRunning_ = false;
    const bool closeAsked = w->exit_.RunFinished();
    w->exit_.Reset();
    w->ApplyExitButton();
    if (closeAsked && !hooks.closed_ && w->Shown()) w->CloseWindow();
  }

  ~BatchRunWindow() override { Release(); }

 private:
  Chart& RowChart() {
    if (chart_ == nullptr || chart_->Closed()) throw VbError(91);
    return *chart_;
  }
  void Release() {
    hold_.reset();
    chart_ = nullptr;
  }

  LoadWindow& w_;
  bool closed_ = false;
  Chart* chart_ = nullptr;
  std::unique_ptr<Chart::Use> hold_;
};

void LoadWindow_BtnExtra1_Click() { BatchRunWindow::Press(false); }
void LoadWindow_BtnExtra2_Click() { BatchRunWindow::Press(true); }

void InstallBatchRuns() {
  LoadWindowNeighbours().printHighlighted = [] { LoadWindow_BtnExtra1_Click(); };
  LoadWindowNeighbours().summaryHighlighted = [] { LoadWindow_BtnExtra2_Click(); };
}

}  // namespace vantaro
