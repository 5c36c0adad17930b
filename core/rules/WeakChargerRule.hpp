#pragma once
// Raises one alert when a charger's weak-charger warning has held for two minutes
// without a break, then stays quiet about that charger for six hours. Kept in memory.
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "model/BatterySnapshot.hpp"
#include "model/Date.hpp"
#include "rules/BatteryAlert.hpp"

struct WeakChargerRule {
  /// Start of the current unbroken run of warnings.
  std::optional<Date> since;
  /// Time of the last reading that carried the warning.
  std::optional<Date> seenAt;
  /// Per charger (`Adapter::key`), when it was last alerted about.
  std::map<std::string, Date> lastAlert;

  /// The warning must hold this long.
  static constexpr double persist = 120.0;
  /// Least time between two alerts for one charger.
  static constexpr double cooldown = 21600.0;
  /// The longest gap between two warned readings that still counts as unbroken.
  static constexpr double maxGap = 90.0;

  static std::pair<WeakChargerRule, std::optional<BatteryAlert>> step(WeakChargerRule rule,
                                                                      const BatterySnapshot& snapshot, Date now);

  bool operator==(const WeakChargerRule&) const = default;
};
