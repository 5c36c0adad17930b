/*
 * Covers three small value types: the onboarding steps, the sections a panel shows, and the
 * summary of what sampling costs. Onboarding is the only one here that changes state, through
 * next() and back(). A PanelLayout follows from its Facts at construction, and a SampleCost report
 * computes its figures from two lists, CPU milliseconds and millijoules.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/Onboarding.hpp"
#include "model/PanelLayout.hpp"
#include "model/SampleCost.hpp"

namespace {

using Step = Onboarding::Step;
using Outcome = Onboarding::Outcome;

TEST(Onboarding, ForwardToTheEnd) {
  Onboarding o{Step::welcome};
  for (auto expected : {Step::checkMac, Step::alerts, Step::start}) {
    EXPECT_EQ(o.next(), Outcome::moved);
    EXPECT_EQ(o.step, expected);
  }
  // On the last step next() reports finished and stays put, so a repeated call gives the same
  // answer and never runs past the end.
  EXPECT_EQ(o.next(), Outcome::finished);
  EXPECT_EQ(o.step, Step::start);
  EXPECT_EQ(o.next(), Outcome::finished);
  EXPECT_EQ(o.step, Step::start);
}

TEST(Onboarding, Back) {
  Onboarding o{Step::welcome};
  // Going back from the first step does nothing.
  o.back();
  EXPECT_EQ(o.step, Step::welcome);
  o = Onboarding{Step::alerts};
  o.back();
  EXPECT_EQ(o.step, Step::checkMac);
  EXPECT_EQ(o.next(), Outcome::moved);
  EXPECT_EQ(o.step, Step::alerts);
  o = Onboarding{Step::start};
  o.back();
  EXPECT_EQ(o.step, Step::alerts);
}

TEST(Onboarding, RawValues) {
  // A raw value is the index into allSteps, 0 to 3, so reordering the steps would change the
  // meaning of a stored number.
  for (int raw = 0; raw < 4; ++raw) EXPECT_EQ(onboardingStepFromRaw(raw), Onboarding::allSteps[raw]);
  EXPECT_EQ(onboardingStepFromRaw(4), std::nullopt);
  EXPECT_EQ(onboardingStepFromRaw(-1), std::nullopt);
}

// Facts not named keep their defaults, so each line shows the effect of just the ones it sets.
TEST(PanelLayout, Sections) {
  using F = PanelLayout::Facts;
  EXPECT_FALSE(PanelLayout(F{}).showsPower);
  EXPECT_TRUE(PanelLayout(F{.level = DetailLevel::technical}).showsPower);
  EXPECT_TRUE(PanelLayout(F{.chargerNote = true}).showsPower);
  EXPECT_TRUE(PanelLayout(F{.weakCharger = true}).showsPower);

  // The caption is left out when the limit is both on and working; with either one false it
  // appears.
  EXPECT_FALSE(PanelLayout(F{.limitOn = true, .limitWorking = true}).showsLimitCaption);
  EXPECT_TRUE(PanelLayout(F{.limitOn = true, .limitWorking = false}).showsLimitCaption);
  EXPECT_TRUE(PanelLayout(F{.limitOn = false, .limitWorking = true}).showsLimitCaption);

  const PanelLayout mains(F{.pluggedIn = true});
  EXPECT_TRUE(mains.showsChargeToFull);
  EXPECT_FALSE(mains.showsLowPower);
  // On mains the low power section is hidden unless the mode is on or switching it failed. On
  // battery it shows without either.
  EXPECT_TRUE(PanelLayout(F{.pluggedIn = true, .lowPowerOn = true}).showsLowPower);
  EXPECT_TRUE(PanelLayout(F{.pluggedIn = true, .lowPowerError = true}).showsLowPower);
  const PanelLayout battery(F{.pluggedIn = false});
  EXPECT_FALSE(battery.showsChargeToFull);
  EXPECT_TRUE(battery.showsLowPower);
  EXPECT_TRUE(battery.showsEnergy && battery.showsDevices);

  EXPECT_EQ(PanelLayout(F{.pluggedIn = true, .chargerNote = true}), PanelLayout(F{.pluggedIn = true, .chargerNote = true}));
}

TEST(SampleCost, Summary) {
  const SampleCost::Report report{{10, 40, 20}, {5, 7}};
  EXPECT_EQ(report.medianMilliseconds(), 20);
  EXPECT_EQ(report.worstMilliseconds(), 40);
  EXPECT_EQ(report.medianMillijoules(), 6);
  // The worst sample, 40 ms, is over the budget and the line still says inside: the median of 20
  // ms is what is judged.
  EXPECT_EQ(report.line(), "3 samples: median 20.0 ms CPU, worst 40.0 ms, median 6.0 mJ. Budget 30 ms: inside.");

  // No samples must give zeros and stay inside the budget, not index into an empty list.
  const SampleCost::Report empty;
  EXPECT_EQ(empty.medianMilliseconds(), 0);
  EXPECT_EQ(empty.worstMilliseconds(), 0);
  EXPECT_EQ(empty.medianMillijoules(), 0);
  EXPECT_FALSE(empty.overBudget());
  EXPECT_EQ(empty.line(), "0 samples: median 0.0 ms CPU, worst 0.0 ms, median 0.0 mJ. Budget 30 ms: inside.");

  // An even count takes the mean of the middle two after sorting: (2 + 3) / 2 = 2.5.
  EXPECT_EQ((SampleCost::Report{{4, 1, 3, 2}, {}}).medianMilliseconds(), 2.5);
  // A maximum that started from 0 would hide the -3.
  EXPECT_EQ((SampleCost::Report{{-3}, {}}).worstMilliseconds(), -3);
}

// NaN has no place in an ordering and would spoil the sort. Without it 10, 20 and 30 remain, and a
// list of nothing but NaN counts as empty.
TEST(SampleCost, ValuesThatAreNoNumberAreSetAside) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const SampleCost::Report report{{nan, 30, nan, 10, 20, nan}, {nan, 4}};
  EXPECT_EQ(report.medianMilliseconds(), 20);
  EXPECT_EQ(report.worstMilliseconds(), 30);
  EXPECT_EQ(report.medianMillijoules(), 4);
  EXPECT_EQ((SampleCost::Report{{nan}, {}}).medianMilliseconds(), 0);
}

TEST(SampleCost, BudgetIsStrict) {
  // Exactly 30 ms is still inside. The comparison uses the unrounded value, so 30.05 is over
  // although it prints as 30.1.
  EXPECT_FALSE((SampleCost::Report{{30.0}, {}}).overBudget());
  const SampleCost::Report over{{30.05}, {}};
  EXPECT_TRUE(over.overBudget());
  EXPECT_EQ(over.line(), "1 samples: median 30.1 ms CPU, worst 30.1 ms, median 0.0 mJ. Budget 30 ms: OVER.");
}

}  // namespace
