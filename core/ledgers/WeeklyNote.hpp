#pragma once
// When the weekly note is due and for which ISO week; the record "weeklyNote.json"
// remembers the last week handled.
#include <optional>
#include <string>

#include "model/Calendar.hpp"
#include "model/Date.hpp"
#include "model/Json.hpp"

struct WeeklyNote {
  std::optional<std::string> lastWeekKey;  // week key ("2025-W01") of the last week handled

  /// The note becomes due at this local time on the Monday that starts the ISO week.
  static constexpr int dueHour = 9;

  /// The key of the week to report now, or nothing: from Monday 09:00 the week that has just
  /// ended is due until it has been handled.
  static std::optional<std::string> isDue(const std::optional<std::string>& lastWeekKey, Date now,
                                          const Calendar& calendar);
  /// The Sunday (00:00) before the ISO week holding `now`.
  static Date lastSunday(Date now, const Calendar& calendar);
  /// Monday 00:00 (or the day's first instant) of the ISO week holding `now`, in the calendar's zone.
  static Date weekStart(Date now, const Calendar& calendar);
  /// "%04d-W%02d": the ISO week-numbering year and week of the date's local day.
  static std::string weekKey(Date date, const Calendar& calendar);

  bool operator==(const WeeklyNote&) const = default;
};

// {"lastWeekKey": ...}, the key left out when absent; missing or null decodes as absent.
void to_json(Json& j, const WeeklyNote& v);
void from_json(const Json& j, WeeklyNote& v);
