// Routes opened through the poller reach the one dashboard window.
#include <gtest/gtest.h>

// Before Qt, whose `signals` keyword would clash with a member name there.
#include "app/poller/BackgroundFakes.hpp"

#include <QApplication>
#include <QTest>

#include "app/dashboard/DashboardRig.hpp"
#include "dashboard/HealthTab.hpp"
#include "dashboard/model/PollerDashboardSource.hpp"
#include "visual/views/PillButton.hpp"

TEST(OpenRoute, TwiceGivesOneWindowOnTheRoutesTab) {
  PollerRig poller;
  auto controller = poller.make();
  DashboardRig rig;
  SettingsSuite shared(rig.dir / "shared.json");
  PollerDashboardSource source(*controller, shared);
  DashboardWindow window(source, rig.frames, rig.environment);
  int activations = 0;
  controller->showDashboard = [&](DashboardTab tab, const std::optional<std::string>& selected) {
    window.show(tab, selected);
  };
  controller->activate = [&] { ++activations; };

  auto shown = [&] { return QTest::qWaitFor([&] { return window.state().visible; }, 5000); };
  auto windows = [] {
    int count = 0;
    for (auto* w : QApplication::topLevelWidgets())
      if (dynamic_cast<DashboardHost*>(w) && w->isVisible()) ++count;
    return count;
  };
  controller->openRoute(Route::tab(DashboardTab::now), std::nullopt);
  settle();
  controller->openRoute(Route::tab(DashboardTab::alerts), "hot-1.0");
  settle();
  EXPECT_TRUE(shown());
  EXPECT_EQ(windows(), 1);
  EXPECT_EQ(window.state().tab, DashboardTab::alerts);
  EXPECT_EQ(window.state().selectedEvent, "hot-1.0");
  EXPECT_EQ(activations, 0);

  // The window's live viewer reaches the poller.
  controller->openRoute(Route::tab(DashboardTab::now), std::nullopt);
  settle();
  EXPECT_TRUE(shown());
  EXPECT_TRUE(controller->isLive());
  window.window()->close();
  settle();
  EXPECT_FALSE(controller->isLive());

  // The level picker writes the shared setting, and the page follows it.
  EXPECT_EQ(source.level(), DetailLevel::simple);
  source.setLevel(DetailLevel::technical);
  EXPECT_EQ(shared.string(kDetailLevelKey), "technical");
  EXPECT_EQ(source.level(), DetailLevel::technical);

  // The settings door goes through the poller's route.
  controller->openRoute(Route::tab(DashboardTab::now), std::nullopt);
  settle();
  window.window()->dashboard()->sidebar()->settingsDoor()->click();
  EXPECT_EQ(poller.settings.value("settings.tab"), Json("general"));
  EXPECT_EQ(activations, 1);
}

TEST(OpenRoute, TheHealthTabExportsThroughTheApplicationsSaveDialog) {
  PollerRig poller;
  auto controller = poller.make();
  DashboardRig rig;
  SettingsSuite shared(rig.dir / "shared.json");
  for (const bool offered : {false, true}) {
    SCOPED_TRACE(offered);
    PollerDashboardSource source(*controller, shared);
    std::vector<double> exported;
    if (offered) source.exportReport = [&](const DashboardData& data) { exported.push_back(data.snapshot.percent); };
    DashboardWindow window(source, rig.frames, rig.environment);
    window.show(DashboardTab::health, std::nullopt);
    settle();
    auto* tab = dynamic_cast<HealthTab*>(window.window()->dashboard()->page());
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->exportButton()->isEnabled(), offered);
    if (offered) {
      tab->exportButton()->click();
      EXPECT_EQ(exported, (std::vector<double>{double(controller->state().snapshot->percent)}));
    }
    window.window()->close();
    settle();
  }
}

TEST(OpenRoute, TheDevicesTabReadsAgainWhatIsOldEnoughAndTheNowTabDoesNot) {
  // A phone is known, so on their own devices are read only every 900 s.
  BackgroundRig poller(false, false);
  poller.settings.setValue(Poller::devicesAskedKey, true);
  poller.sources->deviceReplies = {
      Json{{"UDID", "U1"},
           {"ProductType", "iPhone15,2"},
           {"DeviceName", "Phone"},
           {"BatteryDomain", {{"BatteryCurrentCapacity", 64}, {"BatteryIsCharging", false}}}}};
  poller.poller = poller.make();
  poller.finishJobs();
  ASSERT_EQ(poller.poller->state().devices.size(), 1u);
  DashboardRig rig;
  SettingsSuite shared(rig.dir / "shared.json");
  PollerDashboardSource source(*poller.poller, shared);
  DashboardWindow window(source, rig.frames, rig.environment);
  const auto& sources = *poller.sources;
  auto openAt = [&](double after, DashboardTab tab) {
    poller.clock.set(poller.start + after);
    window.show(tab, std::nullopt);
    settle();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.state().visible; }, 5000));
    poller.finishJobs();
    const auto reads = std::tuple(sources.hidReads, sources.bluetoothReads, sources.deviceReads);
    window.window()->close();
    settle();
    return reads;
  };
  // Everything was read at 0 s.
  EXPECT_EQ(openAt(30, DashboardTab::now), std::tuple(1, 1, 1));  // the Now tab leaves the read times alone
  EXPECT_EQ(openAt(31, DashboardTab::accessories), std::tuple(2, 2, 1));   // Bluetooth 31 s old: read again
  EXPECT_EQ(openAt(51, DashboardTab::accessories), std::tuple(2, 2, 1));   // 20 s old: not yet
  EXPECT_EQ(openAt(120, DashboardTab::accessories), std::tuple(3, 3, 2));  // and the devices, 120 s old
}
