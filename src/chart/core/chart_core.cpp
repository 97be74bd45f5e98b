/*
 * Holds a chart's properties, pane flags and load state, and reaches its window only through the
 * host. Resizes and property changes mostly draw nothing themselves: they raise redraw flags, set
 * AbortDrawing to stop a drawing in progress, and let events run with the redraw timer state
 * enabled. Form_Load sizes the flag arrays that later calls index, and InitChartData sets the zoom
 * range and pane count that DrawChartFirstTime reads. Events can re-enter these methods at each
 * DoEvents, so the order of flag changes around those calls matters.
 */
#include "chart/core/chart_core.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "chart/core/chart_counters.h"
#include "chart/core/trapped.h"
#include "common/files.h"
#include "common/services.h"
#include "common/settings.h"
#include "common/vb.h"
#include "common/vb_error.h"

namespace vantaro {

using detail::Trapped;

ChartCore::ChartCore(ChartHost& host) : host_(host) {}

ChartCore::~ChartCore() {
  // A window destroyed without its unload must not keep counting as open, or the Open
  // window would refuse charts for ever.
  if (loaded_ && !unloaded_) --Globals::OpenChartCount;
}

void ChartCore::Form_Load() {
  Trapped("Chart: Form_Load", [&] {
    // Slot 0 is a placeholder, since panes are numbered from 1. It also keeps the size at one or
    // more, which FlagAllPanes needs when it subtracts 1.
    IWRepaint.assign(1, false);
    IWRedraw.assign(1, false);
    IWCrossHair.assign(1, std::array<float, 4>{});
    MouseIW = 0;
    // Counted once even if loading runs again, so that the single decrement in Form_Unload or the
    // destructor balances it.
    if (!loaded_) {
      loaded_ = true;
      ++Globals::OpenChartCount;
    }
  });
}

void ChartCore::InitChartData(const PPV& transPPV, PriceSeries trans) {
  Trapped("Chart: InitChartData", [&] {
    // The copy comes first because it overwrites the whole vector; the zoom range and chart ID set
    // below must replace the source's values.
    ppv.CopyFrom(transPPV);
    // Every array gets exactly N bars, whatever lengths the caller's arrays had.
    trans.Resize(trans.BarCount());
    ReplaceSeries(std::move(trans));
    const int32_t n = BarCount();
    const double shown = ppv[PPVDisplayPeriods].ValOf();
    double first = 1;
    // Shows the last bars: with 500 bars and 120 shown, 500 - 120 + 1 gives 381, so 381 to 500 are
    // visible. Asking for 800 gives -299, which is raised to 1. A zero or negative count shows
    // every bar.
    if (shown > 0) first = std::max(1.0, n - shown + 1);
    ppv[PPVZoomStart] = first;
    ppv[PPVZoomEnd] = n;
    ++Globals::ChartSerial;
    ppv[PPVChartID] = Globals::ChartSerial;
    DoEvents();
    InitChartDefaultProperties();
    host_.Launch_NewZoomSelection();
    host_.CalcRadarHighLow();
    host_.UpdateTimePeriodMenu();
  });
}

void ChartCore::InitChartDefaultProperties() {
  Trapped("Chart: InitChartDefaultProperties", [&] {
    ppv[PPVInnerWindowCount] = static_cast<int>(GetInnerWindowKinds());
    const auto n = static_cast<size_t>(InnerWindowCount());
    IWYMax.assign(n + 1, 0.0f);
    IWYMin.assign(n + 1, 0.0f);
    ReadChartDefaultProperties(ppv, Settings());
    ApplyBackgroundPicture();
  });
}

// A failed load clears the picture before rethrowing, so the caller's handler still sees the error
// but no half-loaded background stays.
void ChartCore::ApplyBackgroundPicture() {
  const BackgroundPicture pic = DecideBackgroundPicture(ppv);
  if (!pic.show) {
    host_.ClearBackgroundPicture();
    return;
  }
  try {
    host_.LoadBackgroundPicture(pic.path);
  } catch (...) {
    host_.ClearBackgroundPicture();
    throw;
  }
}

void ChartCore::DrawChartFirstTime() {
  // Steps 1 and 2 skip a failing statement and go on with the next one.
  try {
    host_.SetWindowState(ReadWindowStateSetting(Settings()));
  } catch (...) {
  }
  try {
    // A chart saved or opened as minimised starts maximised instead. The state is read back from
    // the host, so this works even if applying the setting failed.
    if (host_.GetWindowState() == WindowState::Minimised) host_.SetWindowState(WindowState::Maximised);
  } catch (...) {
  }
  try {
    if (host_.GetWindowState() == WindowState::Normal) host_.PlaceNormalWindow();
  } catch (...) {
  }
  try {
    OpenDefaultInnerWindows();
  } catch (...) {
  }
  try {
    ApplyBackgroundPicture();
  } catch (...) {
  }
  Trapped("Chart: DrawChartFirstTime", [&] {
    Form_Resize();
    // Raised after Form_Resize, which lets events run. CheckFirstDrawing reports the first drawing
    // as unfinished for as long as this flag is up.
    RedrawRadarBox = true;
    host_.ShowBarStatus(static_cast<int32_t>(std::floor(ppv[PPVZoomEnd].Number())));
  });
}

void ChartCore::OpenDefaultInnerWindows() {
  Trapped("Chart: OpenDefaultInnerWindows", [&] {
    panes.OpenDefaultInnerWindows(Settings(), InnerWindowCount());
    GrowPaneFlags(panes.Count());
    RedrawArrange = false;
  });
}

// Only grows the arrays, so flags and cross-hairs already stored survive. Three slots need four
// elements because of slot 0.
void ChartCore::GrowPaneFlags(int32_t slots) {
  const auto size = static_cast<size_t>(std::max(slots, 0)) + 1;
  if (IWRepaint.size() < size) IWRepaint.resize(size, false);
  if (IWRedraw.size() < size) IWRedraw.resize(size, false);
  if (IWCrossHair.size() < size) IWCrossHair.resize(size, std::array<float, 4>{});
}

int32_t ChartCore::InnerWindowCount() const {
  const Variant& v = ppv[PPVInnerWindowCount];
  return v.IsEmpty() ? 0 : v.Long();
}

void ChartCore::FlagAllPanes() {
  // Limited by both the pane count and the array: with 7 panes but only 4 elements, slots 1 to 3
  // are flagged.
  const auto last = std::min<size_t>(static_cast<size_t>(std::max(InnerWindowCount(), 0)), IWRedraw.size() - 1);
  for (size_t i = 1; i <= last; ++i) IWRedraw[i] = true;
}

void ChartCore::InitializeTimers() {
  FlagAllPanes();
  RedrawArrange = true;
  RedrawBackground = true;
  RedrawRadarFrame = true;
  timerInterval_ = kRedrawIntervalMs;
  timerEnabled_ = true;
  RedrawRadar = true;
}

int32_t ChartCore::InitComplete() {
  DoEvents();
  return CheckFirstDrawing();
}

// Returns 0 while the radar box is pending and -1 once it is drawn. A missing price file raises an
// error in either case; otherwise the file's length and date are recorded anew on each call.
int32_t ChartCore::CheckFirstDrawing() {
  const bool boxPending = RedrawRadarBox;
  const std::string folder = ppv[PPVFilePath].Text();
  const std::string name = ppv[PPVFilename].Text();
  const auto path = name.empty() ? std::nullopt : FindNoCase(folder.empty() ? "." : folder, name);
  if (!path || !FileExists(*path)) RaiseError(kErrFileNotFound);
  SourceFileLength = CLng(static_cast<double>(FileLen(*path)));
  SourceFileDate = FileDateTime(*path);
  sourceWatchInterval_ = kSourceWatchIntervalMs;
  return boxPending ? 0 : -1;
}

int32_t ChartCore::GetChartID() const { return ppv[PPVChartID].Long(); }

void ChartCore::Form_Resize(bool letEventsRun) {
  // In a frame this narrow nothing changes, not even the timer state.
  if (host_.FrameWidthTwips() < 3645) return;
  timerEnabled_ = false;
  Trapped("Chart: Form_Resize", [&] {
    if (host_.GetWindowState() == WindowState::Normal && host_.WindowWidthTwips() < 3700) host_.SetWindowWidthTwips(3700);
    RedrawBackground = true;
    RedrawArrange = true;
    RedrawBorders = true;
    for (size_t i = 1; i < IWRedraw.size(); ++i) IWRedraw[i] = true;
    AbortDrawing = true;
    RedrawRadar = true;
  });
  // Enabled again even after an error, so that drawing never stops for good.
  timerEnabled_ = !unloaded_;
  if (letEventsRun) DoEvents();
}

// Redraws the date strip first and compares its height. A changed height moves everything, so the
// full layout is flagged; an unchanged one needs only the panes and radar redrawn.
void ChartCore::Form_ResizeSameDateHeight() {
  if (host_.FrameWidthTwips() < 3645) return;
  timerEnabled_ = false;
  bool letEventsRun = false;
  Trapped("Chart: Form_ResizeSameDateHeight", [&] {
    if (host_.DateStripVisible() && ppv[PPVShowDate].IsSet()) {
      const int32_t before = host_.DateStripHeightPixels();
      try {
        host_.DrawDates();
      } catch (...) {
        DateStripDrawn();
        throw;
      }
      DateStripDrawn();
      if (host_.DateStripHeightPixels() != before) {
        RedrawBackground = true;
        RedrawRadarFrame = true;
        RedrawArrange = true;
        RedrawBorders = true;
        FlagAllPanes();
        // A pane drawing now shows the old bars at its old size: it stops and is drawn again.
        AbortDrawing = true;
        // Leaves only the lambda: the timer is still enabled below, but letEventsRun stays false,
        // so no events run here.
        return;
      }
    }
    if (host_.GetWindowState() == WindowState::Normal && host_.WindowWidthTwips() < 3700) host_.SetWindowWidthTwips(3700);
    for (size_t i = 1; i < IWRedraw.size(); ++i) IWRedraw[i] = true;
    AbortDrawing = true;
    RedrawRadar = true;
    letEventsRun = true;
  });
  timerEnabled_ = !unloaded_;
  if (letEventsRun) DoEvents();
}

// True refuses the close. A busy chart records the request and aborts its drawing instead of being
// unloaded under it.
bool ChartCore::Form_QueryUnload() {
  if (!ChartBusy()) return false;
  CloseRequested = true;
  AbortDrawing = true;
  return true;
}

void ChartCore::Form_Unload() {
  if (unloaded_) return;
  timerEnabled_ = false;
  DoEvents();
  AbortDrawing = true;
  DoEvents();
  Trapped("Chart: Form_Unload", [&] {
    host_.HideBackgroundArea();
    host_.ClearStatusPanels();
    DoEvents();
    const WindowState state = host_.GetWindowState();
    // A minimised state is not saved, so the previously stored state remains.
    if (state != WindowState::Minimised)
      Settings().SaveSetting(kChartSection, "Windowstate", std::to_string(static_cast<int>(state)));
  });
  // Counted down whatever failed above, so that the chart limit stays true.
  unloaded_ = true;
  // Switched off again because a Form_Resize run by the events above would have re-enabled it
  // while unloaded_ was still false.
  timerEnabled_ = false;
  if (loaded_) --Globals::OpenChartCount;
}

void ChartCore::GetPPV(PPV& out) const {
  Trapped("Chart: GetPPV", [&] { out.CopyFrom(ppv); });
}

PutPPVDecision ChartCore::PutPPV(const PPV& incoming) {
  PutPPVDecision decision;
  Trapped("Chart: PutPPV", [&] {
    // Decided before the copy, while the old values are still there to compare with the incoming
    // ones.
    decision = DecidePutPPV(ppv, incoming);
    const Variant paneKinds = ppv[PPVInnerWindowCount];
    ppv.CopyDisplayFrom(incoming);
    // The number of pane kinds sizes every pane array and never changes.
    ppv[PPVInnerWindowCount] = paneKinds;
    if (decision.recomputeSignals) host_.RecomputeSignalTable();
    ApplyBackgroundPicture();
    Form_Resize();
  });
  return decision;
}

void ChartCore::saveCHTProperties() {
  Trapped("Chart: saveCHTProperties", [&] { SaveCHTProperties(ppv, panes, Settings()); });
}

void WaitForFirstDrawing(const std::function<ChartCore*()>& chart) {
  for (;;) {
    // Events run outside the chart, which may be closed meanwhile: it is looked up again.
    WaitForEvents();
    ChartCore* c = chart();
    if (c == nullptr) return;
    try {
      if (c->CheckFirstDrawing() != 0) return;
    } catch (...) {
      return;  // the chart stays open and finishes its drawing by itself
    }
    // A minimised chart ends the wait even though its radar box may still be pending.
    if (c->IsMinimised()) return;
  }
}

}  // namespace vantaro
