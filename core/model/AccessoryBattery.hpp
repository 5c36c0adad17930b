#pragma once
// The battery of one accessory (keyboard, mouse, trackpad, earbuds, …) as the readers deliver it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Json.hpp"

struct AccessoryBattery {
  /// One separately reported battery of earbuds or their case.
  struct Part {
    /// Which battery. Raw values "left", "right", "case".
    enum class Kind { left, right, case_ };  // case_: "case" is a keyword

    Kind part = Kind::left;
    int percent = 0;
    bool operator==(const Part&) const = default;
  };

  std::string id;    // stable, chosen by the reader; the low-accessory rule keys on it
  std::string name;
  int percent = 0;   // 0…100; for earbuds the lower earbud when no overall level is reported
  bool charging = false;
  std::vector<Part> parts;  // left, right, case as far as present; empty for a single battery

  bool operator==(const AccessoryBattery&) const = default;
};

std::string_view rawValue(AccessoryBattery::Part::Kind kind);
std::optional<AccessoryBattery::Part::Kind> accessoryPartKindFromRaw(std::string_view raw);

void to_json(Json& j, const AccessoryBattery::Part::Kind& v);
void from_json(const Json& j, AccessoryBattery::Part::Kind& v);
void to_json(Json& j, const AccessoryBattery::Part& v);
void from_json(const Json& j, AccessoryBattery::Part& v);
// Every key is required, "parts" included; unknown keys are ignored.
void to_json(Json& j, const AccessoryBattery& v);
void from_json(const Json& j, AccessoryBattery& v);
