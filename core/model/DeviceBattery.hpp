#pragma once
// One battery reading of another device this computer can reach: a phone, a tablet or a
// watch paired with a phone. "devices.json" holds an array of them.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "model/Date.hpp"
#include "model/Json.hpp"

struct DeviceBattery {
  /// What a device is, from the prefix of its model. Declared in the roster's sort order.
  enum class Kind { phone, pad, watch, other };

  std::string id;       // the device's unique identifier as the bridge reports it
  std::string name;     // trimmed of surrounding spaces and tabs; may be empty
  std::string model;    // the product-type identifier; its prefix gives the kind
  int percent = 0;      // 0…100 after parsing
  bool charging = false;
  std::optional<int> health;   // full-charge over design capacity in percent, at most 100
  std::optional<int> cycles;
  Date seenAt;
  std::optional<bool> wifiOff;  // reached by cable, could sync over Wi-Fi but does not; false counts as absent
  std::optional<std::string> phone;  // a watch: the id of the phone it was read through
  std::optional<bool> wifiOn;  // reached by cable, set to show on Wi-Fi; false counts as absent

  /// A cycle count no battery has (below 0) is no reading and stays unknown.
  static bool cyclesInRange(long long cycles) { return cycles >= 0; }

  /// Derived from `model` on every read; never stored.
  Kind kind() const;

  bool operator==(const DeviceBattery&) const = default;
};

inline constexpr std::array<DeviceBattery::Kind, 4> kAllDeviceKinds{
    DeviceBattery::Kind::phone, DeviceBattery::Kind::pad, DeviceBattery::Kind::watch, DeviceBattery::Kind::other};

std::string_view rawValue(DeviceBattery::Kind kind);
/// Exactly "phone", "pad", "watch" or "other".
std::optional<DeviceBattery::Kind> deviceKindFromRaw(std::string_view raw);
/// Case-sensitive prefix: "iPhone" a phone, "iPad" a tablet, "Watch" a watch, anything else other.
DeviceBattery::Kind deviceKind(std::string_view model);

void to_json(Json& j, const DeviceBattery::Kind& v);
void from_json(const Json& j, DeviceBattery::Kind& v);
// "health", "cycles", "wifiOff", "phone" and "wifiOn" are left out when absent, and so is a negative
// cycle count, on writing and on reading; the rest is required.
void to_json(Json& j, const DeviceBattery& v);
void from_json(const Json& j, DeviceBattery& v);
