#pragma once
// How many minutes of each local day the battery sat above 80 %, plugged in and on
// battery, with the minutes plugged in and observed at all. Stored as "highcharge.json".
#include <optional>
#include <string>
#include <vector>

#include "ledgers/WeekSummary.hpp"
#include "model/BatterySnapshot.hpp"
#include "model/Calendar.hpp"
#include "model/Date.hpp"
#include "model/Json.hpp"

struct HighChargeLedger {
  /// The minutes of one local day.
  struct Day {
    std::string day;  // local day key (Formatting::day)
    double minutesAbove80Plugged = 0;
    double minutesAbove80Unplugged = 0;
    double minutesPlugged = 0;
    double minutesSampled = 0;
    bool operator==(const Day&) const = default;
  };

  /// The totals of one calendar month. Not stored.
  struct MonthSummary {
    double hoursAbove80 = 0;
    double hoursPlugged = 0;
    std::optional<double> previousHoursAbove80;  // nothing when the month before has no day in the ledger
    int daysCovered = 0;
    double hoursSampled = 0;
    bool operator==(const MonthSummary&) const = default;
  };

  /// The longest interval between two ticks that is still booked, in seconds.
  static constexpr double maxGap = 3900;
  /// Days kept.
  static constexpr int keepDays = 400;

  std::vector<Day> days;  // booking order, oldest first

  /// Books the interval from the previous tick to `now` with the state of the reading taken at `now`,
  /// split at local midnight. Nothing on the first tick, for a clock set back, or after a gap over `maxGap`.
  void book(const BatterySnapshot& snapshot, std::optional<Date> lastTick, Date now, const Calendar& calendar);

  /// (Named daysInMonthOf: C++ cannot share the name with the field.) The days of the month of `date`, in ledger order.
  std::vector<Day> daysInMonthOf(Date date, const Calendar& calendar) const;
  /// The totals of the month of `date`, with the month before for comparison.
  MonthSummary summary(Date date, const Calendar& calendar) const;
  /// The seven days ending on the day of `ending`, with the seven days before for comparison.
  WeekSummary week(Date ending, const Calendar& calendar) const;

  bool operator==(const HighChargeLedger&) const = default;
};

// "highcharge.json": {"days": [...]}; a missing "days" decodes as empty; each day needs all five keys.
void to_json(Json& j, const HighChargeLedger::Day& v);
void from_json(const Json& j, HighChargeLedger::Day& v);
void to_json(Json& j, const HighChargeLedger& v);
void from_json(const Json& j, HighChargeLedger& v);
