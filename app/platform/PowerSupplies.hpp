#pragma once
// The kernel's power-supply class (<sysfs>/class/power_supply): the machine's batteries
// and its adapters, turned into the property dictionary the battery reader maps.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/Json.hpp"

namespace PowerSupplies {

/// The largest magnitude taken from an attribute in micro-units (µAh, µWh, µV, µA, µW), seconds
/// or counts: 10^12, a million amp-hours. A value beyond it, or a negative amount, voltage, time
/// or count, is a driver's fault and counts as not reported.
inline constexpr std::int64_t kLargestValue = 1'000'000'000'000;

/// "<sysfsRoot>/class/power_supply".
std::filesystem::path folder(const std::filesystem::path& sysfsRoot);

/// The machine's own batteries, by name: supplies of type "Battery" whose scope is absent or
/// "System" and that are not marked absent ("present" 0).
std::vector<std::string> systemBatteries(const std::filesystem::path& sysfsRoot);
/// The first of `systemBatteries`; nothing when there is none.
std::optional<std::string> systemBattery(const std::filesystem::path& sysfsRoot);

/// The batteries and the adapters as one property dictionary (see IOKitBatterySource::map for
/// the keys); nothing when there is no battery. Values Linux does not report are left out.
///
/// One battery:
/// - "capacity" (clamped to 0...100), else charge or energy now over full, gives CurrentCapacity
///   with MaxCapacity 100; a remaining charge above full counts as full (logged once);
/// - "status" Charging gives IsCharging, unless no current flows and the battery stands at or
///   above its charge_control_end_threshold: the limit holds it, so it is not charging;
///   Full gives FullyCharged;
/// - µAh, µV, µA, µW become mAh, mV, mA, mW; energies (µWh) become mAh through the design
///   voltage; the current and the battery power are negative while discharging;
/// - time_to_empty_now / time_to_full_now, else charge or energy over the rate, give the minutes;
///   while a charge_control_end_threshold below 100 is in force (where the battery offers the
///   "Custom" charge type, that type is active) and the battery is below it, charging stops
///   there: the time to full is the time to the threshold, the kernel's time scaled alike.
///
/// Several batteries make one reading, as desktop battery indicators show them: the percentage
/// from the summed energy (else charge) now over the summed full, charging when any charges,
/// fully charged when all are full, capacities, currents and powers summed, the highest cycle
/// count, and the times from the summed energy over the summed power (each battery charging up
/// to its own threshold in force).
///
/// Adapters: plugged in (ExternalConnected) when a Mains, USB or Wireless supply of scope System
/// is online, or, while no battery discharges, any battery says Charging or Full, or Not charging
/// with no current flowing. The first online supply that reports a rating gives AdapterDetails
/// (Watts from voltage_max × current_max for a USB supply that reports both, else current_max ×
/// voltage_now, else × voltage_max). PowerTelemetryData/SystemPowerIn only where an online supply
/// measures what it gives now: its power_now (that adapter's first, else the first online one's);
/// a rating or a USB-C contract in voltage_now × current_now is no measurement, and neither is a
/// figure below the power going into the batteries.
///
/// PowerTelemetryData/SystemLoad: on battery, the batteries' summed discharge power (power_now,
/// else current_now × voltage_now, whatever sign the driver gives them); plugged in, SystemPowerIn
/// minus the power into the batteries, at least 0. Left out when any battery reports neither
/// figure, or plugged in without SystemPowerIn.
std::optional<Json> batteryProperties(const std::filesystem::path& sysfsRoot);

}  // namespace PowerSupplies
