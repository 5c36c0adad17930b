/*
 * Turns each battery reading into the next verdict on the charge limit, and stores verdicts as
 * JSON. A large enough overshoot while charging is first only a suspicion with a start time, and
 * it raises an alert once it has lasted. The caller must pass the returned watchdog into the next
 * step, because the verdict is the only memory between readings.
 */
#include "rules/LimitWatchdog.hpp"

#include "texts/MeaningAlerts.hpp"

using Verdict = LimitWatchdog::Verdict;

std::pair<LimitWatchdog, std::vector<BatteryAlert>> LimitWatchdog::step(LimitWatchdog watchdog,
                                                                        const BatterySnapshot& snapshot, bool ours,
                                                                        Date now) {
  auto result = [](Verdict v, std::vector<BatteryAlert> alerts = {}) {
    return std::pair{LimitWatchdog{std::move(v)}, std::move(alerts)};
  };
  // The returns down to the margin check drop a running suspicion, so one reading that is
  // unplugged, not charging or under the margin makes the next overshoot start its time afresh.
  if (ours) return result(Verdict::ours());
  if (!snapshot.pluggedIn) return result(Verdict::holding());
  const auto on = snapshot.limit.as<LimitState::On>();
  if (!on) return result(snapshot.charging ? Verdict::charging() : Verdict::holding());
  if (!snapshot.charging) return result(Verdict::holding());
  // With a limit of 80, 82 percent is still normal charging and 83 is an overshoot; the sum is
  // widened so it cannot overflow int.
  if (static_cast<long long>(snapshot.percent) < static_cast<long long>(on->percent) + overshootMargin)
    return result(Verdict::charging());

  if (auto suspected = watchdog.state.as<Verdict::OvershootSuspected>()) {
    if (now - suspected->since < persistFor) return result(watchdog.state);
    const auto line = Meaning::notHolding(snapshot.percent, on->percent);
    // Carries over the start of the overshoot, not the time of the alert.
    return result(Verdict::notHolding(suspected->since),
                  {BatteryAlert{BatteryAlert::Kind::limitNotHolding, now, line.title, line.detail, std::nullopt}});
  }
  // This overshoot has had its alert, so the verdict stays without a second one.
  if (watchdog.state.is<Verdict::NotHolding>()) return result(watchdog.state);
  return result(Verdict::overshootSuspected(now));
}

void to_json(Json& j, const Verdict& v) {
  if (v.is<Verdict::Holding>()) j = jsonc::tagged("holding");
  else if (v.is<Verdict::Charging>()) j = jsonc::tagged("charging");
  else if (auto o = v.as<Verdict::OvershootSuspected>()) j = jsonc::tagged("overshootSuspected", Json{{"since", o->since}});
  else if (auto n = v.as<Verdict::NotHolding>()) j = jsonc::tagged("notHolding", Json{{"since", n->since}});
  else j = jsonc::tagged("ours");
}

void from_json(const Json& j, Verdict& v) {
  auto [name, payload] = jsonc::oneKeyOf(j, {"holding", "charging", "overshootSuspected", "notHolding", "ours"});
  if (name == "holding") v = Verdict::holding();
  else if (name == "charging") v = Verdict::charging();
  else if (name == "overshootSuspected") v = Verdict::overshootSuspected(jsonc::get<Date>(payload, "since"));
  else if (name == "notHolding") v = Verdict::notHolding(jsonc::get<Date>(payload, "since"));
  else v = Verdict::ours();
}

void to_json(Json& j, const LimitWatchdog& v) { j = Json{{"state", v.state}}; }

void from_json(const Json& j, LimitWatchdog& v) { v.state = jsonc::get<Verdict>(j, "state"); }
