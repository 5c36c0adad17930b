#include <gtest/gtest.h>

#include "texts/MeaningHealth.hpp"

namespace {

const Calendar kCal = Calendar::gregorian("Europe/Berlin");

TEST(MeaningHealth, Verdicts) {
  struct Case {
    int percent;
    std::optional<int> cycles;
    const char* expected;
  };
  const Case cases[] = {
      {100, 3, "Like new."},
      {95, std::nullopt, "Like new."},
      {94, std::nullopt, "Normal wear."},
      {94, 412, "Normal for 412 cycles."},
      {90, std::nullopt, "Normal wear."},
      {89, 500, "Showing its age, still fine."},
      {80, std::nullopt, "Showing its age, still fine."},
      {79, 900, "Below 80%. Apple recommends a battery service at this point."},
  };
  for (const auto& c : cases) EXPECT_EQ(Meaning::healthVerdict(c.percent, c.cycles), c.expected) << c.percent;
}

TEST(MeaningHealth, MilestoneDateText) {
  const Date now = *kCal.date(2026, 4, 10, 9);
  struct Case {
    Date since;
    const char* detail;
  };
  const Case cases[] = {
      {*kCal.date(2026, 3, 11, 9), "Down 2 points since Mar 11. Showing its age, still fine."},     // 30 days
      {*kCal.date(2026, 3, 10, 10), "Down 2 points since Mar 10. Showing its age, still fine."},    // 30 days, 23 h
      {*kCal.date(2026, 3, 10, 9), "Down 2 points since March. Showing its age, still fine."},      // 31 days
      {*kCal.date(2025, 12, 20, 9), "Down 2 points since December 2025. Showing its age, still fine."},
      {*kCal.date(2026, 5, 1, 9), "Down 2 points since May 1. Showing its age, still fine."},       // in the future
  };
  for (const auto& c : cases) {
    const auto line = Meaning::healthMilestone(89, 2, c.since, now, kCal);
    EXPECT_EQ(line.title, "Battery health: 89%");
    EXPECT_EQ(line.detail, c.detail);
  }
}

}  // namespace
