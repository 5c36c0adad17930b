#include <gtest/gtest.h>

#include "SettingsFixture.hpp"
#include "platform/CalendarAccess.hpp"
#include "settings/SettingsWiring.hpp"

TEST(SettingsWiring, CalendarAccessFileStandsForThePlatformsAnswerAndTheRefusalCanBeCleared) {
  TempDir root;
  EXPECT_EQ(SettingsWiring::calendarStatus(root.path), SettingsRules::CalendarStatus::notDetermined);
  CalendarAccessFile(root.path).save(CalendarAccess::granted);
  EXPECT_EQ(SettingsWiring::calendarStatus(root.path), SettingsRules::CalendarStatus::fullAccess);
  CalendarAccessFile(root.path).save(CalendarAccess::refused);
  EXPECT_EQ(SettingsWiring::calendarStatus(root.path), SettingsRules::CalendarStatus::denied);

  PollerRig rig;
  auto poller = rig.make();
  SettingsSuite settings(root.path / "defaults.json");
  const auto actions = SettingsWiring::actions(*poller, settings, root.path, nullptr, nullptr);
  actions.clearCalendarRefusal();
  EXPECT_EQ(actions.calendarStatus(), SettingsRules::CalendarStatus::notDetermined);
  // Forgetting reaches the poller's ledger.
  EXPECT_NO_THROW(actions.forgetDepartures());
  EXPECT_TRUE(poller->state().departures.unplugs.empty());
}
