#include <gtest/gtest.h>

#include <cmath>

#include "model/Calendar.hpp"
#include "texts/MeaningAccessories.hpp"
#include "texts/MeaningDevices.hpp"

namespace {

const Calendar kUTC = Calendar::gregorian("UTC");
const Date kNow = *Date::fromISO8601("2026-05-14T12:00:00Z");

DeviceBattery phone(double ageSeconds, bool charging, std::optional<int> health, std::optional<int> cycles) {
  return {"p", "Phone", "iPhone15,2", 64, charging, health, cycles, kNow - ageSeconds, std::nullopt};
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
  // A quiet device that is not set to show on Wi-Fi is told to come back to the cable and press the
  // button; any other one is read again on the cable or on Wi-Fi.
  EXPECT_EQ(Meaning::Devices::quietNote("Ana’s iPad", true).rfind("Ana’s iPad isn't set to show on Wi-Fi", 0), 0u);
  EXPECT_NE(Meaning::Devices::quietNote("Ana’s iPad", true).find("“Show it on Wi-Fi”"), std::string::npos);
  EXPECT_EQ(Meaning::Devices::quietNote("Ana’s iPad", false).rfind("Ana’s iPad isn't answering", 0), 0u);
  // A device's own name may look like a format: it stays data.
  EXPECT_EQ(Meaning::Devices::wifiDone("%@ %lld"),
            "Done. %@ %lld shows up here over Wi-Fi from now on, wherever usbmuxd lists it on the network.");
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
      {DeviceLink::trustWaits, "tap Trust"},
      {DeviceLink::noLibrary, "libimobiledevice6"},
      {DeviceLink::noUsbmuxd, "Debian package usbmuxd"},
  };
  for (const auto& c : cases) {
    const auto note = Meaning::Devices::linkNote(c.link);
    ASSERT_EQ(note.has_value(), c.says.has_value()) << rawValue(c.link);
    if (note) {
      EXPECT_NE(note->find(*c.says), std::string::npos) << *note;
    }
  }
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
