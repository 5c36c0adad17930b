#pragma once
// The kernel's power-supply class (<sysfs>/class/power_supply): the machine's battery
// and its adapters, turned into the property dictionary the battery reader maps.
#include <filesystem>
#include <optional>
#include <string>

#include "model/Json.hpp"

namespace PowerSupplies {

/// "<sysfsRoot>/class/power_supply".
std::filesystem::path folder(const std::filesystem::path& sysfsRoot);

/// The machine's own battery: the first supply, by name, of type "Battery" whose scope is
/// absent or "System" and that is not marked absent ("present" 0). Nothing when there is none.
std::optional<std::string> systemBattery(const std::filesystem::path& sysfsRoot);

/// The battery and the adapters as a property dictionary (see IOKitBatterySource::map for the
/// keys); nothing when there is no battery. Values Linux does not report are left out.
///
/// - "capacity" gives CurrentCapacity with MaxCapacity 100 (else charge or energy now over full);
/// - "status" Charging gives IsCharging, Full gives FullyCharged;
/// - a Mains, USB or Wireless supply with "online" 1 gives ExternalConnected, and the first of
///   them that reports a rating gives AdapterDetails (Watts from voltage × current_max) and
///   PowerTelemetryData/SystemPowerIn (its power_now, else voltage × current);
/// - µAh, µV, µA, µW become mAh, mV, mA, mW; energies (µWh) become mAh through the design
///   voltage; the current and the battery power are negative while discharging;
/// - time_to_empty_now / time_to_full_now, else charge or energy over the rate, give the minutes.
std::optional<Json> batteryProperties(const std::filesystem::path& sysfsRoot);

}  // namespace PowerSupplies
