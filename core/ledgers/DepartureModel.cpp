/*
 * Reduces the ledger's unplugs to at most one leaving time per local day and takes the lower
 * quartile of those times as a weekday's prediction. The public functions each build a short-lived
 * `Index`, which converts the unplugs to local time once and remembers the pool and the
 * predictions it has worked out. A set of samples must pass a count and a spread test; a workday
 * that fails on its own falls back on the pool of workdays.
 */
#include "ledgers/DepartureModel.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "ledgers/LocalClock.hpp"

namespace DepartureModel {
namespace {

constexpr unsigned kPool = (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 6);

unsigned maskOf(const std::vector<int>& weekdays) {
  unsigned mask = 0;
  for (int w : weekdays)
    if (w >= 1 && w <= 7) mask |= 1u << w;
  return mask;
}

// The unplugs of the ledger with their local times, computed once per call.
class Index {
 public:
  // The ledger is held by reference and `moments_[i]` belongs to `unplugs[i]`, so the ledger must
  // outlive the index and stay unchanged meanwhile.
  Index(const DepartureLedger& ledger, Date now, const Calendar& calendar)
      : ledger_(ledger), now_(now), clock_(calendar) {
    moments_.reserve(ledger.unplugs.size());
    for (const auto& u : ledger.unplugs) moments_.push_back(clock_.at(u.at));
    today_ = clock_.at(now).day;
  }

  const LocalClock& clock() const { return clock_; }
  long long today() const { return today_; }

  std::vector<Sample> samples(unsigned weekdays, double windowSeconds) const {
    // The earliest unplug of each day; of equal times the first in list order.
    struct Kept {
      long long day;
      double at;
      std::size_t index;
    };
    std::vector<Kept> kept;
    kept.reserve(ledger_.unplugs.size());
    for (std::size_t i = 0; i < ledger_.unplugs.size(); ++i) {
      const auto& u = ledger_.unplugs[i];
      const auto& m = moments_[i];
      // An unplug still open is no swap and counts at once; one dated after `now`, as can happen
      // when the clock is set back, does not.
      if (u.at > now_ || now_ - u.at > windowSeconds || u.isSwap()) continue;
      if (!(weekdays & (1u << m.weekday)) || m.hour < earliestHour) continue;
      kept.push_back({m.day, u.at.secondsSince1970, i});
    }
    std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
      if (a.day != b.day) return a.day < b.day;
      if (a.at != b.at) return a.at < b.at;
      return a.index < b.index;
    });
    std::vector<Sample> out;
    out.reserve(kept.size());
    for (std::size_t k = 0; k < kept.size(); ++k) {
      // The day's first unplug is settled before the wake test. If that one is unreliable the
      // whole day is dropped, as a later unplug would pass for a late departure.
      if (k > 0 && kept[k].day == kept[k - 1].day) continue;
      const std::size_t i = kept[k].index;
      // A day that began with a late reading after a wake is not known well enough.
      if (ledger_.unplugs[i].afterWake) continue;
      out.push_back({kept[k].day, moments_[i].hour * 60 + moments_[i].minute});
    }
    return out;
  }

  std::optional<Prediction> predict(int weekday) const {
    if (weekday < 1 || weekday > 7) return std::nullopt;
    if (cached_[weekday]) return *cached_[weekday];
    auto own = quartile(minutes(samples(1u << weekday, window)), weekday);
    // The pool answers in the name of the weekday asked for, while `basedOn` then counts pool
    // samples. Saturday and Sunday have no such fallback.
    if (!own && (kPool & (1u << weekday))) own = quartile(minutes(pool()), weekday);
    // An empty result is stored too: the outer optional says "worked out", the inner one holds the
    // answer.
    cached_[weekday] = own;
    return own;
  }

  const std::vector<Sample>& pool() const {
    if (!pool_) pool_ = samples(kPool, poolWindow);
    return *pool_;
  }

 private:
  static std::vector<int> minutes(const std::vector<Sample>& samples) {
    std::vector<int> m;
    m.reserve(samples.size());
    for (const auto& s : samples) m.push_back(s.minute);
    std::sort(m.begin(), m.end());
    return m;
  }

  // The lower quartile of a tight enough set of at least `minDays` minutes.
  static std::optional<Prediction> quartile(const std::vector<int>& m, int weekday) {
    const int n = static_cast<int>(m.size());
    // The count is tested first, since front() and back() need a non-empty list. Minutes 480, 485,
    // 490 and 500 span 20 and pass; with 530 in place of 500 the span of 50 exceeds 45 and nothing
    // is predicted.
    if (n < minDays || m.back() - m.front() > maxSpread) return std::nullopt;
    // Four samples give floor(3 * 0.25) = 0, the earliest; five to eight give index 1.
    const auto k = static_cast<std::size_t>(std::floor((n - 1) * 0.25));
    return Prediction{weekday, m[k], n};
  }

  const DepartureLedger& ledger_;
  Date now_;
  LocalClock clock_;
  std::vector<LocalClock::Moment> moments_;
  long long today_ = 0;
  mutable std::array<std::optional<std::optional<Prediction>>, 8> cached_;
  mutable std::optional<std::vector<Sample>> pool_;
};

}  // namespace

std::vector<Sample> samples(const DepartureLedger& ledger, const std::vector<int>& weekdays, Date now,
                            const Calendar& calendar, double windowSeconds) {
  return Index(ledger, now, calendar).samples(maskOf(weekdays), windowSeconds);
}

std::optional<Prediction> predict(const DepartureLedger& ledger, int weekday, Date now, const Calendar& calendar) {
  return Index(ledger, now, calendar).predict(weekday);
}

std::vector<Prediction> predictions(const DepartureLedger& ledger, Date now, const Calendar& calendar) {
  const Index index(ledger, now, calendar);
  std::vector<Prediction> out;
  for (int w = 1; w <= 7; ++w)
    if (auto p = index.predict(w)) out.push_back(*p);
  return out;
}

int daysSoFar(const DepartureLedger& ledger, Date now, const Calendar& calendar) {
  const Index index(ledger, now, calendar);
  // The pool can exceed any single weekday: one departure on each day from Monday to Thursday
  // makes a pool of 4, though each weekday has only 1.
  std::size_t most = index.pool().size();
  for (int w = 1; w <= 7; ++w) most = std::max(most, index.samples(1u << w, window).size());
  return static_cast<int>(most);
}

std::vector<Day> learned(const DepartureLedger& ledger, Date now, const Calendar& calendar) {
  const Index index(ledger, now, calendar);
  const int todayWeekday = LocalClock::weekdayOf(index.today());
  std::vector<Day> days;
  for (int weekday : {2, 3, 4, 5, 6, 7, 1}) {
    Day day;
    day.weekday = weekday;
    const auto s = index.samples(1u << weekday, window);
    for (const auto& sample : s) day.minutes.push_back(sample.minute);
    std::sort(day.minutes.begin(), day.minutes.end());
    if (!s.empty()) {
      // From the first sample's day to the latest day of this weekday before today
      // (or the newest sample's day, when later), both ends counted.
      const int c = ((todayWeekday - weekday) + 6) % 7;
      // Goes back 1 to 7 days. On a Wednesday (4), Monday (2) gives c = 1, so two days ago, and
      // Wednesday itself gives c = 6, so a week ago. Adding 6 keeps the remainder from going
      // negative.
      const long long last = index.today() - (c + 1);
      const long long end = std::max(last, s.back().day);
      const double d = static_cast<double>(end - s.front().day);
      day.spanDays = static_cast<int>(std::round(d / 7)) + 1;
    }
    day.prediction = index.predict(weekday);
    days.push_back(std::move(day));
  }
  return days;
}

std::optional<Date> nextDeparture(const DepartureLedger& ledger, Date now, const Calendar& calendar) {
  const Index index(ledger, now, calendar);
  // Offset 7 is today's weekday again, needed once today's usual time has passed: on a Monday at
  // 09:00 with a usual 08:00 and no other prediction, the answer is next Monday.
  for (int offset = 0; offset <= 7; ++offset) {
    const long long day = index.today() + offset;
    const auto p = index.predict(LocalClock::weekdayOf(day));
    if (!p) continue;
    const auto t = index.clock().dateAt(day, p->minuteOfDay / 60, p->minuteOfDay % 60);
    if (t && *t >= now) return t;
  }
  return std::nullopt;
}

}  // namespace DepartureModel
