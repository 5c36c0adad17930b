#pragma once
// The machine's thermal state from the kernel's thermal zones (<sysfs>/class/thermal).
#include <filesystem>
#include <optional>

#include "model/BatterySnapshot.hpp"

namespace ThermalZones {
/// The highest level any enabled zone has reached against its own trip points: past an
/// "active" trip (fans) is fair, past a "passive" trip (throttling) serious, past a "hot" or
/// "critical" trip critical. Nominal when no zone or no trip point is known.
ThermalLevel level(const std::filesystem::path& sysfsRoot);
/// The same level, or none where no enabled zone's temperature could be read: the machine then
/// tells nothing of its heat.
std::optional<ThermalLevel> read(const std::filesystem::path& sysfsRoot);
}  // namespace ThermalZones
