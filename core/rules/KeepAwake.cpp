/*
 * Turns a chosen duration into an end time and tests it against clock and battery.
 */
#include "rules/KeepAwake.hpp"

const std::array<std::optional<int>, 3> KeepAwake::options = {60, 120, std::nullopt};

KeepAwake KeepAwake::starting(std::optional<int> minutes, Date now) {
  if (!minutes) return KeepAwake{};
  return KeepAwake{now + *minutes * 60.0};
}

bool KeepAwake::isOver(const BatterySnapshot& snapshot, Date now) const {
  if (until && now >= *until) return true;
  // This holds even without an end time.
  return !snapshot.pluggedIn && snapshot.percent <= floor;
}
