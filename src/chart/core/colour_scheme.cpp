#include "chart/core/colour_scheme.h"

#include <algorithm>
#include <tuple>

#include "common/vb.h"

namespace vantaro::colourscheme {

const std::array<SchemeEntry, 32> kSchemeEntries{{
    {"PPV(PPVLeftScaleForeColor),", PPVLeftScaleForeColor},
    {"PPV(PPVRightScaleForeColor),", PPVRightScaleForeColor},
    {"PPV(PPVDateForeColor),", PPVDateForeColor},
    {"PPV(PPVDateBackColor),", PPVDateBackColor},
    {"PPV(PPVColorVerticalGrid),", PPVColorVerticalGrid},
    {"PPV(PPVColorHorizontalGrid),", PPVColorHorizontalGrid},
    {"PPV(PPVGeneralBackColor),", PPVGeneralBackColor},
    {"PPV(PPVIWTitleColor),", PPVIWTitleColor},
    {"PPV(PPVZQCallsLongColor),", PPVZQCallsLongColor},
    {"PPV(PPVZQCallsMOMColor),", PPVZQCallsMOMColor},
    {"PPV(PPVZQCallsShortColor),", PPVZQCallsShortColor},
    {"PPV(PPVZQCallsDisabledColor),", PPVZQCallsDisabledColor},
    {"PPV(PPVZQFractUPColor),", PPVZQFractUPColor},
    {"PPV(PPVZQFractDNColor),", PPVZQFractDNColor},
    {"PPV(PPVZQBLShortColor),", PPVZQBLShortColor},
    {"PPV(PPVZQBLMediumColor),", PPVZQBLMediumColor},
    {"PPV(PPVZQBLLongColor),", PPVZQBLLongColor},
    {"PPV(PPVZQAOIncColor),", PPVZQAOIncColor},
    {"PPV(PPVZQAODecColor),", PPVZQAODecColor},
    {"PPV(PPVZQACIncColor),", PPVZQACIncColor},
    {"PPV(PPVZQACDecColor),", PPVZQACDecColor},
    {"PPV(PPVZQEOBeforeColor),", PPVZQEOBeforeColor},
    {"PPV(PPVZQEOAfterColor),", PPVZQEOAfterColor},
    {"PPV(PPVZQOHLCBullish),", PPVZQOHLCBullish},
    {"PPV(PPVZQOHLCNeutral),", PPVZQOHLCNeutral},
    {"PPV(PPVZQOHLCBearish),", PPVZQOHLCBearish},
    {"PPV(PPVZQOHLCSquatColor),", PPVZQOHLCSquatColor},
    {"PPV(PPVZQVolColor),", PPVZQVolColor},
    {"PPV(PPVZQHitsLEntryCol),", PPVZQHitsLEntryCol},
    {"PPV(PPVZQHitsLExitCol),", PPVZQHitsLExitCol},
    {"PPV(PPVZQHitsSEntryCol),", PPVZQHitsSEntryCol},
    {"PPV(PPVZQHitsSExitCol),", PPVZQHitsSExitCol},
}};

std::string SchemeText(const std::string& title, const PPV& ppv) {
  std::string text = title + "\r\n";
  for (const SchemeEntry& e : kSchemeEntries) text += std::string(e.literal) + ppv[e.index].Text() + "\r\n";
  return text;
}

namespace {
// The comma-separated fields of the whole text.
std::vector<std::string> Fields(const std::string& text) {
  std::vector<std::string> out;
  std::string field;
  bool open = false;
  const auto end = [&] {
    out.push_back(LTrim(field));
    field.clear();
    open = false;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == ',') {
      end();
    } else if (ch == '\r' || ch == '\n') {
      if (open) end();
      if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      // A comma just before the line end closed its field already.
    } else {
      field += ch;
      open = true;
    }
    if (ch == ',') open = false;
  }
  if (open) end();
  return out;
}
}  // namespace

bool ReadScheme(const std::string& text, PPV& ppv) {
  const std::vector<std::string> f = Fields(text);
  if (f.size() < 1 + 2 * kSchemeEntries.size()) return false;
  // Every value is read before any entry changes: a value out of range leaves the chart as it was.
  std::array<double, std::tuple_size_v<decltype(kSchemeEntries)>> values{};
  try {
    for (size_t k = 0; k < kSchemeEntries.size(); ++k) values[k] = Val(f[2 + 2 * k]);
  } catch (...) {
    return false;
  }
  for (size_t k = 0; k < kSchemeEntries.size(); ++k) ppv[kSchemeEntries[k].index] = values[k];
  return true;
}

void RecolourBars(const PPV& ppv, const std::vector<float>& AO, const std::vector<float>& AC,
                  const PriceSeries& bars, std::vector<int32_t>& barColor) {
  const int32_t n = bars.BarCount();
  if (barColor.size() < static_cast<size_t>(n) + 1) barColor.resize(static_cast<size_t>(n) + 1, 0);
  const auto colour = [&](int index) { return static_cast<int32_t>(ppv[index].ValOf()); };
  const int32_t bull = colour(PPVZQOHLCBullish), neutral = colour(PPVZQOHLCNeutral), bear = colour(PPVZQOHLCBearish);
  const auto val = [](const std::vector<float>& v, int32_t i) {
    return static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)] : 0.0f;
  };
  for (int32_t i = 1; i <= std::min(n, 38); ++i) barColor[static_cast<size_t>(i)] = neutral;
  for (int32_t i = 39; i <= n; ++i) {
    const float ac = val(AC, i), ac1 = val(AC, i - 1), ao = val(AO, i), ao1 = val(AO, i - 1);
    int32_t c = bear;
    if (ac > ac1 && ao > ao1) c = bull;
    else if (ac >= ac1 || ao >= ao1) c = neutral;
    barColor[static_cast<size_t>(i)] = c;
  }
  if (ppv[PPVZQOHLCSquatEnabled].ValOf() != 1) return;
  const int32_t squat = colour(PPVZQOHLCSquatColor);
  for (int32_t i = 2; i <= n; ++i) {
    const auto at = static_cast<size_t>(i), pre = at - 1;
    if (!(bars.V[at] > bars.V[pre]) || bars.V[at] == 0 || bars.V[pre] == 0) continue;
    const double before = (static_cast<double>(bars.H[pre]) - bars.L[pre]) / bars.V[pre];
    const double now = (static_cast<double>(bars.H[at]) - bars.L[at]) / bars.V[at];
    if (before > now) barColor[at] = squat;
  }
}

}  // namespace vantaro::colourscheme
