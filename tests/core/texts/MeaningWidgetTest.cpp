/*
 * Checks the short texts of the widget and the notch, and the second names under which other
 * screens show a shared text. The first tests cover the choice of a line by health, by hours
 * watched and by moment. The last one installs a translation for each shared entry and asks for it
 * through its second name, so a name with its own copy of the English text would fail.
 */
#include <gtest/gtest.h>

#include "support/LocaleScope.hpp"
#include "texts/MeaningFullCharge.hpp"
#include "texts/MeaningHeat.hpp"
#include "texts/MeaningNotch.hpp"
#include "texts/MeaningNow.hpp"
#include "texts/MeaningOnboarding.hpp"
#include "texts/MeaningReport.hpp"
#include "texts/MeaningSettings.hpp"
#include "texts/MeaningWidget.hpp"

namespace {

TEST(MeaningWidget, HealthLineByPercent) {
  struct Case {
    int percent;
    const char* line;
  };
  // Each pair gives the lowest and highest value of a band, so the lines change at 95, 90 and 80;
  // 80 itself still counts as fine.
  const Case cases[] = {
      {100, "Like new."},    {95, "Like new."},
      {94, "Normal wear."},  {90, "Normal wear."},
      {89, "Showing its age, still fine."}, {80, "Showing its age, still fine."},
      {79, "Time for a battery service."},  {0, "Time for a battery service."},
  };
  for (const auto& c : cases) EXPECT_EQ(Meaning::Widget::health(c.percent), c.line) << c.percent;
}

TEST(MeaningWidget, HighChargeWaitsForAnHourWatched) {
  HighChargeLedger::MonthSummary month;
  month.hoursPlugged = 12;
  // The 12 hours plugged in are already there but are held back until a full hour has been
  // sampled; exactly 1 is enough.
  month.hoursSampled = 0.9;
  EXPECT_EQ(Meaning::Widget::highCharge(month), "Counting starts now.");
  month.hoursSampled = 1;
  EXPECT_EQ(Meaning::Widget::highCharge(month), "This month. Plugged in for 12 h.");
  EXPECT_EQ(Meaning::Widget::placeholder(), "Open Zerith once to fill this in.");
}

TEST(MeaningNotch, CaptionByMoment) {
  BatterySnapshot withTime;
  withTime.minutesToEmpty = 95;
  // A time of zero is handled like a missing one: both show the headline and not "0 min left".
  BatterySnapshot zero;
  zero.minutesToEmpty = 0;
  const BatterySnapshot none;
  const std::string headline = "Resting at 80%";
  struct Case {
    NotchMoment moment;
    // Points at the snapshots declared above, which outlive the table of cases.
    const BatterySnapshot* snapshot;
    std::string caption;
  };
  // Only the unplugged moment uses the time, 95 minutes as 1 h 35 min. A low battery has its own
  // caption even when a time is known, and the other moments repeat the headline.
  const Case cases[] = {
      {NotchMoment::unplugged, &withTime, "1 h 35 min left"},
      {NotchMoment::unplugged, &zero, headline},
      {NotchMoment::unplugged, &none, headline},
      {NotchMoment::low, &withTime, "Low battery"},
      {NotchMoment::pluggedIn, &withTime, headline},
      {NotchMoment::hot, &withTime, headline},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Meaning::Notch::caption(c.moment, *c.snapshot, headline), c.caption) << static_cast<int>(c.moment);
}

// Second names return the text of the member they stand for, also when a table translates it.
TEST(MeaningWidget, SecondNamesFollowTheirOriginals) {
  LocaleScope scope;
  LocaleScope::pinEnglish();
  // The table is keyed by the original entries, with no keys for the second names, so a
  // translation can reach those only through the original.
  Meaning::installTable("en", {{"fullCharge.once", "Einmal auf 100%"},
                               {"limit.title", "Ladegrenze"},
                               {"settings.detailLevel", "Erklärungen"},
                               {"tab.alerts", "Hinweise"},
                               {"panel.health", "Akkuzustand"},
                               {"tab.accessories", "Zubehör"},
                               {"alertSetting.runningHot", "Mac arbeitet viel"},
                               {"alertSetting.lowBattery", "Akku schwach"}});
  // The texts are copied into strings as this array is built, so it has to come after the table is
  // installed and before it is cleared.
  const std::pair<std::string, std::string> pairs[] = {
      {Meaning::Settings::groupFullCharge(), "Einmal auf 100%"},
      {Meaning::actionChargeToFull(), "Einmal auf 100%"},
      {Meaning::Diagnostics::limit(), "Ladegrenze"},
      {Meaning::Control::title(), "Ladegrenze"},
      {Meaning::Onboarding::limit(), "Ladegrenze"},
      {Meaning::Settings::detailLevel(), "Erklärungen"},
      {Meaning::Settings::tabAlerts(), "Hinweise"},
      {Meaning::Settings::groupHealth(), "Akkuzustand"},
      {Meaning::Settings::groupAccessories(), "Zubehör"},
      {Meaning::Heat::alertSetting(), "Mac arbeitet viel"},
      {Meaning::Notch::caption(NotchMoment::low, BatterySnapshot{}, "x"), "Akku schwach"},
  };
  for (const auto& [got, want] : pairs) EXPECT_EQ(got, want);
  // Clearing the table shows that the English defaults return, and leaves none of these
  // translations behind for later tests.
  Meaning::installTable("en", {});
  EXPECT_EQ(Meaning::Control::title(), "Charge limit");
  EXPECT_EQ(Meaning::Heat::alertSettingDetail(), "What’s making it draw a lot of power, and how to stop it.");
}

}  // namespace
