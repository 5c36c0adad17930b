// A live tick that brings nothing new costs nothing: no paint, no running timer.
#include <gtest/gtest.h>

#include "app/dashboard/DashboardRig.hpp"
#include "support/PaintCounter.hpp"


TEST(NowPaint, AnUnpluggedPageWithReduceMotionIsQuietWhenNothingChanges) {
  DashboardRig rig(true);
  auto data = fixtures::yearOf(fixtures::batteryReading(54, 8));
  rig.source.current = data;
  rig.open();
  rig.size(760, 900);
  for (int i = 0; i < 5; ++i) settle();
  ASSERT_NE(rig.now(), nullptr);
  ASSERT_TRUE(rig.now()->flow()->batteryDashes()->isVisible());

  PaintCounter counter(&rig.host());
  // Live ticks: the clock steps, the reading is the same.
  for (int tick = 1; tick <= 3; ++tick) {
    data.snapshot.at = Date(fixtures::kNow + 2.0 * tick);
    data.now = data.snapshot.at;
    rig.seconds += 2;
    rig.source.publish(data);
    settle();
  }
  EXPECT_EQ(counter.paints, 0);
  EXPECT_TRUE(runningTimers(&rig.host()).empty());
  EXPECT_TRUE(runningTimers(rig.window.get()).empty());

  // A new figure does repaint.
  data.snapshot.percent = 53;
  rig.source.publish(data);
  settle();
  EXPECT_GT(counter.paints, 0);
}
