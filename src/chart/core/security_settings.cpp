/*
 * Builds the keys and texts of the per-security settings and turns typed or stored text into
 * usable values. Typed and stored numbers share AnswerValue, which gives 0 for failure, so each
 * caller decides what 0 means. The range function at the end is independent of the settings.
 */
#include "chart/core/security_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "common/vb.h"

namespace vantaro::security {

std::string TicksizeKey(const PPV& ppv) { return Trim(ppv[PPVSecurity].Text() + "-" + ppv[PPVSymbol].Text()); }
std::string LoadMultiplierKey(const PPV& ppv) { return ppv[PPVSecurity].Text() + "-" + ppv[PPVSymbol].Text(); }
std::string NonDecimalKey(const PPV& ppv) { return ppv[PPVSecurity].Text(); }

std::string SingleText(float value) {
  if (!std::isfinite(value)) return "0";
  char buf[32];
  // Seven digits hide the single-precision tail, so 0.1 does not show as 0.10000000149.
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
  // Back through the general format: no trailing zeros, the runtime's exponent form.
  return FormatNumber(std::strtod(buf, nullptr));
}

float AnswerValue(const std::string& answer) {
  try {
    const double v = Val(answer);
    // The limit is tested before the narrowing, which could not represent a larger value.
    if (!std::isfinite(v) || std::abs(v) > std::numeric_limits<float>::max()) return 0.0f;
    return static_cast<float>(v);
  } catch (...) {
    return 0.0f;
  }
}

std::string TickPrompt(float current) {
  return "The current tick size for this security is " + SingleText(current) + ". Enter new ticksize:";
}

std::optional<int32_t> NewTicksize(const std::string& answer, double divisor) {
  const float t = AnswerValue(answer);
  if (!(t > 0)) return std::nullopt;
  // With divisor 10000, an answer of .25 becomes 2500 stored units. Rounding also absorbs the
  // single-precision error of values such as 0.1.
  const double v = RoundHalfEven(divisor * static_cast<double>(t));
  // A tick finer than the stored prices rounds to 0: it is taken, and saved, as 0.
  if (!(v >= 0) || v > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(v);
}

std::string LoadMultiplierPrompt(float m) {
  const std::string s = SingleText(m);
  return "The current load multiplier for this security is " + s + ". Open, High, Low and Close values are multiplied by " +
         s + " when the file is loaded. Enter new multiplier:";
}

std::string LoadMultiplierChangedText(float t) {
  std::string text = "The load multiplier has been changed to " + SingleText(t) +
                     ". You will need to reload this file for this change to be in effect.";
  if (t != 1.0f) text += " Note that this multiplier will be ineffective if the data is in non-decimal format.";
  return text;
}

float StoredLoadMultiplier(const std::string& stored) {
  // Only blank text means no multiplier; text without a number goes on to AnswerValue and gives 0.
  if (Trim(stored).empty()) return 1.0f;
  return AnswerValue(stored);
}

Range EORange(const std::vector<float>& EO, int32_t eoStartBar, int32_t zoomStart, int32_t zoomEnd) {
  Range r;
  // Bars outside the series and values that are not finite are skipped, so an empty selection
  // leaves 0..0.
  for (int32_t i = std::max(eoStartBar, zoomStart); i <= zoomEnd; ++i) {
    if (i < 0 || static_cast<size_t>(i) >= EO.size()) continue;
    const float v = EO[static_cast<size_t>(i)];
    if (!std::isfinite(v)) continue;
    // Each new extreme is rounded before the next comparison: after 12.6 the high is 13, and 12.8
    // no longer changes it.
    if (v > static_cast<float>(r.hi)) r.hi = static_cast<int32_t>(RoundHalfEven(v));
    if (v < static_cast<float>(r.lo)) r.lo = static_cast<int32_t>(RoundHalfEven(v));
  }
  return r;
}

}  // namespace vantaro::security
