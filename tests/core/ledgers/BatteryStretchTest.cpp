/*
 * Checks how battery readings build up a stretch on battery, and how a stretch survives being
 * written to JSON and read back. The step tests pass each reading together with the plug state and
 * time of the one before, then look at the stretch that is left open or handed back closed.
 * Readings more than 90 seconds apart, or with a clock that ran backwards, add no awake minutes
 * and start a new run inside the same stretch. The other tests cover the rate, the limit on kept
 * history and values far out of range.
 */
#include <gtest/gtest.h>

#include "ledgers/BatteryStretch.hpp"

#include <cmath>
#include <limits>

namespace {

TEST(BatteryStretch, RateAndStretchesJson) {
  BatteryStretch s{Date(0), Date(7200), 90, 78, 120, 12, std::nullopt, std::nullopt};
  // Twelve points lost over 120 awake minutes make 6 points an hour.
  EXPECT_EQ(s.rate(), 6.0);
  EXPECT_EQ(Json(s).dump(),
            R"({"awakeMinutes":120.0,"end":"1970-01-01T02:00:00Z","from":90,"lost":12,)"
            R"("start":"1970-01-01T00:00:00Z","to":78})");
  EXPECT_EQ(Json::parse(Json(s).dump()).get<BatteryStretch>(), s);

  s.runFrom = 80;
  s.lostBefore = 10;
  EXPECT_EQ(Json::parse(Json(s).dump()).get<BatteryStretch>(), s);
  auto nulls = Json(s);
  // An explicit null reads like an absent key for the two optional fields, while a missing
  // required key such as "lost" throws.
  nulls["runFrom"] = nullptr;
  nulls["lostBefore"] = nullptr;
  EXPECT_EQ(nulls.get<BatteryStretch>().runFrom, std::nullopt);

  auto missing = Json(s);
  missing.erase("lost");
  EXPECT_THROW((void)missing.get<BatteryStretch>(), jsonc::DecodingError);
  EXPECT_EQ((BatteryStretch{Date(0), Date(30), 90, 90, 0.5, 0, {}, {}}).rate(), std::nullopt);
}

}  // namespace

namespace {

const Date kT0(1'773'100'800);  // 2026-03-10T00:00:00Z

BatterySnapshot reading(int percent, bool pluggedIn = false) {
  BatterySnapshot s;
  s.percent = percent;
  s.pluggedIn = pluggedIn;
  return s;
}

// Feeds readings (seconds after kT0, percent, plugged in) through the step, the way the controller does.
struct Readings {
  std::optional<BatteryStretch> open;
  std::optional<BatteryStretch> closed;
  std::optional<bool> previousPluggedIn;
  std::optional<Date> lastTick;

  // The step needs the plug state and time of the reading before, so both are stored only after
  // the call. Stored earlier, every gap would be zero and no plug change would show. A closed
  // stretch stays in `closed` until another replaces it.
  void read(double at, int percent, bool pluggedIn = false) {
    const Date now = kT0 + at;
    auto step = BatteryStretch::step(open, previousPluggedIn, reading(percent, pluggedIn), lastTick, now);
    open = step.open;
    if (step.closed) closed = step.closed;
    previousPluggedIn = pluggedIn;
    lastTick = now;
  }
};

TEST(BatteryStretch, AnHourOnBatteryThenPluggedIn) {
  Readings run;
  run.read(-60, 81, true);
  // Integer division takes one point off every ten minutes: minute 9 still reads 80, minute 10
  // reads 79.
  for (int i = 0; i <= 60; ++i) run.read(i * 60, 80 - i / 10);  // 80 % down to 74 %
  EXPECT_TRUE(run.open);
  run.read(61 * 60, 74, true);
  ASSERT_TRUE(run.closed);
  EXPECT_FALSE(run.open);
  EXPECT_EQ(run.closed->from, 80);
  EXPECT_EQ(run.closed->to, 74);
  EXPECT_EQ(run.closed->lost, 6);
  EXPECT_DOUBLE_EQ(run.closed->awakeMinutes, 62);  // the minute before unplugging, the hour, the plug-in minute
  EXPECT_EQ(run.closed->end, kT0 + 61 * 60);
  // The stretch starts at the first reading on battery, although the minute before it counts as
  // awake.
  EXPECT_EQ(run.closed->start, kT0);
}

TEST(BatteryStretch, SleepInTheMiddleIsLeftOut) {
  Readings run;
  run.read(0, 80);
  run.read(60, 79);
  run.read(120, 78);
  run.read(120 + 7200, 70);  // two hours asleep: 8 points gone
  // The gap puts the 2 points lost so far into lostBefore and starts a new run at 70, so the fall
  // from 78 to 70 is not counted.
  EXPECT_EQ(run.open->lostBefore, 2);
  EXPECT_EQ(run.open->runFrom, 70);
  run.read(180 + 7200, 69);
  run.read(240 + 7200, 68);
  run.read(300 + 7200, 68, true);
  ASSERT_TRUE(run.closed);
  // Two points before the gap and two after it (70 to 68) make 4; the five one-minute steps make 5
  // awake minutes.
  EXPECT_EQ(run.closed->lost, 4);
  EXPECT_DOUBLE_EQ(run.closed->awakeMinutes, 5);
  // Closing clears both run fields, even though the gap had set them.
  EXPECT_EQ(run.closed->runFrom, std::nullopt);
  EXPECT_EQ(run.closed->lostBefore, std::nullopt);
}

TEST(BatteryStretch, GapsAndOpenings) {
  struct Case {
    std::optional<bool> previousPluggedIn;
    double sinceLastTick;  // seconds
    double awakeMinutes;
  };
  // Time before the opening reading counts only if the previous reading was on power and at most
  // 90 seconds old: 90 seconds give 1.5 minutes, 91 give none.
  const Case openings[] = {
      {std::nullopt, 30, 0},  // first reading after launch
      {true, 30, 0.5},
      {true, 90, 1.5},
      {true, 91, 0},
      {false, 30, 0},
      {true, -30, 0},         // clock set back
  };
  for (const auto& c : openings) {
    const auto step = BatteryStretch::step(std::nullopt, c.previousPluggedIn, reading(80), kT0 - c.sinceLastTick, kT0);
    ASSERT_TRUE(step.open);
    EXPECT_DOUBLE_EQ(step.open->awakeMinutes, c.awakeMinutes) << c.sinceLastTick;
  }
  EXPECT_EQ(BatteryStretch::step(std::nullopt, false, reading(80, true), kT0 - 60, kT0), BatteryStretch::Step{});

  struct GapCase {
    double gap;
    double awakeMinutes;
    bool broken;  // counted as a gap in the readings
  };
  // A gap of 91 seconds also drops the point lost across it: 80 to 79 leaves lost at 0, where 90
  // seconds would make it 1.
  const GapCase gaps[] = {{90, 1.5, false}, {91, 0, true}, {-60, 0, true}};
  for (const auto& c : gaps) {
    Readings run;
    run.read(0, 80);
    run.read(c.gap, 79);
    EXPECT_DOUBLE_EQ(run.open->awakeMinutes, c.awakeMinutes) << c.gap;
    EXPECT_EQ(run.open->runFrom.has_value(), c.broken) << c.gap;
    EXPECT_EQ(run.open->lost, c.broken ? 0 : 1);
  }
}

TEST(BatteryStretch, PointsRegainedReduceLostButNotBelowTheEarlierRuns) {
  Readings run;
  run.read(0, 75);
  run.read(60, 70);
  EXPECT_EQ(run.open->lost, 5);
  run.read(120, 72);
  EXPECT_EQ(run.open->lost, 3);
  run.read(4000, 60);  // a gap
  EXPECT_EQ(run.open->lost, 3);
  // The new run began at 60, so 65 would make its loss minus 5. It counts as 0, which leaves the 3
  // from before the gap.
  run.read(4060, 65);
  EXPECT_EQ(run.open->lost, 3);  // never below what was lost before the gap
}

TEST(BatteryStretch, KeepsTheLatest60) {
  std::vector<BatteryStretch> history;
  for (int i = 0; i < 60; ++i) history.push_back({Date(i), Date(i), 80, 70, 30, 10, {}, {}});
  // The new entry is the sixty-first, so the oldest, Date(0), drops out and Date(1) comes first.
  const auto kept = BatteryStretch::keep(history, {Date(99), Date(99), 80, 70, 30, 10, {}, {}});
  ASSERT_EQ(kept.size(), 60u);
  EXPECT_EQ(kept.front().start, Date(1));
  EXPECT_EQ(kept.back().start, Date(99));
}

// Values from "stretches.json" are held to what a reading can give, and the step's sums stay inside an int.
TEST(BatteryStretch, ExtremeStoredValues) {
  struct Case {
    const char* awakeMinutes;
    double expected;
  };
  const Case cases[] = {{"1e300", BatteryStretch::maxAwakeMinutes}, {"-5", 0}, {"45.5", 45.5}, {"1e-300", 1e-300}};
  for (const auto& c : cases) {
    // Percentages are held to 0 to 100 and counts of lost points to at least 0, so 900 reads as
    // 100 and -3 as 0.
    const auto s = Json::parse(std::string(R"({"start":"2026-03-10T00:00:00Z","end":"2026-03-10T01:00:00Z",)") +
                               R"("from":2147483647,"to":-5,"lost":-3,"runFrom":900,"lostBefore":-1,"awakeMinutes":)" +
                               c.awakeMinutes + "}")
                       .get<BatteryStretch>();
    EXPECT_EQ(s.awakeMinutes, c.expected) << c.awakeMinutes;
    EXPECT_EQ(s.from, 100);
    EXPECT_EQ(s.to, 0);
    EXPECT_EQ(s.lost, 0);
    EXPECT_EQ(s.runFrom, 100);
    EXPECT_EQ(s.lostBefore, 0);
  }
  // Not a number in memory: not a usable stretch, no rate that is not a number.
  BatteryStretch nan{kT0, kT0, 80, 70, std::nan(""), 10, {}, {}};
  EXPECT_EQ(nan.rate(), std::nullopt);

  // The run lost 100 points on top of a lostBefore that is already the largest int. A plain sum
  // would overflow, so the result has to stop at the maximum.
  BatteryStretch huge{kT0, kT0, 100, 0, 30, std::numeric_limits<int>::max(), 100, std::numeric_limits<int>::max()};
  const auto step = BatteryStretch::step(huge, false, reading(0), kT0, kT0 + 60);
  EXPECT_EQ(step.open->lost, std::numeric_limits<int>::max());
}

}  // namespace
