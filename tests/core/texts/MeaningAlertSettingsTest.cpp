#include <gtest/gtest.h>

#include <set>

#include "texts/MeaningAlertSettings.hpp"
#include "texts/MeaningCharger.hpp"
#include "texts/MeaningHabits.hpp"

namespace {

using K = BatteryAlert::Kind;

bool endsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

TEST(MeaningAlertSettings, EveryKindHasASwitchAndAnExplanation) {
  std::set<std::string> titles;
  for (K kind : BatteryAlert::allKinds) {
    const auto setting = Meaning::alertSetting(kind);
    EXPECT_FALSE(setting.title.empty()) << rawValue(kind);
    EXPECT_FALSE(setting.detail.empty()) << rawValue(kind);
    EXPECT_FALSE(Meaning::explanation(kind).empty()) << rawValue(kind);
    titles.insert(setting.title);
    // Only the list-only kinds say so, and only three kinds start off.
    const bool listOnly = kind == K::limitTurnedOn || kind == K::limitUnavailable || kind == K::insight;
    EXPECT_EQ(setting.detail == "Shown in the alerts list only.", listOnly) << rawValue(kind);
    const bool offAtFirst = kind == K::fullChargeRestored || kind == K::healthMilestone || kind == K::powerSource;
    EXPECT_EQ(endsWith(setting.detail, "Off at first."), offAtFirst) << rawValue(kind);
  }
  EXPECT_EQ(titles.size(), BatteryAlert::allKinds.size());
}

TEST(MeaningAlertSettings, WordingWithTheProductNameAndShared) {
  EXPECT_EQ(Meaning::alertSetting(K::limitTurnedOff),
            (Meaning::Line{"Limit turned off", "When the limit is switched off outside Zerith."}));
  EXPECT_EQ(Meaning::alertSetting(K::smartFullCharge).detail,
            "When Zerith starts a timed full charge. Needs the option in Charge to 100%.");
  EXPECT_EQ(Meaning::alertSetting(K::runningHot).detail, "What’s making it draw a lot of power, and how to stop it.");
  EXPECT_EQ(Meaning::alertSetting(K::hot).title, "Running hot while charging");
  EXPECT_EQ(Meaning::explanation(K::weeklyNote), Meaning::habitsFootnote(DetailLevel::simple));
  EXPECT_EQ(Meaning::explanation(K::calibrating), Meaning::calibrationHelp());
  EXPECT_EQ(Meaning::explanation(K::smartFullCharge),
            "Zerith learned when you usually unplug and charged to 100% just before. Turn this off in Settings > "
            "Charge to 100%.");
  EXPECT_EQ(Meaning::Intents::cantSwitch(),
            "Zerith can't switch the limit on this Mac right now. Use System Settings > Battery.");
  EXPECT_EQ(Meaning::Onboarding::watchOnly(), "On this Mac Zerith watches the battery for you.");
}

TEST(MeaningAlertSettings, AlertRow) {
  const BatteryAlert unavailable{K::limitUnavailable, Date(0), "Limit switch not available", "plain", "errno 13"};
  struct Case {
    BatteryAlert alert;
    DetailLevel level;
    Meaning::AlertRow expected;
  };
  const Case cases[] = {
      {unavailable, DetailLevel::technical, {"errno 13", Meaning::explanation(K::limitUnavailable)}},
      {unavailable, DetailLevel::simple,
       {"Zerith couldn't reach the part of macOS that switches the limit. Switch to Technical to see the exact reason.",
        std::nullopt}},
      {{K::limitUnavailable, Date(0), "t", "plain", std::nullopt}, DetailLevel::technical,
       {"plain", Meaning::explanation(K::limitUnavailable)}},
      {{K::backgroundDrain, Date(0), "t", "simple body", "figures"}, DetailLevel::simple,
       {"simple body", Meaning::explanation(K::backgroundDrain)}},
      {{K::hot, Date(0), "t", "body", std::nullopt}, DetailLevel::technical, {"body", Meaning::explanation(K::hot)}},
  };
  for (const auto& c : cases) EXPECT_EQ(Meaning::alertRow(c.alert, c.level), c.expected) << c.alert.body;
}

TEST(MeaningAlertSettings, PlansDrainLine) {
  const auto technical = Meaning::Plans::drain(DetailLevel::technical);
  const auto simple = Meaning::Plans::drain(DetailLevel::simple);
  EXPECT_EQ(technical.title, "App draining the battery in the background");
  EXPECT_EQ(simple.title, technical.title);
  EXPECT_EQ(technical.detail,
            "Checking once a minute for an app you're not using that took 2.5% or more of a full charge in 15 minutes.");
  EXPECT_NE(simple.detail, technical.detail);
}

}  // namespace
