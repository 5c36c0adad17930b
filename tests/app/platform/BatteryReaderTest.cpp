#include <gtest/gtest.h>

#include "TempDir.hpp"
#include "platform/ChargeThreshold.hpp"
#include "platform/IOKitBatterySource.hpp"
#include "platform/LimitSwitch.hpp"
#include "platform/PowerSupplies.hpp"
#include "platform/ThermalZones.hpp"

namespace {

const Date kAt(1'780'000'000);

BatterySnapshot mapped(const Json& properties, int thermal = 0) {
  return IOKitBatterySource::map(properties, kAt, LimitState::on(80), thermal);
}

// MARK: the property dictionary

TEST(BatteryMapping, PercentFromCapacityAndMaximum) {
  struct Case {
    Json properties;
    int percent;
  } cases[] = {
      {{{"CurrentCapacity", 57}, {"MaxCapacity", 100}}, 57},
      {{{"CurrentCapacity", 57}}, 57},                          // maximum missing: 100
      {{{"CurrentCapacity", 57}, {"MaxCapacity", 0}}, 57},      // maximum 0: the capacity itself
      {{{"CurrentCapacity", 2513}, {"MaxCapacity", 5103}}, 49},  // mAh
      {{{"CurrentCapacity", 1}, {"MaxCapacity", 8}}, 13},       // 12.5 rounds away from zero
      {{{"CurrentCapacity", 57}, {"MaxCapacity", "100"}}, 57},  // a text is no number: default
  };
  for (const auto& c : cases) EXPECT_EQ(mapped(c.properties).percent, c.percent) << c.properties;
}

TEST(BatteryMapping, NoCurrentCapacityIsNoBattery) {
  EXPECT_THROW(mapped(Json::object()), IOKitBatterySource::NoBattery);
  EXPECT_THROW(mapped({{"CurrentCapacity", "57"}}), IOKitBatterySource::NoBattery);
  EXPECT_THROW(mapped({{"CurrentCapacity", true}}), IOKitBatterySource::NoBattery);
}

TEST(BatteryMapping, TimesOnlyWhenTheyApplyAndAreValid) {
  struct Case {
    Json properties;
    std::optional<int> toEmpty, toFull;
  } cases[] = {
      {{{"AvgTimeToEmpty", 185}, {"AvgTimeToFull", 40}}, 185, std::nullopt},  // on battery, not charging
      {{{"AvgTimeToEmpty", 65535}}, std::nullopt, std::nullopt},
      {{{"AvgTimeToEmpty", 0}}, std::nullopt, std::nullopt},
      {{{"AvgTimeToEmpty", 65534}}, 65534, std::nullopt},
      {{{"AvgTimeToEmpty", 185}, {"ExternalConnected", true}}, std::nullopt, std::nullopt},  // plugged in
      {{{"AvgTimeToFull", 95}, {"IsCharging", true}, {"ExternalConnected", true}}, std::nullopt, 95},
      {{{"AvgTimeToFull", 95}, {"ExternalConnected", true}}, std::nullopt, std::nullopt},  // not charging
  };
  for (auto c : cases) {
    c.properties["CurrentCapacity"] = 50;
    const auto s = mapped(c.properties);
    EXPECT_EQ(s.minutesToEmpty, c.toEmpty) << c.properties;
    EXPECT_EQ(s.minutesToFull, c.toFull) << c.properties;
  }
}

TEST(BatteryMapping, NestedDictionariesAndDefaults) {
  const Json full = {{"CurrentCapacity", 80},
                     {"ExternalConnected", true},
                     {"IsCharging", false},
                     {"FullyCharged", true},
                     {"CycleCount", 212},
                     {"DesignCycleCount9C", 1000},
                     {"Voltage", 12850},
                     {"Amperage", -512},
                     {"FullChargeCapacity", 1},  // top-level capacities are not the ones used
                     {"BatteryData",
                      {{"FullChargeCapacity", 4500}, {"NominalChargeCapacity", 4600}, {"DesignCapacity", 5000},
                       {"RemainingCapacity", 3600}}},
                     {"ChargerData",
                      {{"NotChargingReason", 4}, {"SlowChargingReason", 8}, {"TimeChargingThermallyLimited", 30}}},
                     {"PowerTelemetryData", {{"SystemPowerIn", 30000}, {"SystemLoad", 9000}, {"BatteryPower", -150}}}};
  const auto s = IOKitBatterySource::map(full, kAt, LimitState::off(75), 2);
  EXPECT_EQ(s.at, kAt);
  EXPECT_EQ(s.limit, LimitState::off(75));
  EXPECT_TRUE(s.pluggedIn);
  EXPECT_TRUE(s.fullyCharged);
  EXPECT_EQ(s.cycleCount, 212);
  EXPECT_EQ(s.designCycleCount, 1000);
  EXPECT_EQ(s.voltageMilliV, 12850);
  EXPECT_EQ(s.amperageMilliA, -512);
  EXPECT_EQ(s.fullChargeCapacity, 4500);
  EXPECT_EQ(s.nominalChargeCapacity, 4600);
  EXPECT_EQ(s.designCapacity, 5000);
  EXPECT_EQ(s.remainingCapacity, 3600);
  EXPECT_EQ(s.notChargingReason, 4u);
  EXPECT_EQ(s.slowChargingReason, 8u);
  EXPECT_EQ(s.thermallyLimitedSeconds, 30);
  EXPECT_EQ(s.thermal, ThermalLevel::serious);
  EXPECT_EQ(s.systemPowerInMilliW, 30000);
  EXPECT_EQ(s.systemLoadMilliW, 9000);
  EXPECT_EQ(s.batteryPowerMilliW, -150);

  // Missing or malformed nested dictionaries: codes and counts 0, the power fields absent (not 0).
  const auto bare = mapped({{"CurrentCapacity", 80}, {"ChargerData", 5}, {"BatteryData", "x"}}, 7);
  EXPECT_EQ(bare.notChargingReason, 0u);
  EXPECT_EQ(bare.slowChargingReason, 0u);
  EXPECT_EQ(bare.thermallyLimitedSeconds, 0);
  EXPECT_EQ(bare.fullChargeCapacity, 0);
  EXPECT_EQ(bare.systemPowerInMilliW, std::nullopt);
  EXPECT_EQ(bare.systemLoadMilliW, std::nullopt);
  EXPECT_EQ(bare.batteryPowerMilliW, std::nullopt);
  EXPECT_EQ(bare.thermal, ThermalLevel::nominal);  // a state beyond critical
  EXPECT_FALSE(bare.pluggedIn);
  EXPECT_EQ(mapped({{"CurrentCapacity", 80}, {"ChargerData", {{"NotChargingReason", -1}}}}).notChargingReason, 0u);
}

TEST(BatteryMapping, AdapterOnlyWhenPluggedInWithWatts) {
  const Json details = {{"Watts", 96}, {"Description", "pd charger"}};
  struct Case {
    Json properties;
    bool hasAdapter;
  } cases[] = {
      {{{"ExternalConnected", true}, {"AdapterDetails", details}}, true},
      {{{"ExternalConnected", true}, {"AdapterDetails", {{"Watts", 0}}}}, false},
      {{{"ExternalConnected", true}}, false},
      {{{"ExternalConnected", false}, {"AdapterDetails", details}}, false},
  };
  for (auto c : cases) {
    c.properties["CurrentCapacity"] = 50;
    EXPECT_EQ(mapped(c.properties).adapter.has_value(), c.hasAdapter) << c.properties;
  }
}

TEST(BatteryMapping, AdapterRecord) {
  const Json properties = {
      {"CurrentCapacity", 50},
      {"ExternalConnected", true},
      {"AdapterDetails",
       {{"Watts", 60},
        {"Description", 7},  // not a text: absent
        {"Name", 1234},      // a number: its decimal text
        {"Model", "0x7019"},
        {"UsbHvcMenu",
         Json::array({{{"MaxVoltage", 5000}, {"MaxCurrent", 3000}},
                      {{"MaxVoltage", 20000}},  // no current: skipped
                      {{"MaxVoltage", 20000}, {"MaxCurrent", 4700}}})}}}};
  const auto a = mapped(properties).adapter;
  ASSERT_TRUE(a);
  EXPECT_EQ(a->watts, 60);
  EXPECT_FALSE(a->isWireless);  // missing: not wireless
  EXPECT_EQ(a->description, std::nullopt);
  EXPECT_EQ(a->name, "1234");
  EXPECT_EQ(a->model, "0x7019");
  EXPECT_EQ(a->key, "1234 0x7019");
  EXPECT_EQ(a->bestWatts, 94);

  Json serial = properties;
  serial["AdapterDetails"]["SerialString"] = "C4H1234";
  serial["AdapterDetails"]["IsWireless"] = true;
  serial["AdapterDetails"]["UsbHvcMenu"] = "garbage";
  const auto b = mapped(serial).adapter;
  EXPECT_EQ(b->key, Adapter::keyFor(std::string("C4H1234"), std::nullopt, std::nullopt, 0, std::nullopt));
  EXPECT_TRUE(b->isWireless);
  EXPECT_EQ(b->bestWatts, 60);
}

// MARK: the sysfs trees

std::filesystem::path tree(const char* name) { return std::filesystem::path(ZERITH_TEST_DATA) / "sysfs" / name; }

BatterySnapshot readTree(const std::filesystem::path& root, int* limitCalls = nullptr) {
  IOKitBatterySource source(
      [limitCalls] {
        if (limitCalls) ++*limitCalls;
        return LimitState::on(80);
      },
      root, std::make_shared<ManualClock>(kAt));
  return source.read();
}

TEST(BatteryReader, ChargeFilesWhileCharging) {
  const auto s = readTree(tree("charge-laptop"));
  EXPECT_EQ(s.at, kAt);
  EXPECT_EQ(s.percent, 62);
  EXPECT_TRUE(s.pluggedIn);
  EXPECT_TRUE(s.charging);
  EXPECT_FALSE(s.fullyCharged);
  EXPECT_EQ(s.minutesToFull, 68);  // (5500 − 3410) mAh at 1850 mA
  EXPECT_EQ(s.minutesToEmpty, std::nullopt);
  EXPECT_EQ(s.fullChargeCapacity, 5500);
  EXPECT_EQ(s.nominalChargeCapacity, 5500);
  EXPECT_EQ(s.designCapacity, 6000);
  EXPECT_EQ(s.remainingCapacity, 3410);
  EXPECT_EQ(s.cycleCount, 123);
  EXPECT_EQ(s.voltageMilliV, 12400);
  EXPECT_EQ(s.amperageMilliA, 1850);
  EXPECT_EQ(s.thermal, ThermalLevel::fair);  // past the fan trip only
  EXPECT_EQ(s.adapter, std::nullopt);       // mains reports no rating
  EXPECT_EQ(s.systemPowerInMilliW, std::nullopt);
  EXPECT_EQ(s.batteryPowerMilliW, std::nullopt);
}

TEST(BatteryReader, EnergyFilesOnBattery) {
  const auto s = readTree(tree("energy-laptop"));
  EXPECT_EQ(s.percent, 60);
  EXPECT_FALSE(s.pluggedIn);
  EXPECT_FALSE(s.charging);
  EXPECT_EQ(s.minutesToEmpty, 180);  // 30 Wh at 10 W
  // Energies through the 11.4 V design voltage.
  EXPECT_EQ(s.fullChargeCapacity, 4386);
  EXPECT_EQ(s.designCapacity, 5000);
  EXPECT_EQ(s.remainingCapacity, 2632);
  EXPECT_EQ(s.amperageMilliA, -847);  // 10 W at 11.8 V, discharging
  EXPECT_EQ(s.batteryPowerMilliW, -10000);
  EXPECT_EQ(s.cycleCount, 0);
  EXPECT_EQ(s.thermal, ThermalLevel::nominal);  // no thermal zones at all
}

TEST(BatteryReader, OnBatteryWithUnsignedCurrentAndKernelTime) {
  const auto s = readTree(tree("on-battery"));
  EXPECT_EQ(s.percent, 41);
  EXPECT_FALSE(s.pluggedIn);
  EXPECT_EQ(s.amperageMilliA, -1000);
  EXPECT_EQ(s.minutesToEmpty, 120);
  EXPECT_EQ(s.cycleCount, 310);
}

TEST(BatteryReader, UsbCAdapterReportingItsPower) {
  const auto s = readTree(tree("usb-c"));
  EXPECT_EQ(s.percent, 80);
  EXPECT_TRUE(s.pluggedIn);
  EXPECT_FALSE(s.charging);
  EXPECT_EQ(s.amperageMilliA, 0);
  ASSERT_TRUE(s.adapter);
  EXPECT_EQ(s.adapter->watts, 65);  // 20 V × 3.25 A
  EXPECT_EQ(s.adapter->description, "PD");
  EXPECT_EQ(s.adapter->key, "65 W PD");
  EXPECT_EQ(s.systemPowerInMilliW, 24000);  // 20 V × 1.2 A
}

TEST(BatteryReader, NoBatteryAndTheLimitClosure) {
  int calls = 0;
  EXPECT_THROW(readTree(tree("no-battery"), &calls), IOKitBatterySource::NoBattery);
  EXPECT_EQ(calls, 0);  // nothing found: the closure is not asked
  EXPECT_EQ(PowerSupplies::systemBattery(tree("no-battery")), std::nullopt);
  EXPECT_THROW(readTree(tree("missing-tree")), IOKitBatterySource::NoBattery);

  readTree(tree("usb-c"), &calls);
  EXPECT_EQ(calls, 1);

  // A battery that reports no charge at all: the closure runs, then NoBattery.
  TempDir dir;
  dir.write("class/power_supply/BAT0/type", "Battery\n");
  dir.write("class/power_supply/BAT0/status", "Unknown\n");
  EXPECT_THROW(readTree(dir.path, &calls), IOKitBatterySource::NoBattery);
  EXPECT_EQ(calls, 2);
}

TEST(BatteryReader, PicksTheMachinesOwnPresentBattery) {
  TempDir dir;
  dir.write("class/power_supply/BAT0/type", "Battery\n");
  dir.write("class/power_supply/BAT0/present", "0\n");  // empty slot
  dir.write("class/power_supply/BAT1/type", "Battery\n");
  dir.write("class/power_supply/BAT1/capacity", "33\n");
  dir.write("class/power_supply/AAA_pen/type", "Battery\n");
  dir.write("class/power_supply/AAA_pen/scope", "Device\n");
  dir.write("class/power_supply/AAA_pen/capacity", "90\n");
  EXPECT_EQ(PowerSupplies::systemBattery(dir.path), "BAT1");
  EXPECT_EQ(readTree(dir.path).percent, 33);

  // Without "capacity", charge now over full gives the percentage.
  dir.write("class/power_supply/BAT1/capacity", "");
  dir.write("class/power_supply/BAT1/charge_now", "2513000\n");
  dir.write("class/power_supply/BAT1/charge_full", "5103000\n");
  EXPECT_EQ(readTree(dir.path).percent, 49);
}

TEST(ThermalZones, LevelAgainstTripPoints) {
  struct Trip {
    const char* type;
    int temp;
  };
  struct Case {
    int temp;
    std::vector<Trip> trips;
    const char* mode;
    ThermalLevel expected;
  } cases[] = {
      {90000, {}, "enabled", ThermalLevel::nominal},  // no trip points
      {59000, {{"active", 60000}, {"passive", 95000}}, "enabled", ThermalLevel::nominal},
      {60000, {{"active", 60000}, {"passive", 95000}}, "enabled", ThermalLevel::fair},
      {96000, {{"active", 60000}, {"passive", 95000}, {"critical", 105000}}, "enabled", ThermalLevel::serious},
      {101000, {{"hot", 100000}}, "enabled", ThermalLevel::critical},
      {110000, {{"critical", 105000}}, "enabled", ThermalLevel::critical},
      {110000, {{"critical", 105000}}, "disabled", ThermalLevel::nominal},
      {50000, {{"passive", 0}}, "enabled", ThermalLevel::nominal},  // an unset trip
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string zone = "class/thermal/thermal_zone3/";
    dir.write(zone + "temp", std::to_string(c.temp) + "\n");
    dir.write(zone + "mode", std::string(c.mode) + "\n");
    for (size_t i = 0; i < c.trips.size(); ++i) {
      const std::string trip = zone + "trip_point_" + std::to_string(i);
      dir.write(trip + "_type", std::string(c.trips[i].type) + "\n");
      dir.write(trip + "_temp", std::to_string(c.trips[i].temp) + "\n");
    }
    EXPECT_EQ(ThermalZones::level(dir.path), c.expected) << c.temp;
  }
  // The hottest zone decides.
  TempDir two;
  two.write("class/thermal/thermal_zone0/temp", "97000\n");
  two.write("class/thermal/thermal_zone0/trip_point_0_type", "passive\n");
  two.write("class/thermal/thermal_zone0/trip_point_0_temp", "95000\n");
  two.write("class/thermal/thermal_zone1/temp", "40000\n");
  two.write("class/thermal/thermal_zone1/trip_point_0_type", "active\n");
  two.write("class/thermal/thermal_zone1/trip_point_0_temp", "50000\n");
  EXPECT_EQ(ThermalZones::level(two.path), ThermalLevel::serious);
}

}  // namespace

namespace {

TEST(DemoBattery, ReadsAsALaptopHeldAtItsLimit) {
  TempDir dir;
  std::filesystem::copy(std::filesystem::path(ZERITH_SOURCE_DIR) / "demo" / "sys", dir.path / "sys",
                        std::filesystem::copy_options::recursive);
  const auto s = readTree(dir.path / "sys");
  EXPECT_EQ(s.percent, 80);
  EXPECT_TRUE(s.pluggedIn);
  EXPECT_FALSE(s.charging);
  EXPECT_EQ(s.fullChargeCapacity, 5200);
  EXPECT_EQ(s.designCapacity, 5800);
  EXPECT_EQ(s.cycleCount, 214);
  TidecapBridge bridge(std::make_shared<ChargeThreshold::Service>(dir.path / "sys", dir.path / "state.json"));
  LimitSwitch limitSwitch(bridge, [](auto&&...) { return std::optional<std::string>(); });
  EXPECT_EQ(limitSwitch.state(), LimitState::on(80));
  EXPECT_EQ(limitSwitch.limitSupported(), true);
}

}  // namespace
