#include "mcp/MCP.hpp"

namespace MCP {

std::string usage(const std::vector<EnergyRanking::Row>& rows, const std::optional<UsageLedger>& ledger,
                  const BatterySnapshot& snapshot, bool agentsOnly) {
  const double wattHours =
      static_cast<double>(snapshot.fullChargeCapacity) * static_cast<double>(snapshot.voltageMilliV) / 1'000'000.0;

  Json now = Json::array();
  for (const auto& row : rows) {
    if (now.size() == usageRows) break;
    if (agentsOnly && !row.agent) continue;
    const double watts = row.milliwatts / 1000.0;
    Json entry = Json::object();
    entry["name"] = row.name;
    entry["aiAgent"] = row.agent;
    entry["watts"] = decimal(watts, 2);
    entry["percentPerHour"] = wattHours > 0 ? decimal(watts / wattHours * 100.0, 1) : Json(nullptr);
    now.push_back(std::move(entry));
  }

  Json result = Json::object();
  result["now"] = std::move(now);
  result["note"] = usageNote;

  if (ledger) {
    const auto summary = UsageLedger::summary(*ledger, snapshot);
    Json apps = Json::array();
    for (const auto& app : summary.apps) {
      if (apps.size() == usageRows) break;
      if (agentsOnly && !app.agent) continue;
      apps.push_back(Json{{"name", app.name}, {"aiAgent", app.agent}, {"points", decimal(app.points, 1)}});
    }
    Json since = Json::object();
    since["since"] = summary.since.iso8601();
    since["onBatteryNow"] = ledger->isOpen();
    since["pointsLost"] = summary.lost;
    since["apps"] = std::move(apps);
    since["screenWiFiAndRestOfMacOS"] = decimal(summary.rest, 1);
    result["sinceUnplug"] = std::move(since);
  }
  return serialize(result);
}

}  // namespace MCP
