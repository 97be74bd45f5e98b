#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/services.h"
#include "common/vb_error.h"
#include "layout/bevels.h"
#include "layout/title_bars.h"
#include "platform/pixel_surface.h"

namespace vantaro {
namespace {

// One line as drawn: from, to and the colour as given (system colours unresolved).
struct Seg {
  double x1, y1, x2, y2;
  OleColor color;
  bool operator==(const Seg&) const = default;
};

std::vector<Seg> Lines(const RecordingSurface& s, const char* op = "Line") {
  std::vector<Seg> out;
  for (const DrawRecord& r : s.records())
    if (r.op == op) out.push_back({r.user[0], r.user[1], r.user[2], r.user[3], r.color});
  return out;
}

std::ostream& operator<<(std::ostream& o, const Seg& s) {
  return o << "(" << s.x1 << "," << s.y1 << ")-(" << s.x2 << "," << s.y2 << ") " << std::hex << s.color << std::dec;
}

class FrameDrawing : public ::testing::Test {
 protected:
  FrameDrawing() : bg(1000, 600) { bg.SetScaleMode(vbPixels); }

  // Three panes (price, volume, AO) stacked with splitter gaps, AO at the last position.
  PaneFrameInput ThreePanes() {
    PaneFrameInput in;
    in.splitters = true;
    in.byPosition.resize(4);
    in.byPosition[1] = {1, {8, 8, 985, 200}, true, false};
    in.byPosition[2] = {2, {8, 212, 985, 50}, true, false};
    in.byPosition[3] = {3, {8, 266, 985, 60}, true, false};
    in.dateStrip = {8, 326, 933, 25};
    in.rightScale = true;
    return in;
  }

  RecordingSurface bg;
};

const OleColor Sh = vbButtonShadow, Dk = vb3DDKShadow, Hi = vb3DHighlight, Lt = vb3DLight, Face = vbButtonFace;

TEST_F(FrameDrawing, SplittersWithoutDateStripFrameEveryPaneAndJoinTheLeftColumn) {
  PaneFrameInput in = ThreePanes();
  DrawPaneBevels(bg, in);
  const auto lines = Lines(bg);
  ASSERT_EQ(lines.size(), 3u * 7 + 1);
  // The price pane: L 8, T 8, R 993, B 208.
  EXPECT_EQ(std::vector<Seg>(lines.begin(), lines.begin() + 7),
            (std::vector<Seg>{{6, 6, 6, 210, Sh}, {7, 7, 7, 208, Dk}, {6, 6, 995, 6, Sh}, {7, 7, 994, 7, Dk},
                              {994, 6, 994, 210, Hi}, {993, 7, 993, 209, Lt}, {6, 209, 995, 209, Hi}}));
  // The joining line down the outer left column, from the first pane's top to the last's bottom.
  EXPECT_EQ(lines.back(), (Seg{6, 8, 6, 326, Sh}));
  // The pixels: the shadow column is painted from row 6 across the gaps.
  EXPECT_EQ(bg.PixelAt(6, 210), ResolveColor(Sh));
  EXPECT_EQ(bg.PixelAt(994, 100), ResolveColor(Hi));
}

TEST_F(FrameDrawing, TitleBarsRaiseTheBevelAndHiddenPanesGetNone) {
  PaneFrameInput in = ThreePanes();
  in.byPosition[2].titleBarVisible = true;  // the volume pane's window starts 17 below its bar
  in.byPosition[3].visible = false;
  DrawPaneBevels(bg, in);
  const auto lines = Lines(bg);
  ASSERT_EQ(lines.size(), 2u * 7 + 1);
  EXPECT_EQ(lines[0], (Seg{6, 6, 6, 210, Sh}));     // hugs the price pane
  EXPECT_EQ(lines[7], (Seg{6, 193, 6, 264, Sh}));   // 212 - 17 - 2
  EXPECT_EQ(lines[9], (Seg{6, 193, 995, 193, Sh}));
}

TEST_F(FrameDrawing, DateStripShownHandsTheLastPaneToTheBottomBevel) {
  PaneFrameInput in = ThreePanes();
  in.dateStripShown = true;
  DrawPaneBevels(bg, in);
  const auto lines = Lines(bg);
  // Pane 3 has no bottom row 7; rows 8 to 10 repeat its sides; then the bottom bevel (right
  // scale shown, left hidden: cases C and E) and the joining line.
  ASSERT_EQ(lines.size(), 7u + 7 + 6 + 3 + 1 + 2 + 3 + 1);
  const size_t last = 14;
  EXPECT_EQ(lines[last + 5], (Seg{993, 265, 993, 327, Lt}));
  EXPECT_EQ(lines[last + 6], (Seg{6, 264, 6, 328, Sh}));
  EXPECT_EQ(lines[last + 7], (Seg{7, 265, 7, 326, Dk}));
  EXPECT_EQ(lines[last + 8], (Seg{994, 264, 994, 328, Hi}));
  const std::vector<Seg> bottom(lines.begin() + 23, lines.begin() + 29);
  EXPECT_EQ(bottom, (std::vector<Seg>{{6, 352, 943, 352, Hi},
                                      {6, 264, 6, 352, Sh},
                                      {7, 265, 7, 351, Dk},
                                      {994, 264, 994, 328, Hi},
                                      {942, 327, 995, 327, Hi},
                                      {942, 327, 942, 353, Hi}}));
}

TEST_F(FrameDrawing, BottomBevelCases) {
  const FrameBox P{8, 266, 985, 60}, S{60, 326, 881, 25};
  struct Case {
    bool left, right, shown;
    std::vector<Seg> lines;
  };
  const std::vector<Case> cases = {
      {true, false, true,
       {{58, 352, 943, 352, Hi}, {6, 264, 6, 328, Sh}, {7, 265, 7, 326, Dk}, {6, 327, 58, 327, Hi},
        {58, 328, 58, 352, Sh}, {59, 326, 59, 351, Dk}, {993, 264, 993, 352, Face}, {994, 264, 994, 353, Hi}}},
      {true, true, false,
       {{58, 352, 943, 352, Hi}, {58, 328, 58, 352, Sh}, {59, 326, 59, 351, Dk}, {941, 326, 941, 352, Face},
        {942, 327, 942, 353, Hi}}},
      {false, false, false,
       {{58, 352, 943, 352, Hi}, {58, 326, 58, 352, Sh}, {59, 326, 59, 351, Dk}, {993, 264, 993, 352, Face},
        {994, 264, 994, 353, Hi}}},
  };
  for (const Case& c : cases) {
    bg.ClearRecords();
    DrawBottom3DwithDates(bg, P, c.shown, S, c.left, c.right);
    EXPECT_EQ(Lines(bg), c.lines) << c.left << c.right << c.shown;
  }
}

TEST_F(FrameDrawing, WithoutSplittersOneBevelEnclosesTheStack) {
  PaneFrameInput in = ThreePanes();
  in.splitters = false;
  in.byPosition[1].titleBarVisible = true;  // never considered without splitters
  in.byPosition[3].visible = false;         // the stack still ends at its box
  DrawPaneBevels(bg, in);
  EXPECT_EQ(Lines(bg), (std::vector<Seg>{{6, 6, 6, 328, Sh},
                                         {7, 7, 7, 326, Dk},
                                         {994, 6, 994, 328, Hi},
                                         {993, 7, 993, 328, Lt},
                                         {6, 6, 994, 6, Sh},
                                         {7, 7, 993, 7, Dk},
                                         {6, 327, 995, 327, Hi}}));
}

TEST_F(FrameDrawing, RadarFrameOnlyWhenTheRadarIsShown) {
  DrawRadarFrame(bg, {158, 560, 678, 18});
  EXPECT_EQ(Lines(bg), (std::vector<Seg>{{156, 558, 156, 580, Sh},
                                         {157, 559, 157, 578, Dk},
                                         {837, 558, 837, 580, Hi},
                                         {836, 559, 836, 580, Lt},
                                         {156, 558, 837, 558, Sh},
                                         {157, 559, 836, 559, Dk},
                                         {156, 579, 838, 579, Hi}}));
  PPV ppv;
  for (const char* on : {"True", "1", "-1"}) {
    ppv[PPVShowRadar] = on;
    EXPECT_TRUE(RadarFrameWanted(ppv, 1001, 3351)) << on;
    EXPECT_FALSE(RadarFrameWanted(ppv, 1000, 3351)) << on;
    EXPECT_FALSE(RadarFrameWanted(ppv, 1001, 3350)) << on;
  }
  for (const char* off : {"False", "0"}) {
    ppv[PPVShowRadar] = off;
    EXPECT_FALSE(RadarFrameWanted(ppv, 9000, 9000)) << off;
  }
}

class TitleBarDrawing : public ::testing::Test {
 protected:
  TitleBarDrawing() : bar(300, 17) {
    bar.SetScaleMode(vbPixels);
    bar.SetBackColor(vbInactiveTitleBar);
  }
  RecordingSurface bar;
};

TEST_F(TitleBarDrawing, FrameGlyphButtonsAndCaption) {
  DrawTitleBar(bar, 6, "Gator");
  const auto lines = Lines(bar);
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(std::vector<Seg>(lines.begin(), lines.begin() + 6),
            (std::vector<Seg>{{0, 0, 300, 0, Lt}, {0, 1, 0, 15, Lt}, {299, 1, 299, 15, Lt}, {0, 14, 299, 14, Lt},
                              {0, 15, 299, 15, Sh}, {0, 16, 299, 16, Dk}}));
  // "Max" at W - 15 and "Min" at W - 29, both at y = 2: each starts with its button face.
  std::vector<Seg> faces;
  for (const Seg& s : Lines(bar, "BoxFill"))
    if (s.color == vbButtonFace) faces.push_back(s);
  EXPECT_EQ(faces, (std::vector<Seg>{{286, 3, 295, 12, Face}, {272, 3, 281, 12, Face}}));
  // The glyph's white inside, and the caption at x = 21 in the caption-text colour.
  EXPECT_EQ(bar.PixelAt(5, 7), 0xFFFFFFu);
  const DrawRecord* caption = nullptr;
  for (const DrawRecord& r : bar.records())
    if (r.op == "Print") caption = &r;
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->text, "Gator");
  EXPECT_EQ(caption->user[0], 21);
  EXPECT_EQ(caption->color, vbTitleBarText);
  // The max symbol: a black box and its thick top.
  EXPECT_EQ(bar.PixelAt(285 + 3, 2 + 2), 0u);
  EXPECT_EQ(bar.PixelAt(285 + 5, 2 + 3), 0u);
}

TEST_F(TitleBarDrawing, OneVisiblePaneShowsTheExpandButtonAlone) {
  DrawTitleBar(bar, 1, "EO");
  std::vector<Seg> faces;
  for (const Seg& s : Lines(bar, "BoxFill"))
    if (s.color == vbButtonFace) faces.push_back(s);
  EXPECT_EQ(faces, (std::vector<Seg>{{286, 3, 295, 12, Face}}));
  // The two overlapping windows of "expand": black frames with light grey insides.
  EXPECT_EQ(bar.PixelAt(285 + 5, 2 + 2), 0u);
  EXPECT_EQ(bar.PixelAt(285 + 6, 2 + 3), kLightGrey);
}

TEST_F(TitleBarDrawing, CaptionIsCutWithDotsOnlyWhenItDoesNotFit) {
  // The recording surface's characters are ceil(px / 2) pixels wide; the room is W - 58.4.
  const double charWidth = bar.TextWidth("x");
  const double W = 100;
  const int fits = static_cast<int>((W - 58.4) / charWidth);
  const std::string shortText(static_cast<size_t>(fits), 'a');
  EXPECT_EQ(FitTitleBarCaption(bar, shortText, W + 3 * charWidth), shortText);
  const std::string cut = FitTitleBarCaption(bar, "Alpha Beta Gamma Delta", W);
  EXPECT_EQ(cut.substr(cut.size() - 3), "...");
  EXPECT_LE(bar.TextWidth(cut), W - 58.4);
  // Trailing blanks of the cut text go before the dots.
  const std::string spaced = FitTitleBarCaption(bar, std::string(static_cast<size_t>(fits) - 4, 'a') + "    bbbbbbbb", W);
  EXPECT_EQ(spaced, std::string(static_cast<size_t>(fits) - 4, 'a') + "...");
  // One character is never cut.
  EXPECT_EQ(FitTitleBarCaption(bar, "W", 10), "W");
  EXPECT_EQ(FitTitleBarCaption(bar, "WW", 10), "W...");
}

// A drawing that fails: the surface raises `error` at its `at`-th record (counted from 1), once.
struct FailingOnce {
  FailingOnce(RecordingSurface& s, size_t at, int error) {
    s.onRecord = [&s, at, error, record = s.onRecord, done = false](const DrawRecord& r) mutable {
      if (!done && s.records().size() + 1 == at) {
        done = true;
        RaiseError(error);
      }
      record(r);
    };
  }
};

class DrawingFailures : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = AppServices();
    AppServices().reportUnexpectedError = [this](const std::string& where, int number, const std::string&) {
      reports.push_back(where + " #" + std::to_string(number));
    };
  }
  void TearDown() override { AppServices() = saved_; }
  std::vector<std::string> reports;

 private:
  Services saved_;
};

// A button that fails is reported under its own name and left unfinished; the other button
// and the caption are drawn all the same.
TEST_F(DrawingFailures, AFailingTitleBarButtonIsReportedAsItselfAndTheBarGoesOn) {
  RecordingSurface bar(300, 17);
  bar.SetScaleMode(vbPixels);
  DrawTitleBar(bar, 2, "Gator");
  const size_t whole = bar.records().size();
  // The "Max" button's first drawing: its face fill at the right end.
  size_t face = 0;
  for (size_t i = 0; i < bar.records().size(); ++i)
    if (bar.records()[i].op == "BoxFill" && bar.records()[i].color == vbButtonFace && face == 0) face = i + 1;
  ASSERT_GT(face, 0u);
  RecordingSurface failing(300, 17);
  failing.SetScaleMode(vbPixels);
  FailingOnce fault(failing, face, kErrOverflow);
  DrawTitleBar(failing, 2, "Gator");
  EXPECT_EQ(reports, (std::vector<std::string>{"Chart: drawW95Btn #6"}));
  // Only the rest of that one button is missing (its face, six frame lines and two symbol lines).
  EXPECT_EQ(failing.records().size(), whole - 9);
  bool caption = false;
  for (const DrawRecord& r : failing.records()) caption = caption || (r.op == "Print" && r.text == "Gator");
  EXPECT_TRUE(caption);
  std::vector<Seg> faces;
  for (const Seg& x : Lines(failing, "BoxFill"))
    if (x.color == vbButtonFace) faces.push_back(x);
  EXPECT_EQ(faces, (std::vector<Seg>{{272, 3, 281, 12, Face}}));  // the "Min" button
}

// The bottom bevel that fails is reported under its own name; the pane bevels go on.
TEST_F(DrawingFailures, AFailingBottomBevelIsReportedAsItselfAndTheFrameGoesOn) {
  PaneFrameInput in;
  in.splitters = true;
  in.byPosition.resize(3);
  in.byPosition[1] = {1, {8, 8, 985, 200}, true, false};
  in.byPosition[2] = {2, {8, 212, 985, 50}, true, false};
  in.dateStrip = {8, 266, 985, 25};
  in.dateStripShown = true;
  RecordingSurface whole(1000, 600);
  whole.SetScaleMode(vbPixels);
  DrawPaneBevels(whole, in);
  const std::vector<Seg> all = Lines(whole);
  // The bottom bevel's first line: the highlight under the strip.
  size_t first = 0;
  for (size_t i = 0; i < all.size() && first == 0; ++i)
    if (all[i] == Seg{6, 292, 995, 292, Hi}) first = i + 1;
  ASSERT_GT(first, 0u);
  RecordingSurface bg(1000, 600);
  bg.SetScaleMode(vbPixels);
  FailingOnce fault(bg, first, kErrOverflow);
  DrawPaneBevels(bg, in);
  EXPECT_EQ(reports, (std::vector<std::string>{"Chart: DrawBottom3DwithDates #6"}));
  const std::vector<Seg> drawn = Lines(bg);
  // Everything before the bevel, and the left column that joins the panes after it.
  ASSERT_GE(drawn.size(), first);
  EXPECT_EQ(std::vector<Seg>(drawn.begin(), drawn.begin() + static_cast<long>(first) - 1),
            std::vector<Seg>(all.begin(), all.begin() + static_cast<long>(first) - 1));
  EXPECT_EQ(drawn.back(), all.back());
  EXPECT_LT(drawn.size(), all.size());
}

}  // namespace
}  // namespace vantaro
