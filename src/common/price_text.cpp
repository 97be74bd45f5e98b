#include "common/price_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "common/vb.h"
#include "common/vb_error.h"

namespace vantaro::Globals {

namespace {

// Decimal text of a whole number held in a double, without exponent for the usual range.
std::string WholeText(double w) {
  if (std::fabs(w) < 1e15) return std::to_string(static_cast<long long>(w));
  return FormatNumber(w);
}

// A number kept to the seven significant digits of single precision.
double Single(double v) {
  if (!std::isfinite(v) || v == 0) return v;
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", v);
  return std::strtod(text, nullptr);
}

std::string Format(const PPV& ppv, double value, bool single) {
  // A stored -1 is a price like any other (-.01 at a divisor of 100, below zero in
  // back-adjusted series, or a fall of one unit), not a text to show as it is.
  std::string sign;
  if (value < 0) {
    sign = "-";
    value = -value;
  }
  const double divisor = ppv[PPVPriceDivisor].Number();
  const double denominator = ppv[PPVNonDecimal].Number();
  if (divisor == 0) RaiseError(kErrDivisionByZero);
  const double q = single ? Single(Single(value) / divisor) : value / divisor;
  if (!std::isfinite(q) || !std::isfinite(denominator)) RaiseError(kErrOverflow);
  if (denominator == 0) {
    std::string text = FormatNumber(q);
    // The classic number text has no zero before the point: a half reads ".5".
    if (text.size() > 1 && text[0] == '0' && text[1] == '.') text.erase(0, 1);
    return sign + text;
  }
  double whole = std::floor(q);
  const double fraction = q - whole;
  double numerator = std::floor(denominator * fraction + 0.5);
  if (numerator == denominator) {
    numerator = 0;
    whole += 1;
  }
  std::string text = sign + WholeText(whole) + "^";
  if (denominator >= 10 && numerator < 10) text += "0";
  return text + WholeText(numerator);
}

}  // namespace

std::string FormatNonDecimal(const PPV& ppv, double value) {
  try {
    return Format(ppv, value, false);
  } catch (const std::exception&) {
    return "0";
  }
}

std::string FormatSinglePrice(const PPV& ppv, double value) {
  try {
    return Format(ppv, value, true);
  } catch (const std::exception&) {
    return "0";
  }
}

std::string CommaToPoint(std::string& text) {
  const auto comma = text.find(',');
  if (comma != std::string::npos) text[comma] = '.';
  return text;
}

}  // namespace vantaro::Globals
