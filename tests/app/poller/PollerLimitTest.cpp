/*
 * Checks how the poller switches the charge limit, lifts it for a full charge and puts it back,
 * using a fake limit that can be told to refuse. A start passes through the plug and limit
 * conditions, the session file and then the limit itself, and a failure on the way leaves no
 * session. A failed switch shows up in three places: the control state, the error text and an
 * alert. Stopping needs the limit back on before the session ends.
 */
#include <gtest/gtest.h>

#include "PollerFakes.hpp"
#include "platform/AccessPage.hpp"
#include "platform/Log.hpp"
#include "texts/MeaningFullCharge.hpp"

// Only a repeat of the latest reason is silent. Off with "busy" twice gives one alert, "denied" a
// second, and "busy" again a third, because another reason came between.
TEST(PollerLimit, FailedSwitchAlertsOncePerReasonAndShowsAnError) {
  PollerRig rig;
  auto poller = rig.make();
  rig.limit.failSwitch = "busy";
  poller->setLimit(false);
  poller->setLimit(false);
  EXPECT_EQ(countKind(poller->state().events, BatteryAlert::Kind::limitUnavailable), 1);
  EXPECT_EQ(poller->state().events.front().body, "Turning the limit off failed: busy");
  // The control state carries the reason itself, while the error text is the general message that
  // names the access page.
  EXPECT_EQ(poller->state().control, LimitAvailability::unavailable("Turning the limit off failed: busy"));
  EXPECT_EQ(poller->state().errorText, Meaning::couldntChangeLimit(AccessPage::where()));

  rig.limit.failSwitch = "denied";
  poller->setLimit(true);
  rig.limit.failSwitch = "busy";
  poller->setLimit(false);
  EXPECT_EQ(countKind(poller->state().events, BatteryAlert::Kind::limitUnavailable), 3);

  rig.scheduler.advance(Poller::errorShowsFor);
  EXPECT_FALSE(poller->state().errorText);
}

TEST(PollerLimit, SwitchingOnWhileOnStillAsksAndClearsAStaleError) {
  PollerRig rig;
  auto poller = rig.make();
  poller->showError("old");
  // Moves the clock away from the time of make(), so the change time compared below can only come
  // from this call.
  rig.clock.advance(5);
  poller->setLimit(true);
  EXPECT_EQ(rig.limit.switches, 1);
  EXPECT_EQ(poller->lastOwnChangeAt(), rig.clock.now());
  EXPECT_FALSE(poller->state().errorText);
}

TEST(PollerLimit, FullChargeMayStartOnlyPluggedInWithTheLimitOn) {
  struct Case {
    bool pluggedIn;
    LimitState limit;
    std::optional<int> want;
  };
  // Both conditions must hold; the result is then the percentage of the limit in force, here 80.
  const Case cases[] = {
      {true, LimitState::on(80), 80},
      {false, LimitState::on(80), std::nullopt},
      {true, LimitState::off(80), std::nullopt},
  };
  for (const auto& c : cases) {
    PollerRig rig;
    rig.limit.current = c.limit;
    auto reading = pluggedReading();
    reading.pluggedIn = c.pluggedIn;
    rig.battery->reading = reading;
    auto poller = rig.make();
    EXPECT_EQ(poller->fullChargeStartLimit(), c.want);
  }
  PollerRig rig;
  rig.battery->reading.reset();
  auto poller = rig.make();
  EXPECT_EQ(poller->fullChargeStartLimit(), std::nullopt);  // no reading
  rig.battery->reading = pluggedReading();
  // The new reading reaches the poller only through a tick; without it the start below would be
  // refused for lack of a reading, not for lack of an end.
  poller->tick();
  poller->startFullCharge(FullChargeSession::Origin::user(), false, false, std::nullopt);  // no way to end
  EXPECT_FALSE(poller->state().session);
  poller->startFullCharge(FullChargeSession::Origin::user(), false, true, std::nullopt);
  EXPECT_TRUE(poller->state().session);
  EXPECT_EQ(poller->fullChargeStartLimit(), std::nullopt);  // during a session
}

TEST(PollerLimit, UnwritableSessionFileStartsNothing) {
  PollerRig rig;
  auto poller = rig.make();
  // A folder with content takes the place of the session file, so it can be neither written as a
  // file nor removed as an empty folder.
  std::filesystem::create_directories(rig.file(Poller::sessionFile) / "x");
  // Taken after make(), so an equal count later shows that the failed start did not lead to
  // another reading.
  const int reads = rig.battery->reads;
  poller->startFullCharge(FullChargeSession::Origin::user(), true, false, std::nullopt);
  EXPECT_FALSE(poller->state().session);
  EXPECT_EQ(rig.limit.current, LimitState::on(80));
  EXPECT_EQ(rig.battery->reads, reads);
  EXPECT_EQ(poller->state().errorText, Meaning::fullChargeFailed(AccessPage::where()));
}

TEST(PollerLimit, RefusedFullChargeLeavesNoSession) {
  PollerRig rig;
  auto poller = rig.make();
  rig.limit.failBegin = "refused";
  poller->startFullCharge(FullChargeSession::Origin::user(), true, false, std::nullopt);
  EXPECT_FALSE(poller->state().session);
  // A session file left behind would describe a full charge that never began.
  EXPECT_FALSE(rig.exists(Poller::sessionFile));
  EXPECT_EQ(poller->state().control, LimitAvailability::unavailable("Turning the limit off failed: refused"));
  EXPECT_EQ(poller->state().events.front().kind, BatteryAlert::Kind::limitUnavailable);
}

// Unlike setLimit(true), which asks even when the limit is on, a restore first looks at the state
// and reports success without a switch or a new change time.
TEST(PollerLimit, RestoreWithTheLimitOnAsksNothing) {
  PollerRig rig;
  auto poller = rig.make();
  const auto mark = poller->lastOwnChangeAt();
  EXPECT_TRUE(poller->restoreLimit());
  EXPECT_EQ(rig.limit.switches, 0);
  EXPECT_EQ(poller->lastOwnChangeAt(), mark);
}

TEST(PollerLimit, RestoreWhileUnavailableReadsTheFallbackAndStillAsks) {
  PollerRig rig;
  rig.limit.unavailableReason = "no threshold";
  rig.limit.current = LimitState::off(80);
  auto poller = rig.make();
  // Reset after make(), so the zero below covers the restore alone: it must manage without asking
  // the unavailable limit for its state.
  rig.limit.stateReads = 0;
  EXPECT_TRUE(poller->restoreLimit());
  EXPECT_EQ(rig.limit.switches, 1);
  EXPECT_EQ(rig.limit.stateReads, 0);
  EXPECT_EQ(poller->state().snapshot->limit, LimitState::on(80));
}

TEST(PollerLimit, UserStopPutsTheLimitBackAndTicks) {
  PollerRig rig;
  auto poller = rig.make();
  poller->startFullCharge(FullChargeSession::Origin::user(), true, false, std::nullopt);
  const int reads = rig.battery->reads;
  poller->stopFullCharge();
  EXPECT_FALSE(poller->state().session);
  EXPECT_FALSE(rig.exists(Poller::sessionFile));
  EXPECT_EQ(poller->state().events.front().kind, BatteryAlert::Kind::fullChargeRestored);
  // Exactly one more reading: the stop ticks once, so the state shown is fresh without waiting for
  // the next regular tick.
  EXPECT_EQ(rig.battery->reads, reads + 1);

  // A failing stop keeps the session and shows why.
  poller->startFullCharge(FullChargeSession::Origin::user(), true, false, std::nullopt);
  // Set only after the start, so that the session begins normally and just the switch back on
  // fails.
  rig.limit.failSwitch = "busy";
  poller->stopFullCharge();
  EXPECT_TRUE(poller->state().session);
  EXPECT_EQ(poller->state().errorText, Meaning::couldntChangeLimit(AccessPage::where()));
}
