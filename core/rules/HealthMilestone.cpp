/*
 * Compares the current health percent with the stored milestone and raises an alert on a fall; the
 * caller carries the returned milestone to the next step.
 */
#include "rules/HealthMilestone.hpp"

#include "model/Numbers.hpp"
#include "texts/MeaningHealth.hpp"

std::pair<HealthMilestone, std::optional<BatteryAlert>> HealthMilestone::step(std::optional<HealthMilestone> milestone,
                                                                              int percent, Date now,
                                                                              const Calendar& calendar) {
  if (!milestone) return {HealthMilestone{percent, now}, std::nullopt};
  // The milestone never climbs: at 90, a rise to 92 leaves it alone, and a later 89 alerts with a
  // drop of 1, not 3.
  if (percent >= milestone->percent) return {*milestone, std::nullopt};
  // The stored percent comes from a file: the drop may pass an int.
  const int drop = Numbers::clampedInt(static_cast<long long>(milestone->percent) - percent);
  const auto line = Meaning::healthMilestone(percent, drop, milestone->since, now, calendar);
  return {HealthMilestone{percent, now},
          BatteryAlert{BatteryAlert::Kind::healthMilestone, now, line.title, line.detail, std::nullopt}};
}

void to_json(Json& j, const HealthMilestone& v) { j = Json{{"percent", v.percent}, {"since", v.since}}; }

void from_json(const Json& j, HealthMilestone& v) {
  v.percent = jsonc::get<int>(j, "percent");
  v.since = jsonc::get<Date>(j, "since");
}
