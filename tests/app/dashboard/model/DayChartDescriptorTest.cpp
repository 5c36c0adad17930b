/*
 * Checks how a chart descriptor derives its day axis from the points of its series, and how it
 * words one point and its value axis. Both tests build their descriptor through one helper, which
 * fixes the titles, the value range, the percent formatter and a New York calendar, so cases
 * differ only in their series.
 */
#include <gtest/gtest.h>

#include "ChartTestSupport.hpp"
#include "dashboard/model/DayChartDescriptor.hpp"
#include "model/Formatting.hpp"
#include "texts/MeaningHabits.hpp"

namespace {

DayChartDescriptor descriptor(std::vector<DayChartDescriptor::Series> series) {
  DayChartDescriptor d;
  d.title = "Health";
  d.yTitle = "Percent";
  d.yRange = {67.5, 100};
  d.value = [](double v) { return Formatting::percent(v); };
  d.series = std::move(series);
  d.calendar = Calendar::gregorian("America/New_York");
  return d;
}

TEST(DayChartDescriptor, TheDayAxisSpansThePointsAndAtLeastOneDay) {
  // Both are midnights in New York, but the clocks go forward there on 8 March 2026: 05:00 UTC is
  // midnight before the change, 04:00 UTC after it. The ten calendar days are therefore 239 hours
  // long, not 240.
  const Date a = iso("2026-03-07T05:00:00Z"), b = iso("2026-03-17T04:00:00Z");
  struct Case {
    const char* name;
    std::vector<DayChartDescriptor::Series> series;
    double lo, hi;
  };
  const Case cases[] = {
      {"no points", {{"Health", {}}}, 0, 86400},
      {"one instant", {{"Health", {{a, 90}, {a, 91}}}}, a.secondsSince1970, a.secondsSince1970 + 86400},
      // Points of every series count; ten days stay as they are, whatever the order.
      {"ten days", {{"High", {{b, 1}}}, {"Plugged", {{a, 2}}}}, a.secondsSince1970, b.secondsSince1970},
  };
  for (const auto& c : cases) {
    const auto d = descriptor(c.series);
    const auto axis = d.dayAxis();
    EXPECT_EQ(axis.title, Meaning::chartDayAxis()) << c.name;
    EXPECT_DOUBLE_EQ(axis.lo, c.lo) << c.name;
    EXPECT_DOUBLE_EQ(axis.hi, c.hi) << c.name;
  }
}

TEST(DayChartDescriptor, SpeaksDaysInTheDataZoneAndValuesThroughItsFormatter) {
  const auto d = descriptor({{"Health", {{iso("2026-03-08T03:00:00Z"), 91.6}}}});
  // 03:00 UTC is still the 7th in New York.
  EXPECT_EQ(d.pointName(d.series[0].points[0]), "Mar 7, 92%");
  EXPECT_EQ(d.valueAxis(), (DayChartDescriptor::Axis{"Percent", 67.5, 100}));
  EXPECT_FALSE(DayChartDescriptor::continuous);
}

}  // namespace
