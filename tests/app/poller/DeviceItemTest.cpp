/*
 * Checks how device and accessory batteries become display items: which symbol they get, when a
 * reading counts as charging or stale, and which items are shown in what order. Most tests build a
 * battery with the two helpers, whose ages count back from one fixed moment, and compare the item
 * with the expected symbol, flags or texts. Texts are compared with the functions that make them,
 * so wording can change without touching these tests. The last test goes through the poller to see
 * which time the ages are measured from.
 */
#include <gtest/gtest.h>

#include "PollerFakes.hpp"
#include "poller/DeviceItem.hpp"
#include "poller/Poller.hpp"
#include "texts/MeaningAccessories.hpp"
#include "texts/MeaningDevices.hpp"

namespace {

const Date kNow(1'800'000'000);
// A fixed time zone, so texts that contain a time do not depend on the machine running the test.
const Calendar kCalendar = Calendar::gregorian("Europe/Berlin");

// Makes a device last seen secondsAgo before kNow. The model decides its kind, so tests pass the
// model whose symbol they want.
DeviceBattery device(std::string id, std::string model, double secondsAgo, bool charging = false, int percent = 64) {
  DeviceBattery d;
  d.id = std::move(id);
  d.name = d.id;
  d.name.insert(0, "Kim's ");
  d.model = std::move(model);
  d.percent = percent;
  d.charging = charging;
  d.health = 91;
  d.seenAt = kNow - secondsAgo;
  return d;
}

// With parts there are a left one at 35 and a right one at 60; the total of 35 equals the lower of
// the two.
AccessoryBattery accessory(std::string id, std::string name, bool withParts) {
  AccessoryBattery a;
  a.id = std::move(id);
  a.name = std::move(name);
  a.percent = 35;
  if (withParts)
    a.parts = {{AccessoryBattery::Part::Kind::left, 35}, {AccessoryBattery::Part::Kind::right, 60}};
  return a;
}

}  // namespace

TEST(DeviceItem, AccessorySymbolByNameFirstMatchWins) {
  struct Case {
    const char* name;
    bool parts;
    const char* symbol;
  };
  // Upper and lower case do not matter for these names. Whether there are parts picks the list of
  // words to look for, and the order within that list decides between two matches.
  const Case cases[] = {
      {"Kim's AirPods Pro MAX", true, "airpodsmax"},  // "max" is tested before "pro"
      {"PRO buds", true, "airpodspro"},
      {"Earbuds", true, "airpods"},
      {"Mouse with Keyboard", false, "magicmouse.fill"},  // "mouse" before "keyboard"
      {"Magic KEYBOARD", false, "keyboard.fill"},
      {"Magic Trackpad", false, "rectangle.and.hand.point.up.left.fill"},
      {"Pro Max Controller", false, "battery.75percent"},  // earbud words count only with parts
      {"Game controller", false, "battery.75percent"},
      {"Keyboard case", true, "airpods"},  // with parts, accessory words do not count
  };
  for (const auto& c : cases) EXPECT_EQ(DeviceItem::accessorySymbol(c.name, c.parts), c.symbol) << c.name;
}

TEST(DeviceItem, AccessoryItemCarriesItsPartsAndIsNeverStale) {
  const auto buds = accessory("b1", "Kim's Earbuds", true);
  const DeviceItem item = DeviceItem::fromAccessory(buds);
  EXPECT_EQ(item.id, "b1");
  EXPECT_EQ(item.name, "Kim's Earbuds");
  EXPECT_EQ(item.model, "");
  EXPECT_EQ(item.symbol, "airpods");
  EXPECT_EQ(item.percent, 35);
  EXPECT_EQ(item.detail, Meaning::accessoryDetail(buds));
  EXPECT_EQ(item.parts, Meaning::accessoryParts(buds));
  EXPECT_FALSE(item.parts.empty());
  EXPECT_FALSE(item.stale);
  // An accessory carries no time of its last reading, so there is no age to show and nothing that
  // could make it stale.
  EXPECT_EQ(item.age, std::nullopt);
  EXPECT_EQ(item.asOf, std::nullopt);

  const DeviceItem mouse = DeviceItem::fromAccessory(accessory("m1", "Mouse", false));
  // Empty without parts, where the earbuds above had a text.
  EXPECT_EQ(mouse.parts, "");
}

TEST(DeviceItem, ChargingAndStaleFollowTheReadingsAge) {
  struct Case {
    double ago;
    bool charging, stale;
  };
  // A charging flag counts below 300 s; a reading is stale from 1200 s on.
  const Case cases[] = {{0, true, false}, {299, true, false}, {300, false, false},
                        {1199, false, false}, {1200, false, true}, {25 * 60, false, true}};
  for (const auto& c : cases) {
    // The charging flag is set in every case, so an item that does not charge got there by age
    // alone. At 299 s the flag still counts; at 300 s it is dropped, though the reading is not
    // stale until 1200 s.
    const auto watch = device("w1", "Watch6,1", c.ago, true);
    const DeviceItem item = DeviceItem::fromDevice(watch, kNow, kCalendar);
    EXPECT_EQ(item.charging, c.charging) << c.ago;
    EXPECT_EQ(item.stale, c.stale) << c.ago;
    EXPECT_EQ(item.symbol, "applewatch");
    EXPECT_EQ(item.model, "Watch6,1");
    EXPECT_EQ(item.detail, Meaning::deviceDetail(watch, kNow, kCalendar));
    EXPECT_EQ(item.age, Meaning::deviceAge(watch, kNow));
    EXPECT_EQ(item.asOf, Meaning::deviceAsOf(watch, kNow, kCalendar));
  }
  // Makes sure the age comparison above did not merely match nothing with nothing: at 25 minutes
  // there is a text.
  EXPECT_TRUE(DeviceItem::fromDevice(device("w1", "Watch6,1", 25 * 60), kNow, kCalendar).age.has_value());
}

TEST(DeviceItem, SymbolByKindOfModel) {
  EXPECT_EQ(DeviceItem::fromDevice(device("p", "iPhone15,2", 0), kNow, kCalendar).symbol, "iphone");
  EXPECT_EQ(DeviceItem::fromDevice(device("t", "iPad13,1", 0), kNow, kCalendar).symbol, "ipad");
  // Model names are matched with their exact case, unlike accessory names, so this one falls back
  // to the general battery symbol.
  EXPECT_EQ(DeviceItem::fromDevice(device("o", "iphone15,2", 0), kNow, kCalendar).symbol, "battery.75percent");
  EXPECT_EQ(DeviceItem::symbolFor(DeviceBattery::Kind::other), "battery.75percent");
}

TEST(DeviceItem, GlanceableItemsDropDevicesOlderThanSixHoursAndPutAccessoriesLast) {
  // The phone is exactly six hours old and is dropped, while the tablet, one second younger,
  // stays. The rest keep their given order, with accessories after devices.
  const std::vector<DeviceBattery> devices{device("p1", "iPhone15,2", 6 * 3600), device("w1", "Watch6,1", 25 * 60),
                                           device("t1", "iPad13,1", 6 * 3600 - 1)};
  const std::vector<AccessoryBattery> accessories{accessory("m1", "Mouse", false), accessory("b1", "Buds", true)};
  const auto items = glanceableDeviceItems(devices, accessories, kNow, kCalendar);
  std::vector<std::string> ids;
  for (const auto& i : items) ids.push_back(i.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"w1", "t1", "m1", "b1"}));
}

TEST(DeviceStripItems, FourFreshItemsOrThreeWhenAnyIsStale) {
  std::vector<DeviceItem> items;
  for (const char* id : {"d0", "d1", "d2", "d3", "d4", "d5"}) {
    DeviceItem item;
    item.id = id;
    items.push_back(item);
  }
  // Six fresh items are cut to four.
  EXPECT_EQ(DeviceStripItems::visibleItems(items).size(), 4u);
  items[5].stale = true;  // a stale item beyond the shown ones still costs a place
  const auto three = DeviceStripItems::visibleItems(items);
  ASSERT_EQ(three.size(), 3u);
  // Items are taken from the front in their order, so the third place goes to d2.
  EXPECT_EQ(three[2].id, "d2");
  // Fewer items than places are all shown, stale or not.
  EXPECT_EQ(DeviceStripItems::visibleItems({items[5], items[0]}).size(), 2u);
  EXPECT_TRUE(DeviceStripItems::visibleItems({}).empty());
}

TEST(PollerDeviceItems, UseTheReadingsTimeAndTheClockWithoutOne) {
  for (bool withBattery : {true, false}) {
    PollerRig rig;
    // Seen 1100 s before the reading: fresh at the reading's time, stale by the clock 200 s later.
    Json watch = {{"charging", true}, {"id", "w1"},       {"model", "Watch6,1"},
                  {"name", "Kim's watch"}, {"percent", 40}, {"seenAt", (rig.clock.now() - 1100).iso8601()}};
    // Written before the poller is made, so the device is known from the start.
    rig.root.write(Poller::devicesFile, Json::array({watch}).dump());
    if (!withBattery) rig.battery->reading.reset();
    auto poller = rig.make();
    // Moves the clock but takes no new reading. With a reading the watch stays 1100 s old, below
    // the 1200 s for stale; without one its age follows the clock, 1100 + 200 = 1300 s.
    rig.clock.advance(200);
    const auto items = poller->deviceItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].id, "w1");
    EXPECT_EQ(items[0].stale, !withBattery) << withBattery;
    // Both ages are past 300 s, so the charging flag in the file no longer counts in either case.
    EXPECT_FALSE(items[0].charging);
  }
}
