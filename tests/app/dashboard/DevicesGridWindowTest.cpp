// The Devices tab in the dashboard window at the sizes users give it, from the smallest the
// window allows to a maximised one on a wide screen, with one to fifty devices: every tile is
// whole with its picture, name, percentage and line, and the page scrolls down to its last card.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>

#include "app/dashboard/DashboardRig.hpp"
#include "app/dashboard/DevicesTabReach.hpp"

namespace {

/// This computer and `count` devices: a phone, its watch and an iPad first, then more of each.
/// Every phone and the first iPad are not set to show on Wi-Fi (a card offers it), and the
/// phones and iPads at every fourth place have a worn battery (a service card).
DashboardData dataWithDevices(int count) {
  auto data = fixtures::dataOf(fixtures::pluggedReading(62));
  const char* models[] = {"iPhone15,2", "Watch6,1", "iPad13,1"};
  const char* names[] = {"Kim’s iPhone", "Kim’s Watch", "Kitchen iPad"};
  for (int i = 0; i < count; ++i) {
    DeviceBattery d;
    d.id = "device-" + std::to_string(i);
    d.name = names[i % 3] + (i < 3 ? std::string() : " " + std::to_string(i / 3 + 1));
    d.model = models[i % 3];
    d.percent = 100 - (i * 7) % 97;
    d.charging = i % 2 == 0;
    d.seenAt = data.now - 60.0 * (i + 1);
    if (i % 3 != 1) {
      d.health = i % 4 == 0 ? 76 : 91;
      d.cycles = 120 + i;
      if (i % 3 == 0 || i == 2) d.wifiOff = true;
    }
    data.devices.push_back(d);
  }
  data.usbmuxdListsNetwork = true;  // so that the devices on the cable get their Wi-Fi cards
  return data;
}

struct WindowSize {
  int width;
  int height;
};

/// Opens the Devices tab of `rig` with `count` devices (dataWithDevices), their pictures settled
/// so that their captions stand still; none when the tab shows no Devices page.
DevicesPage* openWithDevices(DashboardRig& rig, int count) {
  rig.source.current = dataWithDevices(count);
  rig.open(DashboardTab::accessories);
  auto* page = dynamic_cast<DevicesPage*>(rig.dashboard().page());
  if (page)
    for (auto* tile : page->grid()->tiles()) tile->visual()->settle();
  return page;
}

}  // namespace

TEST(DevicesGridWindow, EveryTileIsWholeAndThePageScrollsToItsLastCard) {
  // The smallest window, the one it opens at, a middle one, maximised on 1440×900 and 1920×1080.
  const WindowSize sizes[] = {{680, 460}, {760, 520}, {1000, 700}, {1400, 880}, {1920, 1080}};
  for (const int count : {1, 3, 10, 50}) {
    DashboardRig rig;
    auto* page = openWithDevices(rig, count);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->grid()->tiles().size(), std::size_t(count + 1));
    for (const auto size : sizes) {
      SCOPED_TRACE(testing::Message() << count << " devices at " << size.width << "×" << size.height);
      rig.size(size.width, size.height);
      EXPECT_EQ(devices_reach::faults(*rig.dashboard().column(), *page), std::vector<std::string>{});
    }
    if (count >= 10) {
      EXPECT_FALSE(page->wifiCards().empty());  // their cards are among those held whole
    }
  }
}

TEST(DevicesGridWindow, PhoneWatchAndIPadAtTheSizesUsersHave) {
  DashboardRig rig;
  ASSERT_NE(openWithDevices(rig, 3), nullptr);
  rig.size(1400, 880);
  rig.shoot("dashboard-devices-1400x880");
  rig.size(1000, 700);
  rig.shoot("dashboard-devices-1000x700");
  rig.size(680, 460);
  rig.shoot("dashboard-devices-smallest");
  QScrollArea* area = rig.dashboard().column();
  area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
  settle();
  rig.shoot("dashboard-devices-smallest-end");
}

TEST(DevicesGridWindow, TenDevicesWithTheirCardsScrolledToTheEnd) {
  DashboardRig rig;
  auto* page = openWithDevices(rig, 10);
  ASSERT_NE(page, nullptr);
  ASSERT_FALSE(page->wifiCards().empty());
  rig.size(1400, 880);
  QScrollArea* area = rig.dashboard().column();
  rig.shoot("dashboard-devices-ten-1400x880");
  area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
  settle();
  rig.shoot("dashboard-devices-ten-1400x880-end");
}
