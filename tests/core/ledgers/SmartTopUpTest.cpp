/*
 * Checks the smart top-up rules with fixed input: a state, a departure ledger, a battery reading
 * and a time go in, and an optional start comes out. The lead, a median of recent top-up minutes,
 * sets how long before the learned departure a start becomes possible. Starting or skipping gives
 * a new state that names a day, which blocks starts on that day.
 */
#include <gtest/gtest.h>

#include <limits>

#include "ledgers/SmartTopUp.hpp"
#include "model/BatterySnapshot.hpp"

namespace {

const Calendar kBerlin = Calendar::gregorian("Europe/Berlin");
Date at(int m, int d, int h, int mi = 0, int s = 0) { return *kBerlin.date(2026, m, d, h, mi, s); }

// Four Mondays in March at 8:30, so Monday 23 March is due at 8:30.
DepartureLedger mondaysAt830() {
  DepartureLedger l;
  for (int day : {2, 9, 16}) l.unplugs.push_back({at(3, day, 8, 30), false, at(3, day, 18)});
  l.unplugs.push_back({at(2, 23, 8, 30), false, at(2, 23, 18)});
  return l;
}

BatterySnapshot reading(int percent = 80) {
  BatterySnapshot s;
  s.percent = percent;
  s.pluggedIn = true;
  s.limit = LimitState::on(80);
  return s;
}

TEST(SmartTopUp, LeadIsTheClampedMedian) {
  // Fewer than three values give 90. Otherwise the values are sorted, an even count averages the
  // middle pair and drops the fraction (60 and 61 give 60), and the result is held to 45..180, so
  // 215 gives 180.
  const struct {
    std::vector<int> minutes;
    int lead;
  } cases[] = {{{30, 40}, 90}, {{30, 50, 70}, 50}, {{20, 30, 40}, 45}, {{50, 60, 61, 70}, 60},
               {{200, 210, 220, 230}, 180}, {{70, 30, 50}, 50}};
  for (const auto& c : cases) EXPECT_EQ((SmartTopUp{std::nullopt, std::nullopt, c.minutes}).lead(), c.lead);

  // Minutes read back from "smartTopUp.json" may be any int.
  constexpr int top = std::numeric_limits<int>::max();
  constexpr int bottom = std::numeric_limits<int>::min();
  // Averaging the middle pair must not overflow int: two maxima have to give 180, while the lowest
  // and highest int average to about zero, which is raised to 45.
  const struct {
    const char* minutes;
    int lead;
  } stored[] = {{"[2147483647,2147483647,2147483647,2147483647]", 180},
                {"[-2147483648,-2147483648,-2147483648,-2147483648]", 45},
                {"[-2147483648,-2147483648,2147483647,2147483647]", 45},
                {"[-2147483648,100,2147483647,2147483647]", 180},
                {"[-2147483648,100,120,2147483647]", 110}};
  for (const auto& c : stored)
    EXPECT_EQ(Json::parse(std::string(R"({"topUpMinutes":)") + c.minutes + "}").get<SmartTopUp>().lead(), c.lead)
        << c.minutes;
  EXPECT_EQ((SmartTopUp{std::nullopt, std::nullopt, {top, top, top}}).lead(), 180);
  EXPECT_EQ((SmartTopUp{std::nullopt, std::nullopt, {bottom, bottom, bottom}}).lead(), 45);

  // The list holds the newest ten values, so adding 11 drops the 1 in front.
  SmartTopUp ten{std::nullopt, std::nullopt, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}};
  EXPECT_EQ(SmartTopUp::reachedFull(ten, 11).topUpMinutes, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST(SmartTopUp, StartsOnlyInsideTodaysWindow) {
  const auto ledger = mondaysAt830();
  auto decide = [&](const SmartTopUp& state, Date now, std::optional<int> canStart = 80, int percent = 80) {
    return SmartTopUp::decision(state, ledger, reading(percent), canStart, true, now, kBerlin);
  };
  const SmartTopUp fresh;
  // With no minutes stored the lead is 90, so the window for 8:30 opens at 7:00. It closes 20
  // minutes before departure, with 8:10:00 still inside.
  const struct {
    Date now;
    bool starts;
  } times[] = {{at(3, 23, 6, 59, 59), false}, {at(3, 23, 7), true}, {at(3, 23, 8, 10), true},
               {at(3, 23, 8, 10, 1), false}};
  for (const auto& t : times) EXPECT_EQ(decide(fresh, t.now).has_value(), t.starts) << t.now.iso8601();

  const auto start = decide(fresh, at(3, 23, 7, 15));
  ASSERT_TRUE(start);
  EXPECT_EQ(start->departure, at(3, 23, 8, 30));
  EXPECT_EQ(start->session, FullChargeSession::make(at(3, 23, 7, 15), at(3, 23, 9, 30),
                                                    FullChargeSession::Origin::smart(at(3, 23, 8, 30)), true, false,
                                                    80));
  EXPECT_EQ(Json(start->session)["smartDeparture"], "2026-03-23T07:30:00Z");

  // At 7:15 a start is otherwise due; a missing start value, a full battery or the false flag is
  // each enough to stop it.
  EXPECT_FALSE(decide(fresh, at(3, 23, 7, 15), std::nullopt));
  EXPECT_FALSE(decide(fresh, at(3, 23, 7, 15), 80, 100));
  EXPECT_FALSE(SmartTopUp::decision(fresh, ledger, reading(), 80, false, at(3, 23, 7, 15), kBerlin));
  const auto started = SmartTopUp::started(fresh, "2026-03-23");
  EXPECT_FALSE(decide(started, at(3, 23, 7, 30)));
  const auto skipped = SmartTopUp::skip(fresh, "2026-03-23");
  EXPECT_FALSE(decide(skipped, at(3, 23, 7, 30)));
  // A skip covers its own day only, so the next Monday can start again.
  EXPECT_TRUE(decide(skipped, at(3, 30, 7, 30)));
}

TEST(SmartTopUp, SmartTopUpJsonRoundTrips) {
  const SmartTopUp s{"2026-03-23", "2026-03-24", {55, 60}};
  const Json j = s;
  EXPECT_EQ(j.dump(), R"({"lastStartedDay":"2026-03-23","skippedDay":"2026-03-24","topUpMinutes":[55,60]})");
  EXPECT_EQ(j.get<SmartTopUp>(), s);
  EXPECT_EQ(Json(SmartTopUp{}).dump(), R"({"topUpMinutes":[]})");
  const auto empty = Json::parse("{}").get<SmartTopUp>();
  EXPECT_EQ(empty, SmartTopUp{});
  EXPECT_EQ(empty.lead(), 90);
}

}  // namespace
