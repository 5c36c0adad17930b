/*
 * Works out the geometry of the health report without drawing anything. One part picks the paper
 * size from the locale variables. The other turns trend points into a `Chart`: `Chart::of` fixes
 * the scales, the mark functions choose labelled places within them, and the fraction functions
 * map dates and values onto 0 to 1. `monotoneCurves` works on plain coordinate pairs, independent
 * of the chart, and smooths the line between them.
 */
#include "settings/model/ReportPage.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "model/Locale.hpp"

namespace ReportPage {

Size sizeForRegion(std::string_view region) {
  static constexpr std::array<std::string_view, 7> letterRegions{"US", "CA", "MX", "PH", "CL", "CO", "VE"};
  return std::find(letterRegions.begin(), letterRegions.end(), region) != letterRegions.end() ? letter : a4;
}

std::string region(const std::optional<std::string>& lcAll, const std::optional<std::string>& lcPaper,
                   const std::optional<std::string>& lang) {
  // The first variable that is not empty decides alone: if its name cannot be parsed the result is
  // empty, and the later ones are not consulted.
  for (const auto& value : {lcAll, lcPaper, lang}) {
    if (!value || value->empty()) continue;
    const std::string name = *value;
    const bool posix = name == "C" || name == "POSIX" || name.starts_with("C.");
    const auto id = posix ? std::optional<std::string>("en_US") : Locale::fromPOSIX(name);
    if (!id) return "";
    return Locale{*id}.region();
  }
  return "";
}

Size reportPageSize() {
  const auto env = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  return sizeForRegion(region(env("LC_ALL"), env("LC_PAPER"), env("LANG")));
}

Chart Chart::of(const std::vector<HealthTrend::Point>& chart, const Calendar& calendar) {
  Chart c;
  // A point with an unusable day or a non-finite percentage is dropped. If none remains, the
  // default scales stay.
  for (const auto& p : chart)
    if (auto date = HealthTrend::date(p.day, calendar); date && std::isfinite(p.percent))
      c.points.push_back({*date, p.percent});
  if (!c.points.empty()) {
    const auto [lowest, highest] = std::minmax_element(c.points.begin(), c.points.end(),
                                                       [](const Point& a, const Point& b) { return a.percent < b.percent; });
    // A lowest point of 72 gives 69, while 90 leaves the bottom at 70. At the top, 101.2 gives
    // 102.
    c.low = std::min(70.0, lowest->percent - 3);
    c.high = std::max(100.0, std::ceil(highest->percent));
    c.start = c.points.front().date;
    // 604800 seconds are seven days, so even a single point has a span above zero. Taking the
    // first and last points as the ends relies on the input being in day order.
    c.end = std::max(c.start + 604800.0, c.points.back().date);
  }
  return c;
}

std::vector<double> Chart::valueMarks() const {
  std::vector<double> marks;
  for (double v : {80.0, 90.0, 100.0})
    if (v >= low && v <= high) marks.push_back(v);
  return marks;
}

std::vector<Date> Chart::dayMarks(const Calendar& calendar) const {
  const double days = (end - start) / 86400;
  // Whole-day steps that give at most about five marks.
  int step = 1;
  // For 30 days the steps 1, 2 and 3 give 30, 15 and 10 intervals, and 7 gives about 4.3, so 7 is
  // used. Spans too long for every candidate keep 365.
  for (int candidate : {1, 2, 3, 7, 14, 21, 28, 42, 56, 91, 182, 365}) {
    step = candidate;
    if (days / candidate <= 5) break;
  }
  std::vector<Date> marks;
  Date day = calendar.startOfDay(start);
  // The first day's midnight usually lies before the first point and would fall left of the chart,
  // so marking begins a day later.
  if (day < start) day = calendar.addingDays(day, 1);
  // The cap of 400 ends the loop however long the span is.
  for (int i = 0; i < 400 && day <= end; ++i) {
    marks.push_back(day);
    day = calendar.addingDays(day, step);
  }
  return marks;
}

double Chart::xFraction(Date date) const {
  const double span = end - start;
  // An empty span puts everything at 0 instead of dividing by zero. Dates outside the scale are
  // not clamped.
  return span > 0 ? (date - start) / span : 0;
}

double Chart::yFraction(double percent) const { return high > low ? (percent - low) / (high - low) : 0; }

std::vector<Curve> monotoneCurves(const std::vector<std::pair<double, double>>& p) {
  const std::size_t n = p.size();
  std::vector<Curve> curves;
  if (n < 2) return curves;
  std::vector<double> slope(n - 1), tangent(n);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const double dx = p[i + 1].first - p[i].first;
    // Points that do not advance in x count as flat, which avoids a division by zero.
    slope[i] = dx > 0 ? (p[i + 1].second - p[i].second) / dx : 0;
  }
  tangent[0] = slope[0];
  tangent[n - 1] = slope[n - 2];
  // Where the slope changes sign or is zero on one side, the tangent is flat, so a peak or dip
  // stays exactly at its point. Elsewhere it is the mean of both slopes.
  for (std::size_t i = 1; i + 1 < n; ++i)
    tangent[i] = slope[i - 1] * slope[i] <= 0 ? 0 : (slope[i - 1] + slope[i]) / 2;
  // Fritsch–Carlson: keep each tangent within three times the neighbouring slopes.
  for (std::size_t i = 0; i + 1 < n; ++i) {
    // Both ends of a level piece must be flat or the curve would leave the level. This also guards
    // the divisions below.
    if (slope[i] == 0) {
      tangent[i] = tangent[i + 1] = 0;
      continue;
    }
    const double a = tangent[i] / slope[i];
    const double b = tangent[i + 1] / slope[i];
    const double s = a * a + b * b;
    // With slopes 1 and 9 the tangents start as 1, 5 and 9. The first piece has s = 26, so t is
    // about 0.59 and its tangents shrink to about 0.59 and 2.94. The next piece then starts from
    // the reduced value.
    if (s > 9) {
      const double t = 3 / std::sqrt(s);
      tangent[i] = t * a * slope[i];
      tangent[i + 1] = t * b * slope[i];
    }
  }
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const double dx = p[i + 1].first - p[i].first;
    // Control points a third of the way in turn the end tangents into Bézier form. Each curve
    // starts where the previous one ended, so n points give n - 1 curves and the caller must first
    // move to the first point.
    curves.push_back({p[i].first + dx / 3, p[i].second + tangent[i] * dx / 3, p[i + 1].first - dx / 3,
                      p[i + 1].second - tangent[i + 1] * dx / 3, p[i + 1].first, p[i + 1].second});
  }
  return curves;
}

}  // namespace ReportPage
