// The dialogs' decisions without windows: which entries Apply writes and how, the keys of
// every "Set as default", the edit checks and spinners, the saved tabs, the non-decimal
// options and the chart's non-decimal command.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "common/services.h"
#include "common/vb_error.h"
#include "dialogs/core/chart_props.h"
#include "dialogs/core/indicator_props.h"
#include "dialogs/core/non_decimal.h"
#include "fixtures.h"

namespace vantaro {
namespace {

using testing::ChangedEntries;
using testing::DefaultTextPPV;
using testing::DefaultTypedPPV;
using testing::FakeChart;
using Keys = std::vector<std::pair<std::string, std::string>>;

// Calls the dialogs' load, apply, default and check functions directly and compares the results
// with fixed expectations. The apply tests load a vector into a state, copy that vector and apply
// the state onto the copy, so a difference between the two can only come from the apply step. Most
// other tests walk a table of cases and stream the case's input into the failure message. The
// command tests work through the shared settings and dialog callbacks instead, which their fixture
// saves before and restores after each test.
std::vector<std::string> KeyNames(const Keys& k) {
  std::vector<std::string> out;
  for (const auto& [key, value] : k) out.push_back(key);
  return out;
}

TEST(IndicatorProps, ApplyTurnsTextsIntoNumbersAndTouchesNothingElse) {
  const PPV text = DefaultTextPPV();
  IndicatorState s;
  LoadIndicatorState(text, s);
  PPV out;
  out.CopyFrom(text);
  ApplyIndicatorState(s, out);
  // Every written entry holds the number its text stood for; the font name stays text.
  for (int i = 1; i <= 120; ++i) {
    // The font name has to be picked out ahead of the number branch: "MS Sans Serif" is no number
    // and would be refused there.
    if (i == PPVZQCallsFontName) {
      EXPECT_EQ(out[i], Variant("MS Sans Serif"));
    } else if (i >= 61 && i <= 119 && !text[i].IsEmpty()) {
      EXPECT_TRUE(out[i].IsNumber()) << i;
      // The expected number is worked out from the input's own text, so this loop needs no second
      // table of default values.
      EXPECT_EQ(out[i].Number(), Val(text[i].Text())) << i;
    } else {
      EXPECT_EQ(out[i], text[i]) << "untouched " << i;
    }
  }
  EXPECT_EQ(out[PPVZQAligUI], Variant(65280));
  EXPECT_EQ(out[PPVZQPLColor], Variant(16711680));  // travels though nothing can change it
  // Typed values come back exactly.
  const PPV typed = DefaultTypedPPV();
  IndicatorState t;
  LoadIndicatorState(typed, t);
  PPV again;
  again.CopyFrom(typed);
  ApplyIndicatorState(t, again);
  // The trip has to be exact in kind as well as in value: a number that came back as a text would
  // be listed here too.
  EXPECT_TRUE(ChangedEntries(typed, again).empty());
}

TEST(IndicatorProps, LoadFailsOnTextThatIsNoNumberAndOnCheckValuesOutOfRange) {
  const struct {
    int entry;
    Variant value;
    int error;
  } cases[] = {
      {PPVZQAligUI, Variant("green"), kErrTypeMismatch},
      {PPVZQHitsShow, Variant(5), kErrInvalidProperty},
      {PPVZQCallsShow, Variant(-1), kErrInvalidProperty},
      {PPVZQCallsFontSize, Variant("big"), kErrTypeMismatch},
  };
  for (const auto& c : cases) {
    PPV p = DefaultTextPPV();
    // One entry of an otherwise good vector is spoiled per case, so the error can be traced to
    // that entry.
    p[c.entry] = c.value;
    IndicatorState s;
    try {
      LoadIndicatorState(p, s);
      // Reached only if the load did not throw; without it, a load that accepts the bad value
      // would pass unnoticed.
      ADD_FAILURE() << c.entry;
    } catch (const VbError& e) {
      EXPECT_EQ(e.number(), c.error) << c.entry;
    }
  }
}

TEST(IndicatorProps, RefusedFontNameKeepsThePictureFont) {
  IndicatorState s;
  // The callback refuses whatever name it is asked about, so the load has to fall back on the name
  // given as the last argument. The flag tells this apart from a vector that named that font
  // itself.
  LoadIndicatorState(DefaultTextPPV(), s, [](const std::string&) { return false; }, "Comic Sans MS");
  EXPECT_TRUE(s.fontNameRefused);
  EXPECT_EQ(s.fontName, "Comic Sans MS");
  EXPECT_EQ(s.fontSize, 10);
}

TEST(IndicatorProps, DefaultKeysOfEveryTab) {
  IndicatorState s;
  LoadIndicatorState(DefaultTextPPV(), s);
  // Both values are set after the load, so the "8.25" and "255" expected further down can only
  // come from the state, not from the vector.
  s.fontSize = 8.25;
  s.colours[PPVZQCallsShortColor] = 255;
  const struct {
    int tab;
    std::vector<std::string> keys;
  } cases[] = {
      {0, {"PPVZQCallsShow", "PPVZQCallsLongColor", "PPVZQCallsMOMColor", "PPVZQCallsShortColor",
           "PPVZQCallsDisabledColor", "PPVZQCallsFontName", "PPVZQCallsFontSize"}},
      {1, {"PPVZQAligUI", "PPVZQAligUD", "PPVZQAligLI", "PPVZQAligLD"}},
      {2, {"PPVZQFractShow", "PPVZQFractUPColor", "PPVZQFractDNColor"}},
      {3, {"PPVZQBLShortShow", "PPVZQBLMediumShow", "PPVZQBLLongShow", "PPVZQBLShortColor", "PPVZQBLMediumColor",
           "PPVZQBLLongColor"}},
      {4, {"PPVZQAOIncColor", "PPVZQAODecColor"}},
      {5, {"PPVZQACIncColor", "PPVZQACDecColor"}},
      {6, {"PPVZQEOBeforeColor", "PPVZQEOAfterColor"}},
      {7, {"PPVZQShortsInc", "PPVZQFInc", "PPVZQBLInc", "PPVZQAOInc", "PPVZQACInc", "PPVZQZInc",
           "PPVZQPLVCautiousExitInc", "PPVZQPLCautiousExitInc", "PPVZQPLRConfidentExitInc"}},
      {8, {"PPVZQOHLCBullish", "PPVZQOHLCNeutral", "PPVZQOHLCBearish", "PPVZQOHLCSquatColor",
           "PPVZQOHLCSquatEnabled"}},
      {9, {"PPVZQVolColor"}},
      {10, {"PPVZQHitsShow", "PPVZQHitsLEntryCol", "PPVZQHitsLExitCol", "PPVZQHitsSEntryCol", "PPVZQHitsSExitCol"}},
      {kProfitLineGroup, {"PPVZQPLColor"}},
  };
  // Whole lists are compared, so a missing, extra or reordered key fails. The fixed positions used
  // below, such as calls[5] for the font name, rely on this order.
  for (const auto& c : cases) EXPECT_EQ(KeyNames(IndicatorDefaults(c.tab, s)), c.keys) << c.tab;
  const Keys calls = IndicatorDefaults(0, s);
  EXPECT_EQ(calls[0].second, "1");
  EXPECT_EQ(calls[1].second, "2410753");
  EXPECT_EQ(calls[3].second, "255");
  EXPECT_EQ(calls[5].second, "MS Sans Serif");
  EXPECT_EQ(calls[6].second, "8.25");
  s.squatEnabled = 1;
  // The squat flag is the last of tab 8's five keys, which is why back() finds it.
  EXPECT_EQ(IndicatorDefaults(8, s).back().second, "1");
}

TEST(IndicatorProps, SingleTextHasSevenSignificantDigits) {
  const struct {
    double v;
    const char* text;
  } cases[] = {{10, "10"}, {8.25, "8.25"}, {8.4, "8.4"}, {9.75, "9.75"}, {12.3456789, "12.34568"}};
  // The single nearest to 8.4 is about 8.3999996. Seven digits round it back to "8.4", while eight
  // would show the stray digits. In the same way 12.3456789 is cut to "12.34568".
  for (const auto& c : cases) EXPECT_EQ(SingleText(c.v), c.text) << c.v;
  // Holds only if the result is cleaned of the single's rounding error; a bare single widened to
  // double would be about 8.3999996 and compare unequal.
  EXPECT_EQ(AsSingle(8.4), 8.4);
}

TEST(ChartProps, TextChecks) {
  // An empty optional means the text may stay; otherwise it holds the replacement. A margin out of
  // range becomes "0" at either end, a thickness goes to the nearer end: "200000" gives "0", "100"
  // and "999", while "150" is too much for the chart thickness alone.
  const struct {
    const char* text;
    std::optional<std::string> margin, chart, print;
  } cases[] = {
      {"8", {}, {}, {}},
      {"", {}, "1", "1"},
      {"200000", "0", "100", "999"},
      {"100000", {}, "100", "999"},
      {"-5", "0", "1", "1"},
      {"150", {}, "100", {}},
      {"12abc", {}, {}, {}},
      {"0", {}, "1", "1"},
      {"1e999", "0", "100", "999"},  // beyond any number: out of range, not an overflow
      {"-1e999", "0", "1", "1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckMarginText(c.text), c.margin) << c.text;
    EXPECT_EQ(CheckThicknessText(c.text, kChartThicknessMax), c.chart) << c.text;
    EXPECT_EQ(CheckThicknessText(c.text, kPrintThicknessMax), c.print) << c.text;
  }
}

TEST(ChartProps, Spinners) {
  // At 0 a step down yields no new text, so the spinner cannot make the margin negative. Upwards
  // it has no ceiling of its own.
  EXPECT_EQ(SpinMargin("0", false), std::nullopt);
  EXPECT_EQ(SpinMargin("5", false), "4");
  EXPECT_EQ(SpinMargin("100000", true), "100001");  // the text check then makes it "0"
  // An empty text counts as 0, so one step up gives 1.
  EXPECT_EQ(SpinMargin("", true), "1");
  const struct {
    const char* text;
    bool up;
    int max;
    const char* result;
  } cases[] = {{"100", true, 100, "1"}, {"1", false, 100, "100"}, {"50", true, 100, "51"},
               {"50", false, 100, "49"}, {"999", true, 999, "1"}, {"1", false, 999, "999"}};
  // A thickness wraps at both ends where the margin stops: the maximum stepped up becomes 1, and 1
  // stepped down becomes the maximum passed in, 100 or 999.
  for (const auto& c : cases) EXPECT_EQ(SpinThickness(c.text, c.up, c.max), c.result) << c.text << c.up;
}

TEST(ChartProps, LoadAndApplyWriteTheirEntries) {
  PPV p = DefaultTextPPV();
  p[PPVColorHorizontalGrid] = Variant("255");  // differs from the vertical grid's colour
  // Beyond the margin's limit, so the load already turns it into the text "0" and the apply then
  // writes the number 0.
  p[PPVRightMargin] = Variant(250000);
  ChartState s;
  LoadChartState(p, 0x00FF00, s);
  EXPECT_EQ(s.showRadar, 1);  // "True"
  EXPECT_EQ(s.marginText, "0");
  // The colour passed to the load ends up on the right side only; leftBack holding another one
  // shows that the two are not mixed up.
  EXPECT_EQ(s.rightBack, 0x00FF00);
  EXPECT_EQ(s.leftBack, 16777215);
  PPV out;
  out.CopyFrom(p);
  ApplyChartState(s, out);
  // The state keeps one grid colour for both directions, taken from the vertical entry, so the 255
  // set above is overwritten with 14737632.
  EXPECT_EQ(out[PPVColorHorizontalGrid], Variant(14737632));
  EXPECT_EQ(out[PPVColorVerticalGrid], Variant(14737632));
  EXPECT_EQ(out[PPVShowRadar], Variant(1));
  EXPECT_EQ(out[PPVRightMargin], Variant(0));
  EXPECT_EQ(out[PPVChartThickness], Variant("1"));  // text, unchanged
  for (int i : {25, 26, 41, 42, 43, 44, 45, 46, 50, 58}) EXPECT_EQ(out[i], p[i]) << i;
  for (int i = 61; i <= 120; ++i) EXPECT_EQ(out[i], p[i]) << i;
  // Typed values come back exactly.
  const PPV typed = DefaultTypedPPV();
  ChartState t;
  LoadChartState(typed, 0xFFFFFF, t);
  PPV again;
  again.CopyFrom(typed);
  ApplyChartState(t, again);
  EXPECT_TRUE(ChangedEntries(typed, again).empty());
}

TEST(ChartProps, FormatOutsideTheButtonsFailsTheLoad) {
  // One rejected format on each side of the default 2.
  for (int bad : {0, 4}) {
    PPV p = DefaultTextPPV();
    p[PPVMainFormat] = Variant(bad);
    ChartState s;
    try {
      LoadChartState(p, 0, s);
      ADD_FAILURE() << bad;
    } catch (const VbError& e) {
      EXPECT_EQ(e.number(), 340);
    }
    // A format never ticked leaves entry 60 alone.
    PPV out;
    out.CopyFrom(p);
    // The state is used although its load threw, so a failed load must still leave something that
    // can be applied.
    ApplyChartState(s, out);
    EXPECT_EQ(out[PPVMainFormat], Variant(bad));
  }
}

TEST(ChartProps, DefaultKeysOfEveryTab) {
  ChartState s;
  LoadChartState(DefaultTextPPV(), 0, s);
  s.marginText = "12abc";
  s.dateFont.size = 8.25;
  const struct {
    int tab;
    std::vector<std::string> keys;
  } cases[] = {
      {0, {"ShowTitleBars", "ShowSplitters", "ShowRadar", "RightMargin", "PPVMainFormat"}},
      {1, {"GeneralBackColor", "GeneralBackImage", "GeneralBackShowImage", "PPVShowIWTitles", "PPVIWTitleColor",
           "PPVIWTitleFontName", "PPVIWTitleFontSize"}},
      {2, {"ShowDate", "DateForeColor", "DateBackColor", "DateFontName", "DateFontSize"}},
      {3, {"ShowVerticalGrid", "ShowHorizontalGrid", "ColorVerticalGrid", "ColorHorizontalGrid"}},
      {4, {"LeftScaleShow", "RightScaleShow", "LeftScaleForeColor", "RightScaleForeColor", "LeftScaleFontName",
           "RightScaleFontName", "LeftScaleFontSize", "RightScaleFontSize"}},
      {5, {"PPVUseThickLines", "PPVDoubleGreen", "PPVChartThickness", "PPVPrintThickness"}},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyNames(ChartDefaults(c.tab, s)), c.keys) << c.tab;
  const Keys general = ChartDefaults(0, s);
  EXPECT_EQ(general[2].second, "1");   // "True" ticked the box
  EXPECT_EQ(general[3].second, "12");  // the number of the margin text
  EXPECT_EQ(general[4].second, "2");
  EXPECT_EQ(ChartDefaults(2, s)[4].second, "8.25");
  // A failed load leaves no format ticked: that is never written as the default format.
  for (int none : {0, 4}) {
    // The rest of the copy is valid, so the fifth key can be missing only because of the format.
    ChartState failed = s;
    failed.mainFormat = none;
    EXPECT_EQ(KeyNames(ChartDefaults(0, failed)),
              (std::vector<std::string>{"ShowTitleBars", "ShowSplitters", "ShowRadar", "RightMargin"}));
  }
  const Keys grid = ChartDefaults(3, s);
  EXPECT_EQ(grid[2].second, grid[3].second);
  // Every key is one the chart reads back (keys match without regard to case).
  std::set<std::string> known;
  for (const auto& d : PropertyDefaults()) known.insert(LCase(d.key));
  // Counting up to kChartTabs brings a newly added tab under this check without a change here.
  for (int tab = 0; tab < kChartTabs; ++tab)
    for (const auto& [key, value] : ChartDefaults(tab, s)) EXPECT_TRUE(known.count(LCase(key))) << key;
}

TEST(ChartProps, SavedTab) {
  const struct {
    const char* stored;
    std::optional<int> tab;
  } cases[] = {{"4", 4}, {"2.6", 3}, {"7", std::nullopt}, {"-1", std::nullopt}, {"x", std::nullopt}, {"0", 0}};
  // "2.6" is rounded to 3. A number outside the tabs, such as 7 or -1, and a text that is no
  // number give no tab at all.
  for (const auto& c : cases) {
    MemorySettingsStore store;
    store.SaveSetting("CHTProperties", "Tab", c.stored);
    EXPECT_EQ(ChartTabSetting(store), c.tab) << c.stored;
  }
  MemorySettingsStore empty;
  // Nothing stored means the first tab, unlike a stored value that cannot be used, which gives
  // nullopt.
  EXPECT_EQ(ChartTabSetting(empty), 0);
}

TEST(NonDecimal, OptionsAndValues) {
  const struct {
    int32_t choice;
    std::optional<int> option;
  } cases[] = {{0, 0}, {2, 1}, {16, 4}, {64, 6}, {3, std::nullopt}, {-1, std::nullopt}};
  // Apart from 0, the option is the exponent of the power of two: 16 is 2^4 and gives option 4, 64
  // gives 6. 3 is no such power and matches none.
  for (const auto& c : cases) EXPECT_EQ(NonDecimalOptionFor(c.choice), c.option) << c.choice;
  // No ticked option reads as 0, just like option 0, so the two cannot be told apart afterwards.
  EXPECT_EQ(NonDecimalValueOf(std::nullopt), 0);
  EXPECT_EQ(NonDecimalValueOf(5), 32);
  EXPECT_EQ(NonDecimalValueOf(0), 0);
}

// Puts an in-memory store in place of the shared settings and keeps a copy of the dialog
// callbacks, so a test may replace those freely.
class CommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = SetSettings(std::make_unique<MemorySettingsStore>());
    saved = PropertyDialogs();
  }
  void TearDown() override {
    // The callbacks set by the tests hold references to locals of the test body, which are gone by
    // now; left installed, they would dangle for the next caller.
    PropertyDialogs() = saved;
    SetSettings(std::move(previous));
  }
  std::unique_ptr<SettingsStore> previous;
  PropertyDialogPort saved;
};

TEST_F(CommandTest, NonDecimalCommandStoresOnlyAChangedChoice) {
  FakeChart chart(DefaultTextPPV());
  chart.ppv[PPVNonDecimal] = Variant(16);
  // shown starts at a value that is no choice, so finding 16 in it proves that the callback ran.
  int32_t shown = -99, answer = 16;
  // Plays the dialog: it notes the choice the command placed in the global and leaves the user's
  // answer in the same place.
  PropertyDialogs().showNonDecimal = [&] {
    shown = Globals::NonDecimalChoice;
    Globals::NonDecimalChoice = answer;
  };
  // The answer is the 16 the chart already has, so neither the chart nor the settings may be
  // written.
  mnuNonDecimal_Click(chart);
  EXPECT_EQ(shown, 16);
  EXPECT_TRUE(chart.nonDecimalSet.empty());
  EXPECT_TRUE(Settings().GetAllSettings("NonDecimal").empty());
  // answer is captured by reference, so the callback installed above now returns 32.
  answer = 32;
  mnuNonDecimal_Click(chart);
  EXPECT_EQ(chart.nonDecimalSet, std::vector<int32_t>{32});
  EXPECT_EQ(Settings().GetSetting("NonDecimal", "Dow Jones Industrials"), "32");
}

TEST_F(CommandTest, IndicatorCommandsChooseTheirTabs) {
  FakeChart chart(DefaultTextPPV());
  std::vector<std::optional<int>> tabs;
  PropertyDialogs().showIndicatorProperties = [&](ActiveChart&, std::optional<int> tab) { tabs.push_back(tab); };
  MnuZQIndicators_Click(chart);  // nothing saved: "&General"
  Settings().SaveSetting("Indicators", "Tab", "10");
  MnuZQIndicators_Click(chart);
  // This command passes no tab although 10 is stored, which leaves the choice to the dialog.
  MnuPUZQProperties_Click(chart);
  EXPECT_EQ(tabs, (std::vector<std::optional<int>>{7, 10, std::nullopt}));
}

}  // namespace
}  // namespace vantaro
