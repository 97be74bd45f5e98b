/*
 * Converts between a stored choice and an option button through one table, searched by value one
 * way and indexed by position the other, so rows must stay in index order.
 */
#include "dialogs/core/non_decimal.h"

namespace vantaro {

const std::vector<NonDecimalOption>& NonDecimalOptions() {
  static const std::vector<NonDecimalOption> o = {
      {0, "Decimal", 0}, {1, "1/2", 2}, {2, "1/4", 4}, {3, "1/8", 8}, {4, "1/16", 16}, {5, "1/32", 32}, {6, "1/64", 64},
  };
  return o;
}

// A choice of 8 gives index 3; 5 gives nullopt.
std::optional<int> NonDecimalOptionFor(int32_t choice) {
  for (const auto& o : NonDecimalOptions())
    if (o.value == choice) return o.index;
  return std::nullopt;
}

int32_t NonDecimalValueOf(std::optional<int> ticked) {
  if (!ticked || *ticked < 0 || *ticked >= static_cast<int>(NonDecimalOptions().size())) return 0;
  return NonDecimalOptions()[*ticked].value;
}

}  // namespace vantaro
