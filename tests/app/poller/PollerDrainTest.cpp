#include <gtest/gtest.h>

#include "BackgroundFakes.hpp"
#include "platform/Log.hpp"
#include "rules/EnergyRanking.hpp"

namespace {

/// One app that has used `watts` since the rig started, by the clock.
std::function<std::vector<ProcessEnergy>()> busyApp(const ManualClock& clock, Date start, const std::string& id,
                                                    double watts) {
  return [&clock, start, id, watts] {
    ProcessEnergy p;
    p.pid = 4242;
    p.name = "Renderer {} %s";
    p.bundleId = id;
    p.process = "renderer";
    p.energyNanojoules = static_cast<std::uint64_t>((clock.now() - start) * watts * 1e9);
    return std::vector<ProcessEnergy>{p};
  };
}

}  // namespace

TEST(PollerDrain, SamplesStartAtMostOncePer55sFromTheLastStartAndTheLastRuleTick) {
  BackgroundRig rig;
  rig.finishJobs();  // the sample of the first tick is taken and waits
  ASSERT_EQ(rig.sources->drainSamples, 1);
  struct Case {
    double at;
    bool sampling;  // a sample was started and has not come back
    int samples;    // samples taken so far
  };
  // Jobs run only at the next case, so a sample started at one case comes back at the next.
  const Case cases[] = {
      {30, false, 1},   // consumes the waiting sample: the rule's last tick is at 0
      {54, false, 1},   // 54 s after the last tick
      {55, true, 1},    // 55 s: one starts...
      {80, false, 2},   // ...none starts while it runs; it comes back at 80
      {100, false, 2},  // the sample's tick is at 80
      {134, false, 2},  // 54 s after that tick
      {135, true, 2},
  };
  for (const auto& c : cases) {
    rig.clock.set(rig.start + c.at);
    rig.finishJobs();
    rig.poller->tick();
    EXPECT_EQ(rig.poller->drainSampling(), c.sampling) << "at " << c.at;
    EXPECT_EQ(rig.sources->drainSamples, c.samples) << "at " << c.at;
  }
}

TEST(PollerDrain, TenMinutesOnBatteryWithTheLiveTickStartAtMostElevenSamples) {
  BackgroundRig rig;
  rig.poller->setLive(Poller::LiveViewer::now, true);
  // Samples come back at once: each evaluation could start one if nothing held it back.
  for (int i = 0; i < 300; ++i) {
    rig.scheduler.advance(2);
    rig.finishJobs();
  }
  EXPECT_LE(rig.sources->drainSamples, 11);
  EXPECT_GE(rig.sources->drainSamples, 10);
}

TEST(PollerDrain, PluggedInNoSampleStartsAndTheUsageLedgerCloses) {
  BackgroundRig rig;
  rig.sources->drain = busyApp(rig.clock, rig.start, "org.example.Editor", 1);
  rig.finishJobs();  // baselines
  rig.tickAt(60);
  rig.finishJobs();
  ASSERT_TRUE(rig.poller->state().usage);
  EXPECT_TRUE(rig.poller->state().usage->isOpen());
  const int samples = rig.sources->drainSamples;
  rig.plugIn();
  rig.tickAt(120);
  rig.tickAt(300);
  rig.finishJobs();
  EXPECT_EQ(rig.sources->drainSamples, samples);
  ASSERT_TRUE(rig.poller->state().usage);
  EXPECT_FALSE(rig.poller->state().usage->isOpen());
  auto stored = JSONFileStore<UsageLedger>(rig.file(Poller::usageFile)).load();
  ASSERT_TRUE(stored);
  EXPECT_TRUE(stored->closedAt);  // written at once when it closed
}

TEST(PollerDrain, ASampleThatArrivesAfterPlugInOnlyRefreshesTheNames) {
  BackgroundRig rig;
  rig.sources->drain = busyApp(rig.clock, rig.start, "org.example.Editor", 1);
  rig.finishJobs();
  rig.tickAt(60);  // on battery: a sample starts
  ASSERT_TRUE(rig.poller->drainSampling());
  rig.plugIn();
  rig.tickAt(61);  // closes the usage ledger
  const auto usageBefore = rig.poller->state().usage;
  rig.finishJobs();  // the sample comes back on the adapter
  EXPECT_EQ(rig.poller->state().usage, usageBefore);
  EXPECT_EQ(rig.poller->drainNames(),
            (std::map<std::string, std::string>{{"org.example.Editor", "Renderer {} %s"}}));
  rig.unplug();
  rig.tickAt(62);
  EXPECT_TRUE(rig.poller->drainRule().ticks.empty());  // nothing waited for the rule
}

TEST(PollerDrain, AGrowingUsageLedgerIsWrittenEvery300s) {
  BackgroundRig rig;
  rig.sources->drain = busyApp(rig.clock, rig.start, "org.example.Editor", 2);
  auto storedJoules = [&] {
    auto stored = JSONFileStore<UsageLedger>(rig.file(Poller::usageFile)).load();
    double joules = 0;
    if (stored)
      for (const auto& [key, group] : stored->groups) joules += group.joules;
    return joules;
  };
  rig.finishJobs();  // opens the ledger at 0: written at once
  ASSERT_TRUE(rig.exists(Poller::usageFile));
  struct Case {
    double at;
    double joules;  // as stored
  };
  // 2 W from 0 s; the file follows at 300 s spacings from the opening, at the samples.
  const Case cases[] = {{60, 0}, {120, 0}, {240, 0}, {299, 0}, {360, 720}, {420, 720}, {600, 720}, {660, 1320}};
  for (const auto& c : cases) {
    rig.tickAt(c.at);
    rig.finishJobs();
    EXPECT_DOUBLE_EQ(storedJoules(), c.joules) << "at " << c.at;
  }
}

TEST(PollerDrain, ABackgroundHogRaisesOneAlertOnlyWhenTheAppInFrontIsKnown) {
  for (const bool known : {true, false}) {
    BackgroundRig rig;
    rig.sources->frontKnown = known;
    rig.sources->front = "org.example.Mail";
    // 60 Wh of battery; 2.5 % is 5400 J, so 10 W over 900 s names it.
    auto reading = *rig.battery->reading;
    reading.fullChargeCapacity = 5000;
    rig.battery->reading = reading;
    rig.sources->drain = busyApp(rig.clock, rig.start, "org.example.Hog", 10);
    Log::clearRecent();
    for (double at = 0; at <= 1200; at += 60) {
      rig.tickAt(at);
      rig.finishJobs();
    }
    const auto& events = rig.poller->state().events;
    const auto hogs = std::count_if(events.begin(), events.end(),
                                    [](const BatteryAlert& a) { return a.kind == BatteryAlert::Kind::backgroundDrain; });
    EXPECT_EQ(hogs, known ? 1 : 0) << "known " << known;
    if (known) {
      EXPECT_EQ(logged("background drain: Renderer {} %s 9000 J"), 1);
    }
  }
}

TEST(PollerDrain, SleepMarksWaitTwoMinutesAfterTheWakeAndKeepOnlyLongSleeps) {
  struct Case {
    double asleepMinutes;
    int lost;
    bool alertOn;
    std::size_t stretches;
    bool alert;
  };
  const Case cases[] = {
      {29, 12, true, 0, false},   // too short: marks dropped, nothing kept
      {120, 9, true, 1, false},   // kept, under the alert's 10 points
      {120, 10, true, 1, true},   // kept and alerted
      {120, 10, false, 1, false}, // the kind is off: kept, not even in the history
  };
  for (const auto& c : cases) {
    BackgroundRig rig;
    if (!c.alertOn) rig.settings.setValue("alert.sleepDrain", false);
    auto at = [&](int percent) {
      auto reading = *rig.battery->reading;
      reading.percent = percent;
      rig.battery->reading = reading;
    };
    at(70);
    rig.clock.set(rig.start + 100);
    rig.poller->prepareForSleep();
    at(70 - c.lost);
    rig.clock.set(rig.start + 100 + c.asleepMinutes * 60);
    rig.poller->handleWake();
    const Date woke = rig.clock.now();
    rig.clock.set(woke + 119);
    rig.poller->tick();
    EXPECT_TRUE(rig.poller->asleepMark()) << c.asleepMinutes << " " << c.lost;
    rig.clock.set(woke + 120);
    rig.poller->tick();
    EXPECT_FALSE(rig.poller->asleepMark());
    EXPECT_FALSE(rig.poller->wakeMark());
    EXPECT_EQ(rig.poller->state().sleeps.size(), c.stretches) << c.asleepMinutes << " " << c.lost;
    EXPECT_EQ(rig.exists(Poller::sleepsFile), c.stretches > 0);
    const auto& events = rig.poller->state().events;
    const bool alerted = std::any_of(events.begin(), events.end(),
                                     [](const BatteryAlert& a) { return a.kind == BatteryAlert::Kind::sleepDrain; });
    EXPECT_EQ(alerted, c.alert) << c.asleepMinutes << " " << c.lost << " " << c.alertOn;
  }
}

TEST(PollerDrain, APowerLogWithCalibrationLinesRunsOneMoreTick) {
  BackgroundRig rig(false);
  rig.finishJobs();
  rig.sources->logDue = true;
  rig.sources->logText = "a\n\nnothing here\n";
  Log::clearRecent();
  rig.tickAt(10);
  const int reads = rig.battery->reads;
  rig.finishJobs();
  EXPECT_EQ(logged("powerd log read: 2 lines, 0 calibration lines"), 1);
  EXPECT_EQ(rig.battery->reads, reads);

  rig.sources->logText = "x\nGauge: ChargingUpForGauging started\n";
  rig.sources->logDue = false;  // the extra tick must not start another probe
  rig.tickAt(20);
  rig.sources->logDue = true;
  rig.tickAt(30);
  rig.sources->logDue = false;
  const int before = rig.battery->reads;
  rig.finishJobs();
  EXPECT_EQ(logged("powerd calibration lines: Gauge: ChargingUpForGauging started"), 1);
  EXPECT_EQ(rig.battery->reads, before + 1);
  // That tick hands the hit to the calibration rule, which confirms at once.
  EXPECT_TRUE(rig.poller->state().calibration.state.isConfirmed());
  EXPECT_EQ(kindsOf(rig.poller->state().events), std::vector{BatteryAlert::Kind::calibrating});
}

TEST(PollerEnergy, QuittingFromAnEnergyRowSparesTheAppInFrontThisAppAndTheSystem) {
  BackgroundRig rig;
  rig.sources->front = "org.example.Mail";
  const std::vector<std::string> ids{"org.example.Mail", "com.quorvane.tidecap", "com.apple.finder",
                                     EnergyRanking::everythingElse(), "org.example.Editor"};
  for (const auto& id : ids)
    rig.poller->quitApp(id);
  rig.finishJobs();
  EXPECT_EQ(rig.sources->terminated, std::vector<std::string>{"org.example.Editor"});
}

TEST(PollerEnergy, ProcessesSharingAKeyAreNamedAfterTheFirst) {
  BackgroundRig rig;
  rig.sources->drain = [] {
    ProcessEnergy a, b;
    a.pid = 1;
    a.name = "Editor";
    a.bundleId = "org.example.Editor";
    b.pid = 2;
    b.name = "Editor Helper";
    b.bundleId = "org.example.Editor";
    return std::vector<ProcessEnergy>{a, b};
  };
  rig.finishJobs();
  EXPECT_EQ(rig.poller->drainNames(), (std::map<std::string, std::string>{{"org.example.Editor", "Editor"}}));
}

TEST(PollerDrain, ADroppedOrFailedSampleDoesNotLetTheNextOneStartEarly) {
  BackgroundRig rig;  // a sample started with the first tick, at 0
  rig.plugIn();
  rig.tickAt(2);
  rig.finishJobs();  // it came back on the adapter: dropped, the rule has no tick
  rig.unplug();
  rig.sources->drain = []() -> std::vector<ProcessEnergy> { throw std::runtime_error("no /proc"); };
  struct Case {
    double at;
    int samples;  // taken so far, the failed ones included
  };
  // Without a rule tick only the last start holds the next one back; a failure clears the flag.
  for (const auto& c : {Case{4, 1}, Case{54, 1}, Case{55, 2}, Case{60, 2}, Case{109, 2}, Case{110, 3}}) {
    rig.clock.set(rig.start + c.at);
    rig.poller->tick();
    rig.finishJobs();
    EXPECT_EQ(rig.sources->drainSamples, c.samples) << "at " << c.at;
    EXPECT_FALSE(rig.poller->drainSampling()) << "at " << c.at;
  }
}
