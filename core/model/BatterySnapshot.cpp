/*
 * Turns a battery reading and its parts into JSON and back, and works out how an adapter is
 * recognised and how much power it can give. The snapshot's converters hand the nested limit,
 * thermal level and adapter to the converters above them, so each part keeps its own rules in one
 * place. Decoding an adapter goes through its constructor, which fills in the key and best wattage
 * when they are absent. The key names are spelled out once for writing and once for reading, and
 * the two lists must stay in step.
 */
#include "model/BatterySnapshot.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/ChargePhase.hpp"
#include "model/Numbers.hpp"
#include "model/Sha256.hpp"

// MARK: LimitState

std::optional<int> LimitState::active() const {
  // Both the unavailable and the off case end up as nothing, so a percentage stored while the
  // limit is off never counts as active.
  if (auto on = as<On>()) return on->percent;
  return std::nullopt;
}

// The case name becomes the tag and its fields the payload: a limit on at 80 gives the tag "on"
// with {"_0": 80}.
void to_json(Json& j, const LimitState& v) {
  if (auto u = v.as<LimitState::Unavailable>()) {
    j = jsonc::tagged("unavailable", Json{{"reason", u->reason}});
  } else if (auto off = v.as<LimitState::Off>()) {
    // Starts as an empty object because a default Json is null, and the payload must be an object
    // even when no percentage is stored.
    Json payload = Json::object();
    jsonc::putOptional(payload, "stored", off->stored);
    j = jsonc::tagged("off", payload);
  } else {
    // The pointer is used unchecked because only On remains after the two tests above. A fourth
    // alternative in the variant would make it null here and needs its own branch first.
    j = jsonc::tagged("on", Json{{"_0", v.as<LimitState::On>()->percent}});
  }
}

void from_json(const Json& j, LimitState& v) {
  // The single key picks the case and decides which payload field is read; an unknown name ends in
  // a failure that quotes it.
  auto [name, payload] = jsonc::oneKey(j);
  if (name == "unavailable") v = LimitState::unavailable(jsonc::get<std::string>(payload, "reason"));
  else if (name == "off") v = LimitState::off(jsonc::getOptional<int>(payload, "stored"));
  else if (name == "on") v = LimitState::on(jsonc::get<int>(payload, "_0"));
  else jsonc::fail("Cannot initialize LimitState from invalid case \"" + name + "\".");
}

// MARK: ThermalLevel

std::optional<ThermalLevel> thermalLevelFromRaw(int raw) {
  // The bounds are the lowest and highest enumerators. The cast itself checks nothing, so a new
  // level needs this range widened too.
  if (raw < 0 || raw > 3) return std::nullopt;
  return static_cast<ThermalLevel>(raw);
}

void to_json(Json& j, const ThermalLevel& v) { j = rawValue(v); }

void from_json(const Json& j, ThermalLevel& v) {
  const int raw = jsonc::decode<int>(j);
  auto level = thermalLevelFromRaw(raw);
  // Relies on fail not returning, since the next line dereferences the level.
  if (!level) jsonc::fail("Cannot initialize ThermalLevel from invalid Int value " + std::to_string(raw));
  v = *level;
}

// MARK: Adapter

namespace {
// Text of nothing but blanks comes back empty, which keyFor treats as absent. Line breaks are
// kept.
std::string trimSpacesAndTabs(const std::string& s) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
  size_t b = 0, e = s.size();
  while (b < e && isSpace(s[b])) ++b;
  while (e > b && isSpace(s[e - 1])) --e;
  return s.substr(b, e - b);
}
}  // namespace

// The key's initialiser reads the member description, since the parameter has already been moved
// from. That works only because description is declared before key in the struct. For bestWatts,
// 96 given with 61 watts stays 96, while 30 becomes 61.
Adapter::Adapter(int watts_, std::optional<std::string> description_, bool isWireless_,
                 std::optional<std::string> name_, std::optional<std::string> model_,
                 std::optional<std::string> key_, std::optional<int> bestWatts_)
    : watts(watts_),
      description(std::move(description_)),
      isWireless(isWireless_),
      name(std::move(name_)),
      model(std::move(model_)),
      key(key_ ? std::move(*key_) : identity(watts_, description)),
      bestWatts(bestWatts_ && *bestWatts_ >= watts_ ? *bestWatts_ : watts_) {}

// Without a description the text keeps its trailing space, "61 W ". Since it serves as a key,
// changing the format would stop it matching keys saved earlier.
std::string Adapter::identity(int watts, const std::optional<std::string>& description) {
  return std::to_string(watts) + " W " + description.value_or("");
}

std::string Adapter::keyFor(const std::optional<std::string>& serial, const std::optional<std::string>& name,
                         const std::optional<std::string>& model, int watts,
                         const std::optional<std::string>& description) {
  if (serial) {
    const std::string trimmed = trimSpacesAndTabs(*serial);
    if (!trimmed.empty()) {
      const auto digest = sha256(trimmed);
      // Four digest bytes as two hex digits each, plus the terminating zero, make nine characters.
      char hex[9];
      std::snprintf(hex, sizeof hex, "%02x%02x%02x%02x", digest[0], digest[1], digest[2], digest[3]);
      return hex;
    }
  }
  std::string joined;
  // Name comes before model, and a blank part is passed over before the separator is added, so the
  // result has no stray space at either end.
  for (const auto* part : {&name, &model}) {
    if (!*part) continue;
    const std::string trimmed = trimSpacesAndTabs(**part);
    if (trimmed.empty()) continue;
    if (!joined.empty()) joined += ' ';
    joined += trimmed;
  }
  if (!joined.empty()) return joined;
  return identity(watts, description);
}

int Adapter::bestWattsFor(const std::vector<MenuEntry>& menu, int watts) {
  // The product of two ints fits a double exactly enough; its watts may still pass an int.
  int best = 0;
  for (const auto& entry : menu) {
    // Millivolts times milliamps are microwatts, hence the division by a million: 9000 mV at 2220
    // mA is 19.98 W and rounds to 20.
    const double w = static_cast<double>(entry.millivolts) * static_cast<double>(entry.milliamps) / 1'000'000.0;
    best = std::max(best, Numbers::clampedInt(std::round(w)));
  }
  // Covers an empty menu, where best is still 0, and menus that promise less than the adapter's
  // own watts.
  return std::max(best, watts);
}

void to_json(Json& j, const Adapter& v) {
  j = Json{{"watts", v.watts}, {"isWireless", v.isWireless}, {"key", v.key}, {"bestWatts", v.bestWatts}};
  jsonc::putOptional(j, "description", v.description);
  jsonc::putOptional(j, "name", v.name);
  jsonc::putOptional(j, "model", v.model);
}

void from_json(const Json& j, Adapter& v) {
  // Going through the constructor gives data without "key" or "bestWatts" the same defaults as a
  // new adapter, and raises a stored bestWatts that is below watts.
  v = Adapter(jsonc::get<int>(j, "watts"), jsonc::getOptional<std::string>(j, "description"),
              jsonc::get<bool>(j, "isWireless"), jsonc::getOptional<std::string>(j, "name"),
              jsonc::getOptional<std::string>(j, "model"), jsonc::getOptional<std::string>(j, "key"),
              jsonc::getOptional<int>(j, "bestWatts"));
}

// MARK: BatterySnapshot

ChargePhase BatterySnapshot::phase() const {
  return ChargePhase::from(percent, pluggedIn, charging, limit.active());
}

void to_json(Json& j, const BatterySnapshot& v) {
  j = Json{{"at", v.at},
           {"percent", v.percent},
           {"pluggedIn", v.pluggedIn},
           {"charging", v.charging},
           {"fullyCharged", v.fullyCharged},
           {"limit", v.limit},
           {"notChargingReason", v.notChargingReason},
           {"slowChargingReason", v.slowChargingReason},
           {"thermallyLimitedSeconds", v.thermallyLimitedSeconds},
           {"thermal", v.thermal},
           {"fullChargeCapacity", v.fullChargeCapacity},
           {"nominalChargeCapacity", v.nominalChargeCapacity},
           {"designCapacity", v.designCapacity},
           {"remainingCapacity", v.remainingCapacity},
           {"cycleCount", v.cycleCount},
           {"designCycleCount", v.designCycleCount},
           {"voltageMilliV", v.voltageMilliV},
           {"amperageMilliA", v.amperageMilliA}};
  jsonc::putOptional(j, "minutesToEmpty", v.minutesToEmpty);
  jsonc::putOptional(j, "minutesToFull", v.minutesToFull);
  jsonc::putOptional(j, "systemPowerInMilliW", v.systemPowerInMilliW);
  jsonc::putOptional(j, "systemLoadMilliW", v.systemLoadMilliW);
  jsonc::putOptional(j, "batteryPowerMilliW", v.batteryPowerMilliW);
  jsonc::putOptional(j, "adapter", v.adapter);
}

// Fields are filled one after the other in the target itself, so if a read throws, the earlier
// ones already hold new values.
void from_json(const Json& j, BatterySnapshot& v) {
  v.at = jsonc::get<Date>(j, "at");
  v.percent = jsonc::get<int>(j, "percent");
  v.pluggedIn = jsonc::get<bool>(j, "pluggedIn");
  v.charging = jsonc::get<bool>(j, "charging");
  v.fullyCharged = jsonc::get<bool>(j, "fullyCharged");
  v.minutesToEmpty = jsonc::getOptional<int>(j, "minutesToEmpty");
  v.minutesToFull = jsonc::getOptional<int>(j, "minutesToFull");
  v.limit = jsonc::get<LimitState>(j, "limit");
  v.notChargingReason = jsonc::get<std::uint64_t>(j, "notChargingReason");
  v.slowChargingReason = jsonc::get<std::uint64_t>(j, "slowChargingReason");
  v.thermallyLimitedSeconds = jsonc::get<int>(j, "thermallyLimitedSeconds");
  v.thermal = jsonc::get<ThermalLevel>(j, "thermal");
  v.fullChargeCapacity = jsonc::get<int>(j, "fullChargeCapacity");
  v.nominalChargeCapacity = jsonc::get<int>(j, "nominalChargeCapacity");
  v.designCapacity = jsonc::get<int>(j, "designCapacity");
  v.remainingCapacity = jsonc::get<int>(j, "remainingCapacity");
  v.cycleCount = jsonc::get<int>(j, "cycleCount");
  v.designCycleCount = jsonc::get<int>(j, "designCycleCount");
  v.voltageMilliV = jsonc::get<int>(j, "voltageMilliV");
  v.amperageMilliA = jsonc::get<int>(j, "amperageMilliA");
  v.systemPowerInMilliW = jsonc::getOptional<int>(j, "systemPowerInMilliW");
  v.systemLoadMilliW = jsonc::getOptional<int>(j, "systemLoadMilliW");
  v.batteryPowerMilliW = jsonc::getOptional<int>(j, "batteryPowerMilliW");
  v.adapter = jsonc::getOptional<Adapter>(j, "adapter");
}
