/*
 * Decides, one battery reading at a time, whether a temporary full charge goes on or ends, and
 * which alerts that brings. `start` or `make` creates the session, `step` takes it through a
 * reading, and `evaluate` gives the verdict that `step` acts on. Sessions passed in are left
 * unchanged, so the caller must keep the returned one for the next call. The JSON functions carry
 * the alert state along with the session, so it survives storing.
 */
#include "ledgers/FullChargeSession.hpp"

#include <cmath>

#include "model/BatterySnapshot.hpp"
#include "model/Calendar.hpp"
#include "texts/MeaningAlerts.hpp"
#include "texts/MeaningPower.hpp"

using Origin = FullChargeSession::Origin;
using RestoreReason = FullChargeSession::RestoreReason;

// These texts are the stored form; changing one makes values already written unreadable.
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
  // A new reason must be added to this list as well, or its text would be written but not
  // recognised on reading.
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
    // A smart session is written as a user one, with its departure beside it; only
    // `smartDeparture` tells the two apart on reading.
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
  // Looked at before `origin`, which says "user" for a smart session; the other order would lose
  // the departure.
  if (auto departure = jsonc::getOptional<Date>(j, "smartDeparture")) v.origin = Origin::smart(*departure);
  else v.origin = jsonc::getOr<Origin>(j, "origin", Origin::user());
  v.restoreOnUnplug = jsonc::get<bool>(j, "restoreOnUnplug");
  v.restoreWhenFull = jsonc::get<bool>(j, "restoreWhenFull");
  v.limit = jsonc::get<std::int64_t>(j, "limit");
  v.reachedFull = jsonc::getOr<bool>(j, "reachedFull", false);
  v.restoreFailingSince = jsonc::getOptional<Date>(j, "restoreFailingSince");
  v.restoreAlertSent = jsonc::getOr<bool>(j, "restoreAlertSent", false);
}

namespace {

// Seconds from 1970 to the 2001-01-01 reference the deadlines are rounded against.
constexpr double kReferenceOffset = 978'307'200;

BatteryAlert alert(BatteryAlert::Kind kind, Date at, const Meaning::Line& line) {
  BatteryAlert a;
  a.kind = kind;
  a.at = at;
  a.title = line.title;
  a.body = line.detail;
  return a;
}

// The percentage alone is not enough: at 100 percent with `fullyCharged` unset the battery does
// not count as full yet.
bool isFull(const BatterySnapshot& snapshot) { return snapshot.percent >= 100 && snapshot.fullyCharged; }

}  // namespace

FullChargeSession FullChargeSession::make(Date startedAt, std::optional<Date> deadline, Origin origin,
                                          bool restoreOnUnplug, bool restoreWhenFull, std::int64_t limit) {
  FullChargeSession s;
  s.startedAt = startedAt;
  s.deadline = deadline;
  s.origin = std::move(origin);
  s.restoreOnUnplug = restoreOnUnplug;
  s.restoreWhenFull = restoreWhenFull;
  s.limit = limit;
  return s;
}

std::optional<FullChargeSession> FullChargeSession::start(Date now, std::int64_t limit, bool untilUnplug,
                                                          bool whenFull, std::optional<int> hours) {
  // With no ending chosen, neither unplugging, a full battery nor a deadline could end the
  // session, so none is made.
  if (!untilUnplug && !whenFull && !hours) return std::nullopt;
  std::optional<Date> deadline;
  if (hours) {
    const double reference = now.secondsSince1970 - kReferenceOffset + *hours * 3600.0;
    // Rounded up to a five-minute mark, so the charge does not end before the hours asked for: 2
    // hours from 10:02 is 12:02, which becomes 12:05, while 12:05 stays as it is.
    deadline = Date(std::ceil(reference / 300) * 300 + kReferenceOffset);
  }
  return make(now, deadline, Origin::user(), untilUnplug, whenFull, limit);
}

FullChargeSession::Outcome FullChargeSession::evaluate(const FullChargeSession& session,
                                                       const BatterySnapshot& snapshot, Date now) {
  // A limit read as on counts only once `settle` has passed since the start, so an early reading
  // that still shows it does not end the session at once.
  if (snapshot.limit.is<LimitState::On>() && now - session.startedAt >= settle)
    return Outcome::restore(RestoreReason::limitBackOn);
  // The order of the tests decides the reason when several hold: with all three endings set, a
  // full battery unplugged after the deadline is reported as unplugged.
  if (session.restoreOnUnplug && !snapshot.pluggedIn) return Outcome::restore(RestoreReason::unplugged);
  if (session.restoreWhenFull && isFull(snapshot)) return Outcome::restore(RestoreReason::full);
  if (session.deadline && now >= *session.deadline) return Outcome::restore(RestoreReason::timer);
  return Outcome::keepGoing();
}

FullChargeSession::Step FullChargeSession::step(const FullChargeSession& session, const BatterySnapshot& snapshot,
                                                Date now, const Calendar& calendar) {
  const Outcome outcome = evaluate(session, snapshot, now);
  const auto restore = outcome.as<Outcome::Restore>();
  Step result;
  // Comes before the ending is handled, so a session that ends by being full sends the done alert
  // first and the restored alert second. `reachedFull` keeps later readings from sending it again.
  if (!session.reachedFull && snapshot.pluggedIn && isFull(snapshot))
    result.alerts.push_back(alert(BatteryAlert::Kind::fullChargeDone, now,
                                  Meaning::fullChargeDone(session, restore != nullptr, now, calendar)));
  if (!restore) {
    FullChargeSession next = session;
    // Only the done alert can be in the list here, so a non-empty list means this reading reached
    // full. Adding another kind of alert above would break that.
    next.reachedFull = session.reachedFull || !result.alerts.empty();
    result.session = std::move(next);
    return result;
  }
  result.ended = restore->_0;
  // When the limit is already back on there is nothing to announce as restored, so the session
  // ends without that alert.
  if (restore->_0 != RestoreReason::limitBackOn)
    for (auto& a : stopped(session, now)) result.alerts.push_back(std::move(a));
  return result;
}

std::vector<BatteryAlert> FullChargeSession::stopped(const FullChargeSession& session, Date now) {
  return {alert(BatteryAlert::Kind::fullChargeRestored, now,
                Meaning::fullChargeRestored(static_cast<int>(session.limit)))};
}

std::pair<FullChargeSession, std::optional<BatteryAlert>> FullChargeSession::restoreFailed(
    const FullChargeSession& session, Date now) {
  FullChargeSession next = session;
  // The time of the first failure is kept through later ones, so a retry does not restart the
  // grace period. This works only if the caller passes the returned session back in.
  const Date since = session.restoreFailingSince.value_or(now);
  next.restoreFailingSince = since;
  if (session.restoreAlertSent || now - since < restoreGrace) return {next, std::nullopt};
  // Set together with the alert, so that further failures of this session stay silent.
  next.restoreAlertSent = true;
  return {next, alert(BatteryAlert::Kind::limitRestoreFailed, now, Meaning::restoreFailed())};
}
