/*
 * Follows energy readings from two process snapshots to the rows a user sees. Counter differences
 * become power, processes are grouped into rows with shares, and the list is then folded, summed
 * for agents or searched. Further checks turn a row's power into battery time and percent per
 * hour, decide whether its app may be quit, and grade the level. The inputs are small enough to
 * work out by hand.
 */
#include <gtest/gtest.h>

#include "rules/EnergyRanking.hpp"

namespace {

using EnergyRanking::Row;

ProcessEnergy proc(std::int32_t pid, std::string name, std::uint64_t nj, std::optional<std::string> bundleId = {},
                   std::int64_t startedAt = 1000, std::optional<std::string> agent = {}) {
  ProcessEnergy p;
  p.pid = pid;
  p.name = std::move(name);
  p.bundleId = std::move(bundleId);
  p.energyNanojoules = nj;
  // Copied from the field, because the parameter has already been moved from.
  p.process = p.name;
  p.parent = 1;
  p.startedAt = startedAt;
  p.agent = std::move(agent);
  return p;
}

TEST(EnergyRanking, PairsProcessesAcrossSnapshotsAndGroupsThem) {
  // Interval 2 s: 1 mJ per 2 s... 2 000 000 nJ over 2 s is 1 mW.
  const std::vector<ProcessEnergy> previous{
      proc(10, "Firefox", 1'000'000'000, "org.mozilla.firefox"),
      proc(11, "Firefox Helper", 500'000'000, "org.mozilla.firefox"),
      proc(12, "Linux itself", 0),
      proc(13, "make", 9'000'000'000ULL),                    // counter goes down below
      proc(14, "old", 100, std::nullopt, 5),               // pid reused by "new" below
      proc(15, "node", 0, std::nullopt, 1000, "Claude Code"),
      proc(16, "Claude", 0, "com.anthropic.claudefordesktop"),
  };
  // Firefox gains 4 J and its helper 2 J in 2 s, which is 2000 + 1000 mW in one row under their
  // shared identifier. Pids 13, 14 and 17 give no row: a falling counter, a changed name and a
  // missing earlier reading leave no usable difference.
  const std::vector<ProcessEnergy> current{
      proc(10, "Firefox", 1'000'000'000ULL + 4'000'000'000ULL, "org.mozilla.firefox"),   // 2000 mW
      proc(11, "Firefox Helper", 500'000'000ULL + 2'000'000'000ULL, "org.mozilla.firefox"),  // 1000 mW
      proc(12, "Linux itself", 600'000'000),                  // 300 mW
      proc(13, "make", 8'000'000'000ULL),
      proc(14, "new", 10'000'000'000ULL, std::nullopt, 5),      // other name: no rate
      proc(15, "node", 600'000'000, std::nullopt, 1000, "Claude Code"),  // 300 mW
      proc(16, "Claude", 200'000'000, "com.anthropic.claudefordesktop"),  // 100 mW, app row
      proc(17, "fresh", 50'000'000'000ULL),                     // only in current
  };
  const auto rows = EnergyRanking::all(previous, current, 2.0);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].name, "Firefox");
  EXPECT_EQ(rows[0].bundleId, "org.mozilla.firefox");
  EXPECT_DOUBLE_EQ(rows[0].milliwatts, 3000);
  // Equal power: by name.
  EXPECT_EQ(rows[1].name, "Claude Code");
  // The node process is listed under its agent's name and stays apart from the Claude app row.
  EXPECT_TRUE(rows[1].agent);
  EXPECT_EQ(rows[1].bundleId, std::nullopt);  // the catalog lists none for it
  EXPECT_EQ(rows[2].name, "Linux itself");
  // The total is 3000 + 300 + 300 + 100 = 3700 mW, so this share is about 2.7%.
  EXPECT_EQ(rows[3], (Row{"Claude", "com.anthropic.claudefordesktop", 100, 100.0 / 3700, false}));
  double shares = 0;
  for (const auto& r : rows) shares += r.share;
  EXPECT_NEAR(shares, 1.0, 1e-12);

  // A zero interval has no rate, so the result is empty instead of a division by zero.
  EXPECT_TRUE(EnergyRanking::all(previous, current, 0).empty());
  const auto idle = EnergyRanking::all(previous, previous, 5);
  ASSERT_FALSE(idle.empty());
  // With no energy used the total is 0, and shares must be 0 instead of the NaN that 0/0 would
  // give.
  for (const auto& r : idle) EXPECT_EQ(r.share, 0);
}

// The agent outranks the process's own name and identifier. Its key has a prefix, so it can't
// merge with an ordinary process called Claude. Without agent or identifier, the name is the key.
TEST(EnergyRanking, AgentRowTakesTheCatalogIdentifier) {
  const auto g = EnergyRanking::group(proc(1, "Electron", 0, "some.app", 1, "Claude"));
  EXPECT_EQ(g, (EnergyRanking::Group{"agent:Claude", "Claude", "com.anthropic.claudefordesktop", true}));
  EXPECT_EQ(EnergyRanking::group(proc(1, "make", 0)).key, "make");
}

// Names count up from r0 in the order given, and shares are parts of the sum. Pass the values from
// high to low, as a ranking would be, with a sum above zero.
std::vector<Row> rowsOf(std::initializer_list<double> mws) {
  std::vector<Row> rows;
  int i = 0;
  for (double mw : mws) {
    Row r;
    r.name = std::string(1, 'r');
    r.name += std::to_string(i++);
    r.milliwatts = mw;
    rows.push_back(r);
  }
  double total = 0;
  for (auto& r : rows) total += r.milliwatts;
  for (auto& r : rows) r.share = r.milliwatts / total;
  return rows;
}

TEST(EnergyRanking, FoldKeepsEightRowsOverTheFloorAndACatchAll) {
  auto twelve = EnergyRanking::fold(rowsOf({900, 800, 700, 600, 500, 400, 300, 200, 100, 90, 80, 70}));
  ASSERT_EQ(twelve.size(), 9u);
  EXPECT_EQ(twelve[8].name, "Everything else");
  // The four rows past the eighth are summed: 100 + 90 + 80 + 70 = 340.
  EXPECT_DOUBLE_EQ(twelve[8].milliwatts, 340);

  // The biggest row stays while 30 and 20 fold into 50 of 90 mW, so the shares still add up to
  // one.
  auto small = EnergyRanking::fold(rowsOf({40, 30, 20}));
  ASSERT_EQ(small.size(), 2u);
  EXPECT_EQ(small[0].name, "r0");
  EXPECT_EQ(small[1], (Row{"Everything else", std::nullopt, 50, 50.0 / 90, false}));

  // Nothing is left to fold here, so no catch-all row is added.
  EXPECT_EQ(EnergyRanking::fold(rowsOf({60, 55})).size(), 2u);
  EXPECT_TRUE(EnergyRanking::fold({}).empty());
}

// 30 + 19.9 is just short and gives nothing, while 30 + 20 reaches the bound exactly and counts.
// Row C is no agent and stays out of both sums; the share is 0.3 + 0.2.
TEST(EnergyRanking, AgentTotalNeedsFiftyMilliwatts) {
  std::vector<Row> rows{{"A", std::nullopt, 30, 0.3, true}, {"B", std::nullopt, 19.9, 0.2, true},
                        {"C", std::nullopt, 500, 0.5, false}};
  EXPECT_EQ(EnergyRanking::agentTotal(rows), std::nullopt);
  rows[1].milliwatts = 20;
  const auto total = EnergyRanking::agentTotal(rows);
  ASSERT_TRUE(total);
  EXPECT_DOUBLE_EQ(total->milliwatts, 50);
  EXPECT_DOUBLE_EQ(total->share, 0.5);
}

// A blank query returns no value, meaning no search is active, whereas an empty list means that
// nothing matched. Callers must keep the two apart.
TEST(EnergyRanking, SearchIgnoresCaseAccentsAndWidth) {
  const std::vector<Row> rows{{"Café Bar", std::nullopt, 1, 0, false},
                              {"ＦＩＲＥＦＯＸ", std::nullopt, 1, 0, false},
                              {"Terminal", std::nullopt, 1, 0, false}};
  EXPECT_EQ(EnergyRanking::search(rows, "  \n "), std::nullopt);
  EXPECT_EQ(EnergyRanking::search(rows, " cafe\n")->size(), 1u);
  EXPECT_EQ(EnergyRanking::search(rows, "CAFÉ")->front().name, "Café Bar");
  EXPECT_EQ(EnergyRanking::search(rows, "fox")->front().name, "ＦＩＲＥＦＯＸ");
  EXPECT_TRUE(EnergyRanking::search(rows, "zzz")->empty());
}

// 5000 mAh at 10 V is 50 Wh, both for what is left and for a full charge.
BatterySnapshot onBattery(int loadMilliW) {
  BatterySnapshot s;
  s.pluggedIn = false;
  s.systemLoadMilliW = loadMilliW;
  s.remainingCapacity = 5000;
  s.fullChargeCapacity = 5000;
  s.voltageMilliV = 10000;  // 50 Wh left
  return s;
}

TEST(EnergyRanking, MinutesBackAndPercentPerHour) {
  // 50 Wh at 10 W: 300 min; quitting 2 W gives 50/8*60 = 375 min, 75 back.
  EXPECT_EQ(EnergyRanking::minutesBack(2000, onBattery(10000)), 75);
  // An app over half the load counts as half: 50/5*60 - 300 = 300.
  EXPECT_EQ(EnergyRanking::minutesBack(9000, onBattery(10000)), 300);
  // Under 5 minutes: 50/9.87*60 - 300 = 3.95 -> 4 -> nothing.
  EXPECT_EQ(EnergyRanking::minutesBack(130, onBattery(10000)), std::nullopt);
  auto plugged = onBattery(10000);
  plugged.pluggedIn = true;
  EXPECT_EQ(EnergyRanking::minutesBack(2000, plugged), std::nullopt);
  auto noLoad = onBattery(10000);
  noLoad.systemLoadMilliW.reset();
  EXPECT_EQ(EnergyRanking::minutesBack(2000, noLoad), std::nullopt);

  // 5 W out of 50 Wh is 10% per hour. This works while plugged in, unlike the minutes, but a full
  // charge capacity of 0 gives no value.
  EXPECT_DOUBLE_EQ(*EnergyRanking::percentPerHour(5000, plugged), 10.0);
  auto empty = plugged;
  empty.fullChargeCapacity = 0;
  EXPECT_EQ(EnergyRanking::percentPerHour(5000, empty), std::nullopt);
}

// The result is the identifier to quit, or nothing if quitting is refused. The system row and the
// catch-all are refused although they carry an identifier here, and so is this program under its
// debug identifier. A row without an identifier can't be quit.
TEST(EnergyRanking, QuitIsAllowedOnlyForOtherAppsNotInFront) {
  const Row app{"Slack", "com.tinyspeck.slackmacgap", 1, 0, false};
  EXPECT_EQ(RowAction::quitAllowed(app, std::nullopt), "com.tinyspeck.slackmacgap");
  EXPECT_EQ(RowAction::quitAllowed(app, "com.tinyspeck.slackmacgap"), std::nullopt);
  EXPECT_EQ(RowAction::quitAllowed(app, "other"), "com.tinyspeck.slackmacgap");
  for (const Row& r : {Row{"Linux itself", "x.y", 1, 0, false}, Row{"Everything else", "x.y", 1, 0, false},
                       Row{"Finder", "com.apple.finder", 1, 0, false}, Row{"Me", "com.quorvane.tidecap", 1, 0, false},
                       Row{"Me", "com.quorvane.tidecap.debug", 1, 0, false}, Row{"make", std::nullopt, 1, 0, false}})
    EXPECT_EQ(RowAction::quitAllowed(r, std::nullopt), std::nullopt) << r.name;
}

// Both bounds belong to the higher level: 5000 is already working hard and 1000 already busy.
TEST(EnergyRanking, Levels) {
  EXPECT_EQ(energyLevel(5000), EnergyLevel::workingHard);
  EXPECT_EQ(energyLevel(4999.9), EnergyLevel::busy);
  EXPECT_EQ(energyLevel(1000), EnergyLevel::busy);
  EXPECT_EQ(energyLevel(999), EnergyLevel::idle);
}

}  // namespace
