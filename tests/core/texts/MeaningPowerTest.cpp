/*
 * Checks the short power messages: plugging and unplugging, low battery, loss during sleep,
 * keeping awake, and the limit's return after a full charge. Each test builds a small value by
 * hand and compares the finished text, with attention to how durations are rounded and what is
 * said when a figure is missing. Times are fixed numbers of seconds, so no result depends on the
 * real clock.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "texts/MeaningPower.hpp"

namespace {

BatterySnapshot reading(int percent, bool pluggedIn, std::optional<int> minutesToEmpty) {
  BatterySnapshot s;
  s.percent = percent;
  s.pluggedIn = pluggedIn;
  s.minutesToEmpty = minutesToEmpty;
  return s;
}

// The start is arbitrary but fixed, and the length comes in minutes and is stored in seconds: 480
// becomes an end 28,800 seconds later, read back as "8 h".
SleepDrain::Stretch sleep(int from, int to, double minutes, std::optional<int> wakes) {
  return {Date(1'773'100'800), Date(1'773'100'800 + minutes * 60), from, to, wakes};
}

TEST(MeaningPower, PowerSourceAndLowBattery) {
  auto unplugged = Meaning::powerSource(reading(64, false, 135));
  EXPECT_EQ(unplugged.title, "Unplugged at 64%");
  EXPECT_EQ(unplugged.detail, "About 2:15 left on battery.");
  EXPECT_EQ(Meaning::powerSource(reading(64, false, std::nullopt)).detail, "");
  // The estimate of 135 minutes is still in this reading, but once plugged in it must not be
  // shown.
  auto plugged = Meaning::powerSource(reading(64, true, 135));
  EXPECT_EQ(plugged.title, "Plugged in at 64%");
  EXPECT_EQ(plugged.detail, "");

  auto low = Meaning::lowBattery(reading(9, false, std::nullopt));
  EXPECT_EQ(low.title, "Battery at 9%");
  EXPECT_EQ(low.detail, "Time to plug in.");
  EXPECT_EQ(Meaning::lowBattery(reading(20, false, 25)).detail, "About 25 min left. Time to plug in.");
}

TEST(MeaningPower, SleepLinesWithAndWithoutLossAndWakes) {
  struct Case {
    SleepDrain::Stretch stretch;
    const char* title;
    const char* drainDetail;
    const char* line;
  };
  // A battery that gained charge, 80 to 82, counts as no loss and not as a negative one. Part
  // minutes are cut off, so 59.9 gives 59. An unknown number of wakes and a count of zero both
  // leave the wake sentence out.
  const Case cases[] = {
      {sleep(80, 71, 480, std::nullopt), "Lost 9% while asleep", "Over 8 h.", "Lost 9% over 8 h."},
      {sleep(80, 80, 90, 0), "Lost 0% while asleep", "Over 1 h 30 min.", "Lost nothing over 1 h 30 min."},
      {sleep(80, 82, 59.9, 1), "Lost 0% while asleep", "Over 59 min. Woke itself once.",
       "Lost nothing over 59 min. Woke itself once."},
      {sleep(90, 70, 600, 3), "Lost 20% while asleep", "Over 10 h. Woke itself 3 times.",
       "Lost 20% over 10 h. Woke itself 3 times."},
  };
  for (const auto& c : cases) {
    const auto line = Meaning::sleepDrain(c.stretch);
    EXPECT_EQ(line.title, c.title);
    EXPECT_EQ(line.detail, c.drainDetail);
    EXPECT_EQ(Meaning::sleepLine(c.stretch), c.line);
  }
}

TEST(MeaningPower, KeepAwakeState) {
  const Date now(1'773'100'800);
  EXPECT_EQ(Meaning::keepAwake(std::nullopt, now), "Off");
  EXPECT_EQ(Meaning::keepAwake(KeepAwake{}, now), "On until you turn it off");
  // Here the remaining time is rounded up, so 61 seconds is 2 minutes and 60 is 1, and an end
  // already past shows 0.
  EXPECT_EQ(Meaning::keepAwake(KeepAwake{now + 61}, now), "On for 2 min more");
  EXPECT_EQ(Meaning::keepAwake(KeepAwake{now + 60}, now), "On for 1 min more");
  EXPECT_EQ(Meaning::keepAwake(KeepAwake{now + 7200}, now), "On for 2 h more");
  EXPECT_EQ(Meaning::keepAwake(KeepAwake{now - 300}, now), "On for 0 min more");
  // An end read back from a file may be broken or absurdly far off.
  EXPECT_EQ(Meaning::keepAwake(KeepAwake{Date(std::nan(""))}, now), "On for 0 min more");
  EXPECT_EQ(Meaning::keepAwake(KeepAwake{Date(-1e300)}, now), "On for 0 min more");
  const std::string farOff = Meaning::keepAwake(KeepAwake{Date(1e300)}, now);
  // The time left is capped at the largest 32-bit integer: 35,791,394 hours and 7 minutes. The
  // start and the end of the text are checked apart, so the digits may be grouped or not.
  EXPECT_EQ(farOff.rfind("On for 35", 0), 0u) << farOff;  // 2147483647 minutes
  EXPECT_NE(farOff.find("394 h 7 min more"), std::string::npos) << farOff;

  EXPECT_EQ(Meaning::keepAwakeOption(std::nullopt), "Until I turn it off");
  EXPECT_EQ(Meaning::keepAwakeOption(60), "For 1 h");
  EXPECT_EQ(Meaning::lowPowerDetail(true), "On. The computer runs cooler and the battery lasts longer.");
  EXPECT_EQ(Meaning::lowPowerDetail(false), "Off. It sets the system's power profile, for everyone on this computer.");
  EXPECT_EQ(Meaning::keepAwakeFooter(),
            "Stops the computer from sleeping on its own. The screen can still turn off, closing the lid still puts "
            "it to sleep, and it lets go at 10% on battery.");
}

TEST(MeaningPower, LimitBackOnAfterAFullCharge) {
  EXPECT_EQ(Meaning::fullChargeRestored(80), (Meaning::Line{"Limit back on", "Your battery will rest at 80% again."}));
}

}  // namespace
