#pragma once

#include <array>
#include <optional>
#include <string>

/// The health chart's range, offered in this order.
enum class HealthRange { quarter, year, all };
inline constexpr std::array<HealthRange, 3> kAllHealthRanges{HealthRange::quarter, HealthRange::year, HealthRange::all};

/// The most days the range shows: 90, 365, or no limit.
std::optional<int> limitDays(HealthRange range);
/// "90 days", "1 year", "All".
std::string title(HealthRange range);
