/*
 * Compares two readings to announce a change of power source, and uses the armed flag to give one
 * low-battery alert per fall.
 */
#include "rules/LowBatteryRule.hpp"

#include "texts/MeaningPower.hpp"

int LowBatteryRule::level(std::optional<int> stored) {
  if (stored && (*stored == 10 || *stored == 15 || *stored == 25 || *stored == 30)) return *stored;
  return defaultLevel;
}

std::pair<LowBatteryRule, std::vector<BatteryAlert>> LowBatteryRule::step(
    LowBatteryRule rule, const std::optional<BatterySnapshot>& previous, const BatterySnapshot& current, int level,
    Date now) {
  std::vector<BatteryAlert> alerts;
  if (previous && previous->pluggedIn != current.pluggedIn) {
    const auto line = Meaning::powerSource(current);
    alerts.push_back({BatteryAlert::Kind::powerSource, now, line.title, line.detail, std::nullopt});
  }
  // At level 20 on battery, 23 percent re-arms, 21 and 22 keep the flag, and 20 alerts if armed;
  // plugged in, 21 is enough to re-arm.
  const int margin = current.pluggedIn ? 0 : 2;
  if (current.pluggedIn || current.percent > level + margin)
    return {LowBatteryRule{rule.armed || current.percent > level + margin}, std::move(alerts)};
  // A first reading already at or below the level disarms without an alert.
  if (!previous) return {LowBatteryRule{current.percent > level}, std::move(alerts)};
  if (!rule.armed || current.percent > level) return {rule, std::move(alerts)};
  const auto line = Meaning::lowBattery(current);
  alerts.push_back({BatteryAlert::Kind::lowBattery, now, line.title, line.detail, std::nullopt});
  return {LowBatteryRule{false}, std::move(alerts)};
}
