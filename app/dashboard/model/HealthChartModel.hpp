#pragma once
// What the health chart draws, computed from the stored daily samples: the time window, the
// daily points (as dots while there are at most 30), the smoothed 7-day line, the projection
// towards 80 %, the value floor, and the axis marks with their labels.
#include <optional>
#include <vector>

#include "dashboard/model/ChartScale.hpp"
#include "dashboard/model/DayChartDescriptor.hpp"
#include "dashboard/model/HealthRange.hpp"
#include "ledgers/HealthTrend.hpp"
#include "model/Calendar.hpp"
#include "model/Date.hpp"

struct HealthChartModel {
  struct Point {
    Date date;
    double percent = 0;
    bool operator==(const Point&) const = default;
  };

  /// The day of the first sample (now without samples).
  Date start;
  /// Days shown before today: the samples' span plus 3, at least 14, at most the range's limit.
  int window = 0;
  /// The start of the window: `window` days before the start of today.
  Date cutoff;
  /// The end of the x axis: now plus 30 days with a projection, else plus 2.
  Date end;
  /// The bottom of the y axis: the lowest daily percent minus 3, at most 70.
  double floor = 70;
  std::vector<Point> daily;
  /// Whether the daily points are drawn as dots (at most 30 of them).
  bool dots = false;
  std::vector<Point> line;
  /// The dotted projection from the last line point, clipped to the plot.
  std::optional<std::pair<Point, Point>> projection;
  std::vector<AxisMark> xMarks;  // seconds since 1970
  std::vector<AxisMark> yMarks;  // percent

  static constexpr int kMinWindow = 14;
  static constexpr int kMostDots = 30;
  static constexpr double kServiceMark = 80;

  static HealthChartModel make(const std::vector<HealthTrend::Sample>& samples,
                               const std::optional<HealthTrend::Projection>& projection, HealthRange range, Date now,
                               const Calendar& calendar);

  /// The scale into a plot rectangle: x from cutoff to end, y from floor to 100.
  ChartScale scale(const Rect& plot) const;
  /// The spoken description: the daily points as one series.
  DayChartDescriptor descriptor(const Calendar& calendar) const;

  bool operator==(const HealthChartModel&) const = default;
};
