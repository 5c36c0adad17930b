/*
 * Holds the energy texts to their exact English wording. The tests pass literal figures to
 * functions of Meaning::Energy and compare the whole returned string, so a changed threshold,
 * rounding rule or comma fails here. A small battery fixture supplies the capacity that turns
 * milliwatts into percent an hour; without a usable capacity the same functions fall back to
 * watts. Figures that are not finite or far out of range get a test of their own, since they must
 * still give a readable sentence.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "texts/MeaningEnergy.hpp"

namespace {

using AwakeHolders::Reason;
using EnergyRanking::Row;
namespace E = Meaning::Energy;

// With the default capacity, 500 mW drains 1% an hour, which makes the expected rates below easy
// to work out. Passing 0 gives a battery that is present but has no capacity to divide by.
BatterySnapshot battery(int fullChargeCapacity = 5000) {
  BatterySnapshot s;
  s.fullChargeCapacity = fullChargeCapacity;
  s.voltageMilliV = 10000;  // 50 Wh
  return s;
}

TEST(MeaningEnergy, AwakeRows) {
  // Minutes are cut, not rounded: 119 reads as 1 min and 120 as 2, while 30 is lifted to 1 min.
  // Reason::other is not named, so beside sound it vanishes and alone it leaves just the keeping
  // part.
  EXPECT_EQ(E::awake({"Zoom", {Reason::other, Reason::sound}, 119, false}), "Playing sound · Keeping it awake, 1 min so far");
  EXPECT_EQ(E::awake({"Zoom", {Reason::other}, 30, true}), "Keeping the screen on, 1 min so far");
  EXPECT_EQ(E::awake({"Zoom", {Reason::call}, 120, false}), "A call or video chat · Keeping it awake, 2 min so far");
}

TEST(MeaningEnergy, UsageAndUsualDrain) {
  // While no drain figure exists, the count is capped at the 5 that are needed, so 7 reads as 5 of
  // 5.
  EXPECT_EQ(E::usualDrain(7, std::nullopt), "Learning your usual drain: 5 of 5 times on battery so far.");
  EXPECT_EQ(E::usualDrain(2, std::nullopt), "Learning your usual drain: 2 of 5 times on battery so far.");
  EXPECT_EQ(E::usualDrain(9, 7.6), "Your usual drain on battery is about 8% an hour while awake.");
  EXPECT_EQ(E::usagePoints(0.49), "Under 1%");
  EXPECT_EQ(E::usagePoints(0.5), "About 1%");
  UsageLedger::Summary s;
  s.since = Date(1'780'000'000);
  s.lost = 12;
  EXPECT_EQ(E::usageLead(s, s.since + 5400, DetailLevel::simple), "Lost 12% over 1 h 30 min.");
  // Once closedAt is set, the span ends there and the time passed in no longer counts: 600 s gives
  // 10 min instead of the 90 min above.
  s.closedAt = s.since + 600;
  EXPECT_EQ(E::usageLead(s, s.since + 5400, DetailLevel::technical),
            "Lost 12% over 10 min. Each app's share is its processor energy over the battery's capacity, read once "
            "a minute, so very short tasks can be missed.");
  EXPECT_EQ(E::usageTitle(true), "Last time on battery");
  EXPECT_EQ(E::minutesBack(75), "About 1 h 15 min more if you quit it");
}

TEST(MeaningEnergy, PerHour) {
  // Worked on the 50 Wh battery: 400 mW is 0.8% and rounds to 1%, 200 mW is 0.4% and falls under
  // 1%, 250 mW is exactly 0.5% and counts as 1%, and 750 mW is 1.5% and rounds up to 2%.
  const struct {
    double mw;
    const char* text;
  } cases[] = {{5000, "10% an hour"}, {1000, "2% an hour"},         {400, "1% an hour"}, {200, "under 1% an hour"},
               {250, "1% an hour"},   {700, "1% an hour"},          {750, "2% an hour"}};
  for (const auto& c : cases) EXPECT_EQ(E::perHour(c.mw, battery()), c.text) << c.mw;
  EXPECT_EQ(E::perHour(40, std::nullopt), "under 0.1 W");
  EXPECT_EQ(E::perHour(60, std::nullopt), "0.1 W");
  EXPECT_EQ(E::perHour(12400, std::nullopt), "12 W");
  // A capacity of zero must take the same path as no battery at all, or the rate would be divided
  // by zero.
  EXPECT_EQ(E::perHour(12400, battery(0)), "12 W");
}

// Power from a sample whose counter jumped, shares of a broken total, a ledger's dates read
// back from a file: each may be absurd, and each text stays a plain figure.
TEST(MeaningEnergy, AbsurdFiguresFromOutside) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  // Huge and infinite power both end at the largest 32-bit int instead of overflowing the
  // conversion, and a negative rate falls in the lowest band.
  const struct {
    double mw;
    const char* text;
  } rates[] = {{1e300, "2,147,483,647% an hour"}, {inf, "2,147,483,647% an hour"}, {-1e300, "under 1% an hour"},
               {std::nan(""), "1% an hour"}};
  for (const auto& c : rates) EXPECT_EQ(E::perHour(c.mw, battery()), c.text) << c.mw;

  // Infinity is handled differently here than in the rates: a share that is not finite reads 0%,
  // while a finite one is clamped between 0% and 100%.
  const struct {
    double share;
    const char* percent;
  } shares[] = {{1e300, "100%"}, {-1e300, "0%"}, {inf, "0%"}, {std::nan(""), "0%"}};
  for (const auto& c : shares)
    EXPECT_EQ(E::agents({100, c.share}, "2 W", DetailLevel::simple),
              std::string("AI agents are using 2 W, ") + c.percent + " of what's listed.")
        << c.share;

  UsageLedger::Summary s;
  s.lost = 3;
  // A start that is not a number falls back to the 1 min minimum. One far in the past stops at
  // 2,000,000,000 minutes, which is 33,333,333 h 20 min.
  const struct {
    double since;
    const char* text;
  } spans[] = {{std::nan(""), "Lost 3% over 1 min."}, {-1e300, "Lost 3% over 33,333,333 h 20 min."}};
  for (const auto& c : spans) {
    s.since = Date(c.since);
    EXPECT_EQ(E::usageLead(s, Date(1'780'000'000), DetailLevel::simple), c.text) << c.since;
  }
}

TEST(MeaningEnergy, RatesLevelsAgentsAndSummary) {
  EXPECT_EQ(E::watts(49.9), "under 0.1 W");
  EXPECT_EQ(E::watts(50), "0.1 W");
  EXPECT_EQ(E::level(4999), "Busy");
  EXPECT_EQ(E::level(999), "Idle");
  EXPECT_EQ(E::agents({100, 0.125}, "2 W", DetailLevel::simple), "AI agents are using 2 W, 13% of what's listed.");
  EXPECT_EQ(E::agents({100, 0.125}, "2 W", DetailLevel::technical), "AI agents: 2 W, 13% of the listed processor energy.");

  // No list and an empty list mean different things: the first is still waiting for figures, the
  // second has looked and found nothing.
  EXPECT_EQ(E::summary(std::nullopt, DetailLevel::simple, std::nullopt), "Watching which apps use the most power.");
  EXPECT_EQ(E::summary(std::vector<Row>{}, DetailLevel::simple, std::nullopt), "Nothing is working hard right now.");
  // The collective row draws the most, 9000 mW, yet must be passed over, because the sentence has
  // to name an app. The next row is named instead, with its first letter raised.
  std::vector<Row> rows{{"Everything else", std::nullopt, 9000, 0.8, false}, {"node", std::nullopt, 1200, 0.2, false}};
  EXPECT_EQ(E::summary(rows, DetailLevel::simple, std::nullopt), "Node is working the hardest right now.");
  EXPECT_EQ(E::summary(rows, DetailLevel::technical, std::nullopt), "Node is using the most right now, about 1.2 W.");
  EXPECT_EQ(E::summary(rows, DetailLevel::technical, battery()), "Node is using the most right now, about 2% an hour.");
  // A name with a capital further in keeps its own spelling, so iTerm does not become ITerm.
  rows[1].name = "iTerm";
  EXPECT_EQ(E::summary(rows, DetailLevel::simple, std::nullopt), "iTerm is working the hardest right now.");
  rows[1].milliwatts = 900;
  EXPECT_EQ(E::summary(rows, DetailLevel::simple, std::nullopt), "Nothing is working hard right now.");
}

}  // namespace
