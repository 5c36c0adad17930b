#include <gtest/gtest.h>

#include <cmath>

#include "model/Calendar.hpp"
#include "texts/MeaningAccessories.hpp"
#include "texts/MeaningDevices.hpp"

namespace {

const Calendar kUTC = Calendar::gregorian("UTC");
const Date kNow = *Date::fromISO8601("2026-05-14T12:00:00Z");

DeviceBattery phone(double ageSeconds, bool charging, std::optional<int> health, std::optional<int> cycles) {
  return {"p", "Phone", "iPhone15,2", 64, charging, health, cycles, kNow - ageSeconds, std::nullopt, std::nullopt, std::nullopt};
}

// The tile line by age: charging only while fresh, "As of" from 20 minutes, a day and more by its date.
TEST(MeaningDevices, DetailByAgeHealthAndCharging) {
  struct Case {
    double age;
    bool charging;
    std::optional<int> health;
    std::optional<int> cycles;
    const char* detail;
  };
  const Case cases[] = {
      {300 - 1, true, 91, 1412, "Health 91% · 1,412 cycles · Charging"},
      {300, true, 91, 412, "Health 91% · 412 cycles"},
      {-60, true, std::nullopt, std::nullopt, "Charging"},
      {600, false, 88, std::nullopt, "Health 88%"},
      {600, false, std::nullopt, std::nullopt, ""},
      {1200 - 1, false, 88, std::nullopt, "Health 88%"},
      {1200, true, 91, 412, "As of 20 min ago · Health 91% · 412 cycles"},
      {59 * 60 + 59, false, std::nullopt, std::nullopt, "As of 59 min ago"},
      {89 * 60, false, 90, std::nullopt, "As of 1 h ago · Health 90%"},
      {90 * 60, false, 90, std::nullopt, "As of 2 h ago · Health 90%"},
      {(23 * 60 + 59) * 60, false, std::nullopt, std::nullopt, "As of 24 h ago"},
      {24 * 3600, false, 90, std::nullopt, "As of yesterday · Health 90%"},
      {3 * 86400, false, std::nullopt, std::nullopt, "As of 3 days ago"},
      {std::nan(""), true, 90, std::nullopt, "Health 90%"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Meaning::deviceDetail(phone(c.age, c.charging, c.health, c.cycles), kNow, kUTC), c.detail) << c.age;
}

TEST(MeaningDevices, AgeIsOnlyGivenFromTwentyMinutesToADay) {
  EXPECT_EQ(Meaning::deviceAge(phone(1199, false, {}, {}), kNow), std::nullopt);
  EXPECT_EQ(Meaning::deviceAsOf(phone(1199, false, {}, {}), kNow, kUTC), std::nullopt);
  EXPECT_EQ(Meaning::deviceAge(phone(24 * 3600, false, {}, {}), kNow), std::nullopt);
  EXPECT_TRUE(Meaning::deviceAsOf(phone(24 * 3600, false, {}, {}), kNow, kUTC).has_value());
}

TEST(MeaningDevices, WifiTextsTakeTheDeviceAndProductNames) {
  const auto card = Meaning::Devices::wifiCard("Ana’s iPad");
  EXPECT_EQ(card.title, "Ana’s iPad shows up here only on the cable");
  EXPECT_NE(card.detail.find("After that Zerith reads it without the cable"), std::string::npos);
  // A quiet device that is not set to show on Wi-Fi is read again on the cable, and no text names
  // the Wi-Fi button, which is shown only while the device is on the cable; any other one is read
  // again on the cable or on Wi-Fi, or only on the cable where usbmuxd lists nothing else.
  EXPECT_EQ(Meaning::Devices::quietNote("Ana’s iPad", true).rfind("Ana’s iPad isn't set to show on Wi-Fi", 0), 0u);
  EXPECT_NE(Meaning::Devices::quietNote("Ana’s iPad", true).find("plugged in"), std::string::npos);
  EXPECT_EQ(Meaning::Devices::quietNote("Ana’s iPad", false).rfind("Ana’s iPad isn't answering", 0), 0u);
  for (bool wifiOff : {true, false}) {
    EXPECT_EQ(Meaning::Devices::quietNote("Ana’s iPad", wifiOff).find(Meaning::Devices::wifiButton()), std::string::npos);
    const auto cableOnly = Meaning::Devices::quietNote("Ana’s iPad", wifiOff, true);
    EXPECT_NE(cableOnly.find("only on the cable"), std::string::npos) << cableOnly;
    EXPECT_EQ(cableOnly.find("Wi-Fi"), std::string::npos) << cableOnly;
  }
  // Wherever the setting is written, the text says how to undo it. A device's own name may look
  // like a format: it stays data.
  // Undoing it is the switch this card offers in its place, named as its button reads.
  const std::string stop = "“" + Meaning::Devices::wifiButton(false) + "”";
  EXPECT_EQ(Meaning::Devices::wifiButton(false), "Stop showing it on Wi-Fi");
  EXPECT_EQ(Meaning::Devices::wifiDone("%@ %lld"),
            "Done. %@ %lld shows up here over Wi-Fi from now on, wherever usbmuxd lists it on the network. To "
            "undo it, press " + stop + " on its card while it's on the cable.");
  EXPECT_NE(card.detail.find("card offers " + stop + " in its place"), std::string::npos) << card.detail;
  for (const auto& text : {card.detail, Meaning::Devices::wifiDone("Ana’s iPad")})
    EXPECT_EQ(text.find("Reset"), std::string::npos) << text;
  // The switch's own card, busy title and confirmation.
  const auto off = Meaning::Devices::wifiCard("Ana’s iPad", false);
  EXPECT_EQ(off.title, "Ana’s iPad is set to show on Wi-Fi");
  EXPECT_NE(off.detail.find("After that Zerith reads it only on the cable."), std::string::npos) << off.detail;
  EXPECT_EQ(Meaning::Devices::wifiWorking(false), "Turning it off…");
  EXPECT_EQ(Meaning::Devices::wifiWorking(true), "Turning it on…");
  EXPECT_EQ(Meaning::Devices::wifiDone("%@ 1", false), "Done. %@ 1 no longer shows on Wi-Fi: it's read here on the cable.");
  // The steps are what a user does with usbmuxd: the cable, the unlock, the phone's Trust prompt.
  ASSERT_EQ(Meaning::Devices::addSteps().size(), 3u);
  EXPECT_EQ(Meaning::Devices::addSteps()[0], "Connect it to this computer with a cable and unlock it.");
  EXPECT_NE(Meaning::Devices::addSteps()[1].find("tap Trust"), std::string::npos);
  EXPECT_NE(Meaning::Devices::addNote().find("libimobiledevice6"), std::string::npos);
}

TEST(MeaningDevices, WhatStandsInTheWayNamesWhatToDo) {
  struct Case {
    DeviceLink link;
    std::optional<std::string> says;  // a piece of the note
  } cases[] = {
      {DeviceLink::ready, std::nullopt},
      {DeviceLink::trustWaits, "Unlock Ana’s iPad and tap Trust on it."},
      {DeviceLink::trustDenied, "Ana’s iPad said no to this computer"},
      {DeviceLink::noLibrary, "Install the Debian package libimobiledevice6,"},
      {DeviceLink::noLibraryNorUsbmuxd, "Install the Debian packages libimobiledevice6 and usbmuxd"},
      {DeviceLink::noUsbmuxd, "Install the Debian package usbmuxd"},
      {DeviceLink::usbmuxdIdle, "It starts when an iPhone or iPad is plugged in"},
      {DeviceLink::usbmuxdSilent, "didn't list the devices in time"},
      {DeviceLink::readerCrashed, "device reader crashed"},
      {DeviceLink::noReader, "ZerithDeviceReader, is missing"},
  };
  for (const auto& c : cases) {
    const auto note = Meaning::Devices::linkNote(c.link, "Ana’s iPad");
    ASSERT_EQ(note.has_value(), c.says.has_value()) << rawValue(c.link);
    if (!note) continue;
    EXPECT_NE(note->find(*c.says), std::string::npos) << *note;
    // Only a library that did not load names the packages to install; only a missing usbmuxd asks
    // for usbmuxd; nothing but a refusal says how to be asked again, and only then without "Nothing found".
    const bool noLibrary = c.link == DeviceLink::noLibrary || c.link == DeviceLink::noLibraryNorUsbmuxd;
    EXPECT_EQ(note->find("libimobiledevice6") != std::string::npos, noLibrary) << *note;
    EXPECT_EQ(note->find("Install") != std::string::npos, noLibrary || c.link == DeviceLink::noUsbmuxd) << *note;
    // usbmuxd is asked for only where it is missing, and named only where it is what stands in the way.
    EXPECT_EQ(note->find("usbmuxd") != std::string::npos,
              c.link == DeviceLink::noLibraryNorUsbmuxd || c.link == DeviceLink::noUsbmuxd ||
                  c.link == DeviceLink::usbmuxdIdle || c.link == DeviceLink::usbmuxdSilent)
        << *note;
    EXPECT_EQ(note->find("unplug it, plug it back in, unlock it and tap Trust") != std::string::npos,
              c.link == DeviceLink::trustDenied) << *note;
  }
  // A device that told no name: the note names the kind, and starts a sentence in capitals.
  EXPECT_EQ(Meaning::Devices::linkNote(DeviceLink::trustDenied)->rfind("Your iPhone or iPad said no", 0), 0u);
  EXPECT_EQ(Meaning::Devices::linkNote(DeviceLink::trustWaits)->rfind("Unlock your iPhone or iPad and tap", 0), 0u);
}

TEST(MeaningDevices, NamelessDevicesAreNamedByTheirModel) {
  struct Case {
    const char* name;
    const char* model;
    const char* shown;
  } cases[] = {
      {"Ana’s iPad", "iPad13,18", "Ana’s iPad"}, {"", "iPhone15,3", "iPhone"}, {"", "iPad13,18", "iPad"},
      {"", "Watch6,14", "Apple Watch"},          {"", "AudioAccessory1,1", "AudioAccessory1,1"},
  };
  for (const auto& c : cases) {
    DeviceBattery device = phone(0, false, std::nullopt, std::nullopt);
    device.name = c.name;
    device.model = c.model;
    EXPECT_EQ(Meaning::shownName(device), c.shown) << c.model;
  }
}

TEST(MeaningDevices, ADeviceThatStoppedAnsweringIsSaidWithItsLastReadingAndItsTime) {
  DeviceBattery device = phone(25 * 60, false, std::nullopt, std::nullopt);
  device.name = "";
  EXPECT_EQ(Meaning::Devices::silentNote(device, kNow, kUTC),
            "iPhone is on the cable but has stopped answering. Its last reading, 64%, was taken at 11:35 AM. Unlock "
            "it, or unplug it and plug it back in.");
}

TEST(MeaningDevices, AccessoryPartsInTheirOrder) {
  using Kind = AccessoryBattery::Part::Kind;
  EXPECT_EQ(Meaning::accessoryParts({"b", "Buds", 75, false, {{Kind::left, 80}, {Kind::right, 75}, {Kind::case_, 40}}}),
            "Left 80% · Right 75% · Case 40%");
  EXPECT_EQ(Meaning::accessoryParts({"b", "Buds", 75, false, {{Kind::case_, 5}, {Kind::right, 70}}}),
            "Case 5% · Right 70%");
  EXPECT_EQ(Meaning::accessoryParts({"m", "Mouse", 50, false, {}}), "");
}

}  // namespace
