#pragma once
// Constants of the KVS price-file format that the reader shares with whatever writes the
// files: the integrity check over sampled records and the rule of the exchange days.
#include <cmath>
#include <cstdint>

#include "common/vb.h"
#include "common/vb_error.h"

namespace vantaro::kvs {

inline constexpr int64_t kRecordBytes = 22;
inline constexpr int64_t kMinRecords = 99;
// The check starts at the seed and folds in every kSampleStep-th bar from bar 2 on.
inline constexpr int32_t kCheckSeed = 4219;
inline constexpr int64_t kSampleStep = 7;
inline constexpr int32_t kRunModulus = 1000003;
// Small enough that every check value is exact in single precision.
inline constexpr int32_t kCheckModulus = 65521;

// The check value of a file of `records` bars; highLow(d, high, low) gives the stored high
// and low of bar d. Sums go to the nearest whole number (halves to even) and keep the sign of
// their remainders. They are whole numbers of 64 bits: a high and a low of a thousand million
// units each add past 32 bits, and the check must hold for every price a file can store
// (error 6 only for a sum that is no number or beyond any stored price).
template <class HighLow>
int32_t CheckValue(int64_t records, HighLow&& highLow) {
  int64_t run = kCheckSeed;
  for (int64_t d = 2; d <= records; d += kSampleStep) {
    float high = 0, low = 0;
    highLow(d, high, low);
    const double sum = static_cast<double>(high) + static_cast<double>(run) + static_cast<double>(low);
    if (!(std::fabs(sum) < 1e18)) RaiseError(kErrOverflow);
    run = static_cast<int64_t>(RoundHalfEven(sum)) % kRunModulus;
  }
  return static_cast<int32_t>(run % kCheckModulus);
}

// Bars on exchange days hold the close first and the open fourth.
inline bool IsExchangeDay(int32_t dayNumber) {
  int32_t r = dayNumber % 13;
  if (r < 0) r += 13;
  return r == 5;
}

}  // namespace vantaro::kvs
