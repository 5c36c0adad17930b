/*
 * Compares two readings to choose a moment: a change of plug wins over the low alert, and without
 * a previous reading there is none, even with the alert set.
 */
#include "model/NotchRule.hpp"

namespace NotchRule {

std::optional<NotchMoment> moment(const std::optional<BatterySnapshot>& previous, const BatterySnapshot& current,
                                  bool lowAlert) {
  if (!previous) return std::nullopt;
  if (previous->pluggedIn && !current.pluggedIn) return NotchMoment::unplugged;
  if (!previous->pluggedIn && current.pluggedIn) return NotchMoment::pluggedIn;
  if (lowAlert) return NotchMoment::low;
  return std::nullopt;
}

bool shows(std::optional<bool> stored) { return stored.value_or(true); }

}  // namespace NotchRule
