// The price pane: bar styles, candle cases, balance-line ranges, fractal marks, markers.
#include <set>

#include "render_fixture.h"

using namespace vantaro;
using namespace vantaro::testing;

namespace {

constexpr OleColor kMark = RGB(1, 2, 3);

struct Price : ::testing::Test {
  SampleChart chart = MakeSampleChart(260);
  RecordingHost host;
  ServicesScope services;
  PaneRenderer renderer;
  Flags flags;
  RecordingSurface& pic = host.pane(1);
  void Draw() {
    pic.ClearRecords();
    flags.redraw[1] = true;
    const PaneRenderInputs in = chart.Inputs();
    ASSERT_EQ(renderer.RedrawInnerWindows(in, host, flags.view()).result, PaneDrawResult::Finished);
  }
  // The bars (x of the first point) of the lines drawn in a colour.
  std::vector<double> LineBars(OleColor c) {
    std::vector<double> x;
    for (const auto& r : Lines(pic, c)) x.push_back(r.user[2]);
    return x;
  }
};

}  // namespace

TEST_F(Price, CandleCases) {
  chart.ppv[PPVMainFormat] = 3;
  struct Case {
    int32_t o, c;
    std::vector<std::string> ops;  // drawn in the bar's colour, in order
  };
  const Case cases[] = {
      {1000, 1200, {"Line", "Line", "Box"}},  // rising: two wicks and a hollow body
      {1200, 1000, {"Line", "BoxFill"}},      // falling: full wick, filled body
      {1100, 1100, {"Line", "BoxFill"}},      // flat: a filled line-high body
      {0, 1100, {"Line"}},                    // no open: the wick only
      {-500, -800, {"Line", "BoxFill"}},      // falling below zero: a real open, a filled body
  };
  const int32_t bar = chart.ppv[PPVZoomEnd].Long() - 10;
  for (const Case& c : cases) {
    chart.bars.O[bar] = c.o;
    chart.bars.C[bar] = c.c;
    chart.bars.H[bar] = c.o < 0 ? -400 : 1300;
    chart.bars.L[bar] = c.o < 0 ? -900 : 900;
    chart.BarColor[bar] = static_cast<int32_t>(kMark);
    Draw();
    std::vector<std::string> ops;
    std::vector<DrawRecord> recs;
    for (const auto& r : pic.records())
      if (r.rgb == kMark && r.op != "Print") {
        ops.push_back(r.op);
        recs.push_back(r);
      }
    EXPECT_EQ(ops, c.ops) << c.o << " " << c.c;
    if (c.o == 1000) {
      EXPECT_EQ(recs[0].user, (std::vector<double>{double(bar), 1300, double(bar), 1200}));
      EXPECT_EQ(recs[1].user, (std::vector<double>{double(bar), 1000, double(bar), 900}));
      EXPECT_EQ(recs[2].user, (std::vector<double>{bar - 0.2, 1000, bar + 0.2, 1200}));
    } else if (c.o < 0) {
      EXPECT_EQ(recs[1].user, (std::vector<double>{bar - 0.2, -500, bar + 0.2, -800}));
    } else {
      EXPECT_EQ(recs[0].user, (std::vector<double>{double(bar), 1300, double(bar), 900}));
    }
    if (c.o == 1100) {
      EXPECT_EQ(recs[1].user[1], recs[1].user[3]);
    }
  }
}

TEST_F(Price, OhlcTicksAndLineOfCloses) {
  chart.ppv[PPVMainFormat] = 2;
  const int32_t bar = 200;
  chart.BarColor[bar] = static_cast<int32_t>(kMark);
  Draw();
  const auto l = Lines(pic, kMark);
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0].user, (std::vector<double>{bar - 0.35, double(chart.bars.O[bar]), double(bar), double(chart.bars.O[bar])}));
  EXPECT_EQ(l[1].user[0], bar + 0.35);
  EXPECT_EQ(l[2].user, (std::vector<double>{double(bar), double(chart.bars.H[bar]), double(bar), double(chart.bars.L[bar])}));
  // Line of closes: from bar 2 to 3 when the window starts at 1, else from the first bar.
  chart.ppv[PPVMainFormat] = 1;
  chart.BarColor.assign(chart.BarColor.size(), static_cast<int32_t>(kMark));
  for (int z1 : {1, 5}) {
    chart.SetZoom(z1, 60);
    Draw();
    const auto closes = Lines(pic, kMark);
    ASSERT_FALSE(closes.empty());
    EXPECT_EQ(closes[0].user[0], z1 == 1 ? 2 : z1) << z1;
    EXPECT_EQ(closes.back().user[2], 60);
  }
  // Any other style draws no bars; the rest is drawn as usual.
  chart.ppv[PPVMainFormat] = 4;
  Draw();
  EXPECT_TRUE(Lines(pic, kMark).empty());
  EXPECT_FALSE(Ops(pic, "Print").empty());
}

TEST_F(Price, BalanceLineRanges) {
  const OleColor longC = RGB(11, 0, 0), medC = RGB(12, 0, 0), shortC = RGB(13, 0, 0);
  chart.ppv[PPVZQBLLongColor] = static_cast<int>(longC);
  chart.ppv[PPVZQBLMediumColor] = static_cast<int>(medC);
  chart.ppv[PPVZQBLShortColor] = static_cast<int>(shortC);
  const int32_t n = chart.bars.BarCount();
  struct Case {
    int32_t z1, z2, margin;
    int32_t longFirst, longLast, medFirst, medLast, shortFirst, shortLast;  // 0: not drawn
  };
  const Case cases[] = {
      {n - 99, n, 8, n - 98, n + 8, n - 98, n + 5, n - 98, n + 3},
      {n - 99, n, 2, n - 98, n + 2, n - 98, n + 2, n - 98, n + 2},
      {1, 12, 8, 0, 0, 15, 17, 10, 15},  // long: first and last both 22
      {1, 22, 0, 0, 0, 15, 22, 10, 22},  // long: 22 to 22 is no line
      {1, 23, 0, 0, 0, 15, 23, 10, 23},  // long: first + 1 only: still none
      {1, 24, 0, 23, 24, 15, 24, 10, 24},
  };
  for (const Case& c : cases) {
    chart.ppv[PPVRightMargin] = c.margin;
    chart.SetZoom(c.z1, c.z2);
    Draw();
    const auto check = [&](OleColor col, int32_t first, int32_t last, const char* name) {
      const auto x = LineBars(col);
      if (first == 0) {
        EXPECT_TRUE(x.empty()) << name << " " << c.z2;
        return;
      }
      ASSERT_FALSE(x.empty()) << name << " " << c.z2;
      EXPECT_EQ(x.front(), first) << name << " " << c.z2;
      EXPECT_EQ(x.back(), last) << name << " " << c.z2;
    };
    check(longC, c.longFirst, c.longLast, "long");
    check(medC, c.medFirst, c.medLast, "medium");
    check(shortC, c.shortFirst, c.shortLast, "short");
  }
  // A line switched off by any value other than 1.
  chart.ppv[PPVZQBLLongShow] = "True";
  Draw();
  EXPECT_TRUE(LineBars(longC).empty());
}

TEST_F(Price, FractalMarksAndGlyphSize) {
  chart.SetZoom(100, 140);
  std::fill(chart.FracUp.begin(), chart.FracUp.end(), 0);
  std::fill(chart.FracDn.begin(), chart.FracDn.end(), 0);
  chart.FracUp[100] = 1;  // first visible bar: no mark
  chart.FracUp[101] = 1;
  chart.FracDn[120] = 1;
  Draw();
  std::vector<DrawRecord> marks;
  for (const auto& r : Ops(pic, "Print"))
    if (r.font.symbol && (r.text == std::string(1, char(217)) || r.text == std::string(1, char(218))))
      marks.push_back(r);
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[0].text, std::string(1, char(217)));
  EXPECT_EQ(marks[1].text, std::string(1, char(218)));
  EXPECT_EQ(marks[0].rgb, static_cast<OleColor>(chart.ppv[PPVZQFractUPColor].Long()));
  EXPECT_GT(marks[0].user[1], chart.bars.H[101]);  // standing on the high
  EXPECT_EQ(marks[1].user[1], chart.bars.L[120]);  // hanging from the low
  // Few bars: the largest glyph; many bars: the smallest.
  EXPECT_NEAR(marks[0].font.size, 14, 0.8);
  chart.SetZoom(1, 260);
  chart.FracUp[101] = 1;
  Draw();
  for (const auto& r : Ops(pic, "Print"))
    if (r.font.symbol && r.text == std::string(1, char(217))) {
      EXPECT_LE(r.font.size, 5.5);
      break;
    }
}

TEST_F(Price, ExecutedSignalMarkers) {
  const int32_t bar = 230;
  chart.signalTable.at(bar, kSigBuyF) = 5000;
  chart.signalTable.at(bar, kSigLongExit) = 5100;
  // Back-adjusted prices below zero: the sell and its exit are marked where they lie.
  chart.signalTable.at(bar + 1, kSigSellZone) = -300;
  chart.signalTable.at(bar + 2, kSigShortExit) = -250;
  chart.ppv[PPVZQHitsLEntryCol] = static_cast<int>(RGB(21, 0, 0));
  chart.ppv[PPVZQHitsLExitCol] = static_cast<int>(RGB(22, 0, 0));
  chart.ppv[PPVZQHitsSEntryCol] = static_cast<int>(RGB(23, 0, 0));
  chart.ppv[PPVZQHitsSExitCol] = static_cast<int>(RGB(24, 0, 0));
  Draw();
  std::vector<std::string> seen;
  for (const auto& r : pic.records())
    if ((r.op == "PSet" || r.op == "Print") && r.user[0] >= bar && r.user[0] <= bar + 2) {
      std::string mark = r.op;
      if (r.op == "Print") mark += std::to_string(static_cast<unsigned char>(r.text[0]));
      mark += '@';
      mark += std::to_string(r.rgb);
      if (r.op == "PSet") {
        mark += ':';
        mark += std::to_string(static_cast<int>(r.user[1]));
      }
      seen.push_back(mark);
    }
  EXPECT_EQ(seen, (std::vector<std::string>{"PSet@21:5000", "Print228@21", "PSet@22:5100", "Print120@22",
                                            "PSet@23:-300", "Print230@23", "PSet@24:-250", "Print120@24"}));
}

TEST_F(Price, LadderAndFibonacciDrawnOnThePane) {
  chart.fibo.FiboCount = 1;
  chart.fibo.FiboPoint1[1] = 240;
  chart.fibo.FiboPoint2[1] = 200;  // picked right to left
  Draw();
  EXPECT_EQ(chart.fibo.FiboPoint1[1], 200);
  EXPECT_EQ(chart.fibo.FiboPoint2[1], 240);
  EXPECT_EQ(Lines(pic, kFiboColor).size(), 7u);
  std::set<std::string> labels;
  for (const auto& r : Ops(pic, "Print")) labels.insert(r.text);
  EXPECT_TRUE(labels.count(" Sample Industries"));
  bool ladder = false;
  for (const auto& t : labels) ladder |= t.find(" F+ ") != std::string::npos;
  EXPECT_TRUE(ladder);
  // A set being entered (second point not yet picked) draws nothing and asks nothing.
  chart.fibo.FiboPoint1[1] = 0;
  Draw();
  EXPECT_TRUE(Lines(pic, kFiboColor).empty());
  EXPECT_TRUE(services.messages.empty());
}
