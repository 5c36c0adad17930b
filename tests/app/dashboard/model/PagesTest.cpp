/*
 * Checks the pages for battery health and charging habits: which texts, colours and buttons they
 * hold and which they leave out. A small builder makes a reading and its history from a
 * percentage, the tests change single fields, and most results are compared with the text
 * catalog's own lines instead of fixed wording. An optional part without a value stands for
 * something the page does not show. The battery service's sites are shared state, which one test
 * replaces and puts back.
 */
#include <gtest/gtest.h>

#include "ChartTestSupport.hpp"
#include "dashboard/model/HabitsPage.hpp"
#include "dashboard/model/HealthPage.hpp"
#include "model/BatteryService.hpp"
#include "model/Formatting.hpp"
#include "texts/MeaningCharger.hpp"
#include "texts/MeaningHabits.hpp"
#include "texts/MeaningHealth.hpp"
#include "texts/MeaningReport.hpp"
#include "visual/Accent.hpp"

namespace {

/// A reading at `percent` health (full-charge over design) and `count` daily samples before it
/// that fall by `perDay` points a day towards it.
DashboardData healthData(double percent, int count, double perDay = 0) {
  DashboardData d;
  d.calendar = Calendar::gregorian("America/New_York");
  d.now = iso("2026-03-10T15:00:00Z");
  d.snapshot.at = d.now;
  d.snapshot.designCapacity = 5000;
  // With a design capacity of 5000 one percent is 50, so 90 % gives 4500.
  d.snapshot.fullChargeCapacity = int(percent * 50);
  d.snapshot.cycleCount = 300;
  d.snapshot.designCycleCount = 1000;
  // Counting down puts the oldest day first and ends with yesterday, as the reading itself stands
  // for today. At 0.05 a day, 60 samples start 3 points above `percent`.
  for (int i = count; i >= 1; --i) {
    const double p = percent + perDay * i;
    d.health.push_back({Formatting::day(d.calendar.addingDays(d.now, -i), d.calendar), (long long)(p * 50), 5000, 300, {}});
  }
  d.macModel = "MacBookPro18,1";
  return d;
}

const Meaning::Line kService{"Battery service", "Worth a look."};

TEST(HealthPage, WithoutAFigureThereIsNoPercentCaptionOrCard) {
  auto d = healthData(90, 10);
  d.snapshot.designCapacity = 0;
  // The samples lose their design capacity too, so neither the reading nor the history has a
  // divisor for a percentage.
  for (auto& s : d.health) s.designCapacity = 0;
  const auto page = HealthPage::make(d, std::nullopt);
  EXPECT_FALSE(page.percent);
  EXPECT_EQ(page.subtitle, Meaning::healthUnknown());
  EXPECT_FALSE(page.percentText);
  EXPECT_FALSE(page.caption);
  EXPECT_FALSE(page.service);
}

TEST(HealthPage, EightyIsWhiteAndSeventyNineWarns) {
  struct Case {
    double percent;
    Colour colour;
    bool below;
  };
  // Exactly 80 still gets the plain colour; the warning colour and `below` start under it.
  for (const Case c : {Case{80, Colour::white(1), false}, Case{79, Accent::warning.top, true}}) {
    const auto page = HealthPage::make(healthData(c.percent, 10), kService);
    ASSERT_TRUE(page.percent);
    EXPECT_EQ(*page.percentText, Formatting::percent(int(c.percent)));
    EXPECT_EQ(page.percentColour, c.colour) << c.percent;
    ASSERT_TRUE(page.service);
    EXPECT_EQ(page.service->below, c.below) << c.percent;
    EXPECT_EQ(page.subtitle, Meaning::health(int(c.percent), 300, DetailLevel::simple).detail);
  }
}

TEST(HealthPage, CaptionNeedsSevenSamplesAndTheCaveatAProjectionAtEightyOrMore) {
  struct Case {
    const char* name;
    double percent;
    int samples;
    double perDay;
    bool empty, caveat;
  };
  // Six samples give the empty text and seven a real caption. Steady health has no fall to project
  // and so no caveat, and at 79 the caveat is gone although health falls as fast as at 90.
  const Case cases[] = {
      {"6 samples", 90, 6, 0.1, true, false},
      {"7 samples, steady", 90, 7, 0, false, false},
      {"falling at 90", 90, 60, 0.05, false, true},
      {"falling at 79", 79, 60, 0.05, false, false},
  };
  for (const auto& c : cases) {
    const auto d = healthData(c.percent, c.samples, c.perDay);
    const auto page = HealthPage::make(d, std::nullopt);
    ASSERT_TRUE(page.caption) << c.name;
    if (c.empty) {
      EXPECT_EQ(*page.caption, Meaning::Empty::health()) << c.name;
    } else {
      // The caption takes the number of days the trend covers, so it is counted here with the same
      // `now` and calendar.
      const int days = HealthTrend::daysInWindow(d.health, d.now, d.calendar);
      EXPECT_EQ(*page.caption, Meaning::healthProjection(page.projection, *page.percent, days, d.level)) << c.name;
    }
    EXPECT_EQ(page.caveat.has_value(), c.caveat) << c.name;
    if (c.caveat) {
      EXPECT_EQ(*page.caveat, Meaning::projectionCaveat());
    }
  }
}

TEST(HealthPage, OnlyTheUnitedStatesGetTheRepairButton) {
  for (const std::optional<std::string>& region : {std::optional<std::string>("US"), std::optional<std::string>("DE"),
                                                   std::optional<std::string>()}) {
    auto d = healthData(83, 10);
    d.appleModel = true;
    d.region = region;
    const auto page = HealthPage::make(d, kService);
    ASSERT_TRUE(page.service);
    // An empty optional compared with "US" is false, so an unknown region is treated like a
    // foreign one.
    EXPECT_EQ(page.service->repair, region == "US");
    EXPECT_TRUE(page.service->coverage);
    EXPECT_EQ(page.service->line, kService);
    EXPECT_EQ(page.service->estimate, BatteryService::estimateURL("MacBookPro18,1", region));
    EXPECT_TRUE(page.service->makerPrices);
  }
}

// Apple's pages and prices concern an Apple model's battery only: on another maker's laptop the
// card offers none of them and quotes no price, whatever the sites and the region.
TEST(HealthPage, AnotherMakersBatteryGetsNoApplePagesOrPrices) {
  // The sites outlive this test, so the ones in place are kept and set again at the end; later
  // tests would otherwise read the example addresses.
  const auto before = BatteryService::sites();
  BatteryService::setSites({"https://help.example.org", "https://contact.example.org", "https://cover.example.org"});
  auto d = healthData(78, 10);
  d.macModel = "20XW0055GE";
  d.region = "US";
  const auto page = HealthPage::make(d, kService);
  ASSERT_TRUE(page.service);
  EXPECT_EQ(page.service->estimate, "");
  EXPECT_FALSE(page.service->repair);
  EXPECT_FALSE(page.service->coverage);
  EXPECT_FALSE(page.service->makerPrices);
  // The low-health mark does not depend on the maker: 78 is under 80 here as well.
  EXPECT_TRUE(page.service->below);
  BatteryService::setSites(before);
}

TEST(HabitsPage, LastMonthShowsAtZeroHoursAndHidesWithoutDays) {
  DashboardData d;
  d.calendar = Calendar::gregorian("Europe/Berlin");
  d.now = iso("2026-04-01T06:00:00Z");  // 08:00 on the first of April
  d.level = DetailLevel::technical;
  auto page = HabitsPage::make(d);
  EXPECT_TRUE(page.days.empty());
  EXPECT_FALSE(page.lastMonth);
  EXPECT_EQ(page.sentence, Meaning::Empty::habits());
  EXPECT_EQ(page.footnote, Meaning::habitsFootnote(DetailLevel::technical));
  // The two levels have different footnotes, so the check above cannot pass with the wrong one.
  EXPECT_NE(page.footnote, Meaning::habitsFootnote(DetailLevel::simple));

  // High hours add the first two numbers: 90 + 30 minutes on 1 April make 2 h. On 30 March both
  // are 0 despite 120 minutes plugged in, so last month is shown as 0 h and not hidden.
  d.ledger.days = {{"2026-03-30", 0, 0, 120, 600}, {"2026-04-01", 90, 30, 200, 480}};
  page = HabitsPage::make(d);
  ASSERT_EQ(page.days.size(), 1u);  // the first of the month holds only today
  EXPECT_EQ(page.thisMonth, Formatting::hours(2));
  ASSERT_TRUE(page.lastMonth);
  EXPECT_EQ(*page.lastMonth, Formatting::hours(0));
  EXPECT_EQ(page.sentence, Meaning::highCharge(page.summary, DetailLevel::technical).detail);
}

}  // namespace
