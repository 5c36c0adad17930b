#pragma once
// Announces plugging in and unplugging, and one low-battery alert when the charge
// falls to the user's level on battery; quiet until the charge has clearly risen.
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "model/BatterySnapshot.hpp"
#include "model/Date.hpp"
#include "rules/BatteryAlert.hpp"

struct LowBatteryRule {
  /// The next fall to the level may raise the low-battery alert.
  bool armed = true;

  /// The levels offered to the user, in percent, in order.
  static constexpr std::array<int, 5> levels{10, 15, 20, 25, 30};
  static constexpr int defaultLevel = 20;

  /// The level to use for a stored setting: 10, 15, 25 or 30 as stored, anything else 20.
  static int level(std::optional<int> stored);

  /// Alerts in order: `powerSource` when the power source changed, then `lowBattery`.
  static std::pair<LowBatteryRule, std::vector<BatteryAlert>> step(LowBatteryRule rule,
                                                                   const std::optional<BatterySnapshot>& previous,
                                                                   const BatterySnapshot& current, int level,
                                                                   Date now);

  bool operator==(const LowBatteryRule&) const = default;
};
