#include <gtest/gtest.h>

#include "PollerFakes.hpp"
#include "platform/Log.hpp"

namespace {

std::string sessionJSON(Date startedAt) {
  Json j = FullChargeSession::make(startedAt, std::nullopt, FullChargeSession::Origin::user(), true, false, 80);
  return j.dump();
}

}  // namespace

TEST(PollerConstruction, FreshRootTicksOnceAndEveryMinute) {
  PollerRig rig;
  auto poller = rig.make();
  const auto& state = poller->state();
  ASSERT_TRUE(state.snapshot);
  EXPECT_EQ(state.snapshot->at, rig.clock.now());
  EXPECT_TRUE(state.events.empty());
  EXPECT_FALSE(state.session);
  EXPECT_EQ(state.calibration, CalibrationDetector::fresh(std::nullopt));
  EXPECT_FALSE(rig.settings.value(Poller::devicesAskedKey));
  // Only the first tick's own steps write: the high-charge ledger and the first health sample.
  EXPECT_TRUE(rig.exists(Poller::ledgerFile));
  EXPECT_FALSE(rig.exists(Poller::eventsFile));
  EXPECT_FALSE(rig.exists(Poller::sessionFile));
  EXPECT_FALSE(rig.exists(Poller::milestoneFile));

  rig.scheduler.advance(59);
  EXPECT_EQ(rig.battery->reads, 1);
  rig.scheduler.advance(1);
  EXPECT_EQ(rig.battery->reads, 2);
  EXPECT_EQ(poller->state().snapshot->at, rig.clock.now());
}

TEST(PollerConstruction, NoBatteryTicksNothingAndTimersGoOn) {
  PollerRig rig;
  rig.battery->reading.reset();
  auto poller = rig.make();
  EXPECT_FALSE(poller->state().snapshot);
  EXPECT_FALSE(rig.exists(Poller::ledgerFile));
  rig.battery->reading = pluggedReading();
  rig.scheduler.advance(60);
  EXPECT_TRUE(poller->state().snapshot);
}

TEST(PollerConstruction, TimeLeftPacesMigrateOnce) {
  struct Case {
    std::optional<double> pace, acPace;
    bool flag;
    std::optional<double> wantPace, wantAC;
    bool writes;
  };
  const Case cases[] = {
      {3.2, std::nullopt, false, std::nullopt, 3.2, true},
      {3.2, 4.0, false, std::nullopt, 3.2, true},
      {std::nullopt, 4.0, false, std::nullopt, 4.0, true},
      {3.2, 4.0, true, 3.2, 4.0, false},
  };
  for (const auto& c : cases) {
    PollerRig rig;
    rig.battery->reading.reset();  // no tick, so only the migration writes
    if (c.pace) rig.settings.values["timeLeft.pace"] = *c.pace;
    if (c.acPace) rig.settings.values["timeLeft.acPace"] = *c.acPace;
    if (c.flag) rig.settings.values["timeLeft.migrated114"] = true;
    rig.settings.writes = 0;
    auto poller = rig.make();
    EXPECT_EQ(rig.settings.real("timeLeft.pace"), c.wantPace);
    EXPECT_EQ(rig.settings.real("timeLeft.acPace"), c.wantAC);
    EXPECT_EQ(rig.settings.boolean("timeLeft.migrated114"), true);
    EXPECT_EQ(rig.settings.writes > 0, c.writes);
    // The next launch writes nothing.
    rig.settings.writes = 0;
    poller = rig.make();
    EXPECT_EQ(rig.settings.writes, 0);
  }
}

TEST(PollerConstruction, ChargersWithoutKeyAreDroppedAndRewritten) {
  PollerRig rig;
  rig.battery->reading.reset();
  const std::string kept =
      R"({"firstSeen":"2026-01-01T00:00:00Z","key":"ab12cd34","lastSeen":"2026-01-02T00:00:00Z","watts":96})";
  const std::string blank =
      R"({"firstSeen":"2026-01-01T00:00:00Z","key":"","lastSeen":"2026-01-02T00:00:00Z","watts":30})";
  rig.root.write(Poller::chargersFile, "[" + kept + "," + blank + "]");
  auto poller = rig.make();
  ASSERT_EQ(poller->state().chargers.size(), 1u);
  EXPECT_EQ(poller->state().chargers[0].key, "ab12cd34");
  EXPECT_EQ(TempDir::read(rig.file(Poller::chargersFile)), "[" + kept + "]");

  // A clean file is left as it is, byte for byte.
  const std::string spaced = "[ " + kept + " ]";
  rig.root.write(Poller::chargersFile, spaced);
  poller = rig.make();
  EXPECT_EQ(TempDir::read(rig.file(Poller::chargersFile)), spaced);
}

TEST(PollerConstruction, StaleSessionDroppedWhenTheLimitIsUnavailable) {
  PollerRig rig;
  rig.limit.unavailableReason = "no charge threshold on this battery";
  rig.limit.current = LimitState::off(std::nullopt);
  rig.root.write(Poller::sessionFile, sessionJSON(rig.clock.now() - 3600));
  Log::clearRecent();
  auto poller = rig.make();
  EXPECT_FALSE(poller->state().session);
  EXPECT_FALSE(rig.exists(Poller::sessionFile));
  EXPECT_TRUE(logged("full charge dropped: the limit switch is unavailable"));
  // The first tick turned the dropped session into its alert, after the launch's own one.
  EXPECT_FALSE(poller->droppedSessionAtLaunch());
  EXPECT_EQ(kindsOf(poller->state().events),
            (std::vector{BatteryAlert::Kind::limitRestoreFailed, BatteryAlert::Kind::limitUnavailable}));
  EXPECT_EQ(poller->state().events[1].body, "no charge threshold on this battery");
  // Readings come from the read-only fallback while control is unavailable.
  EXPECT_GT(rig.limit.pmsetReads, 0);
  EXPECT_EQ(rig.limit.stateReads, 0);
}

TEST(PollerConstruction, StoredSessionGoesOnWhileControlWorks) {
  PollerRig rig;
  rig.limit.current = LimitState::off(80);
  rig.root.write(Poller::sessionFile, sessionJSON(rig.clock.now() - 600));
  auto poller = rig.make();
  ASSERT_TRUE(poller->state().session);
  EXPECT_TRUE(rig.exists(Poller::sessionFile));
  EXPECT_TRUE(poller->state().events.empty());
}

TEST(PollerConstruction, UnreadableSessionIsKeptAndCountsAsDropped) {
  // A folder in place of the file: it exists, but cannot be read as one.
  for (bool limitOn : {false, true}) {
    PollerRig rig;
    rig.limit.current = limitOn ? LimitState::on(80) : LimitState::off(80);
    std::filesystem::create_directories(rig.file(Poller::sessionFile));
    auto poller = rig.make();
    EXPECT_FALSE(poller->state().session);
    EXPECT_TRUE(std::filesystem::is_directory(rig.file(Poller::sessionFile)));
    EXPECT_FALSE(poller->droppedSessionAtLaunch());
    if (limitOn) EXPECT_TRUE(poller->state().events.empty());
    else EXPECT_EQ(kindsOf(poller->state().events), std::vector{BatteryAlert::Kind::limitRestoreFailed});
  }
}

TEST(PollerConstruction, UndecodableEventsMovedAsideAndWrittenAfresh) {
  PollerRig rig;
  rig.root.write(Poller::eventsFile, "{not json");
  auto poller = rig.make();
  EXPECT_TRUE(poller->state().events.empty());
  EXPECT_FALSE(rig.exists(Poller::eventsFile));
  bool movedAside = false;
  for (const auto& entry : std::filesystem::directory_iterator(rig.root.path))
    movedAside |= entry.path().filename().string().starts_with("events.unreadable-");
  EXPECT_TRUE(movedAside);

  rig.limit.failSwitch = "busy";
  poller->setLimit(false);
  EXPECT_TRUE(rig.exists(Poller::eventsFile));
}

TEST(PollerConstruction, UnreadableLedgerIsNeverSavedOver) {
  PollerRig rig;
  std::filesystem::create_directories(rig.file(Poller::ledgerFile) / "keep");
  Log::clearRecent();
  auto poller = rig.make();
  EXPECT_TRUE(std::filesystem::exists(rig.file(Poller::ledgerFile) / "keep"));
  bool refused = false;
  for (const auto& entry : Log::recent())
    refused |= entry.category == "poller" && entry.message.starts_with("save highcharge.json failed: ");
  EXPECT_TRUE(refused);
}

TEST(PollerConstruction, GonePollerLeavesNoLiveCallbacks) {
  PollerRig rig;
  auto poller = rig.make();
  poller->showError("oops");
  poller->setLive(Poller::LiveViewer::panel, true);
  auto onAction = rig.notifier.onAction;
  poller.reset();
  EXPECT_EQ(rig.scheduler.timerCount(), 0u);
  const int reads = rig.battery->reads;
  onAction(AlertNotifier::Action::turnBackOn, BatteryAlert::Kind::limitTurnedOff, "x", std::nullopt);
  rig.scheduler.advance(120);
  EXPECT_EQ(rig.battery->reads, reads);
  EXPECT_EQ(rig.limit.switches, 0);
}

TEST(PollerConstruction, KnownDevicesMarkTheDeviceQuestionAsked) {
  for (bool known : {true, false}) {
    PollerRig rig;
    const std::string device =
        R"({"charging":false,"id":"p1","model":"Phone","name":"Kim's phone","percent":64,"seenAt":"2026-12-01T10:00:00Z"})";
    rig.root.write(Poller::devicesFile, known ? "[" + device + "]" : "[]");
    auto poller = rig.make();
    EXPECT_EQ(poller->state().devices.size(), known ? 1u : 0u);
    EXPECT_EQ(rig.settings.boolean(Poller::devicesAskedKey), known ? std::optional(true) : std::nullopt);
  }
}
