#pragma once
// The two usage tools of the MCP server: which processes use power now, and since the unplug.
#include <string>

#include "model/BatterySnapshot.hpp"

/// The text of "list_app_usage" (`agentsOnly` false) or "list_agent_usage" (true) for the
/// reading: two energy samples of every process 3 seconds apart, ranked, with the usage ledger
/// of the storage root when there is one.
std::string runUsageTool(const BatterySnapshot& reading, bool agentsOnly);
