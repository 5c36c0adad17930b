/*
 * Feeds made-up battery readings to LowBatteryRule::step and checks the alerts it returns and
 * whether the rule is still armed. The rule keeps no hidden state: each step gets the old rule and
 * the previous reading and hands back the next rule, which the run helper passes on. The last test
 * covers the script text LowPowerMode builds and how it recognises a cancelled prompt.
 */
#include <gtest/gtest.h>

#include "rules/LowBatteryRule.hpp"
#include "rules/LowPowerMode.hpp"

namespace {

using K = BatteryAlert::Kind;
constexpr Date T(1'780'000'000);

BatterySnapshot reading(bool plugged, int percent, std::optional<int> minutesToEmpty = std::nullopt) {
  BatterySnapshot s;
  s.pluggedIn = plugged;
  s.percent = percent;
  s.minutesToEmpty = minutesToEmpty;
  return s;
}

struct Reading {
  BatterySnapshot snapshot;
  std::vector<K> alerts;
  bool armedAfter;
};

// Runs readings a minute apart at level 20; the first has no previous reading when `fromStart`.
void run(const std::vector<Reading>& readings, bool fromStart = false, LowBatteryRule rule = {}) {
  std::optional<BatterySnapshot> previous;
  // Starts unplugged at 40, well above the level, so an unplugged first reading is neither a
  // change of power source nor a start without history.
  if (!fromStart) previous = reading(false, 40);
  for (size_t i = 0; i < readings.size(); ++i) {
    const auto& r = readings[i];
    auto [next, alerts] = LowBatteryRule::step(rule, previous, r.snapshot, 20, T + 60.0 * i);
    std::vector<K> kinds;
    for (const auto& a : alerts) {
      kinds.push_back(a.kind);
      EXPECT_EQ(a.at, T + 60.0 * i);
    }
    EXPECT_EQ(kinds, r.alerts) << "reading " << i;
    EXPECT_EQ(next.armed, r.armedAfter) << "reading " << i;
    // Both the rule and the reading must move on together: the rule carries the arming, and the
    // previous reading shows whether the plug changed.
    rule = next;
    previous = r.snapshot;
  }
}

TEST(LowBatteryRule, Levels) {
  // 10, 15, 20, 25 and 30 are kept as stored. Nothing stored, or another number such as 17, 0 or
  // 35, gives 20.
  const std::pair<std::optional<int>, int> cases[] = {{std::nullopt, 20}, {20, 20}, {25, 25}, {10, 10}, {15, 15},
                                                      {30, 30},          {17, 20}, {0, 20},  {35, 20}};
  for (auto [stored, expected] : cases) EXPECT_EQ(LowBatteryRule::level(stored), expected);
}

TEST(LowBatteryRule, OneAlertAtTheLevelThenRearmsTwoPointsAbove) {
  // On battery at level 20, the alert at 20 disarms the rule, 21 and 22 leave it unarmed, and 23
  // arms it again. Plugged in, 21 is already enough.
  run({
      {reading(false, 22), {}, true},
      {reading(false, 21), {}, true},
      {reading(false, 20), {K::lowBattery}, false},
      {reading(false, 19), {}, false},
      {reading(false, 18), {}, false},
      {reading(false, 21), {}, false},
      {reading(false, 22), {}, false},
      {reading(false, 23), {}, true},
      {reading(false, 20), {K::lowBattery}, false},
      // Plugged in: announced, still unarmed at 18, armed once above the level.
      {reading(true, 18), {K::powerSource}, false},
      {reading(true, 20), {}, false},
      {reading(true, 21), {}, true},
      // Unplugged at 15 while armed: power source first, then low battery.
      {reading(false, 15), {K::powerSource, K::lowBattery}, false},
  });
}

TEST(LowBatteryRule, FirstReadingAfterStart) {
  // Starting at 12 is below the level with no earlier reading: no alert, and the rule disarms, so
  // 11 stays silent too.
  run({{reading(false, 12), {}, false}, {reading(false, 11), {}, false}}, true);
  run({{reading(false, 21), {}, true}, {reading(false, 20), {K::lowBattery}, false}}, true);
  run({{reading(true, 12), {}, true}}, true);  // plugged in keeps the rule's own arming
}

TEST(LowBatteryRule, AlertTexts) {
  // One step from plugged in at 40 to unplugged at 15 raises both alerts. The same 135 minutes
  // read 2:15 in one and 2 h 15 min in the other.
  auto [rule, alerts] = LowBatteryRule::step({}, reading(true, 40), reading(false, 15, 135), 20, T);
  ASSERT_EQ(alerts.size(), 2u);
  EXPECT_EQ(alerts[0].title, "Unplugged at 15%");
  EXPECT_EQ(alerts[0].body, "About 2:15 left on battery.");
  EXPECT_EQ(alerts[1].title, "Battery at 15%");
  EXPECT_EQ(alerts[1].body, "About 2 h 15 min left. Time to plug in.");
  EXPECT_EQ(alerts[1].technicalBody, std::nullopt);

  auto [r2, plugged] = LowBatteryRule::step({}, reading(false, 9), reading(true, 9, 135), 20, T);
  ASSERT_EQ(plugged.size(), 1u);
  EXPECT_EQ(plugged[0].title, "Plugged in at 9%");
  EXPECT_EQ(plugged[0].body, "");

  // The previous reading was already under 20, yet a fresh rule is armed and alerts. Without
  // minutes the body drops its time sentence.
  auto [r3, low] = LowBatteryRule::step({}, reading(false, 10), reading(false, 9), 20, T);
  ASSERT_EQ(low.size(), 1u);
  EXPECT_EQ(low[0].body, "Time to plug in.");
}

TEST(LowPowerMode, ScriptAndCancel) {
  EXPECT_EQ(LowPowerMode::script(true),
            R"(do shell script "/usr/bin/pmset -a powermode 1" with administrator privileges)");
  EXPECT_EQ(LowPowerMode::script(false),
            R"(do shell script "/usr/bin/pmset -a powermode 0" with administrator privileges)");
  // Only a closing (-128) counts as a cancel, with trailing spaces, tabs or a newline allowed. A
  // number too large for an integer gives false.
  const std::pair<const char*, bool> cases[] = {
      {"0:1: execution error: User canceled. (-128)\n", true},
      {"execution error: User canceled. (-128)", true},
      {"execution error: (-128)  \t", true},
      {"execution error: not allowed. (-60007)\n", false},
      {"(-128) then something else (1)", false},
      {"(-128) and more text", false},
      {"execution error: nothing numbered", false},
      {"(99999999999999999999999)", false},
      {"", false},
  };
  for (auto [text, expected] : cases) EXPECT_EQ(LowPowerMode::isCancel(text), expected) << text;
}

}  // namespace
