#pragma once
// The health report's page: its paper size by region, and the chart's points, scales, marks
// and the monotone line through the points, as plain numbers the PDF drawing uses.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ledgers/HealthTrend.hpp"
#include "model/Calendar.hpp"
#include "model/Date.hpp"

namespace ReportPage {

/// A page's width and height in points (1/72 inch).
struct Size {
  double width = 0;
  double height = 0;
  bool operator==(const Size&) const = default;
};
inline constexpr Size letter{612, 792};
inline constexpr Size a4{595, 842};

/// US Letter for "US", "CA", "MX", "PH", "CL", "CO" and "VE" (exactly), A4 otherwise.
Size sizeForRegion(std::string_view region);
/// The region of the first set of LC_ALL, LC_PAPER and LANG ("C" and "POSIX" read as en_US);
/// empty when none names one.
std::string region(const std::optional<std::string>& lcAll, const std::optional<std::string>& lcPaper,
                   const std::optional<std::string>& lang);
/// The page size of this process's environment.
Size reportPageSize();

/// One chart point.
struct Point {
  Date date;
  double percent = 0;
  bool operator==(const Point&) const = default;
};

/// The chart of a report: its points and scales.
struct Chart {
  std::vector<Point> points;
  /// Vertical scale: at most 70, lower by 3 below the lowest point; up to 100, or the highest
  /// point rounded up when above, so nothing is cut off.
  double low = 70;
  double high = 100;
  /// Horizontal scale: from the first point over at least a week.
  Date start;
  Date end;

  /// The points whose day keys convert in `calendar`.
  static Chart of(const std::vector<HealthTrend::Point>& chart, const Calendar& calendar);
  /// Drawn only with two points or more.
  bool drawn() const { return points.size() >= 2; }
  /// The labelled values of the vertical axis: 80, 90 and 100.
  std::vector<double> valueMarks() const;
  /// About five local days from `start` to `end`, at whole-day steps.
  std::vector<Date> dayMarks(const Calendar& calendar) const;
  /// A value's place from 0 (start, low) to 1 (end, high).
  double xFraction(Date date) const;
  double yFraction(double percent) const;
};

/// One piece of a cubic Bézier path: from the previous end through two control points.
struct Curve {
  double c1x, c1y, c2x, c2y, x, y;
  bool operator==(const Curve&) const = default;
};
/// The monotone (Fritsch–Carlson) curve through points whose x grows: it never goes above or
/// below its neighbouring points, so the line shows no bump the data does not have.
std::vector<Curve> monotoneCurves(const std::vector<std::pair<double, double>>& points);

}  // namespace ReportPage
