#pragma once
// Stands between the alerts the rules raise and the notifications that are posted:
// at most one alert per call, spaced out, none right after a wake, and repeats of
// a kind held back by its cooldown. Kept in memory only.
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "model/Date.hpp"
#include "rules/BatteryAlert.hpp"

class AlertPolicy {
 public:
  /// Least time between two released alerts.
  static constexpr double spacing = 60;
  /// Nothing is released this soon after a system wake.
  static constexpr double afterWake = 120;
  /// Least time between two releases of one kind: 12 h for a limit that does not hold, else 0.
  static double cooldown(BatteryAlert::Kind kind);
  /// False for the kinds that only go to the alert history.
  static bool notifies(BatteryAlert::Kind kind);

  /// Queues `alerts` (raised since the last call, in order) and releases at most one.
  /// The per-kind switch and the cooldown apply when an alert enters the queue.
  std::vector<BatteryAlert> filter(const std::vector<BatteryAlert>& alerts, Date now, std::optional<Date> wokeAt,
                                   const std::function<bool(BatteryAlert::Kind)>& enabled);

  bool operator==(const AlertPolicy&) const = default;

 private:
  std::map<BatteryAlert::Kind, Date> lastPosted_;
  std::optional<Date> lastPostAt_;
  std::vector<BatteryAlert> waiting_;  // oldest first, never two of one kind
};
