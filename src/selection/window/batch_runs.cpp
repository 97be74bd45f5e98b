// The batch runs over the Open window: its grid, locked controls and exit button, the
// frame's active chart and the broker-instructions window.
#include "selection/window/batch_runs.h"

#include "chart/chart_registry.h"
#include "chart/chart_window.h"
#include "common/services.h"
#include "common/vb_error.h"
#include "data/load_routines.h"
#include "engine/broker/broker_window.h"
#include "engine/broker/tool_window_host.h"
#include "platform/more_controls.h"
#include "selection/batch_run.h"
#include "selection/window/load_window.h"

namespace vantaro {

BatchRunLinks& BatchRunNeighbours() {
  static BatchRunLinks links;
  return links;
}

namespace {

constexpr int kArrowHourglass = 13;

Chart& Active() {
  Chart* c = ActiveChart();
  if (!c) throw VbError(91);
  return *c;
}

// A chart operation by name on the active chart, held while it runs.
template <class F>
void OnActive(const std::function<void()>& link, F f) {
  if (link) {
    link();
    return;
  }
  Chart& c = Active();
  Chart::Use hold(c);
  f(c);
}

}  // namespace

class BatchRunWindow : public BatchRunHooks {
 public:
  explicit BatchRunWindow(LoadWindow& w) : w_(w) {}

  void LoadRow(const GridRow& row, PPV& request, PriceSeries& series) override {
    w_.LoadCurrentFile(row, request, series);
  }
  const void* ActiveChart() override {
    auto& n = BatchRunNeighbours();
    return n.activeChart ? n.activeChart() : vantaro::ActiveChart();
  }
  void Sys_PrintDLG() override { OnActive(BatchRunNeighbours().sysPrintDLG, [](Chart& c) { c.Sys_PrintDLG(); }); }
  void Sys_ZQ_Print() override { OnActive(BatchRunNeighbours().sysZQPrint, [](Chart& c) { c.Sys_ZQ_Print(); }); }
  void Launch_InitBrokerWindow() override {
    OnActive(BatchRunNeighbours().launchInitBrokerWindow, [](Chart& c) { c.Launch_InitBrokerWindow(); });
  }
  void GetCurrentBrokerWindow() override {
    OnActive(BatchRunNeighbours().getCurrentBrokerWindow, [](Chart& c) { c.GetCurrentBrokerWindow(); });
  }
  void CloseActiveChart() override {
    auto& link = BatchRunNeighbours().closeActiveChart;
    if (link) {
      link();
      return;
    }
    Active().form().Unload(vbFormCode);
  }
  void SetLocked(bool locked) override {
    w_.SetInputsEnabled(!locked);
    w_.SetPointer(locked ? kArrowHourglass : vbDefault);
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

 private:
  LoadWindow& w_;
  bool closed_ = false;
};

void LoadWindow_BtnExtra1_Click() { BatchRunWindow::Press(false); }
void LoadWindow_BtnExtra2_Click() { BatchRunWindow::Press(true); }

void InstallBatchRuns() {
  LoadWindowNeighbours().printHighlighted = [] { LoadWindow_BtnExtra1_Click(); };
  LoadWindowNeighbours().summaryHighlighted = [] { LoadWindow_BtnExtra2_Click(); };
}

}  // namespace vantaro
