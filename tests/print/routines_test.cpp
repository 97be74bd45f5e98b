// The printer routines one by one: price bars, hit markers, overlays, the printed value axis
// with its multiplier notes, the signal ladder and the vertical grid.
#include <algorithm>
#include <cmath>

#include "common/vb.h"
#include "common/price_text.h"
#include "print/chart_page.h"
#include "print/printer_routines.h"
#include "print_fixture.h"

namespace vantaro::print::testing {
namespace {

using vantaro::testing::MakeSampleChart;

class RoutinesTest : public PrintTest {};

// Three bars with chosen prices at bars 1 to 3 of a short chart.
SampleChart ThreeBars() {
  SampleChart c = MakeSampleChart(60);
  const int32_t O[] = {0, 100, 0, 300}, H[] = {0, 150, 260, 350}, L[] = {0, 90, 180, 240}, C[] = {0, 140, 200, 250};
  for (int i = 1; i <= 3; ++i) {
    c.bars.O[i] = O[i];
    c.bars.H[i] = H[i];
    c.bars.L[i] = L[i];
    c.bars.C[i] = C[i];
  }
  c.ppv[PPVZoomStart] = 1;
  c.ppv[PPVZoomEnd] = 3;
  return c;
}

TEST_F(RoutinesTest, PriceStyles) {
  struct Case {
    int style;
    std::vector<std::string> ops;  // in drawing order
  } cases[] = {
      // Close line from bar 1: the first segment joins bars 2 and 3.
      {1, {"Line"}},
      // OHLC: open tick, close tick, high-low line per bar.
      {2, {"Line", "Line", "Line", "Line", "Line", "Line", "Line", "Line", "Line"}},
      // Candles: bar 1 rising (shadows and a hollow body), bar 2 open 0 (line only), bar 3
      // falling (line and a filled body).
      {3, {"Line", "Line", "Box", "Line", "Line", "BoxFill"}},
      {7, {}},
  };
  for (const Case& k : cases) {
    SampleChart c = ThreeBars();
    c.ppv[PPVMainFormat] = std::to_string(k.style);
    BandPage b(c, 400, 0);
    Printer_DrawBars(b.ctx);
    std::vector<std::string> ops;
    for (const auto& r : b.surface.records())
      if (r.op != "PSet") ops.push_back(r.op);
    EXPECT_EQ(ops, k.ops) << k.style;
    if (k.style == 1) {
      const auto lines = Ops(b.surface, "Line");
      EXPECT_EQ(lines[0].user, (std::vector<double>{2, 200, 3, 250}));
    }
    if (k.style == 3) {
      const auto boxes = Ops(b.surface, "Box");
      EXPECT_EQ(boxes[0].user, (std::vector<double>{0.8, 100, 1.2, 140}));
    }
  }
  // A candle falling below zero has a real open: its body is filled as the screen's is.
  SampleChart c = ThreeBars();
  c.ppv[PPVMainFormat] = "3";
  c.bars.O[3] = -300;
  c.bars.H[3] = -240;
  c.bars.L[3] = -350;
  c.bars.C[3] = -340;
  BandPage b(c, 400, 0);
  Printer_DrawBars(b.ctx);
  const auto fills = Ops(b.surface, "BoxFill");
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].user, (std::vector<double>{2.8, -300, 3.2, -340}));
}

TEST_F(RoutinesTest, BarColoursOnlyInColourPrinting) {
  SampleChart c = ThreeBars();
  c.ppv[PPVMainFormat] = 2;
  c.BarColor[1] = vbWhite;
  c.BarColor[2] = RGB(0, 200, 0);
  for (bool colour : {false, true}) {
    Globals::ColorPrinting = colour;
    BandPage b(c, 400, 0);
    Printer_DrawBars(b.ctx);
    const auto lines = Ops(b.surface, "Line");
    EXPECT_EQ(lines[0].rgb, colour ? vbWhite : vbBlack);
    EXPECT_EQ(lines[3].rgb, colour ? RGB(0, 200, 0) : vbBlack);
  }
}

TEST_F(RoutinesTest, HitMarkers) {
  SampleChart c = MakeSampleChart(80);
  c.SetZoom(41, 60);
  c.ppv[PPVZQHitsShow] = 1;
  c.ppv[PPVRightScaleFontSize] = 9;
  for (int i = 1; i <= 80; ++i)
    for (int col : {10, 11, 12, 13, 14, 17, 18, 19, 20, 21, 22, 23}) c.signalTable.at(i, col) = 0;
  c.signalTable.at(41, kSigBuyF) = 5000;     // first visible bar: never marked
  c.signalTable.at(50, kSigBuyF) = 5000;     // fractal buy and AO buy: two long-entry marks
  c.signalTable.at(50, kSigBuyAO) = 5100;
  c.signalTable.at(50, kSigLongExit) = 4900;
  c.signalTable.at(55, kSigSellBL) = -7;     // a fill below zero: marked where it lies
  c.signalTable.at(60, kSigShortExit) = 4800;  // last visible bar: marked
  BandPage b(c, 6000, 4000);
  b.surface.SetFontSize(12);
  sys_ZQ_PrintHitSignals(b.ctx, 10);
  const auto dots = Ops(b.surface, "PSet");
  ASSERT_EQ(dots.size(), 5u);
  EXPECT_EQ(dots[0].user, (std::vector<double>{50, 5000}));
  EXPECT_EQ(dots[1].user, (std::vector<double>{50, 5100}));
  EXPECT_EQ(dots[2].user, (std::vector<double>{50, 4900}));
  EXPECT_EQ(dots[3].user, (std::vector<double>{55, -7}));
  EXPECT_EQ(dots[4].user, (std::vector<double>{60, 4800}));
  const auto marks = Ops(b.surface, "Print");
  ASSERT_EQ(marks.size(), 5u);
  EXPECT_EQ(marks[0].text, Chr(228));
  EXPECT_EQ(marks[1].text, Chr(228));
  EXPECT_EQ(marks[2].text, Chr(120));
  EXPECT_EQ(marks[3].text, Chr(230));
  EXPECT_EQ(marks[0].font.name, "Wingdings");
  EXPECT_DOUBLE_EQ(marks[0].font.size, 6);  // 0.6 x the mark size
  for (const auto& r : b.surface.records()) EXPECT_EQ(r.rgb, vbBlack);
  EXPECT_DOUBLE_EQ(b.surface.FontSize(), 9);  // the right scale's size afterwards
  EXPECT_TRUE(errors.empty());

  // Switched off: nothing, and the font stays as it was.
  c.ppv[PPVZQHitsShow] = 0;
  BandPage off(c, 6000, 4000);
  off.surface.SetFontSize(9);
  sys_ZQ_PrintHitSignals(off.ctx, 10);
  EXPECT_TRUE(off.surface.records().empty());
  EXPECT_DOUBLE_EQ(off.surface.FontSize(), 9);
}

TEST_F(RoutinesTest, OverlaysSkipAnEmptyPriceRange) {
  SampleChart c = MakeSampleChart(80);
  c.ppv[PPVZQCallsShow] = 1;
  c.IWYMax[1] = c.IWYMin[1] = 5000;
  BandPage b(c, 6000, 4000);
  EXPECT_EQ(PrintPriceOverlays(b.ctx), 0);
  EXPECT_TRUE(b.surface.records().empty());
}

TEST_F(RoutinesTest, BalanceLinesStartAndEndByTheirShift) {
  SampleChart c = MakeSampleChart(10);
  c.SetZoom(1, 10);
  c.ppv[PPVZQBLLongShow] = c.ppv[PPVZQBLMediumShow] = c.ppv[PPVZQBLShortShow] = 1;
  c.ppv[PPVZQFractShow] = 0;
  c.ppv[PPVZQHitsShow] = 0;
  c.ppv[PPVZQCallsShow] = 0;
  c.ppv[PPVMainFormat] = 9;  // no bars
  c.ppv[PPVRightMargin] = 8;
  std::fill(c.BLShort.begin(), c.BLShort.end(), 5000.f);
  Globals::ColorPrinting = true;
  BandPage b(c, 6000, 4000);
  PrintPriceOverlays(b.ctx);
  std::vector<double> xs;
  for (const auto& r : Ops(b.surface, "Line")) {
    EXPECT_EQ(r.rgb, static_cast<OleColor>(c.ppv[PPVZQBLShortColor].Long()));
    xs.push_back(r.user[2]);
  }
  // Only the short line: bars 9 to 13 (the chart's last bar plus its shift of 3).
  EXPECT_EQ(xs, (std::vector<double>{10, 11, 12, 13}));
}

TEST_F(RoutinesTest, GatorBandWithAnAbsurdRightMarginEndsAtItsLastValue) {
  SampleChart c = MakeSampleChart(120);
  c.SetZoom(61, 120);
  c.ppv[PPVRightMargin] = 1e12;  // far beyond any bar number
  Globals::ColorPrinting = true;
  BandPage b(c, c.IWYMax[IWGator] + 1, c.IWYMin[IWGator] - 1);
  PrintPaneSeries(b.ctx, IWGator);
  EXPECT_TRUE(errors.empty()) << errors.front();
  double right = 0;
  for (const auto& r : Ops(b.surface, "Line"))
    if (r.user[0] == r.user[2] && r.user[3] == 0) right = std::max(right, r.user[0]);  // histogram bars
  // The upper histogram runs 5 bars into the margin, as with a margin of 5 or more.
  EXPECT_EQ(right, 125);
}

TEST_F(RoutinesTest, MarkSizeSearchEndsOnAnyDevice) {
  SampleChart c = MakeSampleChart(80);
  c.ppv[PPVZQFractShow] = 1;
  // A coarse device (36 dots per inch) where a point is half a pixel.
  PrintView view = ViewOf(c, nullptr);
  RecordingSurface coarse(400, 300, 40);
  PageState st;
  PageContext ctx{view, coarse, st, {}};
  ctx.m.paperWidth = 16000;
  coarse.Scale(70, 6000, 170, 4000);
  const double size = PrintPriceOverlays(ctx);
  EXPECT_GT(size, 3);
  EXPECT_LE(size, 10.5);
}

TEST_F(RoutinesTest, AxisStepTables) {
  struct Case {
    double raw;
    bool fraction;
    double denominator, major, minor;
  } cases[] = {
      {0.3, true, 32, 0.5, 0.25},    {0.05, true, 64, 0.125, 0.0625}, {1.5, true, 8, 2, 0.5},
      {1, false, 0, 1, 0.2},          {0.023, false, 0, 0.05, 0.01},   {7, false, 0, 10, 2},
      {0.3, true, 2, 0.5, 0.25},      {0.3, false, 32, 0.5, 0.1},
  };
  for (const Case& k : cases) {
    const AxisSteps s = PrintedAxisSteps(k.raw, k.fraction, k.denominator);
    EXPECT_NEAR(s.label, k.major, 1e-12) << k.raw << " " << k.denominator;
    EXPECT_NEAR(s.minor, k.minor, 1e-12) << k.raw << " " << k.denominator;
  }
  EXPECT_TRUE(PrintedAxisSteps(0.3, true, 12).unknownDenominator);
}

TEST_F(RoutinesTest, AxisLabelTexts) {
  PPV ppv;
  ppv[PPVPriceDivisor] = 100;
  ppv[PPVNonDecimal] = 0;
  EXPECT_EQ(PrintedLabelText(ppv, 50, 100, 1, false), ".5");
  EXPECT_EQ(PrintedLabelText(ppv, 1225, 100, 1, false), "12.25");
  EXPECT_EQ(PrintedLabelText(ppv, 1200, 100, 1, false), "12");
  EXPECT_EQ(PrintedLabelText(ppv, 0, 100, 1, false), "0");
  EXPECT_EQ(PrintedLabelText(ppv, 12000000, 1, 1000, false), "12000");
  ppv[PPVNonDecimal] = 32;
  EXPECT_EQ(PrintedLabelText(ppv, 0, 100, 1, true), "0");
  EXPECT_EQ(PrintedLabelText(ppv, 50, 100, 1, true), Globals::FormatNonDecimal(ppv, 50));
}

TEST_F(RoutinesTest, VolumeAxisGetsAThousandsNote) {
  SampleChart c = MakeSampleChart(150);
  c.ppv[PPVLeftScaleShow] = 0;
  c.ppv[PPVRightScaleShow] = 1;
  c.ppv[PPVRightScaleFontSize] = 8;
  c.ppv[PPVShowHorizontalGrid] = 0;
  PaneBox box{true, 160000, -170000, 100};
  // About 20 pixels right of the labels' edge: three characters of 6 pixels fit.
  BandPage b(c, 160000, -10000, 5);
  Printer_DrawYAxis(b.ctx, box, 0, 1);
  ASSERT_TRUE(b.state.RightMultiplier.Shown);
  EXPECT_EQ(b.state.RightMultiplier.Text, "x1000");
  EXPECT_DOUBLE_EQ(b.state.RightMultiplier.FontSize, 6);
  const auto texts = Texts(b.surface);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "100"), texts.end());
  // The note then prints over the series: white box, text, frame.
  b.surface.ClearRecords();
  printerDrawMultiplier(b.ctx);
  const auto& r = b.surface.records();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].op, "BoxFill");
  EXPECT_EQ(r[0].rgb, vbWhite);
  EXPECT_EQ(r[1].text, "x1000");
  EXPECT_EQ(r[2].op, "Box");
  EXPECT_EQ(r[2].rgb, vbBlack);
  EXPECT_TRUE(errors.empty());
}

TEST_F(RoutinesTest, AxisGateAndWhiteScaleColour) {
  SampleChart c = MakeSampleChart(150);
  c.ppv[PPVLeftScaleShow] = 1;
  c.ppv[PPVRightScaleShow] = 0;
  c.ppv[PPVLeftScaleForeColor] = static_cast<double>(vbWhite);
  BandPage b(c, 6000, 4000);
  b.state.LeftMultiplier.Shown = true;
  Printer_DrawYAxis(b.ctx, PaneBox{false, 6000, -2000, 100}, 1, 100);
  EXPECT_TRUE(b.surface.records().empty());  // hidden pane: nothing, the notes stay
  EXPECT_TRUE(b.state.LeftMultiplier.Shown);
  Globals::ColorPrinting = true;
  Printer_DrawYAxis(b.ctx, PaneBox{true, 6000, -2000, 100}, 1, 100);
  ASSERT_FALSE(b.surface.records().empty());
  for (const auto& r : Ops(b.surface, "Line")) {
    if (r.drawStyle == vbSolid) {
      EXPECT_EQ(r.rgb, vbBlack);
    }
  }
  // Labels are never printed across the band's edges.
  const double h = std::fabs(b.surface.TextHeight("X"));
  for (const auto& r : Ops(b.surface, "Print")) {
    EXPECT_LT(r.user[1], 6000);
    EXPECT_GT(r.user[1] - h, 4000);
  }
}

TEST_F(RoutinesTest, UnknownDenominatorWarnsOnceAPage) {
  SampleChart c = MakeSampleChart(150);
  c.ppv[PPVNonDecimal] = 12;
  c.ppv[PPVLeftScaleShow] = 1;
  BandPage b(c, 5100, 5000);
  Printer_DrawYAxis(b.ctx, PaneBox{true, 5100, -100, 100}, 1, 100);
  Printer_DrawYAxis(b.ctx, PaneBox{true, 5100, -100, 100}, 1, 100);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Warning:|Unknown non-decimal format: 12");
  EXPECT_FALSE(Ops(b.surface, "Line").empty());  // decimal steps stand in
}

TEST_F(RoutinesTest, LadderOnPaper) {
  SampleChart c = MakeSampleChart(150);
  const int32_t z2 = c.ppv[PPVZoomEnd].Long();
  const int32_t cl = c.bars.C[z2];
  c.ppv[PPVZQCallsFontSize] = 8;
  BandPage b(c, c.IWYMax[1], c.IWYMin[1], 12);
  b.surface.SetFontSize(9);
  Sys_ZQ_Printer_Calls(b.ctx);
  const auto texts = Texts(b.surface);
  PPV& ppv = c.ppv;
  const auto label = [&](int32_t level, const char* caption) {
    return Join({" ", Globals::FormatNonDecimal(ppv, level), " ", caption, " "});
  };
  // Sorted by price, highest first; the greyed AO+ at its absolute price.
  const std::vector<std::string> want = {label(cl + 260, "F+"), label(cl + 150, "AO+"), label(cl + 90, "BL+"),
                                         Join({" ", Chr(233), Chr(226), " "}), label(cl - 40, "AC-"),
                                         label(cl - 120, "BL-"), label(cl - 300, "F-")};
  EXPECT_EQ(texts, want);
  // The greyed level's stub, leader and connector are dotted.
  int dotted = 0;
  for (const auto& r : Ops(b.surface, "Line"))
    if (r.drawStyle == vbDot) ++dotted;
  EXPECT_EQ(dotted, 3);
  EXPECT_DOUBLE_EQ(b.surface.FontSize(), 9);  // restored

  // A row not computed draws nothing.
  c.signalTable.at(z2, kSigComputed) = 0;
  BandPage none(c, c.IWYMax[1], c.IWYMin[1], 12);
  Sys_ZQ_Printer_Calls(none.ctx);
  EXPECT_TRUE(none.surface.records().empty());
}

TEST_F(RoutinesTest, LadderColoursInColourPrinting) {
  SampleChart c = MakeSampleChart(150);
  Globals::ColorPrinting = true;
  BandPage b(c, c.IWYMax[1], c.IWYMin[1], 12);
  Sys_ZQ_Printer_Calls(b.ctx);
  std::vector<OleColor> textColours;
  for (const auto& r : Ops(b.surface, "Print")) textColours.push_back(r.rgb);
  ASSERT_EQ(textColours.size(), 7u);
  const auto col = [&](int e) { return static_cast<OleColor>(c.ppv[e].Long()) & 0xFFFFFFu; };
  EXPECT_EQ(textColours[0], col(PPVZQCallsLongColor));
  EXPECT_EQ(textColours[1], col(PPVZQCallsDisabledColor));
  EXPECT_EQ(textColours[3], col(PPVZQCallsMOMColor));
  EXPECT_EQ(textColours[4], col(PPVZQCallsShortColor));
}

TEST_F(RoutinesTest, VerticalGrid) {
  SampleChart c = MakeSampleChart(150);
  const std::vector<int32_t> list = {3, 20, 40, 60};
  struct Case {
    Variant show;
    bool colour;
    OleColor gridColour;
    size_t lines;
    OleColor drawn;
  } cases[] = {
      {0, true, RGB(1, 2, 3), 0, 0},      {"0", false, 0, 0, 0},           {1, true, vbWhite, 3, vbBlack},
      {1, true, RGB(1, 2, 3), 3, RGB(1, 2, 3)}, {1, false, RGB(1, 2, 3), 3, vbBlack},
  };
  for (const Case& k : cases) {
    c.ppv[PPVShowVerticalGrid] = k.show;
    c.ppv[PPVColorVerticalGrid] = static_cast<double>(k.gridColour);
    Globals::ColorPrinting = k.colour;
    BandPage b(c, -600, 200);  // scale top -600, height 800
    b.surface.SetForeColor(vbBlack);
    b.surface.SetDrawWidth(3);
    b.surface.SetDrawMode(vbXorPen);
    b.surface.SetDrawStyle(vbDash);
    Printer_DrawVerticalGrid(b.ctx, list, 0.1f, 0.15f);
    const auto lines = Ops(b.surface, "Line");
    ASSERT_EQ(lines.size(), k.lines);
    if (k.lines == 0) {  // switched off: the printer is left as it was
      EXPECT_EQ(b.surface.ForeColor(), vbBlack);
      EXPECT_EQ(b.surface.DrawWidth(), 3);
      EXPECT_EQ(b.surface.DrawMode(), vbXorPen);
      EXPECT_EQ(b.surface.DrawStyle(), vbDash);
      continue;
    }
    EXPECT_EQ(b.surface.DrawWidth(), 1);
    EXPECT_EQ(b.surface.DrawMode(), vbCopyPen);
    for (const auto& r : lines) {
      EXPECT_EQ(r.rgb, k.drawn);
      EXPECT_EQ(r.drawStyle, vbDot);
      EXPECT_DOUBLE_EQ(r.user[1], -600);
      EXPECT_NEAR(r.user[3], -600 + 800 - 800 * 0.25, 1e-4);
    }
    EXPECT_EQ(b.surface.DrawStyle(), vbSolid);
  }
  // Both shares 0: the lines run the full height of the scale.
  {
    Globals::ColorPrinting = false;
    BandPage full(c, -600, 200);
    Printer_DrawVerticalGrid(full.ctx, list, 0, 0);
    for (const auto& r : Ops(full.surface, "Line")) EXPECT_DOUBLE_EQ(r.user[3], 200);
  }
  // An empty list: nothing, even in colour printing.
  Globals::ColorPrinting = true;
  c.ppv[PPVShowVerticalGrid] = 1;
  BandPage b(c, -600, 200);
  const std::vector<int32_t> empty = {0};
  Printer_DrawVerticalGrid(b.ctx, empty, 0, 0);
  EXPECT_TRUE(b.surface.records().empty());
  EXPECT_EQ(b.surface.ForeColor(), vbBlack);
}

}  // namespace
}  // namespace vantaro::print::testing
