/*
 * Checks how the battery panel's card is built from an energy ranking, the holders that keep the
 * machine awake, past sleeps and one battery snapshot. The tests construct a PanelEnergy and read
 * its four results: apps, agents, awake and sleep. Each result depends on its own input, so a test
 * passes std::nullopt or an empty list for the inputs it does not look at. The snapshot is shared
 * by these results: it decides whether minutes won back are shown, and T is the time the sleeps
 * are dated from.
 */
#include <gtest/gtest.h>

#include "ledgers/PanelEnergy.hpp"

namespace {

using EnergyRanking::Row;
using AwakeHolders::Reason;
// A fixed instant, so that the age of a sleep does not depend on when the tests run.
constexpr Date T(1'780'000'000);

// The figures give round results: 5000 mAh at 10 V is 50 Wh, which lasts 300 minutes at a load of
// 10 W. Without app A's 2 W the load is 8 W and the charge lasts 375 minutes, hence the 75 minutes
// expected for A. C's 130 mW would win back about 4 minutes.
BatterySnapshot battery(bool plugged) {
  BatterySnapshot s;
  s.at = T;
  s.pluggedIn = plugged;
  s.systemLoadMilliW = 10000;
  s.remainingCapacity = 5000;
  s.voltageMilliV = 10000;
  return s;
}

TEST(PanelEnergy, TopThreeAppsWithoutTheSystemAndCatchAllRows) {
  const std::vector<Row> rows{{"Linux itself", std::nullopt, 5000, 0.3, false}, {"A", "a", 2000, 0.2, false},
                              {"B", "b", 1000, 0.1, false},                     {"C", std::nullopt, 130, 0.1, true},
                              {"D", "d", 100, 0.1, false},                      {"Everything else", std::nullopt, 80, 0.1, false}};
  // The agent total is summed from this second list, 30 + 20 = 50, and not from C's 130 in the
  // shown rows. Without this list there is no total.
  const std::vector<Row> all{{"C", std::nullopt, 30, 0.1, true}, {"E", std::nullopt, 20, 0.1, true}};
  const PanelEnergy onBattery(rows, std::nullopt, {}, battery(false), all);
  ASSERT_EQ(onBattery.apps.size(), 3u);
  EXPECT_EQ(onBattery.apps[0], (PanelEnergy::App{rows[1], 75}));
  EXPECT_EQ(onBattery.apps[1].row.name, "B");
  EXPECT_EQ(onBattery.apps[2].row.name, "C");
  EXPECT_EQ(onBattery.apps[2].minutesBack, std::nullopt);  // under 5 minutes
  EXPECT_EQ(onBattery.agents, (EnergyRanking::AgentTotal{50, 0.2}));

  const PanelEnergy plugged(rows, std::nullopt, {}, battery(true), std::nullopt);
  for (const auto& app : plugged.apps) EXPECT_EQ(app.minutesBack, std::nullopt);
  EXPECT_EQ(plugged.agents, std::nullopt);
  EXPECT_TRUE(PanelEnergy(std::nullopt, std::nullopt, {}, battery(false), all).apps.empty());
}

// On a quiet machine the ranking's top row, kept however small, is now the system and now this
// application's own sampling: neither is an app that used measurable power, so the card does
// not flip between a row and its "nothing" line. From the floor on a row is an app.
TEST(PanelEnergy, ARowUnderTheFloorKeptOnlyAsTheTopRowIsNoApp) {
  const std::vector<Row> ownTop{{"Zerith", "zerith", 21, 0.5, false}, {"Everything else", std::nullopt, 21, 0.5, false}};
  const std::vector<Row> systemTop{{"Linux itself", std::nullopt, 30, 0.6, false},
                                   {"Everything else", std::nullopt, 20, 0.4, false}};
  EXPECT_TRUE(PanelEnergy(ownTop, std::nullopt, {}, battery(false), ownTop).apps.empty());
  EXPECT_TRUE(PanelEnergy(systemTop, std::nullopt, {}, battery(false), systemTop).apps.empty());
  const std::vector<Row> atFloor{{"Zerith", "zerith", 50, 0.7, false}, {"Everything else", std::nullopt, 21, 0.3, false}};
  const std::vector<Row> underFloor{{"Zerith", "zerith", 49.9, 0.7, false},
                                    {"Everything else", std::nullopt, 21, 0.3, false}};
  EXPECT_EQ(PanelEnergy(atFloor, std::nullopt, {}, battery(true), atFloor).apps,
            (std::vector<PanelEnergy::App>{{atFloor[0], std::nullopt}}));
  EXPECT_TRUE(PanelEnergy(underFloor, std::nullopt, {}, battery(true), underFloor).apps.empty());
}

TEST(PanelEnergy, AwakeRowNeedsASystemWideNamedReason) {
  // Each row but Zoom tests one rule: Screen has a named reason but its last field is true, Busy
  // has no reason except "other", and Later qualifies but stands behind Zoom. Zoom shows that
  // "other" beside a named reason does no harm.
  const std::vector<AwakeHolders::Row> awake{{"Screen", {Reason::video}, 900, true},
                                             {"Busy", {Reason::other}, 800, false},
                                             {"Zoom", {Reason::other, Reason::call}, 700, false},
                                             {"Later", {Reason::sound}, 600, false}};
  EXPECT_EQ(PanelEnergy(std::nullopt, awake, {}, battery(false), std::nullopt).awake, awake[2]);
  EXPECT_EQ(PanelEnergy(std::nullopt, std::vector<AwakeHolders::Row>{awake[0], awake[1]}, {}, battery(false), std::nullopt).awake,
            std::nullopt);
}

TEST(PanelEnergy, OnlyARecentCostlyLastSleep) {
  // Each sleep lasts an hour and ends the given number of seconds before T. A loss of 4 points is
  // left out and 5 is shown; an end exactly a day ago is already too old.
  auto sleep = [](int from, int to, double endedBefore) {
    return SleepDrain::Stretch{T - endedBefore - 3600, T - endedBefore, from, to, std::nullopt};
  };
  auto of = [](std::vector<SleepDrain::Stretch> sleeps) {
    return PanelEnergy(std::nullopt, std::nullopt, sleeps, battery(false), std::nullopt).sleep;
  };
  EXPECT_EQ(of({sleep(80, 76, 60)}), std::nullopt);
  EXPECT_EQ(of({sleep(80, 75, 60)}), sleep(80, 75, 60));
  EXPECT_EQ(of({sleep(80, 75, 86'400)}), std::nullopt);
  EXPECT_EQ(of({sleep(90, 50, 600), sleep(80, 78, 60)}), std::nullopt);  // only the last counts
}

}  // namespace
