// The chart's frame around the panes: the borders stage with the bevels and title bars,
// the title bars' buttons and reordering drags, the splitter between panes and the pane
// visibility commands.
#include <cmath>

#include "chart/chart_window.h"
#include "chart/core/trapped.h"
#include "chart/layout_link.h"
#include "common/services.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "layout/bevels.h"
#include "layout/core/pane_commands.h"
#include "layout/core/splitter.h"
#include "layout/title_bars.h"
#include "shell/core/shell_globals.h"
#include "shell/main_frame.h"

namespace vantaro {

namespace {

// With no main frame loaded there is no border to clear, and the call does nothing.
void ClearMainButtonBorder() {
  if (shell::MainFrame* m = shell::MainFrame::IfLoaded()) m->ClearButtonBorder();
}

FrameBox BoxOf(const Control& c) { return {c.Left(), c.Top(), c.Width(), c.Height()}; }

// The text is dropped while no status panel callback is set.
void SetPanel(int panel, const std::string& text) {
  if (ChartEnv().setStatusPanel) ChartEnv().setStatusPanel(panel, text);
}

}  // namespace

// Sets up the title bars, the splitter line and the mouse events of background and radar. The
// position in `titleBars_` is the pane kind, and slot 0 is skipped because the date strip has no
// title bar.
void Chart::BuildPaneFrame() {
  for (size_t k = 1; k < titleBars_.size(); ++k) {
    PictureBox& bar = *titleBars_[k];
    const int kind = static_cast<int>(k);
    bar.SetBackColor(vbInactiveTitleBar);
    bar.TrySetFontName("MS Sans Serif");
    bar.SetFontSize(7.8);
    bar.SetFontTransparent(true);
    // Only the starting value: TitleBar_MouseMove switches it between 1 and 0 according to where
    // the mouse stands on the bar.
    bar.DragMode = 1;
    // Painting only marks the borders as due; nothing is drawn inside the paint event itself.
    bar.onPaint = Guarded([](Chart& c) { c.core_.RedrawBorders = true; });
    bar.onMouseMove = [this, kind](const MouseArgs& a) {
      Use use(*this);
      TitleBar_MouseMove(kind, a.button, a.shift, a.x, a.y);
    };
    bar.onMouseDown = [this, kind](const MouseArgs& a) {
      Use use(*this);
      TitleBar_MouseDown(kind, a.button, a.shift, a.x, a.y);
    };
    bar.onDragDrop = [this, kind](Control& source, double, double) {
      Use use(*this);
      IWChangeOrder(kind, source);
    };
  }
  // A drop on a pane counts like a drop on its title bar. This loop starts at 0, so the date strip
  // takes drops too and passes 0 as the target.
  for (size_t k = 0; k < inner_.size(); ++k) {
    const int kind = static_cast<int>(k);
    inner_[k]->onDragDrop = [this, kind](Control& source, double, double) {
      Use use(*this);
      IWChangeOrder(kind, source);
    };
  }
  // The line that follows the mouse during a splitter drag. It stays hidden until
  // CHTBackGround_MouseDown places it, and that call also replaces the left and width given here.
  lineX_ = &form_.Add<PictureBox>(background_, "LineX");
  lineX_->SetScaleMode(vbPixels);
  lineX_->SetAutoRedraw(true);
  lineX_->SetBackColor(RGB(128, 128, 128));
  lineX_->Move(8, 0, 100, 4);
  lineX_->SetVisible(false);
  background_->onMouseDown = [this](const MouseArgs& a) {
    Use use(*this);
    CHTBackGround_MouseDown(a.button, a.shift, a.x, a.y);
  };
  background_->onMouseUp = [this](const MouseArgs& a) {
    Use use(*this);
    CHTBackGround_MouseUp(a.button, a.shift, a.x, a.y);
  };
  radar_->onMouseDown = [this](const MouseArgs& a) {
    Use use(*this);
    Radar_MouseDown(a.button, a.shift, a.x, a.y);
  };
  radar_->onMouseMove = [this](const MouseArgs& a) {
    Use use(*this);
    Radar_MouseMove(a.button, a.shift, a.x, a.y);
  };
  radar_->onMouseUp = [this](const MouseArgs& a) {
    Use use(*this);
    Radar_MouseUp(a.button, a.shift, a.x, a.y);
  };
}

// ---- the borders stage ----

void Chart::DrawPaneFrame() {
  // Collects positions and visibility from the controls, draws the bevels from them, then draws
  // the title bars and centres the tool bar buttons. The panes must already have been laid out,
  // since their boxes are read as they stand.
  if (core_.IsMinimised()) return;
  const PPV& ppv = core_.ppv;
  const PaneTable& panes = core_.panes;
  // The smaller count keeps the loops inside the pane table when the two numbers differ.
  const int32_t n = std::min(core_.InnerWindowCount(), panes.Count());
  PaneFrameInput in;
  in.splitters = ppv[PPVShowSplitters].IsSet();
  in.dateStripShown = chartwin::DateStripWanted(ppv, static_cast<int32_t>(std::lround(background_->Height())));
  in.leftScale = ppv[PPVLeftScaleShow].IsSet();
  in.rightScale = ppv[PPVRightScaleShow].IsSet();
  in.dateStrip = BoxOf(*inner_[0]);
  // Positions count from 1, so slot 0 stays unused: four panes need five entries. A negative count
  // is treated as zero.
  in.byPosition.resize(static_cast<size_t>(std::max(n, 0)) + 1);
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t k = panes.IWDisplayOrder[static_cast<size_t>(i)];
    // Kind 0 is the date strip and is not part of the stack, so a valid kind runs from 1 to the
    // last index of `inner_`. The test has to come before the kind is used as an index below.
    if (k < 1 || static_cast<size_t>(k) >= inner_.size()) RaiseError(kErrSubscript);
    auto& p = in.byPosition[static_cast<size_t>(i)];
    p.kind = k;
    p.box = BoxOf(*inner_[static_cast<size_t>(k)]);
    p.visible = panes.Visible(k);
    // Read before the second loop hides bars, so the bevels are drawn for the title bars as the
    // layout left them.
    p.titleBarVisible = titleBars_[static_cast<size_t>(k)]->Visible();
  }
  DrawPaneBevels(*background_, in);

  // Title bars need the splitters as well: with the splitters off, the second loop hides every bar
  // in the stack.
  const bool bars = in.splitters && ppv[PPVShowTitleBars].IsSet();
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t k = in.byPosition[static_cast<size_t>(i)].kind;
    PictureBox& bar = *titleBars_[static_cast<size_t>(k)];
    // A hidden bar is not brought back here, so whatever shows it must run before this stage. A
    // pane without a title of its own gets the trimmed symbol.
    if (bars && bar.Visible()) {
      const std::string title = GetInnerWindowTitle(k);
      DrawTitleBar(bar, panes.countVisibleIW(), title.empty() ? Trim(ppv[PPVSymbol].Text()) : title);
      bar.SetVisible(true);
    } else {
      bar.SetVisible(false);
    }
  }

  // The bottom tool bars' buttons sit in the middle of their bars.
  if (toolBarRight_->Visible())
    for (int i = 0; i <= 5; ++i)
      if (Control* b = form_.Find("BTBar", i)) b->SetTop((toolBarRight_->Height() - b->Height()) / 2);
  if (toolBarLeft_->Visible())
    for (int i = 1; i <= 6; ++i)
      if (Control* b = form_.Find("BTArrow", i)) b->SetTop((toolBarLeft_->Height() - b->Height()) / 2);
}

// ---- title bars ----

void Chart::TitleBar_MouseMove(int index, int, int, double x, double) {
  detail::Trapped("Chart: TitleBar_MouseMove", [&] {
    ClearMainButtonBorder();
    PictureBox& bar = TitleBar(index);
    // Dragging is switched on or off on each move, so the mode already fits the place under the
    // mouse when the button goes down.
    bar.DragMode = TitleBarDragsAt(core_.panes.countVisibleIW(), x, bar.ScaleWidth()) ? 1 : 0;
  });
}

void Chart::TitleBar_MouseDown(int index, int button, int, double x, double) {
  detail::Trapped("Chart: TitleBar_MouseDown", [&] {
    PictureBox& bar = TitleBar(index);
    const TitleBarAction action = TitleBarClick(core_.panes, button, x, bar.ScaleWidth());
    // Leaving before ClickedIW is set means that a press which calls for no action keeps the pane
    // chosen earlier for the menu commands.
    if (action == TitleBarAction::None) return;
    // Must be set before the switch, because MnuHIW_Click and the maximise case take their pane
    // from this field and not from `index`.
    ClickedIW = static_cast<int16_t>(index);
    switch (action) {
      case TitleBarAction::RestoreSaved:
        // The layout runs only if there was a saved state to restore; unlike MnuNormalize_Click,
        // this does not fall back to showing all panes.
        if (RestorePanes(core_.panes, core_.InnerWindowCount())) Form_Resize();
        break;
      case TitleBarAction::ShowAll: MnuFAIW_Click(); break;
      case TitleBarAction::Minimise: MnuHIW_Click(); break;
      case TitleBarAction::Maximise:
        if (MaximisePane(core_.panes, ClickedIW, core_.InnerWindowCount())) Form_Resize();
        break;
      case TitleBarAction::None: break;
    }
  });
}

void Chart::IWChangeOrder(int target, Control& source) {
  detail::Trapped("Chart: IWChangeOrder", [&] {
    // The dragged pane is the title bar's own kind; a drop of anything else changes nothing.
    int dragged = 0;
    // The source is recognised by its address. Kinds start at 1, which leaves 0 free to mean that
    // it is not a title bar.
    for (size_t k = 1; k < titleBars_.size(); ++k)
      if (titleBars_[k] == &source) dragged = static_cast<int>(k);
    if (dragged == 0) return;
    if (ChangeOrder(core_.panes, target, dragged, core_.InnerWindowCount())) Form_Resize();
  });
}

// ---- pane visibility commands ----

void Chart::MnuHIW_Click() {
  detail::Trapped("Chart: MnuHIW_Click", [&] {
    // A refused minimise changes nothing on the screen, and no new layout runs.
    if (!MinimisePane(core_.panes, ClickedIW, core_.InnerWindowCount())) return;
    // The pane is hidden at once, ahead of the layout. The range test keeps out the date strip at
    // 0 and any kind beyond the panes.
    if (ClickedIW >= 1 && static_cast<size_t>(ClickedIW) < inner_.size()) inner_[static_cast<size_t>(ClickedIW)]->SetVisible(false);
    Form_Resize();
  });
}

// Does the same as the maximise button of a title bar, for the pane last put in ClickedIW.
void Chart::MnuMiw_Click() {
  detail::Trapped("Chart: MnuMiw_Click", [&] {
    if (MaximisePane(core_.panes, ClickedIW, core_.InnerWindowCount())) Form_Resize();
  });
}

void Chart::MnuNormalize_Click() {
  if (RestorePanes(core_.panes, core_.InnerWindowCount()))
    Form_Resize();
  else
    MnuFAIW_Click();
}

void Chart::MnuAI_Click() { MnuFAIW_Click(); }

// Lays the window out each time, even if all panes were already shown.
void Chart::MnuFAIW_Click() {
  ShowAllPanes(core_.panes);
  Form_Resize();
}

// Sets the enabled state of the pop-up's items from the pane table and the broker window. A name
// not found in the form's menus is skipped.
void Chart::MNUPUChart_Click() {
  const PanePopupState s = PanePopupEnabling(core_.panes, Globals::BrokerWindowOpen);
  const auto set = [&](const char* name, bool on) {
    if (MenuItem* m = form_.FindMenu(name)) m->SetEnabled(on);
  };
  set("MnuHIW", s.minimise);
  set("MnuMiw", s.maximise);
  set("MnuNormalize", s.restore);
  set("MnuAI", true);
  set("MnuBIWCopy", s.brokerItems);
  set("MnuBIWPrint", s.brokerItems);
  set("MnuBIWFont", s.brokerItems);
}

// ---- splitter ----

namespace {

// Measures the stack from the controls, top to bottom in display order. A hidden pane keeps its
// place in the list but counts with height 0. `head` is where the pane's block begins: a pane at
// 120 with a visible title bar at 104 has head 104, and without the bar 120.
StackGeometry StackOf(const PaneTable& panes, int32_t n, const std::vector<PictureBox*>& inner,
                      const std::vector<PictureBox*>& titleBars) {
  StackGeometry g(static_cast<size_t>(std::max(n, 0)) + 1);
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t k = panes.IWDisplayOrder[static_cast<size_t>(i)];
    if (k < 1 || static_cast<size_t>(k) >= inner.size()) RaiseError(kErrSubscript);
    StackPane& p = g[static_cast<size_t>(i)];
    p.kind = k;
    p.visible = panes.Visible(k);
    p.top = inner[static_cast<size_t>(k)]->Top();
    p.height = p.visible ? inner[static_cast<size_t>(k)]->Height() : 0;
    const PictureBox& bar = *titleBars[static_cast<size_t>(k)];
    p.head = bar.Visible() ? bar.Top() : p.top;
  }
  return g;
}

}  // namespace

void Chart::CHTBackGround_MouseMove(int button, int, double x, double y) {
  if (!core_.panes.PanesLoaded) return;
  detail::Trapped("Chart: CHTBackGround_MouseMove", [&] {
    ClearButtonBorder();
    ClearMainButtonBorder();
    const int32_t n = std::min(core_.InnerWindowCount(), core_.panes.Count());
    const StackGeometry stack = StackOf(core_.panes, n, inner_, titleBars_);
    if (button == 0) {
      // The mouse pointer also serves as state: vbSizeNS is what tells the press, the drag and the
      // release that they belong to a splitter. Changing the background's pointer elsewhere would
      // start or break off a drag.
      background_->SetMousePointer(SplitterZone(stack, background_->ScaleWidth(), x, y) ? vbSizeNS : vbArrow);
    } else if (button == vbLeftButton && background_->MousePointer() == vbSizeNS) {
      // The panes are looked up from the point of the press, not the current y, so the drag keeps
      // its pair however far the mouse moves. The line is then held to the range that pair allows.
      const SplitterPanes sp = FindSplitterPanes(stack, SplitterStartY);
      const double at = ClampSplitterY(stack, sp, y, true);
      lineX_->SetTop(at - 1);
    }
    SetPanel(3, "");
    SetPanel(4, "");
    RemoveCrossHairs();
    // During a drag the data and broker windows are left alone; otherwise they are updated with 0,
    // as the mouse is not over a pane.
    if (button == 0) {
      if (Globals::DataWindowOpen) Launch_UpdateDataWindow(0, 0);
      if (Globals::BrokerWindowOpen) Launch_UpdateBrokerWindow(0);
    }
  });
}

void Chart::CHTBackGround_MouseDown(int button, int, double, double y) {
  if (!core_.panes.PanesLoaded || button != vbLeftButton || background_->MousePointer() != vbSizeNS) return;
  const PictureBox& first = *inner_[1];
  // Pane kind 1 gives the left edge and width. The line is 4 high and starts one above the mouse,
  // the same offset that the drag uses.
  lineX_->Move(first.Left(), y - 1, first.Width(), 4);
  lineX_->SetVisible(true);
  SplitterStartY = static_cast<float>(y);
}

void Chart::CHTBackGround_MouseUp(int button, int, double, double y) {
  if (!core_.panes.PanesLoaded || button != vbLeftButton || background_->MousePointer() != vbSizeNS) return;
  detail::Trapped("Chart: CHTBackGround_MouseUp", [&] {
    lineX_->SetVisible(false);
    for (size_t k = 1; k < inner_.size(); ++k) inner_[k]->SetMousePointer(vbHourglass);
    // Reset before DoEvents, so that a press or release handled there fails the vbSizeNS test
    // unless a move has set the pointer again.
    background_->SetMousePointer(vbArrow);
    DoEvents();
    const int32_t n = std::min(core_.InnerWindowCount(), core_.panes.Count());
    // Measured after DoEvents, since the events run there may have moved or hidden panes.
    const StackGeometry stack = StackOf(core_.panes, n, inner_, titleBars_);
    // Works from the raw y of the release and the background's height, not from where the line was
    // last drawn. The new sizes go into the pane table, and Form_Resize then applies them to the
    // controls.
    ApplySplitterRelease(core_.panes, stack, SplitterStartY, y, background_->ScaleHeight());
    for (size_t k = 1; k < inner_.size(); ++k) inner_[k]->SetMousePointer(vbDefault);
    Form_Resize();
  });
}

}  // namespace vantaro
