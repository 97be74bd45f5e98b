#pragma once
#include <cstdint>
// Price texts shared by every window that writes prices: the stored fixed-point price as
// decimal or fractional text, and the first decimal comma turned into a point.
#include <string>

#include "common/ppv.h"

namespace vantaro::Globals {

// The display text of a stored price (price × PPVPriceDivisor) with the chart's fraction
// denominator PPVNonDecimal: decimal text when it is 0 (".5" for a half), otherwise the whole
// part, "^" and the numerator (two digits from denominator 10 up). A negative value gets "-"
// before the text of its magnitude. Never raises: any failure (a divisor of 0, an entry that
// is no number, a value that is no finite number) gives "0".
std::string FormatNonDecimal(const PPV& ppv, double value);
// The same for a single-precision value such as the price under the mouse: the value and its
// price are kept to seven significant digits, so a divisor like 90 adds no fifteen-digit tail.
std::string FormatSinglePrice(const PPV& ppv, double value);

// Replaces the first comma of the text by a point, in the caller's variable, and returns it.
std::string CommaToPoint(std::string& text);

// The fraction denominator exchanged between the chart's non-decimal command and its dialog.
inline int32_t NonDecimalChoice = 0;

}  // namespace vantaro::Globals
