/*
 * Runs tables of inputs through the battery health functions of Meaning and compares the full
 * English text they return. Rows sit on both sides of each threshold, so moving a cut-off by one
 * point or one day fails a test. The verdict sentence checked first turns up again inside the
 * milestone, health and panel texts, so rewording it affects several tables. DetailLevel picks the
 * plain or the technical phrasing, and std::nullopt stands for a cycle count that isn't known. The
 * one shared object is a constant calendar, so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include "texts/MeaningHealth.hpp"

namespace {

// A named zone makes the wall-clock dates below independent of the machine's own time zone. It
// also brings in the spring clock change of late March, which the milestone rows span.
const Calendar kCal = Calendar::gregorian("Europe/Berlin");

// Pins the four bands: 95 and up, 90 to 94, 80 to 89, and below 80. A cycle count changes the
// sentence in the 90 to 94 band: 94 with 412 cycles names the count, while 89 with 500 and 79 with
// 900 leave it out.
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
      {79, 900, "Below 80%. A battery service is recommended at this point."},
  };
  // The streamed percent tells which row failed. Two rows share 94, so there the expected text is
  // what separates them.
  for (const auto& c : cases) EXPECT_EQ(Meaning::healthVerdict(c.percent, c.cycles), c.expected) << c.percent;
}

TEST(MeaningHealth, MilestoneDateText) {
  // The current time is passed in rather than read from the clock, so the ages of the dates below
  // stay fixed. The dereference relies on the calendar accepting this date.
  const Date now = *kCal.date(2026, 4, 10, 9);
  struct Case {
    Date since;
    const char* detail;
  };
  // The age in whole calendar days picks the date form: 30 days still names the day, 31 days names
  // the month, and a month of an earlier year gets its year too. The clocks go forward in between,
  // so from Mar 10 09:00 to Apr 10 09:00 is 31 calendar days but an hour short of 31 times 24
  // hours. Dividing elapsed seconds by a day would give 30 and the wrong form. A date ahead of now
  // keeps the day form.
  const Case cases[] = {
      {*kCal.date(2026, 3, 11, 9), "Down 2 points since Mar 11. Showing its age, still fine."},     // 30 days
      {*kCal.date(2026, 3, 10, 10), "Down 2 points since Mar 10. Showing its age, still fine."},    // 30 days, 23 h
      {*kCal.date(2026, 3, 10, 9), "Down 2 points since March. Showing its age, still fine."},      // 31 days
      {*kCal.date(2025, 12, 20, 9), "Down 2 points since December 2025. Showing its age, still fine."},
      {*kCal.date(2026, 5, 1, 9), "Down 2 points since May 1. Showing its age, still fine."},       // in the future
  };
  for (const auto& c : cases) {
    // 89 falls in the 80 to 89 band, which is why each detail ends in that verdict. No cycle count
    // is passed here.
    const auto line = Meaning::healthMilestone(89, 2, c.since, now, kCal);
    EXPECT_EQ(line.title, "Battery health: 89%");
    EXPECT_EQ(line.detail, c.detail);
  }
}

}  // namespace

namespace {

using Meaning::Line;

TEST(MeaningHealth, HealthLine) {
  struct Case {
    int percent;
    std::optional<int> cycles;
    DetailLevel level;
    Line expected;
  };
  // At the simple level a known count is left out, so 92 with 480 cycles reads "Normal wear,
  // nothing to do." The technical level hands the count to the verdict and falls back to "Normal
  // wear." when there is none.
  const Case cases[] = {
      {92, 480, DetailLevel::simple, {"92% health", "Your battery holds 92% of what it did new. Normal wear, nothing to do."}},
      {96, 480, DetailLevel::simple, {"96% health", "Your battery holds 96% of what it did new. Like new."}},
      {85, 480, DetailLevel::simple,
       {"85% health", "Your battery holds 85% of what it did new. Showing its age, still fine."}},
      {91, 412, DetailLevel::technical, {"91% health", "Capacity is 91% of design. Normal for 412 cycles."}},
      {91, std::nullopt, DetailLevel::technical, {"91% health", "Capacity is 91% of design. Normal wear."}},
  };
  for (const auto& c : cases) EXPECT_EQ(Meaning::health(c.percent, c.cycles, c.level), c.expected) << c.percent;
}

TEST(MeaningHealth, PanelLine) {
  struct Case {
    int percent;
    std::optional<int> cycles;
    DetailLevel level;
    const char* expected;
  };
  // The panel drops the capacity sentence and keeps the verdict. In the 80 to 89 band the
  // technical level adds the count as a sentence of its own, with a thousands separator: 85 and
  // 1480 end in "1,480 cycles." Without a count, or at the simple level, nothing is added.
  const Case cases[] = {
      {92, 480, DetailLevel::technical, "Normal for 480 cycles."},
      {92, 480, DetailLevel::simple, "Normal wear, nothing to do."},
      {85, 1480, DetailLevel::technical, "Showing its age, still fine. 1,480 cycles."},
      {85, std::nullopt, DetailLevel::technical, "Showing its age, still fine."},
      {85, 480, DetailLevel::simple, "Showing its age, still fine."},
      {97, 12, DetailLevel::simple, "Like new."},
  };
  for (const auto& c : cases) EXPECT_EQ(Meaning::healthPanel(c.percent, c.cycles, c.level), c.expected) << c.percent;
}

TEST(MeaningHealth, Projection) {
  // 2.9 reads as "a few months" where 3.0 in a later row reads as "about 3 months", and -1.52 is
  // shown without its sign as 1.5 points. The 120 days in the text come from here, not from the
  // 200 passed as the day count.
  const HealthTrend::Projection p{2.9, -1.52, 120};
  struct Case {
    std::optional<HealthTrend::Projection> projection;
    int percent;
    int days;
    DetailLevel level;
    const char* expected;
  };
  // Order matters: 79 percent gets the "already below" answer with or without a projection, while
  // exactly 80 is still projected. Without a projection the day count decides: 29 is too early, 30
  // counts as enough data with too little change.
  const Case cases[] = {
      {p, 88, 200, DetailLevel::technical,
       "Losing about 1.5 points a month over the last 120 days: a few months until 80%. Keeping the limit on slows "
       "this down."},
      {HealthTrend::Projection{3.0, -1.0, 90}, 88, 200, DetailLevel::simple,
       "At this pace, about 3 months until 80%, when a battery service is recommended. Keeping the limit on slows "
       "this down."},
      {p, 80, 200, DetailLevel::simple,
       "At this pace, a few months until 80%, when a battery service is recommended. Keeping the limit on slows "
       "this down."},
      {p, 79, 200, DetailLevel::technical, "Already below 80%, where a battery service is recommended."},
      {std::nullopt, 79, 3, DetailLevel::simple, "Already below 80%, where a battery service is recommended."},
      {std::nullopt, 95, 29, DetailLevel::technical,
       "Too early to project. A projection needs 30 daily samples from the last 180 days."},
      {std::nullopt, 95, 29, DetailLevel::simple, "Too early to project. Check back in a month."},
      {std::nullopt, 95, 30, DetailLevel::technical,
       "Under 1 point of change over the last 30 days, too little to project."},
      {std::nullopt, 95, 30, DetailLevel::simple, "Holding steady so far, so there's no date to project yet."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Meaning::healthProjection(c.projection, c.percent, c.days, c.level), c.expected)
        << c.percent << " " << c.days;
}

TEST(MeaningHealth, Cycles) {
  // A count above the design figure is shown as it is, 1,234 of 1,000, and isn't capped.
  EXPECT_EQ(Meaning::cycles(1234, 1000, DetailLevel::technical),
            (Line{"1,234 of 1,000 cycles",
                  "A cycle is 100% of capacity used, added up across partial charges. 1,000 is the design cycle count."}));
  EXPECT_EQ(Meaning::cycles(412, 1000, DetailLevel::simple),
            (Line{"412 of about 1,000 fills",
                  "A fill is a full battery's worth of use, like refilling a water bottle: 2 half refills count as 1. "
                  "This battery is rated for about 1,000."}));
  // A design count of zero or less means there is nothing to compare with, so the "of" part and
  // the sentence about the rating both go.
  EXPECT_EQ(Meaning::cycles(1234, 0, DetailLevel::technical),
            (Line{"1,234 cycles", "A cycle is 100% of capacity used, added up across partial charges."}));
  EXPECT_EQ(Meaning::cycles(412, -1, DetailLevel::simple).title, "412 fills");
}

TEST(MeaningHealth, CapacityFigures) {
  using Rows = std::vector<Line>;
  // The arguments are full charge, design, level and nominal, in an order that differs from the
  // rows. Swapping the first two would still compile.
  EXPECT_EQ(Meaning::Health::figures(4300, 5000, DetailLevel::technical, 4350),
            (Rows{{"Design capacity", "5,000 mAh"}, {"Nominal charge capacity", "4,350 mAh"},
                  {"Full charge capacity", "4,300 mAh"}}));
  // Zero is treated differently per figure: a design capacity of 0 keeps its row as "Not
  // reported", a nominal capacity of 0 loses its row.
  EXPECT_EQ(Meaning::Health::figures(4300, 0, DetailLevel::technical, 0),
            (Rows{{"Design capacity", "Not reported"}, {"Full charge capacity", "4,300 mAh"}}));
  // The simple level has room for one present-day figure and prefers the nominal one, 4,350 over
  // 4,300. The next check shows the full charge figure stepping in when there is no nominal one.
  EXPECT_EQ(Meaning::Health::figures(4300, 5000, DetailLevel::simple, 4350),
            (Rows{{"Tank when new", "5,000 mAh"}, {"Tank now", "4,350 mAh"}}));
  EXPECT_EQ(Meaning::Health::figures(4300, 5000, DetailLevel::simple, std::nullopt),
            (Rows{{"Tank when new", "5,000 mAh"}, {"Tank now", "4,300 mAh"}}));
  EXPECT_EQ(Meaning::Health::cyclesLabel(DetailLevel::simple), "Fills");
  EXPECT_EQ(Meaning::Health::cyclesLabel(DetailLevel::technical), "Cycles");
}

}  // namespace
