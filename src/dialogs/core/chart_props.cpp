/*
 * Holds the chart dialog's logic without any controls: reading the property vector into a
 * ChartState, checking and stepping the typed numbers, writing the state back, and listing the
 * settings saved as defaults. LoadChartState and ApplyChartState are counterparts, so an entry
 * added to one normally needs its place in the other and in ChartDefaults. The number fields stay
 * texts in the state and are interpreted by TextNumber wherever a value is needed.
 */
#include "dialogs/core/chart_props.h"

#include <cmath>

#include "common/vb.h"
#include "common/vb_error.h"
#include "dialogs/core/indicator_props.h"

namespace vantaro {

// The position in the list must equal the tab number, because the dialog finds a tab's default
// button by index.
const std::vector<ChartTab>& ChartTabs() {
  static const std::vector<ChartTab> t = {
      {0, "&General", "Command7"}, {1, "&Background", "Command14"}, {2, "&Date", "Command2"},
      {3, "G&rid", "Command4"},    {4, "&Y-Axis", "Command12"},     {5, "Lines", "Command16"},
  };
  return t;
}

double TextNumber(const std::string& text) {
  try {
    return Val(text);
  } catch (const VbError& e) {
    if (e.number() != kErrOverflow) throw;
    // A number beyond any range ("1e999") is out of range, on the side of its sign.
    const size_t first = text.find_first_not_of(" \t\r\n");
    // An infinity keeps the range checks working without a special case: "-1e999" counts as below
    // the minimum and "1e999" as above the maximum. Errors other than overflow are passed on.
    return first != std::string::npos && text[first] == '-' ? -HUGE_VAL : HUGE_VAL;
  }
}

std::optional<std::string> CheckMarginText(const std::string& text) {
  const double n = TextNumber(text);
  // Both ends fall back to 0, not to the nearer limit: "100001" becomes "0" just as "-3" does. An
  // empty result means that the text may stay as typed.
  if (n < 0 || n > 100000) return std::string("0");
  return std::nullopt;
}

std::optional<std::string> CheckThicknessText(const std::string& text, int maximum) {
  // Below the minimum the text becomes "1", which is never above a maximum of 1 or more.
  if (TextNumber(text) < 1) return std::optional<std::string>(std::in_place, 1, '1');
  // Only the upper end takes the limit: with a maximum of 5, "9" becomes "5" and "0" has already
  // become "1" above.
  if (TextNumber(text) > maximum) return std::to_string(maximum);
  return std::nullopt;
}

// Going up has no limit here; the dialog's margin box runs CheckMarginText on the new text, so a
// step up from 100000 ends at "0". Going down from 0 returns nothing and leaves the text alone.
std::optional<std::string> SpinMargin(const std::string& text, bool up) {
  const double n = TextNumber(text);
  if (up) return FormatNumber(n + 1);
  if (n > 0) return FormatNumber(n - 1);
  return std::nullopt;
}

// Wraps round at both ends: with a maximum of 5, up from 5 gives "1" and down from 1 gives "5".
std::string SpinThickness(const std::string& text, bool up, int maximum) {
  const double n = TextNumber(text);
  if (up) return n < maximum ? FormatNumber(n + 1) : std::string("1");
  return n > 1 ? FormatNumber(n - 1) : std::to_string(maximum);
}

namespace {
int Check(const Variant& v) { return CheckValueOf(v); }
int32_t Colour(const Variant& v) { return CLng(v.Number()); }
FontValue FontOf(const Variant& name, const Variant& size) { return {name.Text(), AsSingle(size.Number())}; }
// Gives the replacement if a check returned one, otherwise the text unchanged.
std::string Passed(std::string text, const std::optional<std::string>& replaced) {
  return replaced ? *replaced : text;
}
}  // namespace

// Writes straight into `s` and not into a local copy, so the fields read before an error survive
// it. The dialog relies on this to show a partial load, which makes the order of the groups
// matter.
void LoadChartState(const PPV& ppv, uint32_t pricePaneBack, ChartState& s) {
  // General
  s.showTitleBars = Check(ppv[PPVShowTitleBars]);
  s.showSplitters = Check(ppv[PPVShowSplitters]);
  s.showRadar = ppv[PPVShowRadar].IsSet() ? 1 : 0;
  s.marginText = ppv[PPVRightMargin].Text();
  s.marginText = Passed(s.marginText, CheckMarginText(s.marginText));
  const int16_t format = CInt(ppv[PPVMainFormat].Number());
  // Raised before the assignment, so s.mainFormat keeps its earlier value, and the groups below
  // are not read.
  if (format < 1 || format > 3) RaiseError(340, "Control array element '" + std::to_string(format) + "' doesn't exist");
  s.mainFormat = format;
  // Date
  s.showDate = Check(ppv[PPVShowDate]);
  s.dateFore = Colour(ppv[PPVDateForeColor]);
  s.dateBack = Colour(ppv[PPVDateBackColor]);
  s.dateFont = FontOf(ppv[PPVDateFontName], ppv[PPVDateFontSize]);
  // Grid: one colour, loaded from the vertical grid's entry
  s.showVGrid = Check(ppv[PPVShowVerticalGrid]);
  s.showHGrid = Check(ppv[PPVShowHorizontalGrid]);
  s.gridColour = Colour(ppv[PPVColorVerticalGrid]);
  s.gridBack = Colour(ppv[PPVGeneralBackColor]);
  // Y-Axis
  s.showLeft = Check(ppv[PPVLeftScaleShow]);
  s.showRight = Check(ppv[PPVRightScaleShow]);
  s.leftBack = Colour(ppv[PPVGeneralBackColor]);
  // The right scale's sample takes the price pane's actual colour, while the left one and the grid
  // take the general back colour from the vector.
  s.rightBack = static_cast<int32_t>(pricePaneBack);
  s.leftFore = Colour(ppv[PPVLeftScaleForeColor]);
  s.rightFore = Colour(ppv[PPVRightScaleForeColor]);
  s.leftFont = FontOf(ppv[PPVLeftScaleFontName], ppv[PPVLeftScaleFontSize]);
  s.rightFont = FontOf(ppv[PPVRightScaleFontName], ppv[PPVRightScaleFontSize]);
  // Background
  s.backColour = Colour(ppv[PPVGeneralBackColor]);
  s.titleColour = Colour(ppv[PPVIWTitleColor]);
  s.showImage = Check(ppv[PPVGeneralBackShowImage]);
  s.imagePath = ppv[PPVGeneralBackImage].Text();
  s.showTitles = Check(ppv[PPVShowIWTitles]);
  s.titleFont = FontOf(ppv[PPVIWTitleFontName], ppv[PPVIWTitleFontSize]);
  // Lines
  s.thickLines = Check(ppv[PPVUseThickLines]);
  s.doubleGreen = Check(ppv[PPVDoubleGreen]);
  s.chartThickness = ppv[PPVChartThickness].Text();
  s.chartThickness = Passed(s.chartThickness, CheckThicknessText(s.chartThickness, kChartThicknessMax));
  s.printThickness = ppv[PPVPrintThickness].Text();
  s.printThickness = Passed(s.printThickness, CheckThicknessText(s.printThickness, kPrintThicknessMax));
}

// After this the samples show the back colour chosen in the dialog, in place of the colours read
// at loading. ApplyChartState stores none of these three copies.
void RefreshBackgroundCopies(ChartState& s) { s.leftBack = s.rightBack = s.gridBack = s.backColour; }

// Changes only the entries the dialog edits; the others keep what the vector held. Margin text is
// stored as a number, the two thicknesses as texts.
void ApplyChartState(const ChartState& s, PPV& ppv) {
  auto num = [&](int e, double v) { ppv[e] = Variant(v); };
  auto font = [&](int nameEntry, int sizeEntry, const FontValue& f) {
    ppv[nameEntry] = Variant(f.name);
    ppv[sizeEntry] = Variant(AsSingle(f.size));
  };
  num(PPVShowTitleBars, s.showTitleBars);
  num(PPVShowSplitters, s.showSplitters);
  num(PPVShowRadar, s.showRadar);
  num(PPVRightMargin, TextNumber(s.marginText));
  // Without a ticked format the vector keeps its own value, so 0 is never stored.
  if (s.mainFormat >= 1 && s.mainFormat <= 3) num(PPVMainFormat, s.mainFormat);
  num(PPVShowDate, s.showDate);
  num(PPVDateForeColor, s.dateFore);
  num(PPVDateBackColor, s.dateBack);
  ppv[PPVDateFontName] = Variant(s.dateFont.name);
  ppv[PPVDateFontSize] = Variant(AsSingle(s.dateFont.size));
  num(PPVShowVerticalGrid, s.showVGrid);
  num(PPVShowHorizontalGrid, s.showHGrid);
  num(PPVColorVerticalGrid, s.gridColour);
  // The dialog has a single grid colour, so a horizontal colour that differed from the vertical
  // one is replaced by it here.
  num(PPVColorHorizontalGrid, s.gridColour);
  num(PPVLeftScaleShow, s.showLeft);
  num(PPVRightScaleShow, s.showRight);
  num(PPVLeftScaleForeColor, s.leftFore);
  num(PPVRightScaleForeColor, s.rightFore);
  ppv[PPVLeftScaleFontName] = Variant(s.leftFont.name);
  ppv[PPVRightScaleFontName] = Variant(s.rightFont.name);
  ppv[PPVLeftScaleFontSize] = Variant(AsSingle(s.leftFont.size));
  ppv[PPVRightScaleFontSize] = Variant(AsSingle(s.rightFont.size));
  num(PPVGeneralBackColor, s.backColour);
  ppv[PPVGeneralBackImage] = Variant(s.imagePath);
  num(PPVGeneralBackShowImage, s.showImage);
  num(PPVShowIWTitles, s.showTitles);
  num(PPVIWTitleColor, s.titleColour);
  font(PPVIWTitleFontName, PPVIWTitleFontSize, s.titleFont);
  num(PPVUseThickLines, s.thickLines);
  num(PPVDoubleGreen, s.doubleGreen);
  ppv[PPVChartThickness] = Variant(s.chartThickness);
  ppv[PPVPrintThickness] = Variant(s.printThickness);
}

// Returns key and value pairs for one tab only, so saving one tab's defaults leaves the other
// tabs' keys alone. The keys are stored names, some with the PPV prefix and some without; changing
// one would separate it from values already saved.
std::vector<std::pair<std::string, std::string>> ChartDefaults(int tab, const ChartState& s) {
  std::vector<std::pair<std::string, std::string>> out;
  auto add = [&](const char* key, const std::string& v) { out.emplace_back(key, v); };
  auto n = [](long long v) { return std::to_string(v); };
  switch (tab) {
    case 0:
      add("ShowTitleBars", n(s.showTitleBars));
      add("ShowSplitters", n(s.showSplitters));
      add("ShowRadar", n(s.showRadar));
      // Converting to a number and back stores a plain number and not the text exactly as typed.
      add("RightMargin", FormatNumber(TextNumber(s.marginText)));
      // No format button is ticked only after a failed load: no default is made of that.
      if (s.mainFormat >= 1 && s.mainFormat <= 3) add("PPVMainFormat", n(s.mainFormat));
      break;
    case 1:
      add("GeneralBackColor", n(s.backColour));
      add("GeneralBackImage", s.imagePath);
      add("GeneralBackShowImage", n(s.showImage));
      add("PPVShowIWTitles", n(s.showTitles));
      add("PPVIWTitleColor", n(s.titleColour));
      add("PPVIWTitleFontName", s.titleFont.name);
      add("PPVIWTitleFontSize", SingleText(s.titleFont.size));
      break;
    case 2:
      add("ShowDate", n(s.showDate));
      add("DateForeColor", n(s.dateFore));
      add("DateBackColor", n(s.dateBack));
      add("DateFontName", s.dateFont.name);
      add("DateFontSize", SingleText(s.dateFont.size));
      break;
    case 3:
      add("ShowVerticalGrid", n(s.showVGrid));
      add("ShowHorizontalGrid", n(s.showHGrid));
      add("ColorVerticalGrid", n(s.gridColour));
      add("ColorHorizontalGrid", n(s.gridColour));
      break;
    case 4:
      add("LeftScaleShow", n(s.showLeft));
      add("RightScaleShow", n(s.showRight));
      add("LeftScaleForeColor", n(s.leftFore));
      add("RightScaleForeColor", n(s.rightFore));
      add("LeftScaleFontName", s.leftFont.name);
      add("RightScaleFontName", s.rightFont.name);
      add("LeftScaleFontSize", SingleText(s.leftFont.size));
      add("RightScaleFontSize", SingleText(s.rightFont.size));
      break;
    case 5:
      add("PPVUseThickLines", n(s.thickLines));
      add("PPVDoubleGreen", n(s.doubleGreen));
      add("PPVChartThickness", s.chartThickness);
      add("PPVPrintThickness", s.printThickness);
      break;
    // An unknown tab raises an error, so it cannot pass for a tab with nothing to save.
    default: RaiseError(kErrInvalidCall);
  }
  return out;
}

std::optional<int> ChartTabSetting(const SettingsStore& store) {
  const std::string t = store.GetSetting(kChartPropertiesSection, "Tab", "0");
  if (!IsNumeric(t)) return std::nullopt;
  // Rounds half to even before the range test: with six tabs "4.5" gives 4, while "5.5" gives 6
  // and is refused. The dialog then stays on the tab it already shows.
  const double v = RoundHalfEven(CDbl(t));
  if (v < 0 || v >= kChartTabs) return std::nullopt;
  return static_cast<int>(v);
}

}  // namespace vantaro
