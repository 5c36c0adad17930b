#include "model/AccessoryBattery.hpp"

using Kind = AccessoryBattery::Part::Kind;

std::string_view rawValue(Kind kind) {
  switch (kind) {
    case Kind::left: return "left";
    case Kind::right: return "right";
    case Kind::case_: return "case";
  }
  return "";
}

std::optional<Kind> accessoryPartKindFromRaw(std::string_view raw) {
  for (auto kind : {Kind::left, Kind::right, Kind::case_})
    if (rawValue(kind) == raw) return kind;
  return std::nullopt;
}

void to_json(Json& j, const Kind& v) { j = std::string(rawValue(v)); }

void from_json(const Json& j, Kind& v) {
  const auto raw = jsonc::decode<std::string>(j);
  auto kind = accessoryPartKindFromRaw(raw);
  if (!kind) jsonc::fail("Cannot initialize Kind from invalid String value " + raw);
  v = *kind;
}

void to_json(Json& j, const AccessoryBattery::Part& v) { j = Json{{"part", v.part}, {"percent", v.percent}}; }

void from_json(const Json& j, AccessoryBattery::Part& v) {
  v.part = jsonc::get<Kind>(j, "part");
  v.percent = jsonc::get<int>(j, "percent");
}

void to_json(Json& j, const AccessoryBattery& v) {
  j = Json{{"id", v.id}, {"name", v.name}, {"percent", v.percent}, {"charging", v.charging}, {"parts", v.parts}};
}

void from_json(const Json& j, AccessoryBattery& v) {
  v.id = jsonc::get<std::string>(j, "id");
  v.name = jsonc::get<std::string>(j, "name");
  v.percent = jsonc::get<int>(j, "percent");
  v.charging = jsonc::get<bool>(j, "charging");
  v.parts = jsonc::get<std::vector<AccessoryBattery::Part>>(j, "parts");
}
