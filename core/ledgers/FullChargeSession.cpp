#include "ledgers/FullChargeSession.hpp"

using Origin = FullChargeSession::Origin;
using RestoreReason = FullChargeSession::RestoreReason;

std::string_view rawValue(RestoreReason reason) {
  switch (reason) {
    case RestoreReason::unplugged: return "unplugged";
    case RestoreReason::full: return "full";
    case RestoreReason::timer: return "timer";
    case RestoreReason::userCancelled: return "userCancelled";
    case RestoreReason::limitBackOn: return "limitBackOn";
  }
  return "";
}

std::optional<RestoreReason> restoreReasonFromRaw(std::string_view raw) {
  for (auto r : {RestoreReason::unplugged, RestoreReason::full, RestoreReason::timer, RestoreReason::userCancelled,
                 RestoreReason::limitBackOn})
    if (rawValue(r) == raw) return r;
  return std::nullopt;
}

void to_json(Json& j, const RestoreReason& v) { j = std::string(rawValue(v)); }

void from_json(const Json& j, RestoreReason& v) {
  const auto raw = jsonc::decode<std::string>(j);
  auto r = restoreReasonFromRaw(raw);
  if (!r) jsonc::fail("Cannot initialize RestoreReason from invalid String value " + raw);
  v = *r;
}

void to_json(Json& j, const Origin& v) {
  if (v.is<Origin::User>()) j = jsonc::tagged("user");
  else if (auto c = v.as<Origin::Calendar>()) j = jsonc::tagged("calendar", Json{{"eventTitle", c->eventTitle}});
  else if (v.is<Origin::Shortcut>()) j = jsonc::tagged("shortcut");
  else j = jsonc::tagged("smart", Json{{"departure", v.as<Origin::Smart>()->departure}});
}

void from_json(const Json& j, Origin& v) {
  auto [name, payload] = jsonc::oneKey(j);
  if (name == "user") v = Origin::user();
  else if (name == "calendar") v = Origin::calendar(jsonc::get<std::string>(payload, "eventTitle"));
  else if (name == "shortcut") v = Origin::shortcut();
  else if (name == "smart") v = Origin::smart(jsonc::get<Date>(payload, "departure"));
  else jsonc::fail(jsonc::kInvalidNumberOfKeys);
}

void to_json(Json& j, const FullChargeSession& v) {
  j = Json{{"startedAt", v.startedAt},
           {"restoreOnUnplug", v.restoreOnUnplug},
           {"restoreWhenFull", v.restoreWhenFull},
           {"limit", v.limit},
           {"reachedFull", v.reachedFull},
           {"restoreAlertSent", v.restoreAlertSent}};
  jsonc::putOptional(j, "deadline", v.deadline);
  if (auto smart = v.origin.as<Origin::Smart>()) {
    j["origin"] = Origin::user();
    j["smartDeparture"] = smart->departure;
  } else {
    j["origin"] = v.origin;
  }
  jsonc::putOptional(j, "restoreFailingSince", v.restoreFailingSince);
}

void from_json(const Json& j, FullChargeSession& v) {
  v.startedAt = jsonc::get<Date>(j, "startedAt");
  v.deadline = jsonc::getOptional<Date>(j, "deadline");
  if (auto departure = jsonc::getOptional<Date>(j, "smartDeparture")) v.origin = Origin::smart(*departure);
  else v.origin = jsonc::getOr<Origin>(j, "origin", Origin::user());
  v.restoreOnUnplug = jsonc::get<bool>(j, "restoreOnUnplug");
  v.restoreWhenFull = jsonc::get<bool>(j, "restoreWhenFull");
  v.limit = jsonc::get<std::int64_t>(j, "limit");
  v.reachedFull = jsonc::getOr<bool>(j, "reachedFull", false);
  v.restoreFailingSince = jsonc::getOptional<Date>(j, "restoreFailingSince");
  v.restoreAlertSent = jsonc::getOr<bool>(j, "restoreAlertSent", false);
}
