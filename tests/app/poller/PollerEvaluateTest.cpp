/*
 * Drives a poller with fakes and checks what it leaves behind after a tick: published state,
 * alerts, notch moments, log lines and stored files. A test changes the fake battery or limit
 * first and then moves the scheduler, because the poller learns of the change only when its minute
 * tick reads them again. Two rigs prepare longer starting points, a running full charge and a
 * morning past the limit. Alerts in the published state stand newest first, so expected lists of
 * several alerts read backwards unless a test reverses them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "BackgroundFakes.hpp"
#include "platform/Log.hpp"

namespace {

// Matches the whole message, not a part of it. The log outlives a rig, so a test that counts
// clears it just before the ticks it is about.
int count(const std::string& text) {
  int n = 0;
  for (const auto& entry : Log::recent()) n += entry.category == "poller" && entry.message == text;
  return n;
}

/// A poller with a full charge running until unplugged, started a minute ago.
struct SessionRig : PollerRig {
  // As a member of the derived struct it is destroyed before the clock, scheduler and fakes in the
  // base, which it still refers to.
  std::unique_ptr<Poller> poller;
  SessionRig() {
    poller = make();
    poller->startFullCharge(FullChargeSession::Origin::user(), true, false, std::nullopt);
    scheduler.advance(60);
  }
  // Alters only what the next read returns; the poller notices at the following tick.
  void unplug() {
    auto reading = *battery->reading;
    reading.pluggedIn = false;
    battery->reading = reading;
  }
};

}  // namespace

// The start's log line says what the check rests on here: whether the threshold may be written.
TEST(PollerEvaluate, TheStartLogSaysWhetherTheThresholdIsWritable) {
  for (const bool available : {true, false}) {
    PollerRig rig;
    if (!available) rig.limit.unavailableReason = "No write access";
    // Has to come before make(), since the line is logged while the poller is being set up.
    Log::clearRecent();
    auto poller = rig.make();
    std::vector<std::string> lines;
    for (const auto& entry : Log::recent())
      if (entry.category == "poller" && entry.message.starts_with("compatibility: ")) lines.push_back(entry.message);
    ASSERT_EQ(lines.size(), 1u) << available;
    // With a reason set, the fake's launchSupport() returns no value at all, and that is logged as
    // "unknown" rather than "false".
    EXPECT_TRUE(lines[0].starts_with(available ? "compatibility: thresholdWritable=true osVersion="
                                               : "compatibility: thresholdWritable=unknown osVersion="))
        << lines[0];
    EXPECT_EQ(lines[0].find("appleSilicon"), std::string::npos) << lines[0];
  }
}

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
  // Recorded in the history although MemorySettings has this kind off by default.
  EXPECT_EQ(countKind(state.events, BatteryAlert::Kind::fullChargeRestored), 1);
}

// After the unplug the restore fails at the ticks at 60, 120, 180 and 240 s. The two minutes count
// from the first failure, so the alert is due at 180 s, and the tick at 240 s shows that it does
// not repeat.
TEST(PollerEvaluate, FailingRestoreKeepsTheSessionAndAlertsOnceAfterTwoMinutes) {
  SessionRig rig;
  rig.limit.failSwitch = "busy";
  rig.unplug();
  Log::clearRecent();
  rig.scheduler.advance(60);  // first failure
  rig.scheduler.advance(60);
  // Only 60 s of failing so far.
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
  // Each of the four ticks tried the switch again and logged its failure.
  EXPECT_EQ(count("full charge ended but the limit didn't come back; trying again next tick"), 4);

  // Once the switch works again the next tick ends it.
  rig.limit.failSwitch.reset();
  rig.scheduler.advance(60);
  EXPECT_FALSE(rig.poller->state().session);
  EXPECT_FALSE(rig.exists(Poller::sessionFile));
}

TEST(PollerEvaluate, LimitBackOnEndsTheSessionWithoutASwitch) {
  SessionRig rig;
  // Taken after the session began, so that only switches asked for from here on count.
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
  // `reading` is a local copy, so it must be stored in the fake again before the tick can see 19
  // %.
  reading.percent = 19;
  rig.battery->reading = reading;
  rig.scheduler.advance(60);
  EXPECT_EQ(countKind(poller->state().events, BatteryAlert::Kind::lowBattery), 0);
  EXPECT_EQ(moments, std::vector{NotchMoment::low});
  EXPECT_TRUE(rig.notifier.posted.empty());
}

// A change needs an earlier reading to compare with: a limit that is already off at the first one
// is no news.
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
  // Newest first: the limit went on at 60 s and off at 120 s.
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
  // Both alerts are recorded together but only one is posted; the other waits for a later tick.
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
  // The battery already reads full, so the session ends within this call, without a tick.
  poller->beginFullCharge(FullChargeSession::make(now - 47.9 * 60, now + 3600, FullChargeSession::Origin::smart(now),
                                                  false, true, 80));
  EXPECT_FALSE(poller->state().session);  // full, and the limit came back
  auto stored = Json::parse(TempDir::read(rig.file(Poller::smartFile)));
  // 47.9 minutes are cut to 47, not rounded to 48.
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
  // Moves the clock alone, so no timer fires and the explicit tick() is the only evaluation. At
  // 119 s the watchdog still rests; at exactly 120 s it judges again.
  rig.clock.advance(119);
  poller->tick();
  EXPECT_EQ(poller->state().watchdog.state, LimitWatchdog::Verdict::holding());
  rig.clock.advance(1);
  poller->tick();
  EXPECT_TRUE(poller->state().watchdog.state.is<LimitWatchdog::Verdict::OvershootSuspected>());
}

namespace {

/// A morning on the fake clock, minute tick by minute tick: the rig holds a low keyboard
/// in reserve and a note from yesterday that the battery went full past the limit.
struct MorningRig : BackgroundRig {
  MorningRig() : BackgroundRig(false, false) {
    // This kind is off by default in MemorySettings, and the steps below expect it.
    settings.setValue("alert.powerSource", true);
    // Written before make(), so that the poller finds yesterday's note when it starts.
    std::ofstream(file(Poller::calibrationFile))
        << R"({"state": {"suspected": {"since": "2027-01-14T09:00:00Z"}}, "fullWhileLimitedDays": ["2027-01-14"]})";
    // Charging at 98 % past a limit of 80, on a small charger.
    auto reading = pluggedReading(98);
    reading.charging = true;
    reading.adapter = Adapter(20, "USB-C", false, std::nullopt, std::nullopt, "small20", 20);
    battery->reading = reading;
    poller = make();
  }
  // A reference into the fake, so a step changes the battery in place without storing a copy.
  BatterySnapshot& reading() { return *battery->reading; }
};

}  // namespace

TEST(PollerEvaluate, EachTickRecordsItsAlertsInTheirOrder) {
  using K = BatteryAlert::Kind;
  using V = LimitWatchdog::Verdict;
  MorningRig rig;
  struct Step {
    const char* what;
    double at;  // seconds after the start: the change comes just before the minute tick at this time
    std::function<void(MorningRig&)> change;
    std::vector<K> alerts;  // the alerts of the ticks since the previous step, in order
    V watchdog;             // the watchdog after them
  };
  const Date start = rig.start;
  // Each step builds on the state left by those before it, so their order matters. The times are
  // whole minutes because the ticks fall there.
  const std::vector<Step> steps{
      {"the charger turns slow", 480, [](MorningRig& r) { r.reading().slowChargingReason = 1; }, {},
       V::overshootSuspected(start)},
      {"ten minutes past the limit, hot, a keyboard low",
       600,
       [](MorningRig& r) {
         // Set at 599 s, so `hot` can come from the tick at 600 at the earliest. It leads the
         // list, which places all five alerts in that one tick and none at 540.
         r.reading().thermal = ThermalLevel::serious;
         r.sources->hid = {AccessoryBattery{"kb", "Keyboard", 8, false, {}}};
       },
       {K::hot, K::weakCharger, K::accessoryLow, K::limitNotHolding, K::calibrating},
       V::notHolding(start)},
      {"unplugged, hotter",
       660,
       [](MorningRig& r) {
         r.reading().pluggedIn = false;
         r.reading().charging = false;
         r.reading().thermal = ThermalLevel::critical;
       },
       {K::powerSource},
       V::holding()},
      {"plugged in again while hot",
       720,
       [](MorningRig& r) {
         // Unplugging had cleared the verdict, so the new suspicion dates from 720, not from the
         // start.
         r.reading().pluggedIn = true;
         r.reading().charging = true;
       },
       {K::hot, K::powerSource},
       V::overshootSuspected(start + 720)},
      {"a full charge until 840 runs",
       780,
       [start](MorningRig& r) {
         // The clock stands at 779 s here, so the session covers the ticks at 780 and 840.
         r.poller->beginFullCharge(FullChargeSession::make(r.clock.now(), start + 840,
                                                           FullChargeSession::Origin::user(), false, false, 80));
       },
       {},
       V::ours()},
      {"the tick that ends it is still ours", 840, [](MorningRig&) {}, {K::fullChargeRestored}, V::ours()},
      {"then the watch starts over", 900, [](MorningRig&) {}, {}, V::overshootSuspected(start + 900)},
  };
  for (const auto& step : steps) {
    // Counted before the clock moves, so alerts from the ticks on the way to the step are
    // included.
    const std::size_t before = rig.poller->state().events.size();
    // Stops one second short, for example at 479 for the step at 480; the last second then fires
    // the tick with the change in place.
    rig.scheduler.advance(start + step.at - 1 - rig.clock.now());
    step.change(rig);
    rig.scheduler.advance(1);
    const auto& events = rig.poller->state().events;
    // New alerts sit at the front: with 5 before and 6 now, the first one is new. Reversing them
    // gives the order in which they were recorded.
    std::vector<BatteryAlert> recorded(events.begin(), events.end() - static_cast<std::ptrdiff_t>(before));
    std::reverse(recorded.begin(), recorded.end());
    EXPECT_EQ(kindsOf(recorded), step.alerts) << step.what;
    EXPECT_EQ(rig.poller->state().watchdog.state, step.watchdog) << step.what;
  }
}
