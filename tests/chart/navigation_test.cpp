/*
 * Checks the chart's navigation arithmetic with plain numbers and no window open: scrolling,
 * zooming, key mapping, the readout under the cursor, drags and the zoom box. Commands that may
 * have nothing to do return an optional, and an empty one means the chart stays as it is. Most
 * tests run a table of cases through a single function. The drag tests share two builders, Drag
 * and Vert, which describe one pane as it stood when the button went down, so that a test varies
 * little more than the cursor positions.
 */
#include "chart/core/navigation.h"

#include <gtest/gtest.h>

#include <optional>

namespace vantaro::nav {
namespace {

using W = std::optional<BarWindow>;

// Indexes 1 to 3 go back (to the start, half the span, one bar) and 4 to 6 go forward (one bar,
// half the span, to the end). A step that would overshoot is shortened so the span survives:
// 77..97 plus 10 would be 87..107, so it becomes 80..100.
TEST(ChartNavigation, ScrollCommandsKeepTheSpanAndStopAtTheEnds) {
  struct Case {
    int index;
    double s, e;
    int32_t n;
    W want;
  } cases[] = {
      {2, 11, 60, 100, BarWindow{1, 50}},   // h = 24 (24.5 to even): S not above h
      {2, 31, 80, 100, BarWindow{7, 56}},
      {5, 77, 97, 100, BarWindow{80, 100}}, // span 20 ending 3 bars short of the end
      {5, 10, 30, 100, BarWindow{20, 40}},
      {1, 5, 20, 100, BarWindow{1, 16}},
      {3, 5, 20, 100, BarWindow{4, 19}},
      {4, 5, 20, 100, BarWindow{6, 21}},
      {6, 5, 20, 100, BarWindow{85, 100}},
      {3, 1, 20, 100, std::nullopt},       // already at the start
      {1, 1, 20, 100, std::nullopt},
      {2, 1, 20, 100, std::nullopt},
      {4, 81, 100, 100, std::nullopt},     // already at the end
      {5, 81, 100, 100, std::nullopt},
      {6, 81, 100, 100, std::nullopt},
      {7, 5, 20, 100, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScrollCommand(c.index, c.s, c.e, c.n), c.want) << c.index << " " << c.s << ".." << c.e;
}

// Zooming out adds 0.333 of the span on the left: 40 - 0.333 x 30 = 30.01, cut to 30. A window
// already starting at bar 1 grows on the right instead. Zooming in drops a quarter of the span
// from the left: 10 + 2.5 gives 12.
TEST(ChartNavigation, ZoomButtons) {
  EXPECT_EQ(ZoomOutCommand(40, 70, 100), (BarWindow{30, 70}));
  EXPECT_EQ(ZoomOutCommand(5, 65, 100), (BarWindow{1, 65}));
  const W out = ZoomOutCommand(1, 60, 100);
  // Stops the test here if there is no window, since the next lines dereference the optional.
  ASSERT_TRUE(out);
  EXPECT_EQ(out->start, 1);
  EXPECT_NEAR(out->end, 79.647, 1e-9);  // 0.333, not a third; not rounded here
  // 90 + 0.333 x 89 is about 119.6, so the end is held at the last bar, 100.
  EXPECT_EQ(ZoomOutCommand(1, 90, 100), (BarWindow{1, 100}));
  EXPECT_EQ(ZoomOutCommand(1, 100, 100), std::nullopt);

  EXPECT_EQ(ZoomInCommand(10, 20), (BarWindow{12, 20}));
  EXPECT_EQ(ZoomInCommand(10, 13), (BarWindow{10, 13}));  // Int(0.75) = 0, still a command
  // A span of two is too short to zoom, while the span of three above still yields a command.
  EXPECT_EQ(ZoomInCommand(10, 12), std::nullopt);

  EXPECT_EQ(ZoomResetCommand(3, 50, 100), (BarWindow{1, 100}));
  EXPECT_EQ(ZoomResetCommand(1, 100, 100), std::nullopt);
}

// The scroll numbers are the indexes ScrollCommand takes. Left and right accept a single Shift (1)
// or Ctrl (2), and a combination or Alt (4) gives no action. Actions other than Scroll leave
// scrollIndex at 0.
TEST(ChartNavigation, Keys) {
  struct Case {
    int key, shift;
    KeyAction action;
    int scroll;
  } cases[] = {
      {37, 0, KeyAction::Scroll, 3}, {37, 1, KeyAction::Scroll, 2}, {37, 2, KeyAction::Scroll, 1},
      {39, 0, KeyAction::Scroll, 4}, {39, 1, KeyAction::Scroll, 5}, {39, 2, KeyAction::Scroll, 6},
      {37, 3, KeyAction::None, 0},   {37, 4, KeyAction::None, 0},   {39, 4, KeyAction::None, 0},
      {38, 0, KeyAction::BrokerFocus, 0}, {40, 7, KeyAction::BrokerFocus, 0},
      {189, 0, KeyAction::FavoritePrevious, 0}, {109, 0, KeyAction::FavoritePrevious, 0},
      {187, 0, KeyAction::FavoriteNext, 0},     {107, 1, KeyAction::FavoriteNext, 0},
      {65, 0, KeyAction::None, 0},
  };
  for (const Case& c : cases) {
    const KeyCommand k = KeyDownCommand(c.key, c.shift);
    EXPECT_EQ(k.action, c.action) << c.key << "/" << c.shift;
    EXPECT_EQ(k.scrollIndex, c.scroll) << c.key << "/" << c.shift;
  }
}

// The index is kept as text. Text that holds no number starts again at 0 in either direction.
TEST(ChartNavigation, FavoriteIndexAndPlacement) {
  EXPECT_EQ(NextFavoriteIndex("", false), 0);
  EXPECT_EQ(NextFavoriteIndex("", true), 0);
  EXPECT_EQ(NextFavoriteIndex("0", true), 1);
  EXPECT_EQ(NextFavoriteIndex("1", true), 2);
  EXPECT_EQ(NextFavoriteIndex("5", false), 4);
  EXPECT_EQ(NextFavoriteIndex("no number", true), 0);

  FavoritePlaceInputs in;
  in.mainLeft = 100;
  in.mainTop = 200;
  in.chartLeft = 300;
  in.chartTop = 0;
  in.chartWidth = 9000;
  in.chartHeight = 6000;
  // The window's right edge meets the chart's right edge: 9400 - 1500 = 7900 across, and 5180
  // down.
  EXPECT_EQ(PlaceNextFavorite(in), (WindowPlace{100 + 300 + 9000 - 1500, 200 + 6000 - 2000 + 980, 1500, 2000}));
  in.storedHeight = "9000";
  in.storedWidth = "2500";
  in.chartHeight = 1000;
  // The top works out as 200 + 1000 - 9000 + 980 = -6820 and is raised to 0.
  EXPECT_EQ(PlaceNextFavorite(in), (WindowPlace{100 + 300 + 9000 - 2500, 0, 2500, 9000}));  // top not below 0
}

// In a pane the half bar left of the first bar still reads as that bar, so 100.5 gives 101. The
// date strip has no such allowance and shows nothing at 100.7. Past the end the value counts bars
// after the last: 122.7 rounds to 123, which is 3 beyond 120.
TEST(ChartNavigation, BarReadout) {
  struct Case {
    bool strip;
    double x;
    BarReadout::Kind kind;
    int32_t value;
  } cases[] = {
      {false, 100.5, BarReadout::Bar, 101},  {false, 100.6, BarReadout::Bar, 101},
      {false, 100.4, BarReadout::Empty, 0},  {true, 100.7, BarReadout::Empty, 0},
      {true, 101.0, BarReadout::Bar, 101},   {false, 120.5, BarReadout::Bar, 121},
      {false, 122.7, BarReadout::Beyond, 3}, {true, 122.7, BarReadout::Beyond, 3},
  };
  for (const Case& c : cases) {
    const BarReadout r = ReadBar(c.strip, c.x, 101, 120);
    EXPECT_EQ(r.kind, c.kind) << c.x;
    EXPECT_EQ(r.value, c.value) << c.x;
  }
  EXPECT_EQ(BeyondText(3), "+3");
}

// The format keeps the decimal point even for whole numbers, drops a leading zero and rounds to
// five places.
TEST(ChartNavigation, ValueTexts) {
  EXPECT_EQ(FormatHashValue(1234), "1234.");
  EXPECT_EQ(FormatHashValue(0.25), ".25");
  EXPECT_EQ(FormatHashValue(-1.5), "-1.5");
  EXPECT_EQ(FormatHashValue(0.123456), ".12346");
  EXPECT_EQ(FormatHashValue(0), ".");
  PPV ppv;
  ppv[PPVPriceDivisor] = 100;
  ppv[PPVNonDecimal] = 0;
  EXPECT_EQ(ValueText(ppv, 1, 1250), "12.5");
  EXPECT_EQ(ValueText(ppv, 1, 5243.38808434026), "52.43388");
  // Pane 2 shows its value undivided, unlike panes 1, 3 and 6, which divide by the price divisor
  // of 100. Pane 0 has no value text.
  EXPECT_EQ(ValueText(ppv, 2, 1250), "1250.");
  EXPECT_EQ(ValueText(ppv, 3, -250), "-2.5");
  EXPECT_EQ(ValueText(ppv, 6, 5), ".05");
  EXPECT_EQ(ValueText(ppv, 0, 5), "");
}

// The margin of 8 extends the valid range to bar 128, so 128.3 is inside and 128.6 is not.
// Outside, the bar is 0.
TEST(ChartNavigation, FeedBarClampsToTheMargin) {
  struct Case {
    double x;
    int32_t bar;
    bool inside;
  } cases[] = {{122.7, 123, true}, {128.3, 128, true}, {128.6, 0, false}, {100.4, 0, false},
               {100.6, 101, true}, {110.4, 110, true}};
  for (const Case& c : cases) {
    const FeedBar f = FeedAt(c.x, 101, 120, 8);
    EXPECT_EQ(f.bar, c.bar) << c.x;
    EXPECT_EQ(f.inside, c.inside) << c.x;
  }
  EXPECT_DOUBLE_EQ(FeedAt(100.6, 101, 120, 8).x, 101);  // the later steps see the clamped x
}

// A pane showing bars 101..150 and a margin of 8: its scale runs from 100.5 to 158.5.
ScrollDragInputs Drag(double startX, double x, int32_t zoomEnd = 150, int32_t n = 300) {
  ScrollDragInputs in;
  in.scaleLeft = 100.5;
  in.scaleWidth = 58;
  // Bar 101 lies half a bar in from the left edge of the 58 wide scale, and bar 158, the margin's
  // end, half a bar in from the right.
  in.startFraction = 0.5 / 58;
  in.endFraction = 57.5 / 58;
  in.dragStartX = startX;
  in.x = x;
  in.dragSpan = 150 + 8 - 101;
  in.margin = 8;
  in.zoomEnd = zoomEnd;
  in.barCount = n;
  return in;
}

TEST(ChartNavigation, ScrollDragKeepsTheGrabbedBarUnderTheCursor) {
  // Moving the cursor 10 bars right shifts the window 10 bars back, from 101..150 to 91..140.
  EXPECT_EQ(ScrollDrag(Drag(120, 130)), (BarWindow{91, 140}));
  EXPECT_EQ(ScrollDrag(Drag(130, 120)), (BarWindow{111, 160}));
  EXPECT_EQ(ScrollDrag(Drag(120, 158)), (BarWindow{63, 112}));
  EXPECT_EQ(ScrollDrag(Drag(150, 101, 150, 300)), (BarWindow{146, 195}));  // first at most end - 4
  EXPECT_EQ(ScrollDrag(Drag(150, 101, 150, 160)), (BarWindow{111, 160}));  // never past the last bar
  ScrollDragInputs farRight = Drag(101, 158);
  farRight.dragStartX = 101;
  farRight.x = 158;
  farRight.scaleLeft = 100.5;
  EXPECT_EQ(ScrollDrag(farRight), (BarWindow{44, 93}));
  ScrollDragInputs toStart = Drag(149, 158);
  toStart.dragStartX = 50;  // would go below bar 1
  EXPECT_EQ(ScrollDrag(toStart), (BarWindow{1, 50}));
  ScrollDragInputs tiny = Drag(2, 3, 3, 300);  // a window ending at bar 3
  // End - 4 would be -1 here, so the lower limit of bar 1 has to win over that cap.
  EXPECT_EQ(ScrollDrag(tiny).start, 1);
}

// The result is the new first bar; the last bar and margin stay put while the scale stretches
// until the grabbed bar is under the cursor. From 120 to 140 that is 158 - (158 - 120) x 57 / (158
// - 140), about 37.7, hence 38.
TEST(ChartNavigation, ModifierDragZoomsFromTheLeftEnd) {
  // Cursor at or right of the margin's end: nothing.
  EXPECT_EQ(ZoomDrag(Drag(120, 158.5)), std::nullopt);
  EXPECT_EQ(ZoomDrag(Drag(120, 160)), std::nullopt);
  // Left: fewer bars, never fewer than five; right: more bars, down to bar 1.
  EXPECT_EQ(ZoomDrag(Drag(120, 120)), 101);
  EXPECT_EQ(ZoomDrag(Drag(120, 119.5)), 102);
  EXPECT_EQ(ZoomDrag(Drag(140, 101)), 140);  // the grabbed bar comes to the left edge
  EXPECT_EQ(ZoomDrag(Drag(150, 101)), 146);
  EXPECT_EQ(ZoomDrag(Drag(120, 140)), 38);
  EXPECT_EQ(ZoomDrag(Drag(120, 157)), 1);
}

// A pane whose scale runs from 110 at the top down to -10, the value range 0..100.
VertDragInputs Vert(float startY, float y) {
  VertDragInputs in;
  in.scaleTop = 110;
  // The height is negative because values grow upwards, from -10 at the bottom to 110 at the top.
  in.scaleHeight = -120;
  in.dragScaleTop = 110;
  in.dragScaleHeight = -120;
  in.dragYMax = 100;
  in.dragValueSpan = 100;
  in.dragStartY = startY;
  in.y = y;
  return in;
}

TEST(ChartNavigation, PanAndStretch) {
  // The content follows the cursor: dragging 50 up to 60 lowers both ends of the range by 10.
  const ValueRange pan = PanDrag(Vert(50, 60));
  EXPECT_NEAR(pan.max, 90, 1e-3);
  EXPECT_NEAR(pan.min, -10, 1e-3);
  EXPECT_NEAR(PanDrag(Vert(50, 50)).max, 100, 1e-3);

  // The grabbed value lands under the cursor while the bottom edge stays.
  const auto top = StretchDrag(Vert(50, 60));
  ASSERT_TRUE(top);
  // Rebuilds the scale from the returned maximum, keeping the gap above it at the same fraction of
  // the height. The new top edge is about 92.86 and the maximum about 84.29, which puts 50 where
  // 60 was.
  const float b = -10, o = (110.0f - 100) / -120;
  const float t = (*top + o * b) / (1 + o);  // the new top edge
  const float f = (60.0f - 110) / -120;
  EXPECT_NEAR(t - f * (t - b), 50, 1e-2);
  EXPECT_EQ(StretchDrag(Vert(50, -5)), std::nullopt);  // below the range's bottom

  EXPECT_TRUE(StretchAllowed(0.5f, 100, -120));
  EXPECT_FALSE(StretchAllowed(0.9f, 100, -120));
  // Small changes do not count as movement: on a scale 120 high, 0.7 does and 0.5 does not.
  EXPECT_TRUE(RangeMoved(100, 100.7f, -120));
  EXPECT_FALSE(RangeMoved(100, 100.5f, -120));
}

// The corners may come in either order; they are sorted, rounded to bars and held within 1..n. The
// box applies when its ends are at least three apart.
TEST(ChartNavigation, ZoomBoxRelease) {
  struct Case {
    double x1, x2;
    int32_t n;
    int32_t want1, want2;
    bool apply;
  } cases[] = {
      {10.4, 13.6, 100, 10, 14, true},
      {13.4, 10.2, 100, 10, 13, true},   // three apart: four bars
      {10.4, 12.4, 100, 10, 12, false},  // three bars or fewer
      {95.2, 120.0, 100, 95, 100, true}, // never after the last bar
      {-3.0, 5.0, 100, 1, 5, true},
      {0, 0, 100, 1, 0, false},          // no box was pressed
  };
  for (const Case& c : cases) {
    const ZoomBoxResult r = ZoomBoxRelease(c.x1, c.x2, 5, 5, c.n);
    EXPECT_EQ(r.x1, c.want1) << c.x1;
    EXPECT_EQ(r.x2, c.want2) << c.x1;
    EXPECT_EQ(r.apply, c.apply) << c.x1;
  }
  const ZoomBoxResult r = ZoomBoxRelease(1, 9, 7, 3, 100);
  EXPECT_FLOAT_EQ(r.y1, 3);
  EXPECT_FLOAT_EQ(r.y2, 7);
  // A box without height gets 0.01 added to its upper value, so the range is not empty.
  EXPECT_FLOAT_EQ(ZoomBoxRelease(1, 9, 4, 4, 100).y2, 4.01f);
}

}  // namespace
}  // namespace vantaro::nav
