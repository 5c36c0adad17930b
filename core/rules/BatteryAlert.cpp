/*
 * Gives alerts their text forms: the name of each kind, the identifier and the JSON. rawValue is
 * the one table of names, and both id and the JSON build on it, so renaming a kind there changes
 * identifiers and makes alerts stored under the old name unreadable. alertKindFromRaw reads the
 * same table backwards by trying the kinds in allKinds, so a kind left out of that list could be
 * written but not read back.
 */
#include "rules/BatteryAlert.hpp"

#include <charconv>

// A new kind needs both an entry here and a larger count in the type; with too few entries the
// array would be padded with the first kind, limitNotHolding.
const std::array<BatteryAlert::Kind, 22> BatteryAlert::allKinds = {
    Kind::limitNotHolding,  Kind::limitTurnedOff,   Kind::hot,          Kind::fullChargeDone,
    Kind::fullChargeRestored, Kind::limitRestoreFailed, Kind::calibrating, Kind::calibrationOver,
    Kind::healthMilestone,  Kind::weakCharger,      Kind::accessoryLow, Kind::calendarFullCharge,
    Kind::weeklyNote,       Kind::smartFullCharge,  Kind::backgroundDrain, Kind::lowBattery,
    Kind::powerSource,      Kind::sleepDrain,       Kind::runningHot,   Kind::limitTurnedOn,
    Kind::limitUnavailable, Kind::insight,
};

std::string_view rawValue(BatteryAlert::Kind kind) {
  using K = BatteryAlert::Kind;
  // There is no default case, so compilers can warn about a kind without a name; the empty return
  // is reached only by a value outside the enumeration.
  switch (kind) {
    case K::limitNotHolding: return "limitNotHolding";
    case K::limitTurnedOff: return "limitTurnedOff";
    case K::hot: return "hot";
    case K::fullChargeDone: return "fullChargeDone";
    case K::fullChargeRestored: return "fullChargeRestored";
    case K::limitRestoreFailed: return "limitRestoreFailed";
    case K::calibrating: return "calibrating";
    case K::calibrationOver: return "calibrationOver";
    case K::healthMilestone: return "healthMilestone";
    case K::weakCharger: return "weakCharger";
    case K::accessoryLow: return "accessoryLow";
    case K::calendarFullCharge: return "calendarFullCharge";
    case K::weeklyNote: return "weeklyNote";
    case K::smartFullCharge: return "smartFullCharge";
    case K::backgroundDrain: return "backgroundDrain";
    case K::lowBattery: return "lowBattery";
    case K::powerSource: return "powerSource";
    case K::sleepDrain: return "sleepDrain";
    case K::runningHot: return "runningHot";
    case K::limitTurnedOn: return "limitTurnedOn";
    case K::limitUnavailable: return "limitUnavailable";
    case K::insight: return "insight";
  }
  return "";
}

std::optional<BatteryAlert::Kind> alertKindFromRaw(std::string_view raw) {
  for (auto kind : BatteryAlert::allKinds)
    if (rawValue(kind) == raw) return kind;
  return std::nullopt;
}

std::string shortestSeconds(double seconds) {
  char buf[64];
  // Without a precision, to_chars writes the fewest digits that read back the same. 5 comes out as
  // "5" and gets its ".0" below, while 1700000000.25 is kept as it is. A number too long for the
  // buffer falls back to std::to_string.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, seconds, std::chars_format::fixed);
  std::string text = ec == std::errc{} ? std::string(buf, end) : std::to_string(seconds);
  if (text.find('.') == std::string::npos) text += ".0";
  return text;
}

// Two alerts of one kind raised at the same moment share an identifier.
std::string BatteryAlert::id() const { return std::string(rawValue(kind)) + "-" + shortestSeconds(at.secondsSince1970); }

void to_json(Json& j, const BatteryAlert::Kind& v) { j = std::string(rawValue(v)); }

void from_json(const Json& j, BatteryAlert::Kind& v) {
  const auto raw = jsonc::decode<std::string>(j);
  auto kind = alertKindFromRaw(raw);
  // An unknown name is an error, not a default kind; `fail` must not return, because the next line
  // reads the kind.
  if (!kind) jsonc::fail("Cannot initialize Kind from invalid String value " + raw);
  v = *kind;
}

void to_json(Json& j, const BatteryAlert& v) {
  j = Json{{"kind", v.kind}, {"at", v.at}, {"title", v.title}, {"body", v.body}};
  jsonc::putOptional(j, "technicalBody", v.technicalBody);
}

// The fields are filled one after the other, so if a later key fails to decode, the earlier ones
// have already been overwritten.
void from_json(const Json& j, BatteryAlert& v) {
  v.kind = jsonc::get<BatteryAlert::Kind>(j, "kind");
  v.at = jsonc::get<Date>(j, "at");
  v.title = jsonc::get<std::string>(j, "title");
  v.body = jsonc::get<std::string>(j, "body");
  v.technicalBody = jsonc::getOptional<std::string>(j, "technicalBody");
}
