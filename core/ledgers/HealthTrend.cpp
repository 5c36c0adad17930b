#include "ledgers/HealthTrend.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "model/CivilDays.hpp"
#include "model/Formatting.hpp"

#include <unicode/basictz.h>

namespace HealthTrend {
namespace {

// The nominal-to-full ratio of the first sample with a usable nominal capacity; nothing when
// there is none, or when that sample has no full-charge capacity.
std::optional<double> nominalRatio(const std::vector<Sample>& samples) {
  for (const Sample& s : samples) {
    if (!s.hasNominal()) continue;
    if (s.fullChargeCapacity <= 0) return std::nullopt;
    return static_cast<double>(*s.nominalChargeCapacity) / static_cast<double>(s.fullChargeCapacity);
  }
  return std::nullopt;
}

// A capacity rounded half away from zero, held inside the 64-bit range.
long long roundedCapacity(double value) {
  if (std::isnan(value)) return 0;
  const double r = std::round(value);
  if (r >= 9.2e18) return 9'200'000'000'000'000'000LL;
  if (r <= -9.2e18) return -9'200'000'000'000'000'000LL;
  return static_cast<long long>(r);
}

// The sample on the nominal scale of `ratio`.
Sample onNominalScale(Sample s, std::optional<double> ratio) {
  if (ratio && !s.hasNominal())
    s.nominalChargeCapacity = roundedCapacity(static_cast<double>(s.fullChargeCapacity) * *ratio);
  return s;
}

// A percentage rounded half away from zero (the percentages here are at most 100).
int wholePercent(double percent) {
  if (std::isnan(percent)) return 0;
  return static_cast<int>(std::round(std::max(percent, -1e9)));
}

// The median of values already sorted: the middle one, or the mean of the two middle ones.
double median(const std::vector<double>& sorted) {
  const size_t n = sorted.size();
  return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

// The percents of the last seven samples (on the nominal scale) that have a design capacity, sorted.
std::vector<double> lastWeekPercents(const std::vector<const Sample*>& samples, std::optional<double> ratio) {
  std::vector<double> values;
  const size_t from = samples.size() > 7 ? samples.size() - 7 : 0;
  for (size_t i = from; i < samples.size(); ++i) {
    if (auto p = onNominalScale(*samples[i], ratio).percent(); p && samples[i]->designCapacity > 0)
      values.push_back(*p);
  }
  std::sort(values.begin(), values.end());
  return values;
}

// The start of a plain, valid local day, without building a calendar: the local midnight
// resolved the way the calendar resolves it (a skipped midnight gives the first instant after
// the change, a repeated one its later instance). Nothing when the fast way does not apply.
std::optional<Date> quickStartOfDay(long long y, long long m, long long d, const Calendar& calendar) {
  if (y < 1800 || y > 9999 || m < 1 || m > 12 || d < 1 || d > CivilDays::daysInMonth(y, m)) return std::nullopt;
  const auto* zone = dynamic_cast<const icu::BasicTimeZone*>(&calendar.icuTimeZone());
  if (!zone) return std::nullopt;
  const double wall = static_cast<double>(CivilDays::fromCivil(y, m, d)) * 86'400'000.0;
  int32_t raw = 0, dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  zone->getOffsetFromLocal(wall, UCAL_TZ_LOCAL_FORMER, UCAL_TZ_LOCAL_LATTER, raw, dst, status);
  if (U_FAILURE(status)) return std::nullopt;
  return Date((wall - raw - dst) / 1000.0);
}

// A key written as Formatting::day writes it ("2024-03-07") naming a real day; such keys sort in date order.
std::optional<CivilDays::YMD> plainKey(const std::string& key) {
  if (key.size() != 10 || key[4] != '-' || key[7] != '-') return std::nullopt;
  long long n[3] = {0, 0, 0};
  const int starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
  for (int part = 0; part < 3; ++part) {
    for (int i = starts[part]; i < starts[part] + lengths[part]; ++i) {
      if (key[i] < '0' || key[i] > '9') return std::nullopt;
      n[part] = n[part] * 10 + (key[i] - '0');
    }
  }
  if (n[1] < 1 || n[1] > 12 || n[2] < 1 || n[2] > CivilDays::daysInMonth(n[0], n[1])) return std::nullopt;
  return CivilDays::YMD{n[0], n[1], n[2]};
}

struct WindowPoint {
  double x;  // days since the window start
  double y;  // health percent
};

Date windowStart(Date now, const Calendar& calendar) { return calendar.addingDays(now, -windowDays); }

std::vector<WindowPoint> windowPoints(const std::vector<Sample>& samples, Date start, const Calendar& calendar) {
  const auto ratio = nominalRatio(samples);
  // A plain key before the window's first day names a day that starts before the window: it is
  // passed over without working out its date, which keeps a long history cheap.
  const std::string firstKey = Formatting::day(start, calendar);
  const bool plainFirst = plainKey(firstKey).has_value();
  std::vector<WindowPoint> out;
  for (const Sample& s : samples) {
    if (s.designCapacity <= 0) continue;
    if (plainFirst && s.day < firstKey && plainKey(s.day)) continue;
    const auto day = date(s.day, calendar);
    if (!day || !(*day > start)) continue;
    out.push_back({(*day - start) / 86400, onNominalScale(s, ratio).percent().value_or(0)});
  }
  return out;
}

}  // namespace

Sample Sample::from(const BatterySnapshot& snapshot, const Calendar& calendar) {
  return Sample{Formatting::day(snapshot.at, calendar), snapshot.fullChargeCapacity, snapshot.designCapacity,
                snapshot.cycleCount, static_cast<long long>(snapshot.nominalChargeCapacity)};
}

std::optional<double> Sample::percent() const {
  if (designCapacity <= 0) return std::nullopt;
  const long long capacity = hasNominal() ? *nominalChargeCapacity : fullChargeCapacity;
  return std::min(static_cast<double>(capacity) / static_cast<double>(designCapacity) * 100, 100.0);
}

std::optional<int> healthPercent(const Sample& sample) {
  const auto p = sample.percent();
  if (!p) return std::nullopt;
  return wholePercent(*p);
}

std::vector<Sample> comparable(const std::vector<Sample>& samples) {
  const auto ratio = nominalRatio(samples);
  if (!ratio) return samples;
  std::vector<Sample> out;
  out.reserve(samples.size());
  for (const Sample& s : samples) out.push_back(onNominalScale(s, ratio));
  return out;
}

std::optional<int> displayPercent(const Sample& today, const std::vector<Sample>& samples) {
  if (today.designCapacity <= 0) return std::nullopt;
  std::vector<const Sample*> list;
  list.reserve(samples.size() + 1);
  for (const Sample& s : samples)
    if (s.day < today.day) list.push_back(&s);
  list.push_back(&today);
  // The ratio comes from the first sample with a nominal capacity in the whole list.
  std::optional<double> ratio;
  for (const Sample* s : list) {
    if (!s->hasNominal()) continue;
    if (s->fullChargeCapacity > 0)
      ratio = static_cast<double>(*s->nominalChargeCapacity) / static_cast<double>(s->fullChargeCapacity);
    break;
  }
  const auto values = lastWeekPercents(list, ratio);
  if (values.empty()) return std::nullopt;
  return std::min(wholePercent(median(values)), 100);
}

std::optional<int> milestoneInput(const std::vector<Sample>& samples) {
  std::vector<const Sample*> list;
  list.reserve(samples.size());
  for (const Sample& s : samples) list.push_back(&s);
  const auto values = lastWeekPercents(list, nominalRatio(samples));
  if (values.size() != 7) return std::nullopt;
  return wholePercent(values[3]);
}

std::vector<Point> smoothed(const std::vector<Sample>& samples) {
  const auto ratio = nominalRatio(samples);
  std::vector<double> values;
  values.reserve(samples.size());
  for (const Sample& s : samples) values.push_back(onNominalScale(s, ratio).percent().value_or(0));
  std::vector<Point> out;
  out.reserve(samples.size());
  std::vector<double> window;
  const size_t n = samples.size();
  for (size_t i = 0; i < n; ++i) {
    const size_t from = i >= 3 ? i - 3 : 0;
    const size_t to = std::min(i + 3, n - 1);
    window.assign(values.begin() + static_cast<std::ptrdiff_t>(from), values.begin() + static_cast<std::ptrdiff_t>(to) + 1);
    std::sort(window.begin(), window.end());
    out.push_back({samples[i].day, median(window)});
  }
  return out;
}

int daysInWindow(const std::vector<Sample>& samples, Date now, const Calendar& calendar) {
  return static_cast<int>(windowPoints(samples, windowStart(now, calendar), calendar).size());
}

std::optional<Projection> projection(const std::vector<Sample>& samples, Date now, const Calendar& calendar) {
  const Date start = windowStart(now, calendar);
  const auto points = windowPoints(samples, start, calendar);
  const size_t n = points.size();
  if (n < 30) return std::nullopt;
  double mx = 0, my = 0;
  for (const auto& p : points) {
    mx += p.x;
    my += p.y;
  }
  mx /= static_cast<double>(n);
  my /= static_cast<double>(n);
  double sxx = 0, sxy = 0;
  double smallest = points.front().x, largest = points.front().x;
  for (const auto& p : points) {
    sxx += (p.x - mx) * (p.x - mx);
    sxy += (p.x - mx) * (p.y - my);
    smallest = std::min(smallest, p.x);
    largest = std::max(largest, p.x);
  }
  if (!(sxx > 0)) return std::nullopt;
  const double slope = sxy / sxx;
  if (!(-slope * (largest - smallest) >= 1)) return std::nullopt;
  const double xNow = (now - start) / 86400;
  const double fitted = my + (xNow - mx) * slope;
  if (!(fitted > 80)) return std::nullopt;
  const double slopePerMonth = slope * daysPerMonth;
  return Projection{(fitted - 80) / -slopePerMonth, slopePerMonth, static_cast<int>(n)};
}

std::optional<Date> date(const std::string& day, const Calendar& calendar) {
  if (const auto plain = plainKey(day)) {
    if (auto quick = quickStartOfDay(plain->year, plain->month, plain->day, calendar)) return quick;
  }
  const auto numbers = Formatting::dayKeyNumbers(day);
  if (numbers.size() != 3) return std::nullopt;
  constexpr long long limit = 1'000'000;  // far beyond any real day, well inside the calendar's range
  for (long long n : numbers)
    if (n > limit) return std::nullopt;
  if (auto quick = quickStartOfDay(numbers[0], numbers[1], numbers[2], calendar)) return quick;
  return calendar.date(static_cast<int>(numbers[0]), static_cast<int>(numbers[1]), static_cast<int>(numbers[2]));
}

bool shouldSample(const std::optional<Sample>& last, Date now, const Calendar& calendar) {
  return !last || last->day != Formatting::day(now, calendar);
}

void to_json(Json& j, const Sample& v) {
  j = Json{{"day", v.day},
           {"fullChargeCapacity", v.fullChargeCapacity},
           {"designCapacity", v.designCapacity},
           {"cycleCount", v.cycleCount}};
  jsonc::putOptional(j, "nominalChargeCapacity", v.nominalChargeCapacity);
}

void from_json(const Json& j, Sample& v) {
  v.day = jsonc::get<std::string>(j, "day");
  v.fullChargeCapacity = jsonc::get<long long>(j, "fullChargeCapacity");
  v.designCapacity = jsonc::get<long long>(j, "designCapacity");
  v.cycleCount = jsonc::get<long long>(j, "cycleCount");
  v.nominalChargeCapacity = jsonc::getOptional<long long>(j, "nominalChargeCapacity");
}

}  // namespace HealthTrend
