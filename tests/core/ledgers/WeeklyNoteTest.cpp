#include <gtest/gtest.h>

#include "ledgers/HighChargeLedger.hpp"
#include "ledgers/WeeklyNote.hpp"
#include "model/Formatting.hpp"
#include "rules/BatteryAlert.hpp"

namespace {

// en_US starts its weeks on Sunday; the note still follows ISO weeks (Monday to Sunday).
const Calendar kBerlin = Calendar::gregorian("Europe/Berlin", Locale{"en_US"});

Date local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return *kBerlin.date(y, mo, d, h, mi, s); }

TEST(WeeklyNote, DueFromMondayNineUntilHandled) {
  using Key = std::optional<std::string>;
  struct Case {
    Key last;
    Date now;
    Key expected;
  };
  const Case cases[] = {
      {std::nullopt, local(2025, 1, 6, 8, 59), std::nullopt},
      {std::nullopt, local(2025, 1, 6, 9, 0), "2025-W01"},
      {"2025-W01", local(2025, 1, 6, 9, 0), std::nullopt},
      {"2025-W01", local(2025, 1, 12, 23, 59), std::nullopt},
      {"2025-W01", local(2025, 1, 13, 8, 59), std::nullopt},  // Monday before nine: nothing
      {"2025-W01", local(2025, 1, 13, 9, 0), "2025-W02"},
      {std::nullopt, local(2025, 1, 12, 23, 59), "2025-W01"},  // Sunday: the week before is still due
      {std::nullopt, local(2024, 12, 30, 9, 0), "2024-W52"},
      {std::nullopt, local(2021, 1, 4, 9, 0), "2020-W53"},
      {std::nullopt, local(2026, 1, 5, 9, 0), "2026-W01"},     // 2026-W01 began on Monday 2025-12-29
      // The Monday after the spring change: still 09:00 local time, an hour less after midnight in UTC.
      {"2025-W12", local(2025, 3, 31, 8, 59), std::nullopt},
      {"2025-W12", local(2025, 3, 31, 9, 0), "2025-W13"},
      // A clock set back to a week already handled makes the week before that one due.
      {"2025-W02", local(2025, 1, 8, 12), "2025-W01"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WeeklyNote::isDue(c.last, c.now, kBerlin), c.expected) << Formatting::day(c.now, kBerlin);
  }
}

TEST(WeeklyNote, WeekStartAndLastSundayInTheLocalZone) {
  EXPECT_EQ(WeeklyNote::weekStart(local(2025, 1, 8, 15), kBerlin), local(2025, 1, 6));
  EXPECT_EQ(WeeklyNote::weekStart(local(2025, 1, 12, 23, 59), kBerlin), local(2025, 1, 6));
  EXPECT_EQ(WeeklyNote::weekStart(local(2025, 1, 6, 0, 0), kBerlin), local(2025, 1, 6));
  EXPECT_EQ(WeeklyNote::lastSunday(local(2025, 1, 8, 15), kBerlin), local(2025, 1, 5));
  // Sunday 23:30 in Berlin is already Monday in Tokyo: the zone of the calendar decides.
  const Calendar tokyo = Calendar::gregorian("Asia/Tokyo");
  EXPECT_EQ(WeeklyNote::weekKey(local(2025, 1, 5, 23, 30), kBerlin), "2025-W01");
  EXPECT_EQ(WeeklyNote::weekKey(local(2025, 1, 5, 23, 30), tokyo), "2025-W02");
  EXPECT_EQ(WeeklyNote::weekKey(local(2025, 1, 1), kBerlin), "2025-W01");
  EXPECT_EQ(WeeklyNote::weekKey(local(2027, 1, 3), kBerlin), "2026-W53");
}

TEST(WeeklyNote, TheReportedWeekComesFromLastSunday) {
  const Date wednesday = local(2025, 1, 8, 15);
  const HighChargeLedger ledger{{{"2024-12-29", 60, 0, 60, 60}, {"2024-12-30", 90, 30, 60, 60}}};
  const WeekSummary week = ledger.week(WeeklyNote::lastSunday(wednesday, kBerlin), kBerlin);
  EXPECT_EQ(week.start, "2024-12-30");
  EXPECT_EQ(week.end, "2025-01-05");
  EXPECT_EQ(week.hoursAbove80, 2.0);
  EXPECT_EQ(week.previousHoursAbove80, 1.0);
}

TEST(WeeklyNote, AlertNeedsThreeObservedDays) {
  WeekSummary week{7.4, 20, 60, 2, 5.6, "2026-03-02", "2026-03-08"};
  const Date at = local(2026, 3, 9, 9);
  EXPECT_EQ(BatteryAlert::weeklyNote(week, 92, at), std::nullopt);
  week.daysSampled = 3;
  const auto alert = BatteryAlert::weeklyNote(week, 92, at);
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->kind, BatteryAlert::Kind::weeklyNote);
  EXPECT_EQ(alert->at, at);
  EXPECT_EQ(alert->title, "Your battery this week");
  EXPECT_EQ(alert->body, "7 hours above 80% this week, up from 6. A full charge or 2 will do that.");
  EXPECT_EQ(alert->technicalBody,
            "Week of Mar 2 to 8: 7.4 h above 80% (last week 5.6 h). Plugged in 20 h of 60 h watched. Health 92%.");
}

TEST(WeeklyNote, WeeklyNoteJson) {
  EXPECT_EQ(Json(WeeklyNote{}).dump(), "{}");
  EXPECT_EQ(Json(WeeklyNote{"2025-W01"}).dump(), R"({"lastWeekKey":"2025-W01"})");
  EXPECT_EQ(Json::parse(R"({"lastWeekKey":"2025-W01"})").get<WeeklyNote>(), WeeklyNote{"2025-W01"});
  EXPECT_EQ(Json::parse(R"({"lastWeekKey":null})").get<WeeklyNote>(), WeeklyNote{});
  // A stored {} makes the past week due at the first tick after Monday 09:00.
  const auto stored = Json::parse("{}").get<WeeklyNote>();
  EXPECT_EQ(WeeklyNote::isDue(stored.lastWeekKey, local(2025, 1, 6, 9, 1), kBerlin), "2025-W01");
  EXPECT_THROW((void)Json::parse(R"({"lastWeekKey":3})").get<WeeklyNote>(), jsonc::DecodingError);
}

}  // namespace
