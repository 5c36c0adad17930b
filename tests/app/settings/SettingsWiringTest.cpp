/*
 * Saves a calendar answer to a file in a temporary folder and expects the settings page's status
 * to follow it. The actions are then built on a poller, a settings file and that same folder, so
 * what they change can be read back from the file and the poller's state.
 */
#include <gtest/gtest.h>

#include "SettingsFixture.hpp"
#include "platform/CalendarAccess.hpp"
#include "settings/SettingsWiring.hpp"

TEST(SettingsWiring, CalendarAccessFileStandsForThePlatformsAnswerAndARefusalCanBeTurnedIntoAccess) {
  TempDir root;
  EXPECT_EQ(SettingsWiring::calendarStatus(root.path), SettingsRules::CalendarStatus::notDetermined);
  CalendarAccessFile(root.path).save(CalendarAccess::granted);
  EXPECT_EQ(SettingsWiring::calendarStatus(root.path), SettingsRules::CalendarStatus::fullAccess);
  CalendarAccessFile(root.path).save(CalendarAccess::refused);
  EXPECT_EQ(SettingsWiring::calendarStatus(root.path), SettingsRules::CalendarStatus::denied);

  PollerRig rig;
  auto poller = rig.make();
  SettingsSuite settings(root.path / "defaults.json");
  // The actions work on the folder used above, so they start from the refusal saved last.
  const auto actions = SettingsWiring::actions(*poller, settings, root.path, nullptr, nullptr);
  // Allowed after the refusal, access is granted at once and kept, not put back to "not asked".
  actions.allowRefusedCalendar();
  EXPECT_EQ(actions.calendarStatus(), SettingsRules::CalendarStatus::fullAccess);
  EXPECT_EQ(CalendarAccessFile(root.path).load(), CalendarAccess::granted);
  // Forgetting reaches the poller's ledger.
  EXPECT_NO_THROW(actions.forgetDepartures());
  EXPECT_TRUE(poller->state().departures.unplugs.empty());
}
