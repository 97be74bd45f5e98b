#include "chart/chart_window.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "chart/chart_registry.h"
#include "chart/fibo_entry.h"
#include "chart/core/chart_counters.h"
#include "chart/core/trapped.h"
#include "common/price_text.h"
#include "common/services.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "chart/layout_link.h"
#include "platform/handler_trap.h"
#include "layout/bevels.h"
#include "chart/print_link.h"
#include "print/print_command.h"
#include "print/print_setup.h"
#include "render/pane_renderer.h"
#include "render/scales.h"
#include "render/titles.h"
#include "shell/core/shell_globals.h"

namespace vantaro {

ChartEnvironment& ChartEnv() {
  static ChartEnvironment env;
  return env;
}

// The pane renderer's side of the window: the panes, the caption and the stop request.
class ChartPaneHost : public PaneHost {
 public:
  explicit ChartPaneHost(Chart& c) : c_(c) {}
  Surface* InnerWindow(int kind) override {
    return kind >= 1 && kind < static_cast<int>(c_.inner_.size()) ? c_.inner_[static_cast<size_t>(kind)] : nullptr;
  }
  bool TitleBarVisible(int kind) const override {
    return kind >= 1 && kind < static_cast<int>(c_.titleBars_.size()) && c_.titleBars_[static_cast<size_t>(kind)]->Visible();
  }
  void SetCaption(const std::string& caption) override { c_.form_.SetCaption(caption); }
  bool IsMinimised() const override { return c_.core_.IsMinimised(); }
  int32_t DateStripWidthPixels() const override { return c_.DateStripWidthPixels(); }
  bool AbortDrawing() const override { return c_.core_.AbortDrawing; }
  const Picture* BackgroundPicture() const override { return &c_.backgroundPicture_; }
  void EnterPointsAbort(FiboSets&) override { EnterPoints_cmdAbort_Click(); }

 private:
  Chart& c_;
};

namespace {

constexpr int kPaneKinds = 6;
constexpr int kToolBarWidth = 143, kToolBarHeight = 19;

// The strip's font as the date axis measures it, in pixels.
class StripMeasurer : public dateaxis::TextMeasurer {
 public:
  explicit StripMeasurer(Surface& s) : s_(s) {}
  double TextWidth(std::string_view text) override { return std::abs(s_.TextWidth(std::string(text)) / s_.PixelWidth()); }
  double TextHeight(std::string_view text) override {
    return std::abs(s_.TextHeight(std::string(text)) / s_.PixelHeight());
  }

 private:
  Surface& s_;
};

bool Switch(const Variant& v) {
  try {
    return v.IsSet() || v.ValOf() != 0;
  } catch (...) {
    return false;
  }
}

OleColor ColorOf(const Variant& v) { return static_cast<OleColor>(v.Long()) & 0xFFFFFFu; }

// A sunken one-pixel frame just outside a rectangle of the background area.
void SunkenFrame(Surface& s, const chartwin::Box& r) {
  const double l = r.left - 1, t = r.top - 1, ri = r.left + r.width, b = r.top + r.height;
  s.Line(l, t, ri, t, vbButtonShadow);
  s.Line(l, t, l, b, vbButtonShadow);
  s.Line(l, b, ri + 1, b, vb3DHighlight);
  s.Line(ri, t, ri, b, vb3DHighlight);
}

using chartwin::Box;

uint64_t gLastChartNumber = 0;  // the number the last chart window made took

}  // namespace

Chart::Chart(MdiForm& frame)
    : frame_(frame), form_("Chart", &frame), engine_(chartwin::MakeEngine()), renderer_(std::make_unique<PaneRenderer>()),
      paneHost_(std::make_unique<ChartPaneHost>(*this)), number_(++gLastChartNumber) {
  core_.UseSeriesStore(&engineSeries_);
  BuildControls();
  BuildMenus();
  BuildNavigation();
  Form_Load();
}

Chart::~Chart() {
  redrawTimer_.SetEnabled(false);
  toolWindows_->Stop();
  chkSourceFileTimer_.SetEnabled(false);
}

std::function<void()> Chart::Guarded(std::function<void(Chart&)> body) {
  return [this, body = std::move(body)] {
    Use use(*this);
    body(*this);
  };
}

void Chart::Later(std::function<void(Chart&)> body) {
  // Looked up again by its number when the time comes: it may have closed and gone meanwhile.
  const uint64_t number = number_;
  RunAtOutermostLevel([number, body = std::move(body)] {
    for (Chart* c : OpenCharts())
      if (c->number_ == number) {
        Use use(*c);
        body(*c);
        return;
      }
  });
}

std::function<void()> Chart::Command(std::function<void(Chart&)> body) {
  auto guarded = Guarded(std::move(body));
  return [this, guarded] {
    if (YieldDepth() == 0) {
      guarded();
      return;
    }
    // Chosen while a yield lets events run: most commands open a modal window, which would hold
    // the drawing that yielded half done; the command is carried out once that lets go.
    Later([guarded](Chart&) { guarded(); });
  };
}

void Chart::Log(const std::string& stage) {
  if (logStages) stageLog.push_back(stage);
}

void Chart::BuildControls() {
  form_.KeyPreview = true;
  form_.SetIconOf(frame_);  // the program's icon, as the frame shows it
  background_ = &form_.Add<PictureBox>(nullptr, "CHTBackGround");
  background_->SetScaleMode(vbPixels);
  background_->SetAutoRedraw(false);  // no backing image: each repaint asks for the borders again
  background_->onPaint = Guarded([](Chart& c) { c.core_.CHTBackGround_Paint(); });
  background_->onMouseMove = [this](const MouseArgs& a) {
    Use use(*this);
    CHTBackGround_MouseMove(a.button, a.shift, a.x, a.y);
  };
  for (int i = 0; i <= kPaneKinds; ++i) {
    auto& pane = form_.Add<PictureBox>(background_, "InnerWindow", i);
    pane.SetScaleMode(vbPixels);
    pane.SetAutoRedraw(true);
    pane.SetVisible(false);
    pane.onPaint = Guarded([i](Chart& c) { c.core_.InnerWindow_Paint(i); });
    inner_.push_back(&pane);
  }
  for (int i = 0; i <= kPaneKinds; ++i) {
    auto& bar = form_.Add<PictureBox>(background_, "TitleBar", i);
    bar.SetScaleMode(vbPixels);
    bar.SetAutoRedraw(true);
    bar.SetVisible(false);
    bar.Move(8, 0, 100, 17);
    titleBars_.push_back(&bar);
  }
  toolBarLeft_ = &form_.Add<PictureBox>(background_, "BottomToolBarLeft");
  toolBarRight_ = &form_.Add<PictureBox>(background_, "BottomToolbarRight");
  for (PictureBox* b : {toolBarLeft_, toolBarRight_}) {
    b->SetScaleMode(vbPixels);
    b->SetAutoRedraw(true);
    b->Move(0, 0, kToolBarWidth, kToolBarHeight);
    b->SetVisible(false);
  }
  radar_ = &form_.Add<PictureBox>(background_, "Radar");
  radar_->SetScaleMode(vbPixels);
  radar_->SetAutoRedraw(true);
  radar_->SetVisible(false);
  radar_->onPaint = Guarded([](Chart& c) { c.core_.Radar_Paint(); });

  redrawTimer_.onTimer = Guarded([](Chart& c) { c.core_.Tick(); });
  // The feeds' timers hold the chart while they build, as every handler of its own does.
  toolWindows_->TimerBroker().onTimer = Guarded([](Chart& c) { c.TimerBroker_Timer(); });
  toolWindows_->TimerData().onTimer = Guarded([](Chart& c) { c.toolWindows_->TimerData_Timer(); });
  form_.onResize = Guarded([](Chart& c) {
    // The toolkit is in the middle of laying its windows out (a document maximised as the
    // focus moved, an animation of the frame's layout): the new layout is asked for without
    // letting events run inside that, where the toolkit's own objects could go under it.
    if (c.loaded_ && c.core_.panes.HasDisplayPosition()) c.core_.Form_Resize(false);
  });
  form_.onQueryUnload = [this](int& cancel, int) {
    Use use(*this);
    if (!forcing_ && core_.Form_QueryUnload()) cancel = 1;
  };
  form_.onUnload = [this](int&) {
    Use use(*this);
    Form_Unload();
  };
  form_.onActivate = Guarded([](Chart& c) {
    c.UpdateBarCountPanel();
    c.ShowReadOuts(false);
  });
  BuildPaneFrame();
}

void Chart::BuildMenus() { BuildChartMenus(); }

void Chart::Form_Load() {
  core_.Form_Load();
  loaded_ = true;
}

void Chart::Form_Unload() {
  if (closed_) return;
  redrawTimer_.SetEnabled(false);
  // Stopped first: the unload lets events run, and a closing chart writes no more values.
  toolWindows_->Stop();
  core_.Form_Unload();
  toolWindows_->EmptyWhatItShows();
  chkSourceFileTimer_.SetEnabled(false);
  closed_ = true;
  ChartClosed(*this);
}

// ---- public operations ----

void Chart::BgImg(int winRef) {
  // The pane renderer paints the picture's slice of each pane as it draws it.
  if (winRef >= 1 && winRef <= kPaneKinds && static_cast<size_t>(winRef) < core_.IWRedraw.size())
    core_.IWRedraw[static_cast<size_t>(winRef)] = true;
}

void Chart::draw_fibo() {
  // The sets are drawn with the price pane, in its own stage and scale.
  if (core_.IWRedraw.size() > 1) core_.IWRedraw[1] = true;
}

void Chart::Launch_UpdateBrokerWindow(int32_t x) { toolWindows_->Launch_UpdateBrokerWindow(x); }

std::string Chart::GetCurrentBrokerWindow() { return toolWindows_->GetCurrentBrokerWindow(); }

void Chart::Launch_UpdateDataWindow(int32_t x, float y) { toolWindows_->Launch_UpdateDataWindow(x, y); }

void Chart::Launch_InitDataWindow() { toolWindows_->Launch_InitDataWindow(); }
bool Chart::PrintNowOrLater(std::function<bool()> print, bool tellWhereLater) {
  Use use(*this);  // the dialog and the redraw wait let events run: the chart may close meanwhile
  if (YieldDepth() == 0 && core_.DrawingCanGoOn()) return print();
  // Inside a yield (or a modal window opened by a stage) the redraw the print waits for may be
  // the very stage that let events run.
  Later([tellWhereLater, print = std::move(print)](Chart&) {
    if (tellWhereLater) {
      chartwin::PrintAndTellWhere([&] { print(); });
    } else {
      print();
    }
  });
  return false;
}
bool Chart::Sys_PrintDLG() {
  return PrintNowOrLater([this] { return print::Sys_PrintDLG(PrintHost(), &frame_); }, false);
}
void Chart::ChartPrinterDialog() { print::ChartPrinterDialog(); }
bool Chart::Sys_ZQ_Print() {
  // Asked for later, it tells where a PDF page went as the frame's button does.
  return PrintNowOrLater([this] { return print::Sys_ZQ_Print(PrintHost()).printed; }, true);
}
void Chart::Launch_InitBrokerWindow() { toolWindows_->Launch_InitBrokerWindow(); }

std::string Chart::TitleBarString(int32_t cp) const {
  try {
    return vantaro::TitleBarString(core_.ppv, core_.Series(), cp);
  } catch (...) {
    return "";
  }
}

void Chart::DrawYAxis(int kind) {
  // The value axis is drawn with its pane.
  if (kind >= 1 && kind <= kPaneKinds && static_cast<size_t>(kind) < core_.IWRedraw.size())
    core_.IWRedraw[static_cast<size_t>(kind)] = true;
}

int32_t Chart::InitComplete() {
  const int32_t done = core_.InitComplete();
  chkSourceFileTimer_.SetInterval(core_.SourceWatchInterval());
  return done;
}

void Chart::SyncSourceWatch() { chkSourceFileTimer_.SetInterval(core_.SourceWatchInterval()); }

void Chart::ForceUnload() {
  Use use(*this);
  // Through the form's own unload, so the frame lets go of it as its active document.
  forcing_ = true;
  if (!form_.Unload(vbFormCode)) Form_Unload();
  forcing_ = false;
  form_.Hide();
}

void Chart::DrawChartFirstTime() { core_.DrawChartFirstTime(); }

void Chart::Launch_NewZoomSelection() {
  chartwin::NewZoomSelection(*engine_, core_.ppv, nullptr);
  const chartwin::EngineView v = chartwin::ViewOf(*engine_);
  const size_t n = std::min(core_.IWYMax.size(), v.IWYMax->size());
  for (size_t k = 1; k < n; ++k) {
    core_.IWYMax[k] = (*v.IWYMax)[k];
    core_.IWYMin[k] = (*v.IWYMin)[k];
  }
}

void Chart::PutPPV(const PPV& tempPPV) { core_.PutPPV(tempPPV); }
void Chart::GetPPV(PPV& tempPPV) const { core_.GetPPV(tempPPV); }

void Chart::InitChartData(const PPV& transPPV, PriceSeries trans) { core_.InitChartData(transPPV, std::move(trans)); }

void Chart::InitChartDefaultProperties() { core_.InitChartDefaultProperties(); }


void Chart::InitializeTimers() {
  if (closed_) return;
  core_.InitializeTimers();
  redrawTimer_.SetInterval(core_.RedrawTimerInterval());
  redrawTimer_.SetEnabled(true);
}

void Chart::Form_Resize() { core_.Form_Resize(); }
void Chart::Form_ResizeSameDateHeight() { core_.Form_ResizeSameDateHeight(); }

void Chart::MnuClose_Click() {
  if (ChartBusy()) return;
  if (Form* active = frame_.ActiveForm()) active->Unload(vbFormCode);
}

void Chart::MnuCloseAll_Click() {
  Use use(*this);
  if (ChartBusy()) return;
  CloseAllCharts(frame_);
}

void Chart::mnuPrint_Click() {
  PrintNowOrLater(
      [this] {
        bool printed = false;
        chartwin::PrintAndTellWhere([&] { printed = print::mnuPrint_Click(PrintHost(), &frame_); });
        return printed;
      },
      false);
}

void Chart::TimerBroker_Timer() {
  try {
    toolWindows_->TimerBroker_Timer();
  } catch (...) {
    // A build that fails ends silently.
  }
}

int32_t Chart::Sys_ZQ_GreenRed(int32_t a) const { return chartwin::GreenRed(*engine_, a); }
bool Chart::ChartBusy() const { return core_.ChartBusy(); }
int32_t Chart::GetChartID() const { return core_.GetChartID(); }

std::string Chart::BarStatusText(int32_t bar) const { return vantaro::BarStatusText(core_.ppv, core_.Series(), bar); }

void Chart::ShowReadOuts(bool reloaded) {
  if (closed_ || frame_.ActiveForm() != &form_) return;
  const int32_t last = static_cast<int32_t>(std::floor(core_.ppv[PPVZoomEnd].Number()));
  panel3Text_ = BarStatusText(last);
  panel4Text_.clear();
  panelsKnown_ = true;
  if (ChartEnv().setStatusPanel) {
    ChartEnv().setStatusPanel(3, panel3Text_);
    ChartEnv().setStatusPanel(4, "");
  }
  if (Globals::DataWindowOpen) Launch_UpdateDataWindow(0, 0);
  if (!Globals::BrokerWindowOpen) return;
  try {
    if (reloaded) {
      toolWindows_->ClearBrokerWindow();
    } else {
      GetCurrentBrokerWindow();
    }
  } catch (...) {
    // The window keeps what it showed; the next cursor move builds it again.
  }
}

// ---- ChartHost: window ----

WindowState Chart::GetWindowState() const {
  switch (form_.WindowState()) {
    case vbMinimized: return WindowState::Minimised;
    case vbMaximized: return WindowState::Maximised;
    default: return WindowState::Normal;
  }
}

void Chart::SetWindowState(WindowState s) {
  if (closed_) return;  // an unloaded window is never shown again
  if (!form_.Visible()) {
    // A window first shown maximised still needs the normal place it returns to on a restore,
    // which the document area also gives it when another chart becomes the active one.
    PlaceNormalWindow();
    form_.Show();
  }
  form_.SetWindowState(static_cast<int>(s));
}

int32_t Chart::FrameWidthTwips() const { return static_cast<int32_t>(std::lround(frame_.Width())); }
int32_t Chart::WindowWidthTwips() const { return static_cast<int32_t>(std::lround(form_.Width())); }
void Chart::SetWindowWidthTwips(int32_t w) { form_.SetWidth(w); }

void Chart::PlaceNormalWindow() {
  // Three quarters of the document area, each new window one title bar lower and further
  // right than the one before, starting again at the top when the steps run out.
  constexpr double kStep = 25 * kTwipsPerPixel;
  const double areaWidth = frame_.ScaleWidth(), areaHeight = frame_.ScaleHeight();
  if (areaWidth <= 0 || areaHeight <= 0) return;
  const double width = std::min(areaWidth, std::max(3700.0, std::floor(areaWidth * 0.75)));
  const double height = std::min(areaHeight, std::max(3000.0, std::floor(areaHeight * 0.75)));
  const auto documents = frame_.Documents();
  const int others = static_cast<int>(std::count_if(documents.begin(), documents.end(), [&](Form* d) { return d != &form_; }));
  const int steps = std::max(1, static_cast<int>(std::min(areaWidth - width, areaHeight - height) / kStep) + 1);
  const double offset = (others % steps) * kStep;
  form_.Move(offset, offset, width, height);
}

void Chart::CloseWindow() { form_.Unload(vbFormCode); }

void Chart::HideBackgroundArea() {
  background_->SetVisible(false);
  background_->Refresh();
}

void Chart::ClearStatusPanels() {
  if (!ChartEnv().setStatusPanel) return;
  for (int panel : {3, 4, 2}) ChartEnv().setStatusPanel(panel, "");
}

void Chart::ShowBarStatus(int32_t bar) {
  if (ChartEnv().setStatusPanel) ChartEnv().setStatusPanel(3, BarStatusText(bar));
}

// ---- ChartHost: date strip ----

bool Chart::DateStripVisible() const { return inner_[0]->Visible(); }
void Chart::HideDateStrip() { inner_[0]->SetVisible(false); }
int32_t Chart::DateStripWidthPixels() const { return static_cast<int32_t>(std::lround(inner_[0]->Width())); }
int32_t Chart::DateStripHeightPixels() const { return static_cast<int32_t>(std::lround(inner_[0]->Height())); }

// ---- ChartHost: stages ----

void Chart::ArrangeCHTBackground() {
  Log("ArrangeCHTBackground");
  chartwin::BackgroundSizes in;
  in.windowWidthTwips = static_cast<int32_t>(std::lround(form_.ScaleWidth())) + 115;
  in.windowHeightTwips = static_cast<int32_t>(std::lround(form_.ScaleHeight())) + 410;
  in.currentAreaHeightTwips = static_cast<int32_t>(std::lround(background_->Height()));
  in.rightToolBarWidth = static_cast<int32_t>(std::lround(toolBarRight_->Width()));
  in.rightToolBarHeight = static_cast<int32_t>(std::lround(toolBarRight_->Height()));
  in.leftToolBarWidth = static_cast<int32_t>(std::lround(toolBarLeft_->Width()));
  in.leftToolBarHeight = static_cast<int32_t>(std::lround(toolBarLeft_->Height()));
  in.currentRadarWidth = static_cast<int32_t>(std::lround(radar_->Width()));
  const chartwin::BackgroundPlaces out = chartwin::PlaceBackground(in, core_.ppv);

  toolBarRight_->SetVisible(false);
  toolBarLeft_->SetVisible(false);
  radar_->SetVisible(false);
  const Box& a = out.area;
  background_->Move(a.left, a.top, std::max(a.width, 0), std::max(a.height, 0));
  background_->SetBackColor(vbButtonFace);
  background_->SetVisible(out.areaVisible);
  const auto place = [](PictureBox& b, const Box& r, bool visible) {
    if (r.width >= 0 && r.height >= 0) b.Move(r.left, r.top, r.width, r.height);
    b.SetVisible(visible);
  };
  place(*toolBarRight_, out.rightToolBar, out.rightToolBarVisible);
  place(*toolBarLeft_, out.leftToolBar, out.leftToolBarVisible);
  place(*radar_, out.radar, out.radarVisible);
  for (PictureBox* b : {toolBarLeft_, toolBarRight_}) {
    b->SetBackColor(vbButtonFace);
    SunkenFrame(*b, {1, 1, static_cast<int32_t>(b->ScaleWidth()) - 2, static_cast<int32_t>(b->ScaleHeight()) - 2});
  }
  background_->Refresh();
}

void Chart::DrawRadarFrame() {
  Log("DrawRadarFrame");
  try {
    if (RadarFrameWanted(core_.ppv, background_->Height(), background_->Width()))
      vantaro::DrawRadarFrame(*background_, {radar_->Left(), radar_->Top(), radar_->Width(), radar_->Height()});
  } catch (...) {
    // Ends silently: the next radar-frame stage draws it again.
  }
}

void Chart::arrangeCharts() {
  Log("arrangeCharts");
  const PPV& ppv = core_.ppv;
  chartwin::AreaSizes in;
  in.minimised = core_.IsMinimised();
  in.scaleWidth = static_cast<int32_t>(std::lround(background_->ScaleWidth()));
  in.scaleHeight = static_cast<int32_t>(std::lround(background_->ScaleHeight()));
  in.areaHeightTwips = static_cast<int32_t>(std::lround(background_->Height()));
  in.rightToolBarVisible = toolBarRight_->Visible();
  in.radarVisible = radar_->Visible();
  if (in.minimised) return;
  PictureBox& strip = *inner_[0];
  if (!chartwin::DateStripWanted(ppv, in.areaHeightTwips)) strip.SetVisible(false);
  strip.SetForeColor(ColorOf(ppv[PPVDateForeColor]));
  strip.TrySetFontName(ppv[PPVDateFontName].Text());  // a name that cannot be applied is skipped
  strip.SetFontSize(ppv[PPVDateFontSize].Number());
  strip.SetBackColor(ColorOf(ppv[PPVDateBackColor]));

  const auto drawDates = [&](const Box& r) {
    // A window shrunk to its title bar leaves no room: the strip keeps one pixel.
    strip.Move(r.left, strip.Top(), std::max(r.width, 1), std::max(1.0, strip.Height()));
    DrawDates();
    return DateStripHeightPixels();
  };
  const chartwin::PanePlaces out = chartwin::PlacePanes(in, ppv, core_.panes, drawDates);
  if (!out.arranged) return;
  for (size_t k = 1; k < out.panes.size() && k < inner_.size(); ++k) {
    const auto& p = out.panes[k];
    PictureBox& pane = *inner_[k];
    pane.Move(p.window.left, p.window.top, std::max(p.window.width, 1), std::max(p.window.height, 1));
    pane.SetVisible(p.visible && p.window.height > 0);
    PictureBox& bar = *titleBars_[k];
    bar.Move(p.titleBar.left, p.titleBar.top, std::max(p.window.width, 1), p.titleBar.height);
    bar.SetVisible(p.titleBarVisible);
  }
  // Hidden in a short window, the strip still takes the panes' width: the bars are spread over it.
  strip.Move(out.dateStrip.left, out.dateStripShown ? out.dateStrip.top : strip.Top(), std::max(out.dateStrip.width, 1),
             strip.Height());
  strip.SetVisible(out.dateStripShown);
}

void Chart::DrawChart3DBoarders() {
  Log("DrawChart3DBoarders");
  DrawPaneFrame();
}

PaneRenderInputs Chart::RenderInputs() const {
  const chartwin::EngineView v = chartwin::ViewOf(*engine_);
  PaneRenderInputs in;
  in.ppv = &core_.ppv;
  in.bars = &core_.Series();
  in.AO = *v.AO;
  in.AC = *v.AC;
  in.EO = *v.EO;
  in.BLLong = *v.BLLong;
  in.BLMedium = *v.BLMedium;
  in.BLShort = *v.BLShort;
  in.AligUp = *v.AligUp;
  in.AligDn = *v.AligDn;
  in.FracUp = *v.FracUp;
  in.FracDn = *v.FracDn;
  in.BarColor = *v.BarColor;
  in.signalTable = v.signalTable;
  in.IWYMax = *v.IWYMax;
  in.IWYMin = *v.IWYMin;
  in.EOStartBar = v.EOStartBar;
  in.EOEndBar = v.EOEndBar;
  in.panes = &core_.panes;
  in.LineWidthLevel = core_.LineWidthLevel;
  const auto grid = axis_.Grid().BarsToDraw(core_.ppv);
  in.gridBars.assign(grid.begin(), grid.end());
  in.fibo = &FiboGlobals();
  return in;
}

PaneDrawResult Chart::RedrawInnerWindows(int32_t pane) {
  Log("Pane" + std::to_string(pane));
  PaneFlags flags{&core_.IWRedraw, &core_.IWRepaint};
  return renderer_->RedrawInnerWindows(RenderInputs(), *paneHost_, flags).result;
}

void Chart::DrawRadar() {
  Log("DrawRadar");
  DrawRadarBars();
  core_.RedrawRadarBox = true;  // the radar asks for its box when it finishes
}

void Chart::drawRadarBox() {
  Log("drawRadarBox");
  DrawRadarWindowBox();
}

void Chart::LoadBackgroundPicture(const std::string& path) {
  backgroundPicture_ = LoadPicture(path);
  if (backgroundPicture_.empty()) RaiseError(481);  // "Invalid picture"
}

void Chart::ClearBackgroundPicture() { backgroundPicture_ = Picture{}; }

void Chart::RecomputeSignalTable() { chartwin::RecomputeSignals(*engine_, core_.ppv); }

// ---- the date strip ----

Chart::StripScale Chart::ComputeStripScale() const {
  const PPV& ppv = core_.ppv;
  const int32_t w0 = DateStripWidthPixels();
  StripScale out;
  const double z1 = ppv[PPVZoomStart].Number(), z2 = ppv[PPVZoomEnd].Number();
  const double span = z2 - z1 + 1 + ppv[PPVRightMargin].Number();
  if (w0 <= 0) {
    out.left = z1 - 0.5;
    out.width = span;
    out.effectivePixels = w0;
    return out;
  }
  // The panes' plot scale, taken over the strip's part of the pane width: with the signal
  // ladder's room the bars are narrower than the strip's own span would make them.
  const HorizontalScales h = ComputeHorizontalScales(ppv, w0);
  const double lw = Switch(ppv[PPVLeftScaleShow]) ? 52.0 : 0.0;
  const double rw = Switch(ppv[PPVRightScaleShow]) ? 52.0 : 0.0;
  const double perPixel = static_cast<double>(h.plot.width) / (w0 + lw + rw);
  out.left = static_cast<double>(h.plot.left) + lw * perPixel;
  out.width = w0 * perPixel;
  out.effectivePixels = span / perPixel;
  return out;
}

void Chart::DrawDates() {
  Log("DrawDates");
  PictureBox& strip = *inner_[0];
  const bool wasVisible = strip.Visible();
  try {
    const PPV& ppv = core_.ppv;
    if (strip.Height() < 9) strip.SetHeight(25);
    const StripScale ss = ComputeStripScale();
    strip.SetScaleMode(vbPixels);
    StripMeasurer measurer(strip);
    const dateaxis::StripOutcome outcome =
        axis_.PlanStrip(ppv, core_.Series().D, dateaxis::StripGeometry{ss.effectivePixels}, measurer);
    if (!outcome.ok) {
      if (outcome.clearRedrawRequests) core_.DateStripDrawn();
      return;
    }
    const dateaxis::DatePlan& plan = outcome.plan;
    DateLayout = plan.layout;
    strip.SetVisible(false);
    strip.SetHeight(std::max<int32_t>(plan.stripHeight, 1));
    strip.SetBackColor(ColorOf(ppv[PPVDateBackColor]));
    strip.SetScaleLeft(ss.left);
    strip.SetScaleWidth(ss.width);
    strip.SetScaleTop(0);
    strip.SetScaleHeight(std::max<int32_t>(plan.stripHeight, 1));
    const OleColor fore = ColorOf(ppv[PPVDateForeColor]);
    strip.SetForeColor(fore);
    strip.SetDrawWidth(1);
    strip.SetDrawStyle(vbSolid);
    strip.SetDrawMode(vbCopyPen);
    strip.SetFontTransparent(true);
    for (const auto& t : plan.ticks) strip.Line(t.x1, t.y1, t.x2, t.y2, fore);
    // The top line and the row separators run to the strip's right edge, over the room the
    // panes keep for the signal ladder too.
    const double rightEdge = ss.left + ss.width;
    for (const auto& l : plan.lines) strip.Line(l.x1, l.y1, std::max<double>(l.x2, rightEdge), l.y2, fore);
    for (const auto& label : plan.labels) {
      strip.SetCurrentX(label.x);
      strip.SetCurrentY(label.y);
      strip.Print(label.text, false);
    }
    strip.SetVisible(wasVisible);
    DateStartFraction = static_cast<float>((ppv[PPVZoomStart].Number() - ss.left) / ss.width);
    DateEndFraction =
        static_cast<float>((ppv[PPVZoomEnd].Number() + ppv[PPVRightMargin].Number() - ss.left) / ss.width);
    axis_.StripDrawn();
    core_.DateStripDrawn();
  } catch (...) {
    strip.SetVisible(wasVisible);
    axis_.ReportStripError(CurrentError().number);
  }
}

PaneRenderState& Chart::RenderState() { return renderer_->state; }

}  // namespace vantaro
