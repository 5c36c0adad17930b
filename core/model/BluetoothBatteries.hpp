#pragma once
// The Bluetooth report of the system-information tool (its "-json" output for the
// Bluetooth data type): the batteries of connected devices, earbuds with their left,
// right and case batteries among them, and the names of all paired devices.
// Never fails: unreadable input gives an empty list.
#include <string>
#include <string_view>
#include <vector>

#include "model/AccessoryBattery.hpp"

namespace BluetoothBatteries {

/// The connected devices that report a battery level, in report order. Skips the
/// platform maker's own mice, keyboards and trackpads (vendor "0x004C"), which the
/// accessory registry reports.
std::vector<AccessoryBattery> parse(std::string_view report);

/// The names of all paired devices, connected ones first within each report element,
/// trimmed; neither deduplicated nor filtered.
std::vector<std::string> pairedNames(std::string_view report);

/// `hid` unchanged, then each Bluetooth accessory whose id and name (lowercased, letters
/// and numbers only) match neither an id nor a name in `hid`.
std::vector<AccessoryBattery> merge(const std::vector<AccessoryBattery>& hid,
                                    const std::vector<AccessoryBattery>& bluetooth);

/// A level as the report writes it ("85%", " 85 % "): a whole number clamped to 0…100.
std::optional<int> level(std::string_view text);

}  // namespace BluetoothBatteries
