// The radar overview and the frame around the panes in real chart windows: the radar's
// bars and window box, its rubber-band zoom, the splitter drag, the title bars' buttons and
// reordering, and the pane commands.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numeric>
#include <set>

#include "chart/core/chart_properties.h"
#include "render/pane_inputs.h"
#include "shell/core/shell_globals.h"
#include "window_support.h"

namespace vantaro {
namespace {

using testing_support::ChartWindowTest;

class RadarFrameTest : public ChartWindowTest {
 protected:
  void SetUp() override {
    ChartWindowTest::SetUp();
    ChartEnv().setStatusPanel = [this](int panel, const std::string& text) { panels[panel] = text; };
  }
  // Stores a chart default before the chart opens.
  void SetDefault(int entry, const std::string& value) {
    for (const PropertyDefault& d : PropertyDefaults())
      if (d.index == entry) store->SaveSetting(d.section, d.key, value);
  }
  static int ColumnsWith(const Picture& p, uint32_t rgb, int x0, int x1) {
    int columns = 0;
    for (int x = x0; x < x1; ++x)
      for (int y = 0; y < p.height; ++y)
        if ((p.at(x, y) & 0xFFFFFFu) == rgb) {
          ++columns;
          break;
        }
    return columns;
  }
  static bool ColumnDrawn(const Picture& p, int x, uint32_t back) {
    for (int y = 0; y < p.height; ++y)
      if ((p.at(x, y) & 0xFFFFFFu) != back) return true;
    return false;
  }
  static float VisibleShareSum(const PaneTable& t) {
    float sum = 0;
    for (int k = 1; k <= 6; ++k)
      if (t.Visible(k)) sum += t.IWHeight[static_cast<size_t>(k)];
    return sum;
  }
  std::map<int, std::string> panels;
};

TEST_F(RadarFrameTest, RadarDrawsTheWholeHistoryWithTheBoxOverTheVisibleBars) {
  Chart* chart = Open("d", 400, 100);
  ASSERT_NE(chart, nullptr);
  RunUntilIdle();
  EXPECT_TRUE(reports.empty()) << reports.front();
  PictureBox& radar = chart->Radar();
  ASSERT_TRUE(radar.Visible());
  EXPECT_EQ(radar.ScaleLeft(), 0.5);
  EXPECT_NEAR(radar.ScaleWidth(), 400.15, 1e-9);
  // The scale spans the whole history's range with 6 % margins.
  const PriceSeries& s = chart->core().Series();
  const float hi = *std::max_element(s.H.begin() + 1, s.H.end()), lo = *std::min_element(s.L.begin() + 1, s.L.end());
  EXPECT_FLOAT_EQ(chart->RadarHigh, hi);
  EXPECT_FLOAT_EQ(chart->RadarLow, lo);
  EXPECT_NEAR(radar.ScaleTop(), hi + 0.06 * (hi - lo), 1e-3);
  // Every bar of the history is drawn in the retained image, first to last.
  const Picture bars = radar.Image();
  const uint32_t back = 0xFFFFFF;
  const int firstBar = static_cast<int>(std::lround(radar.ToDeviceX(1))), lastBar = static_cast<int>(std::lround(radar.ToDeviceX(400)));
  const auto near = [&](int x) {
    return ColumnDrawn(bars, x - 1, back) || ColumnDrawn(bars, x, back) || ColumnDrawn(bars, std::min(x + 1, bars.width - 1), back);
  };
  EXPECT_TRUE(near(firstBar));
  EXPECT_TRUE(near(lastBar));
  // The box is on the screen only: shaded (and-ed with light grey) over bars 301..400.
  const Picture screen = radar.ScreenImage();
  const int boxLeft = static_cast<int>(std::ceil(radar.ToDeviceX(300.5))) + 1;
  EXPECT_EQ(ColumnsWith(bars, 0xC0C0C0, boxLeft, bars.width), 0);
  EXPECT_GT(ColumnsWith(screen, 0xC0C0C0, boxLeft, screen.width - 1), (screen.width - boxLeft) / 2);
  EXPECT_EQ(ColumnsWith(screen, 0xC0C0C0, 0, static_cast<int>(radar.ToDeviceX(299))), 0);
  EXPECT_EQ(panels[2], " 100/400 ");
}

TEST_F(RadarFrameTest, RadarOfMoreBarsThanColumnsMatchesTheBarByBarDrawing) {
  // Histories from a few bars a column to hundreds; each drawn by columns, then bar by bar.
  for (const int32_t n : {3000, 60000}) {
    Chart* chart = Open("n", n, 200);
    ASSERT_NE(chart, nullptr);
    RunUntilIdle();
    PictureBox& radar = chart->Radar();
    ASSERT_LT(radar.DeviceWidth(), n / 2);
    const auto drawn = [&](SeriesForm form) {
      chart->RenderState().seriesForm = form;
      chart->core().RedrawRadar = true;
      RunUntilIdle();
      return radar.Image();
    };
    const Picture columns = drawn(SeriesForm::Auto);
    const Picture literal = drawn(SeriesForm::Literal);
    EXPECT_EQ(columns.pixels, literal.pixels) << n << " bars";
    // Bars of several colours were drawn.
    std::set<uint32_t> colours(columns.pixels.begin(), columns.pixels.end());
    EXPECT_GE(colours.size(), 3u);
    chart->form().Unload();
    RunUntilIdle();
  }
}

TEST_F(RadarFrameTest, PaneZoomBoxMovesTheRadarBoxAndLeavesNoOldOne) {
  Chart* chart = Open("d", 400, 100);  // bars 301..400
  ASSERT_NE(chart, nullptr);
  RunUntilIdle();
  PictureBox& radar = chart->Radar();
  const auto grey = [&](double from, double to) {
    const Picture screen = radar.ScreenImage();
    return ColumnsWith(screen, 0xC0C0C0, static_cast<int>(std::ceil(radar.ToDeviceX(from))) + 1,
                       static_cast<int>(radar.ToDeviceX(to)));
  };
  ASSERT_GT(grey(301, 400), 0);
  Globals::ZoomBoxMode = true;
  PictureBox& pane = chart->InnerWindow(1);
  const double top = pane.ScaleTop(), h = pane.ScaleHeight();
  pane.SendMouseDown(vbLeftButton, 0, 340.2, top + h * 0.2);
  pane.SendMouseMove(vbLeftButton, 0, 380.2, top + h * 0.7);
  pane.SendMouseUp(vbLeftButton, 0, 380.2, top + h * 0.7);
  Globals::ZoomBoxMode = false;
  ASSERT_EQ(chart->core().ppv[PPVZoomStart].Number(), 340);
  RunUntilIdle();
  // Only the new box is shaded: nothing is left of the old one on either side.
  EXPECT_GT(grey(341, 379), 0);
  EXPECT_EQ(grey(301, 338), 0);
  EXPECT_EQ(grey(383, 400), 0);
  EXPECT_EQ(panels[2], " 41/400 ");
  EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(RadarFrameTest, ActivatingAChartShowsItsBarCounts) {
  Chart* first = Open("d", 400, 100);
  ASSERT_NE(first, nullptr);
  RunUntilIdle();
  Chart* second = Open("d", 300, 50);
  ASSERT_NE(second, nullptr);
  RunUntilIdle();
  panels[2].clear();
  first->form().Show();
  EXPECT_EQ(panels[2], " 100/400 ");
  second->form().Show();
  EXPECT_EQ(panels[2], " 50/300 ");
  EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(RadarFrameTest, RubberBandOnTheRadarZoomsToItsBars) {
  Chart* chart = Open("d", 400, 100);
  ASSERT_NE(chart, nullptr);
  RunUntilIdle();
  PictureBox& radar = chart->Radar();
  const double top = chart->RadarHigh, bottom = chart->RadarLow;
  struct Case {
    double from, to;
    int start, end;
  };
  for (const Case& c : {Case{10.4, 20.3, 10, 20}, Case{220.7, 210.2, 210, 220}, Case{50.2, 53.4, 50, 53}}) {
    radar.SendMouseDown(vbLeftButton, 0, c.from, top);
    radar.SendMouseMove(vbLeftButton, 0, (c.from + c.to) / 2, (top + bottom) / 2);
    radar.SendMouseMove(vbLeftButton, 0, c.to, bottom);
    radar.SendMouseUp(vbLeftButton, 0, c.to, bottom);
    EXPECT_EQ(chart->core().ppv[PPVZoomStart].Number(), c.start) << c.from;
    EXPECT_EQ(chart->core().ppv[PPVZoomEnd].Number(), c.end) << c.from;
    EXPECT_FALSE(chart->RadarDragging);
    RunUntilIdle();
    std::string counter = " ";
    counter += std::to_string(c.end - c.start + 1);
    counter += "/400 ";
    EXPECT_EQ(panels[2], counter);
  }
  // Two bars apart, a press left of bar 1's centre, or a sideways drag: nothing changes.
  for (const Case& c : {Case{100.2, 102.4, 0, 0}, Case{0.7, 30.0, 0, 0}}) {
    radar.SendMouseDown(vbLeftButton, 0, c.from, top);
    radar.SendMouseMove(vbLeftButton, 0, c.to, bottom);
    radar.SendMouseUp(vbLeftButton, 0, c.to, bottom);
    EXPECT_EQ(chart->core().ppv[PPVZoomStart].Number(), 50) << c.from;
    EXPECT_EQ(chart->core().ppv[PPVZoomEnd].Number(), 53) << c.from;
  }
  radar.SendMouseDown(vbLeftButton, 0, 100, top);
  radar.SendMouseMove(vbLeftButton, 0, 200, top);
  radar.SendMouseUp(vbLeftButton, 0, 200, top);
  EXPECT_EQ(chart->core().ppv[PPVZoomEnd].Number(), 53);
  // Hovering shows the bar under the cursor; beyond the last bar the read-outs empty.
  radar.SendMouseMove(0, 0, 0.6, top);
  EXPECT_EQ(panels[3], chart->BarStatusText(1));
  radar.SendMouseMove(0, 0, 400.6, top);
  EXPECT_EQ(panels[3], "");
  EXPECT_EQ(panels[4], "");
  EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(RadarFrameTest, RadarSwitchLaysTheChartOutWithoutTheStrip) {
  Chart* chart = Open("d", 300);
  ASSERT_NE(chart, nullptr);
  RunUntilIdle();
  ASSERT_TRUE(chart->Radar().Visible());
  const double eoBottom = chart->InnerWindow(0).Top();
  chart->MnuHideRadarChart_Click();
  RunUntilIdle();
  EXPECT_FALSE(chart->Radar().Visible());
  EXPECT_GT(chart->InnerWindow(0).Top(), eoBottom);  // two more pixels for the panes
  chart->MnuDisplayRadarChart_Click();
  RunUntilIdle();
  EXPECT_TRUE(chart->Radar().Visible());
  EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(RadarFrameTest, SplitterDragMovesShareBetweenTheTwoPanes) {
  Chart* chart = Open("d", 300);
  ASSERT_NE(chart, nullptr);
  RunUntilIdle();
  PictureBox& bg = chart->Background();
  const PictureBox& price = chart->InnerWindow(1);
  const PictureBox& volume = chart->InnerWindow(2);
  const double gap = price.Top() + price.Height() + 2;
  // Outside the stack the pointer stays an arrow; over the gap it arms the splitter.
  bg.SendMouseMove(0, 0, 4, gap);
  EXPECT_EQ(bg.MousePointer(), vbArrow);
  bg.SendMouseMove(0, 0, 300, gap);
  ASSERT_EQ(bg.MousePointer(), vbSizeNS);
  bg.SendMouseDown(vbLeftButton, 0, 300, gap);
  EXPECT_TRUE(chart->SplitterLine().Visible());
  // Below the volume pane the line holds 2 pixels above its bottom.
  bg.SendMouseMove(vbLeftButton, 0, 300, volume.Top() + volume.Height() + 30);
  EXPECT_EQ(chart->SplitterLine().Top(), volume.Top() + volume.Height() - 2 - 1);
  const double to = gap - 60;
  bg.SendMouseMove(vbLeftButton, 0, 300, to);
  EXPECT_EQ(chart->SplitterLine().Top(), to - 1);
  const PaneTable& t = chart->core().panes;
  const double span = chart->InnerWindow(6).Top() + chart->InnerWindow(6).Height() - chart->InnerWindow(1).Top();
  const float before2 = t.IWHeight[2];
  bg.SendMouseUp(vbLeftButton, 0, 300, to);
  EXPECT_FALSE(chart->SplitterLine().Visible());
  EXPECT_NEAR(t.IWHeight[1], (to - 8) / span, 1e-5);
  EXPECT_NEAR(t.IWHeight[1] + t.IWHeight[2], 0.45f + before2, 1e-5);
  EXPECT_NEAR(VisibleShareSum(t), 1.0f, 1e-5);
  const double priceBefore = price.Height();
  RunUntilIdle();
  EXPECT_LT(price.Height(), priceBefore - 40);
  // Dragged down onto the volume pane's bottom: the volume pane is hidden, its share goes up.
  const double gap2 = price.Top() + price.Height() + 2;
  bg.SendMouseMove(0, 0, 300, gap2);
  bg.SendMouseDown(vbLeftButton, 0, 300, gap2);
  bg.SendMouseUp(vbLeftButton, 0, 300, gap2 + 500);
  EXPECT_EQ(t.IWVisible[2], 0);
  EXPECT_NEAR(VisibleShareSum(t), 1.0f, 1e-5);
  RunUntilIdle();
  EXPECT_FALSE(chart->InnerWindow(2).Visible());
  EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(RadarFrameTest, TitleBarButtonsAndDropsChangeThePaneTable) {
  SetDefault(PPVShowTitleBars, "1");
  Chart* chart = Open("d", 300);
  ASSERT_NE(chart, nullptr);
  RunUntilIdle();
  PaneTable& t = chart->core().panes;
  for (int k = 1; k <= 6; ++k) ASSERT_TRUE(chart->TitleBar(k).Visible()) << k;
  PictureBox& bar = chart->TitleBar(5);
  EXPECT_EQ(bar.Top() + 17, chart->InnerWindow(5).Top());
  const double W = bar.ScaleWidth();
  // The caption area drags, the button zone clicks.
  bar.SendMouseMove(0, 0, 40, 8);
  EXPECT_EQ(bar.DragMode, 1);
  bar.SendMouseMove(0, 0, W - 5, 8);
  EXPECT_EQ(bar.DragMode, 0);
  // "Max" maximises the gator pane; its "Expand" restores the saved layout.
  bar.SendMouseDown(vbLeftButton, 0, W - 5, 8);
  EXPECT_EQ(chart->ClickedIW, 5);
  EXPECT_EQ(t.countVisibleIW(), 1);
  RunUntilIdle();
  EXPECT_TRUE(chart->InnerWindow(5).Visible());
  EXPECT_FALSE(chart->InnerWindow(1).Visible());
  EXPECT_FALSE(chart->TitleBar(1).Visible());
  bar.SendMouseMove(0, 0, W - 5, 8);
  bar.SendMouseDown(vbLeftButton, 0, W - 5, 8);
  EXPECT_EQ(t.countVisibleIW(), 6);
  RunUntilIdle();
  // "Min" minimises it: the others share its 0.15.
  bar.SendMouseMove(0, 0, W - 20, 8);
  bar.SendMouseDown(vbLeftButton, 0, W - 20, 8);
  EXPECT_EQ(t.IWVisible[5], 0);
  EXPECT_NEAR(t.IWHeight[1], 0.48f, 1e-6);
  RunUntilIdle();
  chart->MnuFAIW_Click();
  RunUntilIdle();
  EXPECT_EQ(t.countVisibleIW(), 6);
  // Dropping the volume title bar on the gator pane moves the volume pane below it.
  chart->TitleBar(2).SendDragDrop(chart->InnerWindow(5), 10, 10);
  EXPECT_EQ(std::vector<int32_t>(t.IWDisplayOrder.begin() + 1, t.IWDisplayOrder.end()),
            (std::vector<int32_t>{1, 3, 4, 5, 2, 6}));
  chart->TitleBar(5).SendDragDrop(chart->TitleBar(3), 10, 10);
  EXPECT_EQ(std::vector<int32_t>(t.IWDisplayOrder.begin() + 1, t.IWDisplayOrder.end()),
            (std::vector<int32_t>{1, 5, 3, 4, 2, 6}));
  chart->TitleBar(5).SendDragDrop(chart->InnerWindow(0), 10, 10);  // the date strip: nothing
  RunUntilIdle();
  EXPECT_LT(chart->InnerWindow(5).Top(), chart->InnerWindow(3).Top());
  EXPECT_GT(chart->InnerWindow(2).Top(), chart->InnerWindow(4).Top());
  // The title bars are drawn: frame, glyph and the caption colour's text.
  const Picture img = chart->TitleBar(1).ScreenImage();
  EXPECT_EQ(img.at(5, 7) & 0xFFFFFFu, 0xFFFFFFu);  // the glyph's white inside
  EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(RadarFrameTest, PaneCommandsHideAndShowPaneWindows) {
  Chart* chart = Open("d", 300);
  ASSERT_NE(chart, nullptr);
  RunUntilIdle();
  const double eoHeight = chart->InnerWindow(6).Height();
  chart->ClickedIW = 1;
  chart->MnuHIW_Click();
  EXPECT_FALSE(chart->InnerWindow(1).Visible());
  RunUntilIdle();
  EXPECT_GT(chart->InnerWindow(6).Height(), eoHeight * 1.5);
  chart->ClickedIW = 6;
  chart->MnuMiw_Click();
  RunUntilIdle();
  for (int k = 1; k <= 5; ++k) EXPECT_FALSE(chart->InnerWindow(k).Visible()) << k;
  chart->MnuNormalize_Click();
  RunUntilIdle();
  EXPECT_FALSE(chart->InnerWindow(1).Visible());  // the layout of the maximise: price hidden
  EXPECT_TRUE(chart->InnerWindow(2).Visible());
  chart->MnuAI_Click();
  RunUntilIdle();
  for (int k = 1; k <= 6; ++k) EXPECT_TRUE(chart->InnerWindow(k).Visible()) << k;
  EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(RadarFrameTest, RightClickOffersToHideTheRadar) {
  Chart* chart = Open("d", 300);
  ASSERT_NE(chart, nullptr);
  RunUntilIdle();
  std::string shown;
  SetPopupMenuHook([&](MenuItem& menu) {
    shown = menu.Name();
    // Click() refuses items under a hidden top menu; the shown pop-up triggers the item.
    if (MenuItem* item = menu.Find("MnuHideRadarChart")) item->onClick();
  });
  chart->Radar().SendMouseDown(vbRightButton, 0, 10, chart->RadarHigh);
  chart->Radar().SendMouseUp(vbRightButton, 0, 10, chart->RadarHigh);
  SetPopupMenuHook([](MenuItem&) {});
  EXPECT_EQ(shown, "MnuPURadar");
  EXPECT_FALSE(chart->core().ppv[PPVShowRadar].IsSet());
  EXPECT_FALSE(chart->RadarDragging);
  RunUntilIdle();
  EXPECT_FALSE(chart->Radar().Visible());
  EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(RadarFrameTest, CrossHairModeDrawsThePaneLinesOnlyWhileNoPaneWaits) {
  Chart* chart = Open("d", 300, 100);
  ASSERT_NE(chart, nullptr);
  RunUntilIdle();
  Globals::CrossHairsMode = true;
  const double y = (chart->RadarHigh + chart->RadarLow) / 2;
  chart->Radar().SendMouseMove(0, 0, 250.2, y);
  for (int i = 0; i <= 6; ++i) {
    EXPECT_EQ(chart->core().IWCrossHair[static_cast<size_t>(i)][0], -1) << i;
    EXPECT_FLOAT_EQ(chart->core().IWCrossHair[static_cast<size_t>(i)][1], 250.2f) << i;
  }
  // A pane waiting for its redraw: only the radar shows the lines.
  for (auto& ch : chart->core().IWCrossHair) ch[0] = 0;
  chart->core().IWRedraw[3] = true;
  chart->Radar().SendMouseMove(0, 0, 260.2, y);
  for (int i = 0; i <= 6; ++i) EXPECT_EQ(chart->core().IWCrossHair[static_cast<size_t>(i)][0], 0) << i;
  Globals::CrossHairsMode = false;
  RunUntilIdle();
  EXPECT_TRUE(reports.empty()) << reports.front();
}

}  // namespace
}  // namespace vantaro
