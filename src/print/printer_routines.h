#pragma once
// The printer routines the page calls for each band and once per page: the value axis with
// its horizontal grid and multiplier notes, the multiplier notes themselves, the signal
// ladder and the vertical grid. Each draws in the scale the page has set and processes no
// window events; each reports its own errors and returns.
#include <cstdint>
#include <span>
#include <string>

#include "print/page_context.h"
#include "render/value_axis.h"

namespace vantaro::print {

// The label and minor steps of the printed axis (displayed units) for a raw step: the decimal
// 1-2-5 steps, or the fraction steps for prices shown as fractions whose raw step is below 1.
// An unknown denominator gets the decimal steps and is flagged.
AxisSteps PrintedAxisSteps(double raw, bool fractionLabels, double nonDecimal);

// The label text of a major tick value y (chart units): decimal with multiplier M, or the
// fraction text; a label that stands for zero reads "0".
std::string PrintedLabelText(const PPV& ppv, double y, int32_t divisor, double M, bool fraction);

// `Chart.Printer_DrawYAxis`: value scales and horizontal grid of one band, notes recorded in
// the page's LeftMultiplier and RightMultiplier. Errors: "Chart: Printer_DrawYAxis".
void Printer_DrawYAxis(PageContext& c, const PaneBox& box, int32_t displayType, int32_t divisor);

// `Chart.printerDrawMultiplier`: the notes of the band in the current scale.
// Errors: "Chart: printerDrawMultiplier".
void printerDrawMultiplier(PageContext& c);

// `Chart.Sys_ZQ_Printer_Calls`: the ladder of the current signal levels of the last visible
// bar, right of the price band's margin. Errors: "Chart: Sys_ZQ_Printer_Calls".
void Sys_ZQ_Printer_Calls(PageContext& c);

// `Chart.Printer_DrawVerticalGrid`: dotted lines at the listed bars (count in element 0)
// from the page top down to the top of the date band. Errors: "Chart: Printer_DrawVerticalGrid".
void Printer_DrawVerticalGrid(PageContext& c, std::span<const int32_t> list, float dateShare, float captionShare);

}  // namespace vantaro::print
