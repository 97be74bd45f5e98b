#pragma once
// The per-security settings of the chart menus (tick size, load multiplier, non-decimal
// prices): their keys, prompts and messages, and the EO range taken after a wave mark.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/ppv.h"
#include "common/price_text.h"


namespace vantaro::security {

inline constexpr const char* kTicksizeSection = "Ticksize";
inline constexpr const char* kLoadMultiplierSection = "LoadMultiplier";
inline constexpr const char* kNonDecimalSection = "NonDecimal";

// "Ticksize": security & "-" & symbol, trimmed; "LoadMultiplier": the same, not trimmed;
// "NonDecimal": the security.
std::string TicksizeKey(const PPV& ppv);
std::string LoadMultiplierKey(const PPV& ppv);
std::string NonDecimalKey(const PPV& ppv);

// A single-precision value as the classic runtime writes it in text (7 significant digits).
std::string SingleText(float value);

// The leading number of an answer as a single-precision value; 0 when there is none or it
// lies beyond the single-precision range.
float AnswerValue(const std::string& answer);

std::string TickPrompt(float current);
inline constexpr const char* kTickTitle = "Change TickSize";
// The new tick in stored units for an answer, or nothing when the answer is not above 0 or
// the tick would not fit a 32-bit integer.
std::optional<int32_t> NewTicksize(const std::string& answer, double divisor);

std::string LoadMultiplierPrompt(float current);
inline constexpr const char* kLoadMultiplierTitle = "Change Load Multiplier";
inline constexpr const char* kLoadMultiplierChangedTitle = "Load Multipler Changed:";
std::string LoadMultiplierChangedText(float t);
// The stored multiplier of the security, 1 when there is none.
float StoredLoadMultiplier(const std::string& stored);

// The EO pane's range over the visible bars from max(EOStartBar, zoomStart): whole numbers
// that always include 0.
struct Range {
  int32_t hi = 0, lo = 0;
};
Range EORange(const std::vector<float>& EO, int32_t eoStartBar, int32_t zoomStart, int32_t zoomEnd);

}  // namespace vantaro::security
