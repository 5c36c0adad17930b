/*
 * Covers two rules about the charge limit. LimitWatchdog::step follows successive readings and
 * warns when charging continues past the limit; its verdict carries the start of an overshoot from
 * one call to the next, so run feeds each result back in. LimitChangeRule::step compares two limit
 * states and needs no history beyond the time of our own last change. The last test fixes how a
 * verdict is stored as JSON.
 */
#include <gtest/gtest.h>

#include <limits>

#include "rules/LimitChangeRule.hpp"
#include "rules/LimitWatchdog.hpp"

namespace {

using V = LimitWatchdog::Verdict;
constexpr Date T(1'780'000'000);

// The limit defaults to 80%, so overshoot begins at 83% unless a row says otherwise.
BatterySnapshot reading(bool plugged, bool charging, int percent, LimitState limit = LimitState::on(80)) {
  BatterySnapshot s;
  s.pluggedIn = plugged;
  s.charging = charging;
  s.percent = percent;
  s.limit = std::move(limit);
  return s;
}

struct Tick {
  double at;  // seconds after T
  BatterySnapshot snapshot;
  bool ours;
  V expected;
  bool alert = false;
};

// Starts from a fresh watchdog and plays the ticks in order. The expected alert text names 80%, so
// a row that expects an alert has to use the default limit.
void run(const std::vector<Tick>& ticks) {
  LimitWatchdog w;
  for (size_t i = 0; i < ticks.size(); ++i) {
    const auto& t = ticks[i];
    auto [next, alerts] = LimitWatchdog::step(w, t.snapshot, t.ours, T + t.at);
    EXPECT_EQ(next.state, t.expected) << "tick " << i;
    // Must stop the test on a wrong count, since alerts[0] is read right after.
    ASSERT_EQ(alerts.size(), t.alert ? 1u : 0u) << "tick " << i;
    if (t.alert) {
      EXPECT_EQ(alerts[0].kind, BatteryAlert::Kind::limitNotHolding);
      EXPECT_EQ(alerts[0].at, T + t.at);
      EXPECT_EQ(alerts[0].body, "The battery is at " + std::to_string(t.snapshot.percent) +
                                    "% and still charging past your 80% limit.");
      EXPECT_EQ(alerts[0].technicalBody, std::nullopt);
    }
    w = next;
  }
}

TEST(LimitWatchdog, OneAlertPerContinuousOvershoot) {
  // The overshoot starts at 60 s with 83%, and the start time stays fixed while the percent
  // climbs. At 659 s it has lasted 599 s and is still a suspicion; at 660 s the ten minutes are
  // full and the alert goes out once. Later ticks keep the verdict without repeating it.
  run({
      {0, reading(true, true, 82), false, V::charging()},
      {60, reading(true, true, 83), false, V::overshootSuspected(T + 60)},
      {600, reading(true, true, 84), false, V::overshootSuspected(T + 60)},
      {659, reading(true, true, 84), false, V::overshootSuspected(T + 60)},
      {660, reading(true, true, 85), false, V::notHolding(T + 60), true},
      {720, reading(true, true, 86), false, V::notHolding(T + 60)},
      {3600, reading(true, true, 90), false, V::notHolding(T + 60)},
      // The charge drops below limit + 3: the wait starts again from the next overshoot.
      {3660, reading(true, true, 82), false, V::charging()},
      {3720, reading(true, true, 83), false, V::overshootSuspected(T + 3720)},
      {4320, reading(true, true, 83), false, V::notHolding(T + 3720), true},
  });
}

// Limits and percents at the ends of the integer range: no overflow in "limit + 3".
TEST(LimitWatchdog, ExtremeLimits) {
  constexpr int kMin = std::numeric_limits<int>::min();
  constexpr int kMax = std::numeric_limits<int>::max();
  struct Case {
    int percent, limit;
    bool overshoot;
  };
  // With a limit of kMax, adding 3 in an int would overflow, while kMax - 3 still just reaches
  // kMax and counts. Rewriting the test as percent - limit doesn't help in an int: kMax minus kMin
  // overflows too.
  const Case cases[] = {{kMax, kMax, false}, {kMax, kMax - 3, true}, {0, kMax, false},
                        {kMin, kMin, false}, {0, kMin, true},         {kMax, kMin, true}};
  for (const auto& c : cases) {
    auto [next, alerts] = LimitWatchdog::step(LimitWatchdog{}, reading(true, true, c.percent, LimitState::on(c.limit)),
                                              false, T);
    EXPECT_EQ(next.state, c.overshoot ? V::overshootSuspected(T) : V::charging()) << c.percent << " " << c.limit;
  }
}

TEST(LimitWatchdog, OursUnpluggedNotChargingAndNoLimit) {
  // While the charge is ours, 99% raises no suspicion. Unplugged or not charging counts as holding
  // at any percent in these rows, and a limit that is off or unavailable leaves nothing to
  // overshoot, so charging at 99% is plain charging.
  run({
      {0, reading(true, true, 95), true, V::ours()},
      {60, reading(true, true, 99), true, V::ours()},
      // A charge to full of ours ended in the middle of an overshoot: a new wait.
      {120, reading(true, true, 99), false, V::overshootSuspected(T + 120)},
      {180, reading(false, false, 95), false, V::holding()},
      {240, reading(true, false, 95), false, V::holding()},
      {300, reading(true, true, 95, LimitState::off(80)), false, V::charging()},
      {2000, reading(true, true, 99, LimitState::off()), false, V::charging()},
      {2060, reading(true, false, 99, LimitState::unavailable("x")), false, V::holding()},
      {2120, reading(true, true, 99, LimitState::unavailable("x")), false, V::charging()},
  });
}

TEST(LimitChangeRule, AlertsOnTheRightChanges) {
  using K = BatteryAlert::Kind;
  // The off state still carries 80, the number it had when on. Turning the limit off is thus a
  // change of state, not of value.
  const auto on80 = LimitState::on(80), on75 = LimitState::on(75), off = LimitState::off(80),
             unavailable = LimitState::unavailable("no service");
  struct Case {
    LimitState previous, current;
    bool ours;
    std::optional<double> ownChangeAgo;
    std::optional<K> expected;
  };
  // A change we made 3 s ago explains the limit going off, but at exactly 5 s it no longer does.
  // The ours flag silences turning off, not turning on. Moves to or from unavailable stay silent,
  // as does a new percent while the limit stays on.
  const Case cases[] = {
      {on80, off, false, std::nullopt, K::limitTurnedOff},
      {on80, off, false, 3.0, std::nullopt},
      {on80, off, false, 5.0, K::limitTurnedOff},
      {on80, off, true, std::nullopt, std::nullopt},
      {on80, unavailable, false, std::nullopt, std::nullopt},
      {on80, on75, false, std::nullopt, std::nullopt},
      {off, on80, false, std::nullopt, K::limitTurnedOn},
      {off, on80, true, 0.0, K::limitTurnedOn},  // also when we put it back ourselves
      {off, unavailable, false, std::nullopt, std::nullopt},
      {unavailable, on80, false, std::nullopt, std::nullopt},
      {unavailable, off, false, std::nullopt, std::nullopt},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    // Stays empty when the row has no own change, which is different from a change 0 s ago.
    std::optional<Date> own;
    if (c.ownChangeAgo) own = T - *c.ownChangeAgo;
    auto alert = LimitChangeRule::step(c.previous, c.current, c.ours, own, T);
    ASSERT_EQ(alert.has_value(), c.expected.has_value()) << "case " << i;
    if (alert) {
      EXPECT_EQ(alert->kind, *c.expected);
      EXPECT_EQ(alert->at, T);
    }
  }
  auto on = LimitChangeRule::step(off, on80, false, std::nullopt, T);
  EXPECT_EQ(on->title, "Charge limit back on");
  EXPECT_EQ(on->body, "Your battery will rest at 80% again.");
  auto turnedOff = LimitChangeRule::step(on80, off, false, std::nullopt, T);
  EXPECT_EQ(turnedOff->title, "Charge limit turned off");
}

TEST(LimitWatchdog, JsonNeedsExactlyOneCase) {
  const LimitWatchdog w{V::overshootSuspected(Date(60))};
  // A verdict is written as an object with one key, the case name, whose value holds that case's
  // fields.
  EXPECT_EQ(Json(w).dump(), R"({"state":{"overshootSuspected":{"since":"1970-01-01T00:01:00Z"}}})");
  EXPECT_EQ(Json(w).get<LimitWatchdog>(), w);
  // Caught by hand because the message is checked as well, which EXPECT_THROW alone can't do.
  try {
    (void)Json::parse(R"({"holding": {}, "charging": {}})").get<V>();
    FAIL() << "decoded two cases";
  } catch (const jsonc::DecodingError& e) {
    EXPECT_STREQ(e.what(), "Invalid number of keys found, expected one.");
  }
  // Only case names count: other keys are ignored, and no case at all fails like two.
  EXPECT_EQ(Json::parse(R"({"charging": {}, "note": 1})").get<V>(), V::charging());
  EXPECT_THROW((void)Json::parse(R"({"resting": {}})").get<V>(), jsonc::DecodingError);
  // The state is required: an empty object doesn't fall back to a fresh watchdog.
  EXPECT_THROW((void)Json::parse(R"({})").get<LimitWatchdog>(), jsonc::DecodingError);
}

}  // namespace
