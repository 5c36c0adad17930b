#include <gtest/gtest.h>

#include "rules/BatteryAlert.hpp"
#include "rules/DrainRule.hpp"

namespace {

constexpr Date T(1'780'000'000);
constexpr std::uint64_t J = 1'000'000'000;

BatterySnapshot battery(bool plugged = false) {
  BatterySnapshot s;
  s.pluggedIn = plugged;
  s.voltageMilliV = 11400;
  s.fullChargeCapacity = 5000;  // 57 Wh, 205 200 J; 2.5 % is 5130 J
  return s;
}

ProcessEnergy proc(std::string name, std::uint64_t nj, std::optional<std::string> bundleId = {}) {
  ProcessEnergy p;
  p.pid = 1;
  p.name = std::move(name);
  p.bundleId = std::move(bundleId);
  p.energyNanojoules = nj;
  return p;
}

/// Steps the rule every `every` seconds from T up to `until`; energy grows linearly to the given joules.
struct Window {
  DrainRule rule;
  std::optional<DrainRule::Hit> hit;
  void at(double t, std::vector<ProcessEnergy> samples, std::optional<std::string> front = {}, bool plugged = false) {
    auto [next, h] = DrainRule::step(rule, samples, front, battery(plugged), T + t);
    rule = std::move(next);
    hit = std::move(h);
  }
};

TEST(DrainRule, NamesAnAppThatUsedTwoAndAHalfPercentInTheBackground) {
  EXPECT_DOUBLE_EQ(DrainRule::batteryWattHours(battery()), 57);
  for (std::uint64_t joules : {5130ULL, 5129ULL}) {
    Window run;
    for (int t = 0; t <= 900; t += 60) {
      run.at(t, {proc("Slack", joules * J * static_cast<std::uint64_t>(t) / 900, "com.slack"),
                 proc("Slack Helper", 0, "com.slack")});
      if (t < 900) {
        EXPECT_FALSE(run.hit) << t;  // the window is not covered yet
      }
    }
    ASSERT_EQ(run.hit.has_value(), joules == 5130) << joules;
    if (run.hit) {
      EXPECT_EQ(run.hit->name, "Slack Helper");  // the last sample of the key names it
      EXPECT_DOUBLE_EQ(run.hit->joules, 5130);
      EXPECT_DOUBLE_EQ(run.hit->watts, 5.7);
      EXPECT_DOUBLE_EQ(run.hit->percent, 2.5);
      EXPECT_DOUBLE_EQ(run.hit->batteryWh, 57);
      // Not again within two hours.
      run.at(960, {proc("Slack", 10'000 * J, "com.slack")});
      EXPECT_FALSE(run.hit);
    }
  }
}

TEST(DrainRule, GapsFrontmostExclusionsAndPluggingIn) {
  const auto big = [](int t) { return static_cast<std::uint64_t>(t) * 20 * J; };  // 18 000 J over 900 s
  // A gap of 90 s keeps the window; 91 s starts it over.
  {
    Window run;
    for (int t = 0; t <= 900; t += 90) run.at(t, {proc("Zoom", big(t), "us.zoom")});
    EXPECT_TRUE(run.hit);
    Window broken;
    broken.at(0, {proc("Zoom", 0, "us.zoom")});
    for (int t = 91; t < 991; t += 60) {
      broken.at(t, {proc("Zoom", big(t), "us.zoom")});
      EXPECT_FALSE(broken.hit) << t;
    }
    broken.at(991, {proc("Zoom", big(991), "us.zoom")});
    EXPECT_TRUE(broken.hit);
  }
  // An app in front at any tick, the system row, this program and a key first seen late are never named.
  {
    Window run;
    for (int t = 0; t <= 900; t += 60) {
      std::vector<ProcessEnergy> s{proc("Zoom", big(t), "us.zoom"), proc("Linux itself", big(t) * 2),
                                   proc("Me", big(t) * 3, "com.quorvane.tidecap")};
      if (t > 0) s.push_back(proc("late", big(t) * 4));
      run.at(t, s, t == 300 ? std::optional<std::string>("us.zoom") : std::nullopt);
    }
    EXPECT_FALSE(run.hit);
  }
  // Plugging in clears the ticks; the window starts again after unplugging.
  {
    Window run;
    for (int t = 0; t < 900; t += 60) run.at(t, {proc("Zoom", big(t), "us.zoom")});
    run.at(900, {proc("Zoom", big(900), "us.zoom")}, {}, true);
    EXPECT_TRUE(run.rule.ticks.empty());
    EXPECT_FALSE(run.hit);
  }
}

TEST(DrainRule, OneAppPerStepTheBiggestFirst) {
  Window run;
  for (int t = 0; t <= 900; t += 60)
    run.at(t, {proc("Zoom", static_cast<std::uint64_t>(t) * 10 * J, "us.zoom"),
               proc("Slack", static_cast<std::uint64_t>(t) * 20 * J, "com.slack")});
  ASSERT_TRUE(run.hit);
  EXPECT_EQ(run.hit->name, "Slack");
  run.at(960, {proc("Zoom", 960ULL * 10 * J, "us.zoom"), proc("Slack", 960ULL * 20 * J, "com.slack")});
  ASSERT_TRUE(run.hit);
  EXPECT_EQ(run.hit->name, "Zoom");
  const Json j = run.rule;
  EXPECT_EQ(j.get<DrainRule>(), run.rule);
  EXPECT_TRUE(j.contains("ticks") && j.contains("lastAlert"));
}

TEST(DrainRule, AlertCarriesBothLevels) {
  const DrainRule::Hit hit{"Slack", 5130, 5.7, 2.5, 57};
  const auto alert = BatteryAlert::backgroundDrain(hit, T);
  EXPECT_EQ(alert.kind, BatteryAlert::Kind::backgroundDrain);
  EXPECT_EQ(alert.at, T);
  EXPECT_EQ(alert.title, "Slack is using a lot of battery in the background");
  EXPECT_TRUE(alert.technicalBody);
  EXPECT_NE(alert.body, *alert.technicalBody);
}

}  // namespace
