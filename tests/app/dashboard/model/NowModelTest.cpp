// What the Now page shows of one moment.
#include <gtest/gtest.h>

#include "app/dashboard/model/DashboardFixtures.hpp"
#include "dashboard/model/DashboardDerived.hpp"
#include "dashboard/model/NowModel.hpp"
#include "texts/MeaningCharger.hpp"
#include "texts/MeaningNow.hpp"
#include "texts/MeaningPlans.hpp"
#include "visual/Palette.hpp"

// The simple level explains the watts and the technical level lists readings instead, while the
// power sentence depends on being plugged in. The explainer keeps a gap of 4 where a sentence is
// shown and 12 where there is none.
TEST(NowModel, SentencesByPowerAndLevel) {
  struct Case {
    const char* name;
    BatterySnapshot reading;
    DetailLevel level;
    bool sentence;
    bool explainer;
    double gap;
    bool readings;
  };
  const std::vector<Case> cases{
      {"unplugged simple", fixtures::batteryReading(), DetailLevel::simple, false, true, 12, false},
      {"plugged simple", fixtures::pluggedReading(), DetailLevel::simple, true, true, 4, false},
      {"plugged technical", fixtures::pluggedReading(), DetailLevel::technical, true, false, 0, true},
      {"unplugged technical", fixtures::batteryReading(), DetailLevel::technical, false, false, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto model = NowModel::of(fixtures::dataOf(c.reading, c.level));
    EXPECT_EQ(model.powerSentence.has_value(), c.sentence);
    EXPECT_EQ(model.wattsExplainer.has_value(), c.explainer);
    // The technical rows have no explainer, so their gap of 0 only fills the field and is not
    // compared.
    if (c.explainer) {
      EXPECT_DOUBLE_EQ(model.explainerGap, c.gap);
    }
    EXPECT_EQ(!model.readings.empty(), c.readings);
  }
  // No charger card on battery.
  EXPECT_FALSE(NowModel::of(fixtures::dataOf(fixtures::batteryReading())).charger);
}

// `plenty` and `enough` share the charging colour, `slow`, `tooSmall` and `fallbackSeen` the
// warning colour, and an unknown verdict stays neutral.
TEST(NowModel, ChargerTintByVerdict) {
  struct Case {
    ChargerVerdict verdict;
    Colour tint;
  };
  for (const auto& c : std::vector<Case>{{ChargerVerdict::plenty, Accent::charging.top},
                                         {ChargerVerdict::enough, Accent::charging.top},
                                         {ChargerVerdict::slow, Accent::warning.top},
                                         {ChargerVerdict::tooSmall, Accent::warning.top},
                                         {ChargerVerdict::fallbackSeen, Accent::warning.top},
                                         {ChargerVerdict::unknown, Palette::textSecondary}}) {
    EXPECT_EQ(chargerTint(c.verdict), c.tint);
  }
  // A plugged-in adapter gives the card with the catalog's line for its report.
  const auto data = fixtures::dataOf(fixtures::pluggedReading());
  const auto model = NowModel::of(data);
  // The report is built again from the same data, so the card is compared with whatever verdict
  // the fixture yields.
  const auto report = ChargerReport::make(data.snapshot, data.chargers, data.macModel);
  ASSERT_TRUE(report);
  ASSERT_TRUE(model.charger);
  EXPECT_EQ(model.charger->tint, chargerTint(report->verdict));
}

TEST(NowModel, PlansBlock) {
  // `data` is changed half way through the test. The model is a value of its own and has to be
  // built again to show the change.
  auto data = fixtures::dataOf(fixtures::pluggedReading());
  // Nothing planned: one card that opens the full-charge settings.
  auto model = NowModel::of(data);
  ASSERT_EQ(model.plans.size(), 1u);
  // The card for no plans carries no feature, which tells it apart from the row of a real plan.
  EXPECT_FALSE(model.plans[0].feature);
  EXPECT_EQ(model.plans[0].icon, "calendar.badge.clock");
  EXPECT_EQ(model.plans[0].line, Meaning::Plans::empty());
  EXPECT_EQ(model.plans[0].route, Route::settings(SettingsTab::fullCharge));

  // The drain watch alone: its row, no empty card.
  data.plans.drainWatch = true;
  model = NowModel::of(data);
  ASSERT_EQ(model.plans.size(), 1u);
  EXPECT_EQ(model.plans[0].feature, Plans::Feature::drain);
  EXPECT_EQ(model.plans[0].icon, "gauge.with.needle.fill");
  EXPECT_EQ(model.plans[0].line, Meaning::Plans::drain(data.level));
  EXPECT_EQ(model.plans[0].route, data.plans.route(Plans::Feature::drain));
  EXPECT_EQ(model.plans[0].tint, Palette::textSecondary);
}

TEST(NowModel, ATripWithoutALineLeavesNoRowAndNoEmptyCardBesideAnother) {
  auto data = fixtures::dataOf(fixtures::pluggedReading());
  data.plans.trip = Plans::Trip::watching(Date(fixtures::kNow));
  data.plans.drainWatch = true;
  // A watched trip may have no line to show. The test asks the catalog with the same inputs and
  // expects a trip row only if there is a line.
  const auto tripLine = Meaning::Plans::trip(data.plans.trip, data.snapshot, data.now, data.calendar, data.level);
  const auto model = NowModel::of(data);
  std::vector<std::optional<Plans::Feature>> features;
  for (const auto& row : model.plans) features.push_back(row.feature);
  std::vector<std::optional<Plans::Feature>> expected;
  if (tripLine) expected.push_back(Plans::Feature::trip);
  expected.push_back(Plans::Feature::drain);
  // Comparing the whole lists also checks the order, trip before drain, and that the empty card is
  // absent: it would add an entry without a feature.
  EXPECT_EQ(features, expected);
}

TEST(NowModel, TemperatureHistoryAndStatus) {
  struct Case {
    ThermalLevel level;
    bool warning;
  };
  // The warning starts at `serious`; `fair` does not raise it yet.
  for (const auto& c : std::vector<Case>{{ThermalLevel::nominal, false},
                                         {ThermalLevel::fair, false},
                                         {ThermalLevel::serious, true},
                                         {ThermalLevel::critical, true}}) {
    auto reading = fixtures::pluggedReading();
    reading.thermal = c.level;
    EXPECT_EQ(NowModel::of(fixtures::dataOf(reading)).thermalWarning, c.warning);
  }
  auto data = fixtures::dataOf(fixtures::pluggedReading(62, fixtures::adapter96(), 75));
  // The limit of 75 given to the reading above is the one the history shows.
  EXPECT_EQ(NowModel::of(data).historyLimit, 75);
  EXPECT_TRUE(NowModel::of(data).historyFilling);
  data.history = fixtures::history(1);
  // A single sample still counts as filling; the second one ends it.
  EXPECT_TRUE(NowModel::of(data).historyFilling);
  data.history = fixtures::history(2);
  EXPECT_FALSE(NowModel::of(data).historyFilling);
  data.snapshot.limit = LimitState::off(80);
  // A limit that is off still carries its 80, but the history gets no value from it, just as from
  // an unavailable one.
  EXPECT_EQ(NowModel::of(data).historyLimit, std::nullopt);
  data.snapshot.limit = LimitState::unavailable("no");
  EXPECT_EQ(NowModel::of(data).historyLimit, std::nullopt);

  // The status dot follows the marked accent, the flow the attention's tone.
  data.watchdog = LimitWatchdog::Verdict::notHolding(Date(fixtures::kNow - 600));
  // The steps above left the limit unavailable. It is switched on again to go with the verdict
  // that it has not been holding for ten minutes.
  data.snapshot.limit = LimitState::on(80);
  const auto model = NowModel::of(data);
  // Both expectations are worked out from the same data by different routes, so they check which
  // source feeds which field and not a fixed colour.
  EXPECT_EQ(model.statusDot, accent(data).top);
  EXPECT_EQ(model.accent, Accent::of(Attention::of(situation(data)).tone));
}
