#include "dashboard/model/HealthChartModel.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include <unicode/gregocal.h>

#include "model/CivilDays.hpp"
#include "model/Formatting.hpp"
#include "texts/MeaningCharger.hpp"
#include "texts/MeaningHealth.hpp"

namespace {

constexpr double kDay = 86400;
/// A guard against a calendar that stops moving forward.
constexpr int kMostMarks = 1000;

/// A key "yyyy-MM-dd" of a real day: such keys sort in date order.
bool isPlainKey(const std::string& key) {
  if (key.size() != 10 || key[4] != '-' || key[7] != '-') return false;
  long long n[3] = {0, 0, 0};
  const int starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
  for (int part = 0; part < 3; ++part)
    for (int i = starts[part]; i < starts[part] + lengths[part]; ++i) {
      if (key[i] < '0' || key[i] > '9') return false;
      n[part] = n[part] * 10 + (key[i] - '0');
    }
  return n[1] >= 1 && n[1] <= 12 && n[2] >= 1 && n[2] <= CivilDays::daysInMonth(n[0], n[1]);
}

/// The first day of the week in the calendar's locale (1 = Sunday … 7 = Saturday).
int firstWeekday(const Calendar& calendar) {
  UErrorCode status = U_ZERO_ERROR;
  icu::GregorianCalendar cal(calendar.icuTimeZone(), icu::Locale(calendar.locale().identifier.c_str()), status);
  if (U_FAILURE(status)) return 1;
  return static_cast<int>(cal.getFirstDayOfWeek());
}

/// The start of a local day given by its civil day number (days since 1970-01-01).
std::optional<Date> startOfCivilDay(long long days, const Calendar& calendar) {
  return HealthTrend::date(CivilDays::key(CivilDays::toCivil(days)), calendar);
}

/// Reads day keys as local midnights, a week at a time: where a week's last midnight lies
/// exactly six days after its first, no clock change falls inside it and its days follow by
/// 86 400 s; other weeks and keys of another form are read one by one.
class DayStarts {
 public:
  explicit DayStarts(const Calendar& calendar) : calendar_(calendar) {}

  std::optional<Date> of(const std::string& key) {
    const auto n = civilDay(key);
    if (!n) return HealthTrend::date(key, calendar_);
    const long long week = *n >= 0 ? *n / 7 : (*n - 6) / 7;
    auto it = weeks_.find(week);
    if (it == weeks_.end()) {
      std::optional<Date> first = startOfCivilDay(week * 7, calendar_);
      const std::optional<Date> last = startOfCivilDay(week * 7 + 6, calendar_);
      if (!first || !last || *last - *first != 6 * kDay) first.reset();
      it = weeks_.emplace(week, first).first;
    }
    if (it->second) return *it->second + double(*n - week * 7) * kDay;
    return HealthTrend::date(key, calendar_);
  }

 private:
  /// The civil day number of a key "yyyy-MM-dd" of a real day.
  static std::optional<long long> civilDay(const std::string& key) {
    if (!isPlainKey(key)) return std::nullopt;
    auto number = [&](int from, int length) {
      long long v = 0;
      for (int i = from; i < from + length; ++i) v = v * 10 + (key[i] - '0');
      return v;
    };
    return CivilDays::fromCivil(number(0, 4), number(5, 2), number(8, 2));
  }

  const Calendar& calendar_;
  std::map<long long, std::optional<Date>> weeks_;
};

/// The axis marks from the end of the month or week that holds `cutoff`, every `step` units,
/// while they lie more than a day before `end`. Counted on civil days, read as local midnights.
std::vector<Date> unitMarks(Date cutoff, Date end, bool months, int step, const Calendar& calendar) {
  std::vector<Date> out;
  const auto c = calendar.components(cutoff);
  const long long day = CivilDays::fromCivil(c.year, c.month, c.day);
  const long long monthIndex = static_cast<long long>(c.year) * 12 + (c.month - 1);
  const int weekday = static_cast<int>(((day + 4) % 7 + 7) % 7) + 1;  // 1970-01-01 was a Thursday
  const long long weekStart = months ? day : day - (weekday - firstWeekday(calendar) + 7) % 7;
  for (int k = 0; k < kMostMarks * step; k += step) {
    std::optional<Date> mark;
    if (months) {
      const long long index = monthIndex + 1 + k;
      mark = startOfCivilDay(CivilDays::fromCivil(index / 12, index % 12 + 1, 1), calendar);
    } else {
      mark = startOfCivilDay(weekStart + 7 + 7LL * k, calendar);
    }
    if (!mark) break;
    if (!(end - *mark > kDay)) break;
    out.push_back(*mark);
  }
  return out;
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

  // A sample's day is at or after the cutoff's exactly when its key is (for keys as the
  // ledger writes them), which spares reading a thousand keys as dates.
  const std::string cutoffKey = Formatting::day(m.cutoff, calendar);
  const bool cutoffPlain = isPlainKey(cutoffKey);
  DayStarts starts(calendar);
  std::vector<HealthTrend::Sample> kept;
  std::vector<Date> keptDates;
  for (const auto& s : samples) {
    if (cutoffPlain && isPlainKey(s.day) && s.day < cutoffKey) continue;
    if (auto d = starts.of(s.day); d && *d >= m.cutoff) {
      kept.push_back(s);
      keptDates.push_back(*d);
    }
  }

  const auto comparable = HealthTrend::comparable(kept);
  for (size_t i = 0; i < comparable.size(); ++i) {
    const auto& s = comparable[i];
    if (s.designCapacity < 1) continue;
    const auto d = i < keptDates.size() && s.day == kept[i].day ? std::optional(keptDates[i]) : starts.of(s.day);
    const auto percent = s.percent();
    if (d && percent) m.daily.push_back({*d, *percent});
  }
  const auto smoothed = HealthTrend::smoothed(kept);
  for (size_t i = 0; i < smoothed.size(); ++i) {
    const auto& p = smoothed[i];
    const auto d = i < keptDates.size() && p.day == kept[i].day ? std::optional(keptDates[i]) : starts.of(p.day);
    if (d) m.line.push_back({*d, p.percent});
  }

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
  for (const Date mark : unitMarks(m.cutoff, m.end, months, step, calendar))
    m.xMarks.push_back({mark.secondsSince1970, m.window > 31 ? Formatting::monthShort(mark, calendar)
                                                             : Formatting::monthDay(mark, calendar)});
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
