/*
 * Checks how batteries of accessories are gathered from three kinds of input: property entries, a
 * sysfs tree and a list of Bluetooth devices. Each is turned into AccessoryBattery values with an
 * id, a name and a percentage held within 0 to 100. readAccessoryBatteries then joins the sysfs
 * and Bluetooth lists and drops repeats, with the sysfs reading kept. The last test stores a list
 * of devices in a file and reads it back.
 */
#include <gtest/gtest.h>

#include "model/DeviceBattery.hpp"
#include "platform/AccessoryReader.hpp"
#include "platform/BluetoothSource.hpp"
#include "platform/JSONFileStore.hpp"
#include "TempDir.hpp"

namespace {

// A prepared tree in the test data, so that the results do not depend on the devices attached to
// the machine.
const std::filesystem::path kSysfs = std::filesystem::path(ZERITH_TEST_DATA) / "sysfs/accessories";

// A percentage that is missing or is text, such as "80", gives no battery; 130 becomes 100 and -5
// becomes 0. The id is the serial number, else the address, else the name, and values of the wrong
// type count as missing. The boolean is true only if the two lowest status bits are both set: 3
// and 7 give true, 1 and 2 give false.
TEST(AccessoryRegistry, MapsOneEntry) {
  struct Case {
    Json properties;
    std::optional<AccessoryBattery> expected;
  } cases[] = {
      {{{"Product", "Mouse"}}, std::nullopt},
      {{{"BatteryPercent", "80"}, {"Product", "Mouse"}}, std::nullopt},
      {{{"BatteryPercent", 130}, {"Product", "Mouse"}, {"SerialNumber", "S1"}, {"DeviceAddress", "A1"}},
       AccessoryBattery{"S1", "Mouse", 100, false, {}}},
      {{{"BatteryPercent", -5}, {"Product", "Mouse"}, {"DeviceAddress", "A1"}, {"BatteryStatusFlags", 3}},
       AccessoryBattery{"A1", "Mouse", 0, true, {}}},
      {{{"BatteryPercent", 40}, {"Product", "Pad"}, {"BatteryStatusFlags", 7}}, AccessoryBattery{"Pad", "Pad", 40, true, {}}},
      {{{"BatteryPercent", 40}, {"Product", "Pad"}, {"BatteryStatusFlags", 1}}, AccessoryBattery{"Pad", "Pad", 40, false, {}}},
      {{{"BatteryPercent", 40}, {"Product", "Pad"}, {"BatteryStatusFlags", 2}}, AccessoryBattery{"Pad", "Pad", 40, false, {}}},
      {{{"BatteryPercent", 40}, {"Product", 5}, {"SerialNumber", 7}}, AccessoryBattery{"Accessory", "Accessory", 40, false, {}}},
  };
  for (const auto& c : cases) EXPECT_EQ(AccessoryRegistry::map(c.properties), c.expected) << c.properties.dump();
}

// The second entry repeats the id "S" and is dropped although its name differs. The last two have
// neither id nor name, so both end up with the id "Accessory" and only the one at 10 % stays: four
// entries give two.
TEST(AccessoryRegistry, FirstOfAnIdWins) {
  const auto list = AccessoryRegistry::fromEntries({{{"BatteryPercent", 50}, {"SerialNumber", "S"}, {"Product", "A"}},
                                                    {{"BatteryPercent", 60}, {"SerialNumber", "S"}, {"Product", "B"}},
                                                    {{"BatteryPercent", 10}},
                                                    {{"BatteryPercent", 20}}});
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, "A");
  EXPECT_EQ(list[1], (AccessoryBattery{"Accessory", "Accessory", 10, false, {}}));
}

TEST(AccessoryReader, DeviceBatteriesUnderSysfs) {
  // The size is asserted first because the lines below index into the list.
  const auto found = readHIDAccessoryBatteries(kSysfs);
  // Not the system battery, the adapters, a supply marked absent, a level-less pen or a
  // second supply of one serial number; the second unnamed pad shares the first one's id.
  ASSERT_EQ(found.size(), 4u);
  EXPECT_EQ(found[0], (AccessoryBattery{"Accessory", "Accessory", 0, false, {}}));
  EXPECT_EQ(found[1], (AccessoryBattery{"d4:11:22:33:44:55", "Keyboard K380", 100, false, {}}));
  EXPECT_EQ(found[2], (AccessoryBattery{"4082-ab12", "MX Master 3", 10, true, {}}));  // capacity_level Low
  // Bytes that are not UTF-8 are replaced; the rest of the name stays as the device sent it.
  EXPECT_EQ(found[3], (AccessoryBattery{"a0:ab:51:00:00:01", "Pad \xEF\xBF\xBD\xEF\xBF\xBD %s <b>", 9, false, {}}));
  // Whatever the device called itself, the list can be stored.
  EXPECT_NO_THROW((void)Json(found).dump());

  // A folder that does not exist gives an empty list, not an error.
  EXPECT_TRUE(readHIDAccessoryBatteries(kSysfs / "missing").empty());
}

// Answers with whatever the test puts in. An empty optional means the bus gave no answer, which is
// not the same as an answer with no devices.
struct FakeBluetooth : BluetoothSource {
  std::optional<std::vector<BlueZDevice>> answer;
  std::optional<std::vector<BlueZDevice>> devices() override { return answer; }
};

TEST(BlueZBatteries, AccessoriesAndPairedNames) {
  const std::vector<BlueZDevice> devices{
      {"/org/bluez/hci0/dev_D4_11_22_33_44_55", "D4:11:22:33:44:55", "K380", std::nullopt, true, true, 70},
      {"/org/bluez/hci0/dev_A4_C6", "A4:C6:F0:11:22:33", "Buds", "\tLena’s Buds ", true, true, 140},
      {"/org/bluez/hci0/dev_8C", "8C:00:00:00:00:0A", "Lena’s iPhone", std::nullopt, true, false, std::nullopt},
      {"/org/bluez/hci0/dev_X", std::nullopt, std::nullopt, std::nullopt, false, true, -1},
  };
  // The phone has no percentage and is left out, while -1 counts as a reading and becomes 0. An
  // alias wins over the name and loses the blanks around it. The id is the address, or the object
  // path when there is none.
  const auto accessories = BlueZBatteries::accessories(devices);
  ASSERT_EQ(accessories.size(), 3u);
  EXPECT_EQ(accessories[0], (AccessoryBattery{"D4:11:22:33:44:55", "K380", 70, false, {}}));
  EXPECT_EQ(accessories[1], (AccessoryBattery{"A4:C6:F0:11:22:33", "Lena’s Buds", 100, false, {}}));
  EXPECT_EQ(accessories[2], (AccessoryBattery{"/org/bluez/hci0/dev_X", "Accessory", 0, false, {}}));
  // Paired names do not need a battery level, so the phone is listed here. The device that is not
  // paired and has no name is missing.
  EXPECT_EQ(BlueZBatteries::pairedNames(devices), (std::vector<std::string>{"K380", "Lena’s Buds", "Lena’s iPhone"}));

  // The keyboard seen by the kernel (same address) is listed once, the kernel's reading first;
  // the nameless Bluetooth device shares its name with the kernel's nameless pad and goes too.
  FakeBluetooth bus;
  bus.answer = devices;
  const auto merged = readAccessoryBatteries(&bus, kSysfs);
  // Four from sysfs and three from Bluetooth, less the two repeats, make five. The keyboard's
  // address is in small letters in one list and in capitals in the other, so the comparison must
  // ignore case.
  ASSERT_EQ(merged.size(), 5u);
  EXPECT_EQ(merged[1].name, "Keyboard K380");
  EXPECT_EQ(merged[4].id, "A4:C6:F0:11:22:33");
  // No answer from the bus and no bus at all have the same effect: the four sysfs batteries
  // remain.
  bus.answer.reset();
  EXPECT_EQ(readAccessoryBatteries(&bus, kSysfs).size(), 4u);
  EXPECT_EQ(readAccessoryBatteries(nullptr, kSysfs).size(), 4u);
}

TEST(DevicesFile, RoundTrip) {
  TempDir dir;
  ManualClock clock{Date(1'780'000'000)};
  // The two devices have different optional fields set, and the second has an empty name, so both
  // present and absent values go through the file.
  DeviceBattery phone{"p", "Lena’s phone", "iPhone15,3", 91, true, 95, 412, Date(1'780'000'000), true, std::nullopt, std::nullopt};
  DeviceBattery watch{"w", "", "Watch7,1", 40, false, std::nullopt, std::nullopt, Date(1'779'990'000), std::nullopt, std::nullopt, std::nullopt};
  const std::vector<DeviceBattery> roster{phone, watch};
  // Saving and loading use separate stores, so the result has to come from the file and not from
  // memory kept in the first one.
  JSONFileStore<std::vector<DeviceBattery>>(dir.path / "devices.json", clock).save(roster);
  EXPECT_EQ(JSONFileStore<std::vector<DeviceBattery>>(dir.path / "devices.json", clock).load(), roster);
}

}  // namespace
