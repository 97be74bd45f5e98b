#pragma once
// Constants of the KVS price-file format that the reader shares with whatever writes the
// files: the integrity check over sampled records and the rule of the exchange days.
#include <cstdint>

#include "common/vb.h"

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
// and low of bar d. Sums go to the nearest whole number (error 6 beyond 32 bits) and keep
// the sign of their remainders.
template <class HighLow>
int32_t CheckValue(int64_t records, HighLow&& highLow) {
  int32_t run = kCheckSeed;
  for (int64_t d = 2; d <= records; d += kSampleStep) {
    float high = 0, low = 0;
    highLow(d, high, low);
    run = CLng(static_cast<double>(high) + run + static_cast<double>(low)) % kRunModulus;
  }
  return run % kCheckModulus;
}

// Bars on exchange days hold the close first and the open fourth.
inline bool IsExchangeDay(int32_t dayNumber) {
  int32_t r = dayNumber % 13;
  if (r < 0) r += 13;
  return r == 5;
}

}  // namespace vantaro::kvs
