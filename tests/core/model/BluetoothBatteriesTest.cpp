#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "model/BluetoothBatteries.hpp"

namespace {

using Part = AccessoryBattery::Part;
using Kind = Part::Kind;

std::string report() {
  std::ifstream in(std::string(ZERITH_TEST_DATA) + "/bluetooth/report.json");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(BluetoothBatteries, Levels) {
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"85%", 85},  {" 85% ", 85}, {"%% 85 %", 85},   {"85.5%", std::nullopt}, {"150%", 100},
      {"-5%", 0},   {"+7", 7},     {"%", std::nullopt}, {"", std::nullopt},    {"8 5", std::nullopt},
      {"+-5", std::nullopt}, {"99999999999999999999%", std::nullopt}, {"0x50", std::nullopt},
      {"-9223372036854775808", 0}, {"9223372036854775808", std::nullopt}, {"9223372036854775807", 100}};
  for (const auto& [text, expected] : cases) EXPECT_EQ(BluetoothBatteries::level(text), expected) << text;
}

TEST(BluetoothBatteries, ParseSampleReport) {
  const auto found = BluetoothBatteries::parse(report());
  ASSERT_EQ(found.size(), 3u);
  // Earbuds without a main level: the lower earbud; the case never counts.
  EXPECT_EQ(found[0], (AccessoryBattery{"A4:C6:F0:11:22:33", "Lena’s Buds Pro", 40, false,
                                        {{Kind::left, 40}, {Kind::right, 70}, {Kind::case_, 90}}}));
  // The maker's own mouse is skipped; another maker's is kept, its name trimmed.
  EXPECT_EQ(found[1], (AccessoryBattery{"D4:11:22:33:44:55", "MX Master 3", 100, false, {}}));
  // A device with only a case level is skipped; without an address the untrimmed name is the id.
  EXPECT_EQ(found[2], (AccessoryBattery{"Speaker", "Speaker", 0, false, {}}));
}

TEST(BluetoothBatteries, VendorSkipIsExact) {
  auto device = [](const char* vendor, const char* minor) {
    Json props = {{"device_address", "a"}, {"device_batteryLevelMain", "60%"}, {"device_batteryLevelLeft", "20%"}};
    if (vendor) props["device_vendorID"] = vendor;
    if (minor) props["device_minorType"] = minor;
    return Json{{"SPBluetoothDataType", {{{"device_connected", {{{"Mouse", props}}}}}}}}.dump();
  };
  EXPECT_TRUE(BluetoothBatteries::parse(device("0x004C", "Mouse")).empty());
  EXPECT_TRUE(BluetoothBatteries::parse(device("0x004C", "Trackpad")).empty());
  EXPECT_EQ(BluetoothBatteries::parse(device("0x004c", "Mouse")).size(), 1u);
  EXPECT_EQ(BluetoothBatteries::parse(device("0x046D", "Mouse")).size(), 1u);
  EXPECT_EQ(BluetoothBatteries::parse(device("0x004C", nullptr)).size(), 1u);
  const auto kept = BluetoothBatteries::parse(device("0x004C", "Headphones"));
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].percent, 60);  // the main level wins over the earbud
  EXPECT_EQ(kept[0].parts, (std::vector<Part>{{Kind::left, 20}}));
}

TEST(BluetoothBatteries, PairedNames) {
  EXPECT_EQ(BluetoothBatteries::pairedNames(report()),
            (std::vector<std::string>{"Lena’s Buds Pro", "Magic Mouse", "MX Master 3", "Case only", "Speaker",
                                      "Lena’s iPhone", "Old Keyboard"}));
}

TEST(BluetoothBatteries, UnreadableReportsGiveNothing) {
  for (const char* text : {"Bluetooth is off", "", "[]", R"({"SPBluetoothDataType": {}})",
                           R"({"SPBluetoothDataType": [1]})", R"({"other": []})"}) {
    EXPECT_TRUE(BluetoothBatteries::parse(text).empty()) << text;
    EXPECT_TRUE(BluetoothBatteries::pairedNames(text).empty()) << text;
  }
  // A mistyped array counts as empty; the rest of the report is still read.
  EXPECT_EQ(BluetoothBatteries::pairedNames(
                R"({"SPBluetoothDataType": [{"device_connected": "x", "device_not_connected": [{"Pen": {}}]}]})"),
            std::vector<std::string>{"Pen"});
}

TEST(BluetoothBatteries, MergeByNormalizedIdOrName) {
  const std::vector<AccessoryBattery> hid{{"serial-1", "MX Master 3", 80, true, {}},
                                          {"d4:11:22:33:44:55", "Keyboard K380", 50, false, {}}};
  const std::vector<AccessoryBattery> bt{
      {"AA:00", "mx-master 3", 70, false, {}},           // same name, case and punctuation aside
      {"D4:11:22:33:44:55", "K380", 55, false, {}},      // same address
      {"BB:00", "Buds", 40, false, {{Kind::left, 40}}},
      {"CC:00", "Buds", 45, false, {}}};                 // Bluetooth entries are not compared with each other
  const auto merged = BluetoothBatteries::merge(hid, bt);
  ASSERT_EQ(merged.size(), 4u);
  EXPECT_EQ(merged[0], hid[0]);
  EXPECT_EQ(merged[1], hid[1]);
  EXPECT_EQ(merged[2].id, "BB:00");
  EXPECT_EQ(merged[3].id, "CC:00");
}

}  // namespace
