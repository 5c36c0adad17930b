#pragma once
// One paired device or accessory as the panel's device strip shows it.
#include <optional>
#include <string>

struct DeviceItem {
  std::string id;
  std::string name;
  std::string model;
  std::string symbol;
  int percent = 0;
  bool charging = false;
  bool stale = false;
  std::optional<std::string> age;
  std::optional<std::string> asOf;
  bool operator==(const DeviceItem&) const = default;
};
