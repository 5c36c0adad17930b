/*
 * Checks the weekly note, the month line and the footnotes about time spent above 80%. Summaries
 * are filled with literal hours and passed through the text functions at the simple or technical
 * level. The table rows sit on both sides of the points where the wording changes: zero, one hour,
 * and a difference of one hour from the week before. A weekly note is optional, so the tests also
 * settle when there is none.
 */
#include <gtest/gtest.h>

#include "texts/MeaningHabits.hpp"

namespace {

using Meaning::weeklyNote;

// The fixed 40.2 and 149.6 hours appear rounded as 40 h of 150 h in the technical note. Five days
// is enough for a note to be given; tests of that minimum pass their own count.
WeekSummary week(double above80, std::optional<double> previous, long long days = 5) {
  return WeekSummary{above80, 40.2, 149.6, days, previous, "2026-03-02", "2026-03-08"};
}

TEST(MeaningHabits, SimpleWeeklyNote) {
  struct Case {
    double above80;
    std::optional<double> previous;
    const char* detail;
  };
  // A value that rounds to 0.0 counts as no time, so 0.04 skips the comparison even though last
  // week had 30. The comparison uses the unrounded hours: 3 against 3.5 differs by less than 1 and
  // reads as the same, while a difference of exactly 1 is already up or down. Last week's 0.01
  // reads as 0, but 0.6 as under an hour.
  const Case cases[] = {
      {0.04, 30, "No time above 80% this week. The battery rested the whole time."},
      {0.05, std::nullopt, "Under an hour above 80% in your first week. Next week comes with a comparison."},
      {7.4, std::nullopt, "7 hours above 80% in your first week. Next week comes with a comparison."},
      {7.4, 5.6, "7 hours above 80% this week, up from 6. A full charge or 2 will do that."},
      {3, 3.5, "3 hours above 80% this week, about the same as last week."},
      {4, 3, "4 hours above 80% this week, up from 3. A full charge or 2 will do that."},   // exactly 1 up
      {3, 4, "3 hours above 80% this week, down from 4. Your battery thanks you."},          // exactly 1 down
      {2, 0.6, "2 hours above 80% this week, up from under an hour. A full charge or 2 will do that."},
      {2, 0.01, "2 hours above 80% this week, up from 0. A full charge or 2 will do that."},
      {0.5, 12.5, "Under an hour above 80% this week, down from 13. Your battery thanks you."},
  };
  for (const auto& c : cases) {
    const auto line = weeklyNote(week(c.above80, c.previous), 92, DetailLevel::simple);
    // Stops the test here when there is no note, because the next lines dereference the optional.
    ASSERT_TRUE(line) << c.above80;
    EXPECT_EQ(line->title, "Your battery this week");
    EXPECT_EQ(line->detail, c.detail) << c.above80 << " after " << c.previous.value_or(-1);
  }
}

TEST(MeaningHabits, TechnicalWeeklyNote) {
  struct Case {
    double above80;
    std::optional<double> previous;
    std::optional<int> health;
    const char* detail;
  };
  // This level keeps one decimal for the hours above 80%, but a value that rounds to zero reads 0
  // h, not 0.0 h. Without a health figure the last sentence is dropped.
  const Case cases[] = {
      {12.5, 10, 92,
       "Week of Mar 2 to 8: 12.5 h above 80% (last week 10.0 h). Plugged in 40 h of 150 h watched. Health 92%."},
      {12.5, std::nullopt, 92,
       "Week of Mar 2 to 8: 12.5 h above 80% (no earlier week). Plugged in 40 h of 150 h watched. Health 92%."},
      {0.04, 0.02, std::nullopt, "Week of Mar 2 to 8: 0 h above 80% (last week 0 h). Plugged in 40 h of 150 h watched."},
  };
  for (const auto& c : cases) {
    const auto line = weeklyNote(week(c.above80, c.previous), c.health, DetailLevel::technical);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->detail, c.detail);
  }
  // When the week ends in another month, the month is named on both sides; within one month it is
  // written once.
  WeekSummary acrossMonths = week(1, 1);
  acrossMonths.start = "2026-03-30";
  acrossMonths.end = "2026-04-05";
  EXPECT_EQ(weeklyNote(acrossMonths, std::nullopt, DetailLevel::technical)->detail,
            "Week of Mar 30 to Apr 5: 1.0 h above 80% (last week 1.0 h). Plugged in 40 h of 150 h watched.");
}

TEST(MeaningHabits, NoNoteBelowThreeDays) {
  for (auto level : {DetailLevel::simple, DetailLevel::technical}) {
    // Two days of data give no note and three do, at either level.
    EXPECT_EQ(weeklyNote(week(5, 4, 2), 90, level), std::nullopt);
    EXPECT_TRUE(weeklyNote(week(5, 4, 3), 90, level));
  }
}

TEST(MeaningHabits, WeeklyHours) {
  EXPECT_EQ(Meaning::weeklyHours(0.99), "under an hour");
  EXPECT_EQ(Meaning::weeklyHours(1.0), "1 hours");
  EXPECT_EQ(Meaning::weeklyHours(1.5), "2 hours");
  EXPECT_EQ(Meaning::weeklyHours(2.49), "2 hours");
  // Not a number falls in the lowest band, and a huge value stops at 9.2e18, just under the
  // largest 64-bit integer, so the conversion can't overflow.
  EXPECT_EQ(Meaning::weeklyHours(std::nan("")), "under an hour");
  EXPECT_EQ(Meaning::weeklyHours(1e300), "9,200,000,000,000,000,000 hours");
}

TEST(MeaningHabits, MonthLine) {
  // The missing third value is what makes this the first month; the summary after it has 30.4
  // hours there and is compared with last month instead.
  const HighChargeLedger::MonthSummary first{12, 100, std::nullopt, 10, 200};
  const HighChargeLedger::MonthSummary second{12, 100, 30.4, 10, 200};
  EXPECT_EQ(Meaning::highCharge(first, DetailLevel::technical),
            (Meaning::Line{"12 h above 80% this month",
                           "First month of history. Plugged in 100 h, 12 h of it above 80%. Without a limit, most of the "
                           "plugged-in time would have been at 100%."}));
  EXPECT_EQ(Meaning::highCharge(first, DetailLevel::simple).detail,
            "Your first month of history. You were plugged in for 100 h. Without a limit, most of that would have "
            "been spent at 100%, where a battery ages fastest.");
  // Just the opening is compared, enough to show that 30.4 is rounded to 30 and that the
  // first-month sentence is gone.
  EXPECT_EQ(Meaning::highCharge(second, DetailLevel::technical).detail.substr(0, 21), "Last month: 30 h. Plu");
  EXPECT_EQ(Meaning::highCharge(second, DetailLevel::simple).detail.substr(0, 26), "Last month it was 30 h. Yo");
  // Half an hour is given in minutes, where rounding to hours would hide it.
  EXPECT_EQ(Meaning::highCharge({0.5, 0, std::nullopt, 1, 1}, DetailLevel::simple).title, "30 min above 80% this month");
}

TEST(MeaningHabits, Footnotes) {
  EXPECT_EQ(Meaning::habitsFootnote(DetailLevel::technical),
            "Counted above 80% regardless of the limit. Time is booked each tick. Gaps over 65 minutes (sleep) aren't "
            "counted.");
  EXPECT_EQ(Meaning::habitsFootnote(DetailLevel::simple),
            "Above 80% is where a battery starts to age faster, so that's what gets counted, whatever your limit is "
            "set to.");
}

}  // namespace
