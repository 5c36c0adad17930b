/*
 * Tests the two dashboard charts, by what a screen reader gets from them and, for the health
 * chart, by the pixels of a drawn picture. A test builds a model from made-up days, gives it to a
 * sized view and walks the accessible tree: the chart holds series, and a series holds its points.
 * Dates and time zones are fixed, so the labels read the same on whatever day and machine the
 * tests run.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QImage>

#include "dashboard/HealthChartView.hpp"
#include "dashboard/HighChargeChartView.hpp"
#include "model/Formatting.hpp"
#include "support/QtApp.hpp"
#include "texts/MeaningCharger.hpp"
#include "texts/MeaningHabits.hpp"
#include "texts/MeaningHealth.hpp"
#include "visual/Accent.hpp"

namespace {

// The text must be a valid date: the result is dereferenced without a check.
Date iso(const char* text) { return *Date::fromISO8601(text); }

// One sample a day, oldest first, ending on `last`; `from` is the value of the oldest. Three
// samples from 93 at -0.5 a day give 93, 92.5 and 92 percent, stored as 4650, 4625 and 4600 of
// 5000.
std::vector<HealthTrend::Sample> declining(Date last, int count, const Calendar& cal, double from, double perDay) {
  std::vector<HealthTrend::Sample> out;
  for (int i = 0; i < count; ++i) {
    const double percent = from + perDay * i;
    out.push_back({Formatting::day(cal.addingDays(last, i - count + 1), cal), (long long)(percent * 50), 5000, 100, {}});
  }
  return out;
}

TEST(HealthChartView, ReadsAsAChartWithOneListOfNamedPoints) {
  const auto cal = Calendar::gregorian("Europe/Berlin");
  const Date now = iso("2026-06-10T10:00:00Z");
  HealthChartView view;
  view.resize(560, 200);
  view.setModel(HealthChartModel::make(declining(now, 3, cal, 93, -0.5), std::nullopt, HealthRange::quarter, now, cal), cal);
  QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(&view);
  ASSERT_TRUE(chart);
  EXPECT_EQ(chart->role(), QAccessible::Chart);
  EXPECT_EQ(chart->text(QAccessible::Name).toStdString(), Meaning::Health::chartLabel());
  EXPECT_EQ(chart->text(QAccessible::Description).toStdString(), Meaning::serviceLine());
  ASSERT_EQ(chart->childCount(), 1);
  QAccessibleInterface* series = chart->child(0);
  ASSERT_TRUE(series);
  EXPECT_EQ(series->text(QAccessible::Name).toStdString(), Meaning::Health::chartAxis());
  EXPECT_EQ(series->parent(), chart);
  ASSERT_EQ(series->childCount(), 3);
  EXPECT_EQ(series->child(0)->text(QAccessible::Name), "Jun 8, 93%");
  EXPECT_EQ(series->child(2)->text(QAccessible::Name), "Jun 10, 92%");
  EXPECT_EQ(series->child(2)->role(), QAccessible::ListItem);
  EXPECT_EQ(series->indexOfChild(series->child(1)), 1);
  EXPECT_EQ(chart->indexOfChild(series), 0);

  // New data: the same interfaces read the new points, and those past the end are gone.
  view.setModel(HealthChartModel::make(declining(now, 1, cal, 90, 0), std::nullopt, HealthRange::quarter, now, cal), cal);
  // `series` was fetched before the model changed and is still in use, so the view must keep its
  // interface across setModel.
  EXPECT_EQ(series->childCount(), 1);
  EXPECT_EQ(series->child(0)->text(QAccessible::Name), "Jun 10, 90%");
  EXPECT_EQ(series->child(2), nullptr);
}

// Twenty days from 84 at -0.4 a day end at 76.4, and the projection goes on falling from there.
TEST(HealthChartView, ASteepProjectionStopsAtThePlotsFloor) {
  const auto cal = Calendar::gregorian("Europe/Berlin");
  const Date now = iso("2026-06-10T10:00:00Z");
  HealthChartView view;
  view.resize(560, 200);
  const auto model = HealthChartModel::make(declining(now, 20, cal, 84, -0.4), HealthTrend::Projection{0.5, -12, 20},
                                            HealthRange::quarter, now, cal);
  view.setModel(model, cal);
  const QImage image = saveScreen(view, "health-chart-steep");
  const ChartScale scale = model.scale(view.plot());
  // Nothing of the projection is drawn below the plot.
  for (int x = int(scale.plot.x); x < int(scale.plot.right()); ++x)
    for (int y = int(scale.plot.bottom()) + 3; y < int(scale.plot.bottom()) + 6; ++y) {
      // Judged by colour: grey and white have blue and red about equal and pass, a clearly blue
      // pixel fails. The three rows looked at start 3 pixels below the plot, so ink on its edge
      // does not count.
      const QColor c = image.pixelColor(x, y);
      EXPECT_LT(c.blue() - c.red(), 60) << x << "," << y;
    }
}

TEST(HighChargeChartView, ReadsTwoSeriesAndDrawsHighOverPlugged) {
  const auto cal = Calendar::gregorian("America/New_York");
  const Date now = iso("2026-11-20T15:00:00Z");
  std::vector<HighChargeLedger::Day> days;
  // The day to follow is the 9th: 30 * 4 + 300 = 420 minutes high, against 60 * 3 = 180 plugged
  // in.
  for (int d = 1; d <= 20; ++d) {
    char key[11];
    std::snprintf(key, sizeof key, "2026-11-%02d", d);
    days.push_back({key, 30.0 * (d % 5), d == 9 ? 300.0 : 0.0, 60.0 * (1 + d % 7), 1440});
  }
  HighChargeChartView view;
  view.resize(560, 200);
  view.setModel(HighChargeChartModel::make(days, now, cal), cal);
  QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(&view);
  ASSERT_EQ(chart->childCount(), 2);
  EXPECT_EQ(chart->text(QAccessible::Name).toStdString(), Meaning::Habits::chartLabel());
  EXPECT_EQ(chart->text(QAccessible::Description), "");
  EXPECT_EQ(chart->child(0)->text(QAccessible::Name).toStdString(), Meaning::Habits::above80());
  EXPECT_EQ(chart->child(1)->text(QAccessible::Name).toStdString(), Meaning::Habits::pluggedIn());
  // Index 8 is the ninth day, as a day with no high minutes, such as the 5th, keeps its place. Its
  // 420 minutes read as 7 h.
  EXPECT_EQ(chart->child(0)->child(8)->text(QAccessible::Name), "Nov 9, 7 h");
  // The longest plugged-in time is also 60 * 7 = 420 minutes, on the 6th and the 13th, so neither
  // series goes above 7 hours.
  EXPECT_EQ(view.model().top, 7);
  saveScreen(view, "habits-chart");
}

}  // namespace
