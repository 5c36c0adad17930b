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
#include "platform/UsbmuxdInstall.hpp"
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

TEST(MobileDeviceBridgeLive, APromptOnScreenOrALockedPhoneWaitsForTrustAndDontTrustIsARefusal) {
  struct Case {
    const char* answer;
    DeviceLink link;
  } cases[] = {
      {"PairingDialogResponsePending", DeviceLink::trustWaits},
      {"PasswordProtected", DeviceLink::trustWaits},
      // Don't Trust was the user's answer: a state of its own, which the poller does not ask again every few seconds.
      {"UserDeniedPairing", DeviceLink::trustDenied},
      // Anything else is no Trust question at all.
      {"InvalidHostID", DeviceLink::ready},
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
    // The device that waits, or said no, told its name and model without a session.
    if (c.link != DeviceLink::ready) {
      EXPECT_EQ(read.waiting.value("DeviceName", ""), "New iPhone") << c.answer;
      EXPECT_EQ(read.waiting.value("ProductType", ""), "iPhone16,1") << c.answer;
    } else {
      EXPECT_TRUE(read.waiting.empty()) << c.answer;
    }
    const auto requests = usbmuxd.requests();
    EXPECT_EQ(std::find(requests.begin(), requests.end(), phone.udid + " StartSession"), requests.end());
  }
}

TEST(MobileDeviceBridgeLive, APromptThatWaitsIsSaidBeforeARefusal) {
  TempDir dir;
  standin::Device refused = phoneThatAsksForTrust();
  refused.udid = "refused-phone";
  refused.pairingAnswer = "UserDeniedPairing";
  refused.values[""]["DeviceName"] = "Old iPhone";
  standin::Device waits = phoneThatAsksForTrust();
  standin::UsbmuxStandIn usbmuxd(dir.path, {refused, waits});
  standin::Environment environment(usbmuxd.address());
  MobileDeviceBridge bridge{ZERITH_DEVICE_READER};
  const auto read = bridge.readDevicesWaiting(10);
  EXPECT_EQ(read.link, DeviceLink::trustWaits);
  EXPECT_EQ(read.waiting.value("DeviceName", ""), "New iPhone");
}

TEST(MobileDeviceBridgeLive, ADeviceThatRefusesItsSessionIsSaidNotReadAndTheOthersAreRead) {
  TempDir dir;
  standin::Device phone = standin::phoneOnTheCable();
  phone.sessionError = "InvalidHostID";  // its privacy settings were reset: this computer's record is void
  standin::UsbmuxStandIn usbmuxd(dir.path, {phone, standin::padOnTheNetwork()});
  standin::Environment environment(usbmuxd.address());
  MobileDeviceBridge bridge{ZERITH_DEVICE_READER};

  const auto read = bridge.readDevicesWaiting(10);
  EXPECT_EQ(read.link, DeviceLink::ready);
  EXPECT_EQ(read.failed, std::vector<std::string>{phone.udid});
  EXPECT_TRUE(read.silent.empty());
  ASSERT_EQ(read.replies.size(), 1u);
  EXPECT_EQ(read.replies[0]["UDID"], "00008027-000A1B2C3D4E5F60");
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
  // The phone on the cable is said to have stopped answering.
  EXPECT_EQ(read.silent, std::vector<std::string>{"stuck-phone"});
}

TEST(MobileDeviceBridgeLive, TheReaderSurvivesHostileRepliesAndAnswersWithoutWhatItCannotRead) {
  TempDir dir;
  standin::Device nul = standin::phoneOnTheCable();
  nul.udid = "nul-phone";
  nul.values[""]["DeviceName"] = std::string("Lena\0’s iPhone", 16);
  nul.values["com.apple.mobile.battery"][std::string("Batt\0ery", 8)] = 1;
  standin::Device deep = standin::phoneOnTheCable();
  deep.udid = "deep-phone";
  // Deeper than a default stack holds when a tree is freed by recursion, as libplist frees it.
  const int levels = 1'000'000;
  std::string nested;
  for (int i = 0; i < levels; ++i) nested += "<array>";
  for (int i = 0; i < levels; ++i) nested += "</array>";
  deep.rawDiagnostics = standin::toXml(standin::Plist::dict({{"Status", standin::Plist::string("Success")}}));
  deep.rawDiagnostics.replace(deep.rawDiagnostics.find("</dict>"), 7,
                              "<key>Diagnostics</key><dict><key>Deep</key>" + nested + "</dict></dict>");
  standin::UsbmuxStandIn usbmuxd(dir.path, {nul, deep, standin::padOnTheNetwork()});
  standin::Environment environment(usbmuxd.address());
  MobileDeviceBridge bridge{ZERITH_DEVICE_READER};

  // The reader is waited for, however busy the machine: parsing the deep reply is its own work,
  // and what it answers, not how soon, is what is looked at here.
  const auto read = bridge.readDevicesWaiting(3600);
  EXPECT_EQ(read.link, DeviceLink::ready);
  EXPECT_EQ(read.unanswered, 0);
  ASSERT_EQ(read.replies.size(), 3u);
  // Each is read with what can be read of it: the battery as ever.
  for (const auto& reply : read.replies) {
    EXPECT_TRUE(reply["BatteryDomain"].contains("BatteryCurrentCapacity")) << reply.dump();
    EXPECT_EQ(MobileDeviceReply::parse(reply, Date(0)).empty(), false) << reply.dump();
  }
  // The embedded NUL stays in the text; what lies deeper than the reader walks is left out.
  ASSERT_TRUE(read.replies[0]["DeviceName"].is_string());
  EXPECT_TRUE(read.replies[0]["DeviceName"].get<std::string>().starts_with("Lena")) << read.replies[0].dump();
  EXPECT_TRUE(read.replies[0]["DeviceName"].get<std::string>().ends_with("’s iPhone")) << read.replies[0].dump();
  const Json* level = &read.replies[1]["DiagnosticsReply"]["Diagnostics"]["Deep"];
  int depth = 0;
  while (level->is_array() && !level->empty()) level = &(*level)[0], ++depth;
  EXPECT_LT(depth, 40);
  EXPECT_GT(depth, 20);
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
  // Systems without usbmuxd, with its program, and with only its systemd unit.
  TempDir bare, program, unit;
  program.write("usr/sbin/usbmuxd", "");
  unit.write("lib/systemd/system/usbmuxd.service", "[Unit]\n");
  struct Case {
    std::string usbmuxd;
    const char* library;
    const TempDir& system;
    DeviceLink link;
  } cases[] = {
      {usbmuxd.address(), nullptr, bare, DeviceLink::ready},
      // No usbmuxd answers: not installed, or installed and not running (it starts when a device is plugged in).
      {noUsbmuxd, nullptr, bare, DeviceLink::noUsbmuxd},
      {noUsbmuxd, nullptr, program, DeviceLink::usbmuxdIdle},
      {noUsbmuxd, nullptr, unit, DeviceLink::usbmuxdIdle},
      // No library, and a library without the functions read (libplist has none of them), where
      // usbmuxd is installed, and where it is not either.
      {usbmuxd.address(), "libimobiledevice-missing.so.6", program, DeviceLink::noLibrary},
      {usbmuxd.address(), "libplist-2.0.so.3", bare, DeviceLink::noLibraryNorUsbmuxd},
  };
  for (const auto& c : cases) {
    standin::Environment environment(c.usbmuxd, c.library);
    MobileDeviceBridge bridge{ZERITH_DEVICE_READER, c.system.path};
    const auto read = bridge.readDevicesWaiting(10);
    EXPECT_EQ(read.link, c.link) << c.usbmuxd << " " << (c.library ? c.library : "");
    EXPECT_EQ(read.replies.size(), c.link == DeviceLink::ready ? 1u : 0u);
    EXPECT_EQ(bridge.showOnWiFi("00008110-001A2B3C4D5E801E", true, 5).ok, c.link == DeviceLink::ready);
  }
}

TEST(MobileDeviceBridgeLive, AReaderThatCannotAnswerIsSaidAsWhatHappened) {
  TempDir dir;
  standin::UsbmuxStandIn usbmuxd(dir.path, {standin::phoneOnTheCable()});
  standin::Environment environment(usbmuxd.address());
  struct Case {
    std::string reader;
    DeviceLink link;
  } cases[] = {
      {(dir.path / "no-reader").string(), DeviceLink::noReader},
      {dir.script("crashing-reader", "kill -SEGV $$"), DeviceLink::readerCrashed},
      // A reader that lists and then crashes on the device: the list was there, the read was not.
      {dir.script("reader-crashing-on-read",
                  "[ \"$1\" = list ] && exec " + std::string(ZERITH_DEVICE_READER) + " list\nkill -SEGV $$"),
       DeviceLink::readerCrashed},
  };
  for (const auto& c : cases) {
    MobileDeviceBridge bridge{c.reader, dir.path};
    const auto read = bridge.readDevicesWaiting(5);
    EXPECT_EQ(read.link, c.link) << c.reader;
    EXPECT_TRUE(read.replies.empty());
    EXPECT_TRUE(read.silent.empty());
  }
  // usbmuxd that takes the request and never answers: the list timed out.
  usbmuxd.mute();
  MobileDeviceBridge bridge{ZERITH_DEVICE_READER, dir.path};
  EXPECT_EQ(bridge.readDevicesWaiting(1).link, DeviceLink::usbmuxdSilent);
}

TEST(MobileDeviceBridgeLive, WhetherUsbmuxdListsTheNetworkByHowItAnswersElseByItsVersion) {
  TempDir dir, debian12, later, unknown;
  const auto status = [](const char* version) {
    return std::string("Package: libusbmuxd6\nStatus: install ok installed\nVersion: 2.0.2-3\n\n") +
           "Package: usbmuxd\nStatus: install ok installed\nVersion: " + version + "\n\n";
  };
  debian12.write("var/lib/dpkg/status", status("1.1.1-2+deb12u1"));
  later.write("var/lib/dpkg/status", status("1.1.2-1"));
  standin::UsbmuxStandIn cableOnly(dir.path, {standin::phoneOnTheCable()});
  standin::Environment environment(cableOnly.address());
  EXPECT_EQ(MobileDeviceBridge(ZERITH_DEVICE_READER, debian12.path).readDevicesWaiting(10).listsNetwork, false);
  EXPECT_EQ(MobileDeviceBridge(ZERITH_DEVICE_READER, later.path).readDevicesWaiting(10).listsNetwork, true);
  EXPECT_EQ(MobileDeviceBridge(ZERITH_DEVICE_READER, unknown.path).readDevicesWaiting(10).listsNetwork, std::nullopt);
  // A device it lists on the network says more than any version.
  TempDir other;
  standin::UsbmuxStandIn both(other.path, {standin::phoneOnTheCable(), standin::padOnTheNetwork()});
  standin::Environment listed(both.address());
  EXPECT_EQ(MobileDeviceBridge(ZERITH_DEVICE_READER, debian12.path).readDevicesWaiting(10).listsNetwork, true);
  // A listing that gets no answer: the version still says.
  TempDir hung;
  standin::UsbmuxStandIn silent(hung.path, {standin::phoneOnTheCable(), standin::padOnTheNetwork()});
  silent.mute();
  standin::Environment muted(silent.address());
  const auto read = MobileDeviceBridge(ZERITH_DEVICE_READER, debian12.path).readDevicesWaiting(1);
  EXPECT_EQ(read.link, DeviceLink::usbmuxdSilent);
  EXPECT_EQ(read.listsNetwork, false);
  EXPECT_EQ(MobileDeviceBridge(ZERITH_DEVICE_READER, debian12.path).installedListsNetwork(), false);
  EXPECT_EQ(MobileDeviceBridge(ZERITH_DEVICE_READER, later.path).installedListsNetwork(), true);
  EXPECT_EQ(MobileDeviceBridge(ZERITH_DEVICE_READER, unknown.path).installedListsNetwork(), std::nullopt);
}

TEST(UsbmuxdInstall, VersionsThatListTheNetwork) {
  struct Case {
    const char* version;
    std::optional<bool> lists;
  } cases[] = {
      {"1.1.1-2+deb12u1", false}, {"1.1.1", false},         {"1.1.0-1", false},
      {"1.1.1~git20191130.9af2b12-1", false},                {"1.1.1+git20240101.abc-1", std::nullopt},
      {"1.1.2-1", true},          {"2:1.2.0-1", true},      {"1.10-1", true},
      {"", std::nullopt},         {"git", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(UsbmuxdInstall::versionListsNetwork(c.version), c.lists) << c.version;
  // Installed only with its program or its unit; a version alone installs nothing.
  TempDir root;
  root.write("var/lib/dpkg/status", "Package: usbmuxd\nStatus: deinstall ok config-files\nVersion: 1.1.1-2\n");
  EXPECT_EQ(UsbmuxdInstall::at(root.path), UsbmuxdInstall{});
  root.write("usr/lib/systemd/system/usbmuxd.service", "");
  EXPECT_EQ(UsbmuxdInstall::at(root.path), (UsbmuxdInstall{true, std::nullopt}));
}

TEST(MobileDeviceBridgeLive, ShowOnWiFiWritesOnlyToTheDeviceOnTheCableItWasAskedFor) {
  TempDir dir;
  standin::UsbmuxStandIn usbmuxd(dir.path, {standin::phoneOnTheCable(), standin::padOnTheNetwork()});
  standin::Environment environment(usbmuxd.address());
  MobileDeviceBridge bridge{ZERITH_DEVICE_READER};

  // Not on the cable, or not there at all: nothing is written, on or off.
  for (bool on : {true, false}) {
    EXPECT_FALSE(bridge.showOnWiFi("00008027-000A1B2C3D4E5F60", on, 5).ok);
    EXPECT_FALSE(bridge.showOnWiFi("someone-else", on, 5).ok);
  }
  EXPECT_TRUE(usbmuxd.writes().empty());

  const std::string phone = "00008110-001A2B3C4D5E801E";
  const std::string setting = phone + " com.apple.mobile.wireless_lockdown EnableWifiConnections ";
  EXPECT_TRUE(bridge.showOnWiFi(phone, true, 5).ok);
  EXPECT_EQ(usbmuxd.writes(), std::vector<std::string>{setting + "true"});
  // The device now says so itself.
  auto read = bridge.readDevicesWaiting(10);
  ASSERT_EQ(read.replies.size(), 2u);
  EXPECT_EQ(read.replies[0]["WirelessLockdown"], Json({{"SupportsWifi", true}, {"EnableWifiConnections", true}}));

  // And the switch turns it off again: written false, read back false.
  EXPECT_TRUE(bridge.showOnWiFi(phone, false, 5).ok);
  EXPECT_EQ(usbmuxd.writes(), (std::vector<std::string>{setting + "true", setting + "false"}));
  read = bridge.readDevicesWaiting(10);
  ASSERT_EQ(read.replies.size(), 2u);
  EXPECT_EQ(read.replies[0]["WirelessLockdown"], Json({{"SupportsWifi", true}, {"EnableWifiConnections", false}}));
  // Turning off what is off writes it again and reads it back off: the answer is what the device says.
  EXPECT_TRUE(bridge.showOnWiFi(phone, false, 5).ok);
}

}  // namespace
