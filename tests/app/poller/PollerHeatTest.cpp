#include <gtest/gtest.h>

#include <fstream>

#include "BackgroundFakes.hpp"
#include "platform/Log.hpp"
#include "rules/HeatLog.hpp"

namespace {

/// A rig whose machine runs hot from its start, with one app drawing `watts` in the heat samples.
struct HotRig : BackgroundRig {
  std::string app = "org.example.Editor";
  double watts = 12;
  HotRig() : BackgroundRig(true, false) {
    sources->heat = [this] {
      ProcessEnergy p;
      p.pid = 77;
      p.name = "Editor";
      p.bundleId = app;
      p.process = "editor";
      p.energyNanojoules = static_cast<std::uint64_t>((clock.now() - start) * watts * 1e9);
      return std::vector<ProcessEnergy>{p};
    };
    setHot(true);
    poller = make();
  }
  void setHot(bool hot) {
    auto reading = *battery->reading;
    reading.thermal = hot ? ThermalLevel::serious : ThermalLevel::nominal;
    battery->reading = reading;
  }
  /// Moves the time to `at` (the minute ticks run on the way) and ticks, then lets a
  /// diagnosis run its four passes 5 s apart.
  void tickAndLook(double at) {
    scheduler.advance(at - (clock.now() - start));
    finishJobs();
    poller->tick();
    finishJobs();
    for (int pass = 1; pass < 4 && poller->heatLooking(); ++pass) {
      scheduler.advance(Poller::heatPassGap);
      finishJobs();
    }
  }
  int hotAlerts() const {
    const auto& events = poller->state().events;
    return static_cast<int>(std::count_if(events.begin(), events.end(), [](const BatteryAlert& a) {
      return a.kind == BatteryAlert::Kind::runningHot;
    }));
  }
};

}  // namespace

TEST(PollerHeat, ALookStartsAfter180sOfHeatAndAgainOnly600sAfterThePreviousLook) {
  HotRig rig;
  struct Case {
    double at;
    int looks;  // heat samples / 4
  };
  const Case cases[] = {{60, 0}, {179, 0}, {180, 1}, {400, 1}, {779, 1}, {780, 2}};
  for (const auto& c : cases) {
    rig.tickAndLook(c.at);
    EXPECT_EQ(rig.sources->heatSamples, 4 * c.looks) << "at " << c.at;
    EXPECT_EQ(rig.sources->gpuSamples, 4 * c.looks) << "at " << c.at;
  }
  EXPECT_FALSE(rig.poller->heatLooking());
}

TEST(PollerHeat, ADiagnosisPublishesLogsAndAnnouncesACauseOncePerTwoHours) {
  HotRig rig;
  int moments = 0;
  rig.poller->onNotch = [&](NotchMoment moment) { moments += moment == NotchMoment::hot; };
  rig.tickAndLook(180);
  ASSERT_TRUE(rig.poller->state().heat);
  EXPECT_EQ(rig.poller->state().heat->appName(), "Editor");
  EXPECT_EQ(rig.hotAlerts(), 1);
  EXPECT_EQ(moments, 1);
  auto log = JSONFileStore<std::vector<HeatLog::Row>>(rig.file(Poller::heatLogFile)).load();
  ASSERT_TRUE(log);
  EXPECT_EQ(log->size(), 1u);

  rig.tickAndLook(780);  // the same cause: logged, not announced again
  EXPECT_EQ(rig.hotAlerts(), 1);
  EXPECT_EQ(JSONFileStore<std::vector<HeatLog::Row>>(rig.file(Poller::heatLogFile)).load()->size(), 2u);

  rig.app = "org.example.Game";  // another cause has its own announcement
  rig.tickAndLook(1380);
  EXPECT_EQ(rig.hotAlerts(), 2);
  EXPECT_EQ(moments, 2);
}

TEST(PollerHeat, CoolingDownDuringTheLookPublishesNothing) {
  HotRig rig;
  rig.scheduler.advance(180);  // the minute tick at 180 starts a look
  rig.finishJobs();
  rig.setHot(false);
  rig.scheduler.advance(2);
  rig.poller->tick();  // cools down between the passes
  for (int pass = 0; pass < 4; ++pass) {
    rig.scheduler.advance(Poller::heatPassGap);
    rig.finishJobs();
  }
  EXPECT_EQ(rig.sources->heatSamples, 4);
  EXPECT_FALSE(rig.poller->heatLooking());
  EXPECT_FALSE(rig.poller->state().heat);
  EXPECT_EQ(rig.hotAlerts(), 0);
  EXPECT_FALSE(rig.exists(Poller::heatLogFile));
}

TEST(PollerHeat, AFailedPassEndsTheLook) {
  HotRig rig;
  rig.sources->heat = []() -> std::vector<ProcessEnergy> { throw std::runtime_error("no /proc"); };
  rig.tickAndLook(180);
  EXPECT_FALSE(rig.poller->heatLooking());
  EXPECT_FALSE(rig.poller->state().heat);
  rig.sources->heat = [] { return std::vector<ProcessEnergy>{}; };
  rig.tickAndLook(780);  // the next look is not held back by the failed one
  EXPECT_EQ(rig.sources->gpuSamples, 4);
}

TEST(PollerHeat, AHeatLogThatCannotBeReadIsNeitherMovedAsideNorOverwritten) {
  HotRig rig;
  // A folder where the file should be: it exists but cannot be read as a file.
  std::filesystem::create_directory(rig.file(Poller::heatLogFile));
  std::ofstream(rig.file(Poller::heatLogFile) / "keep") << "x";
  rig.tickAndLook(180);
  EXPECT_TRUE(rig.poller->state().heat);  // the diagnosis itself goes on
  EXPECT_TRUE(std::filesystem::is_directory(rig.file(Poller::heatLogFile)));
  EXPECT_TRUE(std::filesystem::exists(rig.file(Poller::heatLogFile) / "keep"));
  for (const auto& entry : std::filesystem::directory_iterator(rig.root.path))
    EXPECT_EQ(entry.path().filename().string().find("unreadable"), std::string::npos) << entry.path();

  // An undecodable one is moved aside and the log starts over.
  HotRig other;
  std::ofstream(other.file(Poller::heatLogFile)) << "[{";
  other.tickAndLook(180);
  auto log = JSONFileStore<std::vector<HeatLog::Row>>(other.file(Poller::heatLogFile)).load();
  ASSERT_TRUE(log);
  EXPECT_EQ(log->size(), 1u);
}

TEST(PollerHeat, FixesApplyOnlyWhenOfferedAndNeverQuitTheAppInFront) {
  HotRig rig;
  rig.tickAndLook(180);
  ASSERT_TRUE(rig.poller->state().heat);
  const auto fixes = rig.poller->heatFixes();
  ASSERT_EQ(fixes, (std::vector<HeatFix>{HeatFix::quit("org.example.Editor", "Editor"), HeatFix::lowPower()}));
  // Without the power-profiles daemon the power saver is no fix on offer.
  rig.sources->lowPowerWorks = false;
  EXPECT_EQ(rig.poller->heatFixes(), (std::vector<HeatFix>{HeatFix::quit("org.example.Editor", "Editor")}));
  rig.sources->lowPowerWorks = true;

  // A fix that is not offered does nothing.
  rig.poller->applyHeatFix(HeatFix::quit("org.example.Other", "Other"));
  rig.poller->applyHeatFix(HeatFix::restartBrowser("org.example.Editor", "Editor"));
  rig.finishJobs();
  EXPECT_TRUE(rig.sources->terminated.empty());
  EXPECT_TRUE(rig.poller->state().heat);

  // The app came to the front since: it is not quit.
  Log::clearRecent();
  rig.sources->front = "org.example.Editor";
  rig.poller->applyHeatFix(fixes[0]);
  rig.finishJobs();
  EXPECT_TRUE(rig.sources->terminated.empty());
  EXPECT_TRUE(rig.poller->state().heat);

  rig.poller->applyHeatFix(fixes[1]);
  EXPECT_EQ(rig.sources->lowPowerSwitches, std::vector<bool>{true});
  EXPECT_TRUE(rig.poller->state().heat);  // Low Power Mode leaves the report

  rig.sources->front = "org.example.Mail";
  rig.poller->applyHeatFix(fixes[0]);
  rig.finishJobs();
  EXPECT_EQ(rig.sources->terminated, std::vector<std::string>{"org.example.Editor"});
  EXPECT_FALSE(rig.poller->state().heat);
}

TEST(PollerHeat, ABrowserRestartReopensItOnceItQuitOrGivesUpAfterTwentySeconds) {
  for (const bool quits : {true, false}) {
    HotRig rig;
    // A browser whose GPU process keeps restarting.
    const std::string browser = *HeatCheck::chromeStyle().begin();
    rig.sources->heat = [&rig, browser] {
      ProcessEnergy p;
      p.pid = 100 + static_cast<int>(rig.clock.now() - rig.start);  // a new GPU process each pass
      p.name = "Browser";
      p.bundleId = browser;
      p.process = "browser GPU Process";
      p.energyNanojoules = static_cast<std::uint64_t>((rig.clock.now() - rig.start) * 8e9);
      return std::vector<ProcessEnergy>{p};
    };
    rig.tickAndLook(180);
    const auto fixes = rig.poller->heatFixes();
    ASSERT_FALSE(fixes.empty());
    ASSERT_TRUE(fixes.front().is<HeatFix::RestartBrowser>()) << rig.poller->state().heat->cause.kind();
    rig.sources->running = {browser};
    rig.sources->locations[browser] = "/usr/share/applications/browser.desktop";
    rig.poller->applyHeatFix(fixes.front());
    EXPECT_FALSE(rig.poller->state().heat);
    rig.finishJobs();
    EXPECT_EQ(rig.sources->terminated, std::vector<std::string>{browser});
    for (int i = 0; i < 6; ++i) {  // still running for 3 s
      rig.scheduler.advance(Poller::relaunchCheck);
      rig.finishJobs();
    }
    if (quits) rig.sources->running.clear();
    for (int i = 0; i < 60; ++i) {
      rig.scheduler.advance(Poller::relaunchCheck);
      rig.finishJobs();
    }
    EXPECT_EQ(rig.sources->opened, quits ? std::vector<std::string>{"/usr/share/applications/browser.desktop"}
                                          : std::vector<std::string>{})
        << "quits " << quits;
  }
}

TEST(PollerHeat, TheSameCauseIsAnnouncedAgainOnly7200sAfterItsLastAnnouncement) {
  HotRig rig;
  // Looks every 600 s from 180 s, each report stamped at its last pass, 15 s later.
  struct Case {
    double look;
    int alerts;
  };
  const Case cases[] = {{180, 1}, {6780, 1}, {7380, 2}};  // reports 6600 s and 7200 s after the first
  std::size_t next = 0;
  for (double look = 180; look <= 7380; look += 600) {
    rig.tickAndLook(look);
    if (look == cases[next].look) {
      EXPECT_EQ(rig.hotAlerts(), cases[next].alerts) << "look at " << look;
      ++next;
    }
  }
  EXPECT_EQ(next, std::size(cases));
}
