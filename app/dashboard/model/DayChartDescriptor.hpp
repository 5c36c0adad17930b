#pragma once
// The spoken description of a chart whose horizontal axis is days, as assistive technologies
// read it: a title and summary, a day axis and a value axis, and the dated series as separate
// points. The health and high-charge charts expose one.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/Calendar.hpp"
#include "model/Date.hpp"

struct DayChartDescriptor {
  struct Point {
    Date date;
    double value = 0;
    bool operator==(const Point&) const = default;
  };
  struct Series {
    std::string name;
    std::vector<Point> points;
    bool operator==(const Series&) const = default;
  };
  /// A numeric axis: its title and range; values are spoken through the descriptor.
  struct Axis {
    std::string title;
    double lo = 0;
    double hi = 0;
    bool operator==(const Axis&) const = default;
  };
  static constexpr double kDay = 86400;

  std::string title;
  std::optional<std::string> summary;
  std::string yTitle;
  std::pair<double, double> yRange{0, 0};
  std::function<std::string(double)> value;
  std::vector<Series> series;
  /// The calendar whose zone the day axis speaks dates in (the data's).
  Calendar calendar = Calendar::current();

  /// The day axis over every point of every series, in seconds since 1970: from the earliest to
  /// the latest, at least one day long (0 … 86 400 without points).
  Axis dayAxis() const;
  Axis valueAxis() const;
  /// A position of the day axis spoken: abbreviated month and day in the user's locale.
  std::string dayText(double seconds) const;
  std::string valueText(double value) const;
  /// One point as a list item names it: "<day>, <value>".
  std::string pointName(const Point& point) const;
  /// Every series is a set of separate points, never a continuous line.
  static constexpr bool continuous = false;
};
