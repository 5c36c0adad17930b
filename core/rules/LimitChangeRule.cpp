/*
 * Compares two successive charge limit states and raises an alert when the limit went on, or went
 * off without the program's own doing.
 */
#include "rules/LimitChangeRule.hpp"

#include "texts/MeaningNow.hpp"
#include "texts/MeaningAlerts.hpp"

namespace LimitChangeRule {

std::optional<BatteryAlert> step(const LimitState& previous, const LimitState& current, bool ours,
                                 std::optional<Date> lastOwnChangeAt, Date now) {
  if (previous.is<LimitState::Off>()) {
    const auto on = current.as<LimitState::On>();
    if (!on) return std::nullopt;
    const auto line = Meaning::limitTurnedOn(on->percent);
    return BatteryAlert{BatteryAlert::Kind::limitTurnedOn, now, line.title, line.detail, std::nullopt};
  }
  if (previous.is<LimitState::On>()) {
    // Own changes are filtered for switching off alone; a limit going on is announced regardless
    // of `ours`.
    if (!current.is<LimitState::Off>() || ours) return std::nullopt;
    // Without a recorded own change there is no window to wait out.
    if (lastOwnChangeAt && now - *lastOwnChangeAt < ownChangeWindow) return std::nullopt;
    const auto line = Meaning::limitTurnedOff();
    return BatteryAlert{BatteryAlert::Kind::limitTurnedOff, now, line.title, line.detail, std::nullopt};
  }
  return std::nullopt;  // from unavailable: nothing to compare
}

}  // namespace LimitChangeRule
