#include "rules/LimitWatchdog.hpp"

using Verdict = LimitWatchdog::Verdict;

void to_json(Json& j, const Verdict& v) {
  if (v.is<Verdict::Holding>()) j = jsonc::tagged("holding");
  else if (v.is<Verdict::Charging>()) j = jsonc::tagged("charging");
  else if (auto o = v.as<Verdict::OvershootSuspected>()) j = jsonc::tagged("overshootSuspected", Json{{"since", o->since}});
  else if (auto n = v.as<Verdict::NotHolding>()) j = jsonc::tagged("notHolding", Json{{"since", n->since}});
  else j = jsonc::tagged("ours");
}

void from_json(const Json& j, Verdict& v) {
  auto [name, payload] = jsonc::oneKey(j);
  if (name == "holding") v = Verdict::holding();
  else if (name == "charging") v = Verdict::charging();
  else if (name == "overshootSuspected") v = Verdict::overshootSuspected(jsonc::get<Date>(payload, "since"));
  else if (name == "notHolding") v = Verdict::notHolding(jsonc::get<Date>(payload, "since"));
  else if (name == "ours") v = Verdict::ours();
  else jsonc::fail("Cannot initialize Verdict from invalid case \"" + name + "\".");
}

void to_json(Json& j, const LimitWatchdog& v) { j = Json{{"state", v.state}}; }

void from_json(const Json& j, LimitWatchdog& v) { v.state = jsonc::get<Verdict>(j, "state"); }
