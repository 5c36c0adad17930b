/*
 * Answers which two adapter wattages belong to a laptop's model identifier, from a fixed table
 * compiled into the program. A lookup walks the rows from the top and copies both numbers out of
 * the first row whose text equals the identifier, so it keeps no state and needs no setup.
 */
#include "model/MacPower.hpp"

namespace {
// Rows are filled by position, so each must give `wants` before `fast`: {"Mac14,2", 30, 70}
// answers 30 W shipped and 70 W fast.
struct Row {
  std::string_view model;
  int wants;
  int fast;
};

// In table order, one identifier per entry; models that share a line share their wattages.
constexpr Row kRows[] = {
    {"MacBookAir10,1", 30, 30},
    {"Mac14,2", 30, 70},
    {"Mac14,15", 35, 70},
    {"Mac15,12", 30, 70},
    {"Mac15,13", 35, 70},
    {"Mac16,12", 30, 70},
    {"Mac16,13", 35, 70},
    {"Mac17,3", 40, 70},
    {"Mac17,4", 40, 70},
    {"MacBookPro17,1", 61, 61},
    {"Mac14,7", 67, 67},
    {"MacBookPro18,3", 67, 96}, {"MacBookPro18,4", 67, 96},
    {"MacBookPro18,1", 140, 140}, {"MacBookPro18,2", 140, 140},
    {"Mac14,5", 67, 96}, {"Mac14,9", 67, 96},
    {"Mac14,6", 140, 140}, {"Mac14,10", 140, 140},
    {"Mac15,3", 70, 96},
    {"Mac15,6", 70, 96}, {"Mac15,8", 70, 96}, {"Mac15,10", 70, 96},
    {"Mac15,7", 140, 140}, {"Mac15,9", 140, 140}, {"Mac15,11", 140, 140},
    {"Mac16,1", 70, 96},
    {"Mac16,6", 70, 96}, {"Mac16,8", 70, 96},
    {"Mac16,5", 140, 140}, {"Mac16,7", 140, 140},
    {"Mac17,2", 70, 96},
    {"Mac17,7", 70, 96}, {"Mac17,9", 70, 96},
    {"Mac17,6", 140, 140}, {"Mac17,8", 140, 140},
    {"Mac18,1", 70, 96},
    {"Mac17,11", 70, 96}, {"Mac17,13", 70, 96},
    {"Mac17,10", 140, 140}, {"Mac17,12", 140, 140},
};
}  // namespace

std::optional<MacPower> MacPower::lookup(std::string_view model) {
  for (const auto& row : kRows)
    if (row.model == model) return MacPower{row.wants, row.fast};
  return std::nullopt;
}
