#pragma once
// The Gregorian calendar in one time zone, over ICU. Every rule or ledger that
// needs local days takes a Calendar from its caller (as a rule Calendar::current()),
// so tests pin the zone.
#include <memory>
#include <optional>
#include <string>

#include "model/Date.hpp"
#include "model/Locale.hpp"

#include <unicode/timezone.h>

struct DateComponents {
  int year = 0;
  int month = 0;    // 1...12
  int day = 0;      // 1...31
  int hour = 0;     // 0...23
  int minute = 0;
  int second = 0;
  int weekday = 0;  // 1 = Sunday ... 7 = Saturday
  bool operator==(const DateComponents&) const = default;
};

class Calendar {
 public:
  /// The user's calendar: the process's default time zone (TZ) and locale.
  static Calendar current();
  /// A Gregorian calendar in the time zone with this identifier ("UTC", "Europe/Berlin").
  static Calendar gregorian(const std::string& timeZoneId, Locale locale = Locale{"en_US"});
  /// A Gregorian calendar at a fixed offset from UTC, in seconds (east positive).
  static Calendar fixedOffset(int secondsFromGMT, Locale locale = Locale{"en_US"});

  const std::string& timeZoneId() const { return timeZoneId_; }
  const Locale& locale() const { return locale_; }

  /// Year, month, day, time of day and weekday of the date in this calendar's zone.
  DateComponents components(Date date) const;
  int weekday(Date date) const { return components(date).weekday; }
  int hour(Date date) const { return components(date).hour; }

  /// The date of these local fields. Out-of-range fields roll over
  /// (month 13 is January of the next year); nothing when ICU cannot compute it.
  std::optional<Date> date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) const;

  /// Midnight (or the first instant) of the date's local day.
  Date startOfDay(Date date) const;
  /// The same local time `days` days later (DST changes keep the wall clock).
  Date addingDays(Date date, int days) const;
  Date addingMonths(Date date, int months) const;
  /// Whole days from the start of `from`'s day to the start of `to`'s day.
  int daysBetween(Date from, Date to) const;
  bool isSameDay(Date a, Date b) const { return daysBetween(a, b) == 0; }

  /// The ICU time zone (for formatters in this library).
  const icu::TimeZone& icuTimeZone() const;

 private:
  Calendar(std::string tzId, Locale locale, std::shared_ptr<const icu::TimeZone> tz);
  std::string timeZoneId_;
  Locale locale_;
  std::shared_ptr<const icu::TimeZone> tz_;
};
