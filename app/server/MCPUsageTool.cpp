#include "server/MCPUsageTool.hpp"

#include <chrono>
#include <memory>

#include "ledgers/UsageLedger.hpp"
#include "mcp/MCP.hpp"
#include "platform/RusageEnergySource.hpp"
#include "platform/Log.hpp"
#include "rules/EnergyRanking.hpp"
#include "rules/ProcessEnergy.hpp"
#include "server/EnergyPair.hpp"
#include "server/MCPServer.hpp"

namespace {

// A fresh sampler of every other process's energy, with empty caches: no call shares them.
// The closure owns it, so a sample that outlives the wait still has its source.
std::function<std::vector<ProcessEnergy>()> freshSampler() {
  auto source = std::make_shared<RusageEnergySource>();
  return [source] { return source->sample(); };
}

}  // namespace


std::string runUsageTool(const BatterySnapshot& reading, bool agentsOnly) {
  std::vector<EnergyRanking::Row> rows;
  if (auto pair = sampleEnergyPair<std::vector<ProcessEnergy>>(freshSampler())) {
    const double interval = std::chrono::duration<double>(kEnergyInterval).count();
    rows = EnergyRanking::all(pair->first, pair->second, interval);
  } else {
    Log::category("mcp")->warn("no energy samples within {} s; answering without them",
                               std::chrono::duration<double>(kEnergyWaitBound).count());
  }
  return MCP::usage(rows, readStoreRecord<UsageLedger>("usage.json"), reading, agentsOnly);
}
