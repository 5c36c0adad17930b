/*
 * Checks the month chart of hours plugged in and hours above 80 %: its axis, its bars, the marks
 * on both axes and the descriptor's series. Ledger days in minutes go in together with a moment
 * that picks the month. Bars in hours come out, and the top of the chart and its hour marks follow
 * from the largest of them.
 */
#include <gtest/gtest.h>

#include "ChartTestSupport.hpp"
#include "dashboard/model/HighChargeChartModel.hpp"
#include "texts/MeaningHabits.hpp"

namespace {

using Day = HighChargeLedger::Day;

Day day(const std::string& key, double pluggedHours, double highPluggedHours, double highBatteryHours = 0) {
  // The ledger counts minutes, and its fields come in another order than these parameters: high
  // while plugged in, high on battery, then plugged in.
  return {key, highPluggedHours * 60, highBatteryHours * 60, pluggedHours * 60, 24 * 60};
}

TEST(HighChargeChartModel, FirstDayOfTheMonthIsOneBarAtTheLeftOfAMonthWideAxis) {
  const auto cal = Calendar::gregorian("Europe/Berlin");
  const auto m = HighChargeChartModel::make({day("2026-03-01", 2.5, 1)}, iso("2026-03-01T08:00:00Z"), cal);
  EXPECT_EQ(m.start, iso("2026-02-28T23:00:00Z"));
  EXPECT_EQ(m.end, iso("2026-03-31T22:00:00Z"));  // April starts in summer time
  ASSERT_EQ(m.bars.size(), 1u);
  EXPECT_EQ(m.bars[0].date, m.start);
  EXPECT_DOUBLE_EQ(m.bars[0].plugged, 2.5);
  EXPECT_DOUBLE_EQ(m.bars[0].high, 1);
  // 0.62 of the day, centred in it.
  const auto [from, to] = m.barSpan(m.bars[0]);
  // The margin is (1 - 0.62) / 2 = 0.19 of the day on each side. A plain 86400 seconds fits
  // because 1 March has no clock change.
  EXPECT_NEAR(from - m.start.secondsSince1970, 0.19 * 86400, 1e-6);
  EXPECT_NEAR(to - from, 0.62 * 86400, 1e-6);
  // Marks on days 1, 8, 15 and 22, at local midnight.
  ASSERT_EQ(m.dayMarks.size(), 4u);
  EXPECT_EQ(m.dayMarks[0], (AxisMark{m.start.secondsSince1970, "Mar 1"}));
  EXPECT_EQ(m.dayMarks[3], (AxisMark{iso("2026-03-21T23:00:00Z").secondsSince1970, "Mar 22"}));
}

TEST(HighChargeChartModel, TheDayOfAClockChangeIsItsOwnLength) {
  const auto cal = Calendar::gregorian("America/New_York");
  const auto m = HighChargeChartModel::make({day("2026-11-01", 3, 2), day("2026-11-02", 1, 0)},
                                            iso("2026-11-20T15:00:00Z"), cal);
  ASSERT_EQ(m.bars.size(), 2u);
  // `next` is the following local midnight, so the bar's day lasts 25 hours on 1 November, when
  // the clocks go back. For the same reason the month starts at 04:00 UTC but ends at 05:00.
  EXPECT_EQ(m.bars[0].next - m.bars[0].date, 25 * 3600.0);
  EXPECT_EQ(m.bars[1].next - m.bars[1].date, 24 * 3600.0);
  EXPECT_EQ(m.start, iso("2026-11-01T04:00:00Z"));
  EXPECT_EQ(m.end, iso("2026-12-01T05:00:00Z"));
}

TEST(HighChargeChartModel, TopIsTheCeilingOfTheLargestBarAndAtLeastFour) {
  const auto cal = Calendar::gregorian("Europe/Berlin");
  const Date now = iso("2026-05-20T10:00:00Z");
  struct Case {
    const char* name;
    std::vector<Day> days;
    double top;
  };
  const Case cases[] = {
      {"no days", {}, 4},
      {"3.2 h plugged", {day("2026-05-02", 3.2, 1)}, 4},
      {"7.1 h plugged", {day("2026-05-02", 7.1, 1), day("2026-05-03", 2, 2)}, 8},
      // Five hours above 80 % on battery with one hour plugged in: the high bar stays inside.
      {"5 h high on battery", {day("2026-05-02", 1, 0, 5)}, 5},
  };
  for (const auto& c : cases) {
    const auto m = HighChargeChartModel::make(c.days, now, cal);
    // The largest value is rounded up and then raised to 4 if it is lower: 3.2 gives 4 and 7.1
    // gives 8.
    EXPECT_EQ(m.top, c.top) << c.name;
    EXPECT_EQ(m.descriptor(cal).yRange, (std::pair<double, double>{0, c.top})) << c.name;
    for (const auto& bar : m.bars) EXPECT_LE(std::max(bar.plugged, bar.high), m.top) << c.name;
  }
  const auto battery = HighChargeChartModel::make({day("2026-05-02", 1, 0, 5)}, now, cal);
  // The high bar adds both parts, 0 h plugged in and 5 h on battery, so it can be taller than the
  // plugged bar. A top taken from plugged hours alone would cut it off.
  EXPECT_GT(battery.bars[0].high, battery.bars[0].plugged);
}

TEST(HighChargeChartModel, HourMarksAreAboutThreeWholeNumbers) {
  struct Case {
    double top;
    std::vector<double> values;
  };
  // Marks are multiples of a round step and stop at the top, so their number varies: 6 gets four
  // of them, while 8 gets only 0 and 5 because 10 would lie above it.
  const Case cases[] = {{4, {0, 2, 4}},     {5, {0, 2, 4}},       {6, {0, 2, 4, 6}},       {8, {0, 5}},
                        {10, {0, 5, 10}},   {24, {0, 10, 20}},    {100, {0, 50, 100}},     {1000, {0, 500, 1000}}};
  for (const auto& c : cases) EXPECT_EQ(HighChargeChartModel::hourValues(c.top), c.values) << c.top;
  const auto m = HighChargeChartModel::make({}, iso("2026-05-20T10:00:00Z"), Calendar::gregorian("UTC"));
  EXPECT_EQ(m.hourMarks, (std::vector<AxisMark>{{0, "0 h"}, {2, "2 h"}, {4, "4 h"}}));
}

TEST(HighChargeChartModel, UnreadableDaysAreLeftOutOfBarsAndDescriptor) {
  const auto cal = Calendar::gregorian("Europe/Berlin");
  const auto m = HighChargeChartModel::make({day("2026-05-02", 3, 2), day("2026-05", 9, 9), day("garbage", 9, 9),
                                             day("2026-05-03", 1, 0.5, 0.25)},
                                            iso("2026-05-20T10:00:00Z"), cal);
  ASSERT_EQ(m.bars.size(), 2u);
  // The two unreadable days hold 9 h each; if they counted, the top would be 9.
  EXPECT_EQ(m.top, 4);
  const auto d = m.descriptor(cal);
  EXPECT_EQ(d.title, Meaning::Habits::chartLabel());
  EXPECT_FALSE(d.summary);
  EXPECT_EQ(d.yTitle, Meaning::Habits::chartAxis());
  ASSERT_EQ(d.series.size(), 2u);
  EXPECT_EQ(d.series[0].name, Meaning::Habits::above80());
  EXPECT_EQ(d.series[1].name, Meaning::Habits::pluggedIn());
  // High hours are the first series. For 3 May, 0.5 h plugged in and 0.25 h on battery add up to
  // 0.75.
  EXPECT_EQ(d.series[0].points, (std::vector<DayChartDescriptor::Point>{{m.bars[0].date, 2}, {m.bars[1].date, 0.75}}));
  EXPECT_EQ(d.series[1].points, (std::vector<DayChartDescriptor::Point>{{m.bars[0].date, 3}, {m.bars[1].date, 1}}));
  EXPECT_EQ(d.pointName(d.series[0].points[0]), "May 2, 2 h");
}

}  // namespace
