#pragma once
// Fast local days, weekdays and clock times of one calendar's time zone, for the
// planning functions that look at every unplug of the ledger on every reading.
// Each date costs one offset lookup in the zone instead of a calendar of its own;
// the result is the same as `Calendar::components` for the Gregorian calendar.
#include <memory>
#include <optional>

#include "model/Calendar.hpp"
#include "model/Date.hpp"

#include <unicode/calendar.h>

class LocalClock {
 public:
  struct Moment {
    long long day = 0;  // local calendar days since 1970-01-01
    int weekday = 0;    // 1 = Sunday ... 7 = Saturday
    int hour = 0;
    int minute = 0;
  };

  explicit LocalClock(const Calendar& calendar);
  ~LocalClock();
  LocalClock(const LocalClock&) = delete;
  LocalClock& operator=(const LocalClock&) = delete;

  Moment at(Date date) const;
  /// Whether two dates fall on the same local day.
  bool isSameDay(Date a, Date b) const { return at(a).day == at(b).day; }
  /// The weekday of a local day number.
  static int weekdayOf(long long day);
  /// The first instant at this clock time on that local day: a time repeated by a
  /// change back is taken the first time, a time skipped by a change forward is the
  /// next time that exists. Nothing when it cannot be formed.
  std::optional<Date> dateAt(long long day, int hour, int minute) const;

 private:
  int offsetSeconds(double seconds) const;

  const icu::TimeZone& zone_;
  // The offset of the last date asked and the span between the zone's transitions
  // where it holds: the unplugs of a ledger come in order and share it.
  mutable double validFrom_ = 0;
  mutable double validTo_ = -1;
  mutable int offset_ = 0;
  mutable std::unique_ptr<icu::Calendar> calendar_;  // made on the first `dateAt`
};
