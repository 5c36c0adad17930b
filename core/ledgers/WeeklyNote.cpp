#include "ledgers/WeeklyNote.hpp"

#include <cstdio>
#include <tuple>

#include "model/CivilDays.hpp"
#include "ledgers/WeekSummary.hpp"
#include "model/DetailLevel.hpp"
#include "rules/BatteryAlert.hpp"
#include "texts/MeaningHabits.hpp"

namespace {

// Week 1 is the week holding the year's first Thursday; the week belongs to the year of its Thursday.
std::pair<long long, long long> isoWeek(long long y, long long m, long long d) {
  using namespace CivilDays;
  const long long days = fromCivil(y, m, d);
  const long long thursday = days - isoWeekdayIndex(days) + 3;
  long long year = y;
  if (thursday < fromCivil(year, 1, 1)) --year;
  else if (thursday >= fromCivil(year + 1, 1, 1)) ++year;
  return {year, (thursday - fromCivil(year, 1, 1)) / 7 + 1};
}

}  // namespace

Date WeeklyNote::weekStart(Date now, const Calendar& calendar) {
  const DateComponents c = calendar.components(now);
  if (c.weekday < 1 || c.weekday > 7) return now;
  const int back = (c.weekday + 5) % 7;  // Monday 0 ... Sunday 6, whatever the locale's first weekday
  return calendar.date(c.year, c.month, c.day - back).value_or(now);
}

std::string WeeklyNote::weekKey(Date date, const Calendar& calendar) {
  const DateComponents c = calendar.components(date);
  long long year = 0, week = 0;  // a component the calendar cannot give counts as 0
  if (c.month >= 1 && c.month <= 12 && c.day >= 1) std::tie(year, week) = isoWeek(c.year, c.month, c.day);
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%04lld-W%02lld", year, week);
  return buffer;
}

Date WeeklyNote::lastSunday(Date now, const Calendar& calendar) {
  return calendar.addingDays(weekStart(now, calendar), -1);
}

std::optional<std::string> WeeklyNote::isDue(const std::optional<std::string>& lastWeekKey, Date now,
                                             const Calendar& calendar) {
  const DateComponents monday = calendar.components(weekStart(now, calendar));
  const auto due = calendar.date(monday.year, monday.month, monday.day, dueHour);
  if (!due || now < *due) return std::nullopt;
  const std::string key = weekKey(lastSunday(now, calendar), calendar);
  if (lastWeekKey == key) return std::nullopt;
  return key;
}

std::optional<BatteryAlert> BatteryAlert::weeklyNote(const WeekSummary& week, std::optional<int> healthPercent,
                                                     Date at) {
  const auto simple = Meaning::weeklyNote(week, healthPercent, DetailLevel::simple);
  const auto technical = Meaning::weeklyNote(week, healthPercent, DetailLevel::technical);
  if (!simple || !technical) return std::nullopt;
  return BatteryAlert{Kind::weeklyNote, at, simple->title, simple->detail, technical->detail};
}

void to_json(Json& j, const WeeklyNote& v) {
  j = Json::object();
  jsonc::putOptional(j, "lastWeekKey", v.lastWeekKey);
}

void from_json(const Json& j, WeeklyNote& v) { v.lastWeekKey = jsonc::getOptional<std::string>(j, "lastWeekKey"); }
