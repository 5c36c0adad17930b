#include "dashboard/model/HealthChartModel.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include <unicode/gregocal.h>

#include "model/Formatting.hpp"
#include "texts/MeaningCharger.hpp"
#include "texts/MeaningHealth.hpp"

namespace {

constexpr double kDay = 86400;
/// A guard against a calendar that stops moving forward.
constexpr int kMostMarks = 1000;

/// The first day of the week in the calendar's locale (1 = Sunday … 7 = Saturday).
int firstWeekday(const Calendar& calendar) {
  UErrorCode status = U_ZERO_ERROR;
  icu::GregorianCalendar cal(calendar.icuTimeZone(), icu::Locale(calendar.locale().identifier.c_str()), status);
  if (U_FAILURE(status)) return 1;
  return static_cast<int>(cal.getFirstDayOfWeek());
}

/// The start of the month or week after the one holding `date`; nothing when the calendar
/// cannot form it.
std::optional<Date> endOfUnit(Date date, bool months, const Calendar& calendar) {
  if (months) {
    const auto c = calendar.components(date);
    return calendar.date(c.year, c.month + 1, 1);
  }
  const Date day = calendar.startOfDay(date);
  const int back = (calendar.weekday(day) - firstWeekday(calendar) + 7) % 7;
  return calendar.addingDays(day, 7 - back);
}

/// The part of the segment a–b inside the box (Liang–Barsky); nothing when none is.
std::optional<std::pair<HealthChartModel::Point, HealthChartModel::Point>> clipped(HealthChartModel::Point a,
                                                                                   HealthChartModel::Point b,
                                                                                   double x0, double x1, double y0,
                                                                                   double y1) {
  const double ax = a.date.secondsSince1970, ay = a.percent;
  const double dx = b.date.secondsSince1970 - ax, dy = b.percent - ay;
  double t0 = 0, t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {ax - x0, x1 - ax, ay - y0, y1 - ay};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return std::nullopt;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
  }
  if (t0 > t1) return std::nullopt;
  return std::pair{HealthChartModel::Point{Date(ax + t0 * dx), ay + t0 * dy},
                   HealthChartModel::Point{Date(ax + t1 * dx), ay + t1 * dy}};
}

}  // namespace

HealthChartModel HealthChartModel::make(const std::vector<HealthTrend::Sample>& samples,
                                        const std::optional<HealthTrend::Projection>& projection, HealthRange range,
                                        Date now, const Calendar& calendar) {
  HealthChartModel m;
  m.start = now;
  if (!samples.empty())
    if (auto first = HealthTrend::date(samples.front().day, calendar)) m.start = *first;
  const long long span = calendar.daysBetween(m.start, now);
  long long window = std::max<long long>(span + 3, kMinWindow);
  if (auto limit = limitDays(range)) window = std::min<long long>(window, *limit);
  m.window = static_cast<int>(window);
  m.cutoff = calendar.addingDays(calendar.startOfDay(now), -m.window);

  std::vector<HealthTrend::Sample> kept;
  for (const auto& s : samples)
    if (auto d = HealthTrend::date(s.day, calendar); d && *d >= m.cutoff) kept.push_back(s);

  for (const auto& s : HealthTrend::comparable(kept)) {
    if (s.designCapacity < 1) continue;
    const auto d = HealthTrend::date(s.day, calendar);
    const auto percent = s.percent();
    if (d && percent) m.daily.push_back({*d, *percent});
  }
  for (const auto& p : HealthTrend::smoothed(kept))
    if (auto d = HealthTrend::date(p.day, calendar)) m.line.push_back({*d, p.percent});

  m.end = calendar.addingDays(now, projection ? 30 : 2);
  m.floor = 70;
  if (!m.daily.empty()) {
    double lowest = m.daily.front().percent;
    for (const auto& p : m.daily) lowest = std::min(lowest, p.percent);
    m.floor = std::min(70.0, lowest - 3);
  }
  m.dots = m.daily.size() <= kMostDots;

  if (projection && !m.line.empty()) {
    const Point last = m.line.back();
    const double days = (m.end - last.date) / kDay;
    const Point to{m.end, last.percent + projection->slopePerMonth * days / HealthTrend::daysPerMonth};
    m.projection = clipped(last, to, m.cutoff.secondsSince1970, m.end.secondsSince1970, m.floor, 100);
  }

  // x marks: months over 45 days, else weeks; every third unit from 401 days on.
  const int d = calendar.daysBetween(m.cutoff, m.end);
  const bool months = d > 45;
  const int step = d < 401 ? 1 : 3;
  const Date first = endOfUnit(m.cutoff, months, calendar).value_or(m.cutoff);
  for (int k = 0; k < kMostMarks * step; k += step) {
    const Date mark = months ? calendar.addingMonths(first, k) : calendar.addingDays(first, 7 * k);
    if (!(m.end - mark > kDay)) break;
    m.xMarks.push_back({mark.secondsSince1970, m.window > 31 ? Formatting::monthShort(mark, calendar)
                                                             : Formatting::monthDay(mark, calendar)});
  }
  for (int v : {80, 90, 100}) m.yMarks.push_back({double(v), Formatting::percent(v)});
  return m;
}

ChartScale HealthChartModel::scale(const Rect& plot) const {
  return {plot, cutoff.secondsSince1970, end.secondsSince1970, floor, 100};
}

DayChartDescriptor HealthChartModel::descriptor(const Calendar& calendar) const {
  DayChartDescriptor d;
  d.title = Meaning::Health::chartLabel();
  d.summary = Meaning::serviceLine();
  d.yTitle = Meaning::Health::chartAxis();
  d.yRange = {floor, 100};
  d.value = [](double v) { return Formatting::percent(v); };
  DayChartDescriptor::Series series{Meaning::Health::chartAxis(), {}};
  for (const auto& p : daily) series.points.push_back({p.date, p.percent});
  d.series.push_back(std::move(series));
  d.calendar = calendar;
  return d;
}
