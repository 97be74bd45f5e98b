// The printed chart page: frame, footer, page scale, date band, bands, colours, line width.
#include <algorithm>
#include <cmath>
#include <set>

#include "common/vb.h"
#include "print_fixture.h"
#include "render/titles.h"

namespace vantaro::print::testing {
namespace {

using vantaro::testing::MakeSampleChart;

// Draws a generated chart onto a recording surface and checks the drawing records and page metrics
// that come back, in user units (the scale in force when a line was drawn) and in device pixels.
// Each test adjusts the chart's settings first, then calls Print, then reads the page. The view
// and page stay in the fixture so that tests can compare records with the pane scales used. Colour
// printing is a global, off at the start of each test, so a test that needs colour switches it on
// before printing.
class PageTest : public PrintTest {
 protected:
  // A second call in the same test replaces the view and the page but keeps the same axis and page
  // state. The year is fixed so that the notice text can be compared exactly.
  PageMetrics Print(SampleChart& c, bool dateStrip = true) {
    view = ViewOf(c, &axis, dateStrip);
    page = std::make_unique<RecordingSurface>(kPageW, kPageH);
    PageOptions opt;
    opt.year = 2026;
    return DrawChartPage(view, *page, state, opt);
  }
  dateaxis::DateAxis axis;
  PrintView view;
  PageState state;
  std::unique_ptr<RecordingSurface> page;
};

TEST_F(PageTest, FrameFooterAndRuleLine) {
  SampleChart c = MakeSampleChart(120);
  c.ppv[PPVSecurity] = "ACME";
  const PageMetrics m = Print(c);
  // The frame runs 5 twips inside the top-left and 10 inside the bottom-right.
  const auto boxes = Ops(*page, "Box");
  ASSERT_FALSE(boxes.empty());
  // At 15 twips a pixel, 5 twips are 0.333 pixel and the right edge lies at 1100 - 0.667 =
  // 1099.333.
  EXPECT_NEAR(boxes[0].user[0], 5.0 / 15, 1e-9);
  EXPECT_NEAR(boxes[0].user[1], 5.0 / 15, 1e-9);
  EXPECT_NEAR(boxes[0].user[2], kPageW - 10.0 / 15, 1e-9);
  EXPECT_NEAR(boxes[0].user[3], kPageH - 10.0 / 15, 1e-9);
  EXPECT_EQ(boxes[0].rgb, vbBlack);
  EXPECT_EQ(m.nameLine, Join({"ACME:   ", FormatDate(c.bars.D[c.ppv[PPVZoomStart].Long()], "dd-mmm-yy"), " to ",
                              FormatDate(c.bars.D[c.ppv[PPVZoomEnd].Long()], "dd-mmm-yy")}));
  EXPECT_TRUE(HasText(*page, m.nameLine));
  EXPECT_EQ(m.rightText, Trim(NoticeText(2026) + VersionText()));
  EXPECT_TRUE(HasText(*page, m.rightText));
  EXPECT_DOUBLE_EQ(m.footerShare, m.footerHeight / kPageH);
  // The rule line just inside the top of the footer.
  const auto lines = Ops(*page, "Line");
  const double ruleY = kPageH - m.footerHeight + 4.0 / 15;
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const DrawRecord& r) {
    return std::fabs(r.user[1] - ruleY) < 1e-9 && std::fabs(r.user[3] - ruleY) < 1e-9;
  }));
}

TEST_F(PageTest, RangeTextByPeriod) {
  SampleChart c = MakeSampleChart(60);
  // Bars 10 and 50 become the ends of the zoom, so their dates are the ones in the text. Both
  // carry a time of day, which must appear only once the period is "H".
  c.bars.D[10] = DateSerial(1998, 1, 5) + TimeSerial(9, 30, 0);
  c.bars.D[50] = DateSerial(1998, 3, 20) + TimeSerial(16, 0, 0);
  c.ppv[PPVZoomStart] = 10;
  c.ppv[PPVZoomEnd] = 50;
  c.ppv[PPVSecurity] = "ACME";
  // RangeText starts with a space of its own: the two after the colon here make the three
  // expected.
  EXPECT_EQ(Join({"ACME:  ", RangeText(c.ppv, c.bars)}), "ACME:   05-Jan-98 to 20-Mar-98");
  c.ppv[PPVTimePeriod] = "H";
  EXPECT_EQ(RangeText(c.ppv, c.bars), " 05-Jan-98 at 09:30 to 20-Mar-98 at 16:00");
}

TEST_F(PageTest, LongNameLineDropsNoticeThenVersion) {
  SampleChart c = MakeSampleChart(80);
  // Characters of 6 pixels: about 40 characters of room are left beside the name, enough for
  // the version (8 characters of 4 pixels) but not the notice.
  c.ppv[PPVSecurity] = std::string(130, 'W');
  PageMetrics m = Print(c);
  EXPECT_EQ(m.rightText, "v1.5.4");
  // The range adds 26 characters to the name: 196 characters of 6 pixels need 1176, more than the
  // 1100 of the page, so not even the version fits.
  c.ppv[PPVSecurity] = std::string(170, 'W');
  m = Print(c);
  EXPECT_EQ(m.rightText, "");
  EXPECT_FALSE(HasText(*page, "v1.5.4"));
}

TEST_F(PageTest, BandsTakeTheScreensValueRangesAndVisibleShares) {
  SampleChart c = MakeSampleChart(150);
  // Positions 1 and 3 shown with shares 0.7 and 0.3, position 2 hidden.
  c.panes.IWDisplayOrder = {0, 1, 2, 3, 4, 5, 6};
  // Entry 0 is unused and -1 is Basic's True. The hidden position keeps a share of 0.2 below: if
  // it still took room, the second band would start at 0.9 of the region instead of 0.7.
  c.panes.IWVisible = {0, -1, 0, -1, 0, 0, 0};
  c.panes.IWHeight = {0, 0.7f, 0.2f, 0.3f, 0, 0, 0};
  c.ppv[PPVInnerWindowCount] = 6;
  c.ppv[PPVLeftScaleShow] = 1;
  const PageMetrics m = Print(c);
  const double region = kPageH - m.footerHeight - m.dateBandHeight;
  // Each band's left scale line runs from the pane's top value to its bottom value, which
  // lie on the band's edges on paper.
  const double xL = c.ppv[PPVZoomStart].Number() - 0.5;
  // The exact comparison with xL works because half a bar is exact in binary. Requiring different
  // ends in y keeps out lines of no length.
  std::vector<DrawRecord> scaleLines;
  for (const auto& r : Ops(*page, "Line"))
    if (r.user[0] == xL && r.user[2] == xL && r.user[1] != r.user[3]) scaleLines.push_back(r);
  ASSERT_EQ(scaleLines.size(), 2u);
  // User values are compared exactly, device positions within a pixel to allow for rounding.
  EXPECT_EQ(scaleLines[0].user[1], view.boxes[1].scaleTop);
  EXPECT_EQ(scaleLines[0].user[3], view.boxes[1].scaleTop + view.boxes[1].scaleHeight);
  EXPECT_NEAR(scaleLines[0].device[1], 0, 1);
  EXPECT_NEAR(scaleLines[0].device[3], 0.7 * region, 1);
  EXPECT_EQ(scaleLines[1].user[1], view.boxes[3].scaleTop);
  EXPECT_NEAR(scaleLines[1].device[1], 0.7 * region, 1);
  EXPECT_NEAR(scaleLines[1].device[3], region, 1);
}

TEST_F(PageTest, SeparatorsOnlyBetweenShownBands) {
  SampleChart c = MakeSampleChart(150);
  c.ppv[PPVShowSplitters] = 1;
  c.ppv[PPVInnerWindowCount] = 6;
  c.ppv[PPVShowVerticalGrid] = 0;
  c.panes.IWDisplayOrder = {0, 1, 2, 3, 4, 5, 6};
  c.panes.IWHeight = {0, 0.5f, 0.5f, 0, 0, 0, 0};
  struct Case {
    std::vector<int32_t> visible;
    int separators;
  } cases[] = {
      {{0, -1, -1, 0, 0, 0, 0}, 1},  // position 1 gets none at its top
      {{0, 0, -1, 0, 0, 0, 0}, 1},   // first only because position 1 is hidden: one at the page top
  };
  for (const Case& k : cases) {
    c.panes.IWVisible = k.visible;
    const PageMetrics m = Print(c);
    const double region = kPageH - m.footerHeight - m.dateBandHeight;
    int full = 0;
    // Counts horizontal lines across the full page width above the bottom edge of the bands. The
    // limit at region - 1 keeps out that edge and the footer's rule line.
    for (const auto& r : Ops(*page, "Line"))
      if (r.device[0] == 0 && r.device[2] >= kPageW - 1 && r.device[1] == r.device[3] && r.device[1] < region - 1)
        ++full;
    EXPECT_EQ(full, k.separators);
  }
}

TEST_F(PageTest, BlackPrintingUsesNoColourButBlackAndWhite) {
  SampleChart c = MakeSampleChart(150);
  c.ppv[PPVZQCallsShow] = 1;
  c.ppv[PPVZQHitsShow] = 1;
  c.ppv[PPVShowHorizontalGrid] = 1;
  Globals::ColorPrinting = false;
  Print(c);
  std::set<OleColor> colours;
  for (const auto& r : page->records())
    if (r.op != "Cls") colours.insert(r.rgb);
  for (OleColor col : colours) EXPECT_TRUE(col == vbBlack || col == vbWhite) << std::hex << col;

  // The same chart in colour shows that the balance line and AO colours do reach the page, so the
  // black pass did not succeed merely because those series were missing.
  Globals::ColorPrinting = true;
  Print(c);
  colours.clear();
  for (const auto& r : page->records()) colours.insert(r.rgb);
  EXPECT_TRUE(colours.count(static_cast<OleColor>(c.ppv[PPVZQAOIncColor].Long())));
  EXPECT_TRUE(colours.count(static_cast<OleColor>(c.ppv[PPVZQBLLongColor].Long())));
}

TEST_F(PageTest, HiddenDateStripLeavesNoBandAndNoGrid) {
  SampleChart c = MakeSampleChart(150);
  c.ppv[PPVShowVerticalGrid] = 1;
  PageMetrics m = Print(c, true);
  EXPECT_GE(m.dateLayout, 5);
  EXPECT_GT(m.dateBandHeight, 0);
  // Reads the page member when called, so after the second Print it counts the new page's lines.
  const auto dotted = [&] {
    int n = 0;
    for (const auto& r : Ops(*page, "Line"))
      if (r.drawStyle == vbDot && r.user[0] == r.user[2]) ++n;
    return n;
  };
  EXPECT_GT(dotted(), 0);
  EXPECT_FALSE(axis.PrintDateBoundaries()[dateaxis::DateLevel::Month].Empty());
  // The vertical grid setting is still 1, so the missing lines come from the hidden strip alone.
  m = Print(c, false);
  EXPECT_EQ(m.dateLayout, -1);
  EXPECT_EQ(m.dateBandHeight, 0);
  EXPECT_EQ(dotted(), 0);
}

TEST_F(PageTest, PrintedGridRunsFromThePageTopToTheDateBand) {
  SampleChart c = MakeSampleChart(150);
  c.ppv[PPVShowVerticalGrid] = 1;
  c.ppv[PPVShowHorizontalGrid] = 0;
  const PageMetrics m = Print(c);
  int n = 0;
  for (const auto& r : Ops(*page, "Line"))
    if (r.drawStyle == vbDot && r.user[0] == r.user[2]) {
      ++n;
      EXPECT_EQ(r.device[1], 0);
      EXPECT_NEAR(r.device[3], kPageH - m.footerHeight - m.dateBandHeight, 1);
    }
  // Without this the checks in the loop would pass on a page with no grid at all.
  EXPECT_GT(n, 3);
}

TEST_F(PageTest, PrintedLineWidthSteps) {
  PPV ppv;
  ppv[PPVZoomStart] = 1;
  ppv[PPVZoomEnd] = 100;
  ppv[PPVRightMargin] = 8;
  const double a4Landscape = 16838;
  // The switch is a Variant because it may hold a number or text, as in the "1" case. Switched
  // off, the width is 1 even at thickness 50; from 5000 to 100000 the thickness grows twentyfold
  // but the width only from 45 to 70.
  struct Case {
    Variant thick, thickness;
    int width;
  } cases[] = {{1, 50, 5}, {"1", 1, 1}, {0, 50, 1}, {1, 5000, 45}, {1, 100000, 70}};
  for (const Case& k : cases) {
    ppv[PPVUseThickLines] = k.thick;
    ppv[PPVPrintThickness] = k.thickness;
    EXPECT_EQ(PrintedLineWidth(ppv, a4Landscape), k.width) << k.thickness.Text();
  }
  // One bar without a margin leaves no slot to divide by.
  ppv[PPVZoomEnd] = 1;
  ppv[PPVRightMargin] = 0;
  // The zoom span plus margin is now 1 - 1 + 0 = 0. Thick lines stay on, so the width of 1 is not
  // just the result of the switch.
  ppv[PPVUseThickLines] = 1;
  EXPECT_EQ(PrintedLineWidth(ppv, a4Landscape), 1);
}

TEST_F(PageTest, TitlesOnBandsHighEnough) {
  SampleChart c = MakeSampleChart(150);
  c.ppv[PPVShowIWTitles] = 1;
  c.ppv[PPVSecurity] = "ACME";
  Print(c);
  const std::string priceTitle = Join({"ACME   ", BarStatusText(c.ppv, c.bars, c.bars.BarCount())});
  EXPECT_TRUE(HasText(*page, priceTitle));
  // Makes sure the expected title really carries the bar's prices and is not just the name.
  EXPECT_NE(priceTitle.find(" O:"), std::string::npos);
  // Pane 1 has the price title checked above; the others take theirs from GetInnerWindowTitle, and
  // hidden panes are passed over.
  for (int k = 2; k <= 6; ++k)
    if (c.panes.Visible(k)) {
      EXPECT_TRUE(HasText(*page, GetInnerWindowTitle(k))) << k;
    }
  c.ppv[PPVShowIWTitles] = 0;
  Print(c);
  EXPECT_FALSE(HasText(*page, priceTitle));
}

}  // namespace
}  // namespace vantaro::print::testing
