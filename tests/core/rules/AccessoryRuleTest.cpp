/*
 * Checks the low battery alert for accessories, a rule that is passed from one read to the next.
 * step() takes the rule, the accessories just read and the time, and returns the next rule with
 * the alerts to send. Two things hold an alert back: the accessory is disarmed after alerting, and
 * its last alert must lie a day back. Both are kept by id and must survive the JSON form.
 */
#include <gtest/gtest.h>

#include "rules/AccessoryRule.hpp"

namespace {

constexpr Date T(1'780'000'000);
constexpr double kHour = 3600;

AccessoryBattery mouse(int percent, bool charging = false) { return {"mouse-1", "Mouse", percent, charging, {}}; }

// One read in a sequence; the rule carries over, so a row depends on those before it.
struct Read {
  double at;  // seconds after T
  std::vector<AccessoryBattery> accessories;
  std::vector<std::string> alertsFor;  // ids alerted, in order
  bool disarmedAfter;                   // whether "mouse-1" is disarmed afterwards
};

void run(const std::vector<Read>& reads) {
  AccessoryRule rule;
  for (size_t i = 0; i < reads.size(); ++i) {
    const auto& r = reads[i];
    auto [next, alerts] = AccessoryRule::step(rule, r.accessories, T + r.at);
    std::vector<std::string> ids;
    for (const auto& a : alerts) {
      EXPECT_EQ(a.kind, BatteryAlert::Kind::accessoryLow);
      EXPECT_EQ(a.at, T + r.at);
      // The title starts with the accessory's name, as in "Mouse at 10%", and the part up to the
      // first space is compared. Names in the rows must therefore be a single word.
      ids.push_back(a.title.substr(0, a.title.find(' ')));
    }
    EXPECT_EQ(ids, r.alertsFor) << "read " << i;
    EXPECT_EQ(next.disarmed.count("mouse-1") == 1, r.disarmedAfter) << "read " << i;
    // Without handing the new rule on, each read would start armed and alert again.
    rule = next;
  }
}

TEST(AccessoryRule, AlertsOnceThenRearmsAboveTwentyWithADailyGuard) {
  // The alert at 10 % disarms the mouse; 20 % is not enough to arm it again, 21 % is. At two hours
  // it is armed and at 9 %, but the alert at 0 is too recent. At exactly 24 hours the day has
  // passed and it alerts again.
  run({
      {0, {mouse(10)}, {"Mouse"}, true},
      {60, {mouse(8)}, {}, true},
      {120, {}, {}, true},  // absent from a read: keeps its entries
      {kHour, {mouse(15)}, {}, true},
      {kHour + 60, {mouse(20)}, {}, true},
      {kHour + 120, {mouse(21)}, {}, false},
      {2 * kHour, {mouse(9)}, {}, false},  // armed, but within a day of its alert
      {3 * kHour, {mouse(5, true)}, {}, false},
      {24 * kHour, {mouse(9)}, {"Mouse"}, true},
      {25 * kHour, {mouse(5, true)}, {}, true},  // charging changes nothing
  });
}

TEST(AccessoryRule, SeveralAccessoriesAndAnEmptyRead) {
  const AccessoryBattery keys{"kbd-2", "Keys", 5, false, {}};
  auto [rule, alerts] = AccessoryRule::step({}, {mouse(5), keys}, T);
  ASSERT_EQ(alerts.size(), 2u);
  EXPECT_EQ(alerts[0].title, "Mouse at 5%");
  // Alerts follow the order of the read, while the disarmed ids below are a sorted set.
  EXPECT_EQ(alerts[1].title, "Keys at 5%");
  EXPECT_EQ(rule.disarmed, (std::set<std::string>{"kbd-2", "mouse-1"}));

  auto [same, none] = AccessoryRule::step(rule, {}, T + 60);
  // An empty read keeps the last alert times too, so a brief disconnect cannot cause a second
  // alert.
  EXPECT_EQ(same, rule);
  EXPECT_TRUE(none.empty());
}

TEST(AccessoryRule, AccessoriesJson) {
  const AccessoryRule rule{{{"mouse-1", Date(60)}}, {"mouse-1", "kbd-2"}};
  EXPECT_EQ(Json(rule).dump(), R"({"disarmed":["kbd-2","mouse-1"],"lastAlert":{"mouse-1":"1970-01-01T00:01:00Z"}})");
  EXPECT_EQ(Json::parse(Json(rule).dump()).get<AccessoryRule>(), rule);
  EXPECT_EQ(Json(AccessoryRule{}).dump(), R"({"disarmed":[],"lastAlert":{}})");
  // A missing key reads as empty, but a key of the wrong type throws. Times are date strings, so
  // the number 60 is refused.
  EXPECT_EQ(Json::parse(R"({"disarmed": []})").get<AccessoryRule>(), AccessoryRule{});
  EXPECT_EQ(Json::object().get<AccessoryRule>(), AccessoryRule{});
  EXPECT_THROW((void)Json::parse(R"({"disarmed": "mouse-1"})").get<AccessoryRule>(), jsonc::DecodingError);
  EXPECT_THROW((void)Json::parse(R"({"lastAlert": {"mouse-1": 60}})").get<AccessoryRule>(), jsonc::DecodingError);
}

}  // namespace
