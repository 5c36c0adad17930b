#pragma once
// One reply of the mobile-device bridge: a connected phone or tablet with the watches
// paired to it, as a dictionary of dynamically typed values, turned into readings.
//
// Keys read: "UDID", "ProductType", "DeviceName" (texts); "BatteryDomain" {"BatteryCurrentCapacity"
// number, "BatteryIsCharging" Boolean}; "DiagnosticsReply" → "Diagnostics" → "IORegistry"
// {"CycleCount", "BatteryData" {"NominalChargeCapacity", "DesignCapacity"}}; "InterfaceType"
// (1 is the cable); "WirelessLockdown" {"SupportsWifi", "EnableWifiConnections"}; "Watches",
// an array of watch dictionaries whose values each sit at watch[key]["RetrievedValueDictionary"][key].
// A value of another type than the one named counts as missing; a number is read as a whole
// number with any fraction dropped. A value no battery has counts as missing too: a level
// outside 0…100, a health above 100, a negative cycle count. A watch's reading names the phone
// it came with (`phone`).
#include <vector>

#include "model/Date.hpp"
#include "model/DeviceBattery.hpp"
#include "model/Json.hpp"

namespace MobileDeviceReply {

/// The device's reading, then its watches' in array order. Never fails: a reply without its
/// identifier, model or a battery level in range gives no readings at all (its watches neither).
std::vector<DeviceBattery> parse(const Json& reply, Date at);

}  // namespace MobileDeviceReply
