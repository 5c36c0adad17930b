#include "rules/HealthMilestone.hpp"

#include "texts/MeaningHealth.hpp"

std::pair<HealthMilestone, std::optional<BatteryAlert>> HealthMilestone::step(std::optional<HealthMilestone> milestone,
                                                                              int percent, Date now,
                                                                              const Calendar& calendar) {
  if (!milestone) return {HealthMilestone{percent, now}, std::nullopt};
  if (percent >= milestone->percent) return {*milestone, std::nullopt};
  const auto line = Meaning::healthMilestone(percent, milestone->percent - percent, milestone->since, now, calendar);
  return {HealthMilestone{percent, now},
          BatteryAlert{BatteryAlert::Kind::healthMilestone, now, line.title, line.detail, std::nullopt}};
}

void to_json(Json& j, const HealthMilestone& v) { j = Json{{"percent", v.percent}, {"since", v.since}}; }

void from_json(const Json& j, HealthMilestone& v) {
  v.percent = jsonc::get<int>(j, "percent");
  v.since = jsonc::get<Date>(j, "since");
}
