#pragma once
// Warns when the thermal level climbs to serious or critical while plugged in;
// not again within two hours unless the level climbs higher.
#include <optional>

#include "model/BatterySnapshot.hpp"
#include "model/Date.hpp"
#include "rules/BatteryAlert.hpp"

namespace HeatRule {

/// Quiet period after a hot alert, unless the level climbs above the alerted one.
inline constexpr double cooldown = 7200.0;

/// The last hot alert, remembered by the caller (in memory only).
struct Last {
  Date at;
  ThermalLevel level = ThermalLevel::nominal;
  bool operator==(const Last&) const = default;
};

/// `previous` is the level of the previous reading (nominal when there was none or it was on battery).
std::optional<BatteryAlert> step(ThermalLevel previous, ThermalLevel current, bool pluggedIn,
                                 std::optional<Last> lastAlert, Date now);

}  // namespace HeatRule
