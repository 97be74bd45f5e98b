// The preview drawings over a recording canvas: what each draws, in which colours, which
// pictures repeat and which vary, and the calls picture's font handling.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "dialogs/core/previews.h"
#include "fixtures.h"

namespace vantaro {
namespace {

// Draws the previews on a canvas that notes each shape as an Op, then examines that list instead
// of pixels. Colours gives the indicator settings colours that can be told apart, and Seeded
// supplies repeatable random numbers, so an operation can be traced to its setting and two runs
// compared. Draw joins these for one indicator picture on a canvas of its own. Such a list begins
// with the Clear, which is why the tests skip the first entries.
struct Op {
  std::string kind;  // "Clear", "Line", "Box", "BoxFill", "PSet", "Print"
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  uint32_t colour = 0;
  std::string text, font;
  int style = 0;
  // Compares every field, the coordinates without tolerance, so an expected Op has to be computed
  // as the drawing computes it.
  bool operator==(const Op&) const = default;
};

Op MakeOp(std::string kind, double x1, double y1, double x2, double y2, uint32_t colour, std::string text = "",
          std::string font = "", int style = 0) {
  return Op{std::move(kind), x1, y1, x2, y2, colour, std::move(text), std::move(font), style};
}

// Keeps the shapes in drawing order. The line style is noted for lines only and the font for
// printed texts only; line width, font size and transparency are dropped, so no test can check
// them here.
class RecordingCanvas : public PreviewCanvas {
 public:
  RecordingCanvas(double w, double h) : w_(w), h_(h) {}
  double ScaleWidth() const override { return w_; }
  double ScaleHeight() const override { return h_; }
  void Clear(uint32_t back) override { ops.push_back(MakeOp("Clear", 0, 0, 0, 0, back)); }
  void SetDrawWidth(int) override {}
  void SetDrawStyle(int s) override { style_ = s; }
  void Line(double x1, double y1, double x2, double y2, uint32_t c) override {
    ops.push_back(MakeOp("Line", x1, y1, x2, y2, c, "", "", style_));
  }
  void Box(double x1, double y1, double x2, double y2, uint32_t c, bool fill) override {
    ops.push_back(MakeOp(fill ? "BoxFill" : "Box", x1, y1, x2, y2, c));
  }
  // A point repeats its position in the second pair of coordinates, as a printed text does;
  // expected Ops must do the same.
  void PSet(double x, double y, uint32_t c) override { ops.push_back(MakeOp("PSet", x, y, x, y, c)); }
  bool SetFontName(const std::string& n) override {
    // A refused name leaves the current font in place, and false tells the drawing so.
    if (n == refused) return false;
    font_ = n;
    return true;
  }
  std::string FontName() const override { return font_; }
  void SetFontSize(double) override {}
  void SetFontTransparent(bool) override {}
  // Fixed sizes, 6 per byte and 12 high, let text positions be worked out by hand: "123.45" is 36
  // wide.
  double TextWidth(const std::string& t) const override { return 6.0 * t.size(); }
  double TextHeight(const std::string&) const override { return 12; }
  void PrintAt(double x, double y, const std::string& t, uint32_t c) override {
    ops.push_back(MakeOp("Print", x, y, x, y, c, t, font_));
  }
  std::vector<Op> ops;
  std::string refused;

 private:
  double w_, h_;
  std::string font_ = "MS Sans Serif";
  int style_ = 0;
};

IndicatorState Colours() {
  IndicatorState s;
  LoadIndicatorState(testing::DefaultTypedPPV(), s);
  // Distinct colours make every element traceable.
  int32_t c = 1;
  for (auto& [entry, colour] : s.colours) colour = c++;
  return s;
}

RandomSource Seeded(unsigned seed) {
  // The generator is shared so that copies of the returned function continue one sequence instead
  // of each repeating it.
  auto gen = std::make_shared<std::mt19937>(seed);
  return [gen] { return std::uniform_real_distribution<double>(0, 1)(*gen); };
}

std::vector<Op> Draw(IndicatorPreview which, const IndicatorState& s, unsigned seed, double w = 109, double h = 89) {
  RecordingCanvas c(w, h);
  // 91, 92 and 93 are the price colours the hits test looks for. Canvas and generator are new for
  // each call, so nothing carries over between pictures.
  IndicatorPreviewInputs in{s, 0xFFFFFF, 91, 92, 93};
  DrawIndicatorPreview(which, in, c, Seeded(seed));
  return c.ops;
}

TEST(Previews, EveryPictureStartsWithTheBackground) {
  const IndicatorState s = Colours();
  for (auto which : {IndicatorPreview::Calls, IndicatorPreview::Alligator, IndicatorPreview::Fractals,
                     IndicatorPreview::BL, IndicatorPreview::AO, IndicatorPreview::AC, IndicatorPreview::EO,
                     IndicatorPreview::OHLC, IndicatorPreview::Vol, IndicatorPreview::Hits, IndicatorPreview::PL}) {
    const auto ops = Draw(which, s, 1);
    // Stops before ops[0] is read from an empty list, and demands that something follows the
    // background.
    ASSERT_GT(ops.size(), 1u) << IndicatorPreviewProcedure(which);
    EXPECT_EQ(ops[0], MakeOp("Clear", 0, 0, 0, 0, 0xFFFFFF)) << IndicatorPreviewProcedure(which);
  }
}

TEST(Previews, SinePicturesRepeatRandomOnesVary) {
  const IndicatorState s = Colours();
  for (auto which : {IndicatorPreview::Alligator, IndicatorPreview::Fractals, IndicatorPreview::BL,
                     IndicatorPreview::AO, IndicatorPreview::AC, IndicatorPreview::EO}) {
    EXPECT_FALSE(IndicatorPreviewIsRandom(which));
    // Two seeds must give the same list, so nothing visible in these pictures may depend on the
    // random source.
    EXPECT_EQ(Draw(which, s, 1), Draw(which, s, 2)) << IndicatorPreviewProcedure(which);
  }
  for (auto which : {IndicatorPreview::Calls, IndicatorPreview::OHLC, IndicatorPreview::Vol, IndicatorPreview::Hits,
                     IndicatorPreview::PL}) {
    EXPECT_TRUE(IndicatorPreviewIsRandom(which));
    EXPECT_NE(Draw(which, s, 1), Draw(which, s, 2)) << IndicatorPreviewProcedure(which);
  }
}

TEST(Previews, OscillatorBarsTakeTheRisingOrFallingColour) {
  const IndicatorState s = Colours();
  const auto ops = Draw(IndicatorPreview::AO, s, 1);
  // 89 / 2 = 44.5 is the middle of the default height. With the Clear at 0 and this line at 1, the
  // bars start at index 2.
  EXPECT_EQ(ops[1], MakeOp("Line", 0, 44.5, 109, 44.5, 0xC0C0C0));  // zero line
  const uint32_t inc = s.colours.at(PPVZQAOIncColor), dec = s.colours.at(PPVZQAODecColor);
  int bars = 0;
  for (size_t i = 2; i < ops.size(); ++i) {
    const double x = ops[i].x1;
    EXPECT_EQ(static_cast<int>(x) % 2, 1);
    // A bar is compared with the sine two columns to its left, where the previous bar stands. At x
    // = 1, sin(-1/15) is below sin(1/15), so the first bar takes the rising colour.
    EXPECT_EQ(ops[i].colour, std::sin((x - 2) / 15) < std::sin(x / 15) ? inc : dec) << x;
    EXPECT_DOUBLE_EQ(ops[i].y2, 44.5);
    ++bars;
  }
  EXPECT_EQ(bars, 55);  // x = 1, 3, .. 109
}

TEST(Previews, EOChangesColourAtHalfTheWidth) {
  const IndicatorState s = Colours();
  const auto ops = Draw(IndicatorPreview::EO, s, 1, 100, 80);
  // A piece belongs to the side its right end lies on: one ending exactly at 50, half of the width
  // 100, still has the first colour.
  for (size_t i = 2; i < ops.size(); ++i)
    EXPECT_EQ(ops[i].colour, ops[i].x2 <= 50 ? s.colours.at(PPVZQEOBeforeColor) : s.colours.at(PPVZQEOAfterColor));
  EXPECT_EQ(ops.size(), 2u + 100u);
}

TEST(Previews, SquatColourOnlyWithShowSquats) {
  IndicatorState s = Colours();
  const uint32_t squat = s.colours.at(PPVZQOHLCSquatColor);
  // The state is captured by reference, so the lambda follows the flag as it is switched below.
  auto count = [&](unsigned seed) {
    int n = 0;
    for (const auto& op : Draw(IndicatorPreview::OHLC, s, seed, 400, 89)) n += op.kind == "Line" && op.colour == squat;
    return n;
  };
  s.squatEnabled = 0;
  for (unsigned seed = 1; seed <= 5; ++seed) EXPECT_EQ(count(seed), 0);
  s.squatEnabled = 1;
  int total = 0;
  // A random picture may happen to hold no squat, so the sum over five seeds is tested and not
  // each picture.
  for (unsigned seed = 1; seed <= 5; ++seed) total += count(seed);
  EXPECT_GT(total, 0);
}

TEST(Previews, HitsBarsUseTheCopysPriceColours) {
  const IndicatorState s = Colours();
  const auto ops = Draw(IndicatorPreview::Hits, s, 3);
  std::vector<uint32_t> bars;
  std::vector<std::string> glyphs;
  for (const auto& op : ops) {
    if (op.kind == "Line") bars.push_back(op.colour);
    if (op.kind == "Print") glyphs.push_back(op.text);
  }
  // The bars take the first, third and second of the price colours passed in by Draw, not their
  // input order.
  EXPECT_EQ(bars, (std::vector<uint32_t>{91, 93, 92}));
  EXPECT_EQ(glyphs, (std::vector<std::string>{"\xE4", "\xE6", "x", "x"}));
}

TEST(Previews, CallsRowsTopToBottomAndMomInTheSymbolFont) {
  IndicatorState s = Colours();
  // Made here and not through Draw, because the font is checked on the canvas after the drawing.
  RecordingCanvas c(109, 89);
  IndicatorPreviewInputs in{s, 0xFFFFFF};
  DrawIndicatorPreview(IndicatorPreview::Calls, in, c, Seeded(7));
  std::vector<std::pair<double, std::string>> prints;
  // The last four bytes are enough to name the row whatever comes before them. The height stands
  // first in the pair, so sorting puts the rows in order from top to bottom.
  for (const auto& op : c.ops)
    if (op.kind == "Print") prints.emplace_back(op.y1, op.text.substr(op.text.size() > 4 ? op.text.size() - 4 : 0));
  ASSERT_EQ(prints.size(), 4u);
  std::sort(prints.begin(), prints.end());
  EXPECT_EQ(prints[0].second, "BL+ ");
  EXPECT_EQ(prints[1].second, " \xE2\xE1 ");
  EXPECT_EQ(prints[2].second, "AO- ");
  EXPECT_EQ(prints[3].second, " F- ");
  for (const auto& op : c.ops)
    if (op.kind == "Print") {
      EXPECT_EQ(op.font, op.text == " \xE2\xE1 " ? "WingDings" : "MS Sans Serif");
    }
  EXPECT_EQ(c.FontName(), "MS Sans Serif");  // the calls font is back
}

TEST(Previews, GridLinesOfTheTickedDirections) {
  RecordingCanvas c(1575, 795);
  DrawGridSample(c, true, true, 0xE0E0E0);
  std::vector<double> xs, ys;
  for (const auto& op : c.ops) {
    EXPECT_EQ(op.style, 2);  // dotted
    // Equal x at both ends marks a vertical line. Its place is kept in twelfths of the width, so
    // the six lines are expected at 1, 3, .. 11.
    if (op.x1 == op.x2) xs.push_back(op.x1 / 1575 * 12);
    else ys.push_back(op.y1);
  }
  ASSERT_EQ(xs.size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(xs[i], 1 + 2 * i, 1e-9);
  // From a sixth of the width on, every third of the height; the last lands near the bottom.
  ASSERT_EQ(ys.size(), 3u);
  // 1575 / 6 = 262.5 and 795 / 3 = 265, so the last line lies at 792.5, just inside the height of
  // 795.
  EXPECT_NEAR(ys[0], 262.5, 1e-9);
  EXPECT_NEAR(ys[1], 262.5 + 265, 1e-9);
  EXPECT_NEAR(ys[2], 262.5 + 530, 1e-9);
  RecordingCanvas none(1575, 795);
  DrawGridSample(none, false, false, 0);
  // With both directions off not even a Clear is drawn.
  EXPECT_TRUE(none.ops.empty());
}

TEST(Previews, CentredSample) {
  RecordingCanvas c(975, 675);
  DrawCentredSample(c, kValueSample, 255, true, 0xFFFFFF);
  ASSERT_EQ(c.ops.size(), 2u);
  // The text is 36 wide and 12 high, so it starts 18 left of and 6 above the centre: 487.5 - 18 =
  // 469.5 and 337.5 - 6 = 331.5.
  EXPECT_EQ(c.ops[1], MakeOp("Print", 975 / 2.0 - 18, 675 / 2.0 - 6, 975 / 2.0 - 18, 675 / 2.0 - 6, 255, "123.45",
                            "MS Sans Serif"));
}

}  // namespace
}  // namespace vantaro
