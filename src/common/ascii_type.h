#pragma once
// The table of user-defined text layouts: one row of 19 text fields per layout, from 0.
#include <array>
#include <string>
#include <vector>

namespace vantaro {

inline constexpr int kASCIITypeFields = 19;
using ASCIITypeRow = std::array<std::string, kASCIITypeFields>;
using ASCIIType = std::vector<ASCIITypeRow>;

}  // namespace vantaro
