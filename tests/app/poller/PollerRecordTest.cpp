/*
 * Checks what the poller keeps from tick to tick: charge history, learned pace, known chargers,
 * daily health samples and the high-charge ledger. A test that needs a certain reading, setting or
 * file puts it in the rig before rig.make(), since the first tick has already run when that
 * returns. Tests that move rig.clock then call tick() themselves, while the ledger test moves
 * rig.scheduler and leaves the ticking to the poller's timers.
 */
#include <gtest/gtest.h>

#include "PollerFakes.hpp"

TEST(PollerRecord, HistoryTakesASampleEvery240Seconds) {
  PollerRig rig;
  auto poller = rig.make();
  ASSERT_EQ(poller->state().history.size(), 1u);  // the first tick appends at once
  // The 240 seconds run from the last sample, not the last tick: if the tick at 239 restarted
  // them, the one at 240 would add nothing.
  rig.clock.advance(239);
  poller->tick();
  EXPECT_EQ(poller->state().history.size(), 1u);
  rig.clock.advance(1);
  poller->tick();
  EXPECT_EQ(poller->state().history.size(), 2u);

  // 2 samples plus 44 more make 46. The second ends up in front, so exactly one was dropped and 45
  // are kept.
  const Date second = poller->state().history[1].at;
  for (int i = 0; i < 44; ++i) {
    rig.clock.advance(240);
    poller->tick();
  }
  ASSERT_EQ(poller->state().history.size(), Poller::historyKept);
  EXPECT_EQ(poller->state().history.front().at, second);
}

TEST(PollerRecord, PacesAreWrittenOnlyOnARealChange) {
  struct Case {
    std::optional<double> stored;
    // The pace is minutes per percent, so 203 minutes at 100 % give 2.03, which is 1.5 % off the
    // stored 2.0 and gets written.
    int minutesToEmpty;  // at 100 %
    std::optional<double> want;
  };
  const Case cases[] = {
      {2.0, 201, 2.0},  // 2.01 is within 1 % of 2.0
      {2.0, 203, 2.03},
      {std::nullopt, 0, std::nullopt},  // learned 0 with nothing stored
      {std::nullopt, 150, 1.5},
  };
  for (const auto& c : cases) {
    PollerRig rig;
    rig.settings.values["timeLeft.migrated114"] = true;
    if (c.stored) rig.settings.values["timeLeft.pace"] = *c.stored;
    auto reading = pluggedReading(100);
    reading.pluggedIn = false;
    reading.minutesToEmpty = c.minutesToEmpty;
    rig.battery->reading = reading;
    auto poller = rig.make();
    EXPECT_EQ(rig.settings.real("timeLeft.pace"), c.want) << c.minutesToEmpty;
  }
}

TEST(PollerRecord, ChargerIsRememberedOnceSettled) {
  PollerRig rig;
  auto battery = pluggedReading();
  // Starting on battery lets the poller see the adapter arrive.
  battery.pluggedIn = false;
  rig.battery->reading = battery;
  auto poller = rig.make();
  battery.pluggedIn = true;
  battery.adapter = Adapter(60, "USB-C", false, std::nullopt, std::nullopt, "c0ffee00", 96);
  rig.battery->reading = battery;
  rig.clock.advance(30);
  poller->tick();  // plugged in now
  // Settling takes ten seconds from the tick that saw the adapter: nothing at 9, recorded at 10.
  rig.clock.advance(9);
  poller->tick();
  EXPECT_TRUE(poller->state().chargers.empty());
  rig.clock.advance(1);
  poller->tick();
  ASSERT_EQ(poller->state().chargers.size(), 1u);
  EXPECT_EQ(poller->state().chargers[0].key, "c0ffee00");
  EXPECT_TRUE(rig.exists(Poller::chargersFile));
}

TEST(PollerRecord, FirstNominalSampleStartsMilestonesAfresh) {
  PollerRig rig;
  rig.root.write(Poller::milestoneFile, "{}");
  auto poller = rig.make();
  ASSERT_EQ(poller->state().health.size(), 1u);
  EXPECT_EQ(poller->state().health[0].day, "2027-01-15");
  EXPECT_TRUE(rig.exists(Poller::healthFile));
  EXPECT_EQ(rig.settings.boolean(Poller::nominalDefinitionKey), true);
  EXPECT_FALSE(rig.exists(Poller::milestoneFile));

  // Once set, a later day's sample leaves the file alone.
  rig.root.write(Poller::milestoneFile, "{}");
  // Samples are kept per day, so a full day is needed for a second one.
  rig.clock.advance(86400);
  poller->tick();
  EXPECT_EQ(poller->state().health.size(), 2u);
  EXPECT_TRUE(rig.exists(Poller::milestoneFile));
}

TEST(PollerRecord, HighChargeLedgerSavedAtMostEveryTenMinutes) {
  PollerRig rig;
  auto poller = rig.make();
  // With the file gone, its return proves a new save, due at 540 + 60 = 600 seconds.
  std::filesystem::remove(rig.file(Poller::ledgerFile));
  rig.scheduler.advance(540);
  EXPECT_FALSE(rig.exists(Poller::ledgerFile));
  rig.scheduler.advance(60);
  EXPECT_TRUE(rig.exists(Poller::ledgerFile));
}
