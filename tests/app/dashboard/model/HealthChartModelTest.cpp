/*
 * Checks the health chart's model for fixed moments: how many days it shows, the daily points and
 * the line, the floor, the projection and the axis marks. Samples with a day key and capacities go
 * in, and a cutoff, an end and percentages come out. Expected instants are written in UTC while
 * the cutoff and the date marks lie at local midnight, so several tests put `now` just after a
 * clock change, where a slip of an hour would show. The last test covers the scale that turns such
 * values into plot coordinates.
 */
#include <gtest/gtest.h>

#include "ChartTestSupport.hpp"
#include "dashboard/model/HealthChartModel.hpp"
#include "model/Formatting.hpp"
#include "texts/MeaningCharger.hpp"
#include "texts/MeaningHealth.hpp"

namespace {

using Sample = HealthTrend::Sample;

/// Daily samples ending on the day of `last`, `count` of them, with full-charge capacities
/// from `full(i)` (design 5000, no nominal capacity).
template <class F>
std::vector<Sample> daily(Date last, int count, const Calendar& cal, F full) {
  std::vector<Sample> out;
  for (int i = 0; i < count; ++i) {
    // The offset runs from -(count - 1) to 0, so samples come out oldest first and the newest
    // falls on `last` itself: for count 3 the offsets are -2, -1 and 0.
    const Date day = cal.addingDays(last, i - count + 1);
    out.push_back({Formatting::day(day, cal), full(i), 5000, 100, std::nullopt});
  }
  return out;
}

// 4600 of 5000 is 92 %, the figure the projection and descriptor tests count on.
std::vector<Sample> steady(Date last, int count, const Calendar& cal) {
  return daily(last, count, cal, [](int) { return 4600LL; });
}

// The expected window is the first sample's age plus three days, at least 14 and at most 90 for a
// quarter or 365 for a year. An age of 5 gives 8, raised to 14; 200 gives 203, cut to 90 for the
// quarter; 400 gives 403, cut to 365.
TEST(HealthChartModel, WindowFollowsTheFirstSampleWithinTheRange) {
  const auto cal = Calendar::gregorian("Europe/Berlin");
  const Date now = iso("2026-03-30T10:00:00Z");
  struct Case {
    int firstDaysAgo;
    HealthRange range;
    int window;
  };
  const Case cases[] = {{5, HealthRange::quarter, 14},  {200, HealthRange::quarter, 90}, {200, HealthRange::year, 203},
                        {200, HealthRange::all, 203},   {400, HealthRange::year, 365},   {1000, HealthRange::all, 1003}};
  for (const auto& c : cases) {
    std::vector<Sample> samples{{Formatting::day(cal.addingDays(now, -c.firstDaysAgo), cal), 4600, 5000, 100, {}}};
    const auto m = HealthChartModel::make(samples, std::nullopt, c.range, now, cal);
    EXPECT_EQ(m.window, c.window) << c.firstDaysAgo << " days, " << title(c.range);
    // The cutoff is local midnight, also across the change to summer time on 29 March.
    EXPECT_EQ(m.cutoff, cal.addingDays(cal.startOfDay(now), -c.window));
    // Going back 14 times 86400 seconds from midnight on 30 March would end at 23:00 on 15 March,
    // because 29 March has only 23 hours. This check catches that.
    EXPECT_EQ(cal.components(m.cutoff).hour, 0);
  }
}

TEST(HealthChartModel, WithoutSamplesSpansTwoWeeksBackToTwoDaysAheadAndFloorsAt70) {
  const auto cal = Calendar::gregorian("America/New_York");
  const Date now = iso("2026-11-02T15:00:00Z");
  const auto m = HealthChartModel::make({}, std::nullopt, HealthRange::quarter, now, cal);
  EXPECT_EQ(m.window, 14);
  // Fourteen days back is 19 October, when local midnight is 04:00 UTC; since the change on 1
  // November it is 05:00.
  EXPECT_EQ(m.cutoff, iso("2026-10-19T04:00:00Z"));  // still summer time then
  EXPECT_EQ(m.end, iso("2026-11-04T15:00:00Z"));
  EXPECT_TRUE(m.daily.empty());
  EXPECT_TRUE(m.line.empty());
  EXPECT_FALSE(m.projection);
  EXPECT_EQ(m.floor, 70);
  EXPECT_EQ(m.yMarks, (std::vector<AxisMark>{{80, "80%"}, {90, "90%"}, {100, "100%"}}));
}

TEST(HealthChartModel, DotsUpToThirtyPointsAndTheLineAlways) {
  const auto cal = Calendar::gregorian("Europe/Berlin");
  const Date now = iso("2026-06-10T10:00:00Z");
  // The first sample is 29 or 30 days old, so the window is 32 or 33 days and cuts nothing off.
  // The number of points alone decides on the dots.
  for (int count : {30, 31}) {
    const auto m = HealthChartModel::make(steady(now, count, cal), std::nullopt, HealthRange::quarter, now, cal);
    EXPECT_EQ(m.daily.size(), size_t(count));
    EXPECT_EQ(m.dots, count == 30) << count;
    EXPECT_EQ(m.line.size(), size_t(count));
  }
}

TEST(HealthChartModel, DailyPointsAreCappedSkipUnusableSamplesAndSetTheFloor) {
  const auto cal = Calendar::gregorian("Europe/Berlin");
  const Date now = iso("2026-06-10T10:00:00Z");
  std::vector<Sample> samples{
      {"2025-12-01", 3000, 5000, 100, {}},  // before the 90-day window: not kept
      {"2026-06-01", 5600, 5000, 100, {}},  // above design: drawn at 100
      {"2026-06-02", 3700, 0, 100, {}},     // no design capacity: no dot
      {"June 5", 3000, 5000, 100, {}},      // no day key: left out
      {"2026-06-03", 3640, 5000, 100, {}},  // 72.8 %: the floor drops below 70
      {"2026-06-04", 4100, 5000, 100, {}},
  };
  // The sample of 1 December is 191 days old. It is not drawn, but it still opens the window to
  // the full 90 days; from 1 June alone it would be 14.
  const auto m = HealthChartModel::make(samples, std::nullopt, HealthRange::quarter, now, cal);
  ASSERT_EQ(m.window, 90);
  std::vector<double> percents;
  for (const auto& p : m.daily) percents.push_back(p.percent);
  ASSERT_EQ(percents.size(), 3u);
  EXPECT_DOUBLE_EQ(percents[0], 100);
  EXPECT_EQ(m.daily[0].date, iso("2026-05-31T22:00:00Z"));
  EXPECT_NEAR(percents[1], 72.8, 1e-9);
  EXPECT_NEAR(percents[2], 82, 1e-9);
  // The floor keeps three points of room below the lowest dot: 72.8 - 3 = 69.8. The samples at 60
  // % that were left out do not pull it down.
  EXPECT_NEAR(m.floor, 69.8, 1e-9);

  // A lowest point of 73 keeps the floor at 70.
  samples[4].fullChargeCapacity = 3650;
  EXPECT_EQ(HealthChartModel::make(samples, std::nullopt, HealthRange::quarter, now, cal).floor, 70);

  // The nominal capacity counts where there is one.
  const std::vector<Sample> nominal{{"2026-06-04", 4900, 5000, 100, 4100}};
  // 4100 of 5000 gives 82 %; the full-charge capacity of 4900 would give 98.
  EXPECT_NEAR(HealthChartModel::make(nominal, std::nullopt, HealthRange::quarter, now, cal).daily.at(0).percent, 82,
              1e-9);
}

TEST(HealthChartModel, ProjectionRunsThirtyDaysAheadAndEndsAtThePlotsEdge) {
  const auto cal = Calendar::gregorian("Europe/Berlin");
  const Date now = iso("2026-06-10T10:00:00Z");
  const auto samples = steady(now, 10, cal);  // 92 %
  {
    const HealthTrend::Projection gentle{24, -0.5, 10};
    const auto m = HealthChartModel::make(samples, gentle, HealthRange::quarter, now, cal);
    EXPECT_EQ(m.end, iso("2026-07-10T10:00:00Z"));
    ASSERT_TRUE(m.projection);
    EXPECT_EQ(m.projection->first, m.line.back());
    // Subtracting dates gives seconds. The fall counts from the last line point, not from `now`,
    // and is spread over a mean month of 30.4375 days (365.25 / 12).
    const double days = (m.end - m.line.back().date) / 86400;
    EXPECT_EQ(m.projection->second.date, m.end);
    EXPECT_NEAR(m.projection->second.percent, 92 - 0.5 * days / 30.4375, 1e-9);
  }
  {
    // 30 points a month would fall far below the floor: the line stops where it meets it.
    const HealthTrend::Projection steep{0.4, -30, 10};
    const auto m = HealthChartModel::make(samples, steep, HealthRange::quarter, now, cal);
    ASSERT_TRUE(m.projection);
    EXPECT_NEAR(m.projection->second.percent, m.floor, 1e-9);
    EXPECT_LT(m.projection->second.date, m.end);
    const double days = (m.projection->second.date - m.line.back().date) / 86400;
    // Falling 22 points from 92 to 70 at 30 a month takes 0.733 months, about 22.3 days, so the
    // segment stops before the end 30 days ahead.
    EXPECT_NEAR(days, (92 - 70) / 30.0 * 30.4375, 1e-6);
  }
  // No projection without a line point, and none without a projection.
  EXPECT_FALSE(HealthChartModel::make({}, HealthTrend::Projection{3, -1, 0}, HealthRange::quarter, now, cal).projection);
  // Passing a projection is enough to move the end from two days ahead to thirty, even with no
  // line point to draw it from.
  EXPECT_EQ(HealthChartModel::make({}, HealthTrend::Projection{3, -1, 0}, HealthRange::quarter, now, cal).end,
            iso("2026-07-10T10:00:00Z"));
}

std::vector<std::string> labels(const std::vector<AxisMark>& marks) {
  std::vector<std::string> out;
  for (const auto& m : marks) out.push_back(m.label);
  return out;
}

TEST(HealthChartModel, WeekMarksStartWithTheCalendarsWeekAcrossTheSpringChange) {
  const Date now = iso("2026-03-30T10:00:00Z");
  // Berlin in the United States' week (Sunday first) and in Germany's (Monday first).
  const auto us = Calendar::gregorian("Europe/Berlin", Locale{"en_US"});
  const auto m = HealthChartModel::make({}, std::nullopt, HealthRange::quarter, now, us);
  ASSERT_EQ(m.cutoff, iso("2026-03-15T23:00:00Z"));
  ASSERT_EQ(m.xMarks.size(), 2u);
  EXPECT_EQ(m.xMarks[0], (AxisMark{iso("2026-03-21T23:00:00Z").secondsSince1970, "Mar 22"}));
  EXPECT_EQ(m.xMarks[1], (AxisMark{iso("2026-03-28T23:00:00Z").secondsSince1970, "Mar 29"}));

  const auto de = Calendar::gregorian("Europe/Berlin", Locale{"de_DE"});
  const auto monday = HealthChartModel::make({}, std::nullopt, HealthRange::quarter, now, de);
  // 16 March is itself a Monday and exactly the cutoff, yet the marks begin a week later: a week
  // that starts on the left edge gets none.
  ASSERT_EQ(monday.xMarks.size(), 2u);
  EXPECT_EQ(monday.xMarks[0].value, iso("2026-03-22T23:00:00Z").secondsSince1970);
  EXPECT_EQ(monday.xMarks[1].value, iso("2026-03-29T22:00:00Z").secondsSince1970);  // summer time
  EXPECT_EQ(labels(monday.xMarks), (std::vector<std::string>{"Mar 23", "Mar 30"}));
}

TEST(HealthChartModel, MonthMarksAtLocalMonthStartsAcrossTheAutumnChange) {
  const auto cal = Calendar::gregorian("America/New_York");
  const Date now = iso("2026-11-02T15:00:00Z");
  const std::vector<Sample> samples{{Formatting::day(cal.addingDays(now, -200), cal), 4600, 5000, 100, {}}};
  const auto m = HealthChartModel::make(samples, std::nullopt, HealthRange::year, now, cal);
  // 203 days before 2 November is 13 April, so 1 May is the first month start inside the window.
  ASSERT_EQ(m.window, 203);
  EXPECT_EQ(labels(m.xMarks), (std::vector<std::string>{"May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov"}));
  EXPECT_EQ(m.xMarks.front().value, iso("2026-05-01T04:00:00Z").secondsSince1970);
  // The clocks go back at 02:00 on 1 November, so midnight of that day is still 04:00 UTC, as in
  // May.
  EXPECT_EQ(m.xMarks.back().value, iso("2026-11-01T04:00:00Z").secondsSince1970);

  // A month's first day within a day of the end gets no mark; from 401 days on every third month.
  const auto shortly = HealthChartModel::make(samples, std::nullopt, HealthRange::year, iso("2026-10-30T12:00:00Z"), cal);
  // The end is 12:00 UTC on 1 November, only eight hours after that day's local midnight, so
  // November stays unmarked.
  EXPECT_EQ(labels(shortly.xMarks).back(), "Oct");
  const std::vector<Sample> old{{Formatting::day(cal.addingDays(now, -500), cal), 4600, 5000, 100, {}}};
  const auto all = HealthChartModel::make(old, std::nullopt, HealthRange::all, now, cal);
  ASSERT_EQ(all.window, 503);
  // The window begins on 17 June 2025, so the six labels run from July 2025 to October 2026.
  EXPECT_EQ(labels(all.xMarks), (std::vector<std::string>{"Jul", "Oct", "Jan", "Apr", "Jul", "Oct"}));
}

TEST(HealthChartModel, DescriptorHoldsTheDailyPointsOverFloorTo100) {
  const auto cal = Calendar::gregorian("Europe/Berlin");
  const Date now = iso("2026-06-10T10:00:00Z");
  const auto m = HealthChartModel::make(steady(now, 3, cal), std::nullopt, HealthRange::quarter, now, cal);
  const auto d = m.descriptor(cal);
  EXPECT_EQ(d.title, Meaning::Health::chartLabel());
  EXPECT_EQ(d.summary, Meaning::serviceLine());
  EXPECT_EQ(d.yTitle, Meaning::Health::chartAxis());
  EXPECT_EQ(d.yRange, (std::pair<double, double>{70, 100}));
  ASSERT_EQ(d.series.size(), 1u);
  EXPECT_EQ(d.series[0].name, Meaning::Health::chartAxis());
  ASSERT_EQ(d.series[0].points.size(), 3u);
  EXPECT_EQ(d.pointName(d.series[0].points[2]), "Jun 10, 92%");
}

TEST(ChartScale, MapsValuesIntoThePlotWithYUp) {
  // The plot has its left edge at 40, its top at 10, a width of 200 and a height of 100; the x
  // range and the y range follow. Half way along, 2000 gives 40 + 100 = 140 and 85 gives 110 - 50
  // = 60, since y grows downwards on the plot.
  const ChartScale s{{40, 10, 200, 100}, 1000, 3000, 70, 100};
  EXPECT_DOUBLE_EQ(s.x(1000), 40);
  EXPECT_DOUBLE_EQ(s.x(2000), 140);
  EXPECT_DOUBLE_EQ(s.y(70), 110);
  EXPECT_DOUBLE_EQ(s.y(100), 10);
  EXPECT_DOUBLE_EQ(s.y(85), 60);
  // A range of no length cannot be divided by. Values then land on the left edge and on the bottom
  // edge.
  const ChartScale empty{{40, 10, 200, 100}, 5, 5, 3, 3};
  EXPECT_DOUBLE_EQ(empty.x(9), 40);
  EXPECT_DOUBLE_EQ(empty.y(9), 110);
}

}  // namespace
