#pragma once
// The Model Context Protocol as Zerith speaks it: one JSON-RPC 2.0 message in,
// one reply out. Pure: it reads no files, runs no tools and keeps no state. The
// standard-input loop hands it each line, the application version and a
// callback that runs a tool by name.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ledgers/UsageLedger.hpp"
#include "model/BatterySnapshot.hpp"
#include "model/Json.hpp"
#include "model/WidgetSnapshot.hpp"
#include "rules/EnergyRanking.hpp"
#include "texts/PlatformWords.hpp"

namespace MCP {

/// The newest protocol version; asked for through "_meta" only.
inline constexpr std::string_view modern = "2026-07-28";
/// The older versions, newest first.
inline constexpr std::array<std::string_view, 4> legacy{"2025-11-25", "2025-06-18", "2025-03-26", "2024-11-05"};
/// `modern` followed by `legacy`.
inline constexpr std::array<std::string_view, 5> supported{modern, legacy[0], legacy[1], legacy[2], legacy[3]};

/// The version "initialize" answers when the client asks for none of `legacy`.
inline constexpr std::string_view initializeFallback = "2025-11-25";
inline constexpr std::string_view serverName = "Zerith";
inline constexpr std::string_view instructions = PlatformWords::mcpInstructions.onLinux;
/// The text of every tool when the battery cannot be read.
inline constexpr std::string_view noBattery = PlatformWords::mcpNoBattery.onLinux;

/// One tool of "tools/list". None takes arguments; all are read-only.
struct Tool {
  std::string_view name;
  std::string_view description;
  bool operator==(const Tool&) const = default;
};

/// The four tools, in the order "tools/list" gives them.
inline constexpr std::array<Tool, 4> tools{{
    {"get_battery_status", PlatformWords::mcpStatusTool.onLinux},
    {"get_battery_health", "The battery's health: capacity against new, and charge cycles."},
    {"list_app_usage", PlatformWords::mcpAppUsageTool.onLinux},
    {"list_agent_usage",
     "The same as list_app_usage, for AI agents only (Claude, Claude Code, Codex, Cursor and others Zerith "
     "knows)."},
}};

/// Runs the named tool (always one of `tools`) and gives its JSON text.
using ToolCall = std::function<std::string(const std::string& name)>;

/// The reply to one line (one line of compact JSON), or nothing for a notification.
/// `call` runs at most once, only for "tools/call" with a known tool, before the reply is built.
std::optional<std::string> respond(std::string_view line, std::string_view version, const ToolCall& call);

/// The text of "get_battery_status".
std::string status(const BatterySnapshot& reading);
/// The text of "get_battery_health"; the widget record gives the health words when there is one.
std::string health(const BatterySnapshot& reading, const std::optional<WidgetSnapshot>& widget);

/// Most rows a usage text lists, in "now" and in "sinceUnplug".
inline constexpr std::size_t usageRows = 25;
inline constexpr std::string_view usageNote =
    "Processor energy only, over 3 seconds. The screen, Wi-Fi and Bluetooth aren't counted.";
/// The text of "list_app_usage" (`agentsOnly` false) or "list_agent_usage" (true): the ranked
/// rows as they draw now, and what the battery went on since the unplug when there is a ledger.
std::string usage(const std::vector<EnergyRanking::Row>& rows, const std::optional<UsageLedger>& ledger,
                  const BatterySnapshot& snapshot, bool agentsOnly);

/// The MCP client set-up (an "mcpServers" JSON block) for the executable at `executable`.
std::string configJSON(std::string_view executable);
/// The shell line that registers the server with Claude Code.
std::string claudeCodeLine(std::string_view executable);

/// Compact JSON, keys sorted, slashes unescaped, one line. Bytes that are not UTF-8 are
/// replaced by U+FFFD, so the text is always valid.
std::string serialize(const Json& value);
/// An error reply; `data` is written only when given.
std::string errorReply(const Json& id, int code, std::string_view message, const std::optional<Json>& data = {});
/// `value` rounded to `places` fraction digits (printf-style) as a JSON number without binary noise.
Json decimal(double value, int places);
/// The "tools/list" entry of one tool.
Json descriptor(const Tool& tool);

}  // namespace MCP
