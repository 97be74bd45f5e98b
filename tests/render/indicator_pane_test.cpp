// The volume, AO, AC, gator and EO panes with hand-made series.
#include "render_fixture.h"

using namespace vantaro;
using namespace vantaro::testing;

namespace {

// RGB puts red in the low byte, so the last four constants equal 1, 2, 3 and 4. GatorRanges
// depends on this: it takes 1 and 2 as the upper histogram and 3 and 4 as the lower one.
constexpr OleColor kInc = RGB(0, 200, 0), kDec = RGB(200, 0, 0), kUI = RGB(1, 0, 0), kUD = RGB(2, 0, 0),
                   kLI = RGB(3, 0, 0), kLD = RGB(4, 0, 0);

struct Indicator : ::testing::Test {
  SampleChart chart = MakeSampleChart(60);
  RecordingHost host;
  ServicesScope services;
  PaneRenderer renderer;
  Flags flags;
  void SetUp() override {
    for (int e : {PPVZQAOIncColor, PPVZQACIncColor, PPVZQEOBeforeColor}) chart.ppv[e] = static_cast<int>(kInc);
    for (int e : {PPVZQAODecColor, PPVZQACDecColor, PPVZQEOAfterColor}) chart.ppv[e] = static_cast<int>(kDec);
    chart.ppv[PPVZQAligUI] = static_cast<int>(kUI);
    chart.ppv[PPVZQAligUD] = static_cast<int>(kUD);
    chart.ppv[PPVZQAligLI] = static_cast<int>(kLI);
    chart.ppv[PPVZQAligLD] = static_cast<int>(kLD);
    // Bars drops lines of width 1, so the level has to be above 1; at 2, a doubled bar is 4 wide
    // and a plain one 2.
    chart.lineWidth = 2;
  }
  // Redraws pane k from the chart's present state and returns its surface. The records are cleared
  // first, so a reference kept from an earlier call shows the newest draw of that pane, not the
  // old one.
  RecordingSurface& Draw(int k) {
    host.pane(k).ClearRecords();
    flags.redraw[k] = true;
    const PaneRenderInputs in = chart.Inputs();
    EXPECT_EQ(renderer.RedrawInnerWindows(in, host, flags.view()).result, PaneDrawResult::Finished);
    return host.pane(k);
  }
  // "bar:colour:width" of each histogram bar or segment (zero line and grid left out).
  static std::vector<std::string> Bars(const RecordingSurface& s) {
    std::vector<std::string> out;
    for (const auto& r : s.records()) {
      if (r.op != "Line" || r.drawStyle == vbDot || r.rgb == 12632256 || r.drawWidth == 1) continue;
      out.push_back(std::to_string(static_cast<int>(r.user[2])) + ":" + std::to_string(r.rgb) + ":" +
                    std::to_string(r.drawWidth));
    }
    return out;
  }
  // Returns a pointer into the surface's own records, or null when no line has that colour; use it
  // before the pane is drawn again.
  static const DrawRecord* ZeroLine(const RecordingSurface& s) {
    for (const auto& r : s.records())
      if (r.op == "Line" && r.rgb == 12632256) return &r;
    return nullptr;
  }
};

std::string B(int bar, OleColor c, int w) { return std::to_string(bar) + ":" + std::to_string(c) + ":" + std::to_string(w); }

}  // namespace

TEST_F(Indicator, AOFromBar35AndACFromBar39) {
  chart.SetZoom(30, 42);
  chart.AO.assign(61, 0);
  chart.AC.assign(61, 0);
  // Each bar is compared with the one before it: bar 35 (6 after 5) rises, bar 36 (6 after 6)
  // counts as falling, bar 38 (7 after 4) rises. Bar 34 is just the base for bar 35 and is not
  // drawn.
  const float ao[] = {5, 6, 6, 4, 7, 8, 8, 9, 1};  // bars 34..42
  for (int i = 0; i < 9; ++i) chart.AO[34 + i] = ao[i];
  const float ac[] = {3, 2, 2, 5};  // bars 39..42
  for (int i = 0; i < 4; ++i) chart.AC[39 + i] = ac[i];
  chart.IWYMax[3] = chart.IWYMax[4] = 10;
  chart.IWYMin[3] = chart.IWYMin[4] = 0;
  chart.ppv[PPVDoubleGreen] = 1;
  EXPECT_EQ(Bars(Draw(3)), (std::vector<std::string>{B(35, kInc, 4), B(36, kDec, 2), B(37, kDec, 2), B(38, kInc, 4),
                                                      B(39, kInc, 4), B(40, kDec, 2), B(41, kInc, 4), B(42, kDec, 2)}));
  // AC bar 39 compares with the empty bar 38: rising exactly when AC(39) > 0.
  EXPECT_EQ(Bars(Draw(4)), (std::vector<std::string>{B(39, kInc, 4), B(40, kDec, 2), B(41, kDec, 2), B(42, kInc, 4)}));
  chart.AC[39] = -1;
  EXPECT_EQ(Bars(Draw(4)).front(), B(39, kDec, 2));
  // Without double green every width is the level.
  chart.ppv[PPVDoubleGreen] = "True";
  // The string "True" does not count as 1, so the rising bar 35 goes from width 4 back to 2.
  EXPECT_EQ(Bars(Draw(3)).front(), B(35, kInc, 2));
  // Too few bars: zero line and title only.
  chart.SetZoom(1, 34);
  chart.IWYMax[3] = 10;
  chart.IWYMin[3] = 0;
  // The window ends at 34, one bar short of the first AO bar, 35.
  EXPECT_TRUE(Bars(Draw(3)).empty());
  EXPECT_NE(ZeroLine(host.pane(3)), nullptr);
}

TEST_F(Indicator, GatorRanges) {
  const int32_t n = 60;
  // The series run eight bars past the last price bar and index 0 is unused, hence n + 9 entries.
  chart.AligUp.assign(n + 9, 0);
  chart.AligDn.assign(n + 9, 0);
  for (int i = 1; i <= n + 8; ++i) {
    chart.AligUp[i] = static_cast<float>(i % 3);
    chart.AligDn[i] = static_cast<float>(i % 4);
  }
  struct Case {
    int32_t z1, z2, margin;
    int32_t first, upLast, dnLast, zeroEnd;
  };
  // The upper bars may run 5 bars past z2 and the lower ones 3, but neither goes past the margin:
  // with z2 = 60, margin 8 gives 65 and 63, margin 3 gives 63 for both, margin 0 stops both at 60.
  // The zero line ends with the upper bars. A window from bar 1 starts drawing at 2, as bar 1 has
  // no predecessor to compare with.
  const Case cases[] = {
      {41, n, 8, 41, n + 5, n + 3, n + 5},
      {41, n, 0, 41, n, n, n},
      {41, n, 3, 41, n + 3, n + 3, n + 3},
      {1, 20, 8, 2, 25, 23, 25},
  };
  for (const Case& c : cases) {
    chart.ppv[PPVRightMargin] = c.margin;
    chart.SetZoom(c.z1, c.z2);
    chart.IWYMax[5] = 3;
    chart.IWYMin[5] = -3;
    const RecordingSurface& s = Draw(5);
    int first = 1 << 30, upLast = 0, dnLast = 0;
    for (const auto& r : s.records()) {
      if (r.op != "Line" || r.rgb > 4 || r.rgb == 0) continue;
      const int x = static_cast<int>(r.user[0]);
      first = std::min(first, x);
      if (r.rgb <= 2) upLast = std::max(upLast, x);
      if (r.rgb >= 3) {
        dnLast = std::max(dnLast, x);
        EXPECT_LE(r.user[1], 0);  // drawn downwards
      }
    }
    EXPECT_EQ(first, c.first) << c.z1 << " " << c.margin;
    EXPECT_EQ(upLast, c.upLast) << c.margin;
    EXPECT_EQ(dnLast, c.dnLast) << c.margin;
    ASSERT_NE(ZeroLine(s), nullptr);
    EXPECT_EQ(ZeroLine(s)->user[2], c.zeroEnd) << c.margin;
  }
  // Equal neighbours, and a 0 after a positive value, take the decreasing colour.
  chart.ppv[PPVRightMargin] = 0;
  chart.SetZoom(41, 50);
  chart.AligUp[44] = 2;
  chart.AligUp[45] = 2;
  chart.AligUp[46] = 0;
  chart.IWYMax[5] = 3;
  chart.IWYMin[5] = -3;
  const RecordingSurface& s = Draw(5);
  for (const auto& r : s.records())
    if (r.op == "Line" && (r.rgb == kUI || r.rgb == kUD) && (r.user[0] == 45 || r.user[0] == 46)) {
      EXPECT_EQ(r.rgb, kUD) << r.user[0];
    }
}

TEST_F(Indicator, EORuns) {
  chart.SetZoom(20, 50);
  // With a constant EO, colour and width can differ only through the start and end bars.
  chart.EO.assign(61, 1.0f);
  chart.IWYMax[6] = 2;
  chart.IWYMin[6] = -2;
  chart.ppv[PPVDoubleGreen] = 1;
  // Each call redraws pane 6, so it follows the start and end bars set just before. An entry is
  // the segment's end bar, b or a for the before or after colour, and the width.
  const auto segments = [&] {
    std::vector<std::string> out;
    for (const auto& r : Draw(6).records())
      if (r.op == "Line" && (r.rgb == kInc || r.rgb == kDec))
        out.push_back(std::to_string(static_cast<int>(r.user[2])) + (r.rgb == kInc ? "b" : "a") +
                      std::to_string(r.drawWidth));
    return out;
  };
  chart.EOStartBar = 30;
  chart.EOEndBar = 33;
  EXPECT_EQ(segments(), (std::vector<std::string>{"31b4", "32b4", "33b4", "34a2", "35a2", "36a2", "37a2", "38a2",
                                                   "39a2", "40a2", "41a2", "42a2", "43a2", "44a2", "45a2", "46a2",
                                                   "47a2", "48a2", "49a2", "50a2"}));
  // An end left of the window: all after colour, and the segments before the window too.
  chart.EOStartBar = 5;
  chart.EOEndBar = 10;
  const auto left = segments();
  EXPECT_EQ(left.front(), "11a2");
  // Segments ending at 11 to 50 make 40, nine of them ending before the window's first bar, 20.
  EXPECT_EQ(left.size(), 40u);
  chart.EOStartBar = 0;
  EXPECT_TRUE(segments().empty());
  // The start is the last visible bar, so no later visible bar is left to join it to.
  chart.EOStartBar = 50;
  chart.EOEndBar = 55;
  EXPECT_TRUE(segments().empty());
}

TEST_F(Indicator, VolumeBarsOneColourAndAYieldAfterTheLoop) {
  chart.SetZoom(11, 20);
  chart.ppv[PPVDoubleGreen] = 1;
  const OleColor vol = static_cast<OleColor>(chart.ppv[PPVZQVolColor].Long());
  int after = -1;
  // Overwritten at each pump, so it ends as the number of volume lines present at the last one;
  // with no pump it would stay -1.
  services.onPump = [&](int) { after = static_cast<int>(Lines(host.pane(2), vol).size()); };
  const RecordingSurface& s = Draw(2);
  const auto bars = Lines(s, vol);
  ASSERT_EQ(bars.size(), 10u);
  for (const auto& r : bars) {
    EXPECT_EQ(r.drawWidth, 2);
    EXPECT_EQ(r.user[3], 0);
  }
  EXPECT_EQ(after, 10);  // the last pump came after the last bar
}
