#pragma once
// The batteries of input accessories (keyboards, mice, game pads, pens, …) that the kernel
// reports as power supplies of scope "Device" under <sysfs>/class/power_supply, one
// `AccessoryBattery` each, without parts.
//
// Each supply becomes the property dictionary the accessory mapping reads:
//   "BatteryPercent"     `capacity`, else `capacity_level` (Full 100, High 80, Normal 50,
//                        Low 10, Critical 5; Unknown gives none)
//   "Product"            `model_name`
//   "SerialNumber"       `serial_number`
//   "DeviceAddress"      the Bluetooth address in the supply's name ("hid-<address>-battery")
//   "BatteryStatusFlags" 3 while `status` is Charging, else 0
// Texts from the device are repaired to valid UTF-8 and otherwise kept as they are: names
// are data, never markup.
#include <filesystem>
#include <optional>
#include <vector>

#include "model/AccessoryBattery.hpp"
#include "model/Json.hpp"

namespace AccessoryRegistry {

/// One entry's properties as an accessory; nothing without a numeric "BatteryPercent".
/// The name is "Product" or the unnamed-accessory text; the id "SerialNumber", else
/// "DeviceAddress", else the name; charging when both low bits of "BatteryStatusFlags" are set.
std::optional<AccessoryBattery> map(const Json& properties);

/// The accessories of the entries in order; of two with the same id the first stays.
std::vector<AccessoryBattery> fromEntries(const std::vector<Json>& entries);

/// The property dictionary of every present battery of scope "Device", by supply name.
std::vector<Json> sysfsEntries(const std::filesystem::path& sysfsRoot);

}  // namespace AccessoryRegistry

/// The accessory batteries under `Roots::sysfs()`. Never fails: what cannot be read is left out.
std::vector<AccessoryBattery> readHIDAccessoryBatteries();
std::vector<AccessoryBattery> readHIDAccessoryBatteries(const std::filesystem::path& sysfsRoot);
