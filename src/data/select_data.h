#pragma once
// The range selection and compression of LoadRoutines.SelectData, with the helpers that
// tests and the benchmark reach directly.
#include <cstdint>
#include <string_view>
#include <vector>

namespace vantaro::LoadRoutines {

// Divides every volume from position `first` to `last` by 10 in place, truncating.
void DivideVolumeBy10(std::vector<int32_t>& v, const int32_t& first, const int32_t& last);

// A period unit of the date functions ("n", "h", "d", "y", "ww", "m", "q", "yyyy", "s").
enum class PeriodUnit { Second, Minute, Hour, Day, Week, Month, Quarter, Year };

// The working unit of a period code: "w" counts calendar weeks starting on Sunday; an
// unknown code raises error 5, as the date functions do.
PeriodUnit PeriodUnitOf(std::string_view code);
// The interval text of a unit for DateAdd ("ww" for weeks).
std::string_view PeriodInterval(PeriodUnit unit);
// The number of unit boundaries from day 0 to a date-time, so that the calendar difference
// of two dates is the difference of their indexes (the same count DateDiff makes).
int64_t PeriodIndex(PeriodUnit unit, double date);

// The divisor of step 16 for every source but CSI and KVS: from the decimal places the
// prices of bars 1..n really use. Returns the pair (k, divisor).
struct ScaleChoice {
  int64_t k;
  int32_t divisor;
};
ScaleChoice DetectDivisor(const std::vector<int32_t>& o, const std::vector<int32_t>& h,
                          const std::vector<int32_t>& l, const std::vector<int32_t>& c, int32_t n);
// The scale of a CSI price code (entry 13).
ScaleChoice CSIScale(int32_t priceCode);

}  // namespace vantaro::LoadRoutines
