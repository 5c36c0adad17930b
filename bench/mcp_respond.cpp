#include <benchmark/benchmark.h>

#include <string>

#include "mcp/MCP.hpp"

// What one agent session costs in the handler: the tool list, and a status call on a fixed
// reading (the battery read itself is not part of it).
namespace {

BatterySnapshot fixedReading() {
  BatterySnapshot s;
  s.at = Date(1'780'000'000);
  s.percent = 80;
  s.pluggedIn = true;
  s.limit = LimitState::on(80);
  s.minutesToFull = 35;
  s.systemPowerInMilliW = 30125;
  s.systemLoadMilliW = 9870;
  return s;
}

void BM_RespondToolsList(benchmark::State& state) {
  const std::string line = R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})";
  const MCP::ToolCall none = [](const std::string&) { return std::string(); };
  for (auto _ : state) benchmark::DoNotOptimize(MCP::respond(line, "0.1.0", none));
}
BENCHMARK(BM_RespondToolsList);

void BM_RespondStatusCall(benchmark::State& state) {
  const std::string line =
      R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"get_battery_status","arguments":{}}})";
  const BatterySnapshot reading = fixedReading();
  const MCP::ToolCall status = [&](const std::string&) { return MCP::status(reading); };
  for (auto _ : state) benchmark::DoNotOptimize(MCP::respond(line, "0.1.0", status));
}
BENCHMARK(BM_RespondStatusCall);

}  // namespace
