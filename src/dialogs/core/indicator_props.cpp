/*
 * Moves the indicator settings between three places: the entry vector PPV, the IndicatorState the
 * dialog edits, and the settings store. LoadIndicatorState fills the state's two maps, keyed by
 * entry number; ApplyIndicatorState copies them back, and IndicatorDefaults turns one tab's share
 * into key and text pairs for WriteDefaults to save. Both readers look values up with at(), so a
 * complete load has to come first: an absent entry throws std::out_of_range. Many calls pass a
 * first and last entry, so they depend on the related PPVZQ constants staying consecutive.
 */
#include "dialogs/core/indicator_props.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/vb.h"
#include "common/vb_error.h"

namespace vantaro {

using P = IndicatorPreview;

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. Each row's position equals its tab number, which has to stay true if code indexes the
// table by tab.
const std::vector<IndicatorTab>& IndicatorTabs() {
  static const std::vector<IndicatorTab> t = {
      {0, "&Calls", "Command7", P::Calls, true},        {1, "&Alligator", "Command19", P::Alligator, true},
      {2, "&Fractal", "Command2", P::Fractals, true},   {3, "&BL", "Command4", P::BL, false},
      {4, "A&O", "Command12", P::AO, true},             {5, "A&C", "Command8", P::AC, true},
      {6, "&Elliott", "Command16", P::EO, true},        {7, "&General", "Command35", P::None, false},
      {8, "&Price Bars", "Command27", P::OHLC, true},   {9, "&Volume", "Command33", P::Vol, false},
      {10, "&Hits", "Command36", P::Hits, true},
  };
  return t;
}

// Rows of one tab can have different previews: tab 10 holds the four P::Hits colours and the
// hidden P::PL colour. Choose the picture to redraw from the row, not from its tab.
const std::vector<IndicatorColourButton>& IndicatorColourButtons() {
  static const std::vector<IndicatorColourButton> b = {
      {"Command6", "Long...", PPVZQCallsLongColor, "CallsLongColor", 0, P::Calls, true, false},
      {"Command24", "MOM...", PPVZQCallsMOMColor, "CallsMOMColor", 0, P::Calls, true, false},
      {"Command25", "Short...", PPVZQCallsShortColor, "CallsShortColor", 0, P::Calls, true, false},
      {"Command31", "Disabled...", PPVZQCallsDisabledColor, "CallsDisabledColor", 0, P::Calls, true, false},
      {"Command21", "Upper Increasing...", PPVZQAligUI, "AligUI", 1, P::Alligator, false, false},
      {"Command20", "Upper Decreasing...", PPVZQAligUD, "AligUD", 1, P::Alligator, false, false},
      {"Command22", "Lower Increasing...", PPVZQAligLI, "AligLI", 1, P::Alligator, false, false},
      {"Command23", "Lower Decreasing...", PPVZQAligLD, "AligLD", 1, P::Alligator, false, false},
      {"Command1", "Upper...", PPVZQFractUPColor, "FractUPColor", 2, P::Fractals, false, false},
      {"Command3", "Lower...", PPVZQFractDNColor, "FractDNColor", 2, P::Fractals, false, false},
      {"Command5", "Short BL Color...", PPVZQBLShortColor, "BLShortColor", 3, P::BL, false, false},
      {"Command13", "Medium BL Color...", PPVZQBLMediumColor, "BLMediumColor", 3, P::BL, false, false},
      {"Command14", "Long BL Color...", PPVZQBLLongColor, "BLLongColor", 3, P::BL, false, false},
      {"Command9", "Up...", PPVZQAOIncColor, "AOIncColor", 4, P::AO, false, false},
      {"Command11", "Down...", PPVZQAODecColor, "AODecColor", 4, P::AO, false, false},
      {"Command15", "Up...", PPVZQACIncColor, "ACIncColor", 5, P::AC, false, false},
      {"Command10", "Down...", PPVZQACDecColor, "ACDecColor", 5, P::AC, false, false},
      {"Command18", "Wave 1-3...", PPVZQEOBeforeColor, "EOBeforeColor", 6, P::EO, false, false},
      {"Command17", "Beyond Wave 3...", PPVZQEOAfterColor, "EOAfterColor", 6, P::EO, false, false},
      {"Command29", "Bullish...", PPVZQOHLCBullish, "OHLCBullish", 8, P::OHLC, false, false},
      {"Command28", "Neutral...", PPVZQOHLCNeutral, "OHLCNeutral", 8, P::OHLC, false, false},
      {"Command30", "Bearish...", PPVZQOHLCBearish, "OHLCBearish", 8, P::OHLC, false, false},
      {"Command32", "Squat...", PPVZQOHLCSquatColor, "OHLCSquatColor", 8, P::OHLC, false, false},
      {"Command34", "Define Color...", PPVZQVolColor, "VolColor", 9, P::Vol, false, false},
      {"Command40", "Long Entry...", PPVZQHitsLEntryCol, "HitsLEntryCol", 10, P::Hits, false, false},
      {"Command38", "Long Exit...", PPVZQHitsLExitCol, "HitsLExitCol", 10, P::Hits, false, false},
      {"Command37", "Short Entry...", PPVZQHitsSEntryCol, "HitsSEntryCol", 10, P::Hits, false, false},
      {"Command39", "Short Exit...", PPVZQHitsSExitCol, "HitsSExitCol", 10, P::Hits, false, false},
      {"Command45", "Define Color...", PPVZQPLColor, "PLColor", 10, P::PL, false, true},
  };
  return b;
}

// The squat row of tab 8 stands before the rows of tab 7, so a search by tab has to look at every
// row and not stop at the first larger number. A doubled ampersand in a caption shows as one.
const std::vector<IndicatorCheck>& IndicatorChecks() {
  static const std::vector<IndicatorCheck> c = {
      {"ZQSC", "Show Calls", PPVZQCallsShow, 0},
      {"ZQShowFractal", "Show", PPVZQFractShow, 2},
      {"ZQShortBLShow", "Show Short BL", PPVZQBLShortShow, 3},
      {"ZQMediumBLShow", "Show Medium BL", PPVZQBLMediumShow, 3},
      {"ZQLongBLShow", "Show Long BL", PPVZQBLLongShow, 3},
      {"CHKShowSquat", "Show Squats", PPVZQOHLCSquatEnabled, 8},
      {"ChkShortsInc", "Short Entry && Exit Signals", PPVZQShortsInc, 7},
      {"chkFInc", "Fractal", PPVZQFInc, 7},
      {"ChkBLInc", "Balance Line", PPVZQBLInc, 7},
      {"ChkAOInc", "AO", PPVZQAOInc, 7},
      {"chkACInc", "AC", PPVZQACInc, 7},
      {"chkZInc", "Zone", PPVZQZInc, 7},
      {"ChkPLVCautiousExitInc", "Five Consecutive Bars of the Same Color Exits", PPVZQPLVCautiousExitInc, 7},
      {"ChkPLCautiousExitInc", "Opposite Direction Exits", PPVZQPLCautiousExitInc, 7},
      {"ChkPLRConfidentExitInc", "Green Line Exits", PPVZQPLRConfidentExitInc, 7},
      {"ChkHitsShow", "Show Hits", PPVZQHitsShow, 10},
  };
  return c;
}

// The conversion runs before the range test, so a text that is no number raises its own error, not
// kErrInvalidProperty. The value 2, a greyed check box, passes along with 0 and 1.
int CheckValueOf(const Variant& v) {
  const int16_t n = CInt(v.Number());
  if (n < 0 || n > 2) RaiseError(kErrInvalidProperty);
  return n;
}

namespace {
int32_t ColourOf(const Variant& v) { return CLng(v.Number()); }

// Both ends are included, so passing the same entry twice loads that one colour. An error partway
// leaves the colours already stored in the map.
void LoadColours(const PPV& ppv, IndicatorState& s, int first, int last) {
  for (int e = first; e <= last; ++e) s.colours[e] = ColourOf(ppv[e]);
}
void LoadCheck(const PPV& ppv, IndicatorState& s, int e) { s.checks[e] = CheckValueOf(ppv[e]); }
}  // namespace

// Rounds to float, then reads the seven-digit text back as a double. This drops the tail that
// widening adds: 0.1 as a float widens to about 0.10000000149, but comes back as 0.1. Infinities
// and NaN skip the text step.
double AsSingle(double v) {
  if (!std::isfinite(v)) return v;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(static_cast<float>(v)));
  return std::strtod(buf, nullptr);
}

// %.7g drops trailing zeros, so 12 gives "12", and it changes to an exponent from ten million up:
// 12345678 gives "1.234568e+07".
std::string SingleText(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(static_cast<float>(v)));
  return buf;
}

// Every value goes straight into the state with no rollback, so the order of the calls decides
// which bad entry raises first and how much of the state is new by then.
void LoadIndicatorState(const PPV& ppv, IndicatorState& s, const std::function<bool(const std::string&)>& fontAccepted,
                        const std::string& pictureFont) {
  // Step 5: the calls tab; a refused font name keeps the picture's font.
  LoadCheck(ppv, s, PPVZQCallsShow);
  LoadColours(ppv, s, PPVZQCallsLongColor, PPVZQCallsDisabledColor);
  const std::string name = ppv[PPVZQCallsFontName].Text();
  // An empty fontAccepted means that any name is taken; testing it first also avoids calling an
  // empty std::function, which would throw. The flag lets the caller tell a kept picture font from
  // a stored name.
  s.fontNameRefused = fontAccepted && !fontAccepted(name);
  s.fontName = s.fontNameRefused ? pictureFont : name;
  s.fontSize = AsSingle(ppv[PPVZQCallsFontSize].Number());
  LoadColours(ppv, s, PPVZQAligUI, PPVZQAligLD);
  LoadCheck(ppv, s, PPVZQFractShow);
  LoadColours(ppv, s, PPVZQFractUPColor, PPVZQFractDNColor);
  // The boxes load from long to short, the reverse of Apply. This matters when more than one of
  // them is bad, as the first one read raises.
  LoadCheck(ppv, s, PPVZQBLLongShow);
  LoadCheck(ppv, s, PPVZQBLMediumShow);
  LoadCheck(ppv, s, PPVZQBLShortShow);
  LoadColours(ppv, s, PPVZQBLShortColor, PPVZQBLLongColor);
  // One run covers both AO colours and both AC colours.
  LoadColours(ppv, s, PPVZQAOIncColor, PPVZQACDecColor);
  LoadColours(ppv, s, PPVZQEOBeforeColor, PPVZQEOAfterColor);
  LoadColours(ppv, s, PPVZQOHLCBullish, PPVZQOHLCSquatColor);
  // Read as a 32-bit number first, so the switch is set even if the box check below fails: a
  // stored 5 leaves squatEnabled at 5 when CheckValueOf raises.
  s.squatEnabled = ColourOf(ppv[PPVZQOHLCSquatEnabled]);
  // The box takes the same entry (its click copies the box back into the switch).
  s.checks[PPVZQOHLCSquatEnabled] = CheckValueOf(ppv[PPVZQOHLCSquatEnabled]);
  // Makes switch and box equal again. Apply and the tab 8 defaults read the switch, not the box.
  s.squatEnabled = s.checks[PPVZQOHLCSquatEnabled];
  LoadColours(ppv, s, PPVZQVolColor, PPVZQVolColor);
  for (int e = PPVZQShortsInc; e <= PPVZQPLRConfidentExitInc; ++e) LoadCheck(ppv, s, e);
  LoadColours(ppv, s, PPVZQPLColor, PPVZQPLColor);
  LoadCheck(ppv, s, PPVZQHitsShow);
  LoadColours(ppv, s, PPVZQHitsLEntryCol, PPVZQHitsSExitCol);
}

// Values are written one by one, so if at() throws for an absent entry, the ones before it have
// already changed in the vector.
void ApplyIndicatorState(const IndicatorState& s, PPV& ppv) {
  auto check = [&](int e) { ppv[e] = Variant(s.checks.at(e)); };
  auto colours = [&](int first, int last) {
    for (int e = first; e <= last; ++e) ppv[e] = Variant(s.colours.at(e));
  };
  check(PPVZQCallsShow);
  colours(PPVZQCallsLongColor, PPVZQCallsDisabledColor);
  // After a refused name this is the picture's font, so Apply replaces the stored name with it.
  ppv[PPVZQCallsFontName] = Variant(s.fontName);
  // Rounded again because the size may have been edited since the load.
  ppv[PPVZQCallsFontSize] = Variant(AsSingle(s.fontSize));
  colours(PPVZQAligUI, PPVZQAligLD);
  check(PPVZQFractShow);
  colours(PPVZQFractUPColor, PPVZQFractDNColor);
  check(PPVZQBLShortShow);
  check(PPVZQBLMediumShow);
  check(PPVZQBLLongShow);
  colours(PPVZQBLShortColor, PPVZQBLLongColor);
  // A single run from entry 85 to 94 takes in the AO, AC, EO and price bar colours, which the load
  // reads in three runs.
  colours(PPVZQAOIncColor, PPVZQOHLCSquatColor);
  // Taken from the switch, so a click that changed just the box in the checks map would not reach
  // this entry.
  ppv[PPVZQOHLCSquatEnabled] = Variant(s.squatEnabled);
  colours(PPVZQVolColor, PPVZQVolColor);
  for (int e = PPVZQShortsInc; e <= PPVZQPLRConfidentExitInc; ++e) check(e);
  colours(PPVZQPLColor, PPVZQPLColor);
  check(PPVZQHitsShow);
  colours(PPVZQHitsLEntryCol, PPVZQHitsSExitCol);
}

// Builds the pairs without touching the store, so an error here leaves the saved defaults as they
// were. The keys come from PPVName; tab 2, for example, gives three pairs: the show flag, then the
// upper and lower colours.
std::vector<std::pair<std::string, std::string>> IndicatorDefaults(int tab, const IndicatorState& s) {
  std::vector<std::pair<std::string, std::string>> out;
  auto check = [&](int e) { out.emplace_back(PPVName(e), std::to_string(s.checks.at(e))); };
  auto colour = [&](int e) { out.emplace_back(PPVName(e), std::to_string(s.colours.at(e))); };
  auto colours = [&](int first, int last) {
    for (int e = first; e <= last; ++e) colour(e);
  };
  switch (tab) {
    case 0:
      check(PPVZQCallsShow);
      colours(PPVZQCallsLongColor, PPVZQCallsDisabledColor);
      out.emplace_back(PPVName(PPVZQCallsFontName), s.fontName);
      // SingleText keeps the size short: 8.25 is saved as "8.25", where std::to_string would give
      // "8.250000".
      out.emplace_back(PPVName(PPVZQCallsFontSize), SingleText(s.fontSize));
      break;
    case 1: colours(PPVZQAligUI, PPVZQAligLD); break;
    case 2:
      check(PPVZQFractShow);
      colours(PPVZQFractUPColor, PPVZQFractDNColor);
      break;
    case 3:
      check(PPVZQBLShortShow);
      check(PPVZQBLMediumShow);
      check(PPVZQBLLongShow);
      colours(PPVZQBLShortColor, PPVZQBLLongColor);
      break;
    case 4: colours(PPVZQAOIncColor, PPVZQAODecColor); break;
    case 5: colours(PPVZQACIncColor, PPVZQACDecColor); break;
    case 6: colours(PPVZQEOBeforeColor, PPVZQEOAfterColor); break;
    case 7:
      for (int e = PPVZQShortsInc; e <= PPVZQPLRConfidentExitInc; ++e) check(e);
      break;
    case 8:
      colours(PPVZQOHLCBullish, PPVZQOHLCSquatColor);
      out.emplace_back(PPVName(PPVZQOHLCSquatEnabled), std::to_string(s.squatEnabled));
      break;
    case 9: colour(PPVZQVolColor); break;
    case 10:
      check(PPVZQHitsShow);
      colours(PPVZQHitsLEntryCol, PPVZQHitsSExitCol);
      break;
    // The profit-line colour has its own case, so saving the defaults of tab 10 leaves it out
    // although its button belongs to that tab.
    case kProfitLineGroup: colour(PPVZQPLColor); break;
    default: RaiseError(kErrInvalidCall);
  }
  return out;
}

// Pairs are saved in list order, one call each; if a call throws, the earlier ones have already
// been made.
void WriteDefaults(SettingsStore& store, const char* section,
                   const std::vector<std::pair<std::string, std::string>>& keys) {
  for (const auto& [k, v] : keys) store.SaveSetting(section, k, v);
}

}  // namespace vantaro
