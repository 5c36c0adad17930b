/*
 * Derives axis ranges and spoken texts from the series on each call, caching nothing; pointName
 * joins dayText and valueText.
 */
#include "dashboard/model/DayChartDescriptor.hpp"

#include <algorithm>

#include "model/Formatting.hpp"
#include "texts/MeaningHabits.hpp"

DayChartDescriptor::Axis DayChartDescriptor::dayAxis() const {
  // Without this flag the initial 0 would count as a point and stretch the axis back to 1970.
  bool any = false;
  double lo = 0, hi = 0;
  for (const auto& s : series)
    for (const auto& p : s.points) {
      const double x = p.date.secondsSince1970;
      lo = any ? std::min(lo, x) : x;
      hi = any ? std::max(hi, x) : x;
      any = true;
    }
  if (!(hi > lo + kDay)) hi = lo + kDay;
  return {Meaning::chartDayAxis(), lo, hi};
}

DayChartDescriptor::Axis DayChartDescriptor::valueAxis() const { return {yTitle, yRange.first, yRange.second}; }

std::string DayChartDescriptor::dayText(double seconds) const { return Formatting::monthDay(Date(seconds), calendar); }

// Calling an unset std::function throws, so a missing formatter gives empty text instead.
std::string DayChartDescriptor::valueText(double v) const { return value ? value(v) : std::string(); }

std::string DayChartDescriptor::pointName(const Point& point) const {
  return dayText(point.date.secondsSince1970) + ", " + valueText(point.value);
}
