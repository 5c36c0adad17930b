/*
 * Runs a poller against fake sources and a fake clock to check when a hint becomes a candidate,
 * when it is shown and announced, and what answering it changes. Each test sets up stored files or
 * a fake reading, moves the time, then compares the candidates, the published state, the events
 * and the files. Where a test depends on stored history, the rig is built without a poller and
 * make() is called only once the file is saved.
 */
#include <gtest/gtest.h>

#include "BackgroundFakes.hpp"
#include "platform/Log.hpp"

namespace {

std::vector<InsightKind> kinds(const std::vector<Insight>& insights) {
  std::vector<InsightKind> out;
  for (const auto& i : insights) out.push_back(i.kind);
  return out;
}

// Counts over the whole event list, so a second announcement of the same hint would show up as 2.
int insightAlerts(const Poller& poller) {
  const auto& events = poller.state().events;
  return static_cast<int>(
      std::count_if(events.begin(), events.end(), [](const BatteryAlert& a) { return a.kind == BatteryAlert::Kind::insight; }));
}

/// A rig whose Bluetooth read names a paired phone that was never read.
struct PairedPhoneRig : BackgroundRig {
  // The answer has to be in place before finishJobs() runs the waiting work, or the read would not
  // name the phone.
  explicit PairedPhoneRig(bool onBattery = true) : BackgroundRig(onBattery) {
    sources->bluetoothAnswer = BackgroundSources::BluetoothRead{{}, {"Ada’s iPhone"}};
    finishJobs();
  }
};

}  // namespace

TEST(PollerInsights, TheChargerIsJudgedTenSecondsAfterPlugInAgainstTheBiggestSeen) {
  struct Case {
    int seenW;
    double after;  // seconds after plug-in
    bool candidate;
  };
  // The 60 W adapter is 60 % of a 100 W charger and counts as slower, but 75 % of an 80 W one and
  // does not, even after the full ten seconds.
  const Case cases[] = {{100, 9, false}, {100, 10, true}, {80, 10, false}};
  for (const auto& c : cases) {
    BackgroundRig rig(true, false);
    JSONFileStore<std::vector<ChargerMemory::Seen>>(rig.file(Poller::chargersFile))
        .save({{"big", c.seenW, Date(1'700'000'000), Date(1'700'000'000)}});
    rig.poller = rig.make();
    // The adapter goes into the reading only after make(), so the poller starts on battery and the
    // tick at 30 sees a change to plugged in.
    auto reading = *rig.battery->reading;
    reading.pluggedIn = true;
    reading.adapter = Adapter(60, "USB-C", false, std::nullopt, std::nullopt, "small", 60);
    rig.battery->reading = reading;
    rig.tickAt(30);  // plugged in here
    rig.tickAt(30 + c.after);
    const auto candidates = rig.poller->insightCandidates(false);
    EXPECT_EQ(kinds(candidates),
              c.candidate ? std::vector<InsightKind>{InsightKind::chargerSlower} : std::vector<InsightKind>{})
        << c.seenW << " W after " << c.after << " s";
  }
}

TEST(PollerInsights, FastDrainNeedsTwentyAwakeMinutesAndFivePointsLost) {
  struct Case {
    int minutes;
    int lost;
    bool candidate;
  };
  // Each failing case misses one bound only: 8 points in 19 minutes is fast but too short, and 4
  // points in 20 minutes is 12 an hour, twice the usual rate, yet under five points.
  const Case cases[] = {{19, 8, false}, {20, 4, false}, {20, 5, true}};
  for (const auto& c : cases) {
    BackgroundRig rig(true, false);
    // Five earlier stretches at 6 points an hour.
    std::vector<BatteryStretch> history;
    for (int i = 0; i < 5; ++i) {
      const Date start(1'700'000'000 + i * 86400);
      history.push_back({start, start + 3600, 90, 84, 60, 6, std::nullopt, std::nullopt});
    }
    JSONFileStore<std::vector<BatteryStretch>>(rig.file(Poller::stretchesFile)).save(history);
    rig.poller = rig.make();
    auto reading = *rig.battery->reading;
    for (int minute = 1; minute <= c.minutes; ++minute) {
      // Integer division lowers the charge in whole points: with 5 points over 20 minutes it stays
      // at 80 up to minute 3, is 79 at minute 4 and 75 at minute 20.
      reading.percent = 80 - c.lost * minute / c.minutes;
      rig.battery->reading = reading;
      rig.scheduler.advance(60);
    }
    EXPECT_EQ(kinds(rig.poller->insightCandidates(false)),
              c.candidate ? std::vector<InsightKind>{InsightKind::drainFast} : std::vector<InsightKind>{})
        << c.minutes << " min, " << c.lost << " points";
  }
}

TEST(PollerInsights, ANewTipIsAnnouncedOnceAndTheCandidatesAreLoggedOnlyWhenTheyChange) {
  // The recent log is shared by the whole process, so it is emptied before the rig exists;
  // otherwise lines from earlier tests would count.
  Log::clearRecent();
  PairedPhoneRig rig;
  rig.tickAt(130);
  rig.tickAt(135);
  rig.tickAt(140);
  EXPECT_EQ(rig.poller->state().insightKind, InsightKind::devicesTip);
  EXPECT_EQ(insightAlerts(*rig.poller), 1);
  EXPECT_EQ(logged("insight candidates: [devicesTip]"), 1);
  EXPECT_EQ(logged("insight candidates: []"), 0);  // no candidates at first: nothing changed
  EXPECT_TRUE(rig.exists(Poller::insightsFile));
  ASSERT_TRUE(rig.poller->currentInsight(true));
  EXPECT_EQ(rig.poller->currentInsight(true)->kind, InsightKind::devicesTip);
  EXPECT_EQ(rig.poller->dashboardData(*rig.poller->state().snapshot).insight, rig.poller->currentInsight(false));
}

TEST(PollerInsights, NoNewTipWhileAFullChargeRuns) {
  // The rig is plugged in because a full charge does not start on battery. The session only holds
  // the tip back: once it is stopped, the next tick shows it.
  PairedPhoneRig rig(false);
  rig.poller->startFullCharge(FullChargeSession::Origin::user(), true, false, std::nullopt);
  rig.tickAt(130);
  EXPECT_FALSE(rig.poller->state().insightKind);
  EXPECT_EQ(insightAlerts(*rig.poller), 0);
  rig.poller->stopFullCharge();
  rig.tickAt(140);
  EXPECT_EQ(rig.poller->state().insightKind, InsightKind::devicesTip);
}

TEST(PollerInsights, ActingOnTheDevicesTipOpensTheDevicesTabAndLooksWhileDismissingOnlyRestsIt) {
  for (const bool acted : {true, false}) {
    PairedPhoneRig rig;
    rig.tickAt(130);
    ASSERT_EQ(rig.poller->state().insightKind, InsightKind::devicesTip);
    const auto route = rig.poller->answerInsight(InsightKind::devicesTip, acted);
    EXPECT_FALSE(rig.poller->state().insightKind);
    // The look for devices runs as a job, so its count is compared only after the jobs have
    // finished.
    rig.finishJobs();
    if (acted) {
      EXPECT_EQ(route, Route::tab(DashboardTab::accessories));
      EXPECT_TRUE(rig.poller->state().devicesAddOpen);
      EXPECT_EQ(rig.settings.boolean(Poller::devicesAskedKey), true);
      EXPECT_EQ(rig.sources->deviceReads, 1);
    } else {
      EXPECT_FALSE(route);
      EXPECT_FALSE(rig.poller->state().devicesAddOpen);
      EXPECT_FALSE(rig.settings.boolean(Poller::devicesAskedKey));
      EXPECT_EQ(rig.sources->deviceReads, 0);
    }
    auto ledger = JSONFileStore<InsightLedger>(rig.file(Poller::insightsFile)).load();
    ASSERT_TRUE(ledger);
    // at() throws when the entry is missing, so an answer that was never stored fails the test
    // too.
    EXPECT_TRUE(ledger->entries.at("devicesTip").done);  // a one-time offer either way
  }
}
