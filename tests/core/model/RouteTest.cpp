#include <gtest/gtest.h>

#include "model/Route.hpp"

namespace {

// Looping over the tab lists brings a newly listed tab under the round trip without a change here.
TEST(Route, EveryRouteSurvivesItsUrl) {
  std::vector<Route> all{Route::allowCalendar()};
  for (auto t : kAllDashboardTabs) all.push_back(Route::tab(t));
  for (auto s : kAllSettingsTabs) all.push_back(Route::settings(s));
  for (const auto& r : all) EXPECT_EQ(Route::fromURL(r.url()), r) << r.url();

  // The round trip alone would still pass if both directions changed together, so the literal URLs
  // pin the format itself.
  EXPECT_EQ(Route::tab(DashboardTab::energy).url(), "zerith://tab/energy");
  EXPECT_EQ(Route::settings(SettingsTab::fullCharge).url(), "zerith://settings/fullCharge");
  EXPECT_EQ(Route::allowCalendar().url(), "zerith://calendar/allow");
}

TEST(Route, ReadsUrls) {
  // Host and first path segment decide; further segments, a query or a fragment are ignored. In
  // "/%68ealth" the %68 decodes to "h" and the tab is found. Scheme, host and tab are compared
  // with case, so "Tab", "Zerith" and "Health" all fail. Broken percent escapes and a missing
  // segment give no route rather than a default tab.
  const std::pair<const char*, std::optional<Route>> cases[] = {
      {"zerith://tab/health/more", Route::tab(DashboardTab::health)},
      {"zerith://tab/health?x=1", Route::tab(DashboardTab::health)},
      {"zerith://tab/health#top", Route::tab(DashboardTab::health)},
      {"zerith://tab/health/", Route::tab(DashboardTab::health)},
      {"zerith://tab/%68ealth", Route::tab(DashboardTab::health)},  // segments are read decoded
      {"zerith://tab", std::nullopt},
      {"zerith://tab/", std::nullopt},
      {"zerith://tab/?now", std::nullopt},
      {"zerith://tab/Health", std::nullopt},
      {"zerith://Tab/health", std::nullopt},
      {"Zerith://tab/health", std::nullopt},
      {"zerith://calendar/allow", Route::allowCalendar()},
      {"zerith://calendar/deny", std::nullopt},
      {"zerith://calendar", std::nullopt},
      {"zerith://settings/fullCharge", Route::settings(SettingsTab::fullCharge)},
      {"zerith://settings/full-charge", std::nullopt},
      {"zerith://window/now", std::nullopt},
      {"zerith:tab/now", std::nullopt},  // no host
      {"https://tab/now", std::nullopt},
      {"file://tab/now", std::nullopt},
      {"zerith://tab/now now", std::nullopt},  // not a URL
      {"zerith://tab/%zz", std::nullopt},
      {"zerith://tab/now%", std::nullopt},
      {"zerith", std::nullopt},
      {"", std::nullopt},
      {"://tab/now", std::nullopt},
  };
  for (const auto& [url, route] : cases) EXPECT_EQ(Route::fromURL(url), route) << url;
}

// The groups below fix the target of each alert kind listed. A kind moved to another tab must move
// between these groups too.
TEST(Route, AlertKindsOpenWhereTheUserCanAct) {
  using K = BatteryAlert::Kind;
  EXPECT_EQ(Route::of(K::accessoryLow), Route::tab(DashboardTab::accessories));
  EXPECT_EQ(Route::of(K::accessoryLow).url(), "zerith://tab/accessories");
  EXPECT_EQ(Route::of(K::healthMilestone), Route::tab(DashboardTab::health));
  EXPECT_EQ(Route::of(K::weeklyNote), Route::tab(DashboardTab::habits));
  for (auto k : {K::backgroundDrain, K::sleepDrain, K::runningHot}) EXPECT_EQ(Route::of(k), Route::tab(DashboardTab::energy));
  for (auto k : {K::fullChargeDone, K::fullChargeRestored, K::weakCharger, K::calendarFullCharge, K::smartFullCharge,
                 K::lowBattery, K::powerSource, K::insight})
    EXPECT_EQ(Route::of(k), Route::tab(DashboardTab::now)) << rawValue(k);
  // Alerts about the limit, heat and calibration lead to the alerts tab, while the full charge
  // kinds above lead to now.
  for (auto k : {K::limitNotHolding, K::limitTurnedOff, K::hot, K::limitRestoreFailed, K::calibrating,
                 K::calibrationOver, K::limitTurnedOn, K::limitUnavailable})
    EXPECT_EQ(Route::of(k), Route::tab(DashboardTab::alerts)) << rawValue(k);
}

TEST(Route, RawValuesAreExact) {
  EXPECT_EQ(dashboardTabFromRaw("accessories"), DashboardTab::accessories);
  EXPECT_EQ(dashboardTabFromRaw("Now"), std::nullopt);
  EXPECT_EQ(settingsTabFromRaw("fullCharge"), SettingsTab::fullCharge);
  EXPECT_EQ(settingsTabFromRaw("fullcharge"), std::nullopt);
  // The order of the lists matters as well: now comes first among the dashboard tabs and about
  // last among the settings.
  EXPECT_EQ(kAllDashboardTabs.front(), DashboardTab::now);
  EXPECT_EQ(kAllSettingsTabs.back(), SettingsTab::about);
}

}  // namespace
