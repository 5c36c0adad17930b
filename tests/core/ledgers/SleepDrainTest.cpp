/*
 * Checks how two battery marks, one taken when the machine falls asleep and one after it wakes,
 * become a stretch of sleep. The wake mark may settle first: ready says when enough time has
 * passed and settled corrects its percentage. From the two marks stretch builds the record or
 * refuses it, alert decides whether the loss deserves a message, and keep adds the record to a
 * bounded history. The last test feeds in values far outside the normal range, since stretches are
 * also read from JSON.
 */
#include <gtest/gtest.h>

#include <limits>

#include "ledgers/SleepDrain.hpp"
#include "texts/MeaningPower.hpp"

namespace {

using SleepDrain::Mark;
using SleepDrain::Stretch;

const Date kNight(1'773'183'600);  // 2026-03-10T23:00:00Z

Mark mark(Date at, int percent, bool pluggedIn = false, std::optional<int> wakes = std::nullopt) {
  return Mark{at, percent, pluggedIn, wakes};
}

TEST(SleepDrain, StretchAndAlert) {
  const Date morning = kNight + 8 * 3600;
  // A loss of 9 points stays silent and 10 raises the alert. The alert carries the time passed in,
  // two minutes after waking, and not the end of the sleep.
  const auto nine = SleepDrain::stretch(mark(kNight, 80), mark(morning, 71));
  ASSERT_TRUE(nine);
  EXPECT_EQ(*nine, (Stretch{kNight, morning, 80, 71, std::nullopt}));
  EXPECT_EQ(nine->minutes(), 480);
  EXPECT_EQ(nine->lost(), 9);
  EXPECT_EQ(SleepDrain::alert(*nine, morning + 120), std::nullopt);

  const auto ten = SleepDrain::stretch(mark(kNight, 80), mark(morning, 70));
  const auto alert = SleepDrain::alert(*ten, morning + 120);
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->kind, BatteryAlert::Kind::sleepDrain);
  EXPECT_EQ(alert->at, morning + 120);
  EXPECT_EQ(alert->title, Meaning::sleepDrain(*ten).title);
  EXPECT_EQ(alert->body, Meaning::sleepDrain(*ten).detail);
  EXPECT_EQ(alert->technicalBody, std::nullopt);
}

// Half an hour is the shortest sleep that counts, so 1799 seconds give nothing and 1800 do. Power
// at either end rules the stretch out, because the percentages would then not show what sleep
// cost.
TEST(SleepDrain, OnlyLongSleepsOnBattery) {
  EXPECT_EQ(SleepDrain::stretch(mark(kNight, 80), mark(kNight + 1799, 70)), std::nullopt);
  EXPECT_TRUE(SleepDrain::stretch(mark(kNight, 80), mark(kNight + 1800, 70)));
  EXPECT_EQ(SleepDrain::stretch(mark(kNight, 80, true), mark(kNight + 7200, 70)), std::nullopt);
  EXPECT_EQ(SleepDrain::stretch(mark(kNight, 80), mark(kNight + 7200, 70, true)), std::nullopt);
  EXPECT_EQ(SleepDrain::stretch(mark(kNight + 7200, 80), mark(kNight, 70)), std::nullopt);  // clock set back
}

TEST(SleepDrain, DarkWakesBetweenTheMarks) {
  struct Case {
    std::optional<int> asleep, awake, expected;
  };
  // An unknown or falling count makes the number of wakes unknown but keeps the stretch itself. In
  // the last case the difference is 4,000,000,000, more than an int holds, so it is held at the
  // maximum.
  const Case cases[] = {
      {12, 15, 3},
      {12, std::nullopt, std::nullopt},
      {15, 2, std::nullopt},  // the count went backwards: a restart
      {-2'000'000'000, 2'000'000'000, std::numeric_limits<int>::max()},
  };
  for (const auto& c : cases) {
    const auto s = SleepDrain::stretch(mark(kNight, 80, false, c.asleep), mark(kNight + 3600, 78, false, c.awake));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->darkWakes, c.expected);
  }
}

TEST(SleepDrain, ReadyAndSettled) {
  const Mark asleep = mark(kNight, 80);
  const Date woke = kNight + 3600;
  // The wait runs for 120 seconds from the wake, with the last second included. A wake that is
  // missing, or not later than the moment of falling asleep, belongs to no finished sleep and is
  // never ready.
  EXPECT_FALSE(SleepDrain::ready(asleep, woke, woke + 119));
  EXPECT_TRUE(SleepDrain::ready(asleep, woke, woke + 120));
  EXPECT_FALSE(SleepDrain::ready(asleep, std::nullopt, woke + 600));
  EXPECT_FALSE(SleepDrain::ready(asleep, kNight - 60, woke));
  EXPECT_FALSE(SleepDrain::ready(asleep, kNight, woke));

  // On battery the later, lower reading replaces the 75. With the charger connected the mark stays
  // as it was, since 90 would include charge gained after waking.
  EXPECT_EQ(SleepDrain::settled(mark(woke, 75), 73, false).percent, 73);
  EXPECT_EQ(SleepDrain::settled(mark(woke, 75), 90, true), mark(woke, 75));
}

TEST(SleepDrain, DarkWakeCountInThePowerStatistics) {
  struct Case {
    const char* text;
    std::optional<int> expected;
  };
  const Case cases[] = {
      {"Sleep Count:31\nDark Wake Count:      7\nUser Wake Count:4\n", 7},
      {"Dark Wake Count:\t+12  \n", 12},
      {"Sleep Count:31\nUser Wake Count:4\n", std::nullopt},
      {"Dark Wake Count: many\n\nDark Wake Count: 5\n", 5},  // a value that is no integer is passed over
      {"Dark Wake Count: 99999999999\n", std::nullopt},
      {"Dark Wake Count 7\n", std::nullopt},
      {"  Dark Wake Count : 3", 3},
      {"Dark Wake Count: 3:4", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(SleepDrain::darkWakes(c.text), c.expected) << c.text;
}

TEST(SleepDrain, KeepsTheLatest14) {
  std::vector<Stretch> history;
  for (int i = 0; i < 14; ++i) history.push_back(Stretch{Date(i), Date(i + 1), 80, 70, std::nullopt});
  // The fifteenth entry pushes out the oldest, the one starting at Date(0). The new one goes to
  // the end.
  const auto kept = SleepDrain::keep(history, Stretch{Date(99), Date(100), 60, 50, 1});
  ASSERT_EQ(kept.size(), 14u);
  EXPECT_EQ(kept.front().start, Date(1));
  EXPECT_EQ(kept.back().start, Date(99));
}

// Values from outside ("sleeps.json", or marks of a misreading battery) never overflow the
// figures or the sentences made of them.
TEST(SleepDrain, ExtremeValues) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  const Date year1(-62'135'596'800);    // 0001-01-01
  const Date year9999(253'402'300'799);  // 9999-12-31T23:59:59Z
  struct Case {
    Stretch stretch;
    int lost;
    int minutes;
  };
  // The loss stays between 0 and the largest int: kMax minus -1 would overflow and is held at
  // kMax, and a huge gain gives 0. Year 1 to year 9999 is about 5.26 billion minutes, so the
  // length is held at either end of int. A time that is not a number gives 0 minutes.
  const Case cases[] = {
      {{kNight, kNight + 600, kMax, -1, {}}, kMax, 10},
      {{kNight, kNight + 600, kMin, kMax, {}}, 0, 10},
      {{kNight, kNight + 600, kMax, kMin, {}}, kMax, 10},
      {{year1, year9999, 80, 70, {}}, 10, kMax},
      {{year9999, year1, 80, 70, {}}, 10, kMin},
      {{Date(0), Date(std::nan("")), 80, 70, {}}, 10, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.stretch.lost(), c.lost);
    EXPECT_EQ(c.stretch.minutes(), c.minutes);
    EXPECT_FALSE(Meaning::sleepDrain(c.stretch).title.empty());
    EXPECT_FALSE(Meaning::sleepLine(c.stretch).empty());
  }

  // Stored percentages are held to 0...100; dates thousands of years apart still read.
  const auto stored = Json::parse(R"({"start":"0001-01-01T00:00:00Z","end":"9999-12-31T23:59:59Z",)"
                                  R"("fromPercent":2147483647,"toPercent":-1})")
                          .get<Stretch>();
  EXPECT_EQ(stored.fromPercent, 100);
  EXPECT_EQ(stored.toPercent, 0);
  EXPECT_EQ(stored.lost(), 100);
  EXPECT_EQ(stored.minutes(), kMax);
  EXPECT_EQ(Meaning::sleepDrain(stored).title, "Lost 100% while asleep");
  // 2147483648 is one more than an int can hold. Such a value is refused outright, while the
  // largest int above is read and then held to 100.
  EXPECT_THROW((void)Json::parse(R"({"start":"2026-03-10T00:00:00Z","end":"2026-03-10T08:00:00Z",)"
                                 R"("fromPercent":2147483648,"toPercent":1})")
                   .get<Stretch>(),
               jsonc::DecodingError);
}

}  // namespace
