#pragma once
// The reason-code capture tool: the readout of a reading's raw reason codes and state, and
// one JSON line per click, appended to a file in the user's cache folder, that pairs what
// the user says is happening with the raw values.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/BatterySnapshot.hpp"
#include "model/Json.hpp"

namespace Capture {

/// What the user can say is happening, in the order of the buttons.
inline constexpr std::array<std::string_view, 8> situations{
    "At limit", "Full 100%", "Optimized charging hold", "Weak charger (5 W phone brick)",
    "Hot",      "Just plugged in", "Sleeping/woke", "Other"};

/// Standard-settings switch that offers the tool.
inline constexpr std::string_view debugCaptureKey = "debugCapture";

/// The charge-limit service's debug values.
struct DebugInfo {
  bool obcEngaged = false;
  long long smartChargingState = 0;
  /// From the service's dictionary; missing or mistyped keys give false and 0.
  static DebugInfo from(const Json& info);
  bool operator==(const DebugInfo&) const = default;
};

/// "$XDG_CACHE_HOME/Tidecap/reasons.jsonl", the cache folder being "<home>/.cache" when the
/// variable is unset or not absolute.
std::filesystem::path fileFor(const std::optional<std::string>& xdgCacheHome, const std::string& home);
/// This process's file, worked out once.
const std::filesystem::path& fileURL();

/// The set bits of a code from bit 0 up, joined by ","; "none" without any.
std::string bits(std::uint64_t code);
/// The readout rows: label and value.
std::vector<std::pair<std::string, std::string>> readout(const BatterySnapshot& reading, const DebugInfo& debug);
/// One record: compact JSON with sorted keys and "/" escaped, ended by a line feed.
std::string recordLine(std::string_view situation, const BatterySnapshot& reading, const DebugInfo& debug);
/// Appends `line` to `file` in one write, creating the folders and the file as needed; never
/// truncates. Throws `std::system_error` on failure.
void append(const std::filesystem::path& file, const std::string& line);

}  // namespace Capture
