#include "rules/CalibrationDetector.hpp"

using Verdict = CalibrationDetector::Verdict;

void to_json(Json& j, const Verdict& v) {
  if (v.is<Verdict::Normal>()) j = jsonc::tagged("normal");
  else if (auto s = v.as<Verdict::Suspected>()) j = jsonc::tagged("suspected", Json{{"since", s->since}});
  else if (auto c = v.as<Verdict::Confirmed>()) j = jsonc::tagged("confirmed", Json{{"since", c->since}});
  else j = jsonc::tagged("recovered", Json{{"at", v.as<Verdict::Recovered>()->at}});
}

void from_json(const Json& j, Verdict& v) {
  auto [name, payload] = jsonc::oneKeyOf(j, {"normal", "suspected", "confirmed", "recovered"});
  if (name == "normal") v = Verdict::normal();
  else if (name == "suspected") v = Verdict::suspected(jsonc::get<Date>(payload, "since"));
  else if (name == "confirmed") v = Verdict::confirmed(jsonc::get<Date>(payload, "since"));
  else v = Verdict::recovered(jsonc::get<Date>(payload, "at"));
}
