#pragma once
// Raises one alert when an accessory that is not charging falls to 10 % or less,
// then stays quiet about it until it has been above 20 % again, and never alerts
// about one accessory twice within a day. Stored in "accessories.json".
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/AccessoryBattery.hpp"
#include "model/Date.hpp"
#include "model/Json.hpp"
#include "rules/BatteryAlert.hpp"

struct AccessoryRule {
  /// When each accessory last raised an alert; entries are never removed.
  std::map<std::string, Date> lastAlert;
  /// Accessories that alerted and have not been above `rearm` since.
  std::set<std::string> disarmed;

  /// Alert at this percent or below.
  static constexpr int low = 10;
  /// Above this percent an accessory is armed again.
  static constexpr int rearm = 20;
  /// Least time between two alerts for one accessory.
  static constexpr double cooldown = 86400;

  /// The rule after a read of the accessories, with the alerts in the order of the list.
  /// An empty read leaves the rule as it is.
  static std::pair<AccessoryRule, std::vector<BatteryAlert>> step(AccessoryRule rule,
                                                                  const std::vector<AccessoryBattery>& accessories,
                                                                  Date now);

  bool operator==(const AccessoryRule&) const = default;
};

// "accessories.json": both keys written; either may be missing when read.
void to_json(Json& j, const AccessoryRule& v);
void from_json(const Json& j, AccessoryRule& v);
