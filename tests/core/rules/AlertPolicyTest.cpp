#include <gtest/gtest.h>

#include <set>

#include "rules/AlertPolicy.hpp"

namespace {

using Kind = BatteryAlert::Kind;
constexpr Date T(1'780'000'000);

BatteryAlert alert(Kind kind, const char* title) { return {kind, T, title, "body", std::nullopt}; }

// One call of the policy and the title it should release ("" for nothing).
struct Call {
  double at;  // seconds after T
  std::vector<BatteryAlert> alerts;
  const char* released;
  std::optional<double> wokeAt = std::nullopt;  // seconds after T
};

void run(const std::vector<Call>& calls, const std::set<Kind>& off = {}) {
  AlertPolicy policy;
  auto enabled = [&](Kind k) { return !off.count(k); };
  for (size_t i = 0; i < calls.size(); ++i) {
    const auto& c = calls[i];
    std::optional<Date> woke;
    if (c.wokeAt) woke = T + *c.wokeAt;
    auto out = policy.filter(c.alerts, T + c.at, woke, enabled);
    ASSERT_LE(out.size(), 1u);
    EXPECT_EQ(out.empty() ? std::string() : out[0].title, c.released) << "call " << i << " at +" << c.at;
  }
}

TEST(AlertPolicy, OneAtATimeSpacedAMinuteApart) {
  run({
      {0, {alert(Kind::lowBattery, "low"), alert(Kind::weakCharger, "weak")}, "low"},
      {59.9, {}, ""},
      {60, {}, "weak"},
      {120, {}, ""},
  });
}

TEST(AlertPolicy, AQueuedKindKeepsItsPlaceAndTakesTheNewestContent) {
  run({
      {0, {alert(Kind::hot, "hot 1"), alert(Kind::hot, "hot 2")}, "hot 2"},
      {60, {}, ""},
      {61, {alert(Kind::lowBattery, "low"), alert(Kind::weakCharger, "weak 1")}, "low"},
      {90, {alert(Kind::powerSource, "power"), alert(Kind::weakCharger, "weak 2")}, ""},
      {121, {}, "weak 2"},
      {181, {}, "power"},
  });
}

TEST(AlertPolicy, LimitNotHoldingAtMostTwiceADay) {
  run({
      {0, {alert(Kind::limitNotHolding, "first")}, "first"},
      {3 * 3600, {alert(Kind::limitNotHolding, "dropped")}, ""},
      {3 * 3600 + 60, {}, ""},
      {12 * 3600, {alert(Kind::limitNotHolding, "again")}, "again"},
  });
  // Other kinds have no cooldown: queued a second later, released after the spacing.
  run({
      {0, {alert(Kind::hot, "hot 1")}, "hot 1"},
      {1, {alert(Kind::hot, "hot 2")}, ""},
      {60, {}, "hot 2"},
  });
}

TEST(AlertPolicy, NothingRightAfterAWake) {
  run({
      {30, {alert(Kind::hot, "hot")}, "", 0.0},
      {119, {}, "", 0.0},
      {120, {}, "hot", 0.0},
  });
}

TEST(AlertPolicy, HistoryOnlyAndSwitchedOffKindsAreNeverQueued) {
  run(
      {
          {0, {alert(Kind::limitTurnedOn, "on"), alert(Kind::limitUnavailable, "unavailable"),
               alert(Kind::insight, "tip"), alert(Kind::sleepDrain, "sleep")},
           ""},
          {60, {}, ""},
      },
      {Kind::sleepDrain});

  // A kind switched off after its alert was queued is still released.
  AlertPolicy policy;
  bool hotOn = true;
  auto enabled = [&](Kind k) { return k != Kind::hot || hotOn; };
  EXPECT_EQ(policy.filter({alert(Kind::lowBattery, "low"), alert(Kind::hot, "hot")}, T, std::nullopt, enabled).size(), 1u);
  hotOn = false;
  auto out = policy.filter({}, T + 60, std::nullopt, enabled);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].title, "hot");
}

TEST(AlertPolicy, ClockSetBack) {
  run({
      {0, {alert(Kind::hot, "hot")}, "hot"},
      // Before the last release of `hot`: dropped; and every release waits for 60 s past it.
      {-100, {alert(Kind::hot, "early hot"), alert(Kind::lowBattery, "low")}, ""},
      {59, {}, ""},
      {60, {}, "low"},
      {120, {}, ""},
  });
  // A wake that lies in the future blocks until 120 s past it.
  run({
      {0, {alert(Kind::hot, "hot")}, "", 100.0},
      {219, {}, "", 100.0},
      {220, {}, "hot", 100.0},
  });
}

}  // namespace
