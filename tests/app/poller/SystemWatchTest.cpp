#include <gtest/gtest.h>

#include "PollerFakes.hpp"
#include "poller/ThermalWatch.hpp"
#include "poller/WakeDetector.hpp"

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
