#include "selection/batch_run.h"

#include <exception>

#include "common/app_folder.h"
#include "common/files.h"
#include "common/rtf.h"
#include "common/services.h"
#include "common/settings.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "data/load_routines.h"
#include "engine/broker/broker_format.h"

namespace vantaro {

namespace {

constexpr const char* kPrintWhere = "LoadWindow: BtnExtra1_Click";
constexpr const char* kSummaryWhere = "LoadWindow: BtnExtra2_Click";
constexpr int kHourglass = 11;

// Runs a step; an unexpected error is reported and the step runs again, a bounded number of
// times. False when every attempt failed: the run then gives up.
template <class F>
bool Step(const char* where, BatchRunHooks& hooks, bool framePointer, F&& f) {
  for (int attempt = 1; attempt <= kBatchStepAttempts; ++attempt) {
    try {
      f();
      return true;
    } catch (...) {
      const int n = CurrentError().number;
      if (framePointer) hooks.SetFramePointer(0);
      ReportUnexpectedError(where, n);
      hooks.SetLocked(false);  // the grid is enabled again before the step is retried
      hooks.SetLocked(true);
    }
  }
  return false;
}

// The walk of a batch run over the rows listed when it started: each row's step lets events
// run, shows the row and, while the row is still listed, runs `row(r, stop)`; setting stop
// ends the walk after the row, as does a step that keeps failing.
template <class Row>
void WalkRows(GridModel& grid, const char* where, BatchRunHooks& hooks, bool framePointer, Row&& row) {
  const int rows = grid.RowCount();
  for (int r = 1; r <= rows; ++r) {
    bool stop = false;
    const bool ok = Step(where, hooks, framePointer, [&] {
      DoEvents();
      hooks.ShowSelectionCell(r);
      if (r > grid.RowCount()) return;
      row(r, stop);
    });
    if (!ok || stop) break;
  }
}

// A chart operation whose failure the run ignores or counts itself.
template <class F>
bool Try(F&& f) {
  try {
    f();
    return true;
  } catch (const VbError&) {
    return false;
  } catch (const std::exception&) {
    return false;
  }
}

std::string CountText(int done, const char* one, const char* many) {
  if (done == 1) return one;
  return "The " + std::to_string(done) + many;
}

}  // namespace

BatchMessage PrintRunMessage(int done) {
  if (done == 0) return {"No securites were printed.", "Print Warning"};
  return {CountText(done, "The selected security has been printed.", " selected securites have been printed."),
          "Printing Complete"};
}

BatchMessage SummaryRunMessage(int done) {
  if (done == 0) return {"No securites were found.", "Summary Warning"};
  return {CountText(done, "The selected security has been processed.", " selected securites have been processed."),
          "Summary Complete"};
}

int32_t SummaryPhraseColor(int index) {
  if (index == 12) return 65280;
  if (index == 13) return 255;
  if (index < 0 || index > 13) return 0;
  struct Key {
    const char* name;
    int32_t fallback;
  };
  static const Key kKeys[] = {{"PPVZQHitsLEntryCol", 2410753},
                              {"PPVZQHitsLExitCol", 2410753},
                              {"PPVZQHitsSEntryCol", 255},
                              {"PPVZQHitsSExitCol", 255}};
  const Key& k = kKeys[static_cast<int>(kBrokerPhrases[index].which)];
  const std::string text = Settings().GetSetting("Indicators", k.name, std::to_string(k.fallback));
  try {
    return CLng(ValOrZero(text));
  } catch (const VbError&) {
    return k.fallback;  // a number beyond the colour range keeps the default
  }
}

BatchRunResult RunBatchPrint(GridModel& grid, const LoadOptions& options, bool searchRunning, BatchRunHooks& hooks) {
  BatchRunResult result;
  if (!CheckLoadDateRange(options)) return result;
  LoadRoutines::LoadAbort = false;
  PriceSeries series;
  series.Resize(1);
  LoadRoutines::LoadAbort = false;
  if (searchRunning) return result;
  result.started = true;
  hooks.SetLocked(true);
  bool firstPrintDone = false;
  PPV request;
  WalkRows(grid, kPrintWhere, hooks, false, [&](int row, bool& stop) {
    if (grid.TakeSelection(row)) {
      hooks.ShowSelectionCell(row);
      // Only a chart this opening made is printed and closed; a failed load leaves others be.
      // The row is copied: the load lets events run, and the grid may be listed anew.
      const GridRow picked = grid.Row(row);
      if (hooks.LoadRow(picked, request, series)) {
        // Only a page that went out counts: a cancelled set-up dialog, a page that failed (the
        // print reported it) or a chart closed before its page are not printed. After the
        // first dialog the rows print at once as before.
        bool printed = false;
        const bool ran = firstPrintDone ? Try([&] { printed = hooks.Sys_ZQ_Print(); })
                                        : Try([&] { printed = hooks.Sys_PrintDLG(); });
        if (ran) firstPrintDone = true;
        if (printed) ++result.done;
        Try([&] { hooks.CloseRowChart(); });
      }
      if (LoadRoutines::LoadAbort) stop = true;
    }
    hooks.FocusExitButton();
  });
  hooks.SetLocked(false);
  const BatchMessage m = PrintRunMessage(result.done);
  MsgBox(m.text, vbOKOnly, m.title);
  return result;
}

namespace {

// Merges the broker box into the combined file; the first row's document starts it. A file
// that cannot be written (the folder read-only or full, a folder in its place) is told once in
// plain words and false is returned: the run stops, as every later row would fail alike.
bool SaveRowText(BatchRunHooks& hooks, int done) {
  const std::string combined = JoinPath(AppPath(), kBrokerTextFile);
  const std::string added = JoinPath(AppPath(), kBrokerText2File);
  const std::string& target = done == 0 ? combined : added;
  std::string failed;
  try {
    hooks.BrokerSaveFile(target);
  } catch (const VbError&) {
    failed = target;
  }
  std::string error;
  if (failed.empty() && done != 0 && !MergeRtfFiles(combined, added, error)) failed = combined;
  if (failed.empty()) return true;
  MsgBox(SaveFailedText("The combined broker instructions could not be saved", failed), vbOKOnly | vbExclamation,
         "Warning:");
  return false;
}

}  // namespace

BatchRunResult RunSummary(GridModel& grid, const LoadOptions& options, bool searchRunning, BatchRunHooks& hooks) {
  BatchRunResult result;
  if (!CheckLoadDateRange(options)) return result;
  LoadRoutines::LoadAbort = false;
  // Every chart is closed first; a busy chart closes itself when idle and is asked again.
  for (int round = 0; round < kCloseAllRounds && hooks.HasActiveChart(); ++round) {
    Try([&] { hooks.CloseActiveChart(); });
    WaitForEvents();
  }
  PriceSeries series;
  series.Resize(1);
  LoadRoutines::LoadAbort = false;
  if (searchRunning) return result;
  result.started = true;
  hooks.SetLocked(true);
  hooks.SetBrokerWindowOpen(true);
  bool brokerOpened = false;
  bool saveFailed = false;  // told already: no "No securites were found." after it
  Try([&] { hooks.BrokerSetVisible(false); });
  PPV request;
  WalkRows(grid, kSummaryWhere, hooks, true, [&](int row, bool& stop) {
    if (grid.TakeSelection(row)) {
      hooks.ShowSelectionCell(row);
      const GridRow picked = grid.Row(row);  // a copy, as in the print run
      if (hooks.LoadRow(picked, request, series)) {
        bool ready = true;
        if (!brokerOpened) {
          ready = Try([&] { hooks.Launch_InitBrokerWindow(); });
          brokerOpened = ready;
        }
        if (ready) {
          Try([&] { hooks.GetCurrentBrokerWindow(); });
          if (SaveRowText(hooks, result.done)) {
            ++result.done;
          } else {
            stop = true;
            saveFailed = true;
          }
          Try([&] { hooks.BrokerSetVisible(false); });
        }
        Try([&] { hooks.CloseRowChart(); });
      }
      DoEvents();
      if (LoadRoutines::LoadAbort) stop = true;
    }
    hooks.SetFramePointer(kHourglass);
  });
  if (result.done != 0) {
    Step(kSummaryWhere, hooks, true, [&] {
      hooks.BrokerLoadFile(JoinPath(AppPath(), kBrokerTextFile));
      if (hooks.BrokerUseColor()) {
        const std::string mesStr = hooks.BrokerText();
        for (int i = 0; i < 14; ++i) hooks.ColorBrokerText(1, mesStr, kBrokerPhrases[i].text, SummaryPhraseColor(i));
      }
      hooks.BrokerSelectStart();
      hooks.BrokerSetVisible(true);
      hooks.BrokerSetCaption(kCombinedBrokerCaption);
      Try([&] { hooks.BrokerSetFocus(); });
    });
    Try([&] { hooks.SaveLoadOptions(); });
    hooks.SetBrokerWindowOpen(true);
    hooks.HideOpenWindow();
  } else {
    Try([&] { hooks.BrokerSetVisible(false); });
  }
  if (!saveFailed || result.done != 0) {
    const BatchMessage m = SummaryRunMessage(result.done);
    MsgBox(m.text, vbOKOnly, m.title);
  }
  hooks.SetFramePointer(0);
  if (series.UBoundC() >= 1) {
    hooks.SetLocked(false);
    hooks.CloseOpenWindow();
  } else {
    hooks.ShowOpenWindow();
    hooks.SetLocked(false);
  }
  return result;
}

}  // namespace vantaro
