#pragma once
// frmNonDecimal without its window: the seven option buttons and the value each stands for.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantaro {

struct NonDecimalOption {
  int index;
  const char* caption;
  int32_t value;
};
// Option1(0..6): "Decimal" 0, "1/2" 2 .. "1/64" 64.
const std::vector<NonDecimalOption>& NonDecimalOptions();
// The option ticked at load for a choice; nullopt when no option stands for it.
std::optional<int> NonDecimalOptionFor(int32_t choice);
// OK: the value of the first ticked option, 0 when none is ticked.
int32_t NonDecimalValueOf(std::optional<int> tickedIndex);

}  // namespace vantaro
