#include <gtest/gtest.h>

#include "rules/HeatRule.hpp"

namespace {

using L = ThermalLevel;
constexpr Date T(1'780'000'000);

TEST(HeatRule, AlertsWhenTheLevelClimbsWhilePluggedIn) {
  // Each reading: previous and current level, plugged in, seconds after T; the caller
  // remembers the last alert as the rule's contract says.
  struct Reading {
    L previous, current;
    bool plugged;
    double at;
    bool alert;
  };
  const Reading readings[] = {
      {L::nominal, L::fair, true, 0, false},
      {L::fair, L::serious, false, 30, false},  // on battery
      {L::fair, L::serious, true, 60, true},
      {L::serious, L::serious, true, 120, false},  // did not rise
      {L::serious, L::fair, true, 1800, false},
      {L::fair, L::serious, true, 3660, false},   // within two hours at the same level
      {L::serious, L::critical, true, 3720, true},  // higher level
      {L::critical, L::fair, true, 4000, false},
      {L::fair, L::serious, true, 3720 + 7199, false},
      {L::fair, L::serious, true, 3720 + 7200, true},
  };
  std::optional<HeatRule::Last> last;
  for (const auto& r : readings) {
    auto alert = HeatRule::step(r.previous, r.current, r.plugged, last, T + r.at);
    ASSERT_EQ(alert.has_value(), r.alert) << r.at;
    if (alert) {
      EXPECT_EQ(*alert, (BatteryAlert{BatteryAlert::Kind::hot, T + r.at, "Running hot while charging",
                                      "Heat ages a battery. Give your computer some air or pause the heavy work.",
                                      std::nullopt}));
      last = HeatRule::Last{T + r.at, r.current};
    }
  }
  EXPECT_TRUE(HeatRule::step(L::nominal, L::critical, true, std::nullopt, T));
  EXPECT_FALSE(HeatRule::step(L::nominal, L::fair, true, std::nullopt, T));
}

}  // namespace
