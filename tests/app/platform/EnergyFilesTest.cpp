// "usage.json" and "heatlog.json" survive a save and a load through the store.
#include <gtest/gtest.h>

#include "TempDir.hpp"
#include "ledgers/UsageLedger.hpp"
#include "platform/JSONFileStore.hpp"
#include "rules/HeatLog.hpp"

namespace {

TEST(EnergyFiles, UsageAndHeatLogRoundTrip) {
  TempDir dir;
  ManualClock clock{Date(1'780'000'000)};

  UsageLedger usage(Date(1'780'000'000), 81);
  usage.closedAt = Date(1'780'007'200);
  usage.lastSampleAt = Date(1'780'007'140);
  usage.lastPercent = 62;
  // One group lacks the optional identifier and the next has it, so both forms pass through the
  // file.
  usage.groups["agent:Claude Code"] = {"Claude Code", std::nullopt, true, 1234.5};
  usage.groups["org.mozilla.firefox"] = {"Firefox", "org.mozilla.firefox", false, 4321.25};
  JSONFileStore<UsageLedger>(dir.path / "usage.json", clock).save(usage);
  // A second store object loads, so the values come from the file and not from anything the saving
  // one holds.
  EXPECT_EQ(JSONFileStore<UsageLedger>(dir.path / "usage.json", clock).load(), usage);
  const auto usageText = TempDir::read(dir.path / "usage.json");
  // The round trip would pass with any date format that reads back; this pins the text on disk,
  // where 1,780,000,000 seconds become that UTC time.
  EXPECT_NE(usageText.find("\"since\":\"2026-05-28T20:26:40Z\""), std::string::npos) << usageText;

  HeatCheck::Report report;
  report.cause = HeatCheck::Cause::app("Zoom", "us.zoom");
  report.watts = 4.5;
  report.at = Date(1'780'000'000);
  report.top = {{"Zoom", 4.5, 0.1}, {"Spotlight", 1, 0}};
  // This row is built before the total and the GPU share are set on the report, so it lacks them.
  // Moving those assignments up would leave no row without them.
  std::vector<HeatLog::Row> log = HeatLog::append({}, HeatLog::Row(report, ThermalLevel::fair, false));
  report.totalWatts = 22;
  report.gpuBusy = 0.3;
  log = HeatLog::append(log, HeatLog::Row(report, ThermalLevel::critical, true));
  JSONFileStore<std::vector<HeatLog::Row>>(dir.path / "heatlog.json", clock).save(log);
  EXPECT_EQ(JSONFileStore<std::vector<HeatLog::Row>>(dir.path / "heatlog.json", clock).load(), log);
  const auto heatText = TempDir::read(dir.path / "heatlog.json");
  // Searching from both ends meets at one position, so the row without a total leaves the key out
  // instead of writing a null.
  EXPECT_EQ(heatText.find("totalWatts"), heatText.rfind("totalWatts"));  // only the second row has one
}

}  // namespace
