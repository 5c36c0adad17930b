/*
 * Follows the poller through live viewers, sleep and wake, quitting, and the removal of a
 * full-charge session's file. Live ticks are told by the number of battery reads, other steps by
 * the poller's state, its files and its log lines. The recent log is shared by the process, so it
 * is cleared just before the step whose lines are counted.
 */
#include <gtest/gtest.h>

#include "PollerFakes.hpp"
#include "platform/Log.hpp"

namespace {

// Only an exact message in the poller's category adds one; a text that merely contains it counts
// as nothing.
int count(const std::string& text) {
  int n = 0;
  for (const auto& entry : Log::recent()) n += entry.category == "poller" && entry.message == text;
  return n;
}

}  // namespace

TEST(PollerTick, LiveTickRunsWhileAnyViewerIsOpen) {
  PollerRig rig;
  auto poller = rig.make();
  Log::clearRecent();
  int reads = rig.battery->reads;
  poller->setLive(Poller::LiveViewer::panel, true);
  // The expected count moves along inside the check, so each ++reads demands exactly one more
  // read.
  EXPECT_EQ(rig.battery->reads, ++reads);  // at once
  EXPECT_EQ(count("live tick on (panel)"), 1);
  poller->setLive(Poller::LiveViewer::now, true);
  EXPECT_EQ(rig.battery->reads, reads);  // the running timer serves both
  rig.scheduler.advance(2);
  EXPECT_EQ(rig.battery->reads, ++reads);
  poller->setLive(Poller::LiveViewer::panel, false);
  EXPECT_TRUE(poller->isLive());
  poller->setLive(Poller::LiveViewer::now, false);
  EXPECT_FALSE(poller->isLive());
  EXPECT_EQ(count("live tick off"), 1);
  // Ten seconds would hold five live ticks of two seconds, so an unchanged count shows the timer
  // has stopped.
  rig.scheduler.advance(10);
  EXPECT_EQ(rig.battery->reads, reads);
}

TEST(PollerTick, ClosedPanelWindowStopsTheLiveTick) {
  PollerRig rig;
  auto poller = rig.make();
  bool visible = true;
  poller->panelVisible = [&] { return visible; };
  poller->setLive(Poller::LiveViewer::panel, true);
  const int reads = rig.battery->reads;
  // Nobody calls setLive(false) here: the timer asks panelVisible when it fires and stops before
  // it reads the battery.
  visible = false;
  rig.scheduler.advance(2);
  EXPECT_FALSE(poller->isLive());
  EXPECT_EQ(rig.battery->reads, reads);  // no tick for that call
}

TEST(PollerTick, SleepAndWakeTakeTheirMarks) {
  PollerRig rig;
  auto poller = rig.make();
  // At sleep the battery cannot be read: the published reading gives the mark.
  rig.battery->reading.reset();
  // Thirty seconds separate the published reading from the sleep, so the mark must take its time
  // from the clock and only its charge and plug from that reading.
  rig.clock.advance(30);
  poller->prepareForSleep();
  ASSERT_TRUE(poller->asleepMark());
  EXPECT_EQ(poller->asleepMark()->at, rig.clock.now());
  EXPECT_EQ(poller->asleepMark()->percent, 80);
  EXPECT_TRUE(poller->asleepMark()->pluggedIn);

  rig.clock.advance(3600);
  auto battery = pluggedReading(74);
  battery.pluggedIn = false;
  rig.battery->reading = battery;
  poller->handleWake();
  EXPECT_EQ(poller->wokeAt(), rig.clock.now());
  ASSERT_TRUE(poller->wakeMark());
  EXPECT_EQ(poller->wakeMark()->percent, 74);
  EXPECT_FALSE(poller->wakeMark()->pluggedIn);
  EXPECT_EQ(poller->state().snapshot->at, rig.clock.now());  // a tick ran
}

TEST(PollerTick, WakeWithoutMarkStillTicks) {
  PollerRig rig;
  auto poller = rig.make();
  // No prepareForSleep() came first, so there is no sleep to pair a wake mark with; the wake time
  // and the tick do not depend on one.
  rig.clock.advance(100);
  poller->handleWake();
  EXPECT_FALSE(poller->wakeMark());
  EXPECT_EQ(poller->wokeAt(), rig.clock.now());
  EXPECT_EQ(poller->state().snapshot->at, rig.clock.now());
}

TEST(PollerTick, QuitRestoresTheLimitOfARunningSession) {
  for (bool restores : {true, false}) {
    PollerRig rig;
    auto poller = rig.make();
    poller->startFullCharge(FullChargeSession::Origin::user(), true, false, std::nullopt);
    ASSERT_TRUE(poller->state().session);
    ASSERT_TRUE(rig.exists(Poller::sessionFile));
    // Removed so that its return shows handleQuit() saving the ledger, whether or not the limit
    // comes back.
    std::filesystem::remove(rig.file(Poller::ledgerFile));
    // Set only after the session has started, so that just the switch at quit fails.
    if (!restores) rig.limit.failSwitch = "busy";
    Log::clearRecent();
    poller->handleQuit();
    EXPECT_TRUE(rig.exists(Poller::ledgerFile));
    if (restores) {
      EXPECT_FALSE(poller->state().session);
      EXPECT_FALSE(rig.exists(Poller::sessionFile));
      EXPECT_EQ(count("full charge ended: quit"), 1);
      EXPECT_EQ(poller->state().events.front().kind, BatteryAlert::Kind::fullChargeRestored);
    } else {
      EXPECT_TRUE(rig.exists(Poller::sessionFile));
      EXPECT_EQ(count("quit: the limit didn't come back on; session.json kept for the next launch"), 1);
    }
  }
}

TEST(PollerTick, FailedSessionDeleteIsRetriedUntilTheFileIsGone) {
  PollerRig rig;
  auto poller = rig.make();
  poller->startFullCharge(FullChargeSession::Origin::user(), true, false, std::nullopt);
  // Something stands in the file's place that cannot be unlinked.
  std::filesystem::remove(rig.file(Poller::sessionFile));
  // The entry inside matters: a plain remove deletes an empty folder but fails on one that holds
  // something.
  std::filesystem::create_directories(rig.file(Poller::sessionFile) / "x");
  auto battery = pluggedReading();
  battery.pluggedIn = false;
  rig.battery->reading = battery;
  // Unplugging ends the session at this tick. It is gone from the state at once, although its file
  // could not be deleted.
  rig.scheduler.advance(60);
  EXPECT_FALSE(poller->state().session);
  EXPECT_TRUE(rig.exists(Poller::sessionFile));

  // Once it can go, the next tick removes it, so the ended session never comes back.
  std::filesystem::remove_all(rig.file(Poller::sessionFile));
  // No session is running now, so this file can only go if the poller remembers the failed delete.
  rig.root.write(Poller::sessionFile, "{}");
  rig.scheduler.advance(60);
  EXPECT_FALSE(rig.exists(Poller::sessionFile));
}
