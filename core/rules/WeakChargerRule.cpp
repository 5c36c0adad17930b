/*
 * Times how long a weak-charger warning lasts across readings and spaces out the alerts per
 * charger. The returned rule must go into the next step, as it holds both.
 */
#include "rules/WeakChargerRule.hpp"

#include "model/PowerFlow.hpp"
#include "texts/MeaningPowerFlow.hpp"

std::pair<WeakChargerRule, std::optional<BatteryAlert>> WeakChargerRule::step(WeakChargerRule rule,
                                                                              const BatterySnapshot& snapshot,
                                                                              Date now) {
  const PowerFlow flow = PowerFlow::from(snapshot);
  if (flow.warning.is<PowerFlow::Warning::None>() || !snapshot.adapter) {
    rule.since.reset();
    rule.seenAt.reset();
    return {std::move(rule), std::nullopt};
  }
  const std::string& key = snapshot.adapter->key;
  // Warned readings at 0, 60 and 120 seconds alert at the third; a gap of 91 seconds starts a new
  // run.
  const bool unbroken = rule.seenAt && now - *rule.seenAt <= maxGap;
  const Date start = unbroken ? rule.since.value_or(now) : now;
  rule.since = start;
  rule.seenAt = now;
  if (now - start < persist) return {std::move(rule), std::nullopt};
  // The run keeps its start during the cooldown, so a warning that lasts alerts again once the
  // cooldown is over.
  if (auto last = rule.lastAlert.find(key); last != rule.lastAlert.end() && now - last->second < cooldown)
    return {std::move(rule), std::nullopt};
  rule.lastAlert[key] = now;
  const auto line = Meaning::weakChargerAlert(flow);
  return {std::move(rule), BatteryAlert{BatteryAlert::Kind::weakCharger, now, line.title, line.detail, std::nullopt}};
}
