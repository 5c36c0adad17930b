/*
 * Learns minutes per percent from readings and picks the pace to use. The functions keep no state:
 * the caller passes in the old pace and stores the result, which is the old pace again when a
 * reading does not qualify.
 */
#include "model/TimeLeftPace.hpp"

#include <cmath>

namespace TimeLeftPace {

namespace {
bool usable(std::optional<double> pace) { return pace && std::isfinite(*pace) && *pace > 0; }
}  // namespace

std::optional<double> learnBattery(std::optional<double> current, const BatterySnapshot& s) {
  if (!s.pluggedIn && s.minutesToEmpty && s.percent > 0)
    return static_cast<double>(*s.minutesToEmpty) / static_cast<double>(s.percent);
  return current;
}

std::optional<double> learnAC(std::optional<double> current, const BatterySnapshot& s) {
  if (!s.pluggedIn || s.charging || s.percent <= 0) return current;
  if (!s.systemLoadMilliW || *s.systemLoadMilliW < minACLoadMilliW) return current;
  if (s.remainingCapacity <= 0 || s.voltageMilliV <= 0) return current;
  const double wattHoursLeft =
      static_cast<double>(s.voltageMilliV) * static_cast<double>(s.remainingCapacity) / 1'000'000.0;
  const double loadW = static_cast<double>(*s.systemLoadMilliW) / 1000.0;
  // With 60 Wh left at 80 % and a 10 W load: 60 / 80 / 10 * 60 = 4.5 minutes per percent.
  const double sample = wattHoursLeft / static_cast<double>(s.percent) / loadW * 60.0;
  if (usable(current)) return *current + 0.1 * (sample - *current);
  return sample;
}

std::optional<double> preferred(std::optional<double> battery, std::optional<double> ac) {
  if (usable(battery)) return battery;
  if (usable(ac)) return ac;
  return std::nullopt;
}

Stored migrate(const Stored& stored) {
  if (stored.migrated) return stored;
  // An old battery pace wins over a stored mains pace, and the battery pace starts empty.
  return Stored{std::nullopt, stored.battery ? stored.battery : stored.ac, true};
}

}  // namespace TimeLeftPace
