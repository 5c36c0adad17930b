#include <gtest/gtest.h>

#include "PollerFakes.hpp"
#include "platform/Log.hpp"

namespace {

int count(const std::string& text) {
  int n = 0;
  for (const auto& entry : Log::recent()) n += entry.category == "poller" && entry.message == text;
  return n;
}

/// A poller with a full charge running until unplugged, started a minute ago.
struct SessionRig : PollerRig {
  std::unique_ptr<Poller> poller;
  SessionRig() {
    poller = make();
    poller->startFullCharge(FullChargeSession::Origin::user(), true, false, std::nullopt);
    scheduler.advance(60);
  }
  void unplug() {
    auto reading = *battery->reading;
    reading.pluggedIn = false;
    battery->reading = reading;
  }
};

}  // namespace

TEST(PollerEvaluate, SessionEndsByUnplugAndTheLimitComesBack) {
  SessionRig rig;
  ASSERT_TRUE(rig.poller->state().session);
  rig.unplug();
  Log::clearRecent();
  rig.scheduler.advance(60);
  const auto& state = rig.poller->state();
  EXPECT_FALSE(state.session);
  EXPECT_FALSE(rig.exists(Poller::sessionFile));
  EXPECT_EQ(state.snapshot->limit, LimitState::on(80));  // already in the reading published this tick
  EXPECT_EQ(count("full charge ended: unplugged"), 1);
  EXPECT_EQ(countKind(state.events, BatteryAlert::Kind::fullChargeRestored), 1);
}

TEST(PollerEvaluate, FailingRestoreKeepsTheSessionAndAlertsOnceAfterTwoMinutes) {
  SessionRig rig;
  rig.limit.failSwitch = "busy";
  rig.unplug();
  Log::clearRecent();
  rig.scheduler.advance(60);  // first failure
  rig.scheduler.advance(60);
  EXPECT_EQ(countKind(rig.poller->state().events, BatteryAlert::Kind::limitRestoreFailed), 0);
  rig.scheduler.advance(60);  // 120 s of failing
  rig.scheduler.advance(60);
  const auto& state = rig.poller->state();
  ASSERT_TRUE(state.session);
  EXPECT_TRUE(state.session->restoreFailingSince);
  EXPECT_TRUE(rig.exists(Poller::sessionFile));
  EXPECT_EQ(countKind(state.events, BatteryAlert::Kind::limitRestoreFailed), 1);
  EXPECT_EQ(countKind(state.events, BatteryAlert::Kind::limitUnavailable), 1);  // one per reason
  EXPECT_EQ(countKind(state.events, BatteryAlert::Kind::fullChargeRestored), 0);
  EXPECT_EQ(count("full charge ended but the limit didn't come back; trying again next tick"), 4);

  // Once the switch works again the next tick ends it.
  rig.limit.failSwitch.reset();
  rig.scheduler.advance(60);
  EXPECT_FALSE(rig.poller->state().session);
  EXPECT_FALSE(rig.exists(Poller::sessionFile));
}

TEST(PollerEvaluate, LimitBackOnEndsTheSessionWithoutASwitch) {
  SessionRig rig;
  const int switches = rig.limit.switches;
  rig.limit.current = LimitState::on(80);  // someone else put it back
  rig.scheduler.advance(60);
  EXPECT_FALSE(rig.poller->state().session);
  EXPECT_EQ(rig.limit.switches, switches);
}

TEST(PollerEvaluate, SwitchedOffLowBatteryAlertStillGivesTheNotchItsMoment) {
  PollerRig rig;
  rig.settings.values["alert.lowBattery"] = false;
  auto reading = pluggedReading(25);
  reading.pluggedIn = false;
  rig.battery->reading = reading;
  auto poller = rig.make();
  std::vector<NotchMoment> moments;
  poller->onNotch = [&](NotchMoment m) { moments.push_back(m); };
  reading.percent = 19;
  rig.battery->reading = reading;
  rig.scheduler.advance(60);
  EXPECT_EQ(countKind(poller->state().events, BatteryAlert::Kind::lowBattery), 0);
  EXPECT_EQ(moments, std::vector{NotchMoment::low});
  EXPECT_TRUE(rig.notifier.posted.empty());
}

TEST(PollerEvaluate, FirstReadingGivesNoLimitChangeAndNoMoment) {
  PollerRig rig;
  rig.limit.current = LimitState::off(80);
  auto poller = rig.make();
  EXPECT_TRUE(poller->state().events.empty());
  // Someone else switches the limit off: the next tick says so.
  std::vector<NotchMoment> moments;
  poller->onNotch = [&](NotchMoment m) { moments.push_back(m); };
  rig.limit.current = LimitState::on(80);
  rig.scheduler.advance(60);
  rig.limit.current = LimitState::off(80);
  rig.scheduler.advance(60);
  EXPECT_EQ(kindsOf(poller->state().events),
            (std::vector{BatteryAlert::Kind::limitTurnedOff, BatteryAlert::Kind::limitTurnedOn}));
  EXPECT_TRUE(moments.empty());
}

TEST(PollerEvaluate, AWaitingAlertIsPostedByATickWithoutAlerts) {
  PollerRig rig;
  auto poller = rig.make();
  const Date now = rig.clock.now();
  poller->recordAlerts({{BatteryAlert::Kind::hot, now, "Hot", "hot body", std::nullopt},
                        {BatteryAlert::Kind::weakCharger, now, "Weak", "weak body", std::nullopt}},
                       now);
  ASSERT_EQ(rig.notifier.posted.size(), 1u);
  rig.scheduler.advance(60);
  ASSERT_EQ(rig.notifier.posted.size(), 2u);
  EXPECT_EQ(rig.notifier.posted[1].first.kind, BatteryAlert::Kind::weakCharger);
}

TEST(PollerEvaluate, SmartTopUpBooksTheWholeMinutesToFull) {
  PollerRig rig;
  auto poller = rig.make();
  auto full = pluggedReading(100);
  full.fullyCharged = true;
  rig.battery->reading = full;
  const Date now = rig.clock.now();
  poller->beginFullCharge(FullChargeSession::make(now - 47.9 * 60, now + 3600, FullChargeSession::Origin::smart(now),
                                                  false, true, 80));
  EXPECT_FALSE(poller->state().session);  // full, and the limit came back
  auto stored = Json::parse(TempDir::read(rig.file(Poller::smartFile)));
  EXPECT_EQ(stored["topUpMinutes"], Json::array({47}));
  EXPECT_EQ(countKind(poller->state().events, BatteryAlert::Kind::fullChargeDone), 1);
}

TEST(PollerEvaluate, WatchdogRestsForTwoMinutesAfterAWake) {
  PollerRig rig;
  auto over = pluggedReading(90);  // charging ten points over a limit of 80
  over.charging = true;
  rig.battery->reading = over;
  auto poller = rig.make();
  ASSERT_TRUE(poller->state().watchdog.state.is<LimitWatchdog::Verdict::OvershootSuspected>());
  poller->handleWake();  // clears the suspicion; its own tick leaves the watchdog alone
  EXPECT_EQ(poller->state().watchdog.state, LimitWatchdog::Verdict::holding());
  rig.clock.advance(119);
  poller->tick();
  EXPECT_EQ(poller->state().watchdog.state, LimitWatchdog::Verdict::holding());
  rig.clock.advance(1);
  poller->tick();
  EXPECT_TRUE(poller->state().watchdog.state.is<LimitWatchdog::Verdict::OvershootSuspected>());
}
