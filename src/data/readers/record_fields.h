#pragma once
// Bounded little-endian fields wider than 16 bits, beside the ones of the reader frame; a
// field outside the span raises error 62 as they do.
#include <bit>
#include <cstdint>

#include "data/readers/reader_frame.h"

namespace vantaro::readers {

inline uint32_t U32LE(Bytes b, size_t offset) {
  return static_cast<uint32_t>(U16LE(b, offset)) | (static_cast<uint32_t>(U16LE(b, offset + 2)) << 16);
}
inline int32_t I32LE(Bytes b, size_t offset) { return static_cast<int32_t>(U32LE(b, offset)); }
// An IEEE single-precision real.
inline float F32LE(Bytes b, size_t offset) { return std::bit_cast<float>(U32LE(b, offset)); }
// An unsigned 24-bit number, low byte first.
inline int32_t U24LE(Bytes b, size_t offset) {
  return static_cast<int32_t>(U16LE(b, offset)) | (static_cast<int32_t>(U8(b, offset + 2)) << 16);
}

}  // namespace vantaro::readers
