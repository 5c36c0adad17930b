/*
 * Checks the layout maths of the printed report without drawing a page. Locale settings give a
 * region and the region a paper size. Dated health values become a chart with its scale, time span
 * and marks, and the curve between points is checked through its control points. Days are read in
 * one fixed time zone, so the results don't depend on the machine's own.
 */
#include <gtest/gtest.h>

#include "settings/model/ReportPage.hpp"

namespace {
const Calendar kBerlin = Calendar::gregorian("Europe/Berlin");
}

TEST(ReportPage, PageSizeByRegion) {
  for (const char* r : {"US", "CA", "MX", "PH", "CL", "CO", "VE"})
    EXPECT_EQ(ReportPage::sizeForRegion(r), ReportPage::letter) << r;
  // Region codes are matched with their case, so "us" gets A4 like an unknown or empty region.
  for (const char* r : {"GB", "DE", "us", "", "BR"}) EXPECT_EQ(ReportPage::sizeForRegion(r), ReportPage::a4) << r;
  struct Case {
    std::optional<std::string> all, paper, lang;
    const char* region;
  };
  // "C" and "POSIX" count as US, with or without an encoding. A language without a country, such
  // as "de", gives an empty region, which means A4 by the test above.
  const Case cases[] = {
      {std::nullopt, std::nullopt, "en_US.UTF-8", "US"},
      {std::nullopt, "de_DE.UTF-8", "en_US.UTF-8", "DE"},  // the paper setting wins over LANG
      {"es_VE.UTF-8", "de_DE.UTF-8", "en_GB.UTF-8", "VE"},  // LC_ALL wins over both
      {std::nullopt, std::nullopt, "C", "US"},
      {"POSIX", std::nullopt, std::nullopt, "US"},
      {std::nullopt, std::nullopt, "C.UTF-8", "US"},
      {std::nullopt, std::nullopt, "de", ""},
      {std::nullopt, std::nullopt, std::nullopt, ""},
      {"", std::nullopt, "fr_CA.UTF-8", "CA"},  // an empty value counts as unset
  };
  for (const Case& c : cases) EXPECT_EQ(ReportPage::region(c.all, c.paper, c.lang), c.region) << c.region;
}

TEST(ReportPage, ChartScales) {
  struct Case {
    std::vector<double> percents;
    double low, high;
  };
  // The axis runs from 70 to 100 unless the values need more room. A lowest value of 64 moves the
  // bottom to 61, and a highest of 100.2 moves the top up to the whole number 101.
  const Case cases[] = {
      {{95, 92, 94}, 70, 100},
      {{70, 64, 66}, 61, 100},
      {{101, 103, 102.4}, 70, 103},   // above 100: the top follows, nothing is cut off
      {{99.5, 100.2}, 70, 101},
      {{}, 70, 100},
  };
  for (const Case& c : cases) {
    std::vector<HealthTrend::Point> points;
    int day = 1;
    // The day is put after a fixed "0", so a case can hold at most nine values.
    for (double p : c.percents) points.push_back({"2026-03-0" + std::to_string(day++), p});
    const auto chart = ReportPage::Chart::of(points, kBerlin);
    EXPECT_EQ(chart.low, c.low);
    EXPECT_EQ(chart.high, c.high);
  }
  const auto chart = ReportPage::Chart::of({{"2026-03-01", 64}, {"2026-03-02", 90}}, kBerlin);
  EXPECT_EQ(chart.valueMarks(), (std::vector<double>{80, 90, 100}));
}

TEST(ReportPage, ChartSpansAWeekAndDropsUnreadableDays) {
  const auto two = ReportPage::Chart::of({{"2026-03-06", 95}, {"not a day", 94}, {"2026-03-07", 94.5}}, kBerlin);
  ASSERT_EQ(two.points.size(), 2u);
  EXPECT_TRUE(two.drawn());
  // A week is 7 × 86400 = 604800 seconds, even with points only one day apart. The second point
  // therefore sits at 1/7 of the width.
  EXPECT_EQ(two.end - two.start, 604800);
  EXPECT_NEAR(two.xFraction(two.points[1].date), 1.0 / 7, 1e-9);
  const auto marks = two.dayMarks(kBerlin);
  EXPECT_GE(marks.size(), 3u);
  EXPECT_LE(marks.size(), 6u);
  EXPECT_EQ(marks.front(), two.start);
  // Dropping the unreadable day leaves one point, too few for a line.
  EXPECT_FALSE(ReportPage::Chart::of({{"2026-03-06", 95}, {"day three", 94}}, kBerlin).drawn());
}

TEST(ReportPage, MonotoneCurveNeverOvershoots) {
  // The points mix a flat stretch, a peak, a drop and uneven gaps, where a plain smooth curve
  // would tend to swing past its points.
  const std::vector<std::pair<double, double>> points{{0, 90}, {1, 90}, {2, 95}, {3, 80}, {4, 80.5}, {10, 100}, {11, 99}};
  const auto curves = ReportPage::monotoneCurves(points);
  ASSERT_EQ(curves.size(), points.size() - 1);
  for (std::size_t i = 0; i < curves.size(); ++i) {
    const double lo = std::min(points[i].second, points[i + 1].second);
    const double hi = std::max(points[i].second, points[i + 1].second);
    // Control points inside the segment's band keep the whole cubic inside it.
    for (double y : {curves[i].c1y, curves[i].c2y}) {
      EXPECT_GE(y, lo - 1e-9) << i;
      EXPECT_LE(y, hi + 1e-9) << i;
    }
    EXPECT_EQ(curves[i].x, points[i + 1].first);
    EXPECT_EQ(curves[i].y, points[i + 1].second);
  }
  EXPECT_TRUE(ReportPage::monotoneCurves({{0, 1}}).empty());
}
