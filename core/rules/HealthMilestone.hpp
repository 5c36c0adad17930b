#pragma once
// The last battery health the user was told about; a fall below it raises one alert.
#include <optional>
#include <utility>

#include "model/Calendar.hpp"
#include "model/Date.hpp"
#include "model/Json.hpp"
#include "rules/BatteryAlert.hpp"

struct HealthMilestone {
  /// The health percent last announced (or first seen).
  int percent = 0;
  /// When that value became the milestone.
  Date since;

  /// Compares the current health with the stored milestone (none on the first run).
  /// A fall gives a new milestone and a `healthMilestone` alert; a rise or the same value changes nothing.
  static std::pair<HealthMilestone, std::optional<BatteryAlert>> step(std::optional<HealthMilestone> milestone,
                                                                      int percent, Date now,
                                                                      const Calendar& calendar);

  bool operator==(const HealthMilestone&) const = default;
};

// The content of "healthMilestone.json": {"percent", "since"}, both required.
void to_json(Json& j, const HealthMilestone& v);
void from_json(const Json& j, HealthMilestone& v);
