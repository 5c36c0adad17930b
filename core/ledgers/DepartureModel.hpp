#pragma once
// The usual time of leaving on each weekday, learned from the departure ledger,
// and the next expected departure. Pure functions: everything is recomputed from
// the ledger on every call, in the calendar passed in.
#include <optional>
#include <vector>

#include "ledgers/DepartureLedger.hpp"
#include "model/Calendar.hpp"
#include "model/Date.hpp"

namespace DepartureModel {

struct Prediction {
  int weekday = 0;      // 1 = Sunday ... 7 = Saturday
  int minuteOfDay = 0;  // the usual leaving time
  int basedOn = 0;      // how many samples it rests on
  bool operator==(const Prediction&) const = default;
};

struct Day {
  int weekday = 0;
  std::vector<int> minutes;  // this weekday's samples in the last 56 days, ascending
  int spanDays = 0;          // how many days of this weekday the samples span
  std::optional<Prediction> prediction;
  bool operator==(const Day&) const = default;
};

/// One day's departure: the local day (days since 1970-01-01 in the calendar's
/// zone, in place of the day's first instant) and the minute of day.
struct Sample {
  long long day = 0;
  int minute = 0;
  bool operator==(const Sample&) const = default;
};

inline constexpr int minDays = 4;
inline constexpr double window = 4'838'400;      // 56 days
inline constexpr int maxSpread = 45;             // minutes
inline constexpr double poolWindow = 1'209'600;  // 14 days
inline constexpr int earliestHour = 5;

/// One sample per local day of the given weekdays within `windowSeconds` before `now`,
/// oldest day first (internal to the model; open for tests).
std::vector<Sample> samples(const DepartureLedger& ledger, const std::vector<int>& weekdays, Date now,
                            const Calendar& calendar, double windowSeconds);
std::optional<Prediction> predict(const DepartureLedger& ledger, int weekday, Date now, const Calendar& calendar);
/// The predictions of Sunday to Saturday, absent ones left out.
std::vector<Prediction> predictions(const DepartureLedger& ledger, Date now, const Calendar& calendar);
/// How much history exists: the most samples of one weekday, or of the Monday-to-Friday pool.
int daysSoFar(const DepartureLedger& ledger, Date now, const Calendar& calendar);
/// What is known of each weekday, Monday first.
std::vector<Day> learned(const DepartureLedger& ledger, Date now, const Calendar& calendar);
/// The next predicted departure at or after `now`, within eight days.
std::optional<Date> nextDeparture(const DepartureLedger& ledger, Date now, const Calendar& calendar);

}  // namespace DepartureModel
