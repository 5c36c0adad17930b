#include <gtest/gtest.h>

#include "dashboard/model/DevicesModel.hpp"
#include "model/Formatting.hpp"
#include "model/MobileDeviceReply.hpp"
#include "texts/MeaningDevices.hpp"

namespace {

const Date kNow(1'800'000'000);

DashboardData data() {
  DashboardData d;
  d.now = kNow;
  d.calendar = Calendar::gregorian("Europe/Berlin");
  d.snapshot.at = kNow;
  d.snapshot.percent = 72;
  d.snapshot.charging = true;
  d.snapshot.fullChargeCapacity = 4500;
  d.snapshot.nominalChargeCapacity = 4600;
  d.snapshot.designCapacity = 5000;
  d.snapshot.cycleCount = 212;
  d.macModel = "Mac15,3";
  return d;
}

DeviceBattery device(std::string id, std::string model, double secondsAgo) {
  DeviceBattery d;
  d.id = std::move(id);
  d.name = d.id;
  d.model = std::move(model);
  d.percent = 50;
  d.seenAt = kNow - secondsAgo;
  return d;
}

DeviceItem withModel(std::string model) {
  DeviceItem i;
  i.model = std::move(model);
  return i;
}

}  // namespace

TEST(DevicesModel, ThisMachineComesFirstWithItsHealthAndCycles) {
  auto d = data();
  const auto items = deviceItems(d);
  ASSERT_EQ(items.size(), 1u);
  const DeviceItem& mac = items[0];
  EXPECT_EQ(mac.id, "mac");
  EXPECT_EQ(mac.name, Meaning::Devices::thisMac());
  EXPECT_EQ(mac.model, "Mac15,3");
  EXPECT_EQ(mac.symbol, "battery.75percent");
  EXPECT_EQ(mac.percent, 72);
  EXPECT_TRUE(mac.charging);
  EXPECT_FALSE(mac.stale);
  EXPECT_EQ(mac.age, std::nullopt);
  EXPECT_EQ(mac.asOf, std::nullopt);
  // Health from today's sample (4600 of 5000 nominal: 92 %) and the cycle count.
  DeviceBattery expected;
  expected.id = "mac";
  expected.model = "Mac15,3";
  expected.charging = true;
  expected.health = 92;
  expected.cycles = 212;
  expected.seenAt = kNow;
  EXPECT_EQ(mac.detail, Meaning::deviceDetail(expected, kNow, d.calendar));
  EXPECT_NE(mac.detail.find("92"), std::string::npos) << mac.detail;
  EXPECT_NE(mac.detail.find("212"), std::string::npos) << mac.detail;

  // No cycles shown at a count of 0; charging only while the reading is under 300 s old.
  d.snapshot.cycleCount = 0;
  d.now = kNow + 300;
  const DeviceItem later = deviceItems(d)[0];
  EXPECT_FALSE(later.charging);
  EXPECT_EQ(later.detail.find("212"), std::string::npos);
  d.now = kNow + 299;
  EXPECT_TRUE(deviceItems(d)[0].charging);
}

TEST(DevicesModel, EveryDeviceInStoredOrderThenAccessories) {
  auto d = data();
  // The tab lists a device seen days ago too; the panel drops it after 6 hours.
  d.devices = {device("w1", "Watch6,1", 3 * 86400), device("p1", "iPhone15,2", 60)};
  AccessoryBattery mouse;
  mouse.id = "m1";
  mouse.name = "Mouse";
  d.accessories = {mouse};
  const auto items = deviceItems(d);
  std::vector<std::string> ids;
  for (const auto& i : items) ids.push_back(i.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"mac", "w1", "p1", "m1"}));
  EXPECT_TRUE(items[1].stale);
  EXPECT_FALSE(items[2].stale);
  EXPECT_EQ(items[3].symbol, "magicmouse.fill");
}

TEST(DeviceGrid, EqualColumnsOfAtLeast180PointsTwelveApart) {
  struct Case {
    double width;
    int columns;
  };
  const Case cases[] = {{0, 1}, {100, 1}, {371, 1}, {372, 2}, {563, 2}, {564, 3}, {620, 3}, {756, 4}};
  for (const auto& c : cases) {
    EXPECT_EQ(DeviceGrid::columns(c.width), c.columns) << c.width;
    if (c.width >= 180) {
      EXPECT_GE(DeviceGrid::columnWidth(c.width), 180) << c.width;
    }
  }
  EXPECT_DOUBLE_EQ(DeviceGrid::columnWidth(620), (620 - 24) / 3.0);
  EXPECT_DOUBLE_EQ(DeviceGrid::columnWidth(100), 100);
}

TEST(AddDeviceRules, NothingFoundOnlyAfterAskingAndWithoutPhoneOrTablet) {
  const std::vector<DeviceItem> macAndWatch{withModel("Mac15,3"), withModel("Watch6,1")};
  EXPECT_FALSE(AddDeviceRules::nothingFound(false, macAndWatch));
  EXPECT_TRUE(AddDeviceRules::nothingFound(true, macAndWatch));
  for (const char* model : {"iPhone15,2", "iPad13,1"}) {
    auto items = macAndWatch;
    items.push_back(withModel(model));
    EXPECT_FALSE(AddDeviceRules::nothingFound(true, items)) << model;
  }
  // The prefix is compared as written.
  EXPECT_TRUE(AddDeviceRules::nothingFound(true, {withModel("iphone15,2"), withModel("MyiPad")}));
}

TEST(AddDeviceRules, OpensWhenAskedOrWithFewerThanTwoTiles) {
  const std::vector<DeviceItem> one{withModel("Mac15,3")};
  const std::vector<DeviceItem> two{withModel("Mac15,3"), withModel("iPhone15,2")};
  EXPECT_TRUE(AddDeviceRules::openAdd(false, one));
  EXPECT_FALSE(AddDeviceRules::openAdd(false, two));
  EXPECT_TRUE(AddDeviceRules::openAdd(true, two));
}

TEST(DevicesView, QuietDeviceWiFiOffersAndTheRequestState) {
  auto d = data();
  auto quietPad = device("pad", "iPad13,1", 7 * 3600);  // quiet for 7 hours, no Wi-Fi flag
  auto cablePhone = device("phone", "iPhone15,2", 60);
  cablePhone.wifiOff = true;
  auto cablePhone2 = device("phone2", "iPhone14,5", 60);
  cablePhone2.wifiOff = true;
  d.devices = {quietPad, cablePhone, cablePhone2};
  d.usbmuxdListsNetwork = true;
  d.wifiAsk = WiFiAsk::working("phone");
  const DevicesView view = DevicesView::of(d);
  ASSERT_TRUE(view.quiet.has_value());
  EXPECT_EQ(*view.quiet, (DevicesView::Quiet{"pad", false, false}));
  EXPECT_EQ(view.wifi, (std::vector<DevicesView::WiFiOffer>{{"phone", "phone", true}, {"phone2", "phone2", true}}));
  EXPECT_TRUE(view.wifiWorking("phone"));
  EXPECT_FALSE(view.wifiWorking("phone2"));
  EXPECT_FALSE(view.wifiFailed("phone"));
  EXPECT_EQ(view.wifiDone(), std::nullopt);

  DevicesView failed = view;
  failed.wifiAsk = WiFiAsk::failed("phone2");
  EXPECT_TRUE(failed.wifiFailed("phone2"));
  EXPECT_FALSE(failed.wifiWorking("phone2"));
  DevicesView done = view;
  done.wifiAsk = WiFiAsk::done("Kim's iPhone");
  EXPECT_EQ(done.wifiDone(), (WiFiAsk::Done{"Kim's iPhone", true}));
  done.wifiAsk = WiFiAsk::done("Kim's iPhone", false);
  EXPECT_EQ(done.wifiDone(), (WiFiAsk::Done{"Kim's iPhone", false}));
  EXPECT_FALSE(done.wifiWorking("Kim's iPhone"));
}

TEST(DevicesView, WhatIsSaidOfDevicesThatStoppedAnsweringAndOfACableOnlyUsbmuxd) {
  auto d = data();
  auto stuck = device("stuck", "iPhone15,2", 25 * 60);  // quiet too: away and not on Wi-Fi
  stuck.wifiOff = true;
  auto stuckNow = device("stuck-now", "iPhone15,2", 60);  // silent at the last read: no Wi-Fi card either
  stuckNow.wifiOff = true;
  auto pad = device("pad", "iPad13,1", 7 * 3600);
  auto cable = device("cable", "iPhone14,5", 60);
  cable.wifiOff = true;
  d.devices = {stuck, cable, stuckNow};
  d.silentDevices = {"stuck", "stuck-now"};
  d.usbmuxdListsNetwork = true;
  DevicesView view = DevicesView::of(d);
  // The one that stopped answering is said as such, not as the quiet one, which it would be too.
  ASSERT_EQ(view.silent.size(), 2u);
  EXPECT_EQ(view.silent[0], Meaning::Devices::silentNote(stuck, kNow, d.calendar));
  EXPECT_EQ(view.quiet, std::nullopt);
  EXPECT_EQ(view.notes(), view.silent[0] + "\n\n" + view.silent[1]);
  EXPECT_EQ(view.wifi, (std::vector<DevicesView::WiFiOffer>{{"cable", "cable", true}}));
  d.silentDevices = {"stuck"};
  // Beside another quiet one, both are said, the silent one first.
  d.devices = {stuck, pad, cable};
  EXPECT_EQ(DevicesView::of(d).notes(), view.silent[0] + "\n\n" + Meaning::Devices::quietNote("pad", false));
  // Once it answers again, what is said is the quiet rule's.
  d.devices = {stuck, cable};
  d.silentDevices.clear();
  EXPECT_EQ(DevicesView::of(d).notes(), Meaning::Devices::quietNote("stuck", true));
  d.devices = {stuck, pad, cable};

  // usbmuxd lists the cable only: no Wi-Fi card, and the quiet note says so.
  d.usbmuxdListsNetwork = false;
  view = DevicesView::of(d);
  EXPECT_TRUE(view.wifi.empty());
  EXPECT_EQ(view.quiet, (DevicesView::Quiet{"pad", false, true}));
  // Known to list the network: the card is offered; not known, it is not.
  d.usbmuxdListsNetwork = true;
  EXPECT_EQ(DevicesView::of(d).wifi.size(), 1u);
  d.usbmuxdListsNetwork.reset();
  EXPECT_TRUE(DevicesView::of(d).wifi.empty());
}

TEST(DevicesView, WiFiCardsKeepTheRostersOrderWhicheverWayTheySwitch) {
  auto d = data();
  d.usbmuxdListsNetwork = true;
  auto first = device("first", "iPhone15,2", 60);
  first.wifiOff = true;
  auto second = device("second", "iPhone14,5", 60);
  second.wifiOff = true;
  d.devices = {first, second};
  EXPECT_EQ(DevicesView::of(d).wifi,
            (std::vector<DevicesView::WiFiOffer>{{"first", "first", true}, {"second", "second", true}}));
  // The first one was switched on and read back so: its card, now the switch back off, stays first,
  // so a second click lands where the first did.
  d.devices[0].wifiOff.reset();
  d.devices[0].wifiOn = true;
  EXPECT_EQ(DevicesView::of(d).wifi,
            (std::vector<DevicesView::WiFiOffer>{{"first", "first", false}, {"second", "second", true}}));
}

TEST(DevicesView, ADeviceListedButNotReadIsNeverShownAsCurrent) {
  auto d = data();
  d.usbmuxdListsNetwork = true;
  auto phone = device("phone", "iPhone15,2", 120);  // read two minutes ago, charging
  phone.percent = 57;
  phone.charging = true;
  phone.wifiOff = true;
  auto watch = device("watch", "Watch6,14", 120);
  watch.phone = "phone";
  watch.charging = true;
  auto pad = device("pad", "iPad13,1", 120);
  pad.charging = true;
  d.devices = {phone, pad, watch};
  for (const char* why : {"failed", "silent"}) {
    d.failedDevices.clear();
    d.silentDevices.clear();
    (std::string(why) == "failed" ? d.failedDevices : d.silentDevices) = {"phone"};
    const DevicesView view = DevicesView::of(d);
    ASSERT_EQ(view.items.size(), 4u);
    // The phone and the watch read through it keep their last percent, greyed, not charging, with
    // when that was and what helps; the iPad beside them was read now.
    const DeviceItem& shown = view.items[1];
    EXPECT_EQ(shown.percent, 57) << why;
    EXPECT_FALSE(shown.charging) << why;
    EXPECT_TRUE(shown.stale) << why;
    EXPECT_EQ(shown.detail, Meaning::Devices::unreadDetail(phone, kNow, d.calendar)) << why;
    EXPECT_NE(shown.detail.find(Formatting::at(phone.seenAt, kNow, d.calendar)), std::string::npos) << shown.detail;
    EXPECT_TRUE(view.items[3].stale) << why;
    EXPECT_FALSE(view.items[3].charging) << why;
    EXPECT_FALSE(view.items[2].stale) << why;
    EXPECT_TRUE(view.items[2].charging) << why;
    // Nor is it offered a switch it could not take.
    EXPECT_TRUE(view.wifi.empty()) << why;
  }
}

TEST(DevicesView, WhichWiFiCardADeviceGets) {
  // The on-switch for a device on the cable not set to show on Wi-Fi, its counterpart for one set
  // to, where usbmuxd lists the cable only as well; none for one away, silent, or read otherwise.
  enum class Card { on, off, none };
  struct Case {
    const char* what;
    std::optional<bool> wifiOff, wifiOn;
    double age;
    bool silent;
    std::optional<bool> listsNetwork;
    Card card;
    bool failed = false;
  } cases[] = {
      // Not known to list the network: showing it on Wi-Fi might bring nothing here.
      {"not set, usbmuxd not known", true, {}, 60, false, {}, Card::none},
      {"not set, network listed", true, {}, 60, false, true, Card::on},
      {"not set, cable-only usbmuxd", true, {}, 60, false, false, Card::none},
      {"set, on the cable", {}, true, 60, false, {}, Card::off},
      {"set, network listed", {}, true, 60, false, true, Card::off},
      {"set, cable-only usbmuxd", {}, true, 60, false, false, Card::off},
      {"set, read 20 minutes ago", {}, true, 1200, false, {}, Card::none},
      {"set, just under 20 minutes", {}, true, 1199, false, {}, Card::off},
      {"set, stopped answering", {}, true, 60, true, {}, Card::none},
      {"not set, stopped answering", true, {}, 60, true, true, Card::none},
      {"not set, not read", true, {}, 60, false, true, Card::none, true},
      {"set, not read", {}, true, 60, false, {}, Card::none, true},
      {"read over the network", {}, {}, 60, false, {}, Card::none},
      {"stored false", false, false, 60, false, {}, Card::none},
  };
  for (const auto& c : cases) {
    auto d = data();
    auto phone = device("p", "iPhone15,2", c.age);
    phone.wifiOff = c.wifiOff;
    phone.wifiOn = c.wifiOn;
    d.devices = {phone};
    if (c.silent) d.silentDevices = {"p"};
    if (c.failed) d.failedDevices = {"p"};
    d.usbmuxdListsNetwork = c.listsNetwork;
    const auto wifi = DevicesView::of(d).wifi;
    std::vector<DevicesView::WiFiOffer> expected;
    if (c.card != Card::none) expected.push_back({"p", "p", c.card == Card::on});
    EXPECT_EQ(wifi, expected) << c.what;
  }
  // From the device's own answer: set to show on Wi-Fi while on the cable gives the off-switch.
  Json reply = {{"UDID", "p"},
                {"ProductType", "iPhone15,2"},
                {"DeviceName", "Kim"},
                {"BatteryDomain", {{"BatteryCurrentCapacity", 50}}},
                {"InterfaceType", 1},
                {"WirelessLockdown", {{"SupportsWifi", true}, {"EnableWifiConnections", true}}}};
  auto d = data();
  d.usbmuxdListsNetwork = true;
  d.devices = MobileDeviceReply::parse(reply, kNow);
  EXPECT_EQ(DevicesView::of(d).wifi, (std::vector<DevicesView::WiFiOffer>{{"p", "Kim", false}}));
  reply["WirelessLockdown"]["EnableWifiConnections"] = false;
  d.devices = MobileDeviceReply::parse(reply, kNow);
  EXPECT_EQ(DevicesView::of(d).wifi, (std::vector<DevicesView::WiFiOffer>{{"p", "Kim", true}}));
}

TEST(DevicesView, NamelessDevicesTheDeviceThatWaitsAndTheWatchsPhone) {
  auto d = data();
  auto phone = device("p", "iPhone15,2", 60);
  phone.name = "";
  auto watch = device("w", "Watch6,14", 60);
  watch.phone = "p";
  auto lost = device("w2", "Watch6,1", 60);
  lost.phone = "gone";  // its phone is no longer in the roster
  d.devices = {phone, watch, lost};
  d.deviceLink = DeviceLink::trustWaits;
  d.deviceLinkModel = "iPad13,18";
  const DevicesView view = DevicesView::of(d);
  ASSERT_EQ(view.items.size(), 4u);
  EXPECT_EQ(view.items[1].name, "iPhone");
  EXPECT_EQ(view.items[2].detail.rfind(Meaning::Devices::withPhone("iPhone"), 0), 0u) << view.items[2].detail;
  EXPECT_EQ(view.items[3].detail, "");
  // The device that waits told only its model.
  EXPECT_EQ(view.linkName, "iPad");
  d.deviceLinkName = "Kim's iPad";
  EXPECT_EQ(DevicesView::of(d).linkName, "Kim's iPad");
}
