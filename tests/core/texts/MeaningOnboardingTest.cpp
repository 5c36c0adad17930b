/*
 * Checks the English wording of onboarding: the lead sentence after the computer check, the limit
 * row, the step counter, the skip button and the welcome texts. Inputs are built by hand and the
 * returned strings compared whole, so one changed word or comma fails. The last test pins English,
 * then installs a table for "en" that replaces two texts, and empties it before checking the
 * built-in sentences.
 */
#include <gtest/gtest.h>

#include "support/LocaleScope.hpp"
#include "texts/MeaningOnboarding.hpp"

namespace {

namespace O = Meaning::Onboarding;

TEST(MeaningOnboarding, CheckLeadPrefersTheReportsMessage) {
  Compatibility::Report blocked;
  blocked.message = "This computer can't use the limit.";
  const Compatibility::Report clear;
  const std::string allGood = "Everything's ready. Your computer stops charging at the limit and the battery rests "
      "there.";
  const std::string off =
      "The charge limit is off, so the battery fills to 100% while plugged in. Turn it on to let it rest.";
  EXPECT_EQ(O::checkLead(blocked, true), "This computer can't use the limit.");
  EXPECT_EQ(O::checkLead(blocked, false), "This computer can't use the limit.");
  EXPECT_EQ(O::checkLead(clear, true), allGood);
  EXPECT_EQ(O::checkLead(clear, false), off);
}

TEST(MeaningOnboarding, LimitValueStepAndSkip) {
  EXPECT_EQ(O::limitValue(LimitState::on(80)), "On at 80%");
  EXPECT_EQ(O::limitValue(LimitState::off(80)), "Off");
  EXPECT_EQ(O::limitValue(LimitState::unavailable("no SMC")), "Not available");

  EXPECT_EQ(O::stepOf(2, 4), "Step 2 of 4");
  // The step is a number in the locale's digits, the total its plain digits.
  EXPECT_EQ(O::stepOf(1200, 1500), "Step 1,200 of 1500");

  for (auto step : ::Onboarding::allSteps)
    EXPECT_EQ(O::skip(step), step == ::Onboarding::Step::alerts ? "Not now" : "Skip for now") << rawValue(step);
}

TEST(MeaningOnboarding, FixedWordsStayInEveryLanguage) {
  LocaleScope scope;
  LocaleScope::pinEnglish();
  // The placeholder %@ takes the app's name, so the override reads "Hallo Zerith", while macOS()
  // has no entry here and still answers "Linux".
  Meaning::installTable("en", {{"onboarding.chipAppleSilicon", "Eigener Chip"}, {"onboarding.welcomeTitle", "Hallo %@"}});
  EXPECT_EQ(O::chipYes(), "Eigener Chip");
  EXPECT_EQ(O::macOS(), "Linux");
  EXPECT_EQ(O::welcomeTitle(), "Hallo Zerith");
  // An empty table takes the overrides away again, so the built-in sentences below come back.
  Meaning::installTable("en", {});
  EXPECT_EQ(O::welcomeTitle(), "Welcome to Zerith");
  EXPECT_EQ(O::done(), "Start using Zerith");
  const std::vector<std::string> promises{"Tells you if the battery charges past your limit",
                                          "Says why it's charging, resting or slow, in plain words",
                                          "Shows how your battery's health changes over months"};
  EXPECT_EQ(O::promises(), promises);
}

}  // namespace
