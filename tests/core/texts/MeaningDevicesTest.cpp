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
  // This build reads phones and tablets only from the folder of reply files, whatever their Wi-Fi setting.
  EXPECT_EQ(Meaning::Devices::quietNote("Ana’s iPad", true).rfind("Ana’s iPad isn't in the folder of reply files", 0), 0u);
  EXPECT_EQ(Meaning::Devices::quietNote("Ana’s iPad", false), Meaning::Devices::quietNote("Ana’s iPad", true));
  // A device's own name may look like a format: it stays data.
  EXPECT_EQ(Meaning::Devices::wifiDone("%@ %lld"), "Done. %@ %lld shows up here over Wi-Fi from now on.");
  EXPECT_EQ(Meaning::Devices::addNote().rfind("Zerith doesn't look for them on the network", 0), 0u);
  ASSERT_EQ(Meaning::Devices::addSteps().size(), 3u);
  EXPECT_EQ(Meaning::Devices::addSteps()[0], "This build doesn't talk to an iPhone or iPad itself, over a cable or "
                                             "over Wi-Fi.");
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
