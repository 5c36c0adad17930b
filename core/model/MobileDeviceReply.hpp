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
// number with any fraction dropped. A level is clamped to 0…100 and a health to at most 100
// (no lower bound); a negative cycle count, which no battery has, counts as missing. A watch's
// reading names the phone it came with (`phone`). A device on the cable that supports Wi-Fi
// gets `wifiOn` when "EnableWifiConnections" is true, else `wifiOff`.
#include <vector>

#include "model/Date.hpp"
#include "model/DeviceBattery.hpp"
#include "model/Json.hpp"

namespace MobileDeviceReply {

/// The device's reading, then its watches' in array order. Never fails: a reply without its
/// identifier, model or battery level gives no readings at all (its watches neither).
std::vector<DeviceBattery> parse(const Json& reply, Date at);

}  // namespace MobileDeviceReply
