/*
 * Checks the usage report built from ranked rows, an optional ledger of energy since unplugging, a
 * battery reading and a flag that keeps AI agents only. Rows go in already ranked and come out as
 * watts and percent per hour; the ledger becomes a sinceUnplug object with points per app and a
 * rest. The helpers fix the battery at 60 Wh, so expected figures can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mcp/MCP.hpp"

namespace {

// At 60 Wh one percent is 0.6 Wh, so a draw of 0.6 W costs one percent per hour.
BatterySnapshot reading() {
  BatterySnapshot s;
  s.at = Date(1778830245);
  s.percent = 70;
  s.fullChargeCapacity = 5000;  // × 12 000 mV = 60 Wh
  s.voltageMilliV = 12000;
  return s;
}

EnergyRanking::Row row(std::string name, double milliwatts, bool agent = false) {
  return {std::move(name), std::nullopt, milliwatts, 0.0, agent};
}

}  // namespace

TEST(MCPUsage, RowsKeepTheirRankAndGetWattsAndPercentPerHour) {
  // 1.234567 W / 0.6 is 2.058, shown as 2.1; 0.8 W / 0.6 is 1.33, shown as 1.3. The last argument
  // is the agents-only flag.
  const Json j = Json::parse(MCP::usage({row("Claude Code", 1234.567, true), row("Firefox", 800)}, std::nullopt,
                                        reading(), false));
  EXPECT_EQ(j, Json::parse(R"({"now":[
      {"name":"Claude Code","aiAgent":true,"watts":1.23,"percentPerHour":2.1},
      {"name":"Firefox","aiAgent":false,"watts":0.8,"percentPerHour":1.3}],
      "note":"Processor energy only, over 3 seconds. The screen, Wi-Fi and Bluetooth aren't counted."})"));
  // 2.1, not 2.0: the percentage comes from the unrounded watts (1.23 W would give 2.05).
}

TEST(MCPUsage, AtMost25RowsAndAgentsOnlyFiltersBeforeCutting) {
  std::vector<EnergyRanking::Row> rows;
  // Sixty rows fall by 1 mW each, and the odd ones are agents, which makes thirty agents.
  for (int i = 0; i < 60; ++i) rows.push_back(row(std::string("p").append(std::to_string(i)), 1000.0 - i, i % 2 == 1));
  const Json all = Json::parse(MCP::usage(rows, std::nullopt, reading(), false));
  ASSERT_EQ(all["now"].size(), 25u);
  EXPECT_EQ(all["now"][0]["name"], "p0");
  EXPECT_EQ(all["now"][24]["name"], "p24");

  // The 25th odd name is p49. Cutting to 25 before filtering would leave just the twelve agents
  // between p1 and p23.
  const Json agents = Json::parse(MCP::usage(rows, std::nullopt, reading(), true));
  ASSERT_EQ(agents["now"].size(), 25u);
  EXPECT_EQ(agents["now"][0]["name"], "p1");
  EXPECT_EQ(agents["now"][24]["name"], "p49");

  // A filter that leaves nothing gives an empty array, not a missing key. Without a ledger,
  // sinceUnplug is left out altogether.
  const Json none = Json::parse(MCP::usage({row("Firefox", 800)}, std::nullopt, reading(), true));
  EXPECT_EQ(none["now"], Json::array());
  EXPECT_FALSE(none.contains("sinceUnplug"));
}

TEST(MCPUsage, NoCapacityGivesNoPercentPerHour) {
  BatterySnapshot s = reading();
  // Without a capacity there is no energy to divide by, so the percentage is null while the watts
  // remain.
  s.fullChargeCapacity = 0;
  const Json j = Json::parse(MCP::usage({row("a", 500), row("b", 100, true)}, std::nullopt, s, false));
  for (const auto& entry : j["now"]) {
    EXPECT_EQ(entry["percentPerHour"], nullptr);
    EXPECT_TRUE(entry["watts"].is_number());
  }
}

TEST(MCPUsage, SinceUnplugComesFromTheLedgerSummary) {
  UsageLedger ledger(Date(1778820000), 90);  // 2026-05-15T04:40:00Z, open
  // 60 Wh: 3600 × 60 × 0.05 J is 5 points, and so on.
  ledger.groups["a"] = {"Slack", "com.slack", false, 3600.0 * 60 * 0.05};
  ledger.groups["b"] = {"Codex", std::nullopt, true, 3600.0 * 60 * 0.021};
  // 1.49 points, which must round up to 1.5.
  ledger.groups["c"] = {"Cursor", std::nullopt, true, 3600.0 * 60 * 0.0149};
  const auto summary = UsageLedger::summary(ledger, reading());

  const Json all = Json::parse(MCP::usage({}, ledger, reading(), false));
  const Json& since = all["sinceUnplug"];
  EXPECT_EQ(since["since"], "2026-05-15T04:40:00Z");
  EXPECT_EQ(since["onBatteryNow"], true);
  EXPECT_EQ(since["pointsLost"], 20);  // 90 → 70
  EXPECT_EQ(since["apps"], Json::parse(R"([{"name":"Slack","aiAgent":false,"points":5.0},
      {"name":"Codex","aiAgent":true,"points":2.1},{"name":"Cursor","aiAgent":true,"points":1.5}])"));
  // The rest is what the apps don't explain, taken from unrounded points: 20 − 5 − 2.1 − 1.49 =
  // 11.41, shown as 11.4.
  EXPECT_EQ(since["screenWiFiAndRestOfMacOS"], MCP::decimal(summary.rest, 1));
  EXPECT_EQ(since["screenWiFiAndRestOfMacOS"], 11.4);

  // The flag filters the ledger's apps as well: Slack drops out and Codex moves to the front.
  const Json agents = Json::parse(MCP::usage({}, ledger, reading(), true));
  EXPECT_EQ(agents["sinceUnplug"]["apps"].size(), 2u);
  EXPECT_EQ(agents["sinceUnplug"]["apps"][0]["name"], "Codex");

  // A closed ledger is still reported, but no longer as being on battery now.
  ledger.closedAt = Date(1778829000);
  EXPECT_EQ(Json::parse(MCP::usage({}, ledger, reading(), false))["sinceUnplug"]["onBatteryNow"], false);
}

TEST(MCPUsage, ProcessNamesThatAreNotUtf8StillMakeValidJson) {
  // The byte C3 announces a two-byte character, yet a bracket follows. The stray byte becomes
  // U+FFFD (EF BF BD) and the bracket survives.
  const std::string text = MCP::usage({row("bad\xc3(name", 500)}, std::nullopt, reading(), false);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(Json::parse(text)["now"][0]["name"], "bad\xEF\xBF\xBD(name");
}
