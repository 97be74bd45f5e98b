// The shared decoders: four-byte Microsoft reals, YYMMDD and CYYMMDD date texts and HHMMSS time texts.
#include <bit>
#include <cmath>

#include "common/services.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "data/load_routines.h"
#include "data/readers/reader_frame.h"

namespace vantaro::LoadRoutines {

float MBFToSingle(const uint8_t bytes[4]) {
  if (!bytes) return 0;
  const int e = static_cast<int>(bytes[3]) - 129;
  // The 23 fraction bits as one integer: the sum of their weights is exact.
  const uint32_t bits = (static_cast<uint32_t>(bytes[2] & 0x7F) << 16) | (static_cast<uint32_t>(bytes[1]) << 8) |
                        static_cast<uint32_t>(bytes[0]);
  // Back-adjusted futures hold negative prices: the sign bit counts. A magnitude past the
  // 32-bit range decodes to 0, but -2^31 itself fits.
  const bool negative = (bytes[2] & 0x80) != 0;
  if (e > 31 || (e == 31 && (bits != 0 || !negative))) return 0;
  // Exponents of a normal single take the fraction bits as they are.
  if (bytes[3] >= 3)
    return std::bit_cast<float>((negative ? 0x80000000u : 0u) | (static_cast<uint32_t>(bytes[3] - 2) << 23) | bits);
  const double mantissa = 1.0 + static_cast<double>(bits) / 8388608.0;
  const auto x = static_cast<float>(std::ldexp(mantissa, e));
  return negative ? -x : x;
}

double YYMMDDToDate(const std::string& text) {
  try {
    return readers::YYMMDDToDateWithPivot(text, readers::YearPivot());
  } catch (const VbError&) {
    return 0;
  }
}

double TimeDataToVariant(const std::string& text) {
  try {
    const std::string s = Right("0000" + text, 6);
    const int32_t hours = CLng(Val(Mid(s, 1, 2)));
    const int32_t minutes = CLng(Val(Mid(s, 3, 2)));
    return TimeSerial(hours, minutes, 0);
  } catch (const VbError& e) {
    ReportUnexpectedError("LoadWindow: TimeDataToVariant", e.number());
    return 0;
  }
}

}  // namespace vantaro::LoadRoutines
