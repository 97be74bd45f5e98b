#pragma once
// How many bars one calendar period spans over the visible bars (Chart.DGXXXWidth).
#include <cstdint>
#include <string_view>
#include <vector>

#include "common/ppv.h"

namespace vantaro::dateaxis {

// 2^31 as a single-precision number: the visible bars lie within one period.
inline constexpr float kWholeWindowWidth = 2147483648.0f;

// The period boundaries of an interval code ("n", "h", "d", "ww", "m", "q", "yyyy") between
// the dates of bars PPVZoomStart and PPVZoomEnd, turned into bars per n periods:
// (PPVZoomEnd - PPVZoomStart) / count * n, or 2^31 for a count of 0. Any run-time error
// (a visible bar outside d, an unknown code) gives 0, which fails every test of its level.
float DGXXXWidth(std::string_view code, int32_t n, const PPV& ppv, const std::vector<double>& d) noexcept;

// The eleven interval widths the layout choice reads.
struct IntervalWidths {
  float minute = 0, fiveMinute = 0, fifteenMinute = 0, hour = 0, day = 0, week = 0, month = 0, quarter = 0,
        year = 0, decade = 0, century = 0;
};
IntervalWidths ComputeIntervalWidths(const PPV& ppv, const std::vector<double>& d) noexcept;

}  // namespace vantaro::dateaxis
