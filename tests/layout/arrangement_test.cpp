/*
 * Checks the arithmetic that divides a chart window, in two stages. ArrangeCHTBackground turns the
 * window size in twips into a drawing area in pixels and places the tool bars and the radar;
 * ArrangeCharts then stacks the panes in what is left and puts the date strip beneath them. The
 * fixture tests feed the second stage by hand from one shared set of switches and a six-pane
 * table, while ToolBarsWithoutRadarGiveThePanesTwoPixels runs both stages in sequence. Expected
 * values are exact pixels, so a changed margin, gap or rounding step shows up in several tests at
 * once.
 */
#include "layout/core/arrangement.h"

#include <gtest/gtest.h>

#include <vector>

namespace vantaro {
namespace {

// Holds the switches and pane table that Arrange passes on. Tests change them in place and call
// Arrange again; changes accumulate within a test, but each test gets a new fixture.
class ArrangementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ppv[PPVShowRadar] = "True";
    ppv[PPVShowDate] = "1";
    ppv[PPVShowSplitters] = "1";
    ppv[PPVShowTitleBars] = "0";
    ppv[PPVLeftScaleShow] = "0";
    ppv[PPVRightScaleShow] = "1";
    ppv[PPVInnerWindowCount] = 6;
    for (int p = 1; p <= 6; ++p) panes.LoadInnerWindow(p, 6);
    panes.SetDefaultIWHeights();
  }

  // Scale height 500 with the tool bars and the radar shown, a date strip 25 high.
  PaneArrangement Arrange(int32_t scaleHeight = 500) {
    ArrangeInput in;
    in.scaleWidth = 1000;
    in.scaleHeight = scaleHeight;
    // The height is given in both units because the date strip decision depends on twips while the
    // stacking works in pixels. Deriving one from the other keeps them in step.
    in.areaHeightTwips = scaleHeight * kTwipsPerPixel;
    in.rightToolBarVisible = true;
    in.radarVisible = true;
    // Reset here so that the count covers the latest arrangement only.
    dateCalls = 0;
    return ArrangeCharts(in, ppv, panes, [this](const Rect& strip) {
      ++dateCalls;
      stripSeen = strip;
      // This height comes off the room for the panes: 463 pixels without a strip become 438 with
      // one.
      return 25;
    });
  }

  // Tops and heights of the pane windows in display order.
  static std::vector<int32_t> Tops(const PaneArrangement& a, const PaneTable& p) {
    std::vector<int32_t> v;
    // Places are indexed by pane number, not by position, so the display order translates.
    // Positions start at 1 and slot 0 is unused. With a title bar shown, the window top lies below
    // the bar.
    for (int i = 1; i <= 6; ++i) v.push_back(a.panes[static_cast<size_t>(p.IWDisplayOrder[static_cast<size_t>(i)])].window.top);
    return v;
  }
  static std::vector<int32_t> Heights(const PaneArrangement& a, const PaneTable& p) {
    std::vector<int32_t> v;
    for (int i = 1; i <= 6; ++i) v.push_back(a.panes[static_cast<size_t>(p.IWDisplayOrder[static_cast<size_t>(i)])].window.height);
    return v;
  }

  PPV ppv;
  PaneTable panes;
  int dateCalls = 0;
  Rect stripSeen;
};

using V = std::vector<int32_t>;

TEST_F(ArrangementTest, WorkedExamples) {
  struct Case {
    const char* name;
    const char* showDate;
    const char* splitters;
    int32_t available;
    V tops, heights;
  };
  // With splitters and strip, the room is 500 - 8 top margin - 25 tool bars - 4 - 25 strip = 438.
  // Each following top is the previous top plus height plus a gap of 4: 8 + 193 + 4 = 205. Without
  // splitters the panes touch, 8 + 211 = 219, and the room is 4 smaller than with them, 459
  // instead of 463.
  const Case cases[] = {
      {"splitters and date strip", "1", "1", 438, {8, 205, 248, 291, 334, 399}, {193, 39, 39, 39, 61, 39}},
      {"splitters, no date strip", "0", "1", 463, {8, 218, 264, 310, 356, 425}, {206, 42, 42, 42, 65, 42}},
      {"neither", "0", "0", 459, {8, 219, 264, 309, 354, 422}, {211, 45, 45, 45, 68, 45}},
  };
  for (const Case& c : cases) {
    ppv[PPVShowDate] = c.showDate;
    ppv[PPVShowSplitters] = c.splitters;
    const PaneArrangement a = Arrange();
    ASSERT_TRUE(a.arranged);
    EXPECT_EQ(a.tb, 25) << c.name;
    EXPECT_EQ(a.rd, 0) << c.name;
    EXPECT_EQ(a.available, c.available) << c.name;
    EXPECT_EQ(Tops(a, panes), c.tops) << c.name;
    EXPECT_EQ(Heights(a, panes), c.heights) << c.name;
    for (int k = 1; k <= 6; ++k) {
      EXPECT_TRUE(a.panes[static_cast<size_t>(k)].visible);
      EXPECT_FALSE(a.panes[static_cast<size_t>(k)].titleBarVisible);
      EXPECT_EQ(a.panes[static_cast<size_t>(k)].window.left, 8);
      EXPECT_EQ(a.panes[static_cast<size_t>(k)].window.width, 985);
    }
  }
}

TEST_F(ArrangementTest, DateStripSitsUnderTheLastPane) {
  const PaneArrangement a = Arrange();
  EXPECT_TRUE(a.dateStripShown);
  EXPECT_EQ(dateCalls, 1);
  // The strip starts where the last pane ends, 399 + 39 = 438. Its width is the pane width of 985
  // less 52 for the right scale.
  EXPECT_EQ(a.dateStrip, (Rect{8, 438, 1000 - 15 - 52, 25}));
  EXPECT_EQ(stripSeen.left, 8);
  EXPECT_EQ(stripSeen.width, 933);

  ppv[PPVLeftScaleShow] = "1";
  const PaneArrangement both = Arrange();
  // A left scale also takes 52 pixels, moving the strip from 8 to 60 and narrowing it by the same
  // amount.
  EXPECT_EQ(both.dateStrip.left, 60);
  EXPECT_EQ(both.dateStrip.width, 1000 - 15 - 104);
}

TEST_F(ArrangementTest, TitleBarsTakeTheTopOfTallPanes) {
  ppv[PPVShowTitleBars] = "1";
  const PaneArrangement a = Arrange();
  const PanePlace& vol = a.panes[IWVolume];
  EXPECT_TRUE(vol.titleBarVisible);
  // The bar occupies the pane's old top, 205, and its 17 pixels come out of the window: top 205 +
  // 17 = 222, height 39 - 17 = 22.
  EXPECT_EQ(vol.titleBar, (Rect{8, 205, 985, 17}));
  EXPECT_EQ(vol.window.top, 222);
  EXPECT_EQ(vol.window.height, 22);
  // The stacking is unchanged by the title bars.
  EXPECT_EQ(a.panes[IWAO].window.top, 248 + 17);
  EXPECT_EQ(a.dateStrip.top, 438);

  // Splitters off: never a title bar.
  ppv[PPVShowSplitters] = "0";
  const PaneArrangement flat = Arrange();
  for (int k = 1; k <= 6; ++k) EXPECT_FALSE(flat.panes[static_cast<size_t>(k)].titleBarVisible);
}

TEST_F(ArrangementTest, TitleBarOnlyAbove34Pixels) {
  ppv[PPVShowTitleBars] = "1";
  // Heights are stored as fractions of the available room. Here 38.5 less the gap of 4 is 34.5,
  // cut to 34; the extra half pixel keeps float error from tipping the result to the next whole
  // number.
  panes.IWHeight[IWVolume] = 38.5f / 438;  // computed height 34
  PaneArrangement a = Arrange();
  EXPECT_FALSE(a.panes[IWVolume].titleBarVisible);
  EXPECT_EQ(a.panes[IWVolume].window.height, 34);
  panes.IWHeight[IWVolume] = 39.5f / 438;  // 35
  a = Arrange();
  EXPECT_TRUE(a.panes[IWVolume].titleBarVisible);
  // At 35 the bar appears and leaves 35 - 17 = 18 for the window.
  EXPECT_EQ(a.panes[IWVolume].window.height, 18);
}

TEST_F(ArrangementTest, HiddenPanesTakeNoRoomAndNoGap) {
  panes.IWVisible[IWVolume] = 0;
  PaneArrangement a = Arrange();
  EXPECT_FALSE(a.panes[IWVolume].visible);
  // AO moves up to the top that volume had, 8 + 193 + 4; the price pane does not grow into the
  // freed room.
  EXPECT_EQ(a.panes[IWAO].window.top, 205);

  // Nothing follows the last visible pane, even with hidden panes after it.
  panes.IWVisible[IWVolume] = -1;
  panes.IWVisible[IWGator] = 0;
  panes.IWVisible[IWEO] = 0;
  a = Arrange();
  // AC ends at 291 + 39 = 330. A gap after it would have put the strip at 334.
  EXPECT_EQ(a.panes[IWAC].window.top + a.panes[IWAC].window.height, 330);
  EXPECT_EQ(a.dateStrip.top, 330);
}

TEST_F(ArrangementTest, PricePaneAtTheBottomStillGetsTheRemainder) {
  ppv[PPVShowDate] = "0";
  panes.IWDisplayOrder = {0, 2, 3, 4, 5, 6, 1};
  const PaneArrangement a = Arrange();
  // The price pane keeps its 206 in the last position, so the remainder follows the pane and not
  // the position.
  EXPECT_EQ(Heights(a, panes), (V{42, 42, 42, 65, 42, 206}));
  EXPECT_EQ(Tops(a, panes), (V{8, 54, 100, 146, 215, 261}));
}

TEST_F(ArrangementTest, DateStripNeedsAnAreaTallerThan2500Twips) {
  ArrangeInput in;
  in.scaleWidth = 1000;
  in.scaleHeight = 166;
  // Exactly on the limit, which does not count as taller. The date switch is still on from SetUp,
  // so the height alone suppresses the strip.
  in.areaHeightTwips = 2500;
  in.rightToolBarVisible = true;
  in.radarVisible = true;
  int calls = 0;
  const PaneArrangement a = ArrangeCharts(in, ppv, panes, [&](const Rect&) { ++calls; return 25; });
  EXPECT_FALSE(a.dateStripShown);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(a.available, 166 - 8 - 25 - 0 - 4);
}

TEST_F(ArrangementTest, SwitchesReadAsSetOrClear) {
  const std::pair<const char*, bool> values[] = {{"1", true}, {"-1", true}, {"True", true}, {"true", true},
                                                 {"0", false}, {"False", false}, {"", false}};
  for (const auto& [text, set] : values) {
    ppv[PPVShowDate] = text;
    EXPECT_EQ(Arrange().dateStripShown, set) << '"' << text << '"';
  }
}

TEST_F(ArrangementTest, MinimisedChangesNothing) {
  ArrangeInput in;
  in.minimised = true;
  EXPECT_FALSE(ArrangeCharts(in, ppv, panes, nullptr).arranged);
}

// ---- background stage ----

TEST(BackgroundStage, RadarLayoutNumbers) {
  PPV ppv;
  ppv[PPVShowRadar] = "True";
  BackgroundInput in;
  in.windowWidthTwips = 15115;
  in.windowHeightTwips = 7910;
  const BackgroundLayout b = ArrangeCHTBackground(in, ppv);
  EXPECT_TRUE(b.areaVisible);
  // The area is the window less 115 twips across and 410 down; at 15 twips to the pixel that gives
  // 1000 by 500.
  EXPECT_EQ(b.areaTwips, (Rect{0, 0, 15000, 7500}));
  EXPECT_EQ(b.scaleWidth, 1000);
  EXPECT_EQ(b.scaleHeight, 500);
  EXPECT_EQ(b.rightToolBar, (Rect{853, 476, 143, 19}));
  EXPECT_EQ(b.leftToolBar, (Rect{7, 476, 143, 19}));
  // The radar fills the space between the bars with 8 pixels free on either side: 7 + 143 + 8 =
  // 158, and 853 - 8 - 158 = 687.
  EXPECT_EQ(b.radar, (Rect{158, 476, 687, 18}));
  EXPECT_TRUE(b.rightToolBarVisible && b.leftToolBarVisible && b.radarVisible);
}

TEST(BackgroundStage, WhatIsShownBySize) {
  struct Case {
    const char* name;
    int32_t width, height;  // window, twips
    const char* showRadar;
    bool area, toolBars, radar;
  };
  // The area height is the window height less 410, so the last three rows test areas 1500, 1000
  // and 0 twips high. Text that is no recognisable switch leaves the radar on.
  const Case cases[] = {
      {"large", 15115, 7910, "True", true, true, true},
      {"radar switch -1", 15115, 7910, "-1", true, true, true},
      {"radar switch no switch at all", 15115, 7910, "maybe", true, true, true},
      {"radar off", 15115, 7910, "0", true, true, false},
      {"radar False", 15115, 7910, "False", true, true, false},
      {"1500 high, 3000 wide", 3115, 1910, "True", true, true, false},
      {"1000 high", 15115, 1410, "True", true, false, false},
      {"no taller than 410", 15115, 410, "True", false, false, false},
  };
  for (const Case& c : cases) {
    PPV ppv;
    ppv[PPVShowRadar] = c.showRadar;
    BackgroundInput in;
    in.windowWidthTwips = c.width;
    in.windowHeightTwips = c.height;
    in.currentAreaHeightTwips = 900;
    const BackgroundLayout b = ArrangeCHTBackground(in, ppv);
    EXPECT_EQ(b.areaVisible, c.area) << c.name;
    EXPECT_EQ(b.rightToolBarVisible, c.toolBars) << c.name;
    EXPECT_EQ(b.leftToolBarVisible, c.toolBars) << c.name;
    EXPECT_EQ(b.radarVisible, c.radar) << c.name;
  }
}

TEST(BackgroundStage, NegativeRadarWidthIsNotApplied) {
  PPV ppv;
  ppv[PPVShowRadar] = "1";
  BackgroundInput in;
  in.windowWidthTwips = 3515;  // area 3400 twips, 227 pixels: no room between the bars
  in.windowHeightTwips = 7910;
  in.currentRadarWidth = 77;
  const BackgroundLayout b = ArrangeCHTBackground(in, ppv);
  EXPECT_TRUE(b.radarVisible);
  // The right bar would start at 227 - 143 - 4 = 80, making the radar 80 - 8 - 158 = -86 wide. The
  // current width stays instead, while the left edge is still set.
  EXPECT_EQ(b.radar.width, 77);
  EXPECT_EQ(b.radar.left, 158);
}

TEST(BackgroundStage, TooLowWindowKeepsTheAreaHeight) {
  PPV ppv;
  BackgroundInput in;
  in.windowWidthTwips = 15115;
  in.windowHeightTwips = 300;
  in.currentAreaHeightTwips = 4321;
  const BackgroundLayout b = ArrangeCHTBackground(in, ppv);
  EXPECT_FALSE(b.areaVisible);
  // 300 - 410 is negative, so the height passed in as current is handed back.
  EXPECT_EQ(b.areaTwips.height, 4321);
}

TEST(BackgroundStage, ToolBarsWithoutRadarGiveThePanesTwoPixels) {
  PPV ppv;
  ppv[PPVShowRadar] = "0";
  ppv[PPVShowDate] = "0";
  ppv[PPVShowSplitters] = "1";
  ppv[PPVInnerWindowCount] = 6;
  BackgroundInput bin;
  bin.windowWidthTwips = 15115;
  bin.windowHeightTwips = 7910;
  const BackgroundLayout b = ArrangeCHTBackground(bin, ppv);
  PaneTable panes;
  for (int p = 1; p <= 6; ++p) panes.LoadInnerWindow(p, 6);
  panes.SetDefaultIWHeights();
  // Filled by position, so the order of the fields matters: swapping the two trailing flags would
  // still compile.
  ArrangeInput in{false, b.scaleWidth, b.scaleHeight, b.areaTwips.height, b.rightToolBarVisible, b.radarVisible};
  const PaneArrangement a = ArrangeCharts(in, ppv, panes, nullptr);
  EXPECT_EQ(a.tb, 25);
  EXPECT_EQ(a.rd, -2);
  // A negative rd adds room: 500 - 8 - 25 + 2 - 4 = 465.
  EXPECT_EQ(a.available, 465);
}

TEST(HeightErrorAdjustTest, SumsTheFractionsOfEveryKind) {
  PaneTable panes;
  for (int p = 1; p <= 6; ++p) panes.LoadInnerWindow(p, 6);
  panes.SetDefaultIWHeights();
  EXPECT_NEAR(HeightErrorAdjust(panes, 6, 463), 2.0f, 1e-4);
  // These are the pixel fractions lost when heights are cut to whole numbers. At 459 the heights
  // in WorkedExamples add up to 211 + 4 × 45 + 68 = 459, with nothing lost.
  EXPECT_NEAR(HeightErrorAdjust(panes, 6, 459), 5.0f, 1e-4);
  panes.IWVisible[IWEO] = 0;  // hidden kinds still count
  EXPECT_NEAR(HeightErrorAdjust(panes, 6, 459), 5.0f, 1e-4);
}

}  // namespace
}  // namespace vantaro
