#pragma once
// The battery-limit report of the power-management tool ("pmset -g battlimit") read as a limit state.
#include <optional>
#include <string>
#include <string_view>

#include "model/BatterySnapshot.hpp"

namespace PmsetBattLimit {
/// "No battery level limits set" anywhere: off with no stored limit; else the whole decimal
/// value of "chargeSocLimitSoc" as on; nothing when the key is missing or its value is not a
/// whole number. No range test: what the tool reports is passed on.
std::optional<LimitState> limit(std::string_view text);

/// The value of the first line "key = value" whose key is exactly `key`: pieces split at the
/// first "=", empty pieces dropped, spaces and tabs trimmed, then every leading and trailing ";"
/// removed from the value. Nothing when no line matches.
std::optional<std::string> value(std::string_view text, std::string_view key);
}  // namespace PmsetBattLimit
