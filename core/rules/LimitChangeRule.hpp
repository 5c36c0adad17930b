#pragma once
// Notices the charge limit coming back on, or being switched off by someone else.
#include <optional>

#include "model/BatterySnapshot.hpp"
#include "model/Date.hpp"
#include "rules/BatteryAlert.hpp"

namespace LimitChangeRule {

/// A switch-off this soon after our own switching is taken as ours.
inline constexpr double ownChangeWindow = 5;

/// Compares the limit of the previous and the latest reading. `ours`: a charge to full
/// of ours is running; `lastOwnChangeAt`: when we last switched the limit ourselves.
std::optional<BatteryAlert> step(const LimitState& previous, const LimitState& current, bool ours,
                                 std::optional<Date> lastOwnChangeAt, Date now);

}  // namespace LimitChangeRule
