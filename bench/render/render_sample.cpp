// Renders a generated chart with all six panes to a PNG, as the chart window would show it:
// render_sample [out.png] [width] [height] [bar style 1..3] [left scale 0/1] [denominator]
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/vb.h"
#include "raster_host.h"
#include "render/titles.h"

using namespace vantaro;
using namespace vantaro::testing;

int main(int argc, char** argv) {
  // The last argument, 0, leaves a platform already chosen in the environment alone; otherwise Qt
  // runs without a display.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  const std::string out = argc > 1 ? argv[1] : "render_sample.png";
  const int width = argc > 2 ? std::atoi(argv[2]) : 1200;
  const int height = argc > 3 ? std::atoi(argv[3]) : 800;
  const int captionHeight = 22;

  SampleChart chart = MakeSampleChart(400);
  chart.ppv[PPVMainFormat] = argc > 4 ? std::atoi(argv[4]) : 3;
  if (argc > 5) chart.ppv[PPVLeftScaleShow] = std::atoi(argv[5]);
  // A denominator replaces the whole chart, which would drop the bar style and left scale set
  // above, so both are carried over from a copy of the old settings. Zoom, Fibonacci points and
  // line width are set after this block for the same reason.
  if (argc > 6 && std::atoi(argv[6]) != 0) {
    // Prices stored in 64ths, shown as fractions of the given denominator.
    const PPV keep = chart.ppv;
    chart = MakeSampleChart(400, 7, 64);
    chart.ppv[PPVMainFormat] = keep[PPVMainFormat];
    chart.ppv[PPVLeftScaleShow] = keep[PPVLeftScaleShow];
    chart.ppv[PPVNonDecimal] = std::atoi(argv[6]);
  }
  // Shows the last 150 bars; the Fibonacci points at 300 and 340 lie inside this window.
  chart.SetZoom(251, 400);
  chart.fibo.FiboCount = 1;
  chart.fibo.FiboPoint1[1] = 300;
  chart.fibo.FiboPoint2[1] = 340;
  chart.lineWidth = 1;
  // The host lays out its panes without knowing of the caption, so captionHeight is added to each
  // of its vertical positions further down.
  RasterHost host(chart, width, height - captionHeight);
  PaneRenderer renderer;
  std::vector<bool> redraw(7, true), repaint(7, false);
  const PaneRenderInputs in = chart.Inputs();
  for (int k = 1; k <= 6; ++k) {
    const PaneStageResult r = renderer.RedrawInnerWindows(in, host, {&redraw, &repaint});
    if (r.result != PaneDrawResult::Finished) std::fprintf(stderr, "pane %d did not finish\n", r.pane);
  }

  RasterSurface page(width, height);
  page.SetScaleMode(vbPixels);
  page.SetBackColor(vbButtonFace);
  // The window caption.
  page.Line(0, 0, width - 1, captionHeight - 1, RGB(10, 36, 106), LineKind::BoxFill);
  page.SetFontName("MS Sans Serif");
  page.SetFontSize(9);
  page.SetFontBold(true);
  page.SetForeColor(vbWhite);
  page.SetCurrentX(6);
  page.SetCurrentY(4);
  // The host's caption starts empty and is filled through SetCaption, so the panes are drawn
  // before this line.
  page.Print(host.caption);
  page.SetFontBold(false);
  // Panes with a sunken frame.
  for (int k = 1; k <= 6; ++k) {
    RasterSurface* p = host.pane(k);
    // The host makes no surface for a hidden pane.
    if (!p) continue;
    const int x = 8, y = captionHeight + host.paneTop(k);
    page.PaintPicture(p->ToPicture(), x, y);
    // The frame lines run one pixel outside the picture and so cover none of the chart.
    page.Line(x - 1, y - 1, x + p->DeviceWidth(), y - 1, RGB(128, 128, 128));
    page.Line(x - 1, y - 1, x - 1, y + p->DeviceHeight(), RGB(128, 128, 128));
    page.Line(x - 1, y + p->DeviceHeight(), x + p->DeviceWidth() + 1, y + p->DeviceHeight(), vbWhite);
    page.Line(x + p->DeviceWidth(), y - 1, x + p->DeviceWidth(), y + p->DeviceHeight(), vbWhite);
  }
  // A plain date strip under the panes: month names at the grid bars.
  const int sy = captionHeight + host.stripTop(), sx = host.stripLeft(), sw = host.stripWidth();
  page.Line(sx, sy, sx + sw - 1, sy + 20, vbWhite, LineKind::BoxFill);
  page.SetForeColor(vbBlack);
  page.SetFontSize(8);
  const double z1 = chart.ppv[PPVZoomStart].Number(), z2 = chart.ppv[PPVZoomEnd].Number();
  const double slotCount = z2 - z1 + 1 + chart.ppv[PPVRightMargin].Number();
  for (int32_t bar : chart.grid) {
    // The half-slot shift puts the tick at the middle of its bar's slot. With z1 = 251, z2 = 400
    // and a right margin of 10, there are 160 slots: bar 251 lands at 0.5 / 160 of the strip width
    // and bar 400 at 149.5 / 160, leaving the margin free on the right.
    const double x = sx + (bar - (z1 - 0.5)) / slotCount * sw;
    page.Line(x, sy, x, sy + 5, vbBlack);
    const double d = chart.bars.D[static_cast<size_t>(bar)];
    std::string label(MonthShortName(Month(d)));
    // The year is added to January labels only, which keeps the others short.
    if (Month(d) == 1) label.append(" ").append(std::to_string(Year(d)));
    page.SetCurrentX(x + 2);
    page.SetCurrentY(sy + 5);
    page.Print(label);
  }
  if (!page.SavePng(out)) {
    std::fprintf(stderr, "cannot write %s\n", out.c_str());
    return 1;
  }
  std::printf("%s\n", out.c_str());
  return 0;
}
