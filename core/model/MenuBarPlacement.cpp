/*
 * Treats a saved position of zero or below like none, answering 1.0.
 */
#include "model/MenuBarPlacement.hpp"

namespace MenuBarPlacement {

std::optional<double> firstPosition(std::optional<double> saved) {
  if (saved && *saved > 0) return std::nullopt;
  return 1.0;
}

}  // namespace MenuBarPlacement
