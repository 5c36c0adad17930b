#include <gtest/gtest.h>

#include "ledgers/HighChargeLedger.hpp"
#include "model/Formatting.hpp"

namespace {

const Calendar kBerlin = Calendar::gregorian("Europe/Berlin");

BatterySnapshot reading(int percent, bool pluggedIn) {
  BatterySnapshot s;
  s.percent = percent;
  s.pluggedIn = pluggedIn;
  return s;
}

Date local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return *kBerlin.date(y, mo, d, h, mi, s); }

HighChargeLedger::Day day(const std::string& key, double above80Plugged, double above80Unplugged, double plugged,
                          double sampled) {
  return {key, above80Plugged, above80Unplugged, plugged, sampled};
}

TEST(HighChargeLedger, BooksOnlyShortForwardIntervals) {
  const Date t = local(2025, 3, 5, 12);
  struct Case {
    std::optional<Date> lastTick;
    Date now;
    double minutes;  // booked in total; 0 when nothing is booked
  };
  const Case cases[] = {
      {std::nullopt, t, 0},   // first tick after start
      {t - 3900, t, 65},      // the longest interval still booked
      {t - 3901, t, 0},       // a longer gap is left out entirely
      {t, t, 0},              // no time passed
      {t + 60, t, 0},         // clock set back
  };
  for (const auto& c : cases) {
    HighChargeLedger ledger;
    ledger.book(reading(85, true), c.lastTick, c.now, kBerlin);
    if (c.minutes == 0) {
      EXPECT_TRUE(ledger.days.empty());
    } else {
      ASSERT_EQ(ledger.days.size(), 1u);
      EXPECT_DOUBLE_EQ(ledger.days[0].minutesSampled, c.minutes);
    }
  }
}

TEST(HighChargeLedger, TheReadingAtTheEndDecidesTheWholeInterval) {
  struct Case {
    int percent;
    bool pluggedIn;
    HighChargeLedger::Day expected;
  };
  const Case cases[] = {
      {80, true, day("2025-03-05", 0, 0, 10, 10)},   // exactly 80 % is not high charge
      {81, false, day("2025-03-05", 0, 10, 0, 10)},  // on battery
      {85, true, day("2025-03-05", 10, 0, 10, 10)},
  };
  for (const auto& c : cases) {
    HighChargeLedger ledger;
    ledger.book(reading(c.percent, c.pluggedIn), local(2025, 3, 5, 12), local(2025, 3, 5, 12, 10), kBerlin);
    ASSERT_EQ(ledger.days.size(), 1u);
    EXPECT_EQ(ledger.days[0], c.expected) << c.percent;
  }
}

// Each part of an interval goes to its own local day, also on the 23- and 25-hour days of a
// daylight-saving change, where the next midnight is not 24 hours after the last.
TEST(HighChargeLedger, SplitsAtLocalMidnight) {
  struct Case {
    Date from, to;
    const char* firstDay;
    double firstMinutes;
    const char* secondDay;
    double secondMinutes;
  };
  const Case cases[] = {
      {local(2025, 3, 5, 23, 59, 30), local(2025, 3, 6, 0, 0, 30), "2025-03-05", 0.5, "2025-03-06", 0.5},
      {local(2025, 3, 30, 23, 30), local(2025, 3, 31, 0, 30), "2025-03-30", 30, "2025-03-31", 30},    // 23 h day
      {local(2025, 10, 26, 23, 30), local(2025, 10, 27, 0, 30), "2025-10-26", 30, "2025-10-27", 30},  // 25 h day
      {local(2025, 3, 29, 23, 50), local(2025, 3, 30, 0, 50), "2025-03-29", 10, "2025-03-30", 50},
  };
  for (const auto& c : cases) {
    HighChargeLedger ledger;
    ledger.book(reading(90, true), c.from, c.to, kBerlin);
    ASSERT_EQ(ledger.days.size(), 2u) << c.firstDay;
    EXPECT_EQ(ledger.days[0].day, c.firstDay);
    EXPECT_NEAR(ledger.days[0].minutesSampled, c.firstMinutes, 1e-9);
    EXPECT_EQ(ledger.days[1].day, c.secondDay);
    EXPECT_NEAR(ledger.days[1].minutesSampled, c.secondMinutes, 1e-9);
    EXPECT_NEAR(ledger.days[1].minutesAbove80Plugged, c.secondMinutes, 1e-9);
  }
}

TEST(HighChargeLedger, ClockSetBackAcrossMidnightStartsASecondEntryWithTheSameKey) {
  HighChargeLedger ledger;
  ledger.book(reading(50, false), local(2025, 3, 5, 23, 59), local(2025, 3, 6, 0, 1), kBerlin);
  // The clock goes back to the evening before: the old key comes back after another day.
  ledger.book(reading(50, false), local(2025, 3, 5, 23, 58), local(2025, 3, 5, 23, 59), kBerlin);
  ASSERT_EQ(ledger.days.size(), 3u);
  EXPECT_EQ(ledger.days[0].day, "2025-03-05");
  EXPECT_EQ(ledger.days[1].day, "2025-03-06");
  EXPECT_EQ(ledger.days[2], day("2025-03-05", 0, 0, 0, 1));
  EXPECT_EQ(ledger.daysInMonthOf(local(2025, 3, 5), kBerlin).size(), 3u);
}

TEST(HighChargeLedger, KeepsTheLatest400Days) {
  HighChargeLedger ledger;
  Date t = local(2024, 1, 1, 12);
  for (int i = 0; i < 401; ++i) {
    ledger.book(reading(90, true), t, t + 60, kBerlin);
    t = kBerlin.addingDays(t, 1);
  }
  ASSERT_EQ(ledger.days.size(), 400u);
  EXPECT_EQ(ledger.days.front().day, "2024-01-02");
}

TEST(HighChargeLedger, MonthSummary) {
  const HighChargeLedger ledger{{
      day("2025-01-31", 60, 0, 120, 600),
      day("2025-02-10", 0, 0, 30, 90),
      day("2025-03-01", 90, 30, 240, 600),
      day("2025-03-05", 60, 0, 60, 300),
      day("2025-03-05", 0, 6, 0, 30),
  }};
  const auto march = ledger.summary(local(2025, 3, 5, 10), kBerlin);
  EXPECT_DOUBLE_EQ(march.hoursAbove80, 3.1);
  EXPECT_DOUBLE_EQ(march.hoursPlugged, 5);
  EXPECT_DOUBLE_EQ(march.hoursSampled, 15.5);
  EXPECT_EQ(march.daysCovered, 3);
  EXPECT_EQ(march.previousHoursAbove80, 0.0);  // February has a day, with nothing above 80 %
  EXPECT_EQ(ledger.summary(local(2025, 2, 5), kBerlin).previousHoursAbove80, 1.0);
  EXPECT_EQ(ledger.summary(local(2025, 1, 5), kBerlin).previousHoursAbove80, std::nullopt);
  const auto empty = ledger.summary(local(2025, 6, 5), kBerlin);
  EXPECT_EQ(empty, (HighChargeLedger::MonthSummary{0, 0, std::nullopt, 0, 0}));

  // The month is the local one: half past midnight on 1 April in Berlin is still March in UTC.
  const HighChargeLedger april{{day("2025-03-31", 60, 0, 60, 60), day("2025-04-01", 120, 0, 120, 120)}};
  const auto earlyApril = april.summary(local(2025, 4, 1, 0, 30), kBerlin);
  EXPECT_EQ(earlyApril.hoursAbove80, 2.0);
  EXPECT_EQ(earlyApril.previousHoursAbove80, 1.0);

  const auto days = ledger.daysInMonthOf(local(2025, 3, 5), kBerlin);
  ASSERT_EQ(days.size(), 3u);
  EXPECT_EQ(days[1], ledger.days[3]);
  EXPECT_EQ(days[2], ledger.days[4]);
}

// The week ending on Sunday 2025-01-05 runs from Monday 2024-12-30, across the year end.
TEST(HighChargeLedger, WeekSummary) {
  const HighChargeLedger ledger{{
      day("2024-12-22", 600, 0, 600, 600),  // outside both weeks
      day("2024-12-23", 0, 0, 60, 60),
      day("2024-12-29", 60, 0, 60, 60),
      day("2024-12-30", 90, 30, 120, 300),
      day("2025-01-02", 0, 0, 0, 0),        // a day without observed time is not counted
      day("2025-01-05", 0, 60, 0, 120),
      day("2025-01-05", 0, 0, 0, 30),       // a key held twice counts twice
      day("2025-01-06", 600, 0, 600, 600),  // after the week
  }};
  const WeekSummary week = ledger.week(local(2025, 1, 5), kBerlin);
  EXPECT_EQ(week, (WeekSummary{3.0, 2.0, 7.5, 3, 1.0, "2024-12-30", "2025-01-05"}));

  const HighChargeLedger noEarlier{{day("2025-01-03", 30, 0, 30, 60)}};
  EXPECT_EQ(noEarlier.week(local(2025, 1, 5, 18), kBerlin).previousHoursAbove80, std::nullopt);
}

TEST(HighChargeLedger, HighchargeJsonRoundTrip) {
  const HighChargeLedger ledger{{day("2025-03-05", 1.5, 0, 2, 3.25)}};
  const Json j = ledger;
  EXPECT_EQ(j.dump(), R"({"days":[{"day":"2025-03-05","minutesAbove80Plugged":1.5,"minutesAbove80Unplugged":0.0,)"
                      R"("minutesPlugged":2.0,"minutesSampled":3.25}]})");
  EXPECT_EQ(Json::parse(j.dump()).get<HighChargeLedger>(), ledger);
  EXPECT_EQ(Json::parse("{}").get<HighChargeLedger>(), HighChargeLedger{});
  Json missing = j;
  missing["days"][0].erase("minutesPlugged");
  EXPECT_THROW((void)missing.get<HighChargeLedger>(), jsonc::DecodingError);
}

}  // namespace
