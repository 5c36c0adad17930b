/*
 * Decides when a charge to 100 % should begin ahead of a learned departure, and keeps the small
 * state behind that decision. The lead time comes from how long earlier top-ups took, and the
 * decision compares the present moment with a window placed before the departure. Nothing here
 * changes state in place: each update takes a copy and returns it. A decision does not mark the
 * day as used, so the caller has to record the start, or the next call inside the window can yield
 * another.
 */
#include "ledgers/SmartTopUp.hpp"

#include <algorithm>

#include "ledgers/DepartureModel.hpp"
#include "model/BatterySnapshot.hpp"
#include "model/Formatting.hpp"

// An even count averages the middle two, cut to whole minutes: 50, 60, 75, 200 gives 67. The
// result is then held to 45...180.
int SmartTopUp::lead() const {
  if (topUpMinutes.size() < 3) return defaultLead;
  auto sorted = topUpMinutes;
  std::sort(sorted.begin(), sorted.end());
  const std::size_t n = sorted.size();
  // Stored minutes may be any int: their sum is taken in 64 bits.
  const long long median = n % 2 ? sorted[n / 2] : (static_cast<long long>(sorted[n / 2 - 1]) + sorted[n / 2]) / 2;
  return static_cast<int>(std::clamp<long long>(median, minLead, maxLead));
}

std::optional<SmartTopUp::Start> SmartTopUp::decision(const SmartTopUp& state, const DepartureLedger& ledger,
                                                      const BatterySnapshot& snapshot, std::optional<int> canStart,
                                                      bool enabled, Date now, const Calendar& calendar) {
  if (!enabled || !canStart || snapshot.percent >= 100) return std::nullopt;
  const std::string today = Formatting::day(now, calendar);
  if (state.lastStartedDay == today || state.skippedDay == today) return std::nullopt;
  const auto departure = DepartureModel::nextDeparture(ledger, now, calendar);
  // A departure just after midnight is not served the evening before, because it must fall on the
  // same day as `now`.
  if (!departure || !calendar.isSameDay(*departure, now)) return std::nullopt;
  // Both ends are inclusive. With a departure at 08:00 and a lead of 90, a top-up may begin from
  // 06:30 to 07:40.
  if (now < *departure - state.lead() * 60.0 || now > *departure - minWindow * 60.0) return std::nullopt;
  return Start{*departure, FullChargeSession::make(now, *departure + grace * 60.0,
                                                   FullChargeSession::Origin::smart(*departure), true, false,
                                                   *canStart)};
}

SmartTopUp SmartTopUp::started(SmartTopUp state, const std::string& on) {
  state.lastStartedDay = on;
  return state;
}

SmartTopUp SmartTopUp::reachedFull(SmartTopUp state, int minutes) {
  state.topUpMinutes.push_back(minutes);
  // Drops from the front, so the newest ten durations stay and the median follows recent charging.
  if (state.topUpMinutes.size() > keepTopUps)
    state.topUpMinutes.erase(state.topUpMinutes.begin(),
                             state.topUpMinutes.end() - static_cast<std::ptrdiff_t>(keepTopUps));
  return state;
}

SmartTopUp SmartTopUp::skip(SmartTopUp state, const std::string& day) {
  state.skippedDay = day;
  return state;
}

void to_json(Json& j, const SmartTopUp& v) {
  j = Json{{"topUpMinutes", v.topUpMinutes}};
  jsonc::putOptional(j, "lastStartedDay", v.lastStartedDay);
  jsonc::putOptional(j, "skippedDay", v.skippedDay);
}

void from_json(const Json& j, SmartTopUp& v) {
  v.lastStartedDay = jsonc::getOptional<std::string>(j, "lastStartedDay");
  v.skippedDay = jsonc::getOptional<std::string>(j, "skippedDay");
  v.topUpMinutes = jsonc::getOr<std::vector<int>>(j, "topUpMinutes", {});
}
