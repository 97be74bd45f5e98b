#include "layout/core/pane_commands.h"

#include <gtest/gtest.h>

#include <vector>

#include "layout/core/arrangement.h"
#include "layout/core/splitter.h"

namespace vantaro {
namespace {

PaneTable DefaultTable() {
  PaneTable t;
  for (int p = 1; p <= 6; ++p) t.LoadInnerWindow(p, 6);
  t.ResetInnerWindowLayout();
  return t;
}

std::vector<float> Shares(const PaneTable& t) { return {t.IWHeight.begin() + 1, t.IWHeight.end()}; }
std::vector<int32_t> Visible(const PaneTable& t) { return {t.IWVisible.begin() + 1, t.IWVisible.end()}; }
std::vector<int32_t> Order(const PaneTable& t) { return {t.IWDisplayOrder.begin() + 1, t.IWDisplayOrder.end()}; }

void ExpectShares(const PaneTable& t, const std::vector<float>& want) {
  const auto got = Shares(t);
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-6) << "kind " << i + 1;
}

TEST(PaneCommands, MinimiseSpreadsTheShareOverTheOtherVisiblePanes) {
  PaneTable t = DefaultTable();
  ASSERT_TRUE(MinimisePane(t, 1, 6));
  ExpectShares(t, {0.45f, 0.19f, 0.19f, 0.19f, 0.24f, 0.19f});
  EXPECT_EQ(Visible(t), (std::vector<int32_t>{0, -1, -1, -1, -1, -1}));
  // Down to one pane, then nothing more happens.
  for (int k : {2, 3, 4, 5}) ASSERT_TRUE(MinimisePane(t, k, 6));
  EXPECT_EQ(t.countVisibleIW(), 1);
  const PaneTable before = t;
  EXPECT_FALSE(MinimisePane(t, 6, 6));
  EXPECT_EQ(Shares(t), Shares(before));
  EXPECT_EQ(Visible(t), Visible(before));
  // A hidden pane or no pane at all is not minimised again (its share would be counted twice).
  PaneTable u = DefaultTable();
  ASSERT_TRUE(MinimisePane(u, 2, 6));
  EXPECT_FALSE(MinimisePane(u, 2, 6));
  EXPECT_FALSE(MinimisePane(u, 0, 6));
}

TEST(PaneCommands, MaximiseRestoreAndShowAll) {
  PaneTable t = DefaultTable();
  EXPECT_FALSE(HasSavedLayout(t));
  // Restore before any maximise: nothing to restore, the command shows all instead.
  EXPECT_FALSE(RestorePanes(t, 6));

  ASSERT_TRUE(MaximisePane(t, 5, 6));
  EXPECT_TRUE(HasSavedLayout(t));
  EXPECT_EQ(Visible(t), (std::vector<int32_t>{0, 0, 0, 0, -1, 0}));
  ExpectShares(t, {0.45f, 0.1f, 0.1f, 0.1f, 1.0f, 0.1f});
  for (int round = 0; round < 2; ++round) {  // the saved layout stays: restore twice
    ASSERT_TRUE(RestorePanes(t, 6));
    ExpectShares(t, {0.45f, 0.1f, 0.1f, 0.1f, 0.15f, 0.1f});
    EXPECT_EQ(t.countVisibleIW(), 6);
  }
  // Minimising down to one pane and restoring brings back the maximise's layout.
  for (int k : {1, 2, 3, 4, 5}) ASSERT_TRUE(MinimisePane(t, k, 6));
  ASSERT_TRUE(RestorePanes(t, 6));
  ExpectShares(t, {0.45f, 0.1f, 0.1f, 0.1f, 0.15f, 0.1f});
  EXPECT_EQ(t.countVisibleIW(), 6);

  // With one pane visible a maximise saves the layout and changes nothing else.
  for (int k : {1, 2, 3, 4, 5}) ASSERT_TRUE(MinimisePane(t, k, 6));
  const auto shares = Shares(t);
  EXPECT_FALSE(MaximisePane(t, 6, 6));
  EXPECT_EQ(Shares(t), shares);
  EXPECT_EQ(t.IWSavedVisible[6], -1);
  EXPECT_EQ(t.IWSavedVisible[1], 0);

  // Show all: the default shares, every pane visible, the order kept.
  t.IWDisplayOrder = {0, 6, 5, 4, 3, 2, 1};
  ShowAllPanes(t);
  ExpectShares(t, {0.45f, 0.1f, 0.1f, 0.1f, 0.15f, 0.1f});
  EXPECT_EQ(t.countVisibleIW(), 6);
  EXPECT_EQ(Order(t), (std::vector<int32_t>{6, 5, 4, 3, 2, 1}));
}

TEST(PaneCommands, PopupEnablingFollowsTheVisibleCount) {
  PaneTable t = DefaultTable();
  PanePopupState s = PanePopupEnabling(t, false);
  EXPECT_TRUE(s.minimise && s.maximise && !s.restore && !s.brokerItems);
  ASSERT_TRUE(MaximisePane(t, 1, 6));
  s = PanePopupEnabling(t, true);
  EXPECT_TRUE(!s.minimise && !s.maximise && s.restore && s.brokerItems);
}

TEST(TitleBars, ClickZonesAndDragZone) {
  PaneTable t = DefaultTable();
  const double W = 500;
  struct Case {
    double x;
    bool drags;
    TitleBarAction action;
  };
  for (const Case& c : {Case{W - 30, true, TitleBarAction::Minimise}, Case{W - 29, false, TitleBarAction::Minimise},
                        Case{W - 16, false, TitleBarAction::Minimise}, Case{W - 15, false, TitleBarAction::Maximise},
                        Case{W - 1, false, TitleBarAction::Maximise}}) {
    EXPECT_EQ(TitleBarDragsAt(t.countVisibleIW(), c.x, W), c.drags) << c.x;
    EXPECT_EQ(TitleBarClick(t, 1, c.x, W), c.action) << c.x;
  }
  EXPECT_EQ(TitleBarClick(t, 2, W - 1, W), TitleBarAction::None);  // the right button does nothing
  // One visible pane: the whole zone right of W - 15 is the "Expand" button.
  ASSERT_TRUE(MaximisePane(t, 3, 6));
  EXPECT_TRUE(TitleBarDragsAt(1, W - 16, W));
  EXPECT_FALSE(TitleBarDragsAt(1, W - 15, W));
  EXPECT_EQ(TitleBarClick(t, 1, W - 5, W), TitleBarAction::RestoreSaved);
  PaneTable u = DefaultTable();
  for (int k : {1, 2, 3, 4, 5}) ASSERT_TRUE(MinimisePane(u, k, 6));
  EXPECT_EQ(TitleBarClick(u, 1, W - 5, W), TitleBarAction::ShowAll);
}

TEST(TitleBars, DroppingATitleBarMovesItsPane) {
  struct Case {
    int target, dragged;
    std::vector<int32_t> order;
    bool changed;
  };
  for (const Case& c : {Case{5, 2, {1, 3, 4, 5, 2, 6}, true}, Case{2, 5, {1, 5, 2, 3, 4, 6}, true},
                        Case{1, 6, {6, 1, 2, 3, 4, 5}, true}, Case{6, 1, {2, 3, 4, 5, 6, 1}, true},
                        Case{3, 3, {1, 2, 3, 4, 5, 6}, false}, Case{0, 3, {1, 2, 3, 4, 5, 6}, false},
                        Case{7, 3, {1, 2, 3, 4, 5, 6}, false}}) {
    PaneTable t = DefaultTable();
    EXPECT_EQ(ChangeOrder(t, c.target, c.dragged, 6), c.changed) << c.target << "<-" << c.dragged;
    EXPECT_EQ(Order(t), c.order) << c.target << "<-" << c.dragged;
  }
}

// The stack of the arrangement's worked example (splitters and date strip, scale height 500).
StackGeometry ExampleStack(const PaneTable& t) {
  const double tops[] = {8, 205, 248, 291, 334, 399}, heights[] = {193, 39, 39, 39, 61, 39};
  StackGeometry g(7);
  for (int i = 1; i <= 6; ++i) {
    const int k = t.IWDisplayOrder[static_cast<size_t>(i)];
    g[static_cast<size_t>(i)] = {k, t.Visible(k), tops[i - 1], t.Visible(k) ? heights[i - 1] : 0, tops[i - 1]};
  }
  return g;
}

TEST(Splitter, FindsThePanesAroundTheGapAndArmsOnlyInsideTheStack) {
  PaneTable t = DefaultTable();
  const StackGeometry g = ExampleStack(t);
  struct Case {
    double y;
    int upper, lower;
  };
  for (const Case& c : {Case{202, 1, 2}, Case{245, 2, 3}, Case{396, 5, 6}, Case{100, 1, 2}, Case{430, 5, 6}}) {
    const SplitterPanes sp = FindSplitterPanes(g, c.y);
    EXPECT_EQ(sp.upper, c.upper) << c.y;
    EXPECT_EQ(sp.lower, c.lower) << c.y;
  }
  // Drag limits: 2 above the lower pane's bottom, 1 above the upper pane's head, never above 8.
  const SplitterPanes sp = FindSplitterPanes(g, 202);
  EXPECT_EQ(ClampSplitterY(g, sp, 300, true), 205 + 39 - 2);
  EXPECT_EQ(ClampSplitterY(g, sp, 2, true), 8);
  EXPECT_EQ(ClampSplitterY(g, sp, 2, false), 7);
  EXPECT_TRUE(SplitterZone(g, 1000, 500, 202));
  for (auto [x, y] : {std::pair{8.0, 202.0}, {993.0, 202.0}, {500.0, 8.0}, {500.0, 438.0}})
    EXPECT_FALSE(SplitterZone(g, 1000, x, y)) << x << "," << y;
  // A hidden pane at the bottom: the stack ends at the last visible pane.
  PaneTable h = DefaultTable();
  ASSERT_TRUE(MinimisePane(h, 6, 6));
  StackGeometry hg = ExampleStack(h);
  hg[6].top = 399 - 4;
  EXPECT_FALSE(SplitterZone(hg, 1000, 500, 396));
}

TEST(Splitter, ReleaseMovesShareOrHidesAPanePushedBelowSixPixels) {
  // Stack from head 8 to bottom 438 (430 pixels); an area of 600 pixels makes m = 0.01.
  struct Case {
    double y;
    std::vector<float> shares;
    std::vector<int32_t> visible;
  };
  const float r = static_cast<float>((150.0 - 8) / 430);  // the price pane's new share
  for (const Case& c : {
           // Between the limits the difference moves from the volume pane to the price pane.
           Case{150, {r, 0.1f - (r - 0.45f), 0.1f, 0.1f, 0.15f, 0.1f}, {-1, -1, -1, -1, -1, -1}},
           // At the lower limit (bottom of volume - 2) the volume pane keeps less than 0.01: hidden.
           Case{500, {0.55f, 0.1f, 0.1f, 0.1f, 0.15f, 0.1f}, {-1, 0, -1, -1, -1, -1}},
           // Above the price pane's head: a negative share, the price pane is hidden.
           Case{0, {0.45f, 0.55f, 0.1f, 0.1f, 0.15f, 0.1f}, {0, -1, -1, -1, -1, -1}},
       }) {
    PaneTable t = DefaultTable();
    ASSERT_TRUE(ApplySplitterRelease(t, ExampleStack(t), 202, c.y, 600)) << c.y;
    ExpectShares(t, c.shares);
    EXPECT_EQ(Visible(t), c.visible) << c.y;
  }
}

TEST(RadarLayout, TheRadarSwitchReadsTrueAndFalseTexts) {
  BackgroundInput in;
  in.windowWidthTwips = 12000;
  in.windowHeightTwips = 9000;
  PPV ppv;
  for (auto [value, shown] : {std::pair{"True", true}, {"False", false}, {"-1", true}, {"0", false}, {"false", false},
                              {"bogus", true}}) {
    ppv[PPVShowRadar] = value;
    EXPECT_EQ(ArrangeCHTBackground(in, ppv).radarVisible, shown) << value;
  }
}

}  // namespace
}  // namespace vantaro
