#pragma once
// The value scale of a pane: label and minor steps (decimal 1-2-5 or fractions), the tick
// values, the label texts, the label multiplier and its note, and the drawing itself.
#include <cstdint>
#include <string>
#include <vector>

#include "common/ppv.h"
#include "platform/surface.h"

namespace vantaro {

namespace render {
struct Context;
}

// r = m x 10^e with m from 1 to below 10, as the seven-decimal scientific text of r gives
// them (r = 0 gives m = 0, e = 0).
void MantissaExponent(double r, double& m, int& e);

struct AxisSteps {
  double label = 0;  // displayed units
  double minor = 0;
  bool fraction = false;            // the fraction rule chose them
  bool unknownDenominator = false;  // fraction rule asked for a denominator it does not know
};
// The steps for a raw step r (displayed units): the fraction rule when `fractionLabels`
// (price values of a fractional security), `nonDecimal` is not 0 and r is below 1, else the
// decimal rule. An unknown denominator falls back to the decimal rule, flagged.
AxisSteps ChooseAxisSteps(double r, bool fractionLabels, double nonDecimal);

// The values top-down from the largest multiple of `step` not above `top` while not below
// `bottom`, each computed from an integer counter in double precision, so the list always
// ends; an unusable step (0, negative, not finite, or one that would give more than
// `maxCount` values) gives no values.
std::vector<double> TickValues(double top, double bottom, double step, int maxCount = 20000);

// Format(x, "########"): the nearest whole number (halves away from zero), "" for 0.
std::string FormatWholeHashes(double x);
// Format(x, "########.####"): up to four decimals, no trailing zeros, no zero before the
// point; "" for 0.
std::string FormatFourDecimals(double x);
// The decimal label of displayed value v with multiplier M.
std::string DecimalLabelText(double v, double M);
// The multiplier for the widest label value w (stored units) on a side with `room`
// (x units): 1, 10, 100, ... while the whole-number text is longer than one character,
// wider than the room, w is not 0 and the text reads 10 or more.
double ChooseMultiplier(double w, double divisor, double room, const Surface& pic);

// `DrawYAxis`: the value scales and the horizontal grid of one pane, in its axis X scale
// and vertical scale. Fills the chart's multiplier notes. Errors: "Chart: DrawYAxis".
void DrawYAxis(render::Context& ctx, Surface& pic, int32_t displayType, int32_t divisor);

// `DrawMultiplier`: the boxed notes the value axis prepared. Errors: "Chart: DrawMultiplier".
void DrawMultiplier(render::Context& ctx, Surface& pic);

// `DrawVerticalGrid` for a pane: dotted lines at the chart's stored grid bars.
void DrawVerticalGrid(render::Context& ctx, Surface& pic);

inline constexpr const char* kUnknownDenominatorText = "Unknown non-decimal format: ";

}  // namespace vantaro
