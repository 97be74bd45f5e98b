#pragma once
// The Open window's "&Print" and "&Summary" runs over the highlighted rows, without a window:
// each highlighted row is opened as a chart, printed or asked for its broker instructions,
// and closed again; the summary joins the instructions into "brokertext.rtf".
#include <cstdint>
#include <string>

#include "common/price_series.h"
#include "selection/grid_model.h"
#include "selection/load_request.h"

namespace vantaro {

// What a run needs of the windows around it. The chart operations act on the row's chart,
// the one the row's opening made, and throw VbError when they fail (error 91 when there is
// none).
class BatchRunHooks {
 public:
  virtual ~BatchRunHooks() = default;
  // LoadCurrentFile of a row (it reports its own failures). True when the opening made a
  // chart that is still open: the row's chart.
  virtual bool LoadRow(const GridRow& row, PPV& request, PriceSeries& series) = 0;
  // The printer set-up dialog, then the page when it was confirmed; the page at once. Each is
  // true only when its page went out.
  virtual bool Sys_PrintDLG() = 0;
  virtual bool Sys_ZQ_Print() = 0;
  virtual void Launch_InitBrokerWindow() = 0;
  virtual void GetCurrentBrokerWindow() = 0;
  // Closes the row's chart and lets events run until it has gone (a chart that is still
  // drawing closes itself once idle), so that no chart of the run is left open.
  virtual void CloseRowChart() = 0;
  // The frame's active chart, for the summary's closing of every chart before it starts.
  virtual bool HasActiveChart() = 0;
  virtual void CloseActiveChart() = 0;
  // The locked controls disabled (pointer 13) or enabled again (pointer 0).
  virtual void SetLocked(bool /*locked*/) {}
  // The current cell moves to column S of a row (the grid shows the row's cell).
  virtual void ShowSelectionCell(int /*row*/) {}
  virtual void FocusExitButton() {}
  virtual void SetFramePointer(int /*pointer*/) {}

  // The broker-instructions window.
  virtual void BrokerSaveFile(const std::string& path) = 0;
  virtual void BrokerLoadFile(const std::string& path) = 0;
  virtual std::string BrokerText() = 0;
  virtual bool BrokerUseColor() = 0;
  virtual void ColorBrokerText(int32_t progLimit, const std::string& mesStr, const std::string& phrase,
                               int32_t color) = 0;
  virtual void BrokerSelectStart() = 0;  // selection at 0, length 0
  virtual void BrokerSetVisible(bool on) = 0;
  virtual void BrokerSetCaption(const std::string& caption) = 0;
  virtual void BrokerSetFocus() = 0;
  virtual void SetBrokerWindowOpen(bool on) = 0;

  // The Open window.
  virtual void SaveLoadOptions() {}
  virtual void HideOpenWindow() {}
  virtual void CloseOpenWindow() {}
  virtual void ShowOpenWindow() {}
};

inline constexpr const char* kCombinedBrokerCaption = "Combined Suggested Broker Instructions";
// How often one step is run again after an unexpected error before the run gives up.
inline constexpr int kBatchStepAttempts = 3;
// Rounds of closing the active chart before the summary stops waiting for busy charts.
inline constexpr int kCloseAllRounds = 2000;

struct BatchRunResult {
  bool started = false;  // the date check passed and no search was running
  int done = 0;          // rows printed / merged: the number in the closing message
};

// BtnExtra1_Click: opens, prints (the first with the set-up dialog) and closes each
// highlighted row; shows the closing message. The Open window stays open.
BatchRunResult RunBatchPrint(GridModel& grid, const LoadOptions& options, bool searchRunning, BatchRunHooks& hooks);

// BtnExtra2_Click: closes every chart, then opens each highlighted row, writes its last
// bar's instructions into the broker window and joins them in the program folder's
// "brokertext.rtf" (newest first), shows the combined text and the closing message, and
// closes the Open window unless the last load failed.
BatchRunResult RunSummary(GridModel& grid, const LoadOptions& options, bool searchRunning, BatchRunHooks& hooks);

// The closing messages.
struct BatchMessage {
  std::string text, title;
};
BatchMessage PrintRunMessage(int done);
BatchMessage SummaryRunMessage(int done);

// The summary's phrase colours: "Indicators" "PPVZQHits..Col" with its own defaults, rows 13
// and 14 fixed; `index` 0..13 in the order of kBrokerPhrases.
int32_t SummaryPhraseColor(int index);

}  // namespace vantaro
