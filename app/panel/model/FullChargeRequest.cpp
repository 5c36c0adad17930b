#include "panel/model/FullChargeRequest.hpp"

#include <algorithm>

#include "platform/SharedDefaults.hpp"

FullChargeChoice FullChargeChoice::stored(const SettingsSuite& suite) {
  return {SharedDefaults::fullChargeUnplug(suite), SharedDefaults::fullChargeWhenFull(suite),
          SharedDefaults::fullChargeTimer(suite), SharedDefaults::fullChargeHours(suite)};
}

FullChargeRequest FullChargeChoice::request(DetailLevel level) const {
  if (level == DetailLevel::simple && !untilUnplug && !whenFull && !timer) return {true, true, fallbackHours};
  return {untilUnplug, whenFull, timer ? std::optional<int>(hours) : std::nullopt};
}

int FullChargeChoice::stepped(int hours, int step) {
  // Any stored figure may arrive here: add in long long so the clamp sees the true sum.
  const long long next = static_cast<long long>(hours) + step;
  return static_cast<int>(std::clamp<long long>(next, minHours, maxHours));
}
