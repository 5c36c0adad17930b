#include "ledgers/BatteryStretch.hpp"

std::optional<double> BatteryStretch::rate() const {
  if (awakeMinutes < 1) return std::nullopt;
  return lost / awakeMinutes * 60;
}

void to_json(Json& j, const BatteryStretch& v) {
  j = Json{{"start", v.start}, {"end", v.end},   {"from", v.from},
           {"to", v.to},       {"awakeMinutes", v.awakeMinutes}, {"lost", v.lost}};
  jsonc::putOptional(j, "runFrom", v.runFrom);
  jsonc::putOptional(j, "lostBefore", v.lostBefore);
}

void from_json(const Json& j, BatteryStretch& v) {
  v.start = jsonc::get<Date>(j, "start");
  v.end = jsonc::get<Date>(j, "end");
  v.from = jsonc::get<int>(j, "from");
  v.to = jsonc::get<int>(j, "to");
  v.awakeMinutes = jsonc::get<double>(j, "awakeMinutes");
  v.lost = jsonc::get<int>(j, "lost");
  v.runFrom = jsonc::getOptional<int>(j, "runFrom");
  v.lostBefore = jsonc::getOptional<int>(j, "lostBefore");
}
