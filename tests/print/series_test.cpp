// The printed pane series as they come out on paper: each case prints a whole page with one
// pane shown and reads the band's pixels (zero line, histogram bars, EO line), so the checks
// hold whatever primitives the page uses to put the ink there.
#include <algorithm>
#include <cmath>
#include <map>

#include "print_fixture.h"

namespace vantaro::print::testing {
namespace {

using vantaro::testing::MakeSampleChart;

constexpr OleColor kInc = RGB(0, 160, 0), kDec = RGB(200, 0, 0), kVol = RGB(0, 0, 200);
constexpr OleColor kUpperInc = RGB(0, 160, 0), kUpperDec = RGB(200, 0, 0);
constexpr OleColor kLowerInc = RGB(0, 120, 200), kLowerDec = RGB(200, 120, 0);
constexpr OleColor kBefore = RGB(0, 0, 200), kAfter = RGB(220, 120, 0);

// One histogram bar on paper: the run of columns holding its colour.
struct PaperBar {
  int left = 0, width = 0;
  OleColor colour = 0;
  int top = 0, bottom = 0;  // device rows of its ink
};

// What one band holds on paper.
struct Paper {
  int zeroRow = -1;              // the row with the most black: the zero line
  int zeroLeft = 0, zeroRight = -1;
  bool zeroDashed = false;       // white gaps between black dashes along the zero row
  std::vector<PaperBar> bars;    // left to right
  std::map<OleColor, std::pair<int, int>> spans;  // leftmost and rightmost column of each colour
  int inked = 0;                 // pixels that are neither white nor black
};

class PrintedSeries : public PrintTest {
 protected:
  // A chart of 80 bars showing bars z1..z2 and only pane `kind`, with the scales, grids,
  // titles and date strip off, so that the band holds nothing but the series.
  SampleChart Chart(int kind, int z1, int z2) {
    SampleChart c = MakeSampleChart(80);
    c.SetZoom(z1, z2);
    for (int k = 1; k <= 6; ++k) {
      c.panes.IWVisible[static_cast<size_t>(k)] = k == kind ? -1 : 0;
      c.panes.IWHeight[static_cast<size_t>(k)] = k == kind ? 1.0f : 0.0f;
    }
    c.ppv[PPVInnerWindowCount] = 6;
    c.ppv[PPVLeftScaleShow] = c.ppv[PPVRightScaleShow] = 0;
    c.ppv[PPVShowHorizontalGrid] = c.ppv[PPVShowVerticalGrid] = 0;
    c.ppv[PPVShowIWTitles] = c.ppv[PPVShowSplitters] = 0;
    c.ppv[PPVUseThickLines] = 0;  // a printed line one pixel wide
    c.ppv[PPVDoubleGreen] = 0;
    c.ppv[PPVZQAOIncColor] = static_cast<int32_t>(kInc);
    c.ppv[PPVZQAODecColor] = static_cast<int32_t>(kDec);
    c.ppv[PPVZQACIncColor] = static_cast<int32_t>(kInc);
    c.ppv[PPVZQACDecColor] = static_cast<int32_t>(kDec);
    c.ppv[PPVZQVolColor] = static_cast<int32_t>(kVol);
    c.ppv[PPVZQAligUI] = static_cast<int32_t>(kUpperInc);
    c.ppv[PPVZQAligUD] = static_cast<int32_t>(kUpperDec);
    c.ppv[PPVZQAligLI] = static_cast<int32_t>(kLowerInc);
    c.ppv[PPVZQAligLD] = static_cast<int32_t>(kLowerDec);
    c.ppv[PPVZQEOBeforeColor] = static_cast<int32_t>(kBefore);
    c.ppv[PPVZQEOAfterColor] = static_cast<int32_t>(kAfter);
    return c;
  }
  // Values of a histogram series: bar i holds `value(i)` (0 elsewhere), with the pane's range.
  template <class F>
  static void Fill(SampleChart& c, std::vector<float>& s, int kind, F value) {
    std::fill(s.begin(), s.end(), 0.0f);
    float hi = 0, lo = 0;
    for (size_t i = 1; i < s.size(); ++i) {
      s[i] = value(static_cast<int>(i));
      hi = std::max(hi, s[i]);
      lo = std::min(lo, s[i]);
    }
    c.IWYMax[static_cast<size_t>(kind)] = hi;
    c.IWYMin[static_cast<size_t>(kind)] = lo;
  }

  // Prints the page and reads the band (rows above the footer, inside the page frame).
  Paper Print(SampleChart& c) {
    PrintView view = ViewOf(c, nullptr, false);
    page = std::make_unique<RecordingSurface>(kPageW, kPageH);
    page->SetBackColor(vbWhite);  // paper
    page->Cls();
    PageState state;
    PageOptions opt;
    opt.year = 2026;
    const PageMetrics m = DrawChartPage(view, *page, state, opt);
    EXPECT_TRUE(errors.empty()) << errors.front();
    const int top = 2, bottom = static_cast<int>(kPageH - m.footerHeight) - 2, left = 2, right = kPageW - 3;
    bandBottom = bottom;
    Paper p;
    int most = 0;
    for (int y = top; y < bottom; ++y) {
      int black = 0;
      for (int x = left; x <= right; ++x) black += page->PixelAt(x, y) == vbBlack;
      if (black > most) most = black, p.zeroRow = y;
    }
    std::vector<OleColor> column(static_cast<size_t>(right + 1), vbWhite);
    std::vector<std::pair<int, int>> rows(static_cast<size_t>(right + 1), {0, -1});
    for (int x = left; x <= right; ++x)
      for (int y = top; y < bottom; ++y) {
        const OleColor px = page->PixelAt(x, y);
        if (px == vbWhite || px == vbBlack) continue;
        ++p.inked;
        if (column[static_cast<size_t>(x)] == vbWhite) column[static_cast<size_t>(x)] = px;  // the topmost ink
        auto& r = rows[static_cast<size_t>(x)];
        if (r.second < r.first) r = {y, y};
        r.first = std::min(r.first, y), r.second = std::max(r.second, y);
        auto [it, fresh] = p.spans.try_emplace(px, x, x);
        if (!fresh) it->second.second = x;
      }
    for (int x = left; x <= right; ++x) {
      const OleColor col = column[static_cast<size_t>(x)];
      if (col == vbWhite) continue;
      if (!p.bars.empty() && p.bars.back().colour == col && p.bars.back().left + p.bars.back().width == x) {
        PaperBar& b = p.bars.back();
        ++b.width;
        b.top = std::min(b.top, rows[static_cast<size_t>(x)].first);
        b.bottom = std::max(b.bottom, rows[static_cast<size_t>(x)].second);
      } else {
        p.bars.push_back({x, 1, col, rows[static_cast<size_t>(x)].first, rows[static_cast<size_t>(x)].second});
      }
    }
    if (p.zeroRow >= 0) {
      std::vector<int> ink;
      for (int x = left; x <= right; ++x)
        if (page->PixelAt(x, p.zeroRow) != vbWhite) ink.push_back(x);
      if (!ink.empty()) {
        p.zeroLeft = ink.front(), p.zeroRight = ink.back();
        for (size_t k = 1; k < ink.size(); ++k) p.zeroDashed = p.zeroDashed || ink[k] - ink[k - 1] > 1;
      }
    }
    return p;
  }

  // The device column of bar i, from the columns of two bars found on paper.
  static double Column(const PaperBar& a, int barA, const PaperBar& b, int barB, int i) {
    return a.left + (b.left - a.left) * static_cast<double>(i - barA) / (barB - barA);
  }

  std::unique_ptr<RecordingSurface> page;
  int bandBottom = 0;
};

// Zero lines: dashed under volume and EO, solid under AO, AC and the gator, black in colour
// printing, from the first visible bar to the last (the gator's on into the margin).
TEST_F(PrintedSeries, ZeroLineStyleAndReachByKind) {
  struct Case {
    int kind;
    bool dashed;
  } cases[] = {{IWVolume, true}, {IWAO, false}, {IWAC, false}, {IWGator, false}, {IWEO, true}};
  Globals::ColorPrinting = true;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.kind);
    SampleChart c = Chart(k.kind, 41, 70);
    // Values of one sign, rising every other bar, so that the histograms stand above the line.
    const auto up = [](int i) { return i % 2 ? 200.0f : 100.0f; };
    Fill(c, c.AO, IWAO, up);
    Fill(c, c.AC, IWAC, up);
    Fill(c, c.AligUp, IWGator, up);
    std::fill(c.AligDn.begin(), c.AligDn.end(), 0.0f);
    c.IWYMin[IWGator] = -100;
    Fill(c, c.EO, IWEO, up);
    c.IWYMin[IWEO] = -100;
    c.EOStartBar = 20, c.EOEndBar = 50;
    for (int i = 1; i <= 80; ++i) c.bars.V[static_cast<size_t>(i)] = 1000 + 500 * (i % 2);
    c.IWYMax[IWVolume] = 1500, c.IWYMin[IWVolume] = 0;
    const Paper p = Print(c);
    ASSERT_GE(p.zeroRow, 0);
    EXPECT_EQ(p.zeroDashed, k.dashed);
    if (k.kind == IWEO) continue;  // the EO line has no bar per column to measure the reach by
    ASSERT_GE(p.bars.size(), 2u);
    // The first and the last bar drawn give the columns of every bar.
    const int firstBar = 41, lastBar = k.kind == IWGator ? 75 : 70;  // the gator's upper bars reach z2 + 5
    ASSERT_EQ(static_cast<int>(p.bars.size()), lastBar - firstBar + 1);
    const PaperBar &a = p.bars.front(), &b = p.bars.back();
    EXPECT_NEAR(p.zeroLeft, Column(a, firstBar, b, lastBar, 41), 1.0);
    EXPECT_NEAR(p.zeroRight, Column(a, firstBar, b, lastBar, k.kind == IWGator ? 75 : 70), 1.0);
    // Bars stand on the line: their ink reaches down to the zero row.
    for (const PaperBar& bar : p.bars) EXPECT_NEAR(bar.bottom, p.zeroRow, 1) << bar.left;
  }
}

// AO from bar 35 and AC from bar 39, whatever bars before hold; the first AC bar compares
// with a 0 at bar 38; equal values print as not rising.
TEST_F(PrintedSeries, OscillatorsStartAtTheirFirstBarsAndColourByTheBarBefore) {
  Globals::ColorPrinting = true;
  struct Case {
    int kind, first;
  } cases[] = {{IWAO, 35}, {IWAC, 39}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.kind);
    SampleChart c = Chart(k.kind, 1, 60);
    std::vector<float>& s = k.kind == IWAO ? c.AO : c.AC;
    // Every bar holds a value, the first ones included; from bar 50 on two bars are equal.
    Fill(c, s, k.kind, [](int i) { return i >= 50 ? 300.0f : 100.0f + 10.0f * ((i % 3) == 0 ? i - 5 : i); });
    const Paper p = Print(c);
    ASSERT_EQ(static_cast<int>(p.bars.size()), 60 - k.first + 1);
    // Evenly spaced from the first to the last visible bar: none left out, none before the first.
    const PaperBar &a = p.bars.front(), &b = p.bars.back();
    for (int i = k.first; i <= 60; ++i) {
      const PaperBar& bar = p.bars[static_cast<size_t>(i - k.first)];
      EXPECT_NEAR(bar.left, Column(a, k.first, b, 60, i), 1.0) << i;
      const float v = s[static_cast<size_t>(i)], before = s[static_cast<size_t>(i - 1)];
      EXPECT_EQ(bar.colour, v > before ? kInc : kDec) << i;
      EXPECT_EQ(bar.width, 1) << i;
    }
  }
  // A first AC bar below zero: not rising against the 0 at bar 38.
  SampleChart c = Chart(IWAC, 1, 60);
  Fill(c, c.AC, IWAC, [](int i) { return i == 39 ? -50.0f : 100.0f; });
  const Paper p = Print(c);
  ASSERT_FALSE(p.bars.empty());
  EXPECT_EQ(p.bars.front().colour, kDec);
  EXPECT_GT(p.bars.front().bottom, p.zeroRow);  // hangs below the zero line
  // With the last visible bar before 35 there is no AO bar at all, only the zero line.
  SampleChart early = Chart(IWAO, 1, 34);
  Fill(early, early.AO, IWAO, [](int i) { return 100.0f + i; });
  const Paper none = Print(early);
  EXPECT_EQ(none.inked, 0);
  EXPECT_GE(none.zeroRow, 0);
}

// Black printing with PPVDoubleGreen: rising bars and growing gator bars twice as wide, the
// EO line within the wave span twice as wide as after it.
TEST_F(PrintedSeries, DoubleGreenWidensRisingBarsOnBlackPaper) {
  Globals::ColorPrinting = false;
  for (int kind : {IWAO, IWAC, IWGator}) {
    SCOPED_TRACE(kind);
    SampleChart c = Chart(kind, 41, 60);
    c.ppv[PPVUseThickLines] = 1;  // a printed line of a few pixels
    c.ppv[PPVPrintThickness] = 30;
    std::vector<float>& s = kind == IWAO ? c.AO : kind == IWAC ? c.AC : c.AligUp;
    Fill(c, s, kind, [](int i) { return i % 2 ? 200.0f : 100.0f; });
    if (kind == IWGator) {
      std::fill(c.AligDn.begin(), c.AligDn.end(), 0.0f);
      c.IWYMin[IWGator] = -100;
    }
    // The widths of the bars, measured a few rows above the zero line.
    const auto widths = [&](const Paper& p) {
      std::vector<std::pair<int, int>> runs;  // left, width
      const int y = p.zeroRow - 8;
      for (int x = 2; x < kPageW - 2; ++x) {
        if (page->PixelAt(x, y) != vbBlack) continue;
        if (!runs.empty() && runs.back().first + runs.back().second == x) ++runs.back().second;
        else runs.push_back({x, 1});
      }
      std::vector<int> w;
      for (const auto& r : runs) w.push_back(r.second);
      return w;
    };
    const int last = kind == IWGator ? 65 : 60;
    c.ppv[PPVDoubleGreen] = 0;
    const Paper plainPaper = Print(c);
    EXPECT_EQ(plainPaper.inked, 0);  // nothing but black
    const std::vector<int> plain = widths(plainPaper);
    ASSERT_EQ(static_cast<int>(plain.size()), last - 41 + 1);
    ASSERT_GT(plain[0], 1);
    for (int w : plain) EXPECT_EQ(w, plain[0]);  // without the switch every bar alike
    c.ppv[PPVDoubleGreen] = 1;
    const std::vector<int> doubled = widths(Print(c));
    ASSERT_EQ(doubled.size(), plain.size());
    for (int i = 41; i <= last; ++i) {
      const int w = doubled[static_cast<size_t>(i - 41)];
      if (i % 2) EXPECT_GT(w, plain[0] + 1) << i;  // rising
      else EXPECT_EQ(w, plain[0]) << i;
    }
  }
  // EO: the line within the span is twice as thick as after it.
  SampleChart c = Chart(IWEO, 41, 70);
  c.ppv[PPVDoubleGreen] = 1;
  c.ppv[PPVUseThickLines] = 1;
  c.ppv[PPVPrintThickness] = 30;
  Fill(c, c.EO, IWEO, [](int) { return 200.0f; });  // a flat line above zero
  c.IWYMin[IWEO] = -100;
  c.EOStartBar = 30, c.EOEndBar = 55;
  const Paper p = Print(c);
  // The flat line lies in the band's top half, the zero line in its lower half.
  const auto thickness = [&](int x) {
    int n = 0;
    for (int y = 2; y < bandBottom / 2; ++y) n += page->PixelAt(x, y) == vbBlack;
    return n;
  };
  // Columns a quarter and three quarters of the way across: within the span, then after it.
  const int within = p.zeroLeft + (p.zeroRight - p.zeroLeft) * 4 / 29, after = p.zeroLeft + (p.zeroRight - p.zeroLeft) * 25 / 29;
  EXPECT_GT(thickness(after), 1);
  EXPECT_GT(thickness(within), thickness(after) + 1);
}

// The EO line: the part within the wave span in its colour from the first visible bar of the
// span, the part after it from the span's end (or the first visible bar) to the last visible bar.
TEST_F(PrintedSeries, EOLineWithinAndAfterTheWaveSpan) {
  Globals::ColorPrinting = true;
  struct Case {
    const char* what;
    int start, end;          // the wave span
    int beforeFrom, beforeTo;  // bars the span's colour covers (0: none)
    int afterFrom, afterTo;    // bars the after colour covers (0: none)
  } cases[] = {
      {"span inside the window", 45, 55, 45, 55, 55, 70},
      {"span starts before the window", 20, 55, 41, 55, 55, 70},
      {"span ends before the window", 20, 35, 0, 0, 41, 70},
      {"span ends after the window", 50, 78, 50, 70, 0, 0},
      {"no span", 0, 55, 0, 0, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SampleChart c = Chart(IWEO, 41, 70);
    Fill(c, c.EO, IWEO, [](int i) { return 100.0f + 5.0f * i; });
    c.IWYMin[IWEO] = -100;
    c.EOStartBar = k.start, c.EOEndBar = k.end;
    const Paper p = Print(c);
    ASSERT_GE(p.zeroRow, 0);
    EXPECT_TRUE(p.zeroDashed);
    // The zero line's ends give the columns of bars 41 and 70.
    const auto col = [&](int i) { return p.zeroLeft + (p.zeroRight - p.zeroLeft) * (i - 41) / 29.0; };
    const auto span = [&](OleColor colour, int from, int to) {
      const auto it = p.spans.find(colour);
      if (from == 0) {
        EXPECT_TRUE(it == p.spans.end()) << std::hex << colour;
        return;
      }
      ASSERT_TRUE(it != p.spans.end()) << std::hex << colour;
      EXPECT_NEAR(it->second.first, col(from), 1.5) << std::hex << colour;
      EXPECT_NEAR(it->second.second, col(to), 1.5) << std::hex << colour;
    };
    span(kBefore, k.beforeFrom, k.beforeTo);
    span(kAfter, k.afterFrom, k.afterTo);
  }
}

// A pane whose range is empty prints its value axis but no zero line and no series.
TEST_F(PrintedSeries, AnEmptyValueRangePrintsTheAxisOnly) {
  Globals::ColorPrinting = true;
  for (int kind : {IWVolume, IWAO, IWAC, IWGator, IWEO}) {
    SCOPED_TRACE(kind);
    SampleChart c = Chart(kind, 41, 70);
    c.ppv[PPVLeftScaleShow] = 1;
    Fill(c, c.AO, IWAO, [](int i) { return 100.0f + i; });
    Fill(c, c.AC, IWAC, [](int i) { return 100.0f + i; });
    Fill(c, c.AligUp, IWGator, [](int i) { return 100.0f + i; });
    Fill(c, c.EO, IWEO, [](int i) { return 100.0f + i; });
    c.EOStartBar = 45, c.EOEndBar = 55;
    c.IWYMax[IWVolume] = 5000, c.IWYMin[IWVolume] = 0;
    const Paper shown = Print(c);
    EXPECT_GT(shown.inked, 0);
    // The value axis stands left of the series.
    int firstSeries = kPageW;
    for (const auto& [colour, span] : shown.spans) firstSeries = std::min(firstSeries, span.first);
    ASSERT_GT(firstSeries, 20);
    const auto scaleInk = [&] {
      int n = 0;
      for (int y = 2; y < bandBottom; ++y)
        for (int x = 2; x < firstSeries - 3; ++x) n += page->PixelAt(x, y) != vbWhite;
      return n;
    };
    const int axis = scaleInk();
    EXPECT_GT(axis, 0);
    c.IWYMax[static_cast<size_t>(kind)] = c.IWYMin[static_cast<size_t>(kind)] = 7;
    const Paper empty = Print(c);
    EXPECT_EQ(empty.inked, 0);
    // No black row across the band: the zero line is not drawn either.
    int longest = 0;
    for (int y = 2; y < bandBottom; ++y) {
      int run = 0;
      for (int x = firstSeries; x < kPageW - 3; ++x) {
        run = page->PixelAt(x, y) == vbBlack ? run + 1 : 0;
        longest = std::max(longest, run);
      }
    }
    EXPECT_LT(longest, 50);
    EXPECT_GT(scaleInk(), 0);  // the value axis stays printed
  }
}

// Volume: every bar in the volume colour from the first to the last visible bar; a volume of
// 0 puts no ink above the line.
TEST_F(PrintedSeries, VolumeBarsOneColourEveryVisibleBar) {
  Globals::ColorPrinting = true;
  SampleChart c = Chart(IWVolume, 41, 70);
  for (int i = 1; i <= 80; ++i) c.bars.V[static_cast<size_t>(i)] = i == 50 ? 0 : 1000 + 37 * (i % 5);
  c.IWYMax[IWVolume] = 1200, c.IWYMin[IWVolume] = 0;
  const Paper p = Print(c);
  ASSERT_FALSE(p.bars.empty());
  for (const PaperBar& b : p.bars) EXPECT_EQ(b.colour, kVol);
  // Bars 41 to 70 but 50, whose line has no length above the zero row.
  int tall = 0;
  for (const PaperBar& b : p.bars) tall += b.top < p.zeroRow - 1;
  EXPECT_EQ(tall, 29);
}

}  // namespace
}  // namespace vantaro::print::testing
