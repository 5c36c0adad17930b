#include "ledgers/HighChargeLedger.hpp"

#include <algorithm>
#include <string_view>

#include "model/CivilDays.hpp"
#include "model/Formatting.hpp"

namespace {

// Minutes of one interval added to the day with this key: only the last entry is ever
// matched, so a key that comes back after another day (a clock set back) starts a new entry.
void add(std::vector<HighChargeLedger::Day>& days, const std::string& key, double minutes,
         const BatterySnapshot& snapshot) {
  HighChargeLedger::Day entry{key, 0, 0, 0, 0};
  if (!days.empty() && days.back().day == key) {
    entry = std::move(days.back());
    days.pop_back();
  }
  if (snapshot.percent > 80) {
    if (snapshot.pluggedIn) entry.minutesAbove80Plugged += minutes;
    else entry.minutesAbove80Unplugged += minutes;
  }
  if (snapshot.pluggedIn) entry.minutesPlugged += minutes;
  entry.minutesSampled += minutes;
  days.push_back(std::move(entry));
}

double minutesAbove80(const HighChargeLedger::Day& d) { return d.minutesAbove80Plugged + d.minutesAbove80Unplugged; }

// The year and month of a day key with its dash ("2025-03").
std::string monthKey(Date date, const Calendar& calendar) { return Formatting::day(date, calendar).substr(0, 7); }

bool inMonth(const HighChargeLedger::Day& d, std::string_view month) {
  return std::string_view(d.day).substr(0, month.size()) == month;
}

}  // namespace

void HighChargeLedger::book(const BatterySnapshot& snapshot, std::optional<Date> lastTick, Date now,
                            const Calendar& calendar) {
  if (!lastTick || !(now > *lastTick) || now - *lastTick > maxGap) return;
  Date cursor = *lastTick;
  while (cursor < now) {
    Date nextMidnight = calendar.addingDays(calendar.startOfDay(cursor), 1);
    if (!(nextMidnight > cursor)) nextMidnight = now;  // a day the calendar cannot step past
    const Date segmentEnd = std::min(nextMidnight, now);
    add(days, Formatting::day(cursor, calendar), (segmentEnd - cursor) / 60, snapshot);
    cursor = segmentEnd;
  }
  if (days.size() > static_cast<size_t>(keepDays))
    days.erase(days.begin(), days.begin() + static_cast<std::ptrdiff_t>(days.size() - keepDays));
}

std::vector<HighChargeLedger::Day> HighChargeLedger::daysInMonthOf(Date date, const Calendar& calendar) const {
  const std::string month = monthKey(date, calendar);
  std::vector<Day> out;
  for (const Day& d : days)
    if (inMonth(d, month)) out.push_back(d);
  return out;
}

HighChargeLedger::MonthSummary HighChargeLedger::summary(Date date, const Calendar& calendar) const {
  // One pass over the ledger for both months: no copies, each key compared by its prefix only.
  // The month before, by the local date: stepping a month back always lands in it.
  const DateComponents c = calendar.components(date);
  const std::string current = CivilDays::key({c.year, c.month, 1}).substr(0, 7);
  const std::string previous =
      CivilDays::key(c.month > 1 ? CivilDays::YMD{c.year, c.month - 1, 1} : CivilDays::YMD{c.year - 1, 12, 1}).substr(0, 7);
  MonthSummary s;
  double previousAbove80 = 0;
  bool anyPrevious = false;
  for (const Day& d : days) {
    if (inMonth(d, current)) {
      s.hoursAbove80 += minutesAbove80(d) / 60;
      s.hoursPlugged += d.minutesPlugged / 60;
      s.hoursSampled += d.minutesSampled / 60;
      ++s.daysCovered;
    }
    if (inMonth(d, previous)) {
      previousAbove80 += minutesAbove80(d) / 60;
      anyPrevious = true;
    }
  }
  if (anyPrevious) s.previousHoursAbove80 = previousAbove80;
  return s;
}

WeekSummary HighChargeLedger::week(Date ending, const Calendar& calendar) const {
  // Calendar day arithmetic moves the local date by whole days whatever the zone does, so the
  // keys come from the local date of `ending` without a calendar call per day.
  const DateComponents c = calendar.components(ending);
  const long long last = CivilDays::fromCivil(c.year, c.month, c.day);
  std::vector<std::string> thisWeek, weekBefore;
  for (int k = -6; k <= 0; ++k) thisWeek.push_back(CivilDays::key(CivilDays::toCivil(last + k)));
  for (int k = -13; k <= -7; ++k) weekBefore.push_back(CivilDays::key(CivilDays::toCivil(last + k)));
  auto among = [](const std::vector<std::string>& keys, const std::string& key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
  };
  WeekSummary s;
  double previousAbove80 = 0;
  bool anyPrevious = false;
  for (const Day& d : days) {
    if (among(thisWeek, d.day)) {
      s.hoursAbove80 += minutesAbove80(d) / 60;
      s.hoursPlugged += d.minutesPlugged / 60;
      s.hoursSampled += d.minutesSampled / 60;
      if (d.minutesSampled > 0) ++s.daysSampled;
    }
    if (among(weekBefore, d.day)) {
      previousAbove80 += minutesAbove80(d) / 60;
      anyPrevious = true;
    }
  }
  if (anyPrevious) s.previousHoursAbove80 = previousAbove80;
  s.start = thisWeek.front();
  s.end = thisWeek.back();
  return s;
}

void to_json(Json& j, const HighChargeLedger::Day& v) {
  j = Json{{"day", v.day},
           {"minutesAbove80Plugged", v.minutesAbove80Plugged},
           {"minutesAbove80Unplugged", v.minutesAbove80Unplugged},
           {"minutesPlugged", v.minutesPlugged},
           {"minutesSampled", v.minutesSampled}};
}

void from_json(const Json& j, HighChargeLedger::Day& v) {
  v.day = jsonc::get<std::string>(j, "day");
  v.minutesAbove80Plugged = jsonc::get<double>(j, "minutesAbove80Plugged");
  v.minutesAbove80Unplugged = jsonc::get<double>(j, "minutesAbove80Unplugged");
  v.minutesPlugged = jsonc::get<double>(j, "minutesPlugged");
  v.minutesSampled = jsonc::get<double>(j, "minutesSampled");
}

void to_json(Json& j, const HighChargeLedger& v) { j = Json{{"days", v.days}}; }

void from_json(const Json& j, HighChargeLedger& v) {
  v.days = jsonc::getOr<std::vector<HighChargeLedger::Day>>(j, "days", {});
}
