// The cursor over a chart: the bar and value read-out in the frame's status bar, the
// exclusive-or cross-hairs through every picture box and the radar, the data and broker
// window feed, and the order of steps of the panes' mouse-move handler.
#include <algorithm>

#include "chart/chart_window.h"
#include "chart/tool_windows_link.h"
#include "chart/core/navigation.h"
#include "common/vb.h"
#include "shell/core/shell_globals.h"
#include "shell/main_frame.h"

namespace vantaro {

namespace {

void MainClearButtonBorder() {
  if (shell::MainFrame* m = shell::MainFrame::IfLoaded()) m->ClearButtonBorder();
}

// Draws on the box's on-screen layer in exclusive-or white, leaving its picture alone.
class XorPen {
 public:
  explicit XorPen(PictureBox& b) : b_(b), autoRedraw_(b.AutoRedraw()) {
    b_.SetAutoRedraw(false);
    b_.SetDrawWidth(1);
    b_.SetDrawMode(vbXorPen);
  }
  ~XorPen() {
    b_.SetDrawMode(vbCopyPen);
    b_.SetAutoRedraw(autoRedraw_);
  }
  XorPen(const XorPen&) = delete;
  XorPen& operator=(const XorPen&) = delete;
  void Vertical(double x) { b_.Line(x, b_.ScaleTop(), x, b_.ScaleTop() + b_.ScaleHeight(), vbWhite); }
  // A value outside what the scale can take is skipped.
  void Horizontal(double y) {
    try {
      b_.Line(b_.ScaleLeft(), y, b_.ScaleLeft() + b_.ScaleWidth(), y, vbWhite);
    } catch (...) {
    }
  }

 private:
  PictureBox& b_;
  bool autoRedraw_;
};

}  // namespace

void Chart::WriteStatusPanel(int panel, const std::string& text) {
  std::string& cached = panel == 3 ? panel3Text_ : panel4Text_;
  std::string present = cached;
  if (getStatusPanel) {
    present = getStatusPanel(panel);
  } else if (shell::MainFrame* m = shell::MainFrame::IfLoaded()) {
    // The charts' panels 2 to 4 are the frame's 1 to 3.
    try {
      present = m->statusBar().PanelText(panel - 1);
    } catch (...) {
    }
  } else if (!panelsKnown_) {
    present = text + "?";  // nothing known yet: write
  }
  cached = text;
  if (LCase(present) == LCase(text)) return;
  if (ChartEnv().setStatusPanel) ChartEnv().setStatusPanel(panel, text);
}

void Chart::RemoveCrossHairs() {
  try {
    const size_t last = std::min({core_.IWCrossHair.size(), inner_.size()});
    const int32_t n = core_.InnerWindowCount();
    for (size_t i = 0; i < last && static_cast<int32_t>(i) <= n; ++i) {
      auto& rec = core_.IWCrossHair[i];
      if (rec[0] == 0) continue;
      rec[0] = 0;
      XorPen pen(*inner_[i]);
      pen.Vertical(rec[1]);
      if (i >= 1) pen.Horizontal(rec[2]);
    }
  } catch (...) {
    // The remaining boxes are skipped; the radar is still restored.
  }
  try {
    // The strip goes back to its picture and window box whether or not a line is recorded:
    // its own mouse moves draw lines too. A radar drag keeps its rubber band on screen.
    if (!RadarDragging) {
      radar_->Refresh();
      DrawRadarWindowBox();  // part of the erasing, not a drawing stage of its own
    }
  } catch (...) {
  }
}

void Chart::DrawCrossHairs(double x, double y) {
  const size_t last = std::min({core_.IWCrossHair.size(), inner_.size()});
  const int32_t n = core_.InnerWindowCount();
  for (size_t i = 0; i < last && static_cast<int32_t>(i) <= n; ++i) {
    auto& rec = core_.IWCrossHair[i];
    XorPen pen(*inner_[i]);
    if (rec[0] != 0) {
      pen.Vertical(rec[1]);
      if (i >= 1) pen.Horizontal(rec[2]);
      rec[0] = 0;
    }
    pen.Vertical(x);
    rec[1] = static_cast<float>(x);
    if (i >= 1) pen.Horizontal(y);
    rec[2] = static_cast<float>(y);
    rec[0] = -1;
  }
  // The radar: back to its picture and window box, then its own lines.
  if (radar_->Visible() && radar_->ScaleMode() == vbUser) {
    radar_->Refresh();
    drawRadarBox();
    {
      XorPen pen(*radar_);
      pen.Vertical(x);
      pen.Horizontal(y);
    }
    radar_->SetMousePointer(vbCrosshair);
  }
}

void Chart::InnerWindow_MouseMove(int index, int button, int shift, double x, double y) {
  try {
    core_.MouseIW = index;
    if (button == 1 && FiboPointAwaited()) return;
    if (index == 0) y = 0;
    int pointer = index >= 1 && (Globals::ZoomBoxMode || Globals::CrossHairsMode) ? vbCrosshair : vbArrow;
    ClearButtonBorder();
    MainClearButtonBorder();
    ZoomBoxRubberBand(index, button, x, y);

    const PPV& ppv = core_.ppv;
    const double z1 = ppv[PPVZoomStart].Number(), z2 = ppv[PPVZoomEnd].Number();
    const nav::BarReadout r = nav::ReadBar(index == 0, x, z1, z2);
    std::string barText;
    if (r.kind == nav::BarReadout::Bar) barText = BarStatusText(r.value);
    else if (r.kind == nav::BarReadout::Beyond) barText = nav::BeyondText(r.value);
    WriteStatusPanel(3, barText);
    WriteStatusPanel(4, nav::ValueText(ppv, index, y));
    panelsKnown_ = true;

    if (button == 0 && Globals::CrossHairsMode) {
      bool pending = core_.RedrawRadar || core_.StageUnderWay();
      const int32_t n = core_.InnerWindowCount();
      for (int32_t i = 1; i <= n && !pending; ++i) {
        const auto k = static_cast<size_t>(i);
        pending = (k < core_.IWRepaint.size() && core_.IWRepaint[k]) || (k < core_.IWRedraw.size() && core_.IWRedraw[k]);
      }
      if (!pending) {
        DrawCrossHairs(x, y);
        pointer = vbCrosshair;
      }
    }

    const double margin = ppv[PPVRightMargin].Number();
    if (button == 0 && Globals::DataWindowOpen) {
      const nav::FeedBar f = nav::FeedAt(x, z1, z2, margin);
      if (f.inside) {
        x = f.x;
        Launch_UpdateDataWindow(f.bar, static_cast<float>(y));
      } else {
        Launch_UpdateDataWindow(0, 0);
      }
    }
    if (button == 0 && Globals::BrokerWindowOpen) {
      const nav::FeedBar f = nav::FeedAt(x, z1, z2, margin);
      if (f.inside) x = f.x;
      Launch_UpdateBrokerWindow(f.bar);
    }

    FiboPromptMove(x);
    pointer = DragSteps(index, button, shift, x, y, pointer);
    inner_.at(static_cast<size_t>(index))->SetMousePointer(pointer);
  } catch (...) {
    // A failed move is dropped silently; the next one starts afresh.
  }
}

void Chart::Form_MouseMove(int button, int, double, double) {
  if (button == 1) return;
  ClearButtonBorder();
  MainClearButtonBorder();
}

int32_t Chart::FedDataWindowBar() const { return toolWindows_->DataWindowBar(); }
float Chart::FedDataWindowValue() const { return toolWindows_->DataWindowValue(); }
int32_t Chart::FedBrokerBar() const { return toolWindows_->BrokerBar(); }

}  // namespace vantaro
