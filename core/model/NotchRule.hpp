#pragma once
// Which short moment to show beside the display's notch after a reading.
#include <optional>
#include <string_view>

#include "model/BatterySnapshot.hpp"

enum class NotchMoment { pluggedIn, unplugged, low, hot };

namespace NotchRule {

/// Settings key of whether moments show (default on).
inline constexpr std::string_view settingsKey = "notch.on";

/// Plugging in or out, else `low` when the low-battery alert fired for this reading.
/// `hot` is never given here: it comes with the running-hot alert.
std::optional<NotchMoment> moment(const std::optional<BatterySnapshot>& previous, const BatterySnapshot& current,
                                  bool lowAlert);
/// Whether moments show: the stored setting, on when it was never set.
bool shows(std::optional<bool> stored);

}  // namespace NotchRule
