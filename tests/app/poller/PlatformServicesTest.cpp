// The platform's settings suite and notifier behind the poller's interfaces.
#include "poller/PlatformServices.hpp"

#include <gtest/gtest.h>

#include "app/platform/TempDir.hpp"

namespace {

using Kind = BatteryAlert::Kind;

struct SilentServer : NotificationServer {
  std::optional<std::vector<std::string>> capabilities() override { return std::nullopt; }
  Reply notify(const Request&) override { return {std::nullopt, "no server"}; }
  void listen(std::function<void(std::uint32_t, const std::string&)>, std::function<void(std::uint32_t)>) override {}
};

TEST(SuitePollerSettings, ReadsAndWritesTheSuiteWithItsDefaults) {
  TempDir dir;
  SettingsSuite suite(dir.path / "defaults.json");
  SuitePollerSettings settings(suite);
  settings.setValue("devices.asked", true);
  EXPECT_EQ(SettingsSuite(suite.file()).flag("devices.asked"), true);
  EXPECT_EQ(settings.boolean("devices.asked"), true);
  settings.removeValue("devices.asked");
  EXPECT_EQ(settings.value("devices.asked"), std::nullopt);

  // The kinds' own defaults, and the stored choice over them.
  EXPECT_TRUE(settings.alertEnabled(Kind::lowBattery));
  EXPECT_FALSE(settings.alertEnabled(Kind::powerSource));
  suite.set("alert.powerSource", true);
  suite.set("alert.lowBattery", false);
  EXPECT_TRUE(settings.alertEnabled(Kind::powerSource));
  EXPECT_FALSE(settings.alertEnabled(Kind::lowBattery));
  EXPECT_EQ(settings.lowBatteryLevel(), 20);
  suite.set("alert.lowBattery.level", 15);
  EXPECT_EQ(settings.lowBatteryLevel(), 15);
}

TEST(SuitePollerSettings, AFailedWriteIsLoggedNotThrown) {
  TempDir dir;
  // The settings file's folder is a file: every write fails.
  SettingsSuite suite(dir.write("blocked", "x") / "defaults.json");
  SuitePollerSettings settings(suite);
  EXPECT_NO_THROW(settings.setValue("devices.asked", true));
  EXPECT_NO_THROW(settings.removeValue("devices.asked"));
  EXPECT_EQ(settings.value("devices.asked"), std::nullopt);
}

TEST(NotifierAlerts, AnswersReachThePollerAsTheSameAction) {
  SilentServer server;
  TempDir dir;
  SettingsSuite suite(dir.path / "defaults.json");
  Notifier notifier(server, suite);
  NotifierAlerts alerts(notifier);
  std::vector<std::optional<AlertNotifier::Action>> heard;
  std::vector<std::string> ids;
  alerts.setOnAction([&](std::optional<AlertNotifier::Action> action, Kind kind, const std::string& id,
                         const std::optional<Route>& route) {
    EXPECT_EQ(kind, Kind::limitTurnedOff);
    EXPECT_EQ(route, std::nullopt);
    heard.push_back(action);
    ids.push_back(id);
  });
  // The two enumerations list the actions in different orders: names must match, not positions.
  for (auto action : Notifier::allActions) notifier.onAction(action, Kind::limitTurnedOff, "a1", std::nullopt);
  notifier.onAction(std::nullopt, Kind::limitTurnedOff, "a2", std::nullopt);
  ASSERT_EQ(heard.size(), 6u);
  for (std::size_t i = 0; i < Notifier::allActions.size(); ++i) {
    ASSERT_TRUE(heard[i]);
    EXPECT_EQ(rawValue(*heard[i]), rawValue(Notifier::allActions[i]));
  }
  EXPECT_EQ(heard[5], std::nullopt);
  EXPECT_EQ(ids.back(), "a2");
}

}  // namespace
