/*
 * Answers questions about local days and times by setting up a fresh ICU calendar for each
 * conversion, in the stored zone and locale. Dates count seconds while ICU counts milliseconds, so
 * values are scaled on the way in and out. Day differences skip ICU arithmetic and compare day
 * numbers computed from the local year, month and day.
 */
#include "model/Calendar.hpp"

#include <cmath>
#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/simpletz.h>

namespace {
constexpr double kMsPerSecond = 1000.0;

std::unique_ptr<icu::Calendar> makeCalendar(const icu::TimeZone& tz, const Locale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  auto cal = std::make_unique<icu::GregorianCalendar>(tz, icu::Locale(locale.identifier.c_str()), status);
  if (U_FAILURE(status)) {
    // ICU calls do nothing when handed a failed status, so it must be reset before the second
    // attempt.
    status = U_ZERO_ERROR;
    cal = std::make_unique<icu::GregorianCalendar>(tz, icu::Locale("en_US"), status);
  }
  // Weekday numbering is fixed (Sunday = 1) whatever the locale's first day of the week.
  return cal;
}

std::unique_ptr<icu::Calendar> at(const icu::TimeZone& tz, const Locale& locale, Date date) {
  auto cal = makeCalendar(tz, locale);
  UErrorCode status = U_ZERO_ERROR;
  cal->setTime(date.secondsSince1970 * kMsPerSecond, status);
  return cal;
}

Date timeOf(icu::Calendar& cal) {
  UErrorCode status = U_ZERO_ERROR;
  const UDate ms = cal.getTime(status);
  return Date(ms / kMsPerSecond);
}
}  // namespace

// The zone is shared and const, so copies of a Calendar can use the same one.
Calendar::Calendar(std::string tzId, Locale locale, std::shared_ptr<const icu::TimeZone> tz)
    : timeZoneId_(std::move(tzId)), locale_(std::move(locale)), tz_(std::move(tz)) {}

Calendar Calendar::current() {
  std::shared_ptr<const icu::TimeZone> tz(icu::TimeZone::createDefault());
  icu::UnicodeString id;
  tz->getID(id);
  std::string idText;
  id.toUTF8String(idText);
  return Calendar(idText, Locale::current(), std::move(tz));
}

Calendar Calendar::gregorian(const std::string& timeZoneId, Locale locale) {
  // ICU answers an unknown identifier with a zone that behaves as GMT, while timeZoneId() still
  // returns the text passed in.
  std::shared_ptr<const icu::TimeZone> tz(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZoneId)));
  return Calendar(timeZoneId, std::move(locale), std::move(tz));
}

Calendar Calendar::fixedOffset(int secondsFromGMT, Locale locale) {
  // The id carries plain seconds, so one hour east is "GMT+3600". It is only a label: the zone is
  // built from the offset, in milliseconds, and not looked up by name.
  const std::string id = "GMT" + std::string(secondsFromGMT < 0 ? "-" : "+") + std::to_string(std::abs(secondsFromGMT));
  std::shared_ptr<const icu::TimeZone> tz(
      new icu::SimpleTimeZone(secondsFromGMT * 1000, icu::UnicodeString::fromUTF8(id)));
  return Calendar(id, std::move(locale), std::move(tz));
}

const icu::TimeZone& Calendar::icuTimeZone() const { return *tz_; }

DateComponents Calendar::components(Date date) const {
  auto cal = at(*tz_, locale_, date);
  UErrorCode status = U_ZERO_ERROR;
  DateComponents c;
  c.year = cal->get(UCAL_EXTENDED_YEAR, status);
  // ICU months start at 0.
  c.month = cal->get(UCAL_MONTH, status) + 1;
  c.day = cal->get(UCAL_DATE, status);
  c.hour = cal->get(UCAL_HOUR_OF_DAY, status);
  c.minute = cal->get(UCAL_MINUTE, status);
  c.second = cal->get(UCAL_SECOND, status);
  c.weekday = cal->get(UCAL_DAY_OF_WEEK, status);  // UCAL_SUNDAY == 1
  // One status runs through all the reads, so a failure in any of them gives all zeros,
  // recognisable by month 0.
  if (U_FAILURE(status)) return DateComponents{};
  return c;
}

std::optional<Date> Calendar::date(int year, int month, int day, int hour, int minute, int second) const {
  auto cal = makeCalendar(*tz_, locale_);
  // Drops the current time the new calendar starts with; otherwise its milliseconds, which are not
  // set below, would leak into the result.
  cal->clear();
  cal->setLenient(true);
  cal->set(UCAL_EXTENDED_YEAR, year);
  cal->set(UCAL_MONTH, month - 1);
  cal->set(UCAL_DATE, day);
  cal->set(UCAL_HOUR_OF_DAY, hour);
  cal->set(UCAL_MINUTE, minute);
  cal->set(UCAL_SECOND, second);
  UErrorCode status = U_ZERO_ERROR;
  const UDate ms = cal->getTime(status);
  if (U_FAILURE(status)) return std::nullopt;
  return Date(ms / kMsPerSecond);
}

Date Calendar::startOfDay(Date date) const {
  auto cal = at(*tz_, locale_, date);
  cal->set(UCAL_HOUR_OF_DAY, 0);
  cal->set(UCAL_MINUTE, 0);
  cal->set(UCAL_SECOND, 0);
  // Without this the fraction of a second would survive, and two times on one day would have
  // different starts.
  cal->set(UCAL_MILLISECOND, 0);
  return timeOf(*cal);
}

Date Calendar::addingDays(Date date, int days) const {
  auto cal = at(*tz_, locale_, date);
  UErrorCode status = U_ZERO_ERROR;
  cal->add(UCAL_DATE, days, status);
  return timeOf(*cal);
}

Date Calendar::addingMonths(Date date, int months) const {
  auto cal = at(*tz_, locale_, date);
  UErrorCode status = U_ZERO_ERROR;
  // ICU pins the day to the end of a shorter month: January 31 plus one month is the last day of
  // February.
  cal->add(UCAL_MONTH, months, status);
  return timeOf(*cal);
}

int Calendar::daysBetween(Date from, Date to) const {
  // Count calendar days between the two local dates, independent of DST.
  const auto a = components(from);
  const auto b = components(to);
  auto julian = [](int y, int m, int d) {
    // Days since a fixed epoch in the proleptic Gregorian calendar.
    const int a = (14 - m) / 12;
    // Years are counted from March, which puts the leap day last: January becomes month 10 of the
    // year before. Adding 4800 keeps ordinary years positive, so the divisions round down.
    const long long yy = y + 4800 - a;
    const int mm = m + 12 * a - 3;
    return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
  };
  // Time of day plays no part: 23:59 to 00:01 the next day is 1, and an earlier target gives a
  // negative count.
  return static_cast<int>(julian(b.year, b.month, b.day) - julian(a.year, a.month, a.day));
}
