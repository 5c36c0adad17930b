/*
 * Compares the temperature of each enabled thermal zone with that zone's own trip points and keeps
 * the highest level reached. The result stays empty until a temperature is read, which lets read
 * tell "unknown" from "nominal"; level merges the two.
 */
#include "platform/ThermalZones.hpp"

#include <algorithm>
#include <string>

#include "platform/Sysfs.hpp"

namespace fs = std::filesystem;

namespace {
std::optional<ThermalLevel> levelOfTrip(const std::string& type) {
  if (type == "active") return ThermalLevel::fair;
  if (type == "passive") return ThermalLevel::serious;
  if (type == "hot" || type == "critical") return ThermalLevel::critical;
  return std::nullopt;
}
}  // namespace

namespace ThermalZones {

ThermalLevel level(const fs::path& sysfsRoot) { return read(sysfsRoot).value_or(ThermalLevel::nominal); }

std::optional<ThermalLevel> read(const fs::path& sysfsRoot) {
  std::optional<ThermalLevel> highest;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(sysfsRoot / "class" / "thermal", ec)) {
    const fs::path zone = entry.path();
    if (zone.filename().string().rfind("thermal_zone", 0) != 0) continue;
    // A zone without a readable mode counts as enabled.
    if (Sysfs::text(zone / "mode").value_or("enabled") == "disabled") continue;
    const auto temp = Sysfs::integer(zone / "temp");
    if (!temp) continue;
    if (!highest) highest = ThermalLevel::nominal;
    for (int i = 0; i < 64; ++i) {
      const std::string trip = "trip_point_" + std::to_string(i);
      const auto tripTemp = Sysfs::integer(zone / (trip + "_temp"));
      // Trips are numbered from 0, so the first unreadable one ends the list.
      if (!tripTemp) break;
      // Reaching a trip exactly counts. At 85000, with a passive trip at 80000 and a critical one
      // at 100000, the level is serious.
      if (*tripTemp <= 0 || *temp < *tripTemp) continue;  // unset trips read 0 or less
      if (auto level = levelOfTrip(Sysfs::text(zone / (trip + "_type")).value_or("")))
        highest = std::max(*highest, *level);
    }
  }
  return highest;
}

}  // namespace ThermalZones
