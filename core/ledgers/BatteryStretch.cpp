#include "ledgers/BatteryStretch.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

int saturated(long long value) {
  return static_cast<int>(
      std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A gap that still counts as awake: forward, and at most `maxGap`. A clock set back breaks the run
// like a sleep does, since the minutes between the readings cannot be measured.
bool awakeGap(double seconds) { return seconds >= 0 && seconds <= BatteryStretch::maxGap; }

int percent(int value) { return std::clamp(value, 0, 100); }

}  // namespace

std::optional<double> BatteryStretch::rate() const {
  if (!(awakeMinutes >= 1)) return std::nullopt;  // also when not a number
  return lost / awakeMinutes * 60;
}

BatteryStretch::Step BatteryStretch::step(std::optional<BatteryStretch> open, std::optional<bool> previousPluggedIn,
                                          const BatterySnapshot& current, std::optional<Date> lastTick, Date now) {
  if (!open) {
    if (current.pluggedIn) return {};
    // The minutes since the last plugged-in reading count as awake only when the readings were close.
    double seconds = 0;
    if (previousPluggedIn == true && lastTick && awakeGap(now - *lastTick)) seconds = now - *lastTick;
    return {BatteryStretch{now, now, current.percent, current.percent, seconds / 60, 0, std::nullopt, std::nullopt},
            std::nullopt};
  }
  BatteryStretch s = *open;
  const double gap = now - s.end;
  if (current.pluggedIn) {
    if (awakeGap(gap)) s.awakeMinutes += gap / 60;
    s.end = now;
    s.runFrom.reset();
    s.lostBefore.reset();
    return {std::nullopt, s};
  }
  if (awakeGap(gap)) {
    s.awakeMinutes += gap / 60;
  } else {
    s.lostBefore = s.lost;
    s.runFrom = current.percent;
  }
  s.end = now;
  s.to = current.percent;
  const long long drop = std::max(0LL, static_cast<long long>(s.runFrom.value_or(s.from)) - s.to);
  s.lost = saturated(s.lostBefore.value_or(0) + drop);
  return {s, std::nullopt};
}

std::vector<BatteryStretch> BatteryStretch::keep(std::vector<BatteryStretch> history, const BatteryStretch& closed) {
  history.push_back(closed);
  if (history.size() > static_cast<size_t>(keepCount))
    history.erase(history.begin(), history.begin() + static_cast<std::ptrdiff_t>(history.size() - keepCount));
  return history;
}

void to_json(Json& j, const BatteryStretch& v) {
  j = Json{{"start", v.start}, {"end", v.end},   {"from", v.from},
           {"to", v.to},       {"awakeMinutes", v.awakeMinutes}, {"lost", v.lost}};
  jsonc::putOptional(j, "runFrom", v.runFrom);
  jsonc::putOptional(j, "lostBefore", v.lostBefore);
}

void from_json(const Json& j, BatteryStretch& v) {
  v.start = jsonc::get<Date>(j, "start");
  v.end = jsonc::get<Date>(j, "end");
  // Values from the file are held to what a reading can give, so the sums and rates made of them stay finite.
  v.from = percent(jsonc::get<int>(j, "from"));
  v.to = percent(jsonc::get<int>(j, "to"));
  const double awake = jsonc::get<double>(j, "awakeMinutes");
  v.awakeMinutes = std::isnan(awake) ? 0 : std::clamp(awake, 0.0, BatteryStretch::maxAwakeMinutes);
  v.lost = std::max(0, jsonc::get<int>(j, "lost"));
  v.runFrom = jsonc::getOptional<int>(j, "runFrom");
  if (v.runFrom) v.runFrom = percent(*v.runFrom);
  v.lostBefore = jsonc::getOptional<int>(j, "lostBefore");
  if (v.lostBefore) v.lostBefore = std::max(0, *v.lostBefore);
}
