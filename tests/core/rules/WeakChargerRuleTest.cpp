#include <gtest/gtest.h>

#include "rules/WeakChargerRule.hpp"

namespace {

constexpr Date T(1'780'000'000);

// A reading holding at the limit on a 60 W charger that delivers all it can while the battery drains.
BatterySnapshot warned(const std::string& charger = "usb-c-60", std::optional<int> batteryMilliW = -2000) {
  BatterySnapshot s;
  s.pluggedIn = true;
  s.percent = 80;
  s.limit = LimitState::on(80);
  s.systemPowerInMilliW = 55000;
  s.systemLoadMilliW = 57000;
  s.batteryPowerMilliW = batteryMilliW;
  s.adapter = Adapter(60, "USB-C", false, std::nullopt, std::nullopt, charger);
  return s;
}

BatterySnapshot calm() {
  auto s = warned();
  s.batteryPowerMilliW = 0;
  return s;
}

BatterySnapshot noAdapter() {
  auto s = warned();
  s.adapter.reset();
  return s;
}

struct Reading {
  double at;  // seconds after T
  BatterySnapshot snapshot;
  bool alert;
};

WeakChargerRule run(const std::vector<Reading>& readings, WeakChargerRule rule = {}) {
  for (const auto& r : readings) {
    auto [next, alert] = WeakChargerRule::step(rule, r.snapshot, T + r.at);
    EXPECT_EQ(alert.has_value(), r.alert) << r.at;
    if (alert) {
      EXPECT_EQ(alert->kind, BatteryAlert::Kind::weakCharger);
      EXPECT_EQ(alert->at, T + r.at);
    }
    rule = next;
  }
  return rule;
}

TEST(WeakChargerRule, WarningMustHoldTwoMinutesWithoutABreak) {
  run({{0, warned(), false}, {60, warned(), false}, {120, warned(), true}});
  // A gap over 90 s restarts the run.
  auto rule = run({{0, warned(), false}, {100, warned(), false}, {190, warned(), false}, {219, warned(), false},
                   {220, warned(), true}});
  EXPECT_EQ(rule.since, T + 100);
  // A reading without the warning, or without an adapter, clears the run.
  rule = run({{0, warned(), false}, {60, calm(), false}, {90, warned(), false}, {150, noAdapter(), false},
              {180, warned(), false}, {240, warned(), false}, {300, warned(), true}});
  EXPECT_EQ(rule.since, T + 180);
  EXPECT_EQ(run({{0, warned(), false}, {60, calm(), false}}).since, std::nullopt);
}

TEST(WeakChargerRule, SixHoursPerCharger) {
  std::vector<Reading> readings{{0, warned(), false}, {60, warned(), false}, {120, warned(), true}};
  for (double t = 180; t < 120 + 21600; t += 60) readings.push_back({t, warned(), false});
  readings.push_back({120 + 21600, warned(), true});
  const auto rule = run(readings);
  EXPECT_EQ(rule.lastAlert.at("usb-c-60"), T + 120 + 21600);

  // Two chargers in turn: each has its own guard (the run itself does not look at the charger).
  run({{0, warned("a"), false}, {60, warned("a"), false}, {120, warned("a"), true},
       {180, warned("b"), true}, {240, warned("b"), false},
       {300, warned("a"), false}, {360, warned("b"), false}});
}

TEST(WeakChargerRule, AlertTexts) {
  WeakChargerRule rule{T - 120, T - 60, {}};
  auto [a, drains] = WeakChargerRule::step(rule, warned(), T);
  ASSERT_TRUE(drains);
  EXPECT_EQ(drains->title, "This charger can't keep up");
  EXPECT_EQ(drains->body, "55 W in, 57 W used. The battery drains while plugged in.");
  EXPECT_EQ(drains->technicalBody, std::nullopt);

  // Charging slowly on a small adapter.
  auto slow = warned("small", 3000);
  slow.charging = true;
  slow.percent = 40;
  slow.slowChargingReason = 4;
  slow.adapter = Adapter(20, "USB-C", false, std::nullopt, std::nullopt, std::string("small"));
  auto [b, slowAlert] = WeakChargerRule::step(rule, slow, T);
  ASSERT_TRUE(slowAlert);
  EXPECT_EQ(slowAlert->title, "This charger is slow");
  EXPECT_EQ(slowAlert->body, "Your 20 W charger is too small to charge quickly, so the battery fills slowly.");
}

}  // namespace
