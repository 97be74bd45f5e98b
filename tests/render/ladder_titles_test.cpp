// Signal ladder placement, the bar caption and titles, Fibonacci sets and background bands.
#include "common/price_text.h"
#include "render/fibonacci_lines.h"
#include "render/render_context.h"
#include "render/signal_ladder.h"
#include "render/titles.h"
#include "render_fixture.h"

using namespace vantaro;
using namespace vantaro::testing;

namespace {

// "label@y" of the entries with a level, in sorted order.
std::vector<std::string> Placed(const std::array<int32_t, 9>& cols, int32_t close, double t, double ymax, double ymin) {
  const LadderLayout lay = PlaceLadder(LadderEntries(cols, close), close, t, ymax, ymin);
  std::vector<std::string> out;
  for (const auto& e : lay.entries) {
    // Entries without a level sort to the end, so the first zero level ends the list.
    if (e.level == 0) break;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s@%.1f", e.label.c_str(), e.y);
    out.push_back(buf);
  }
  return out;
}

}  // namespace

TEST(SignalLadder, Placement) {
  struct Case {
    const char* name;
    // A negative column is a greyed level and is placed by its absolute value: -104 stands at
    // 104.0.
    std::array<int32_t, 9> cols;  // columns 1..9 (5 = momentum code)
    int32_t close;
    double ymax, ymin;
    std::vector<std::string> placed;
  };
  // Rows are 3.6 apart, 1.2 times the 3 passed below, and stack away from the close. In the first
  // case 110 stays, 101 is pushed up to 103.6, 99 down to 96.4, and 95 to 96.4 - 3.6 = 92.8. Of
  // equal levels above the close, the earlier column lies lower. The row at the close stays
  // reserved without momentum too, so a level of 100 goes to 103.6. If the range is too small,
  // rows stack up from ymin: 99, 102.6, 106.2 and 109.8, past ymax.
  const Case cases[] = {
      {"worked example", {110, 101, 0, 0, 24, 99, 0, 0, 95}, 100, 1000, 0,
       {"F+@110.0", "BL+@103.6", "MOM@100.0", "AC-@96.4", "F-@92.8"}},
      {"equal levels", {105, 105, 110, 0, 0, 0, 0, 0, 0}, 100, 1000, 0, {"AO+@112.2", "BL+@108.6", "F+@105.0"}},
      {"level at the close", {100, 0, 0, 0, 0, 0, 0, 0, 0}, 100, 1000, 0, {"F+@103.6"}},
      {"greyed levels keep their side", {-104, 0, 0, 0, 0, -98, 0, 0, 0}, 100, 1000, 0, {"F+@104.0", "AC-@96.4"}},
      {"clamped at the top", {130, 120, 0, 0, 0, 90, 0, 0, 0}, 100, 125, 0, {"F+@125.0", "BL+@120.0", "AC-@90.0"}},
      {"taller than the range: the bottom wins", {104, 103, 0, 0, 0, 97, 96, 0, 0}, 100, 101, 99,
       {"F+@109.8", "BL+@106.2", "AC-@102.6", "AO-@99.0"}},
      {"all nine above the close", {110, 109, 108, 107, 24, 106, 105, 104, 103}, 100, 1000, 0,
       {"F+@128.8", "BL+@125.2", "AO+@121.6", "AC+@118.0", "AC-@114.4", "AO-@110.8", "BL-@107.2", "F-@103.6",
        "MOM@100.0"}},
      {"nothing", {0, 0, 0, 0, 0, 0, 0, 0, 0}, 100, 1000, 0, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Placed(c.cols, c.close, 3, c.ymax, c.ymin), c.placed) << c.name;
  // Large levels are compared exactly.
  const LadderLayout big = PlaceLadder(LadderEntries({16777217, 16777216, 0, 0, 0, 0, 0, 0, 0}, 10), 10, 3, 2e9, 0);
  // A float cannot hold 16777217 and would round it to 16777216; the two levels would then tie,
  // and by the order for equal levels BL+ would come first.
  EXPECT_EQ(big.entries[0].label, "F+");
}

TEST(SignalLadder, MomentumGlyphs) {
  EXPECT_EQ(MomentumGlyphs(11), std::string({char(226), char(225)}));
  EXPECT_EQ(MomentumGlyphs(24), std::string({char(233), char(226)}));
  EXPECT_EQ(MomentumGlyphs(43), std::string({char(234), char(234)}));
  // Each of these codes has a digit outside 1 to 4, reading 2 as 02, and gives no glyph at all
  // rather than half a pair.
  for (int code : {0, 2, 10, 20, 15, 45, 50}) EXPECT_EQ(MomentumGlyphs(code), "") << code;
}

TEST(SignalLadder, DrawnOnlyForAComputedRow) {
  SampleChart chart = MakeSampleChart(80);
  RecordingHost host;
  ServicesScope services;
  PaneRenderState state;
  RecordingSurface& pic = host.pane(1);
  // The scale is set by hand because the ladder is drawn here without PaneRenderer; y runs from
  // 6000 at the top down to 4000.
  pic.Scale(0, 6000, 110, 4000);
  const PaneRenderInputs in = chart.Inputs();
  render::Context ctx{in, host, state};
  const int32_t z2 = chart.ppv[PPVZoomEnd].Long();
  // The ladder reads the row of the last visible bar, and a zero in this column holds back the
  // whole drawing.
  chart.signalTable.at(z2, kSigComputed) = 0;
  Sys_ZQ_DrawCurrentSignals(ctx, pic);
  EXPECT_TRUE(pic.records().empty());
  chart.signalTable.at(z2, kSigComputed) = -1;
  const std::string font = pic.FontName();
  Sys_ZQ_DrawCurrentSignals(ctx, pic);
  std::vector<std::string> texts;
  for (const auto& r : Ops(pic, "Print")) texts.push_back(r.text);
  // Price first, name after it; the greyed AO+ in the disabled colour; MOM framed glyphs.
  ASSERT_EQ(texts.size(), 7u);
  EXPECT_EQ(texts[0], " " + Globals::FormatNonDecimal(chart.ppv, chart.bars.C[z2] + 260) + " F+ ");
  const auto grey = static_cast<OleColor>(chart.ppv[PPVZQCallsDisabledColor].Long());
  bool greyed = false;
  for (const auto& r : Ops(pic, "Print")) greyed |= r.text.find("AO+") != std::string::npos && r.rgb == grey;
  EXPECT_TRUE(greyed);
  EXPECT_EQ(pic.FontName(), font);
  EXPECT_TRUE(services.errors.empty());
}

TEST(TitleBarString, Texts) {
  PPV ppv;
  ppv[PPVPriceDivisor] = 1;
  ppv[PPVNonDecimal] = 0;
  ppv[PPVTimePeriod] = "d";
  PriceSeries bars;
  // Bars count from 1, so three bars need four elements, with index 0 as filler.
  bars.Resize(3);
  bars.D = {DateSerial(1998, 3, 4), DateSerial(1998, 3, 4) + 0.5, DateSerial(1998, 3, 5) + 17.75 / 24, DateSerial(1998, 3, 6)};
  bars.O = {0, 120, 125, 127};
  bars.H = {0, 126, 130, 128};
  bars.L = {0, 119, 122, 124};
  bars.C = {0, 125, 127, 127};
  bars.V = {0, 900, 15300, -5};
  EXPECT_EQ(TitleBarString(ppv, bars, 0), "");
  EXPECT_EQ(TitleBarString(ppv, bars, 4), "");
  EXPECT_EQ(TitleBarString(ppv, bars, 1), "      04-Mar-1998  o:120  h:126  L:119  c:125  v:900");
  // The bracket is the close less the previous close, 127 - 125 = +2. Bar 1 has no previous close
  // and shows none, while an unchanged close shows +0.
  EXPECT_EQ(TitleBarString(ppv, bars, 2), "      05-Mar-1998 o:125 h:130 L:122 c:127 [+2] v:15300");
  EXPECT_EQ(TitleBarString(ppv, bars, 3), "      06-Mar-1998 o:127 h:128 L:124 c:127 [+0] v:-5");
  bars.C[1] = 130;
  EXPECT_EQ(TitleBarString(ppv, bars, 2), "      05-Mar-1998 o:125 h:130 L:122 c:127 [-3] v:15300");
  ppv[PPVTimePeriod] = "H";
  // 17.75 / 24 of a day is 17:45. The hourly period shows it; the daily titles above leave it out
  // for the same bar.
  EXPECT_EQ(TitleBarString(ppv, bars, 2).substr(0, 23), "      05-Mar-1998 17:45");
  ppv[PPVTimePeriod] = "yyyy";
  EXPECT_EQ(TitleBarString(ppv, bars, 2).substr(0, 20), "      05-Mar-1998 o:");
  ppv[PPVPriceDivisor] = 8;
  ppv[PPVNonDecimal] = 8;
  // In eighths, 127 is 15 * 8 + 7, shown as 15^7. The change 127 - 130 = -3 becomes -0^3, so the
  // sign must survive a whole part of 0.
  EXPECT_NE(TitleBarString(ppv, bars, 2).find(" c:15^7 [-0^3]"), std::string::npos);
  // The difference of these closes does not fit in 32 bits, and the call must throw rather than
  // show a wrapped change.
  bars.C[1] = INT32_MIN;
  bars.C[2] = INT32_MAX;
  EXPECT_THROW(TitleBarString(ppv, bars, 2), VbError);
}

TEST(PaneTitles, PriceTitleAndInPaneTitle) {
  PPV ppv;
  ppv[PPVSecurity] = "  Acme Corp ";
  for (const char* e : {"", "   ", "Any", "aNY"}) {
    ppv[PPVExpiry] = e;
    EXPECT_EQ(PriceTitle(ppv), "Acme Corp") << e;
  }
  ppv[PPVExpiry] = " Dec 99 ";
  EXPECT_EQ(PriceTitle(ppv), "Acme Corp - Dec 99");
  ppv[PPVIWTitleFontName] = "Surely Not A Font";
  ppv[PPVIWTitleFontSize] = 8;
  ppv[PPVIWTitleColor] = 255;
  ppv[PPVZoomStart] = 101;
  RecordingSurface pane(200, 100);
  pane.Scale(90, 50, 210, 10);
  DrawIWTitle(ppv, pane, "AO", true);
  EXPECT_TRUE(pane.records().empty());
  DrawIWTitle(ppv, pane, "AO", false);
  const auto p = Ops(pane, "Print");
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].text, " AO");
  // The title starts half a bar left of the zoom start, 101 - 0.5, at the top of the scale, 50.
  EXPECT_EQ(p[0].user, (std::vector<double>{100.5, 50}));
  EXPECT_EQ(p[0].rgb, 255u);
  EXPECT_EQ(pane.FontName(), "MS Sans Serif");  // a refused name keeps the old one
}

namespace {
// Calls draw_fibo directly, without PaneRenderer. The pane state lives across draws, and Draw does
// not clear the records, so Lines7 counts all Fibonacci lines since the last ClearRecords, seven
// for each set drawn.
struct Fibo : ::testing::Test {
  SampleChart chart = MakeSampleChart(100);
  RecordingHost host;
  ServicesScope services;
  PaneRenderState state;
  void Draw(FiboCaller caller) {
    const PaneRenderInputs in = chart.Inputs();
    render::Context ctx{in, host, state};
    host.pane(1).Scale(0, 7000, 110, 3000);
    draw_fibo(ctx, host.pane(1), caller);
  }
  size_t Lines7() { return Lines(host.pane(1), kFiboColor).size(); }
};
}  // namespace

TEST(FiboLevelsTest, SwingAndRatios) {
  const auto rising = FiboLevels(100, 90, 200, 150);  // later bar higher: low of a to high of b
  EXPECT_FLOAT_EQ(rising[0], 200);
  EXPECT_FLOAT_EQ(rising[1], 90);
  EXPECT_FLOAT_EQ(rising[4], 90 + 0.5f * 110);
  const auto equalHighs = FiboLevels(100, 80, 100, 60);
  EXPECT_FLOAT_EQ(equalHighs[4], 70);  // between the two lows
}

TEST_F(Fibo, UsableUnusableAndTheSetBeingEntered) {
  chart.fibo.FiboCount = 5;
  // Row 0 is filler, as sets count from 1. Set 3 has no second point, which leaves four sets of
  // seven lines.
  const int32_t pts[6][2] = {{0, 0}, {20, 30}, {40, 45}, {50, 0}, {60, 70}, {80, 90}};
  for (int i = 1; i <= 5; ++i) {
    chart.fibo.FiboPoint1[i] = pts[i][0];
    chart.fibo.FiboPoint2[i] = pts[i][1];
  }
  // A redraw passes over the unusable set and draws the others; nothing is asked or lost.
  Draw(FiboCaller::Pane);
  EXPECT_EQ(Lines7(), 4u * 7);
  EXPECT_TRUE(services.messages.empty());
  EXPECT_EQ(chart.fibo.FiboCount, 5);
  // A new set picked beyond the last bar is refused once, as the answer to that pick.
  chart.fibo.FiboCount = 6;
  chart.fibo.FiboPoint1[6] = 95;
  chart.fibo.FiboPoint2[6] = 120;
  // Bar 120 lies beyond the 100 bars. The refusal goes through the host's EnterPointsAbort, which
  // takes FiboCount from 6 back to 5.
  Draw(FiboCaller::NewSet);
  EXPECT_EQ(services.messages, std::vector<std::string>{"Invaild Numbers|Invaild Selection - Please choose again."});
  EXPECT_EQ(chart.fibo.FiboCount, 5);
  EXPECT_EQ(host.promptAborts, 1);
  Draw(FiboCaller::Pane);
  EXPECT_EQ(services.messages.size(), 1u);
  // The first point at or after the last visible bar: put in order, not drawn.
  host.pane(1).ClearRecords();
  chart.fibo.FiboCount = 1;
  chart.fibo.FiboPoint1[1] = 100;
  chart.fibo.FiboPoint2[1] = 99;
  Draw(FiboCaller::Pane);
  EXPECT_EQ(chart.fibo.FiboPoint1[1], 99);
  EXPECT_EQ(Lines7(), 7u);  // 99 < 100
  host.pane(1).ClearRecords();
  chart.fibo.FiboPoint1[1] = 100;
  chart.fibo.FiboPoint2[1] = 100;
  Draw(FiboCaller::Pane);
  EXPECT_EQ(Lines7(), 0u);
  // A negative pick is no bar: reported.
  chart.fibo.FiboPoint1[1] = -1;
  Draw(FiboCaller::Pane);
  // 9 is Visual Basic's "subscript out of range"; it arrives through the error service, not as a
  // message box.
  EXPECT_EQ(services.errors, std::vector<std::string>{"Chart: draw_fibo|9"});
}

TEST(BackgroundSlices, BandsFollowTheVisibleShares) {
  SampleChart chart = MakeSampleChart(60);
  RecordingHost host;
  ServicesScope services;
  PaneRenderState state;
  // The picture is 100 rows high, so a pane's share of the height reads directly as rows: 0.6 is
  // 60.
  host.picture = Picture{10, 100, std::vector<uint32_t>(1000, 0xABCDEF)};
  PaneTable& t = chart.panes;
  t.IWDisplayOrder = {0, 1, 2, 3, 4, 5, 6};
  t.IWVisible = {0, -1, 0, -1, 0, 0, 0};
  t.IWHeight = {0, 0.6f, 0.1f, 0.4f, 0.1f, 0.1f, 0.1f};
  const PaneRenderInputs in = chart.Inputs();
  render::Context ctx{in, host, state};
  // Gives the top and height of the picture strip that was painted, or an empty vector when
  // nothing was.
  const auto band = [&](int k) {
    host.pane(k).ClearRecords();
    BgImg(ctx, host.pane(k), k);
    const auto p = Ops(host.pane(k), "PaintPicture");
    return p.empty() ? std::vector<double>{} : std::vector<double>{p[0].user[5], p[0].user[7]};
  };
  EXPECT_EQ(band(1), (std::vector<double>{0, 60}));
  // The band starts right after the 60 rows of pane 1: the 0.1 of hidden pane 2 takes no rows
  // although it comes between them.
  EXPECT_EQ(band(3), (std::vector<double>{60, 40}));
  EXPECT_TRUE(band(2).empty());  // hidden: nothing painted
  EXPECT_EQ(host.pane(2).ScaleMode(), vbPixels);
  // The only visible pane shows the whole picture; an empty holder paints nothing.
  t.IWVisible = {0, 0, 0, -1, 0, 0, 0};
  t.IWHeight[3] = 1;
  EXPECT_EQ(band(3), (std::vector<double>{0, 100}));
  host.picture = Picture{};
  EXPECT_TRUE(band(3).empty());
  EXPECT_TRUE(services.errors.empty());
}
