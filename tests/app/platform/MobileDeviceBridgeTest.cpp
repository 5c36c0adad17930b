// The device bridge against the real libimobiledevice, through a stand-in usbmuxd and stand-in
// devices at their own protocols (support/UsbmuxStandIn.hpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "model/MobileDeviceReply.hpp"
#include "platform/MobileDeviceBridge.hpp"
#include "support/UsbmuxStandIn.hpp"
#include "TempDir.hpp"

namespace {

standin::Device phoneThatAsksForTrust() {
  standin::Device phone;
  phone.udid = "00008101-000D1E2F3A4B5C6D";
  phone.paired = false;
  phone.values = {{"", {{"DeviceName", "New iPhone"}, {"ProductType", "iPhone16,1"}, {"DevicePublicKey", standin::devicePublicKey()}}}};
  return phone;
}

TEST(MobileDeviceBridgeLive, ReadsEveryListedDeviceAsTheRepliesSayIt) {
  TempDir dir;
  standin::UsbmuxStandIn usbmuxd(dir.path, {standin::phoneOnTheCable(), standin::padOnTheNetwork()});
  standin::Environment environment(usbmuxd.address());
  MobileDeviceBridge bridge{ZERITH_DEVICE_READER};

  const auto read = bridge.readDevicesWaiting(10);
  EXPECT_EQ(read.link, DeviceLink::ready);
  EXPECT_EQ(read.unanswered, 0);
  ASSERT_EQ(read.replies.size(), 2u);
  const Json phone = {
      {"UDID", "00008110-001A2B3C4D5E801E"},
      {"DeviceName", "Lena’s iPhone"},
      {"ProductType", "iPhone15,3"},
      {"BatteryDomain", {{"BatteryCurrentCapacity", 83}, {"BatteryIsCharging", true}}},
      {"InterfaceType", 1},
      {"WirelessLockdown", {{"SupportsWifi", true}, {"EnableWifiConnections", false}}},
      {"DiagnosticsReply",
       {{"Status", "Success"},
        {"Diagnostics",
         {{"IORegistry",
           {{"CycleCount", 412}, {"BatteryData", {{"NominalChargeCapacity", 3100}, {"DesignCapacity", 3279}}}}}}}}},
      {"Watches",
       {{{"UDID", "watch-1"},
         {"DeviceName", {{"RetrievedValueDictionary", {{"DeviceName", "Lena’s Watch"}}}}},
         {"ProductType", {{"RetrievedValueDictionary", {{"ProductType", "Watch6,14"}}}}},
         {"BatteryCurrentCapacity", {{"RetrievedValueDictionary", {{"BatteryCurrentCapacity", 67}}}}},
         {"BatteryIsCharging", {{"RetrievedValueDictionary", {{"BatteryIsCharging", false}}}}}},
        // The registry's error answers are replies too: the parser finds no value in them.
        {{"UDID", "watch-2"},
         {"DeviceName", {{"Error", "NoValue"}}},
         {"ProductType", {{"RetrievedValueDictionary", {{"ProductType", "Watch7,1"}}}}},
         {"BatteryCurrentCapacity", {{"RetrievedValueDictionary", {{"BatteryCurrentCapacity", 40}}}}},
         {"BatteryIsCharging", {{"Error", "NoValue"}}}}}},
  };
  EXPECT_EQ(read.replies[0], phone) << read.replies[0].dump(2);
  const Json pad = {
      {"UDID", "00008027-000A1B2C3D4E5F60"},
      {"DeviceName", "Kitchen iPad"},
      {"ProductType", "iPad13,18"},
      {"BatteryDomain", {{"BatteryCurrentCapacity", 54}}},
      {"InterfaceType", 2},
      {"WirelessLockdown", {{"SupportsWifi", true}, {"EnableWifiConnections", true}}},
      {"Watches", Json::array()},
  };
  EXPECT_EQ(read.replies[1], pad) << read.replies[1].dump(2);

  // What the parser makes of them: the phone with its health, both watches, the iPad.
  std::vector<DeviceBattery> batteries;
  for (const auto& reply : read.replies) {
    auto parsed = MobileDeviceReply::parse(reply, Date(0));
    batteries.insert(batteries.end(), parsed.begin(), parsed.end());
  }
  ASSERT_EQ(batteries.size(), 4u);
  EXPECT_EQ(batteries[0].name, "Lena’s iPhone");
  EXPECT_EQ(batteries[0].percent, 83);
  EXPECT_EQ(batteries[0].cycles, 412);
  EXPECT_EQ(batteries[0].health, 95);
  EXPECT_EQ(batteries[0].wifiOff, true);
  EXPECT_EQ(batteries[1].name, "Lena’s Watch");
  EXPECT_EQ(batteries[1].percent, 67);
  EXPECT_EQ(batteries[2].model, "Watch7,1");
  EXPECT_EQ(batteries[2].percent, 40);
  EXPECT_EQ(batteries[3].name, "Kitchen iPad");
  EXPECT_EQ(batteries[3].percent, 54);
  EXPECT_EQ(batteries[3].wifiOff, std::nullopt);

  // Reading wrote nothing to any device.
  EXPECT_TRUE(usbmuxd.writes().empty());
}

TEST(MobileDeviceBridgeLive, ANameThatIsNoUtf8IsReadWithItsBadBytesReplaced) {
  TempDir dir;
  standin::Device phone = standin::phoneOnTheCable();
  phone.values[""]["DeviceName"] = std::string("Lena\xff phone");
  standin::UsbmuxStandIn usbmuxd(dir.path, {phone});
  standin::Environment environment(usbmuxd.address());
  MobileDeviceBridge bridge{ZERITH_DEVICE_READER};
  const auto read = bridge.readDevicesWaiting(10);
  ASSERT_EQ(read.replies.size(), 1u);
  EXPECT_EQ(read.replies[0]["DeviceName"], "Lena\uFFFD phone");
  EXPECT_EQ(read.replies[0]["BatteryDomain"]["BatteryCurrentCapacity"], 83);
}

TEST(MobileDeviceBridgeLive, ADeviceThatHasNotTrustedThisComputerWaitsForItsPrompt) {
  TempDir dir;
  standin::UsbmuxStandIn usbmuxd(dir.path, {phoneThatAsksForTrust(), standin::padOnTheNetwork()});
  standin::Environment environment(usbmuxd.address());
  MobileDeviceBridge bridge{ZERITH_DEVICE_READER};

  const auto read = bridge.readDevicesWaiting(10);
  EXPECT_EQ(read.link, DeviceLink::trustWaits);
  // The paired iPad is read all the same; the new phone gives nothing until it is trusted.
  ASSERT_EQ(read.replies.size(), 1u);
  EXPECT_EQ(read.replies[0]["UDID"], "00008027-000A1B2C3D4E5F60");
  const auto requests = usbmuxd.requests();
  EXPECT_NE(std::find(requests.begin(), requests.end(), "00008101-000D1E2F3A4B5C6D Pair"), requests.end());
  EXPECT_EQ(std::find(requests.begin(), requests.end(), "00008101-000D1E2F3A4B5C6D StartSession"), requests.end());
}

TEST(MobileDeviceBridgeLive, OnlyAPromptOnScreenOrALockedPhoneCountsAsWaitingForTrust) {
  struct Case {
    const char* answer;
    DeviceLink link;
  } cases[] = {
      {"PairingDialogResponsePending", DeviceLink::trustWaits},
      {"PasswordProtected", DeviceLink::trustWaits},
      // Don't Trust was the user's answer: the phone is not asked again every few seconds.
      {"UserDeniedPairing", DeviceLink::ready},
  };
  for (const auto& c : cases) {
    TempDir dir;
    standin::Device phone = phoneThatAsksForTrust();
    phone.pairingAnswer = c.answer;
    standin::UsbmuxStandIn usbmuxd(dir.path, {phone});
    standin::Environment environment(usbmuxd.address());
    MobileDeviceBridge bridge{ZERITH_DEVICE_READER};
    const auto read = bridge.readDevicesWaiting(10);
    EXPECT_EQ(read.link, c.link) << c.answer;
    EXPECT_TRUE(read.replies.empty()) << c.answer;
  }
}

TEST(MobileDeviceBridgeLive, ADeviceThatStopsAnsweringCostsItsOwnReadingOnly) {
  TempDir dir;
  standin::Device stuck = standin::phoneOnTheCable();
  stuck.udid = "stuck-phone";
  stuck.hangOnDomain = "com.apple.mobile.battery";  // lockdown's reads have no time-out
  standin::UsbmuxStandIn usbmuxd(dir.path, {stuck, standin::padOnTheNetwork()});
  standin::Environment environment(usbmuxd.address());
  MobileDeviceBridge bridge{ZERITH_DEVICE_READER};

  // A short bound keeps the test short; the reader of the stuck phone is ended at it.
  const auto read = bridge.readDevicesWaiting(1);
  EXPECT_EQ(read.link, DeviceLink::ready);
  EXPECT_EQ(read.unanswered, 1);
  ASSERT_EQ(read.replies.size(), 1u);
  EXPECT_EQ(read.replies[0]["UDID"], "00008027-000A1B2C3D4E5F60");
}

TEST(MobileDeviceBridgeLive, StopEndsAReadThatWaitsOnAStuckDevice) {
  TempDir dir;
  standin::Device stuck = standin::phoneOnTheCable();
  stuck.hangOnDomain = "com.apple.mobile.battery";
  standin::UsbmuxStandIn usbmuxd(dir.path, {stuck});
  standin::Environment environment(usbmuxd.address());
  MobileDeviceBridge bridge{ZERITH_DEVICE_READER};

  // A bound far beyond the test's: only `stop` can end this read.
  std::optional<MobileDeviceBridge::DevicesRead> read;
  std::thread worker([&] { read = bridge.readDevicesWaiting(3600); });
  // Stopped once the device is stuck in the read.
  ASSERT_TRUE(usbmuxd.waitForHang());
  bridge.stop();
  worker.join();
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->replies.empty());
  EXPECT_EQ(read->unanswered, 1);
  // And none starts any more.
  EXPECT_TRUE(bridge.readDevicesWaiting(3600).replies.empty());
}

TEST(MobileDeviceBridgeLive, WhatStandsInTheWay) {
  TempDir dir;
  standin::UsbmuxStandIn usbmuxd(dir.path, {standin::phoneOnTheCable()});
  const std::string noUsbmuxd = "UNIX:" + (dir.path / "no-such.sock").string();
  struct Case {
    std::string usbmuxd;
    const char* library;
    DeviceLink link;
  } cases[] = {
      {usbmuxd.address(), nullptr, DeviceLink::ready},
      // No usbmuxd answers.
      {noUsbmuxd, nullptr, DeviceLink::noUsbmuxd},
      // No library, and a library without the functions read (libplist has none of them).
      {usbmuxd.address(), "libimobiledevice-missing.so.6", DeviceLink::noLibrary},
      {usbmuxd.address(), "libplist-2.0.so.3", DeviceLink::noLibrary},
  };
  for (const auto& c : cases) {
    standin::Environment environment(c.usbmuxd, c.library);
    MobileDeviceBridge bridge{ZERITH_DEVICE_READER};
    const auto read = bridge.readDevicesWaiting(10);
    EXPECT_EQ(read.link, c.link) << c.usbmuxd << " " << (c.library ? c.library : "");
    EXPECT_EQ(read.replies.size(), c.link == DeviceLink::ready ? 1u : 0u);
    EXPECT_EQ(bridge.showOnWiFi("00008110-001A2B3C4D5E801E", 5), c.link == DeviceLink::ready);
  }
}

TEST(MobileDeviceBridgeLive, ShowOnWiFiWritesOnlyToTheDeviceOnTheCableItWasAskedFor) {
  TempDir dir;
  standin::UsbmuxStandIn usbmuxd(dir.path, {standin::phoneOnTheCable(), standin::padOnTheNetwork()});
  standin::Environment environment(usbmuxd.address());
  MobileDeviceBridge bridge{ZERITH_DEVICE_READER};

  // Not on the cable, or not there at all: nothing is written.
  EXPECT_FALSE(bridge.showOnWiFi("00008027-000A1B2C3D4E5F60", 5));
  EXPECT_FALSE(bridge.showOnWiFi("someone-else", 5));
  EXPECT_TRUE(usbmuxd.writes().empty());

  EXPECT_TRUE(bridge.showOnWiFi("00008110-001A2B3C4D5E801E", 5));
  EXPECT_EQ(usbmuxd.writes(), std::vector<std::string>{
                                  "00008110-001A2B3C4D5E801E com.apple.mobile.wireless_lockdown EnableWifiConnections true"});
  // The device now says so itself.
  const auto read = bridge.readDevicesWaiting(10);
  ASSERT_EQ(read.replies.size(), 2u);
  EXPECT_EQ(read.replies[0]["WirelessLockdown"], Json({{"SupportsWifi", true}, {"EnableWifiConnections", true}}));
}

}  // namespace
