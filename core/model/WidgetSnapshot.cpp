/*
 * Decides when a record is worth publishing and when it is too old, and maps it to and from JSON.
 */
#include "model/WidgetSnapshot.hpp"

bool WidgetSnapshot::shouldWrite(const WidgetSnapshot& next, const std::optional<WidgetSnapshot>& previous,
                                 std::optional<Date> lastWriteAt, Date now) {
  // With no earlier record or write time there is nothing to compare or measure against.
  if (!previous || !lastWriteAt) return true;
  const double elapsed = now - *lastWriteAt;
  if (elapsed >= heartbeat) return true;
  // Borrowing the previous time makes the comparison ignore a difference in time alone.
  auto sameTime = next;
  sameTime.at = previous->at;
  if (sameTime == *previous) return false;
  // A changed percent 120 s after the last write waits, at 300 s it is written; a new mood or
  // limit goes out at once.
  if (next.mood == previous->mood && next.limit == previous->limit) return elapsed >= throttle;
  return true;
}

// The comparison is strict: a record exactly 10800 s old is not yet stale.
bool WidgetSnapshot::isStale(Date now) const { return now - at > staleAfter; }

// The keys must stay the same as those from_json reads.
void to_json(Json& j, const WidgetSnapshot& v) {
  j = Json{{"at", v.at}, {"percent", v.percent}, {"charging", v.charging}, {"mood", v.mood}, {"headline", v.headline}};
  jsonc::putOptional(j, "limit", v.limit);
  jsonc::putOptional(j, "health", v.health);
  jsonc::putOptional(j, "healthLine", v.healthLine);
  jsonc::putOptional(j, "highCharge", v.highCharge);
  jsonc::putOptional(j, "highChargeLine", v.highChargeLine);
}

void from_json(const Json& j, WidgetSnapshot& v) {
  v.at = jsonc::get<Date>(j, "at");
  v.percent = jsonc::get<int>(j, "percent");
  v.limit = jsonc::getOptional<int>(j, "limit");
  v.charging = jsonc::get<bool>(j, "charging");
  v.mood = jsonc::get<Attention::Tone>(j, "mood");
  v.headline = jsonc::get<std::string>(j, "headline");
  v.health = jsonc::getOptional<std::string>(j, "health");
  v.healthLine = jsonc::getOptional<std::string>(j, "healthLine");
  v.highCharge = jsonc::getOptional<std::string>(j, "highCharge");
  v.highChargeLine = jsonc::getOptional<std::string>(j, "highChargeLine");
}
