/*
 * Checks when a keep-awake period ends: at its set time, or earlier when the battery runs low away
 * from power.
 */
#include <gtest/gtest.h>

#include "rules/KeepAwake.hpp"

namespace {

BatterySnapshot reading(bool plugged, int percent) {
  BatterySnapshot s;
  s.pluggedIn = plugged;
  s.percent = percent;
  return s;
}

TEST(KeepAwake, EndsAtItsTimeOrOnALowBattery) {
  const Date ten(36000);
  const auto hour = KeepAwake::starting(60, ten);
  // 60 minutes after 36000 is 39600, and that second itself already counts as over.
  EXPECT_EQ(hour.until, Date(39600));
  EXPECT_FALSE(hour.isOver(reading(true, 50), Date(39599)));
  EXPECT_TRUE(hour.isOver(reading(true, 50), Date(39600)));
  EXPECT_TRUE(hour.isOver(reading(false, 10), Date(36060)));  // low battery ends it before its time

  const auto open = KeepAwake::starting(std::nullopt, ten);
  EXPECT_EQ(open.until, std::nullopt);
  // Without an end time the battery alone decides. 5% while plugged in doesn't end it; on battery
  // 10% does and 11% doesn't.
  EXPECT_FALSE(open.isOver(reading(true, 5), Date(1e9)));
  EXPECT_TRUE(open.isOver(reading(false, 10), ten));
  EXPECT_FALSE(open.isOver(reading(false, 11), ten));
  EXPECT_EQ(KeepAwake::options[0], 60);
  EXPECT_EQ(KeepAwake::options[2], std::nullopt);
}

}  // namespace
