#pragma once
// Watches for an app the user is not in that drains the battery in the background: over a
// sliding window of 15 minutes on battery, an app never in front that used 2.5 % of the
// battery's capacity is named, and not again for two hours.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/BatterySnapshot.hpp"
#include "model/Date.hpp"
#include "model/Json.hpp"
#include "rules/ProcessEnergy.hpp"

struct DrainRule {
  /// One app that used much processor energy in the background over the watched window.
  struct Hit {
    std::string name;       // the app's display name
    double joules = 0;      // processor energy over the window
    double watts = 0;       // its average power
    double percent = 0;     // that energy as a share of the battery, in percent points
    double batteryWh = 0;   // the battery's capacity in watt-hours
    bool operator==(const Hit&) const = default;
  };

  /// One sample of the window.
  struct Tick {
    Date at;
    std::optional<std::string> frontmost;          // the app in front at that time
    std::map<std::string, std::uint64_t> energy;   // per process key, summed energy counters (nJ)
    bool operator==(const Tick&) const = default;
  };

  /// Length of the window, seconds.
  static constexpr double window = 900.0;
  /// Share of the battery's capacity, in percent, from which an app is named.
  static constexpr double threshold = 2.5;
  /// Seconds before the same app may be named again.
  static constexpr double cooldown = 7200.0;
  /// Longest gap between two ticks, seconds; a longer one starts the window over.
  static constexpr double maxGap = 90.0;

  std::vector<Tick> ticks;                  // oldest first
  std::map<std::string, Date> lastAlert;    // per process key

  /// Process keys never named: the system's row ("Linux itself") and this program.
  static std::set<std::string> excluded();
  /// A process's key: its app's identifier, else its name.
  static std::string key(const ProcessEnergy& process);
  /// The battery's energy when full: mV x mAh / 1 000 000.
  static double batteryWattHours(const BatterySnapshot& snapshot);

  /// One sample taken at `now`, with the app in front at that time.
  static std::pair<DrainRule, std::optional<Hit>> step(DrainRule rule, const std::vector<ProcessEnergy>& samples,
                                                      const std::optional<std::string>& frontmost,
                                                      const BatterySnapshot& snapshot, Date now);

  bool operator==(const DrainRule&) const = default;
};

void to_json(Json& j, const DrainRule::Tick& v);
void from_json(const Json& j, DrainRule::Tick& v);
void to_json(Json& j, const DrainRule& v);
void from_json(const Json& j, DrainRule& v);
