// The value axis: steps, tick values, label texts, the multiplier and its note.
#include <algorithm>
#include <cmath>

#include "common/price_text.h"
#include "render/render_context.h"
#include "render/value_axis.h"
#include "render_fixture.h"

using namespace vantaro;
using namespace vantaro::testing;

TEST(ValueAxis, StepsTable) {
  struct Case {
    double r;
    bool fractionLabels;
    double nonDecimal;
    double label, minor;
    bool fraction;
  };
  const Case cases[] = {
      // Decimal 1-2-5 (also for price panes of decimal securities and r of 1 or more).
      {0.07, false, 0, 0.1, 0.02, false},
      {0.03, false, 0, 0.05, 0.01, false},
      {0.015, false, 0, 0.02, 0.005, false},
      {0.01, false, 0, 0.01, 0.0002, false},  // exact power of ten: minor a fiftieth
      {13, false, 0, 20, 5, false},
      {600, true, 0, 1000, 200, false},
      {1.5, true, 8, 2, 0.5, false},  // r of 1 or more: decimal rule
      {0.3, false, 8, 0.5, 0.1, false},  // not a price pane: decimal rule
      // Fractions, per denominator.
      {0.6, true, 2, 1, 0.25, true},
      {0.3, true, 2, 0.5, 0.25, true},
      {0.6, true, 4, 1, 0.25, true},
      {0.05, true, 4, 0.5, 0.25, true},
      {0.3, true, 8, 0.5, 0.25, true},
      {0.15, true, 8, 0.25, 0.125, true},
      {0.6, true, 16, 1, 0.25, true},
      {0.15, true, 16, 0.25, 0.125, true},
      {0.1, true, 16, 0.125, 0.0625, true},
      {0.06, true, 32, 0.125, 0.0625, true},
      {0.1, true, 32, 0.0625, 0.03125, true},
      {0.03, true, 64, 0.0625, 0.03125, true},
      {0.015, true, 64, 0.03125, 0.015625, true},
  };
  for (const Case& c : cases) {
    const AxisSteps s = ChooseAxisSteps(c.r, c.fractionLabels, c.nonDecimal);
    EXPECT_DOUBLE_EQ(s.label, c.label) << c.r << " / " << c.nonDecimal;
    EXPECT_DOUBLE_EQ(s.minor, c.minor) << c.r << " / " << c.nonDecimal;
    EXPECT_EQ(s.fraction, c.fraction) << c.r;
    EXPECT_FALSE(s.unknownDenominator);
  }
  const AxisSteps unknown = ChooseAxisSteps(0.3, true, 10);
  EXPECT_TRUE(unknown.unknownDenominator);
  EXPECT_GT(unknown.label, 0);  // never a step of 0
}

TEST(ValueAxis, LabelTexts) {
  struct Case {
    double v, M;
    const char* text;
  };
  const Case cases[] = {
      {0, 1, "0"},          {0.25, 1, ".25"},        {12.5, 1, "12.5"},   {12, 1, "12"},
      {-0.25, 1, "-.25"},   {1.23456, 1, "1.2346"},  {0.00001, 1, "0"},   {125000, 1000, "125"},
      {125500, 1000, "126"}, {125500.5, 1000, "125.5005"}, {-3000, 1000, "-3"}, {2.5, 1, "2.5"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecimalLabelText(c.v, c.M), c.text) << c.v << " / " << c.M;
  EXPECT_EQ(FormatWholeHashes(0.4), "");
  EXPECT_EQ(FormatWholeHashes(2.5), "3");
  EXPECT_EQ(FormatWholeHashes(-2.5), "-3");
  // Fraction labels are the price texts.
  PPV ppv;
  ppv[PPVPriceDivisor] = 64;
  ppv[PPVNonDecimal] = 8;
  EXPECT_EQ(Globals::FormatNonDecimal(ppv, 64 * 12.375), "12^3");
  ppv[PPVNonDecimal] = 32;
  EXPECT_EQ(Globals::FormatNonDecimal(ppv, 64 * 12.125), "12^04");
}

TEST(ValueAxis, TickLoopsEndForEveryInput) {
  // A flat window at large prices: steps below the single-precision spacing still end.
  const auto flat = TickValues(1e9 + 1.12, 1e9 - 1.12, 0.01);
  EXPECT_NEAR(static_cast<double>(flat.size()), 224, 1);
  EXPECT_DOUBLE_EQ(flat.front(), std::floor((1e9 + 1.12) / 0.01) * 0.01);
  EXPECT_GE(flat.back(), 1e9 - 1.12);
  EXPECT_TRUE(TickValues(100, 0, 0).empty());
  EXPECT_TRUE(TickValues(100, 0, -5).empty());
  EXPECT_TRUE(TickValues(100, 0, NAN).empty());
  EXPECT_TRUE(TickValues(1e12, -1e12, 1e-6).empty());  // far too many: none at all
  EXPECT_EQ(TickValues(100, 0, 25), (std::vector<double>{100, 75, 50, 25, 0}));
  EXPECT_EQ(TickValues(-3, -60, 25), (std::vector<double>{-25, -50}));
}

namespace {
struct Axis : ::testing::Test {
  SampleChart chart = MakeSampleChart(120);
  RecordingHost host{540, 300, 52};
  ServicesScope services;
  PaneRenderState state;
  RecordingSurface& pic = host.pane(2);
  void Prepare(double top, double bottom) {
    pic.Scale(chart.ppv[PPVZoomStart].Number() - 0.5, top,
              chart.ppv[PPVZoomEnd].Number() + 8.5 + 52.0 / 540 * 128, bottom);
  }
  void Draw(int displayType, int divisor) {
    pic.ClearRecords();
    const PaneRenderInputs in = chart.Inputs();
    render::Context ctx{in, host, state};
    DrawYAxis(ctx, pic, displayType, divisor);
  }
  std::vector<std::string> Labels() {
    std::vector<std::string> t;
    for (const auto& r : Ops(pic, "Print")) t.push_back(r.text);
    return t;
  }
};
}  // namespace

TEST_F(Axis, MultiplierNoteOnlyWhenALabelWasDivided) {
  // Six-digit labels on a side whose room holds three digits but not four: x1000.
  // In pixel units: the right axis at 537.5, 44.5 pixels of room, a digit 14 pixels wide.
  chart.ppv[PPVRightScaleFontSize] = 20;
  chart.ppv[PPVZoomEnd] = 529;
  pic.Scale(0, 5.6e5, 592, -0.6e5);
  Draw(0, 1);
  EXPECT_TRUE(state.RightMultiplier.Shown);
  EXPECT_EQ(state.RightMultiplier.Text, "x1000");
  EXPECT_FALSE(state.LeftMultiplier.Shown);
  const auto labels = Labels();
  EXPECT_NE(std::find(labels.begin(), labels.end(), "500"), labels.end());
  EXPECT_NE(std::find(labels.begin(), labels.end(), "0"), labels.end());
  for (const std::string& t : labels) EXPECT_LE(t.size(), 4u) << t;
  EXPECT_DOUBLE_EQ(state.RightMultiplier.FontSize, 15);  // 0.75 x 20
  EXPECT_LE(state.RightMultiplier.X2, pic.ScaleLeft() + pic.ScaleWidth());
  EXPECT_NEAR(state.RightMultiplier.Y2, -0.6e5 + 2 * std::fabs(pic.PixelHeight()), 1);
  // Small values need no multiplier.
  chart.ppv[PPVZoomEnd] = 120;
  Prepare(56, -6);
  Draw(0, 1);
  EXPECT_FALSE(state.RightMultiplier.Shown);
  // No label printed (a pane too low for one): no note even with a multiplier.
  pic.Resize(592, 8);
  Prepare(5.6e6, 5.0e6);
  Draw(0, 1);
  EXPECT_TRUE(Labels().empty());
  EXPECT_FALSE(state.RightMultiplier.Shown);
}

TEST_F(Axis, FractionLabelsNeverCarryAMultiplier) {
  chart.ppv[PPVPriceDivisor] = 8;
  chart.ppv[PPVNonDecimal] = 8;
  Prepare(8 * 20.0, 8 * 10.0);
  Draw(1, 8);
  EXPECT_FALSE(state.RightMultiplier.Shown);
  const auto labels = Labels();
  ASSERT_FALSE(labels.empty());
  for (const auto& t : labels) EXPECT_NE(t.find('^'), std::string::npos) << t;
}

TEST_F(Axis, LabelsInsideThePaneAndNotOverlapping) {
  Prepare(5123.4, 4876.6);
  Draw(0, 100);
  const auto prints = Ops(pic, "Print");
  ASSERT_GE(prints.size(), 3u);
  for (size_t i = 1; i < prints.size(); ++i) {
    EXPECT_GE(prints[i].device[1], prints[i - 1].device[1] + prints[i - 1].device[3]);  // below the last
  }
  for (const auto& p : prints) {
    EXPECT_GE(p.device[1], 0);
    EXPECT_LE(p.device[1] + p.device[3], pic.DeviceHeight());
  }
  // A dotted grid line at every label value (and at values too near the edges for one).
  size_t dotted = 0;
  for (const auto& r : Ops(pic, "Line")) dotted += r.drawStyle == vbDot;
  EXPECT_GE(dotted, prints.size());
}

TEST_F(Axis, AllSwitchesOffDrawsNothingButLetsEventsRun) {
  chart.ppv[PPVLeftScaleShow] = chart.ppv[PPVRightScaleShow] = chart.ppv[PPVShowHorizontalGrid] = 0;
  Prepare(100, 0);
  Draw(0, 1);
  EXPECT_TRUE(pic.records().empty());
  EXPECT_EQ(services.pumps, 1);
}

TEST_F(Axis, UnknownDenominatorWarnsOncePerValueAndLabelsDecimally) {
  chart.ppv[PPVNonDecimal] = 10;
  for (int i = 0; i < 3; ++i) {
    Prepare(56, 44);
    Draw(1, 1);
  }
  EXPECT_EQ(services.messages, std::vector<std::string>{"Warning:|Unknown non-decimal format: 10"});
  EXPECT_FALSE(Labels().empty());
  chart.ppv[PPVNonDecimal] = 12;
  Draw(1, 1);
  EXPECT_EQ(services.messages.size(), 2u);
}

TEST_F(Axis, FlatWindowAtLargePricesEnds) {
  Prepare(1e9 + 1.12, 1e9 - 1.12);
  Draw(1, 100);
  EXPECT_TRUE(services.errors.empty());
  EXPECT_FALSE(Ops(pic, "Line").empty());
}

TEST_F(Axis, AbortWhileEventsRunStopsAndKeepsTheOtherNote) {
  state.LeftMultiplier.Shown = true;
  chart.ppv[PPVLeftScaleShow] = 1;
  services.onPump = [&](int n) { host.abort = n >= 2; };
  Prepare(5.6e6, -0.6e6);
  Draw(0, 1);
  EXPECT_TRUE(Labels().empty());
  EXPECT_TRUE(state.LeftMultiplier.Shown);
}
