// Long series drawn by device columns against the same drawing item by item: every pane of a
// chart, on random, trending, gapped and flat histories, on panes from far fewer pixel columns
// than bars to more, with bar colours changing from bar to bar inside one column, in every bar
// style, at thin and thick pens; on the test surface and on the screen's raster surface with
// its real glyphs.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <array>
#include <cstdlib>
#include <memory>
#include <string>

#include "common/services.h"
#include "common/vb.h"
#include "platform/pixel_surface.h"
#include "platform/raster_surface.h"
#include "render/pane_renderer.h"
#include "sample_chart.h"

using namespace vantaro;
using namespace vantaro::testing;

namespace {

template <class S>
class Panes : public PaneHost {
 public:
  Panes(const PPV& ppv, int w0, int height) : w0_(w0) {
    const int room = (IsSet(ppv[PPVLeftScaleShow]) ? 52 : 0) + (IsSet(ppv[PPVRightScaleShow]) ? 52 : 0);
    for (int k = 1; k <= 6; ++k) panes_[static_cast<size_t>(k)] = std::make_unique<S>(w0 + room, height);
  }
  Surface* InnerWindow(int kind) override { return kind >= 1 && kind <= 6 ? panes_[static_cast<size_t>(kind)].get() : nullptr; }
  int32_t DateStripWidthPixels() const override { return w0_; }
  bool AbortDrawing() const override { return false; }
  S& pane(int k) { return *panes_[static_cast<size_t>(k)]; }

 private:
  static bool IsSet(const Variant& v) { return v.IsSet() || v.ValOf() != 0; }
  int w0_;
  std::array<std::unique_ptr<S>, 7> panes_;
};

template <class S>
std::unique_ptr<Panes<S>> DrawAll(SampleChart& chart, SeriesForm form, int w0, int height) {
  auto host = std::make_unique<Panes<S>>(chart.ppv, w0, height);
  PaneRenderer renderer;
  renderer.state.seriesForm = form;
  const PaneRenderInputs in = chart.Inputs();
  std::vector<bool> redraw(7, true), repaint(7, false);
  for (int k = 1; k <= 6; ++k) {
    const auto r = renderer.Sys_ZQ_DrawInnerWindows(in, *host, {&redraw, &repaint});
    EXPECT_EQ(r.result, PaneDrawResult::Finished) << "pane " << r.pane;
  }
  return host;
}

// The first pixel where two drawings differ, as text; empty when they are the same.
template <class S>
std::string FirstDifference(Panes<S>& a, Panes<S>& b) {
  for (int k = 1; k <= 6; ++k) {
    S& p = a.pane(k);
    S& q = b.pane(k);
    for (int y = 0; y < p.DeviceHeight(); ++y)
      for (int x = 0; x < p.DeviceWidth(); ++x)
        if (p.PixelAt(x, y) != q.PixelAt(x, y))
          return "pane " + std::to_string(k) + " at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
  }
  return {};
}

// A chart whose bar colours change from bar to bar and which holds a fill or an exit at every
// third bar, so that the items falling on one column differ.
SampleChart Busy(int32_t n, SampleShape shape, uint32_t seed) {
  SampleChart c = MakeSampleChart(n, seed, 100, shape);
  const int32_t colours[] = {RGB(200, 0, 0), RGB(0, 160, 0), RGB(0, 0, 220), RGB(90, 90, 90)};
  for (int32_t i = 1; i <= n; ++i) c.BarColor[static_cast<size_t>(i)] = colours[(i * 7 + i / 3) % 4];
  for (int32_t i = 3; i + 1 <= n; i += 3) {
    c.signalTable.at(i, i % 2 ? kSigBuyAO : kSigSellBL) = c.bars.C[static_cast<size_t>(i)];
    if (i % 5 == 0) c.signalTable.at(i, kSigLongExit) = c.bars.L[static_cast<size_t>(i)];
  }
  return c;
}

struct Case {
  SampleShape shape;
  int32_t bars, z1, z2;
  int w0;
  int format, lineWidth, doubleGreen, ladder;
};

const Case kCases[] = {
    {SampleShape::Random, 3000, 1, 3000, 37, 2, 1, 0, 0},
    {SampleShape::Random, 3000, 1, 3000, 160, 3, 1, 1, 1},
    {SampleShape::Random, 3000, 801, 2600, 700, 1, 3, 1, 0},
    {SampleShape::Random, 900, 1, 900, 2600, 2, 2, 0, 1},
    {SampleShape::Random, 700, 1, 700, 1800, 2, 1, 1, 0},
    {SampleShape::Random, 1200, 1, 1200, 900, 2, 1, 0, 0},
    {SampleShape::Trending, 4000, 1, 4000, 90, 3, 1, 0, 0},
    {SampleShape::Trending, 4000, 2000, 3900, 1300, 2, 4, 1, 0},
    {SampleShape::Gapped, 3000, 1, 3000, 53, 1, 1, 1, 1},
    {SampleShape::Gapped, 3000, 500, 2999, 611, 3, 2, 0, 0},
    {SampleShape::Gapped, 800, 1, 800, 1900, 3, 3, 1, 0},
    {SampleShape::Flat, 2000, 1, 2000, 70, 2, 1, 0, 0},
    {SampleShape::Flat, 2000, 1, 2000, 900, 3, 3, 1, 1},
    {SampleShape::Flat, 600, 1, 600, 1500, 1, 1, 0, 0},
};

SampleChart ChartFor(const Case& c, uint32_t seed) {
  SampleChart chart = Busy(c.bars, c.shape, seed);
  chart.SetZoom(c.z1, c.z2);
  chart.ppv[PPVMainFormat] = c.format;
  chart.ppv[PPVDoubleGreen] = c.doubleGreen;
  chart.ppv[PPVZQCallsShow] = c.ladder;
  chart.lineWidth = c.lineWidth;
  return chart;
}

std::string Name(const Case& c) {
  const char* shapes[] = {"random", "trending", "gapped", "flat"};
  return std::string(shapes[static_cast<int>(c.shape)]) + " " + std::to_string(c.z2 - c.z1 + 1) + " bars on " +
         std::to_string(c.w0) + " px, style " + std::to_string(c.format) + ", pen " + std::to_string(c.lineWidth);
}

struct QuietServices {
  Services saved = AppServices();
  QuietServices() {
    AppServices().doEvents = [] {};
    AppServices().reportUnexpectedError = [](const std::string& where, int number, const std::string&) {
      ADD_FAILURE() << where << " " << number;
    };
  }
  ~QuietServices() { AppServices() = saved; }
};

}  // namespace

TEST(SeriesByColumns, EveryPaneMatchesTheDrawingItemByItem) {
  QuietServices quiet;
  for (const Case& c : kCases) {
    SampleChart chart = ChartFor(c, 11);
    auto literal = DrawAll<RecordingSurface>(chart, SeriesForm::Literal, c.w0, 160);
    auto columns = DrawAll<RecordingSurface>(chart, SeriesForm::Columns, c.w0, 160);
    EXPECT_EQ(FirstDifference(*literal, *columns), "") << Name(c);
  }
}

TEST(SeriesByColumns, GlyphsAndMarkersOnTheScreenSurfaceMatchToo) {
  QuietServices quiet;
  for (const Case& c : kCases) {
    if (c.w0 > 1000) continue;  // the raster case is slower: the wide panes are covered above
    SampleChart chart = ChartFor(c, 23);
    auto literal = DrawAll<RasterSurface>(chart, SeriesForm::Literal, c.w0, 140);
    auto columns = DrawAll<RasterSurface>(chart, SeriesForm::Columns, c.w0, 140);
    EXPECT_EQ(FirstDifference(*literal, *columns), "") << Name(c);
  }
}

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
