// The Devices and Alerts tabs inside the dashboard window: made when chosen, their pictures
// moving only while the window is on screen, and the highlighted alert.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>

#include "app/dashboard/DashboardRig.hpp"
#include "dashboard/AddDeviceTile.hpp"
#include "dashboard/AlertsPage.hpp"
#include "dashboard/Dashboard.hpp"
#include "dashboard/DevicesPage.hpp"
#include "texts/MeaningFullCharge.hpp"

namespace {

// One phone read two minutes ago, and two alerts with the newer first. The second is the older
// one, about heat.
DashboardData withDevices() {
  auto data = fixtures::dataOf(fixtures::pluggedReading(62));
  DeviceBattery phone;
  phone.id = "phone";
  phone.name = "Kim's iPhone";
  phone.model = "iPhone15,2";
  phone.percent = 71;
  phone.seenAt = data.now - 120;
  data.devices = {phone};
  data.events = {fixtures::alertOf(BatteryAlert::Kind::limitNotHolding, fixtures::kNow - 600),
                 fixtures::alertOf(BatteryAlert::Kind::hot, fixtures::kNow - 7200)};
  return data;
}

}  // namespace

TEST(DevicesAlertsWindow, DevicesPicturesMoveOnlyWhileTheWindowIsOnScreen) {
  DashboardRig rig;
  // The data has to be in place before the window opens, because the page is made from it then.
  rig.source.current = withDevices();
  rig.open(DashboardTab::accessories);
  auto* page = dynamic_cast<DevicesPage*>(rig.dashboard().page());
  ASSERT_NE(page, nullptr);
  // This computer's own tile comes in addition to the phone's.
  ASSERT_EQ(page->grid()->tiles().size(), 2u);
  EXPECT_FALSE(page->addTile()->isOpen());  // two tiles, nothing asked: made closed
  for (auto* tile : page->grid()->tiles()) EXPECT_TRUE(tile->visual()->framesRunning());
  rig.seconds += 2;  // past the intro: the next frame settles each picture
  // Advancing by hand stands in for the next frame, so the test need not wait for a timer.
  for (auto* tile : page->grid()->tiles()) tile->visual()->advance();
  for (auto* tile : page->grid()->tiles()) EXPECT_TRUE(tile->visual()->settled());
  rig.size(900, 640);
  rig.shoot("dashboard-devices");
  rig.host().showMinimized();
  QCoreApplication::processEvents();
  for (auto* tile : page->grid()->tiles()) EXPECT_FALSE(tile->visual()->framesRunning());
}

TEST(DevicesAlertsWindow, AlertsOpenWithTheGivenAlertHighlighted) {
  DashboardRig rig;
  rig.source.current = withDevices();
  // The id comes from the data the window will be given, so it is sure to name one of its alerts.
  // The second is chosen because highlighting the first row by default would then be caught.
  const std::string second = rig.source.current->events[1].id();
  rig.open(DashboardTab::alerts, second);
  auto* page = dynamic_cast<AlertsPage*>(rig.dashboard().page());
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->rows().size(), 2u);
  // Rows stand in the order of the events, so index 1 is the requested alert, and the other row
  // must stay plain.
  EXPECT_FALSE(page->rows()[0]->values().highlighted);
  EXPECT_TRUE(page->rows()[1]->values().highlighted);
  rig.size(900, 640);
  rig.shoot("dashboard-alerts");
}
