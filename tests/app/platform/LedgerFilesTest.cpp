// The records kept in the storage root survive a save and a load through the store.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "ledgers/FullChargeSession.hpp"
#include "model/ChargerMemory.hpp"
#include "platform/JSONFileStore.hpp"
#include "rules/AccessoryRule.hpp"
#include "rules/BatteryAlert.hpp"
#include "rules/CalibrationDetector.hpp"
#include "rules/HealthMilestone.hpp"
#include "rules/Insights.hpp"

namespace fs = std::filesystem;

namespace {

// Gives each test its own folder under /tmp, removed afterwards, and a clock that stands still.
class LedgerFiles : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zerith-ledgers-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  template <class Value>
  std::optional<Value> roundTrip(const char* name, const Value& value) {
    JSONFileStore<Value> store(root / name, clock);
    store.save(value);
    // The load goes through a new store, so only what reached the file can come back.
    return JSONFileStore<Value>(root / name, clock).load();
  }

  fs::path root;
  ManualClock clock{Date(1'780'000'000)};
};

TEST_F(LedgerFiles, ChargersRoundTrip) {
  // The two dates of the first charger are an hour apart and those of the second are equal.
  const std::vector<ChargerMemory::Seen> seen = {{"ba7816bf", 96, Date(1'780'000'000), Date(1'780'003'600)},
                                                 {"USB-C A2166", 30, Date(1'770'000'000), Date(1'770'000'000)}};
  EXPECT_EQ(roundTrip("chargers.json", seen), seen);
}

TEST_F(LedgerFiles, EventsAndSessionRoundTrip) {
  // The last text is missing in the first alert and present in the second, so both forms of the
  // optional pass through the file.
  const std::vector<BatteryAlert> events = {
      {BatteryAlert::Kind::limitNotHolding, Date(1'780'000'000), "Your limit isn't holding", "b", std::nullopt},
      {BatteryAlert::Kind::backgroundDrain, Date(1'780'000'060), "t", "simple", "technical"}};
  EXPECT_EQ(roundTrip("events.json", events), events);

  FullChargeSession session;
  session.startedAt = Date(1'780'000'000);
  // The deadline is 28800 s, or eight hours, after the start.
  session.deadline = Date(1'780'028'800);
  // The slash in the title is escaped in the file and must come back as a plain slash.
  session.origin = FullChargeSession::Origin::calendar("Flight to Lisbon / TAP");
  session.restoreOnUnplug = true;
  session.limit = 80;
  EXPECT_EQ(roundTrip("session.json", session), session);
}

TEST_F(LedgerFiles, RuleStatesRoundTrip) {
  CalibrationDetector calibration;
  // The verdict carries a date of its own, so both the case and its date have to survive.
  calibration.state = CalibrationDetector::Verdict::confirmed(Date(1'780'000'000));
  calibration.fullWhileLimitedDays = {"2026-05-01", "2026-05-09"};
  calibration.lastAlertAt = Date(1'780'000'060);
  EXPECT_EQ(roundTrip("calibration.json", calibration), calibration);

  HealthMilestone milestone;
  milestone.percent = 88;
  milestone.since = Date(1'770'000'000);
  EXPECT_EQ(roundTrip("healthMilestone.json", milestone), milestone);

  InsightLedger insights;
  // The two dates are 604800 s apart, exactly a week.
  insights.entries["chargerSlower"] = {Date(1'780'000'000), Date(1'780'604'800), false};
  // The opposite case of the entry above: no dates, and the flag set.
  insights.entries["someFutureTip"] = {std::nullopt, std::nullopt, true};
  insights.lastNewAt = Date(1'780'000'000);
  EXPECT_EQ(roundTrip("insights.json", insights), insights);

  AccessoryRule accessories;
  // The id holds a colon and a slash and must come back unchanged, both as a key here and as a
  // member of disarmed.
  accessories.lastAlert["hid:mouse/1"] = Date(1'780'000'000);
  accessories.disarmed = {"hid:mouse/1"};
  EXPECT_EQ(roundTrip("accessories.json", accessories), accessories);
}

}  // namespace
