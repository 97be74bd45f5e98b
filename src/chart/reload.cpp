// Period change, LoadOver and the price-file watch: the chart takes new bars without being
// closed, keeping its visible window by the dates.
#include <optional>
#include <string>

#include "chart/chart_window.h"
#include "chart/core/reload_plan.h"
#include "chart/core/trapped.h"
#include "chart/engine_ops.h"
#include "common/files.h"
#include "common/services.h"
#include "common/vb.h"
#include "data/load_routines.h"
#include "platform/dialogs.h"
#include "shell/core/shell_globals.h"

namespace vantaro {

namespace {

// The price file is looked at every 30 seconds. An interval of 0 switches the watch off.
constexpr int kWatchIntervalMs = 30000;

void DefaultLoader(PPV& ppv, PriceSeries& bars) {
  LoadRoutines::LoadFile(ppv, bars, 0);
  if (bars.BarCount() > 2) LoadRoutines::SelectData(ppv, bars);
}

// Finds the price file whatever the case of its name. An empty folder means the current one; no
// file name means no path, and the callers then leave the file alone.
std::optional<std::string> SourcePath(const PPV& ppv) {
  const std::string folder = ppv[PPVFilePath].Text();
  const std::string name = ppv[PPVFilename].Text();
  if (name.empty()) return std::nullopt;
  return FindNoCase(folder.empty() ? "." : folder, name);
}

// Entries 1 to 17: the security and how it was loaded.
void CopyLoadEntries(const PPV& from, PPV& to) {
  for (int i = 1; i <= 17; ++i) to[i] = from[i];
}

}  // namespace

void Chart::SetMousePointer(int pointer) {
  form_.SetMousePointer(pointer);
  frame_.SetMousePointer(pointer);
}

// Loads the bars into a separate series, so the old ones stay in place when too few arrive. The
// loader works on the chart's own ppv, though, so a caller that gets false must put the load
// entries back itself.
bool Chart::ReloadCore(const reload::WindowDates& window) {
  PriceSeries fresh;
  fresh.Clear();
  const auto& loader = Ports().reloadLoader;
  // Cleared before the load: a caller reads it after a failure to learn whether the user has been
  // told already, and shows its own message only if not.
  LoadRoutines::LoadExplained = false;
  if (loader) {
    loader(core_.ppv, fresh);
  } else {
    DefaultLoader(core_.ppv, fresh);
  }
  const bool ok = reload::EnoughBars(fresh);
  if (ok) {
    // The window is placed by its dates while fresh still holds the bars; the next line moves them
    // out.
    const reload::NewWindow w = reload::PlaceWindow(window, fresh);
    core_.ReplaceSeries(std::move(fresh));
    core_.ppv[PPVZoomStart] = w.zoomStart;
    core_.ppv[PPVZoomEnd] = w.zoomEnd;
    // Indicators and the radar's range go by the series, so both are renewed after it is replaced
    // and before the recalculation and the resize use them.
    chartwin::ResetIndicators(*engine_);
    CalcRadarHighLow();
    Launch_NewZoomSelection();
    Form_Resize();
    UpdateTimePeriodMenu();
    ShowReadOuts(true);
  }
  drawRadarBox();
  return ok;
}

void Chart::RecordSourceFile() {
  try {
    const auto path = SourcePath(core_.ppv);
    if (!path) return;
    core_.SourceFileDate = FileDateTime(*path);
    core_.SourceFileLength = CLng(static_cast<double>(FileLen(*path)));
  } catch (...) {
    // A file that cannot be measured is measured again at the next tick.
  }
}

// Runs one reload at a time. A request that arrives during a reload, through DoEvents or a message
// box, is queued and run by the outer call's loop. The queue holds either one Watch or at most one
// Period and one Over: with a Period waiting, an Over joins it, while a second Period replaces the
// first and goes to the back.
void Chart::RunReloads(ReloadRequest first) {
  if (reloading_) {
    // A newer pick replaces a waiting one; a file change needs no reload of its own when
    // another reload of the file is waiting.
    auto& q = pendingReloads_;
    bool watchDropped = first.kind == ReloadRequest::Watch && !q.empty();
    if (first.kind == ReloadRequest::Watch) {
      if (q.empty()) q.push_back(std::move(first));
    } else {
      watchDropped = std::erase_if(q, [](const ReloadRequest& r) { return r.kind == ReloadRequest::Watch; }) > 0;
      std::erase_if(q, [&](const ReloadRequest& r) { return r.kind == first.kind; });
      q.push_back(std::move(first));
    }
    // The watch stopped itself for its reload: a dropped one watches on at once.
    if (watchDropped) chkSourceFileTimer_.SetInterval(kWatchIntervalMs);
    return;
  }
  Use use(*this);
  reloading_ = true;
  // Held once around the whole queue, so redrawing is not released between two reloads that follow
  // each other.
  core_.SetRedrawHeld(true);
  std::optional<ReloadRequest> next(std::move(first));
  // The chart can be closed while a reload lets events through; the requests still waiting are
  // then dropped.
  while (next && !closed_) {
    switch (next->kind) {
      case ReloadRequest::Period: ApplyPeriod(next->period); break;
      case ReloadRequest::Over: ApplyLoadOver(next->pass); break;
      case ReloadRequest::Watch: ApplySourceFileChange(); break;
    }
    next.reset();
    if (!pendingReloads_.empty()) {
      // Taken out of the queue before it runs, because a reload may itself lead to new entries and
      // a reference into the vector would not survive that.
      next = std::move(pendingReloads_.front());
      pendingReloads_.erase(pendingReloads_.begin());
    }
  }
  pendingReloads_.clear();
  reloading_ = false;
  core_.SetRedrawHeld(false);
}

void Chart::MnuTimePeriod_Click(int index) {
  if (index < 0 || index >= static_cast<int>(reload::kPeriods.size())) return;
  RunReloads({ReloadRequest::Period, index, {}});
}

void Chart::ApplyPeriod(int index) {
  PPV& ppv = core_.ppv;
  const PPV backup = ppv;
  try {
    ppv[PPVNumberofPeriods] = 1;
    SetMousePointer(vbHourglass);
    // Lets waiting events run, so another period can be picked here; RunReloads queues it.
    DoEvents();
    core_.SetRedrawTimerEnabled(false);
    // The visible dates must be read from the old bars, before the reload replaces them.
    const reload::WindowDates window = reload::TakeWindowDates(ppv, core_.Series());
    ppv[PPVTimePeriod] = reload::kPeriods[static_cast<size_t>(index)].code;
    if (!ReloadCore(window)) {
      if (!LoadRoutines::LoadExplained)
        Dialogs().MsgBox("Not enough data points to display in this time format.", vbOKOnly, "Time Period Error");
      // The loaders rewrite the divisor in place: the old bars keep their own entries.
      CopyLoadEntries(backup, ppv);
    }
  } catch (...) {
    const CaughtError e = CurrentError();
    SetMousePointer(vbDefault);
    core_.SetRedrawTimerEnabled(true);
    // The error may have struck before or after the series was replaced, so the indicators are
    // reset to suit whichever bars the chart now holds.
    chartwin::ResetIndicators(*engine_);
    ReportUnexpectedError("Chart: MnuTimePeriod_Click", e.number, e.description);
    return;
  }
  SetMousePointer(vbDefault);
  core_.SetRedrawTimerEnabled(true);
}

void Chart::LoadOver(const PPV& passPPV) {
  // A copy: the watch passes the chart's own vector.
  RunReloads({ReloadRequest::Over, 0, passPPV});
}

void Chart::ApplyLoadOver(const PPV& pass) {
  PPV& ppv = core_.ppv;
  try {
    frame_.SetMousePointer(vbHourglass);
    core_.SetRedrawTimerEnabled(false);
    // The watch is stopped so that it cannot report the file while it is being loaded.
    chkSourceFileTimer_.SetInterval(0);
    // Only the load entries are kept for a failed load; the zoom entries change only once
    // ReloadCore has enough bars.
    PPV backup;
    CopyLoadEntries(ppv, backup);
    // Only what identifies the file and its format is taken over. Entries not named here, such as
    // the time period and the zoom, stay those of this chart.
    for (int i : {PPVFormat, PPVSecurity, PPVSymbol, PPVFilePath, PPVFilename, PPVExpiry, PPVE}) ppv[i] = pass[i];
    ppv[PPVRL] = pass[PPVRL].ValOf();
    const reload::WindowDates window = reload::TakeWindowDates(ppv, core_.Series());
    mnuFiboClear_Click();
    if (!ReloadCore(window)) {
      if (!LoadRoutines::LoadExplained)
        Dialogs().MsgBox("Unable to load this file with current paramters.", vbOKOnly, "Load Compatibility Error");
      CopyLoadEntries(backup, ppv);
    }
    frame_.SetMousePointer(vbDefault);
    core_.SetRedrawTimerEnabled(true);
    // Recorded whether or not the bars were accepted, so a file that was refused is not loaded
    // again at each tick until it changes.
    RecordSourceFile();
    chkSourceFileTimer_.SetInterval(kWatchIntervalMs);
  } catch (...) {
    const CaughtError e = CurrentError();
    core_.SetRedrawTimerEnabled(true);
    chartwin::ResetIndicators(*engine_);
    // After an error the watch stays off here; ApplySourceFileChange switches it on again when the
    // reload was its own.
    chkSourceFileTimer_.SetInterval(0);
    frame_.SetMousePointer(vbDefault);
    ReportUnexpectedError("Chart: LoadOver", e.number, e.description);
  }
}

void Chart::ChkSourceFileTimer_Timer() {
  // Ignores a tick that arrives after the watch was switched off.
  if (chkSourceFileTimer_.Interval() == 0) return;
  try {
    const auto path = SourcePath(core_.ppv);
    if (!path) return;
    const reload::FileState recorded{core_.SourceFileLength, core_.SourceFileDate};
    const double date = FileDateTime(*path);
    // A different date settles the matter by itself, so the recorded length is passed on
    // unchanged. The file is measured only when the dates agree, to catch a change that left the
    // date as it was.
    reload::FileState now{recorded.length, date};
    if (date == recorded.date) now.length = FileLen(*path);
    if (!reload::SourceFileChanged(recorded, now)) return;
    // Stopping the timer and recording the new state come before the reload, so the same change is
    // not reported twice.
    chkSourceFileTimer_.SetInterval(0);
    RecordSourceFile();
  } catch (...) {
    return;  // checked again at the next tick
  }
  // Kept outside the try block, whose handler quietly waits for the next tick, so that an error
  // during the reload is not swallowed there.
  RunReloads({ReloadRequest::Watch, 0, {}});
}

void Chart::ApplySourceFileChange() {
  form_.SetMousePointer(vbHourglass);
  // For text files PPVE holds the layout index.
  if (!IEquals(core_.ppv[PPVFormat].Text(), "ASCII")) core_.ppv[PPVE] = 0;
  const PPV own = core_.ppv;
  ApplyLoadOver(own);
  if (Globals::BrokerWindowOpen) {
    try {
      toolWindows_->ClearBrokerWindow();
    } catch (...) {
    }
  }
  form_.SetMousePointer(vbDefault);
  chkSourceFileTimer_.SetInterval(kWatchIntervalMs);
}

void Chart::UpdateTimePeriodMenu() {
  detail::Trapped("Chart: UpdateTimePeriodMenu", [&] {
    // Every check mark is cleared first, then at most one is set: a code that is not in the list
    // gives a negative index and leaves the menu unchecked.
    for (size_t i = 0; i < reload::kPeriods.size(); ++i) {
      if (MenuItem* m = form_.FindMenu("MnuTimePeriod", static_cast<int>(i))) {
        m->SetCaption(reload::kPeriods[i].caption);
        m->SetChecked(false);
      }
    }
    const std::string code = core_.ppv[PPVTimePeriod].Text();
    const int index = reload::PeriodIndexOf(code);
    if (index >= 0)
      if (MenuItem* m = form_.FindMenu("MnuTimePeriod", index)) m->SetChecked(true);
    PeriodButtonLetter = reload::PeriodLetter(code);
    // The button keeps the letter in its persistent picture, centred in its own bold font.
    PictureBox& b = BTBar(0);
    b.Cls();
    // Half of the space left over goes on each side: a letter 8 wide on a button 20 wide starts at
    // 6.
    b.SetCurrentX((b.ScaleWidth() - b.TextWidth(PeriodButtonLetter)) / 2);
    b.SetCurrentY((b.ScaleHeight() - b.TextHeight(PeriodButtonLetter)) / 2);
    b.Print(PeriodButtonLetter);
    if (Ports().drawPeriodLetter) Ports().drawPeriodLetter(*this, PeriodButtonLetter);
  });
}

}  // namespace vantaro
