/*
 * Drives HealthMilestone::step with a series of health readings and checks the milestone and the
 * optional alert that come back. The state travels through the caller: each returned milestone is
 * handed to the next call, so a row's expected result depends on the rows before it. The other
 * tests pin the integer limit of the drop and the JSON form, including input that must be refused.
 */
#include <gtest/gtest.h>

#include <limits>

#include "rules/HealthMilestone.hpp"

namespace {

const Calendar kCal = Calendar::gregorian("UTC");

TEST(HealthMilestone, AnnouncesOnlyFalls) {
  const Date t = *kCal.date(2026, 3, 1, 12);
  auto [first, none] = HealthMilestone::step(std::nullopt, 93, t, kCal);
  EXPECT_EQ(first, (HealthMilestone{93, t}));
  EXPECT_FALSE(none);

  struct Step {
    double days;  // after t
    int health;
    HealthMilestone expected;
    const char* body;  // nullptr: no alert
  };
  // These are the days on which health falls and the milestone moves. The day 40 alert counts from
  // the milestone of day 10, so it says 92 - 88 = 4 points since Mar 11, not 5 points since Mar 1.
  const Date later = t + 10 * 86400.0, muchLater = t + 40 * 86400.0;
  const Step steps[] = {
      {1, 94, {93, t}, nullptr},
      {2, 93, {93, t}, nullptr},
      {10, 92, {92, later}, "Down 1 points since Mar 1. Normal wear."},
      {20, 92, {92, later}, nullptr},
      {40, 88, {88, muchLater}, "Down 4 points since Mar 11. Showing its age, still fine."},
  };
  HealthMilestone m = first;
  for (const auto& s : steps) {
    auto [next, alert] = HealthMilestone::step(m, s.health, t + s.days * 86400.0, kCal);
    EXPECT_EQ(next, s.expected) << s.days;
    // Must stop the test on a mismatch: an unexpected alert would otherwise have its body compared
    // with a null pointer.
    ASSERT_EQ(alert.has_value(), s.body != nullptr) << s.days;
    if (alert) {
      EXPECT_EQ(alert->kind, BatteryAlert::Kind::healthMilestone);
      EXPECT_EQ(alert->at, t + s.days * 86400.0);
      EXPECT_EQ(alert->title, "Battery health: " + std::to_string(s.health) + "%");
      EXPECT_EQ(alert->body, s.body);
      EXPECT_EQ(alert->technicalBody, std::nullopt);
    }
    m = next;
  }
}

// A stored percent far above the reading (a file from outside): the drop stops at the largest int.
TEST(HealthMilestone, ExtremeStoredPercent) {
  const Date t = *kCal.date(2026, 3, 1, 12);
  constexpr int kMax = std::numeric_limits<int>::max();
  // The true drop is 2,147,483,647 + 5, which no int can hold, so the text shows the limit
  // instead.
  auto [next, alert] = HealthMilestone::step(HealthMilestone{kMax, t}, -5, t + 86400, kCal);
  EXPECT_EQ(next, (HealthMilestone{-5, t + 86400}));
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->body.rfind("Down 2,147,483,647 points since Mar 1.", 0), 0u) << alert->body;
}

TEST(HealthMilestone, FileForm) {
  const HealthMilestone m{92, Date(1'780'000'000)};
  EXPECT_EQ(Json(m).dump(), R"({"percent":92,"since":"2026-05-28T20:26:40Z"})");
  EXPECT_EQ(Json::parse(Json(m).dump()).get<HealthMilestone>(), m);
  // Both keys are required, and a percent with a fraction is refused, not truncated.
  EXPECT_THROW((void)Json::parse(R"({"percent":92})").get<HealthMilestone>(), jsonc::DecodingError);
  EXPECT_THROW((void)Json::parse(R"({"since":"2026-05-28T20:26:40Z"})").get<HealthMilestone>(), jsonc::DecodingError);
  EXPECT_THROW((void)Json::parse(R"({"percent":92.5,"since":"2026-05-28T20:26:40Z"})").get<HealthMilestone>(),
               jsonc::DecodingError);
}

}  // namespace
