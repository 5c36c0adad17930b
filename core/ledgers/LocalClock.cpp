/*
 * Converts instants to local day numbers, weekdays and clock times by adding the zone's offset and
 * doing plain integer arithmetic, and converts a day number with a clock time back to an instant
 * through an ICU calendar. The offset is kept with the span of time where it holds, and the ICU
 * calendar is built once and reused. Const methods write both without a lock, so threads must not
 * share an instance.
 */
#include "ledgers/LocalClock.hpp"

#include <cmath>
#include <limits>

#include "model/CivilDays.hpp"

#include <unicode/calendar.h>
#include <unicode/basictz.h>
#include <unicode/gregocal.h>
#include <unicode/tztrans.h>

LocalClock::LocalClock(const Calendar& calendar) : zone_(calendar.icuTimeZone()) {}

LocalClock::~LocalClock() = default;

// The added 7 keeps the remainder from going negative before 1970: day -1 gives -1 + 7 + 4 = 10,
// 10 % 7 = 3, plus 1 is 4, a Wednesday.
int LocalClock::weekdayOf(long long day) {
  // 1970-01-01 was a Thursday (5).
  return static_cast<int>(((day % 7) + 7 + 4) % 7) + 1;
}

int LocalClock::offsetSeconds(double seconds) const {
  const double ms = seconds * 1000.0;
  // The span starts out empty (0 to -1), so the first call falls through to the lookup.
  if (ms >= validFrom_ && ms < validTo_) return offset_;
  int32_t raw = 0;
  int32_t dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  zone_.getOffset(ms, false, raw, dst, status);
  if (U_FAILURE(status)) return 0;
  offset_ = (raw + dst) / 1000;
  validFrom_ = validTo_ = ms;  // this instant only, unless the zone tells its transitions
  if (const auto* basic = dynamic_cast<const icu::BasicTimeZone*>(&zone_)) {
    icu::TimeZoneTransition before;
    icu::TimeZoneTransition after;
    // A transition exactly at `ms` counts as the start of the span, matching the half-open test
    // above.
    validFrom_ = basic->getPreviousTransition(ms, true, before) ? before.getTime()
                                                                 : -std::numeric_limits<double>::infinity();
    validTo_ = basic->getNextTransition(ms, false, after) ? after.getTime() : std::numeric_limits<double>::infinity();
  }
  return offset_;
}

LocalClock::Moment LocalClock::at(Date date) const {
  const double seconds = std::floor(date.secondsSince1970);
  const long long local = static_cast<long long>(seconds) + offsetSeconds(seconds);
  Moment m;
  // Rounds towards the earlier day, since integer division would round -1 up to day 0: -1 gives
  // day -1 and 86399 seconds, 23:59.
  m.day = local >= 0 ? local / 86400 : -((-local + 86399) / 86400);
  const long long ofDay = local - m.day * 86400;
  m.hour = static_cast<int>(ofDay / 3600);
  m.minute = static_cast<int>(ofDay % 3600 / 60);
  m.weekday = weekdayOf(m.day);
  return m;
}

std::optional<Date> LocalClock::dateAt(long long day, int hour, int minute) const {
  if (!calendar_) {
    UErrorCode status = U_ZERO_ERROR;
    auto cal = std::make_unique<icu::GregorianCalendar>(zone_, icu::Locale("en_US"), status);
    if (U_FAILURE(status)) return std::nullopt;
    cal->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    cal->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    calendar_ = std::move(cal);
  }
  const CivilDays::YMD civil = CivilDays::toCivil(day);
  // Drops the fields left by the previous call, milliseconds included.
  calendar_->clear();
  calendar_->set(UCAL_EXTENDED_YEAR, static_cast<int32_t>(civil.year));
  calendar_->set(UCAL_MONTH, static_cast<int32_t>(civil.month - 1));
  calendar_->set(UCAL_DATE, static_cast<int32_t>(civil.day));
  calendar_->set(UCAL_HOUR_OF_DAY, hour);
  calendar_->set(UCAL_MINUTE, minute);
  calendar_->set(UCAL_SECOND, 0);
  UErrorCode status = U_ZERO_ERROR;
  const UDate ms = calendar_->getTime(status);
  if (U_FAILURE(status)) return std::nullopt;
  return Date(ms / 1000.0);
}
