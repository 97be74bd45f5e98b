// The radar overview: the whole history in miniature below the panes, the shaded box over
// the visible bars, and the rubber band that zooms the chart to the bars it spans.
#include <algorithm>
#include <cmath>

#include "chart/chart_window.h"
#include "chart/core/radar_model.h"
#include "chart/core/trapped.h"
#include "common/price_text.h"
#include "common/vb.h"
#include "platform/column_painter.h"
#include "render/column_series.h"
#include "render/pane_renderer.h"
#include "shell/core/shell_globals.h"

namespace vantaro {

namespace {

void SetPanel(int panel, const std::string& text) {
  if (ChartEnv().setStatusPanel) ChartEnv().setStatusPanel(panel, text);
}

// Keeps the low 24 bits, the red, green and blue bytes, and drops the top byte: a stored -1
// becomes 0xFFFFFF, which is white.
OleColor PenOf(int32_t c) { return static_cast<OleColor>(c) & 0xFFFFFFu; }

}  // namespace

void Chart::CalcRadarHighLow() {
  detail::Trapped("Chart: CalcRadarHighLow", [&] {
    // The qualifier is needed: inside the class the plain name finds this member, not the free
    // function that scans the series.
    const RadarRange r = vantaro::CalcRadarHighLow(core_.Series());
    RadarHigh = r.high;
    RadarLow = r.low;
  });
}

void Chart::UpdateBarCountPanel() {
  // A chart redrawn behind another (after a tiling, say) leaves the active chart's counts.
  if (closed_ || frame_.ActiveForm() != &form_) return;
  try {
    const int32_t s = static_cast<int32_t>(core_.ppv[PPVZoomStart].Number());
    const int32_t e = static_cast<int32_t>(core_.ppv[PPVZoomEnd].Number());
    SetPanel(2, BarCountText(s, e, core_.Series().BarCount()));
  } catch (...) {
    // The counter is only a read-out; a failure leaves it as it was.
  }
}

// Draws the bars into the strip's persistent picture, so that a later Refresh brings them back
// without the box, band or cross hairs laid over them on screen. RadarHigh and RadarLow must
// already match the series, since they set the vertical scale.
void Chart::DrawRadarBars() {
  PictureBox& r = *radar_;
  SetScreenMousePointer(vbHourglass);
  const bool ok = detail::Trapped("Chart: DrawRadar", [&] {
    const PriceSeries& s = core_.Series();
    const int32_t n = s.BarCount();
    r.SetAutoRedraw(true);
    r.SetBackColor(PenOf(core_.ppv[PPVGeneralBackColor].Long()));
    r.Cls();
    // The scale comes before any drawing, because x is given in bar numbers and y in prices from
    // here on.
    const RadarScale sc = RadarScaleFor(n, RadarRange{RadarHigh, RadarLow});
    r.SetScaleLeft(sc.left);
    r.SetScaleWidth(sc.width);
    r.SetScaleTop(sc.top);
    r.SetScaleHeight(sc.height);
    r.SetDrawWidth(1);
    r.SetDrawMode(vbCopyPen);
    r.SetDrawStyle(vbSolid);
    const chartwin::EngineView v = chartwin::ViewOf(*engine_);
    const std::vector<int32_t>& colors = *v.BarColor;
    // A null surface means the columns cannot be painted directly; the line loop further down then
    // draws the same bars one by one.
    PixelSurface* px = render::ColumnSurface(renderer_->state.seriesForm, r, n);
    if (px) {
      // Every bar in one go, each pixel column of the strip drawn once.
      ColumnPainter p(*px, "Columns");
      const auto colour = [&](int64_t i) {
        const auto at = static_cast<size_t>(i);
        // A bar past the end of the colour array is drawn black, so the array may be shorter than
        // the series.
        return at < colors.size() ? PenOf(colors[at]) : vbBlack;
      };
      const render::OhlcArrays arrays{s.O.data(), s.H.data(), s.L.data(), s.C.data()};
      render::ColumnOhlc(
          p, 1, n, 1, &arrays,
          [&](int64_t i, double& o, double& h, double& l, double& c, OleColor& rgb) {
            const auto at = static_cast<size_t>(i);
            rgb = colour(i);
            o = s.O[at];
            h = s.H[at];
            l = s.L[at];
            c = s.C[at];
          },
          colour, [](int) { return false; });
      p.Finish();
      // Leaves the current point where the line loop would have left it, at the low of the last
      // bar.
      if (n >= 1) {
        r.SetCurrentX(n);
        r.SetCurrentY(s.L[static_cast<size_t>(n)]);
      }
    }
    // With a surface the loop starts past its end and does nothing: for 500 bars i begins at 501.
    // Without one it runs from bar 1, as the series counts from 1.
    for (int32_t i = px ? n + 1 : 1; i <= n; ++i) {
      const auto at = static_cast<size_t>(i);
      const OleColor pen = at < colors.size() ? PenOf(colors[at]) : vbBlack;
      // The open is a tick to the left of the bar and the close a tick to the right, each 0.35 of
      // a bar long, so neighbouring bars do not touch: bar 10 ends at 10.35 and bar 11 begins at
      // 10.65.
      r.Line(i - 0.35, s.O[at], i, s.O[at], pen);
      r.Line(i + 0.35, s.C[at], i, s.C[at], pen);
      r.Line(i, s.H[at], i, s.L[at], pen);
    }
    UpdateBarCountPanel();
    r.SetAutoRedraw(false);
    core_.RedrawRadarBox = true;
  });
  // An exception skips the reset inside the block. Left on, the persistent mode would put the box
  // and the band into the picture, where Refresh could no longer remove them.
  if (!ok) r.SetAutoRedraw(false);
  SetScreenMousePointer(vbDefault);
}

void Chart::DrawRadarWindowBox() {
  detail::Trapped("Chart: drawRadarBox", [&] {
    // A Refresh during a drag would wipe the rubber band while radarBand_ still records it as
    // drawn, and the next XOR meant to erase it would draw it instead.
    if (RadarDragging) return;
    PictureBox& r = *radar_;
    // The box lives on the screen layer only: the old one goes before the new one is drawn.
    r.Refresh();
    const double s = core_.ppv[PPVZoomStart].Number(), e = core_.ppv[PPVZoomEnd].Number();
    const int32_t n = core_.Series().BarCount();
    // With the whole history visible there is nothing to mark off; the Refresh above has already
    // taken the old box away.
    if (s == 1 && e == n) return;
    if (r.ScaleMode() != vbUser) return;  // the bars are not drawn yet: no scale to place the box in
    // The box is as high as pane 1's value range, or the full radar range while that pane has no
    // entry.
    const double top = core_.IWYMax.size() > 1 ? core_.IWYMax[1] : RadarHigh;
    const double bottom = core_.IWYMin.size() > 1 ? core_.IWYMin[1] : RadarLow;
    // The mask pen combines grey with what is there bit by bit: white turns to 0xC0C0C0 and black
    // stays black, so the bars remain readable under the shade. A copy pen would cover them.
    r.SetDrawMode(vbMaskPen);
    // Half a bar is added at both ends so that the outer bars lie wholly inside: bars 10 to 20
    // give a box from 9.5 to 20.5.
    r.Line(s - 0.5, top, e + 0.5, bottom, 0xC0C0C0, LineKind::BoxFill);
    r.SetDrawMode(vbCopyPen);
    r.Line(s - 0.5, top, e + 0.5, bottom, vbWhite, LineKind::Box);
    r.SetDrawMode(vbCopyPen);
    UpdateBarCountPanel();
  });
}

void Chart::Radar_MouseDown(int button, int, double x, double y) {
  detail::Trapped("Chart: Radar_MouseDown", [&] {
    PictureBox& r = *radar_;
    if (button == vbLeftButton) {
      r.Refresh();
      // The flag is lowered for one call, since DrawRadarWindowBox does nothing while it is set,
      // and raised again to keep the box from being redrawn during the drag.
      RadarDragging = false;
      DrawRadarWindowBox();
      RadarDragging = true;
      x = ClampRadarX(x, core_.Series().BarCount());
      r.SetMousePointer(vbCrosshair);
      r.SetDrawMode(vbXorPen);
      // The band begins as a single point with its starting flag set, which tells the first move
      // that there is no old box to erase.
      radarBand_ = RadarBand{x, y, x, y, true};
    } else if (button == vbRightButton) {
      MenuItem* menu = form_.FindMenu("MnuPURadar");
      if (menu == nullptr) {
        // The radar's own pop-up, made the first time it is asked for.
        menu = &form_.AddMenu("MnuPURadar", "PURadar");
        menu->Add("MnuHideRadarChart", "&Hide Radar Chart").onClick = Guarded([](Chart& c) { c.MnuHideRadarChart_Click(); });
        menu->SetVisible(false);
      }
      form_.PopupMenu(*menu);
    }
  });
}

// Moves the cross hairs of the panes to the radar's pointer position. XOR drawing means that a
// line drawn a second time vanishes, so IWCrossHair keeps for each pane whether a line is showing
// (entry 0) and where (1 for x, 2 for y).
void Chart::DrawRadarCrossHairs(double x, double y) {
  const int32_t n = core_.Series().BarCount();
  const int32_t panes = core_.InnerWindowCount();
  // XOR can erase only what is still on the screen. While a redraw is waiting or under way, the
  // panes' cross hairs and their records are left alone.
  bool pending = core_.RedrawRadar || core_.StageUnderWay();
  for (int32_t k = 1; k <= panes && static_cast<size_t>(k) < core_.IWRedraw.size(); ++k)
    if (core_.IWRedraw[static_cast<size_t>(k)] || core_.IWRepaint[static_cast<size_t>(k)]) pending = true;
  if (!pending && x >= 0.5 && x <= n + 0.5) {
    for (int32_t i = 0; i <= panes && static_cast<size_t>(i) < inner_.size() && static_cast<size_t>(i) < core_.IWCrossHair.size();
         ++i) {
      PictureBox& p = *inner_[static_cast<size_t>(i)];
      auto& ch = core_.IWCrossHair[static_cast<size_t>(i)];
      p.SetDrawWidth(1);
      p.SetDrawMode(vbXorPen);
      const double top = p.ScaleTop(), bottom = p.ScaleTop() + p.ScaleHeight();
      const double left = p.ScaleLeft(), right = p.ScaleLeft() + p.ScaleWidth();
      if (ch[0] != 0) {
        p.Line(ch[1], top, ch[1], bottom, vbWhite);
        // Pane 0 gets the vertical line only; the others get both.
        if (i >= 1) {
          try {
            p.Line(left, ch[2], right, ch[2], vbWhite);
          } catch (...) {
          }
        }
        ch[0] = 0;
      }
      try {
        p.Line(x, top, x, bottom, vbWhite);
        if (i >= 1) p.Line(left, y, right, y, vbWhite);
      } catch (...) {
      }
      ch[1] = static_cast<float>(x);
      ch[2] = static_cast<float>(y);
      ch[0] = -1;
      p.SetDrawMode(vbCopyPen);
      p.SetMousePointer(vbCrosshair);
    }
  }
  PictureBox& r = *radar_;
  // The radar's own cross hairs need no record: Refresh wipes the old pair, and with it the window
  // box, which is therefore drawn again before the new lines.
  r.Refresh();
  DrawRadarWindowBox();
  r.SetDrawMode(vbXorPen);
  r.Line(x, r.ScaleTop(), x, r.ScaleTop() + r.ScaleHeight(), vbWhite);
  r.Line(r.ScaleLeft(), y, r.ScaleLeft() + r.ScaleWidth(), y, vbWhite);
  r.SetDrawMode(vbCopyPen);
}

void Chart::Radar_MouseMove(int button, int, double x, double y) {
  detail::Trapped("Chart: Radar_MouseMove", [&] {
    PictureBox& r = *radar_;
    const int32_t n = core_.Series().BarCount();
    RadarBand& b = radarBand_;
    if (button == vbLeftButton && b.x1 >= 1 && b.x2 <= n) {
      // The moving edge snaps to whole bars within the history: 12.6 becomes 13, and a pointer
      // left of the strip gives 1.
      const double xc = std::clamp<double>(CLng(x), 1, n);
      if (RubberBandMoved(b.x1, b.y1, xc, y, r.PixelWidth(), r.PixelHeight())) {
        r.SetDrawMode(vbXorPen);
        // The old box must be erased before x2 and y2 are overwritten. Naming the other two
        // corners gives the same rectangle.
        if (!b.starting) r.Line(b.x1, b.y2, b.x2, b.y1, vbWhite, LineKind::Box);
        b.starting = false;
        b.x2 = xc;
        b.y2 = y;
        r.Line(b.x1, b.y1, b.x2, b.y2, vbWhite, LineKind::Box);
      }
    }
    if (x < 0.5 || x > n + 0.5) {
      SetPanel(3, "");
      SetPanel(4, "");
    } else {
      // Clamping before rounding keeps the number within the history: at n + 0.5 the sum would
      // otherwise round to n + 1, a bar that does not exist.
      x = std::clamp<double>(x, 1, n);
      SetPanel(3, BarStatusText(static_cast<int32_t>(std::floor(x + 0.5))));
      SetPanel(4, Globals::FormatSinglePrice(core_.ppv, y));
    }
    if (button == 0 && Globals::CrossHairsMode) DrawRadarCrossHairs(x, y);
    const double s = core_.ppv[PPVZoomStart].Number(), e = core_.ppv[PPVZoomEnd].Number();
    const bool inWindow = x >= s - 0.5 && x < e + 0.5;
    // Bar 0 tells the tool windows that the pointer is outside the visible bars. For a window of
    // 10 to 20, x = 9.6 is inside and is clamped to bar 10, while x = 20.5 is already outside.
    const int32_t bar = inWindow ? static_cast<int32_t>(std::floor(std::clamp(x, s, e) + 0.5)) : 0;
    if (button == 0 && Globals::DataWindowOpen) Launch_UpdateDataWindow(bar, inWindow ? static_cast<float>(y) : 0.0f);
    if (button == 0 && Globals::BrokerWindowOpen) Launch_UpdateBrokerWindow(bar);
    ClearButtonBorder();
    r.SetMousePointer(vbCrosshair);
  });
}

void Chart::Radar_MouseUp(int button, int, double, double) {
  detail::Trapped("Chart: Radar_MouseUp", [&] {
    // Cleared for every button and before the early return, or DrawRadarWindowBox would stay
    // blocked.
    RadarDragging = false;
    if (button != vbLeftButton) return;
    PictureBox& r = *radar_;
    RadarBand& b = radarBand_;
    // x2 starts equal to x1 and changes only when a move draws the band, so a difference means
    // that a box is on screen and has to be erased.
    if (b.x1 != b.x2) {
      r.SetDrawMode(vbXorPen);
      r.Line(b.x1, b.y2, b.x2, b.y1, vbWhite, LineKind::Box);
    }
    // The zoom is worked out before the band is reset, as it needs both corners.
    const RadarZoom z = RadarRelease(b.x1, b.y1, b.x2, b.y2, core_.Series().BarCount());
    b = RadarBand{};
    r.SetDrawMode(vbCopyPen);
    if (!z.apply) {
      DrawRadarWindowBox();
      return;
    }
    core_.ppv[PPVZoomStart] = z.start;
    core_.ppv[PPVZoomEnd] = z.end;
    SetScreenMousePointer(vbHourglass);
    // The redraw flags and the new zoom entries are in place before the recalculation is launched,
    // so that it works from the new bars.
    core_.RedrawBackground = true;
    core_.RedrawArrange = true;
    core_.RedrawBorders = true;
    core_.FlagAllPanes();
    core_.AbortDrawing = true;
    core_.RedrawRadarBox = true;
    // The recalculation sets every pane's value range afresh for the new bars.
    Launch_NewZoomSelection();
    SetScreenMousePointer(vbDefault);
  });
}

void Chart::MnuDisplayRadarChart_Click() {
  detail::Trapped("Chart: MnuDisplayRadarChart_Click", [&] {
    SetScreenMousePointer(vbHourglass);
    MenuItem* item = form_.FindMenu("MnuDisplayRadarChart");
    // The menu item's check mark decides when the item exists; the stored entry is only the
    // fallback. True is stored as -1.
    const bool on = item ? !item->Checked() : !core_.ppv[PPVShowRadar].IsSet();
    if (item) item->SetChecked(on);
    core_.ppv[PPVShowRadar] = on ? -1 : 0;
    Form_Resize();
    SetScreenMousePointer(vbDefault);
  });
}

void Chart::MnuHideRadarChart_Click() {
  core_.ppv[PPVShowRadar] = 0;
  Form_Resize();
}

}  // namespace vantaro
