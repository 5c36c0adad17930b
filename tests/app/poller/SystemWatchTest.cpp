#include <gtest/gtest.h>

#include <linux/thermal.h>
#include <sys/socket.h>
#include <unistd.h>

#include "PollerFakes.hpp"
#include "poller/ThermalWatch.hpp"
#include "poller/WakeDetector.hpp"
#include "support/NetlinkMessages.hpp"

TEST(ThermalWatch, ANewLevelRunsTheReactionOnce) {
  ManualClock clock;
  FakeScheduler scheduler(clock);
  ThermalLevel level = ThermalLevel::serious;  // already hot at start: no reaction for that
  int changes = 0;
  {
    ThermalWatch watch(scheduler, [&] { return level; }, [&] { ++changes; });
    scheduler.advance(30);
    EXPECT_EQ(changes, 0);
    level = ThermalLevel::critical;
    scheduler.advance(9);
    EXPECT_EQ(changes, 0);  // not read yet
    scheduler.advance(1);
    EXPECT_EQ(changes, 1);
    scheduler.advance(30);
    EXPECT_EQ(changes, 1);
  }
  EXPECT_EQ(scheduler.timerCount(), 0u);
}

TEST(ThermalWatch, KernelEventsTakeThePlaceOfThePoll) {
  ManualClock clock;
  FakeScheduler scheduler(clock);
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, pair), 0);
  constexpr std::uint16_t family = 0x1a;
  auto send = [&](std::uint8_t kind) {
    const std::string message = netlink_messages::genericMessage(family, kind);
    ::send(pair[1], message.data(), message.size(), 0);
  };
  ThermalLevel level = ThermalLevel::nominal;
  int reads = 0;
  int changes = 0;
  ThermalWatch watch(
      scheduler, [&] {
        ++reads;
        return level;
      }, [&] { ++changes; },
      std::make_unique<ThermalEvents>(pair[0], family));
  EXPECT_EQ(watch.eventsFd(), pair[0]);
  EXPECT_EQ(scheduler.timerCount(), 0u);
  level = ThermalLevel::serious;
  scheduler.advance(60);
  EXPECT_EQ(reads, 1);  // the baseline only: nothing polls
  // A cooling device's step says nothing of the zones' trip points.
  send(THERMAL_GENL_EVENT_CDEV_STATE_UPDATE);
  watch.eventsArrived();
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(changes, 0);
  // A trip crossed: read once for all that waited, and the new level reported.
  send(THERMAL_GENL_EVENT_TZ_TRIP_UP);
  send(THERMAL_GENL_EVENT_TZ_TRIP_CHANGE);
  watch.eventsArrived();
  EXPECT_EQ(reads, 2);
  EXPECT_EQ(changes, 1);
  // An event that leaves the level as it was reports nothing.
  send(THERMAL_GENL_EVENT_TZ_TRIP_DOWN);
  watch.eventsArrived();
  EXPECT_EQ(reads, 3);
  EXPECT_EQ(changes, 1);
  ::close(pair[1]);
}

TEST(ThermalWatch, EventsThatCannotBeHeardLeaveThePoll) {
  ManualClock clock;
  FakeScheduler scheduler(clock);
  ThermalLevel level = ThermalLevel::nominal;
  int changes = 0;
  ThermalWatch watch(
      scheduler, [&] { return level; }, [&] { ++changes; }, std::make_unique<ThermalEvents>(-1, 0x1a));
  EXPECT_EQ(watch.eventsFd(), -1);
  level = ThermalLevel::fair;
  scheduler.advance(ThermalWatch::interval);
  EXPECT_EQ(changes, 1);
}

TEST(WakeDetector, GrownSuspendTimeIsAWake) {
  ManualClock clock;
  FakeScheduler scheduler(clock);
  std::optional<double> suspended = 100.0;
  int wakes = 0;
  WakeDetector detector(scheduler, [&] { return suspended; }, [&] { ++wakes; });
  *suspended += 1.5;  // clock drift, not a sleep
  scheduler.advance(10);
  EXPECT_EQ(wakes, 0);
  *suspended += 3600;
  scheduler.advance(10);
  EXPECT_EQ(wakes, 1);
  suspended.reset();  // unreadable for a while: no guess
  scheduler.advance(10);
  suspended = 3701.5 + 5;  // the sleep while unreadable still counts once readable
  scheduler.advance(10);
  EXPECT_EQ(wakes, 2);
  EXPECT_TRUE(WakeDetector::systemSuspendedSeconds().has_value());
}
