#include <gtest/gtest.h>

#include "ledgers/DepartureModel.hpp"

namespace {

using Unplug = DepartureLedger::Unplug;

struct Local {
  const Calendar cal;
  Date at(int y, int m, int d, int h, int mi = 0) const { return *cal.date(y, m, d, h, mi); }
  // An unplug that stayed away two hours, seen on time.
  Unplug away(int y, int m, int d, int h, int mi = 0, bool afterWake = false) const {
    const Date t = at(y, m, d, h, mi);
    return {t, afterWake, t + 7200};
  }
};

const Local berlin{Calendar::gregorian("Europe/Berlin")};
const Local newYork{Calendar::gregorian("America/New_York")};

// Mondays of 2026 in March: 2, 9, 16, 23, 30.
DepartureLedger mondays(const Local& l, std::vector<std::pair<int, int>> dayMinute) {
  DepartureLedger ledger;
  for (auto [day, minute] : dayMinute) ledger.unplugs.push_back(l.away(2026, 3, day, minute / 60, minute % 60));
  return ledger;
}

TEST(DepartureModel, EmptyLedgerKnowsNothing) {
  const Date now = berlin.at(2026, 3, 10, 9);
  const auto days = DepartureModel::learned({}, now, berlin.cal);
  ASSERT_EQ(days.size(), 7u);
  EXPECT_EQ(days.front().weekday, 2);
  EXPECT_EQ(days.back().weekday, 1);
  for (const auto& d : days) EXPECT_EQ(d, (DepartureModel::Day{d.weekday, {}, 0, std::nullopt}));
  EXPECT_EQ(DepartureModel::daysSoFar({}, now, berlin.cal), 0);
  EXPECT_EQ(DepartureModel::nextDeparture({}, now, berlin.cal), std::nullopt);
}

TEST(DepartureModel, LowerQuartileOfATightWeekday) {
  const Date now = berlin.at(2026, 3, 24, 12);  // a Tuesday
  using P = DepartureModel::Prediction;
  const struct {
    std::vector<std::pair<int, int>> samples;
    std::optional<P> monday;
  } cases[] = {
      {{{2, 480}, {9, 490}, {16, 500}}, std::nullopt},                                   // three are too few
      {{{2, 480}, {9, 490}, {16, 500}, {23, 525}}, P{2, 480, 4}},                       // spread 45
      {{{2, 480}, {9, 490}, {16, 500}, {23, 526}}, std::nullopt},                       // spread 46
      {{{2, 500}, {9, 490}, {16, 480}, {23, 495}}, P{2, 480, 4}},                       // k = 0, sorted
  };
  for (const auto& c : cases)
    EXPECT_EQ(DepartureModel::predict(mondays(berlin, c.samples), 2, now, berlin.cal), c.monday);

  // Nine samples: the third earliest (k = 2).
  DepartureLedger nine;
  const Date base = berlin.at(2026, 1, 5, 8);  // a Monday
  for (int i = 0; i < 9; ++i) nine.unplugs.push_back({berlin.cal.addingDays(base, 7 * i) + 60.0 * (9 - i) * 2, false,
                                                       std::nullopt});
  // The oldest is exactly 56 days old at 8:18 on 2 March.
  EXPECT_EQ(DepartureModel::predict(nine, 2, berlin.at(2026, 3, 2, 8, 18), berlin.cal), (P{2, 486, 9}));
}

TEST(DepartureModel, WhichUnplugsCount) {
  const Date now = berlin.at(2026, 3, 31, 12);
  const struct {
    const char* name;
    std::vector<Unplug> extra;
    std::optional<int> mondayMinute;
    int baseMinute = 480;
  } cases[] = {
      {"04:59 is not a departure", {berlin.away(2026, 3, 23, 4, 59)}, std::nullopt, 310},
      {"05:00 is", {berlin.away(2026, 3, 23, 5, 0)}, 300, 310},
      // A day that began after a wake goes whole, even with an on-time unplug later.
      {"after wake", {berlin.away(2026, 3, 23, 7, 50, true), berlin.away(2026, 3, 23, 8, 30)}, std::nullopt},
      // A swap is ignored, so the later unplug is the day's.
      {"swap",
       {{berlin.at(2026, 3, 23, 7, 0), false, berlin.at(2026, 3, 23, 7, 10)}, berlin.away(2026, 3, 23, 8, 10)},
       480},
      // The earliest unplug of the day wins, whatever the list order.
      {"earliest", {berlin.away(2026, 3, 23, 9, 0), berlin.away(2026, 3, 23, 8, 20)}, 480},
      // An unplug after `now` (a clock set back) is not counted.
      {"future", {berlin.away(2026, 4, 6, 8, 0)}, std::nullopt},
  };
  for (const auto& c : cases) {
    auto l = mondays(berlin, {{2, c.baseMinute}, {9, c.baseMinute}, {16, c.baseMinute}});
    for (const auto& u : c.extra) l.unplugs.push_back(u);
    const auto p = DepartureModel::predict(l, 2, now, berlin.cal);
    EXPECT_EQ(p ? std::optional<int>(p->minuteOfDay) : std::nullopt, c.mondayMinute) << c.name;
  }

  // Exactly 56 days old still counts; one second more does not.
  DepartureLedger edge;
  edge.unplugs.push_back({now - DepartureModel::window, false, std::nullopt});
  edge.unplugs.push_back({now - DepartureModel::window - 1, false, std::nullopt});
  const int wd = berlin.cal.weekday(now);
  EXPECT_EQ(DepartureModel::samples(edge, {wd, wd % 7 + 1, (wd + 5) % 7 + 1}, now, berlin.cal,
                                    DepartureModel::window).size(),
            1u);
}

TEST(DepartureModel, WeekdayPoolFillsInButNotOnWeekends) {
  // Mon 9, Wed 11, Thu 12, Fri 13 March at about 8:00, Tuesday 10 only; asked on Monday 16.
  DepartureLedger l;
  l.unplugs = {berlin.away(2026, 3, 9, 8, 0),  berlin.away(2026, 3, 10, 8, 5), berlin.away(2026, 3, 11, 8, 10),
               berlin.away(2026, 3, 12, 8, 20), berlin.away(2026, 3, 13, 8, 30), berlin.away(2026, 3, 14, 8, 0),
               berlin.away(2026, 3, 7, 8, 0)};
  const Date now = berlin.at(2026, 3, 16, 6);
  EXPECT_EQ(DepartureModel::predict(l, 3, now, berlin.cal), (DepartureModel::Prediction{3, 485, 5}));
  EXPECT_EQ(DepartureModel::predict(l, 7, now, berlin.cal), std::nullopt);
  EXPECT_EQ(DepartureModel::daysSoFar(l, now, berlin.cal), 5);
  // Today (Monday) at 8:05 from the pool.
  EXPECT_EQ(DepartureModel::nextDeparture(l, now, berlin.cal), berlin.at(2026, 3, 16, 8, 5));
}

TEST(DepartureModel, NextDepartureIsTodayOnlyWhenNotPast) {
  const auto l = mondays(berlin, {{2, 510}, {9, 510}, {16, 510}, {23, 510}});
  EXPECT_EQ(DepartureModel::nextDeparture(l, berlin.at(2026, 3, 23, 9), berlin.cal), berlin.at(2026, 3, 30, 8, 30));
  EXPECT_EQ(DepartureModel::nextDeparture(l, berlin.at(2026, 3, 23, 8, 30), berlin.cal),
            berlin.at(2026, 3, 23, 8, 30));
  // Nothing for eight days: none (all samples are older than 56 days by then).
  EXPECT_EQ(DepartureModel::nextDeparture(l, berlin.at(2026, 6, 1, 9), berlin.cal), std::nullopt);
}

TEST(DepartureModel, LocalTimesHoldAcrossDaylightSavingChanges) {
  // The same 8:00 wall-clock time on both sides of each change, in both zones.
  const struct {
    const Local* local;
    int y, m;
    std::vector<int> days;  // four Mondays, the change falling among them
    int askM, askD;         // a Sunday evening just after the last
    int nextM, nextD;
  } cases[] = {
      {&berlin, 2026, 3, {16, 23, 30}, 3, 29, 3, 30},     // spring forward on Sunday 29 March
      {&berlin, 2026, 10, {12, 19, 26}, 10, 25, 10, 26},  // fall back on Sunday 25 October
      {&newYork, 2026, 3, {2, 9, 16}, 3, 8, 3, 9},        // spring forward on Sunday 8 March
      {&newYork, 2026, 10, {19, 26}, 11, 1, 11, 2},       // fall back on Sunday 1 November
  };
  for (const auto& c : cases) {
    const Local& l = *c.local;
    DepartureLedger ledger;
    // Four Mondays before the ask, at 8:00 local.
    Date monday = l.cal.addingDays(l.at(c.y, c.askM, c.askD, 8), -6);
    for (int i = 0; i < 4; ++i) ledger.unplugs.push_back({l.cal.addingDays(monday, -7 * i), false, std::nullopt});
    const Date ask = l.at(c.y, c.askM, c.askD, 20);
    const auto p = DepartureModel::predict(ledger, 2, ask, l.cal);
    ASSERT_TRUE(p) << l.cal.timeZoneId() << " " << c.askM;
    EXPECT_EQ(p->minuteOfDay, 480);
    EXPECT_EQ(DepartureModel::nextDeparture(ledger, ask, l.cal), l.at(c.y, c.nextM, c.nextD, 8))
        << l.cal.timeZoneId() << " " << c.askM;
  }

  // On the day of the change back, both 02:30s read as 2 AM (before the earliest hour),
  // and the day's later unplugs make one sample at their wall time.
  DepartureLedger sunday;
  const Date first = *Date::fromISO8601("2026-10-25T00:30:00Z");  // 02:30 CEST, the first of two
  sunday.unplugs = {{first, false, std::nullopt}, {first + 3600, false, std::nullopt}};
  const auto s = DepartureModel::samples(sunday, {1}, first + 86400, berlin.cal, DepartureModel::window);
  EXPECT_EQ(s.size(), 0u);  // before 05:00
  sunday.unplugs = {{first + 5 * 3600, false, std::nullopt}, {first + 6 * 3600, false, std::nullopt}};
  const auto s2 = DepartureModel::samples(sunday, {1}, first + 86400, berlin.cal, DepartureModel::window);
  ASSERT_EQ(s2.size(), 1u);
  EXPECT_EQ(s2[0].minute, 6 * 60 + 30);  // 05:30 UTC is 6:30 AM CET
}

TEST(DepartureModel, LearnedSpansTheWeekdaysDates) {
  const auto l = mondays(berlin, {{2, 480}, {9, 485}, {16, 490}, {23, 495}});
  auto monday = [&](Date now) { return DepartureModel::learned(l, now, berlin.cal).front(); };
  const auto tuesday = monday(berlin.at(2026, 3, 24, 12));
  EXPECT_EQ(tuesday.weekday, 2);
  EXPECT_EQ(tuesday.minutes, (std::vector<int>{480, 485, 490, 495}));
  EXPECT_EQ(tuesday.spanDays, 4);
  EXPECT_EQ(tuesday.prediction, (DepartureModel::Prediction{2, 480, 4}));
  EXPECT_EQ(monday(berlin.at(2026, 4, 7, 12)).spanDays, 6);
  EXPECT_EQ(DepartureModel::predictions(l, berlin.at(2026, 3, 24, 12), berlin.cal).size(), 1u);
}

}  // namespace
