/*
 * Stores device battery readings as JSON and derives each device's kind from its model text. The
 * kind has its own JSON form but is not part of a stored reading, so it can't disagree with the
 * model.
 */
#include "model/DeviceBattery.hpp"

using Kind = DeviceBattery::Kind;

std::string_view rawValue(Kind kind) {
  switch (kind) {
    case Kind::phone: return "phone";
    case Kind::pad: return "pad";
    case Kind::watch: return "watch";
    case Kind::other: return "other";
  }
  return "";
}

std::optional<Kind> deviceKindFromRaw(std::string_view raw) {
  for (auto kind : kAllDeviceKinds)
    if (rawValue(kind) == raw) return kind;
  return std::nullopt;
}

// A model that matches no prefix, the empty text included, is other, so this never fails.
Kind deviceKind(std::string_view model) {
  if (model.starts_with("iPhone")) return Kind::phone;
  if (model.starts_with("iPad")) return Kind::pad;
  if (model.starts_with("Watch")) return Kind::watch;
  return Kind::other;
}

Kind DeviceBattery::kind() const { return deviceKind(model); }

void to_json(Json& j, const Kind& v) { j = std::string(rawValue(v)); }

void from_json(const Json& j, Kind& v) {
  const auto raw = jsonc::decode<std::string>(j);
  auto kind = deviceKindFromRaw(raw);
  // Unlike the lookup by model, unknown text here is an error and does not become other.
  if (!kind) jsonc::fail("Cannot initialize Kind from invalid String value " + raw);
  v = *kind;
}

void to_json(Json& j, const DeviceBattery& v) {
  j = Json{{"id", v.id},           {"name", v.name},         {"model", v.model},
           {"percent", v.percent}, {"charging", v.charging}, {"seenAt", v.seenAt}};
  jsonc::putOptional(j, "health", v.health);
  // Zero is a valid count and is written; a negative one is skipped without failing the record.
  if (v.cycles && DeviceBattery::cyclesInRange(*v.cycles)) j["cycles"] = *v.cycles;
  jsonc::putOptional(j, "wifiOff", v.wifiOff);
  jsonc::putOptional(j, "phone", v.phone);
  jsonc::putOptional(j, "wifiOn", v.wifiOn);
}

void from_json(const Json& j, DeviceBattery& v) {
  v.id = jsonc::get<std::string>(j, "id");
  v.name = jsonc::get<std::string>(j, "name");
  v.model = jsonc::get<std::string>(j, "model");
  v.percent = jsonc::get<int>(j, "percent");
  v.charging = jsonc::get<bool>(j, "charging");
  v.health = jsonc::getOptional<int>(j, "health");
  v.cycles = jsonc::getOptional<int>(j, "cycles");
  // A negative count in stored data is cleared to unknown, so the rest of the reading is still
  // used.
  if (v.cycles && !DeviceBattery::cyclesInRange(*v.cycles)) v.cycles.reset();
  v.seenAt = jsonc::get<Date>(j, "seenAt");
  v.wifiOff = jsonc::getOptional<bool>(j, "wifiOff");
  v.phone = jsonc::getOptional<std::string>(j, "phone");
  v.wifiOn = jsonc::getOptional<bool>(j, "wifiOn");
}
