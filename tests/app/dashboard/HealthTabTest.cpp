/*
 * Checks the health page: its percentage, caption, chart, service card, range picker and export
 * button. The `health` helper makes a reading of a chosen percentage with a daily history behind
 * it, and most tests hand that to a tab of their own, built with a harness's actions and
 * environment. The last test opens the page in the dashboard window instead, to see the long
 * ranges at a narrow size. The maker's sites are state shared through `BatteryService`, so the
 * test that sets them puts the earlier ones back after its loop.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "app/dashboard/DashboardRig.hpp"
#include "dashboard/HealthTab.hpp"
#include "dashboard/TextBlock.hpp"
#include "dashboard/model/DashboardDerived.hpp"
#include "model/BatteryService.hpp"
#include "model/DashboardFixtures.hpp"
#include "support/QtApp.hpp"
#include "texts/MeaningCharger.hpp"
#include "texts/MeaningHealth.hpp"
#include "texts/MeaningReport.hpp"
#include "visual/Accent.hpp"
#include "visual/views/PillButton.hpp"
#include "visual/views/QtColour.hpp"

namespace {

/// A reading at `percent` health and `count` daily samples before it, falling `perDay` a day.
DashboardData health(int percent, int count, double perDay, std::optional<std::string> region,
                     std::optional<Date> now = std::nullopt) {
  DashboardData d = fixtures::dataOf(fixtures::pluggedReading());
  // This has to come before the loop below, which counts its days back from `d.now`. The reading's
  // own time moves along, so that the two agree.
  if (now) d.now = d.snapshot.at = *now;
  // With a design capacity of 5000, 50 units make one percent: 79 gives 3950, which is 79 % of
  // 5000.
  d.snapshot.fullChargeCapacity = percent * 50;
  d.snapshot.nominalChargeCapacity = percent * 50;
  d.snapshot.designCapacity = 5000;
  // Runs from the oldest day to yesterday; today is only in the reading. At 79 % and 0.02 a day,
  // the sample 365 days back holds (79 + 7.3) * 50 = 4315. A count of 0 adds no samples.
  for (int i = count; i >= 1; --i) {
    const long long full = std::llround((percent + perDay * i) * 50);
    d.health.push_back({Formatting::day(d.calendar.addingDays(d.now, -i), d.calendar), full, 5000, 200, full});
  }
  d.region = std::move(region);
  return d;
}

// Starts without an export action, which leaves the export button disabled. A test that wants the
// button enabled sets `exportReport` before it builds its tab; an empty lambda is enough.
struct HealthHarness {
  DashboardActions actions;
  DashboardEnvironment environment;
  DashboardPageContext context() { return {actions, environment}; }
};

TEST(HealthTab, ScreensAcrossHistoryLengthsHealthAndRegion) {
  struct Case {
    const char* name;
    int percent, samples;
    double perDay;
    std::optional<std::string> region;
  };
  // The rows sit on both sides of each threshold checked below: 79 and 80 percent for the colours,
  // 6 and 7 samples for the caption, 7 and 31 for the chart's dots.
  const Case cases[] = {
      {"health-0-samples-80-us", 80, 0, 0, "US"},     {"health-6-samples-80-de", 80, 6, 0.02, "DE"},
      {"health-7-samples-79-us", 79, 7, 0.02, "US"},  {"health-31-samples-80-de", 80, 31, 0.04, "DE"},
      {"health-year-79-us", 79, 365, 0.02, "US"},     {"health-year-80-none", 80, 365, 0.02, std::nullopt},
  };
  HealthHarness h;
  h.actions.exportReport = [](const DashboardData&) {};
  for (const auto& c : cases) {
    const auto data = health(c.percent, c.samples, c.perDay, c.region);
    HealthTab tab({data, true, std::nullopt}, h.context());
    tab.setFixedWidth(620);
    tab.show();
    const auto& v = tab.values();
    ASSERT_TRUE(v.percent) << c.name;
    EXPECT_EQ(tab.percentLabel()->text().toStdString(), Formatting::percent(c.percent)) << c.name;
    EXPECT_EQ(tab.percentLabel()->palette().color(QPalette::WindowText),
              qtColour(c.percent < 80 ? Accent::warning.top : Colour::white(1)))
        << c.name;
    const std::string caption = tab.caption()->text().toStdString();
    EXPECT_EQ(caption.find(Meaning::Empty::health()) != std::string::npos, c.samples < 7) << c.name;
    EXPECT_EQ(tab.chart()->model().dots, c.samples <= 30) << c.name;
    // The expected answer comes from `serviceLine` on the same data, so this checks that the page
    // follows that rule, not the rule itself. A card that is missing and one that is hidden both
    // count as not shown.
    const bool card = serviceLine(data).has_value();
    ASSERT_EQ(tab.serviceCard() != nullptr && tab.serviceCard()->isVisibleTo(&tab), card) << c.name;
    if (card) {
      // Another maker's battery: none of Apple's pages.
      EXPECT_EQ(tab.serviceCard()->buttons().size(), 0u) << c.name;
      // Compares addresses: the tint must be the shared accent object itself, not merely one of
      // equal colour.
      EXPECT_EQ(&ServiceCard::tint(tab.serviceCard()->values().below), c.percent < 80 ? &Accent::warning : &Accent::holding);
    }
    saveScreen(tab, c.name);
  }
}

// On an Apple model, with the maker's sites set, the card offers Apple's pages: the repair
// request in the United States only.
TEST(HealthTab, AnAppleModelsCardOffersTheMakersPages) {
  // Read before the change below, so that the sites can be put back once both regions are done.
  const auto before = BatteryService::sites();
  BatteryService::setSites({"https://help.example.org", "https://contact.example.org", "https://cover.example.org"});
  HealthHarness h;
  h.actions.exportReport = [](const DashboardData&) {};
  for (const char* region : {"US", "DE"}) {
    auto data = health(79, 7, 0.02, region);
    data.appleModel = true;
    data.macModel = "Mac15,7";
    HealthTab tab({data, true, std::nullopt}, h.context());
    tab.setFixedWidth(620);
    tab.show();
    ASSERT_TRUE(tab.serviceCard() != nullptr && tab.serviceCard()->isVisibleTo(&tab)) << region;
    EXPECT_EQ(tab.serviceCard()->buttons().size(), std::string(region) == "US" ? 3u : 2u) << region;
    EXPECT_TRUE(tab.serviceCard()->values().makerPrices);
    saveScreen(tab, QString("health-79-apple-") + region);
  }
  BatteryService::setSites(before);
}

TEST(HealthTab, WithoutAFigureShowsTheUnknownLineOnly) {
  HealthHarness h;
  auto data = health(90, 10, 0, "US");
  data.snapshot.designCapacity = 0;
  // The design capacity is what a percentage is measured against. It is cleared in the samples as
  // well as in the reading, so that the history offers no figure either.
  for (auto& s : data.health) s.designCapacity = 0;
  HealthTab tab({data, true, std::nullopt}, h.context());
  EXPECT_EQ(tab.header()->subtitle()->text().toStdString(), Meaning::healthUnknown());
  EXPECT_FALSE(tab.percentLabel()->isVisibleTo(&tab));
  EXPECT_FALSE(tab.caption()->isVisibleTo(&tab));
  EXPECT_TRUE(tab.serviceCard() == nullptr || !tab.serviceCard()->isVisibleTo(&tab));
}

TEST(HealthTab, RangeStartsAtNinetyDaysAndTheExportNeedsItsAction) {
  HealthHarness h;
  const auto data = health(88, 200, 0.02, "DE");
  {
    HealthTab tab({data, true, std::nullopt}, h.context());
    EXPECT_EQ(tab.range(), HealthRange::quarter);
    EXPECT_EQ(tab.chart()->model().window, 90);
    tab.rangePicker()->options()[1]->click();
    EXPECT_EQ(tab.range(), HealthRange::year);
    // The fixture goes back only 200 days, so the year range spans 203 days here and not 365.
    EXPECT_EQ(tab.chart()->model().window, 203);
    // Later data keeps the chosen range.
    tab.setInputs({data, true, std::nullopt});
    EXPECT_EQ(tab.chart()->model().window, 203);
    EXPECT_FALSE(tab.exportButton()->isEnabled());
  }
  std::vector<Date> exported;
  // Set only now, after the first tab has shown a disabled button. The recorded `now` tells that
  // the action received the page's own data, and that one click exported once.
  h.actions.exportReport = [&](const DashboardData& d) { exported.push_back(d.now); };
  HealthTab tab({data, true, std::nullopt}, h.context());
  EXPECT_EQ(tab.range(), HealthRange::quarter);  // a new page starts afresh
  // Stops here if the button is disabled, since Qt ignores `click()` on a disabled button and the
  // next check would fail with a less telling message.
  ASSERT_TRUE(tab.exportButton()->isEnabled());
  tab.exportButton()->click();
  EXPECT_EQ(exported, std::vector<Date>{data.now});
}

// The header's figure stands on the title's baseline, as the page's habits figures and the
// energy total do (they share the header).
TEST(HealthTab, HeaderFigureSitsOnTheTitlesBaseline) {
  HealthHarness h;
  h.actions.exportReport = [](const DashboardData&) {};
  HealthTab tab({health(79, 40, 0.02, "US"), true, std::nullopt}, h.context());
  tab.setFixedWidth(620);
  tab.show();
  saveScreen(tab, "health-header");
  // Both texts are looked up by what they say, so the figure must be drawn as exactly the
  // formatted 79 percent. If either isn't found its optional stays empty, and the assertion ends
  // the test before the values are read.
  std::optional<double> title, figure;
  for (const auto& t : ScreenCheck::texts(tab)) {
    if (t.text.toStdString() == Meaning::Health::title()) title = t.baseline;
    if (t.text.toStdString() == Formatting::percent(79)) figure = t.baseline;
  }
  ASSERT_TRUE(title && figure);
  EXPECT_NEAR(*title, *figure, 1.0);
}

// In the narrowest window, a year and all of the history: the last month's label keeps its
// whole name at the chart's edge, and the page ends where its content does.
TEST(HealthTab, NarrowWindowScreensOfTheLongRanges) {
  DashboardRig rig;
  // Two days into January: the month's mark stands at the chart's right end.
  const Calendar calendar = Calendar::gregorian("Europe/Berlin");
  // 500 samples reach back beyond a year, so the year and the whole history are different spans to
  // draw.
  rig.source.current = health(79, 500, 0.02, "US", calendar.date(2027, 1, 2, 12));
  rig.open(DashboardTab::health);
  rig.size(760, 890);
  auto* tab = dynamic_cast<HealthTab*>(rig.dashboard().page());
  ASSERT_TRUE(tab);
  for (const auto range : {HealthRange::year, HealthRange::all}) {
    // The range's enum value serves as the index into the picker's options, so the two must keep
    // the same order. The check after the click fails if they drift apart.
    tab->rangePicker()->options()[static_cast<std::size_t>(range)]->click();
    ASSERT_EQ(tab->range(), range);
    settle();
    // This rig exports nothing: the export button is off, faded on purpose.
    ASSERT_FALSE(tab->exportButton()->isEnabled());
    rig.shoot(range == HealthRange::year ? "dashboard-health-year-760" : "dashboard-health-all-760",
              {.lowContrast = {tab->exportButton()->text()}});
  }
}

}  // namespace
