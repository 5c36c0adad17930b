/*
 * Compares two successive thermal levels and uses the caller's last alert to hold back repeats.
 */
#include "rules/HeatRule.hpp"

#include "texts/MeaningAlerts.hpp"

namespace HeatRule {

std::optional<BatteryAlert> step(ThermalLevel previous, ThermalLevel current, bool pluggedIn,
                                 std::optional<Last> lastAlert, Date now) {
  if (!pluggedIn || current < ThermalLevel::serious || !(previous < current)) return std::nullopt;
  // After an alert at serious, another serious one is muted for 7200 seconds, while critical
  // passes.
  if (lastAlert && now - lastAlert->at < cooldown && lastAlert->level >= current) return std::nullopt;
  const auto line = Meaning::hot();
  return BatteryAlert{BatteryAlert::Kind::hot, now, line.title, line.detail, std::nullopt};
}

}  // namespace HeatRule
