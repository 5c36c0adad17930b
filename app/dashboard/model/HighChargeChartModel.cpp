/*
 * Turns the ledger's days into bars, axis ends and marks for the month that holds `now`. The bars
 * come first, because their largest value sets the top, and the hour marks, the scale and the
 * spoken range all follow from that top. Bars keep the order of the ledger days.
 */
#include "dashboard/model/HighChargeChartModel.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ledgers/HealthTrend.hpp"
#include "model/CivilDays.hpp"
#include "model/Formatting.hpp"
#include "texts/MeaningHabits.hpp"

namespace {

/// The start of the day after the day of `key`, which starts at `day`: through the next day's
/// key, which reads without a calendar computation.
Date nextDay(const std::string& key, Date day, const Calendar& calendar) {
  const auto ymd = Formatting::dayKeyNumbers(key);
  // Works on day numbers, so 2024-02-29 plus one becomes 2024-03-01 without month rules here. The
  // bound keeps huge numbers out of that arithmetic; such keys take the calendar route below.
  if (ymd.size() == 3 && ymd[0] < 1'000'000 && ymd[1] < 1'000'000 && ymd[2] < 1'000'000) {
    const auto next = CivilDays::toCivil(CivilDays::fromCivil(ymd[0], ymd[1], ymd[2]) + 1);
    if (auto date = HealthTrend::date(CivilDays::key(next), calendar)) return *date;
  }
  return calendar.addingDays(day, 1);
}

}  // namespace

HighChargeChartModel HighChargeChartModel::make(const std::vector<HighChargeLedger::Day>& days, Date now,
                                                const Calendar& calendar) {
  HighChargeChartModel m;
  const auto c = calendar.components(now);
  m.start = calendar.date(c.year, c.month, 1).value_or(now);
  // In December this asks for month 13 of the same year, so the axis end rests on the calendar
  // carrying it into January.
  m.end = calendar.date(c.year, c.month + 1, 1).value_or(now);

  double largest = 0;
  for (const auto& day : days) {
    const auto date = HealthTrend::date(day.day, calendar);
    // A key that cannot be read as a date gives no bar and has no say in the top.
    if (!date) continue;
    Bar bar{*date, nextDay(day.day, *date, calendar), day.minutesPlugged / 60,
            (day.minutesAbove80Plugged + day.minutesAbove80Unplugged) / 60};
    // Figures from a damaged file can be anything: they count as nothing.
    if (!std::isfinite(bar.plugged) || bar.plugged < 0) bar.plugged = 0;
    if (!std::isfinite(bar.high) || bar.high < 0) bar.high = 0;
    // Must follow the two checks above: one infinite figure would otherwise set the top for the
    // whole month.
    largest = std::max({largest, bar.plugged, bar.high});
    m.bars.push_back(bar);
  }
  // The top takes the high hours too, so a day's hours above 80 % on battery stay inside the plot.
  m.top = std::max(kLeastTop, std::ceil(std::min(largest, 1e6)));

  for (int offset : {0, 7, 14, 21}) {
    const auto date = calendar.date(c.year, c.month, 1 + offset);
    if (!date) continue;
    m.dayMarks.push_back({date->secondsSince1970, Formatting::monthDay(*date, calendar)});
  }
  for (double v : hourValues(m.top)) m.hourMarks.push_back({v, Formatting::hours(v)});
  return m;
}

// Tries each step from small to large and keeps the one whose mark count is nearest three. For a
// top of 24, step 5 gives 5 marks and step 10 gives 3, so the marks are 0, 10 and 20.
std::vector<double> HighChargeChartModel::hourValues(double top) {
  double best = 1;
  int bestDistance = -1;
  for (double magnitude = 1; magnitude <= top; magnitude *= 10)
    for (double factor : {1.0, 2.0, 5.0}) {
      const double step = factor * magnitude;
      const int marks = static_cast<int>(std::floor(top / step)) + 1;
      const int distance = std::abs(marks - 3);
      // The strict comparison settles ties: for a top of 15, step 5 gives 4 marks and step 10
      // gives 2, both one away from three, and 5 stays.
      if (bestDistance < 0 || distance < bestDistance) {
        best = step;
        bestDistance = distance;
      }
    }
  std::vector<double> out;
  for (double v = 0; v <= top; v += best) out.push_back(v);
  return out;
}

std::pair<double, double> HighChargeChartModel::barSpan(const Bar& bar) const {
  const double from = bar.date.secondsSince1970, to = bar.next.secondsSince1970;
  // A 24-hour day leaves 16,416 s free on each side; a 23-hour day gets a narrower bar in
  // proportion.
  const double inset = (to - from) * (1 - kBarWidth) / 2;
  return {from + inset, to - inset};
}

ChartScale HighChargeChartModel::scale(const Rect& plot) const {
  return {plot, start.secondsSince1970, end.secondsSince1970, 0, top};
}

DayChartDescriptor HighChargeChartModel::descriptor(const Calendar& calendar) const {
  DayChartDescriptor d;
  d.title = Meaning::Habits::chartLabel();
  d.yTitle = Meaning::Habits::chartAxis();
  d.yRange = {0, top};
  d.value = [](double v) { return Formatting::hours(v); };
  DayChartDescriptor::Series high{Meaning::Habits::above80(), {}}, plugged{Meaning::Habits::pluggedIn(), {}};
  for (const auto& bar : bars) {
    high.points.push_back({bar.date, bar.high});
    plugged.points.push_back({bar.date, bar.plugged});
  }
  d.series = {std::move(high), std::move(plugged)};
  d.calendar = calendar;
  return d;
}
