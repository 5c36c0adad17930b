/*
 * Checks how the energy page is put together from a ranking of apps, a battery reading, a usage
 * ledger and a list of sleeps. Each test fills an input, passes it to EnergyPage::make and
 * compares the finished page, often changing one field and making the page again. Expected wording
 * comes from the same Meaning and Formatting functions the app uses, so the tests pin which text
 * is chosen and with what arguments, not its exact words. The accent thresholds are also checked
 * directly, without a page.
 */
#include <gtest/gtest.h>

#include "ChartTestSupport.hpp"
#include "dashboard/model/EnergyPage.hpp"
#include "model/Formatting.hpp"
#include "texts/MeaningEnergy.hpp"
#include "texts/MeaningPower.hpp"

namespace {

using RankRow = EnergyRanking::Row;

// The figures agree with each other: 3200 of 5000 is 64 %. The usage test below relies on that
// percentage to work out how many points were lost.
BatterySnapshot onBattery() {
  BatterySnapshot s;
  s.at = iso("2026-05-20T10:00:00Z");
  s.percent = 64;
  s.pluggedIn = false;
  s.fullChargeCapacity = 5000;
  s.remainingCapacity = 3200;
  s.designCapacity = 5500;
  s.voltageMilliV = 11400;
  s.systemLoadMilliW = 9000;
  return s;
}

/// The folded ranking: two apps, Linux itself and the catch-all row; `all` adds what was folded.
struct Fixture {
  RankRow editor{"Editor", "org.example.Editor", 6200, 0.5, false};
  RankRow agent{"Coder", "org.example.Coder", 1500, 0.2, true};
  RankRow system{Meaning::Energy::system(), std::nullopt, 900, 0.1, false};
  RankRow rest{EnergyRanking::everythingElse(), std::nullopt, 700, 0.1, false};
  RankRow folded{"Mailer", "org.example.Mailer", 400, 0.05, false};
  EnergyPage::Input input() const {
    EnergyPage::Input in;
    in.rows = std::vector<RankRow>{editor, agent, system, rest};
    // The last two rows here are what the catch-all row stands for: 400 + 300 = 700. Keep them
    // equal when changing either, so that both lists add up to 9300.
    in.all = std::vector<RankRow>{editor, agent, system, folded, {"Clock", std::nullopt, 300, 0.05, false}};
    in.snapshot = onBattery();
    in.canQuit = true;
    in.calendar = Calendar::gregorian("Europe/Berlin");
    return in;
  }
};

// A row without an app id is identified by its name, which is why the expected lists mix ids and
// names.
std::vector<std::string> ids(const EnergyPage& page) {
  std::vector<std::string> out;
  for (const auto& r : page.rows) out.push_back(r.id);
  return out;
}

TEST(EnergyPage, MeasuringAndNothingHaveNoTotal) {
  // Rows that were never set mean the measurement is still running; rows that are set but empty
  // mean it found nothing. Only the second state offers the search.
  EnergyPage::Input in;
  auto page = EnergyPage::make(in);
  EXPECT_EQ(page.ranking, EnergyPage::Ranking::measuring);
  EXPECT_FALSE(page.search);
  EXPECT_FALSE(page.total);
  EXPECT_TRUE(page.rows.empty());
  EXPECT_EQ(page.subtitle, Meaning::Energy::summary(std::nullopt, in.level, std::nullopt));
  EXPECT_FALSE(page.awake);  // not read yet: no card

  in.rows = std::vector<RankRow>{};
  in.awake = std::vector<AwakeHolders::Row>{};
  page = EnergyPage::make(in);
  EXPECT_EQ(page.ranking, EnergyPage::Ranking::nothing);
  EXPECT_TRUE(page.search);
  EXPECT_FALSE(page.total);
  ASSERT_TRUE(page.awake);  // read, and nobody holds the machine awake
  EXPECT_TRUE(page.awake->empty());
}

TEST(EnergyPage, SearchLooksThroughEveryRowAndLeavesTheTotalAlone) {
  const Fixture f;
  auto in = f.input();
  const double total = 6200 + 1500 + 900 + 700;  // the catch-all and system rows count
  struct Case {
    std::string query;
    std::vector<std::string> shown;
  };
  // A query of blanks counts as no query and shows the folded ranking. Any other query goes
  // through the full list, so "mail" finds Mailer although no row of the folded ranking carries
  // that name.
  const Case cases[] = {
      {"", {"org.example.Editor", "org.example.Coder", Meaning::Energy::system(), EnergyRanking::everythingElse()}},
      {"   ", {"org.example.Editor", "org.example.Coder", Meaning::Energy::system(), EnergyRanking::everythingElse()}},
      {"mail", {"org.example.Mailer"}},  // folded into the catch-all row
      {"zzz", {}},
  };
  for (const auto& c : cases) {
    in.query = c.query;
    const auto page = EnergyPage::make(in);
    EXPECT_EQ(ids(page), c.shown) << c.query;
    EXPECT_EQ(page.noMatch, c.shown.empty()) << c.query;
    EXPECT_EQ(page.ranking, EnergyPage::Ranking::rows);
    ASSERT_TRUE(page.total);
    EXPECT_DOUBLE_EQ(*page.total, total) << c.query;
    EXPECT_EQ(page.totalText, Meaning::Energy::perHour(total, in.snapshot));
  }
  // The bar scale is the largest row shown: a lone match fills its bar.
  in.query = "mail";
  // Mailer is measured against itself, 400 / 400 = 1; against the Editor row, which the query
  // hides, it would be only about 0.06.
  EXPECT_DOUBLE_EQ(EnergyPage::make(in).rows[0].fraction, 1);
}

TEST(EnergyPage, RowsCarryLevelsMinutesBackAndQuitByKind) {
  const Fixture f;
  auto in = f.input();
  in.front = "org.example.Coder";  // the app in front is never offered to quit
  const auto page = EnergyPage::make(in);
  ASSERT_EQ(page.rows.size(), 4u);
  const auto& editor = page.rows[0];
  const auto& agent = page.rows[1];
  const auto& system = page.rows[2];
  const auto& rest = page.rows[3];

  EXPECT_EQ(editor.accent, Accent::warning);
  EXPECT_TRUE(editor.levelWarn);
  EXPECT_EQ(editor.quit, "org.example.Editor");
  ASSERT_TRUE(editor.minutesBack);
  EXPECT_EQ(editor.symbol, "gearshape.2.fill");
  EXPECT_DOUBLE_EQ(editor.fraction, 1);
  EXPECT_EQ(editor.accessibleName, editor.name + ", " + editor.rate + ", " + *editor.levelText + ", " + *editor.minutesBack);

  EXPECT_EQ(agent.accent, Accent::holding);
  EXPECT_FALSE(agent.levelWarn);
  EXPECT_FALSE(agent.quit);
  // Bars are relative to the largest row shown, here Editor with 6200, so this one is about 0.24.
  EXPECT_NEAR(agent.fraction, 1500.0 / 6200, 1e-12);
  // Compares only the beginning: the name, the two characters of ", " and the agent mark. What
  // follows the mark is left open.
  EXPECT_EQ(agent.accessibleName.substr(0, agent.name.size() + 2 + Meaning::Energy::agentMark().size()),
            agent.name + ", " + Meaning::Energy::agentMark());

  EXPECT_EQ(system.accent, Accent::battery);
  EXPECT_EQ(system.symbol, "apple.logo");
  EXPECT_TRUE(system.levelText);
  EXPECT_FALSE(system.minutesBack);
  EXPECT_FALSE(system.quit);

  EXPECT_EQ(rest.symbol, "ellipsis");
  EXPECT_FALSE(rest.levelText);
  EXPECT_FALSE(rest.minutesBack);
  EXPECT_FALSE(rest.quit);

  ASSERT_TRUE(page.agents);
  // The agents' sum is taken from the full list, so an agent folded into the catch-all row would
  // count too. Here Coder is the only agent, hence 1500.
  EXPECT_EQ(*page.agents, Meaning::Energy::agents(*EnergyRanking::agentTotal(*in.all),
                                                   Meaning::Energy::perHour(1500, in.snapshot), in.level));

  // Without an installed quit action nothing offers to quit.
  in.canQuit = false;
  EXPECT_FALSE(EnergyPage::make(in).rows[0].quit);
}

TEST(EnergyPage, AccentThresholdsAndBars) {
  struct Case {
    double milliwatts;
    bool catchAll;
    const Accent* accent;
  };
  // Both limits belong to the higher level: 5000 already warns and 1000 already holds. The
  // catch-all row keeps the plain accent even at 9000, as it is no single app to act on.
  const Case cases[] = {{5000, false, &Accent::warning}, {4999, false, &Accent::holding}, {1000, false, &Accent::holding},
                        {999, false, &Accent::battery},  {9000, true, &Accent::battery}};
  for (const auto& c : cases) EXPECT_EQ(EnergyPage::accent(c.milliwatts, c.catchAll), *c.accent) << c.milliwatts;

  EnergyPage::Input in;
  // The largest row is 0 here, so a plain division for the bar would be 0 / 0; the fraction has to
  // come out as 0.
  in.rows = std::vector<RankRow>{{"Idle", std::nullopt, 0, 0, false}};
  EXPECT_EQ(EnergyPage::make(in).rows[0].fraction, 0);  // nothing drawn: an empty bar
}

TEST(EnergyPage, UsageShowsFiveAppsAndTheRestOnlyWhenPointsWereLost) {
  const Fixture f;
  auto in = f.input();
  UsageLedger usage(iso("2026-05-20T06:00:00Z"), 90);
  // Six apps from 6000 down to 1000, one more than the page lists, so App 5 gets no row of its
  // own.
  for (int i = 0; i < 6; ++i)
    usage.groups["app" + std::to_string(i)] = {"App " + std::to_string(i), std::nullopt, false, 1000.0 * (6 - i)};
  in.usage = usage;
  auto page = EnergyPage::make(in);
  EXPECT_EQ(page.usageTitle, Meaning::Energy::usageTitle(false));
  ASSERT_TRUE(page.usageLead);
  ASSERT_EQ(page.usage.size(), 6u);  // five apps and the rest: 26 points were lost
  EXPECT_EQ(page.usage[0].title, "App 0");
  EXPECT_EQ(page.usage[4].title, "App 4");
  EXPECT_EQ(page.usage[5].title, Meaning::Energy::usageRest());

  // The ledger now starts at the reading's own 64 %, so the loss is 0 and the row for the rest
  // goes away, although a sixth app is still in the ledger.
  in.usage->fromPercent = 64;  // nothing lost yet
  page = EnergyPage::make(in);
  EXPECT_EQ(page.usage.size(), 5u);

  // A closed ledger is titled as the last time on battery; without a reading there is no lead.
  in.usage->closedAt = iso("2026-05-20T09:00:00Z");
  // The title depends on the closed ledger alone, while the lead and the rows also need the
  // reading, so they vanish although the groups are still there.
  in.snapshot.reset();
  page = EnergyPage::make(in);
  EXPECT_EQ(page.usageTitle, Meaning::Energy::usageTitle(true));
  EXPECT_FALSE(page.usageLead);
  EXPECT_TRUE(page.usage.empty());
}

TEST(EnergyPage, SleepsShowTheNewestFiveAndWarnFromTenPoints) {
  EnergyPage::Input in;
  in.calendar = Calendar::gregorian("Europe/Berlin");
  in.now = iso("2026-05-20T10:00:00Z");
  // Sleeps go in oldest first, one a day. The last loses 10 points (80 to 70), the one before it
  // 9, the others 2, which puts the two newest on either side of the warning limit.
  for (int i = 0; i < 7; ++i) {
    const Date end = iso("2026-05-13T06:00:00Z") + i * 86400.0;
    in.sleeps.push_back({end - 8 * 3600, end, 80, 80 - (i == 6 ? 10 : i == 5 ? 9 : 2), std::nullopt});
  }
  const auto page = EnergyPage::make(in);
  ASSERT_EQ(page.sleeps.size(), 5u);
  EXPECT_EQ(page.sleeps[0].detail, Meaning::sleepLine(in.sleeps[6]));
  EXPECT_TRUE(page.sleeps[0].warn);   // 10 points
  EXPECT_FALSE(page.sleeps[1].warn);  // 9 points
  // The page turns the order round: its rows 0 to 4 are the input's 6 down to 2, and the two
  // oldest drop out.
  EXPECT_EQ(page.sleeps[4].detail, Meaning::sleepLine(in.sleeps[2]));
  EXPECT_EQ(page.sleeps[0].title, Formatting::relativeDate(in.sleeps[6].end, in.now, in.calendar));
}

}  // namespace
