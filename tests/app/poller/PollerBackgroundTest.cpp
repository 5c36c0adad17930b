// The poller's work on workers past its own end.
#include <gtest/gtest.h>

#include "BackgroundFakes.hpp"

// When the program quits, work may still run on a worker: a device read listens for seconds, a
// heat look samples. It ends after the poller, its scheduler and its clock are gone, and hands
// nothing back to them (the fake scheduler ends the program on a post that reaches it then).
TEST(PollerBackground, WorkThatEndsAfterThePollerItsSchedulerAndItsClockHandsNothingBack) {
  auto rig = std::make_unique<BackgroundRig>(true, false);
  auto reading = *rig->battery->reading;
  reading.thermal = ThermalLevel::serious;
  rig->battery->reading = reading;
  rig->poller = rig->make();
  rig->scheduler.advance(Poller::tickInterval);
  rig->finishJobs();
  rig->clock.set(rig->start + 180);
  rig->poller->tick();  // hot for three minutes: a heat look starts
  rig->poller->lookForDevices();
  ASSERT_TRUE(rig->poller->heatLooking());
  ASSERT_TRUE(rig->poller->readingDevices());

  auto sources = rig->sources;
  auto running = rig->executor.takeAll();
  ASSERT_GE(running.size(), 2u);
  rig.reset();
  for (auto& work : running) work();
  EXPECT_EQ(sources->heatSamples, 1);
  EXPECT_EQ(sources->deviceReads, 1);
}
