/*
 * Checks the habits page for a month that is empty, just begun or full, the full one at both
 * detail levels. A table of cases sets the date, the length of the ledger, the level and the
 * weekly note. Each row builds its data, shows a tab 620 wide, compares what is visible with the
 * row and saves a screen under the row's name. A second test opens the page inside a narrow
 * dashboard window and saves that screen.
 */
#include <gtest/gtest.h>

#include "app/dashboard/DashboardRig.hpp"
#include "dashboard/HabitsTab.hpp"
#include "dashboard/TextBlock.hpp"
#include "model/DashboardFixtures.hpp"
#include "support/QtApp.hpp"
#include "texts/MeaningCharger.hpp"
#include "texts/MeaningHabits.hpp"

namespace {

struct HabitsHarness {
  DashboardActions actions;
  DashboardEnvironment environment;
  DashboardPageContext context() { return {actions, environment}; }
};

/// Ledger days for every day from `from` days before `now` up to its day.
HighChargeLedger ledger(const DashboardData& d, int from) {
  HighChargeLedger l;
  for (int i = from; i >= 0; --i) {
    const Date day = d.calendar.addingDays(d.now, -i);
    const int n = d.calendar.components(day).day;
    // The figures hang on the day of the month alone, so screens come out the same on each run:
    // the 18th gives 0, 240, 300 and 1440, the 31st gives 20, 0, 180 and 1440.
    l.days.push_back({Formatting::day(day, d.calendar), 20.0 * (n % 6), n % 9 == 0 ? 240.0 : 0, 60.0 * (2 + n % 5), 1440});
  }
  return l;
}

TEST(HabitsTab, ScreensOfAMonth) {
  HabitsHarness h;
  struct Case {
    const char* name;
    int dayOfMonth;  // of January 2027
    int history;     // days of ledger before now
    DetailLevel level;
    bool note;
  };
  const Case cases[] = {
      {"habits-first-day", 1, 0, DetailLevel::simple, false},
      {"habits-empty", 15, -1, DetailLevel::simple, false},
      {"habits-full-simple", 31, 70, DetailLevel::simple, true},
      {"habits-full-technical", 31, 70, DetailLevel::technical, true},
  };
  for (const auto& c : cases) {
    auto d = fixtures::dataOf(fixtures::pluggedReading(), c.level);
    d.now = *d.calendar.date(2027, 1, c.dayOfMonth, 18);
    // A history of 0 still gives one day, that of `now`, while -1 leaves the fixture's ledger
    // untouched. From 31 January, 70 days reach back to 22 November, so the whole month before is
    // covered.
    if (c.history >= 0) d.ledger = ledger(d, c.history);
    if (c.note) d.events = {fixtures::alertOf(BatteryAlert::Kind::weeklyNote, d.now.secondsSince1970 - 3600, "Nine hours above 80 % this week.")};
    HabitsTab tab({d, true, std::nullopt}, h.context());
    tab.setFixedWidth(620);
    tab.show();
    EXPECT_EQ(tab.lastMonth()->isVisibleTo(&tab), c.history > 0) << c.name;
    EXPECT_EQ(tab.weeklyNoteRoom()->isVisibleTo(&tab), c.note) << c.name;
    EXPECT_EQ(tab.footnote()->text().toStdString(), Meaning::habitsFootnote(c.level)) << c.name;
    if (c.history < 0) {
      EXPECT_EQ(tab.sentence()->text().toStdString(), Meaning::Empty::habits()) << c.name;
    }
    if (c.dayOfMonth == 1) {
      ASSERT_EQ(tab.chart()->model().bars.size(), 1u);
      EXPECT_EQ(tab.chart()->model().bars[0].date, tab.chart()->model().start);
    }
    saveScreen(tab, c.name);
    // The figures stand on the title's baseline.
    std::optional<double> title, figure;
    // The title is found by its text, the figure by its widget. Either stays empty when it isn't
    // drawn, which the assertion catches before the values are read.
    for (const auto& t : ScreenCheck::texts(tab)) {
      if (t.text == tab.header()->title()->text()) title = t.baseline;
      if (t.widget == tab.thisMonth()) figure = t.baseline;
    }
    ASSERT_TRUE(title && figure) << c.name;
    EXPECT_NEAR(*title, *figure, 1.0) << c.name;
  }
}

// A full month in a window of 760 × 890: the page scrolls as far as its last card, no further.
TEST(HabitsTab, NarrowWindowEndsAtItsContent) {
  DashboardRig rig;
  auto d = fixtures::dataOf(fixtures::pluggedReading(), DetailLevel::technical);
  d.now = *d.calendar.date(2027, 1, 31, 18);
  d.ledger = ledger(d, 70);
  d.events = {fixtures::alertOf(BatteryAlert::Kind::weeklyNote, d.now.secondsSince1970 - 3600,
                                "Nine hours above 80 % this week.")};
  rig.source.current = d;
  rig.open(DashboardTab::habits);
  rig.size(760, 890);
  ASSERT_TRUE(dynamic_cast<HabitsTab*>(rig.dashboard().page()));
  rig.shoot("dashboard-habits-760x890");
}

}  // namespace
