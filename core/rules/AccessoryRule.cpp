/*
 * Turns one read of the accessories into alerts by carrying two records from call to call: who is
 * disarmed and when each last alerted.
 */
#include "rules/AccessoryRule.hpp"

#include "texts/MeaningAccessories.hpp"

std::pair<AccessoryRule, std::vector<BatteryAlert>> AccessoryRule::step(
    AccessoryRule rule, const std::vector<AccessoryBattery>& accessories, Date now) {
  std::vector<BatteryAlert> alerts;
  for (const auto& a : accessories) {
    // Readings from 11 to 20 change nothing: after an alert at 9, an accessory stays disarmed at
    // 15 and is cleared at 21.
    if (a.percent > rearm) {
      rule.disarmed.erase(a.id);
      continue;
    }
    if (a.percent > low || a.charging || rule.disarmed.count(a.id)) continue;
    // Skipped without being disarmed, so a low accessory alerts at the first read after the
    // cooldown has run out.
    if (auto last = rule.lastAlert.find(a.id); last != rule.lastAlert.end() && now - last->second < cooldown) continue;
    rule.disarmed.insert(a.id);
    rule.lastAlert[a.id] = now;
    const auto line = Meaning::accessoryLow(a);
    alerts.push_back({BatteryAlert::Kind::accessoryLow, now, line.title, line.detail, std::nullopt});
  }
  return {std::move(rule), std::move(alerts)};
}

void to_json(Json& j, const AccessoryRule& v) { j = Json{{"lastAlert", v.lastAlert}, {"disarmed", v.disarmed}}; }

void from_json(const Json& j, AccessoryRule& v) {
  v.lastAlert = jsonc::getOr<std::map<std::string, Date>>(j, "lastAlert", {});
  v.disarmed = jsonc::getOr<std::set<std::string>>(j, "disarmed", {});
}
