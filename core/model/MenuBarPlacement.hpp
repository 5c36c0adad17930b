#pragma once
// Where the status item sits the first time.
#include <optional>
#include <string_view>

namespace MenuBarPlacement {

/// The key of the first status item's position in the application's standard settings.
inline constexpr std::string_view key = "NSStatusItem Preferred Position Item-0";

/// The position to store at launch: 1.0 unless a position above 0 is saved already (then nothing).
std::optional<double> firstPosition(std::optional<double> saved);

}  // namespace MenuBarPlacement
